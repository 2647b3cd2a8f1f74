// Server references (type 17) against the real embedded object servers: created, pointed at
// another server (the update goes under the old name, the item takes the new one), deleted;
// the editor offers every defined object server but the reference's own and chooses the
// referenced server by its exact name.
#include "storage_support.h"
#include "srv_store.h"
#include "support/object_probe.h"

#include "afxres.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity11.h"
#include "storage/SAStorageEntity11Dlg.h"

#include <algorithm>
#include <set>
#include <string>

using namespace vlt_test;

namespace {

using Dlg11 = CSAStorageEntity11Dlg;

// Fixture for the type-17 tests: each test works against one object server, OSDOV01. Listed reads
// that server's references afresh, and Clear empties them so a test starts from a known list.
class StorageEntity11Test : public ShellTest {
protected:
    // The storage logon that the loads and changes open during a test is ended before the base
    // fixture's own teardown runs.
    void TearDown() override
    {
        m_server.EndStorageLogon();
        ShellTest::TearDown();
    }
    // Builds a new container each call, so the set reflects what the server holds now rather than
    // an earlier load. It also checks that every listed item is tied back to m_server.
    std::set<std::string> Listed()
    {
        CSAStorageEntity11Container refs(&m_server);
        EXPECT_EQ(refs.Refresh(), 1);
        std::set<std::string> names;
        refs.ForEachItem([&](const CString &strKey, CSAObject *pItem) {
            EXPECT_EQ(static_cast<CSAStorageEntity11 *>(pItem)->m_pServer, &m_server);
            names.insert(strKey.str());
        });
        return names;
    }
    // The referring classes of OSDOV01 are dropped before any reference is deleted. Each reference
    // is then deleted through a stand-alone item built from its name. An ASSERT failure here
    // returns only from Clear, not from the test.
    void Clear()
    {
        DropReferringClasses("OSDOV01");
        for (const std::string &name : Listed()) {
            CSAStorageEntity11 ref(0, name.c_str());
            ref.m_pServer = &m_server;
            ASSERT_EQ(ref.Delete(), 0) << name;
        }
    }
    CSAObjServer m_server{0, "OSDOV01"};
};

} // namespace

TEST_F(StorageEntity11Test, CreateRepointAndDeleteAsATable)
{
    m_server.m_nPlatform = SA_PLATFORM_DOV;
    // The sample data already holds a reference to OSKEP01, and none to the server itself.
    EXPECT_TRUE(Listed().count("OSKEP01")) << "the sample references";
    EXPECT_FALSE(Listed().count("OSDOV01"));
    Clear();
    struct Case {
        const char *action;   // "create", "update", "delete"
        const char *server;   // the server chosen
        int fault;            // the call's injected answer, 0: none
        const char *name;     // the item's name afterwards
        std::set<std::string> listed;
    };
    const Case cases[] = {
        {"create", "OSKEP01", 9966, "", {}},
        {"create", "OSKEP01", 0, "OSKEP01", {"OSKEP01"}},
        {"update", "OSLUR01", 9964, "OSKEP01", {"OSKEP01"}},
        {"update", "OSLUR01", 0, "OSLUR01", {"OSLUR01"}},
        {"delete", "", 9964, "OSLUR01", {"OSLUR01"}},
        {"delete", "", 0, "OSLUR01", {}},
    };
    // A single item runs through all rows, so each row starts from the name and state the previous
    // row left behind.
    CSAStorageEntity11 ref;
    ref.SetNew(1);
    ref.m_pServer = &m_server;
    for (const Case &c : cases) {
        const std::string action = c.action;
        // The API entry point follows from the action, so the fault is injected into, and the call
        // counted on, the function that action really uses.
        const char *entry = action == "create" ? "Qv3VOXCreateEntity"
                            : action == "update" ? "Qv3VOXUpdateEntity"
                                                 : "Qv3VOXDeleteEntity";
        if (c.fault)
            qv3test::FailNext(entry, {.result = c.fault, .rc = c.fault});
        // The name is captured before m_strServerName changes, because update and delete must
        // address the entity by its old name.
        const CString strOld = ref.GetName();
        ref.m_strServerName = c.server;
        // The log is cleared so that CallsTo sees only this row's call.
        qv3test::ClearCallLog();
        const int rc = action == "create" ? ref.Create() : action == "update" ? ref.Update() : ref.Delete();
        EXPECT_EQ(rc, c.fault) << c.action << " " << c.server;
        ASSERT_EQ(qv3test::CallsTo(entry).size(), 1u) << c.action;
        if (action != "create") {
            EXPECT_EQ(qv3test::CallsTo(entry)[0].arg("name"), strOld.str()) << "addressed by the old name";
        }
        EXPECT_EQ(ref.GetName(), c.name) << c.action;
        // Only a failed create leaves the item new. For example, the first row's 9966 keeps IsNew
        // true, and the second row then creates the item for real.
        EXPECT_EQ(ref.IsNew(), action == "create" && c.fault != 0) << c.action;
        EXPECT_EQ(Listed(), c.listed) << c.action << " " << c.server;
        // A fault is reported as exactly one message carrying its own code; a success reports
        // none.
        EXPECT_EQ(TakeMessageNumbers(), c.fault ? std::vector<int>{c.fault} : std::vector<int>{}) << c.action;
    }
}

TEST_F(StorageEntity11Test, TheEditorOffersEveryOtherServerAndCreatesTheReference)
{
    m_server.m_nPlatform = SA_PLATFORM_DOV;
    Clear();
    CSAStorageEntity11 ref;
    ref.SetNew(1);
    ref.m_pServer = &m_server;
    // OK stays disabled until a server is chosen. The item's own server, OSDOV01, is left out of
    // the list, while OSLUR01 is offered even though it is on another platform.
    AfxTestExpectModal(Dlg11::IDD, [&](CModalDriver &d) {
        const std::vector<CString> offered = d.Items(Dlg11::IDC_SERVER);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), CString("OSDOV01")), 0) << "not its own server";
        EXPECT_EQ(std::count(offered.begin(), offered.end(), CString("OSLUR01")), 1) << "every platform";
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_TRUE(d.ChooseComboText(Dlg11::IDC_SERVER, "OSKEP01"));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(ref.Edit(nullptr), IDOK);
    EXPECT_FALSE(ref.IsNew());
    EXPECT_EQ(ref.GetName(), "OSKEP01");
    EXPECT_EQ(Listed(), std::set<std::string>{"OSKEP01"});
}

TEST_F(StorageEntity11Test, AReferenceIsShownWithItsExactServerAndNeverWithOneThatBeginsLikeIt)
{
    m_server.m_nPlatform = SA_PLATFORM_DOV;
    Clear();
    // These three names are prefixes of one another, so any match on a prefix would pick the wrong
    // server.
    CreateObjServer("OSX10");
    CreateObjServer("OSX1");
    CreateObjServer("OSX");
    struct Case {
        const char *reference;
        const char *shown;   // the combo's choice
    };
    // "OSX" names no defined server any more (its definition was taken out of the catalogue
    // behind the server's back); it begins OSX1 and OSX10 alike, and neither is chosen for it.
    const Case cases[] = {{"OSX1", "OSX1"}, {"OSX10", "OSX10"}, {"OSX", ""}};
    for (const Case &c : cases) {
        CSAStorageEntity11 made;
        made.SetNew(1);
        made.m_pServer = &m_server;
        made.m_strServerName = c.reference;
        ASSERT_EQ(made.Create(), 0) << c.reference;
        // An empty expected choice means the server's record is removed after the reference is
        // created, so the reference names a server that the combo no longer lists.
        if (!*c.shown)
            vltsrv::DeleteRecord(vltsrv::kKindObjServer, c.reference);
        CSAStorageEntity11 ref(0, c.reference);
        ref.m_pServer = &m_server;
        AfxTestExpectModal(Dlg11::IDD, [&](CModalDriver &d) {
            EXPECT_EQ(d.Text(Dlg11::IDC_SERVER), c.shown) << c.reference;
            // OK is enabled exactly when a server is shown as chosen.
            EXPECT_EQ(d.Enabled(IDOK), *c.shown != 0) << c.reference;
            d.PressCancel();
        });
        EXPECT_EQ(ref.Edit(nullptr), IDCANCEL);
    }
}
