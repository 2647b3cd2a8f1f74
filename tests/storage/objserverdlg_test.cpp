// The object-server editor (template 6900) driven through the modal script against the real
// library server: what a new, copied or existing server sends, on a library server that is
// a BAZ server and one that is not; the name check; the re-read; a create whose default
// collection fails.
#include "support/shell_fixture.h"
#include "support/window_probe.h"

#include "qv3records.h"
#include "storage/SAObjServer.h"

#include "storage/SAObjServerDlg.h"
#include "storage/SAStorageEntity1.h"
#include "storage/SAStorageEntity11.h"
#include "support/object_probe.h"

using namespace vlt_test;

namespace {

// Control IDs of template 6900. The test below also checks 6906, 6907 and 6914 to 6917 by number:
// the kind-A label and code, and the number and text with their labels.
enum : int {
    IDC_NAME = 6902, IDC_KINDA_LABEL = 6906, IDC_KINDA_CODE = 6907, IDC_CODE_LABEL = 6908, IDC_CODE = 6909,
    IDC_GROUP = 6911, IDC_KIND_A = 6912, IDC_KIND_S = 6913, IDC_NUMBER_LABEL = 6914, IDC_NUMBER = 6915,
    IDC_TEXT_LABEL = 6916, IDC_TEXT = 6917, IDC_ACTIVE = 6918,
};

using window_probe::Caption;
using window_probe::Ended;

} // namespace

// Fixture for the editor tests. Each test registers its script with AfxTestExpectModal before
// calling the method that opens the editor, Edit or NewLike, so that the script drives that
// editor.
class ObjServerDlgTest : public ShellTest {
protected:
    // Writes a server list whose VLTLIB01 entry is VLTLSBAZ. Tests that call it see the group,
    // code and kind controls enabled; the others see them disabled.
    void MakeLibraryServerBaz()
    {
        WriteServerList({{"VLTLIB01", "VLTLSBAZ"}, {"OSDOV01", "VLTOSDOV"}, {"OSKEP01", "VLTOSKEP"},
                         {"OSLUR01", "VLTOSLUR"}});
    }
    // A server of the catalogue as the list would give it.
    std::unique_ptr<CSAObjServer> Loaded(const char *name)
    {
        // The found server belongs to the local container, which goes away on return, so its
        // fields are copied into a new object the caller owns. A name the catalogue lacks gives
        // nullptr, which the rename checks rely on.
        CSAObjServerContainer servers;
        EXPECT_EQ(servers.Load(), 0);
        auto *pFound = static_cast<CSAObjServer *>(servers.FindByName(name));
        if (!pFound)
            return nullptr;
        auto pServer = std::make_unique<CSAObjServer>(0, name);
        pServer->CopyFrom(pFound);
        return pServer;
    }
    // Expects exactly one apply call and returns its record. With none, an empty record is
    // returned so the field checks fail instead of indexing an empty vector.
    QV3_OBJSERVER OnlySentRecord()
    {
        std::vector<QV3_OBJSERVER> sent = SentRecords<QV3_OBJSERVER>("Qv3Adm_ApplyObjServer");
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? QV3_OBJSERVER{} : sent[0];
    }
    // Renames the server in its editor (a new name, OK) and expects it renamed in the item and
    // in the catalogue.
    void RenameInEditor(CSAObjServer &server, const char *pszOld, const char *pszNew)
    {
        // Registered before Edit so the script drives the editor Edit opens. Afterwards the
        // catalogue must hold the new name and not the old one.
        AfxTestExpectModal(6900, [&](CModalDriver &d) {
            d.Type(IDC_NAME, pszNew);
            d.PressOK();
        });
        EXPECT_EQ(server.Edit(nullptr), IDOK);
        EXPECT_EQ(server.GetName(), pszNew);
        EXPECT_TRUE(Loaded(pszNew) != nullptr);
        EXPECT_TRUE(Loaded(pszOld) == nullptr);
    }
};

TEST_F(ObjServerDlgTest, ANewServerOnAnOrdinaryLibraryServerSendsBlankKindFields)
{
    CSAObjServer server;
    server.SetNew(1);
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        // A new server's caption comes from string 33075, which this fixture leaves unset. An
        // existing server's caption comes from 33094 (see the test that sets it).
        EXPECT_EQ(Caption(d), "STR 33075");
        // On an ordinary library server the group, code and kind controls are all disabled.
        for (int id : {IDC_GROUP, IDC_CODE_LABEL, IDC_CODE, IDC_KIND_A, IDC_KIND_S})
            EXPECT_FALSE(d.Enabled(id)) << id;
        // The kind fields would be dropped on this server: they take no input either.
        for (int id : {6906, 6907, 6914, 6915, 6916, 6917})
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_EQ(d.Text(IDC_NAME), "");
        EXPECT_FALSE(d.Enabled(IDOK));
        // A name of blanks keeps OK off. Names are trimmed, so "  OSNEW01 " is saved as "OSNEW01".
        d.Type(IDC_NAME, "   ");
        EXPECT_FALSE(d.Enabled(IDOK)) << "blanks are no name";
        d.Type(IDC_NAME, "  OSNEW01 ");
        EXPECT_TRUE(d.Enabled(IDOK));
        // Checking the active box is what makes flags 1 in the sent record.
        d.Click(IDC_ACTIVE);
        d.PressOK();
    });
    // After the save the item is no longer new and carries the trimmed name.
    EXPECT_EQ(server.Edit(nullptr), IDOK);
    EXPECT_FALSE(server.IsNew());
    EXPECT_EQ(server.GetName(), "OSNEW01");

    QV3_OBJSERVER sent = OnlySentRecord();
    EXPECT_EQ(FieldText(sent.name, sizeof sent.name), "OSNEW01");
    // The kind fields go out blank: kind ' ', number 0, and each text field as " ".
    EXPECT_EQ(sent.kind, ' ');
    EXPECT_EQ(int32_t(sent.kindSNumber), 0);
    EXPECT_EQ(FieldText(sent.code, sizeof sent.code), " ");
    EXPECT_EQ(FieldText(sent.kindACode, sizeof sent.kindACode), " ");
    EXPECT_EQ(FieldText(sent.kindSText, sizeof sent.kindSText), " ");
    EXPECT_EQ(FieldText(sent.text9, sizeof sent.text9), " ");
    EXPECT_EQ(int16_t(sent.flags), 1);
    // Action "1" is the create. One link call follows it, and 8570 is shown because OSNEW01 is not
    // in the server list.
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer")[0].arg("action"), "1");
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_SetStorageEntity1Link").size(), 1u);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8570})) << "not in the server list";
}

TEST_F(ObjServerDlgTest, TheEditsTakeNoMoreThanTheRecordHolds)
{
    CSAObjServer server;
    server.SetNew(1);
    MakeLibraryServerBaz();
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        // Typing stops at the field sizes: 26 characters of the name, 4 of the code, 61 of the
        // text.
        d.Type(IDC_NAME, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
        EXPECT_EQ(d.Text(IDC_NAME), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        d.Type(IDC_CODE, "123456");
        EXPECT_EQ(d.Text(IDC_CODE), "1234");
        // Kind S is chosen first so that the text edit takes input.
        d.Click(IDC_KIND_S);
        d.Type(IDC_TEXT, std::string(70, 'x').c_str());
        EXPECT_EQ(d.Text(IDC_TEXT).GetLength(), 61);
        d.PressCancel();
    });
    // The cancel leaves the server new and sends nothing.
    EXPECT_EQ(server.Edit(nullptr), IDCANCEL);
    EXPECT_TRUE(server.IsNew());
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyObjServer").empty());
}

// One BAZ create: the radio clicked (0 for none), the typed kind fields, and the kind and field
// values the sent record must carry.
struct BazCase {
    const char *name;
    int radio;             // 0: none clicked, else the radio clicked last
    const char *kindA;
    const char *number;
    const char *text;
    char kind;
    const char *sentKindA;
    int sentNumber;
    const char *sentText;
};

class BazRecordTest : public ObjServerDlgTest, public ::testing::WithParamInterface<BazCase> {};

TEST_P(BazRecordTest, TheKindDecidesWhatTheRecordCarries)
{
    const BazCase &c = GetParam();
    MakeLibraryServerBaz();
    CSAObjServer server;
    server.SetNew(1);
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        // With the BAZ library server, the group, code and kind controls are enabled.
        for (int id : {IDC_GROUP, IDC_CODE_LABEL, IDC_CODE, IDC_KIND_A, IDC_KIND_S})
            EXPECT_TRUE(d.Enabled(id)) << id;
        d.Type(IDC_NAME, "OSBAZNEW");
        // On this server OK needs the code as well as the name. " C1 " goes out trimmed as "C1".
        EXPECT_FALSE(d.Enabled(IDOK)) << "a BAZ library server needs the code";
        d.Type(IDC_CODE, " C1 ");
        if (c.radio)
            d.Click(c.radio);
        // Kind A enables only its code edit and needs it to be filled. Kind S, or no radio, needs
        // both number and text.
        if (c.radio == IDC_KIND_A) {
            EXPECT_TRUE(d.Enabled(IDC_KINDA_CODE));
            EXPECT_FALSE(d.Enabled(IDC_NUMBER));
            EXPECT_FALSE(d.Enabled(IDC_TEXT));
            EXPECT_FALSE(d.Enabled(IDOK)) << "kind A needs its code";
            d.Type(IDC_KINDA_CODE, c.kindA);
        } else {
            if (c.radio == IDC_KIND_S) {
                EXPECT_FALSE(d.Enabled(IDC_KINDA_CODE));
                EXPECT_TRUE(d.Enabled(IDC_NUMBER));
            }
            d.Type(IDC_NUMBER, c.number);
            EXPECT_FALSE(d.Enabled(IDOK)) << "kind S needs number and text";
            d.Type(IDC_TEXT, c.text);
        }
        // flags is 0 at the end because active is never clicked.
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(server.Edit(nullptr), IDOK);
    QV3_OBJSERVER sent = OnlySentRecord();
    EXPECT_EQ(sent.kind, c.kind);
    EXPECT_EQ(FieldText(sent.code, sizeof sent.code), "C1");
    EXPECT_EQ(FieldText(sent.kindACode, sizeof sent.kindACode), c.sentKindA);
    EXPECT_EQ(int32_t(sent.kindSNumber), c.sentNumber);
    EXPECT_EQ(FieldText(sent.kindSText, sizeof sent.kindSText), c.sentText);
    EXPECT_EQ(FieldText(sent.text9, sizeof sent.text9), " ");
    EXPECT_EQ(int16_t(sent.flags), 0);
}

// Kind A sends its trimmed code and blanks the S fields. Kind S sends the parsed number ("12abc"
// gives 12, "abc" 0, "-7" -7) and the trimmed text, and blanks the A code. With no radio clicked,
// the server is kind S.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BazRecordTest,
    ::testing::Values(BazCase{"KindA", IDC_KIND_A, " AC ", "", "", 'A', "AC", 0, " "},
                      BazCase{"KindSNumberWithLetters", IDC_KIND_S, "", "12abc", " Text S ", 'S', " ", 12, "Text S"},
                      BazCase{"KindSLettersOnly", IDC_KIND_S, "", "abc", "T", 'S', " ", 0, "T"},
                      BazCase{"KindSNegative", IDC_KIND_S, "", "-7", "T", 'S', " ", -7, "T"},
                      BazCase{"NoRadioIsKindS", 0, "", "5", "T", 'S', " ", 5, "T"}),
    [](const ::testing::TestParamInfo<BazCase> &info) { return std::string(info.param.name); });

// ParseNumber skips leading blanks, takes an optional sign, then reads digits up to the first
// other character. "- 1" gives 0 because a blank follows the sign. Values beyond the int range
// saturate: "99999999999" gives 2147483647 and "-99999999999" gives -2147483648.
TEST(ObjServerNumberTest, LeadingDigitsAfterAnOptionalSign)
{
    struct { const char *text; int value; } cases[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {"  42", 42}, {"+3x", 3}, {"-15", -15}, {"- 1", 0},
        {"2147483647", 2147483647}, {"99999999999", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CSAObjServerDlg::ParseNumber(c.text), c.value) << c.text;
}

TEST_F(ObjServerDlgTest, AnExistingServerOnABazLibraryServerShowsItsFields)
{
    MakeLibraryServerBaz();
    std::unique_ptr<CSAObjServer> pServer = Loaded("OSKEP01");
    ASSERT_TRUE(pServer);
    // Give it kind-S fields first.
    pServer->m_cKind = 'S';
    pServer->m_nKindSNumber = 31;
    pServer->m_strKindSText = "STEXT";
    pServer->m_strCode = "KC";
    pServer->m_nFlags = 1;
    pServer->m_strNewName = "OSKEP01";
    ASSERT_EQ(pServer->Update(), 0);
    qv3test::ClearCallLog();
    // String 33094 is set so the caption can be checked; %1 takes the server name.
    m_resources->SetString(33094, "Properties of %1");

    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(IDC_NAME), "OSKEP01");
        EXPECT_EQ(d.Checked(IDC_ACTIVE), BST_CHECKED);
        EXPECT_EQ(d.Text(IDC_CODE), "KC");
        EXPECT_EQ(d.Text(IDC_NUMBER), "31");
        EXPECT_EQ(d.Text(IDC_TEXT), "STEXT");
        EXPECT_EQ(Caption(d), "Properties of OSKEP01");
        d.PressCancel();
    });
    EXPECT_EQ(pServer->Edit(nullptr), IDCANCEL);

    // Kind A: the number edit shows a blank.
    pServer->m_cKind = 'A';
    pServer->m_strKindACode = "AK";
    pServer->m_strNewName = "OSKEP01";
    ASSERT_EQ(pServer->Update(), 0);
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(IDC_NUMBER), " ");
        EXPECT_EQ(d.Text(IDC_KINDA_CODE), "AK");
        d.PressCancel();
    });
    EXPECT_EQ(pServer->Edit(nullptr), IDCANCEL);
}

TEST_F(ObjServerDlgTest, ANameAnotherServerHasIsRefusedBeforeAnythingIsSent)
{
    CSAObjServer server;
    server.SetNew(1);
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        // The name matches OSDOV01 once trimmed.
        d.Type(IDC_NAME, " OSDOV01 ");
        d.Click(IDC_ACTIVE);   // the focus leaves the name
        d.PressOK();
        // The duplicate is caught at OK: 8488, the focus back on the name, no apply call, and the
        // editor still open.
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8488}));
        EXPECT_EQ(d.FocusID(), IDC_NAME);
        EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyObjServer").empty());
        d.PressCancel();
    });
    EXPECT_EQ(server.Edit(nullptr), IDCANCEL);
    EXPECT_TRUE(server.IsNew());
}

TEST_F(ObjServerDlgTest, RenamingToItsOwnNamePassesAndToAnothersIsRefused)
{
    std::unique_ptr<CSAObjServer> pServer = Loaded("OSKEP01");
    ASSERT_TRUE(pServer);
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        // OSLUR01 belongs to another server and is refused with 8488. OSKEP01, the server's own
        // name, then passes.
        d.Type(IDC_NAME, "OSLUR01");
        d.PressOK();
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8488}));
        EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyObjServer").empty());
        d.Type(IDC_NAME, "OSKEP01");
        d.PressOK();
    });
    EXPECT_EQ(pServer->Edit(nullptr), IDOK);
    ASSERT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer").size(), 1u);
    // Keeping the name makes an update, action "2" keyed by that name, with no link call.
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer")[0].arg("action"), "2");
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer")[0].arg("name"), "OSKEP01");
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_SetStorageEntity1Link").empty());

    // A new name renames it on the server and in the item.
    qv3test::ClearCallLog();
    // A new name then renames the server in the catalogue and in the item.
    RenameInEditor(*pServer, "OSKEP01", "OSKEP09");
}

TEST_F(ObjServerDlgTest, ACopyOpensWithoutANameAndTheSourcesOtherFields)
{
    std::unique_ptr<CSAObjServer> pSource = Loaded("OSKEP01");
    ASSERT_TRUE(pSource);
    // flags 1 is stored on the source so the copy can be seen taking it.
    pSource->m_nFlags = 1;
    pSource->m_strNewName = "OSKEP01";
    ASSERT_EQ(pSource->Update(), 0);
    const CString strText27 = pSource->m_strText27;
    qv3test::ClearCallLog();

    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        // The copy opens with an empty name, the source's active state and the new-server caption.
        // The source's own name is refused with 8488.
        EXPECT_EQ(d.Text(IDC_NAME), "");
        EXPECT_EQ(d.Checked(IDC_ACTIVE), BST_CHECKED);
        EXPECT_EQ(Caption(d), "STR 33075");
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Type(IDC_NAME, "OSKEP01");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8488}));
        EXPECT_FALSE(Ended(d));
        d.Type(IDC_NAME, "OSKEPCOPY");
        d.PressOK();
    });
    // NewLike runs the editor registered above and returns the new object, which the caller
    // deletes. Once saved, the object is no longer marked as a copy.
    CSAObject *pCopy = pSource->NewLike();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetName(), "OSKEPCOPY");
    EXPECT_FALSE(pCopy->IsCopy());
    delete pCopy;
    QV3_OBJSERVER sent = OnlySentRecord();
    EXPECT_EQ(int16_t(sent.flags), 1);
    // text27, which the editor does not show, goes out as the source had it, and action "1" makes
    // this a create.
    EXPECT_EQ(FieldText(sent.text27, sizeof sent.text27), strText27.GetString());
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer")[0].arg("action"), "1");

    // A cancelled copy leaves nothing.
    AfxTestExpectModal(6900, [&](CModalDriver &d) { d.PressCancel(); });
    // With the editor cancelled, NewLike returns nullptr.
    EXPECT_EQ(pSource->NewLike(), nullptr);
}

TEST_F(ObjServerDlgTest, ACreateWhoseCollectionFailsStaysOpenAndASecondOkUpdates)
{
    CSAObjServer server;
    server.SetNew(1);
    // Only the link call after the create fails, with 6052.
    qv3test::FailNext("Qv3Adm_SetStorageEntity1Link", {.result = 6052, .rc = 6052});
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        d.Type(IDC_NAME, "OSNEW01");
        d.PressOK();
        // The editor stays open although the definition exists: the item is no longer new and the
        // catalogue holds OSNEW01.
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6052}));
        EXPECT_FALSE(server.IsNew());
        EXPECT_TRUE(Loaded("OSNEW01") != nullptr) << "the definition was created";
        // The second OK is therefore an update, action "2" with the same name. No message follows
        // it, since the name is kept.
        d.PressOK();
    });
    EXPECT_EQ(server.Edit(nullptr), IDOK);
    std::vector<qv3test::Call> applies = qv3test::CallsTo("Qv3Adm_ApplyObjServer");
    ASSERT_EQ(applies.size(), 2u);
    EXPECT_EQ(applies[0].arg("action"), "1");
    EXPECT_EQ(applies[1].arg("action"), "2");
    EXPECT_EQ(applies[1].arg("name"), "OSNEW01");
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(ObjServerDlgTest, ARefusedUpdateKeepsTheEditorOpen)
{
    std::unique_ptr<CSAObjServer> pServer = Loaded("OSDOV01");
    ASSERT_TRUE(pServer);
    // The apply fails with 6062 and reason 112. The editor shows 6062 and stays open until it is
    // cancelled.
    qv3test::FailNext("Qv3Adm_ApplyObjServer", {.result = 6062, .rc = 6062, .reason = 112});
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        d.PressOK();
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6062}));
        d.PressCancel();
    });
    EXPECT_EQ(pServer->Edit(nullptr), IDCANCEL);
}

TEST_F(ObjServerDlgTest, ACollectionThatFailedAtTheCreateIsRegisteredByTheSecondOkUnderItsName)
{
    CSAObjServer server;
    server.SetNew(1);
    qv3test::FailNext("Qv3Adm_SetStorageEntity1Link", {.result = 6052, .rc = 6052});
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        d.Type(IDC_NAME, "OSNEW01");
        d.PressOK();
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6052}));
        // The second OK renames the server as well.
        d.Type(IDC_NAME, "OSNEW02");
        d.PressOK();
    });
    EXPECT_EQ(server.Edit(nullptr), IDOK);
    // The renamed server is not in the list, so 8570 is shown after the second OK.
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8570})) << "renamed to a name not in the server list";
    // The second link call is action "1" for OSNEW02 and entity DWX.CLLCT001, which then shows
    // among the entities linked to OSNEW02.
    std::vector<qv3test::Call> links = qv3test::CallsTo("Qv3Adm_SetStorageEntity1Link");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].arg("action"), "1");
    EXPECT_EQ(links[1].arg("objServer"), "OSNEW02");
    EXPECT_EQ(links[1].arg("entityName"), "DWX.CLLCT001");
    CSAStorageEntity1Container registered;
    ASSERT_EQ(registered.LoadLinked("OSNEW02"), 0);
    EXPECT_NE(registered.FindByName("DWX.CLLCT001"), nullptr);

    // Registered once: a later change sends only the definition.
    qv3test::ClearCallLog();
    // Once the link is registered, a later OK sends no link call.
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        d.Click(IDC_ACTIVE);
        d.PressOK();
    });
    EXPECT_EQ(server.Edit(nullptr), IDOK);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_SetStorageEntity1Link").empty());
}

// One stored kind: the radio that must be set, the one that must be clear, a field of that kind
// that must be enabled and one of the other kind that must not.
struct StoredKindCase {
    const char *name;
    char kind;
    int checked, unchecked;   // the radio set and the one left clear
    int enabled, disabled;    // one field of the shown kind, one of the other
};

class StoredKindTest : public ObjServerDlgTest, public ::testing::WithParamInterface<StoredKindCase> {};

TEST_P(StoredKindTest, AnExistingServerOpensWithItsKindAndKeepsIt)
{
    const StoredKindCase &c = GetParam();
    MakeLibraryServerBaz();
    std::unique_ptr<CSAObjServer> pServer = Loaded("OSKEP01");
    ASSERT_TRUE(pServer);
    pServer->m_cKind = c.kind;
    pServer->m_strCode = "KC";
    // The other kind's fields are stored blank, so the stored server is complete for its own kind.
    pServer->m_strKindACode = c.kind == 'A' ? "AK" : " ";
    pServer->m_nKindSNumber = c.kind == 'S' ? 31 : 0;
    pServer->m_strKindSText = c.kind == 'S' ? "STEXT" : " ";
    pServer->m_strNewName = "OSKEP01";
    ASSERT_EQ(pServer->Update(), 0);
    qv3test::ClearCallLog();

    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        EXPECT_EQ(d.Checked(c.checked), BST_CHECKED);
        EXPECT_EQ(d.Checked(c.unchecked), BST_UNCHECKED);
        EXPECT_TRUE(d.Enabled(c.enabled));
        EXPECT_FALSE(d.Enabled(c.disabled));
        // A complete stored server allows OK without any typing.
        EXPECT_TRUE(d.Enabled(IDOK)) << "a complete stored server can be saved as it is";
        d.Click(IDC_ACTIVE);
        d.PressOK();
    });
    EXPECT_EQ(pServer->Edit(nullptr), IDOK);
    QV3_OBJSERVER sent = OnlySentRecord();
    // The kind and its fields go out as stored, and the click on active gives flags 1.
    EXPECT_EQ(sent.kind, c.kind);
    EXPECT_EQ(FieldText(sent.kindACode, sizeof sent.kindACode), c.kind == 'A' ? "AK" : " ");
    EXPECT_EQ(int32_t(sent.kindSNumber), c.kind == 'S' ? 31 : 0);
    EXPECT_EQ(int16_t(sent.flags), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoredKindTest,
                         ::testing::Values(StoredKindCase{"KindA", 'A', IDC_KIND_A, IDC_KIND_S, IDC_KINDA_CODE, IDC_NUMBER},
                                           StoredKindCase{"KindS", 'S', IDC_KIND_S, IDC_KIND_A, IDC_NUMBER, IDC_KINDA_CODE}),
                         [](const ::testing::TestParamInfo<StoredKindCase> &info) { return std::string(info.param.name); });

// A server saved under a name that the installation's server list does not hold is not shown
// in the tree: the editor says so when it saves it (new, or renamed to such a name), and not
// when the name is listed or was kept.
TEST_F(ObjServerDlgTest, ASaveUnderANameTheServerListLacksSaysThatTheTreeWillNotShowIt)
{
    // OSSPARE is listed besides the usual servers, so it can serve as a listed rename target.
    WriteServerList({{"VLTLIB01", "VLTLSDOV"}, {"OSDOV01", "VLTOSDOV"}, {"OSKEP01", "VLTOSKEP"},
                     {"OSLUR01", "VLTOSLUR"}, {"OSSPARE", "VLTOSKEP"}});
    struct Case {
        const char *name;
        const char *pszFrom;   // nullptr: a new server
        const char *pszTo;
        std::vector<int> shown;
    } cases[] = {
        {"kept", "OSKEP01", "OSKEP01", {}},
        {"renamed to a listed name", "OSKEP01", "OSSPARE", {}},
        {"renamed to an unlisted name", "OSSPARE", "OSGONE", {8570}},
        {"new, unlisted", nullptr, "OSNEW01", {8570}},
    };
    // The cases run in order: the second renames OSKEP01 to OSSPARE, and the third starts from
    // OSSPARE. 8570 comes only for a new server or for a rename to a name the list lacks.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CSAObjServer> pServer;
        if (c.pszFrom) {
            pServer = Loaded(c.pszFrom);
            ASSERT_TRUE(pServer);
        } else {
            pServer = std::make_unique<CSAObjServer>();
            pServer->SetNew(1);
        }
        // Earlier messages are taken so that only this save's are compared.
        TakeMessageNumbers();
        AfxTestExpectModal(6900, [&](CModalDriver &d) {
            d.Type(IDC_NAME, c.pszTo);
            d.PressOK();
        });
        EXPECT_EQ(pServer->Edit(nullptr), IDOK);
        EXPECT_EQ(TakeMessageNumbers(), c.shown);
    }
}

// The two kind buttons are one choice: whichever way the administrator turns a server from
// one kind to the other (a click, the button's mnemonic, or Tab into the buttons and an
// arrow key), in a new, a copied or an existing server, the other button goes clear, the
// fields of the chosen kind are the ones open, and OK stores that kind with its own fields
// and blanks the other kind's.
namespace {
enum class KindEdit { New, Copy, Existing };
enum class KindMeans { Click, Mnemonic, Arrows };
const char *const kKindEdits[] = {"New", "Copy", "Existing"};
const char *const kKindMeans[] = {"Click", "Mnemonic", "Arrows"};
// These overloads let googletest print the enum parameters by name in failure output.
void PrintTo(KindEdit edit, std::ostream *os) { *os << kKindEdits[int(edit)]; }
void PrintTo(KindMeans means, std::ostream *os) { *os << kKindMeans[int(means)]; }
using KindSwitch = std::tuple<KindEdit, char, KindMeans>;   // the edit, the kind it starts from, the means
} // namespace

class KindSwitchTest : public ObjServerDlgTest, public ::testing::WithParamInterface<KindSwitch> {
protected:
    static int Radio(char kind) { return kind == 'A' ? IDC_KIND_A : IDC_KIND_S; }
    // Types the fields of a kind, different from those stored before.
    static void TypeKindFields(CModalDriver &d, char kind)
    {
        // The typed values differ from the stored AK, 31 and STEXT, so the stored result shows
        // which fields were saved.
        if (kind == 'A') {
            d.Type(IDC_KINDA_CODE, " NA ");
        } else {
            d.Type(IDC_NUMBER, "42");
            d.Type(IDC_TEXT, " New S text ");
        }
    }
};

TEST_P(KindSwitchTest, TheOtherButtonGoesClearAndOkStoresTheKindShown)
{
    const auto [edit, from, means] = GetParam();
    const char to = from == 'A' ? 'S' : 'A';
    // The saved names are in the server list: the save says nothing.
    WriteServerList({{"VLTLIB01", "VLTLSBAZ"}, {"OSKEP01", "VLTOSKEP"}, {"OSKEPCOPY", "VLTOSKEP"},
                     {"OSBAZNEW", "VLTOSKEP"}});

    // For a copy or an existing server, OSKEP01 is first stored with the starting kind and that
    // kind's fields filled.
    std::unique_ptr<CSAObjServer> pSource;
    if (edit != KindEdit::New) {
        pSource = Loaded("OSKEP01");
        ASSERT_TRUE(pSource);
        pSource->m_cKind = from;
        pSource->m_strCode = "KC";
        pSource->m_strKindACode = from == 'A' ? "AK" : " ";
        pSource->m_nKindSNumber = from == 'S' ? 31 : 0;
        pSource->m_strKindSText = from == 'S' ? "STEXT" : " ";
        pSource->m_strNewName = "OSKEP01";
        ASSERT_EQ(pSource->Update(), 0);
    }
    // The name saved under: the typed new name, the copy's name, or OSKEP01 kept.
    const char *name = edit == KindEdit::New ? "OSBAZNEW" : edit == KindEdit::Copy ? "OSKEPCOPY" : "OSKEP01";
    TakeMessageNumbers();

    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        // A new server gets its name, code, starting kind and that kind's fields typed. A copy
        // only needs a name. An existing server opens as stored.
        if (edit == KindEdit::New) {
            d.Type(IDC_NAME, name);
            d.Type(IDC_CODE, "KC");
            d.Click(Radio(from));
            TypeKindFields(d, from);
        } else if (edit == KindEdit::Copy) {
            d.Type(IDC_NAME, name);
        }
        ASSERT_EQ(d.Checked(Radio(from)), BST_CHECKED);
        ASSERT_EQ(d.Checked(Radio(to)), BST_UNCHECKED);

        switch (means) {
        case KindMeans::Click:
            d.Click(Radio(to));
            break;
        case KindMeans::Mnemonic:
            // The key sent is the letter of the target kind, A or S, with the driver's last flag
            // set.
            d.Key(to == 'A' ? 'A' : 'S', false, false, true);
            break;
        case KindMeans::Arrows:
            // Tab from the code lands on the button that is set; an arrow moves to the other.
            d.Click(IDC_CODE);
            d.Key(VK_TAB);
            EXPECT_EQ(d.FocusID(), Radio(from));
            d.Key(to == 'S' ? VK_DOWN : VK_UP);
            break;
        }
        // Whatever the means, the focus ends on the target button. That button is the only one
        // set, and only its fields are enabled.
        EXPECT_EQ(d.FocusID(), Radio(to));
        EXPECT_EQ(d.Checked(Radio(to)), BST_CHECKED);
        EXPECT_EQ(d.Checked(Radio(from)), BST_UNCHECKED) << "both kinds shown as set";
        EXPECT_EQ(d.Enabled(IDC_KINDA_CODE), to == 'A');
        EXPECT_EQ(d.Enabled(IDC_NUMBER), to == 'S');
        EXPECT_EQ(d.Enabled(IDC_TEXT), to == 'S');

        // Typing the target kind's fields completes the server again, so OK is enabled.
        TypeKindFields(d, to);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
        EXPECT_TRUE(Ended(d));
    });
    // The editor opens through the call that matches the edit, and the script above drives it.
    if (edit == KindEdit::New) {
        CSAObjServer server;
        server.SetNew(1);
        EXPECT_EQ(server.Edit(nullptr), IDOK);
    } else if (edit == KindEdit::Copy) {
        std::unique_ptr<CSAObject> pCopy(pSource->NewLike());
        EXPECT_NE(pCopy, nullptr);
    } else {
        EXPECT_EQ(pSource->Edit(nullptr), IDOK);
    }
    // Every saved name is in the list, so the save shows no message.
    EXPECT_TRUE(TakeMessageNumbers().empty());

    // The stored values are trimmed, and the other kind's fields are blank: " " for the texts and
    // 0 for the number.
    std::unique_ptr<CSAObjServer> pStored = Loaded(name);
    ASSERT_TRUE(pStored);
    EXPECT_EQ(pStored->m_cKind, to);
    EXPECT_STREQ(pStored->m_strCode.GetString(), "KC");
    EXPECT_STREQ(pStored->m_strKindACode.GetString(), to == 'A' ? "NA" : " ");
    EXPECT_EQ(pStored->m_nKindSNumber, to == 'S' ? 42 : 0);
    EXPECT_STREQ(pStored->m_strKindSText.GetString(), to == 'S' ? "New S text" : " ");
}

// Builds names such as New_AToS_ByClick from the three values, giving each of the 3 × 2 × 3 = 18
// combinations its own name.
std::string KindSwitchName(const ::testing::TestParamInfo<KindSwitch> &info)
{
    const auto [edit, from, means] = info.param;
    return std::string(kKindEdits[int(edit)]) + "_" + from + "To" + (from == 'A' ? 'S' : 'A') + "_By" +
           kKindMeans[int(means)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindSwitchTest,
                         ::testing::Combine(::testing::Values(KindEdit::New, KindEdit::Copy, KindEdit::Existing),
                                            ::testing::Values('A', 'S'),
                                            ::testing::Values(KindMeans::Click, KindMeans::Mnemonic, KindMeans::Arrows)),
                         KindSwitchName);

// A rename that OSDOV01's database cannot follow at once (its commits fail once the catalogue
// has committed the rename): the editor warns with 8411 naming OSDOV01 and closes, the server
// renamed and the tree's servers opened afresh; when the tree next opens OSDOV01 (its store
// working again), OSDOV01's reference carries the new name.
TEST_F(ObjServerDlgTest, ARenameAnotherServerFollowsOnlyLaterIsShownNamingThatServerAndStands)
{
    // The trigger inserts a row referencing entity id -1 after any update of an entity row of kind
    // 11. That reference is deferred, so it is checked only at commit, and the commit fails.
    ChangeObjServerOutside("OSDOV01", "CREATE TABLE no_commit(x INTEGER REFERENCES entity(id) DEFERRABLE INITIALLY DEFERRED);"
                                      "CREATE TRIGGER no_commit AFTER UPDATE ON entity WHEN NEW.kind = 11 "
                                      "BEGIN INSERT INTO no_commit VALUES(-1); END;");
    std::unique_ptr<CSAObjServer> pServer = Loaded("OSLUR01");
    ASSERT_TRUE(pServer);
    ASSERT_NE(TreeServer("OSDOV01"), nullptr);
    // The rebuild count is taken first, so the rename can be seen to rebuild the tree's servers
    // exactly once.
    const int nRebuilds = m_shell.m_nServerRebuilds;
    RenameInEditor(*pServer, "OSLUR01", "OSLUR09");
    EXPECT_EQ(m_shell.m_nServerRebuilds, nRebuilds + 1);
    // Two messages are shown: 8411 naming OSDOV01 with the exclamation icon, then 8570 for the
    // unlisted new name.
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].number, 8411);
    EXPECT_EQ(shown[0].arg1, "OSDOV01");
    EXPECT_EQ(shown[0].style, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(shown[1].number, 8570) << "OSLUR09 is not in the server list";

    // Dropping the trigger and table lets OSDOV01 commit again. After a fresh logon its kind-11
    // references hold OSLUR09 and not OSLUR01, and no further message appears.
    ChangeObjServerOutside("OSDOV01", "DROP TRIGGER no_commit; DROP TABLE no_commit;");
    CSAObjServer *pDov = TreeServer("OSDOV01");
    ASSERT_NE(pDov, nullptr);
    ASSERT_EQ(pDov->EnsureStorageLogon(), 0);
    CSAStorageEntity11Container references(pDov);
    EXPECT_EQ(references.Refresh(), 1);
    const std::set<std::string> names = NameSet(references);
    EXPECT_TRUE(names.count("OSLUR09"));
    EXPECT_FALSE(names.count("OSLUR01"));
    EXPECT_TRUE(TakeMessages().empty());
}
