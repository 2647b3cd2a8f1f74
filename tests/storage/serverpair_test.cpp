// Server pairs (type 28) against the real embedded library server: every registration of
// every object server is listed as "<server> <name>"; a pair is registered (trimmed, upper
// case), shown read-only, and deregistered; a failed registration keeps the editor open with
// the pair still new; a pair deleted meanwhile is reported and opens nothing.
#include "storage_support.h"

#include "afxres.h"
#include "storage/SAObjServer.h"
#include "storage/SAServerPair.h"
#include "storage/SAServerPairDlg.h"

#include <set>
#include <string>

using namespace vlt_test;

namespace {

using PairDlg = CSAServerPairDlg;

// Each test talks to the embedded library server through the product classes, and steers it only
// with qv3test hooks. FailNext makes the next call to a named entry point fail with the given
// code. The call log records which entry points ran. TakeMessageNumbers collects the message boxes
// shown since it was last called. Dialogs are driven by scripts registered with AfxTestExpectModal
// before the call that opens them. Listed gives each test a fresh read of the server's pairs.
class ServerPairTest : public ShellTest {
protected:
    // A new container is refreshed on every call, so the result is what the server holds now. Each
    // key must equal PairName of that pair's own server and entity fields.
    static std::set<std::string> Listed()
    {
        CSAServerPairContainer pairs;
        EXPECT_EQ(pairs.Refresh(), 1);
        std::set<std::string> names;
        pairs.ForEachItem([&](const CString &strKey, CSAObject *pItem) {
            auto *pPair = static_cast<CSAServerPair *>(pItem);
            EXPECT_EQ(CSAServerPair::PairName(pPair->m_strServerName, pPair->m_strEntityName), strKey);
            names.insert(strKey.str());
        });
        return names;
    }
};

} // namespace

TEST_F(ServerPairTest, EveryRegistrationOfEveryServerIsAPairAndTwoServersDifferInTheServerPart)
{
    CreateObjServer("OS1");
    CreateObjServer("OS2");
    // Taken before any fault is injected, this is the baseline that the partial listing is
    // compared against.
    const std::set<std::string> listed = Listed();
    EXPECT_TRUE(listed.count("OS1 DWX.CLLCT001"));
    EXPECT_TRUE(listed.count("OS2 DWX.CLLCT001"));
    EXPECT_TRUE(listed.count("OSDOV01 DWX.CLLCT001")) << "the demonstration servers' pairs";

    // A server whose registrations cannot be listed is left out; the others stay.
    qv3test::FailNext("Qv3Adm_QueryLinkedStorageEntities1", {.result = 6288, .rc = 6288});
    // (The first server's pairs go: every pair missing has one server.)
    const std::set<std::string> partial = Listed();
    // The server part is the text before the first space, so "OS1 DWX.CLLCT001" gives "OS1". One
    // distinct server among the missing pairs means only one server's query failed.
    std::set<std::string> missingServers;
    for (const std::string &pair : listed)
        if (!partial.count(pair))
            missingServers.insert(pair.substr(0, pair.find(' ')));
    EXPECT_LT(partial.size(), listed.size());
    EXPECT_EQ(missingServers.size(), 1u);
    // The failure may only remove pairs; none may appear that was absent from the baseline.
    for (const std::string &pair : partial)
        EXPECT_TRUE(listed.count(pair)) << pair;
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6288});
}

TEST_F(ServerPairTest, CreateAndDeleteRegisterAndDeregisterOnlyTheName)
{
    CreateObjServer("OS1");
    struct Case {
        const char *action;
        int fault;
        bool listedAfter;
    };
    // The cases run in order on one pair, and each starts from the state the last one left. A
    // refused create keeps the pair new and unlisted. The next create registers it. A refused
    // delete keeps it listed, and the last delete removes it.
    const Case cases[] = {
        {"create", 6288, false}, {"create", 0, true}, {"delete", 6288, true}, {"delete", 0, false},
    };
    CSAServerPair pair;
    pair.SetNew(1);
    pair.m_strServerName = "OS1";
    pair.m_strEntityName = "C2";
    pair.SetName(CSAServerPair::PairName("OS1", "C2"));
    for (const Case &c : cases) {
        const std::string action = c.action;
        if (c.fault)
            qv3test::FailNext("Qv3Adm_SetStorageEntity1Link", {.result = c.fault, .rc = c.fault});
        // Clearing the log each round makes CallsTo count only this action's calls.
        qv3test::ClearCallLog();
        const int rc = action == "create" ? pair.Create() : pair.Delete();
        EXPECT_EQ(rc, c.fault) << c.action;
        ASSERT_EQ(qv3test::CallsTo("Qv3Adm_SetStorageEntity1Link").size(), 1u) << c.action;
        EXPECT_TRUE(qv3test::CallsTo("Qv3VOXCreateEntity").empty()) << "nothing is made on the object server";
        // Only a refused create leaves the pair new; a refused delete does not make it new again.
        EXPECT_EQ(pair.IsNew(), action == "create" && c.fault != 0) << c.action;
        EXPECT_EQ(Listed().count("OS1 C2") == 1, c.listedAfter) << c.action << " " << c.fault;
        EXPECT_EQ(TakeMessageNumbers(), c.fault ? std::vector<int>{c.fault} : std::vector<int>{}) << c.action;
    }
}

TEST_F(ServerPairTest, TheEditorRegistersATrimmedUpperCaseNameAndStaysOpenWhenRefused)
{
    CreateObjServer("OS1");
    CSAServerPair pair;
    pair.SetNew(1);
    // The script runs when Edit opens the dialog, which happens in the call made after it is
    // registered.
    AfxTestExpectModal(PairDlg::IDD, [&](CModalDriver &d) {
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Type(PairDlg::IDC_ENTITY, "  c3 ");
        EXPECT_FALSE(d.Enabled(IDOK)) << "no server chosen";
        EXPECT_TRUE(d.ChooseComboText(PairDlg::IDC_SERVER, "OS1"));
        EXPECT_TRUE(d.Enabled(IDOK));
        // FailNext covers one call only, so the first OK is refused and the second OK succeeds.
        qv3test::FailNext("Qv3Adm_SetStorageEntity1Link", {.result = 6288, .rc = 6288});
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6288}) << "the refusal is shown";
        // The edit keeps the spaces as typed, while the registered name is trimmed to "OS1 C3".
        EXPECT_EQ(d.Text(PairDlg::IDC_ENTITY), "  C3 ") << "what was typed stays (the edit upper-cases)";
        d.PressOK();
    });
    EXPECT_EQ(pair.Edit(nullptr), IDOK);
    EXPECT_FALSE(pair.IsNew());
    EXPECT_EQ(pair.GetName(), "OS1 C3");
    EXPECT_TRUE(Listed().count("OS1 C3"));

    // Opened again, it is shown read-only with OK disabled.
    CSAServerPair stored(0, "OS1 C3");
    AfxTestExpectModal(PairDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(PairDlg::IDC_ENTITY), "C3");
        EXPECT_EQ(d.Text(PairDlg::IDC_SERVER), "OS1");
        EXPECT_FALSE(d.Enabled(PairDlg::IDC_SERVER));
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressCancel();
    });
    EXPECT_EQ(stored.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(stored.m_strServerName, "OS1");
}

TEST_F(ServerPairTest, APairDeletedMeanwhileIsReportedAndOpensNothing)
{
    // No dialog script is registered, and the test expects Edit to return -1 after a single
    // message box.
    CSAServerPair gone(0, "OSDOV01 NO.SUCH.NAME");
    EXPECT_EQ(gone.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{2191});
}
