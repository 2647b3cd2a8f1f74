// The demonstration installation meets the rules of the kinds it ships: every object of it
// that its kind lets the administrator change opens in its editor with OK offered, and OK
// with nothing changed stores it as it was, byte for byte, in the catalogue and in every
// object server's store (against the real embedded servers). The editors that offer OK for
// a stored object only once something was edited (languages, users, groups, index classes)
// get an edit that leaves every value as it was, and must offer OK after it.
//
// The table kDemoKinds below holds one row per kind whose existing objects are changed in an
// editor; a case walks the objects its list shows (on each object server of the tree, for a
// kind kept on object servers). The kinds whose existing objects are only shown stand in
// kShownOnly; the test that every kind with an editor is in one of the two fails until a new
// kind is.
#include "support/mainwin_fixture.h"
#include "support/store_snapshot.h"

#include "app/SAKinds.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAKeyFieldSheet.h"
#include "library/SAAccessListDlg.h"
#include "library/SAEntity1Dlg.h"
#include "library/SAEntity22Dlg.h"
#include "library/SAEntity23Dlg.h"
#include "library/SALanguageDlg.h"
#include "library/SAUserDlg.h"
#include "library/SAUserGroupDlg.h"
#include "library/SAWlscfg.h"
#include "storage/SAManagedStorageDlg.h"
#include "storage/SAObjServer.h"
#include "storage/SAObjServerDlg.h"
#include "storage/SAStorageEntity11Dlg.h"
#include "storage/SAStorageEntity1Dlg.h"
#include "storage/SAStorageEntity2Dlg.h"
#include "storage/SAStorageEntity3.h"
#include "storage/SAStorageEntity3Dlg.h"
#include "storage/SAStorageEntity3ListDlg.h"
#include "storage/SAStorageEntity4.h"
#include "storage/SAStorageEntity4Dlg.h"
#include "storage/SAStorageEntity4DovDlg.h"
#include "storage/SAStorageEntity5Dlg.h"
#include "storage/SAStorageEntity6Dlg.h"
#include "storage/SAStorageEntity8Dlg.h"
#include "storage/SAWcnfg.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace vlt_test;

namespace {

// The object servers of the tree in the demonstration (the kinds kept on object servers are
// walked on each).
const char *const kTreeServers[] = {"OSDOV01", "OSKEP01"};

// How the walk opens the editors of one kind.
struct DemoKind {
    short nType = 0;   // the kind table's row; SA_TYPE_STORAGESETTINGS for a server's settings
    // Queues the script for the editor that opens the object (some kinds have several).
    void (*expectEditor)(CSAObject *pItem, AfxModalScript script) = nullptr;
    // For an editor that offers OK only once something was edited: an edit that leaves
    // every value as it was. nullptr: OK is offered as the editor opens.
    void (*touch)(CModalDriver &d) = nullptr;
    // Objects the kind lists but keeps as they are (built in).
    std::vector<std::string> builtIns = {};
};

template <UINT nIDD> void EditorDialog(CSAObject *, AfxModalScript script) { AfxTestExpectModal(nIDD, std::move(script)); }
template <class Sheet> void EditorSheet(CSAObject *, AfxModalScript script)
{
    AfxTestExpectModal<Sheet>([script](CModalDriver &d, Sheet &) { script(d); });
}

// Storage classes: a list of storage areas, or a hand-over to another object server.
void StorageClassEditor(CSAObject *pItem, AfxModalScript script)
{
    if (static_cast<CSAStorageEntity3 *>(pItem)->IsKind2())
        EditorDialog<CSAStorageEntity3Dlg::IDD>(pItem, std::move(script));
    else
        EditorDialog<CSAStorageEntity3ListDlg::IDD>(pItem, std::move(script));
}

// Volumes: by the kind and the server's platform.
void VolumeEditor(CSAObject *pItem, AfxModalScript script)
{
    auto *pVolume = static_cast<CSAStorageEntity4 *>(pItem);
    if (pVolume->m_nKind == CSAStorageEntity4::KIND_MANAGED)
        EditorDialog<CSAManagedStorageDlg::IDD>(pItem, std::move(script));
    else if (pVolume->m_pServer != NULL && pVolume->m_pServer->IsDovPlatform())
        EditorDialog<CSAStorageEntity4DovDlg::IDD>(pItem, std::move(script));
    else
        EditorDialog<CSAStorageEntity4Dlg::IDD>(pItem, std::move(script));
}

// Types the field's own text again.
template <int nID> void RetypeText(CModalDriver &d) { d.Type(nID, d.Text(nID)); }

// The index-class sheet offers OK for an existing class once its defining pages show its
// values (they are then saved as shown).
void SeeEveryDefiningPage(CModalDriver &d)
{
    for (int nPage : {1, 2, 3, 0})
        d.ClickTab(nPage);
}

const DemoKind kDemoKinds[] = {
    {.nType = SA_TYPE_STORAGEENTITY5, .expectEditor = &EditorDialog<CSAStorageEntity5Dlg::IDD>},
    {.nType = SA_TYPE_STORAGEENTITY3, .expectEditor = &StorageClassEditor},
    {.nType = SA_TYPE_STORAGEENTITY6, .expectEditor = &EditorDialog<CSAStorageEntity6Dlg::IDD>},
    {.nType = SA_TYPE_STORAGEENTITY4, .expectEditor = &VolumeEditor},
    {.nType = SA_TYPE_STORAGEENTITY2, .expectEditor = &EditorDialog<CSAStorageEntity2Dlg::IDD>},
    {.nType = SA_TYPE_STORAGEENTITY1, .expectEditor = &EditorDialog<CSAStorageEntity1Dlg::IDD>},
    {.nType = SA_TYPE_STORAGEENTITY11, .expectEditor = &EditorDialog<CSAStorageEntity11Dlg::IDD>},
    {.nType = SA_TYPE_OBJSERVERCONFIG, .expectEditor = &EditorSheet<CSAWcnfg>},
    {.nType = SA_TYPE_STORAGESETTINGS, .expectEditor = &EditorDialog<CSAStorageEntity8Dlg::IDD>},
    {.nType = SA_TYPE_LIBSERVERCONFIG, .expectEditor = &EditorSheet<CSAWlscfg>, .builtIns = {"TALCONFIG"}},
    {.nType = SA_TYPE_LANGUAGE, .expectEditor = &EditorDialog<CSALanguageDlg::IDD>, .touch = &RetypeText<CSALanguageDlg::IDC_NAME>},
    {.nType = SA_TYPE_OBJSERVER, .expectEditor = &EditorDialog<CSAObjServerDlg::IDD>},
    {.nType = SA_TYPE_KEYFIELD, .expectEditor = &EditorSheet<CSAKeyFieldSheet>},
    {.nType = SA_TYPE_INDEXCLASS, .expectEditor = &EditorSheet<CSAIndexSheet>, .touch = &SeeEveryDefiningPage},
    {.nType = SA_TYPE_ENTITY1, .expectEditor = &EditorDialog<CSAEntity1Dlg::IDD>},
    {.nType = SA_TYPE_ENTITY22, .expectEditor = &EditorDialog<CSAEntity22Dlg::IDD>},
    {.nType = SA_TYPE_ENTITY23, .expectEditor = &EditorDialog<CSAEntity23Dlg::IDD>},
    {.nType = SA_TYPE_ACCESSLIST, .expectEditor = &EditorDialog<CSAAccessListDlg::IDD>},
    {.nType = SA_TYPE_USER, .expectEditor = &EditorDialog<CSAUserDlg::IDD>, .touch = &RetypeText<CSAUserDlg::IDC_USERID>},
    {.nType = SA_TYPE_USERGROUP, .expectEditor = &EditorDialog<CSAUserGroupDlg::IDD>,
     .touch = &RetypeText<CSAUserGroupDlg::IDC_NAME>},
};

// Kinds whose existing objects their editors show and do not change: privilege sets (read
// only once stored) and server pairs.
const short kShownOnly[] = {SA_TYPE_PRIVSET, SA_TYPE_SERVERPAIR};

// One case: a row, and for a kind kept on object servers, one server of the tree.
struct DemoCase {
    const DemoKind *pKind = nullptr;
    const char *pszServer = nullptr;
};

std::vector<DemoCase> DemoCases()
{
    std::vector<DemoCase> cases;
    for (const DemoKind &k : kDemoKinds) {
        if (k.nType == SA_TYPE_STORAGESETTINGS || SAKindIsServerResident(k.nType)) {
            for (const char *pszServer : kTreeServers)
                cases.push_back({&k, pszServer});
        } else {
            cases.push_back({&k, nullptr});
        }
    }
    return cases;
}

void PrintTo(const DemoCase &c, std::ostream *os)
{
    *os << "type " << c.pKind->nType << (c.pszServer ? std::string(" on ") + c.pszServer : std::string());
}

std::string DemoCaseName(const ::testing::TestParamInfo<DemoCase> &info)
{
    return "Type" + std::to_string(info.param.pKind->nType) +
           (info.param.pszServer ? std::string("On") + info.param.pszServer : std::string());
}

} // namespace

TEST(DemoEditorsTable, EveryKindWithAnEditorIsWalkedOrOnlyShown)
{
    for (const SAKind &k : SAKinds()) {
        if (!SAKindHasEditor(k.nType))
            continue;
        const bool bWalked = std::any_of(std::begin(kDemoKinds), std::end(kDemoKinds),
                                         [&](const DemoKind &d) { return d.nType == k.nType; });
        const bool bShown = std::find(std::begin(kShownOnly), std::end(kShownOnly), k.nType) != std::end(kShownOnly);
        EXPECT_NE(bWalked, bShown) << "type " << k.nType
                                   << ": a row in kDemoKinds or an entry in kShownOnly of tests/mainwin/demo_editors_test.cpp";
    }
}

class DemoEditorsTest : public MainWindowTest, public ::testing::WithParamInterface<DemoCase> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetAllPrivileges();
        MakeWindow(true);
    }

    // What every store of the installation holds: the catalogue and each object server's.
    std::string Stored() const
    {
        std::vector<std::string> files{m_store->catalogueFile()};
        for (const auto &entry : std::filesystem::directory_iterator(m_store->dataDir() + "/objservers"))
            if (entry.path().extension() == ".sqlite")
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        std::string content;
        for (const std::string &file : files)
            content += "== " + std::filesystem::path(file).filename().string() + "\n" + storetest::CommittedContent(file);
        return content;
    }

    // Opens the object in its editor (the queued script presses OK) and checks that nothing
    // was shown and nothing stored changed.
    void OpenAndConfirm(const std::string &strName, const std::function<void()> &open)
    {
        SCOPED_TRACE(strName);
        const std::string before = Stored();
        TakeMessageNumbers();
        open();
        EXPECT_EQ(AfxTestPendingModalScripts(), 0) << "the editor opened";
        AfxTestDropModalScripts();
        EXPECT_TRUE(TakeMessageNumbers().empty()) << "no message";
        EXPECT_EQ(storetest::FirstDifference(Stored(), before), "") << "stored as it was";
    }

    // The editor's script: OK is offered (after the kind's edit that changes nothing) and
    // takes the object as it is.
    AfxModalScript Confirm(const std::string &strName) const
    {
        const DemoKind &k = *GetParam().pKind;
        return [&k, strName](CModalDriver &d) {
            if (k.touch)
                k.touch(d);
            EXPECT_TRUE(d.Enabled(IDOK)) << strName << ": OK is offered";
            d.PressOK();
            EXPECT_TRUE(window_probe::Ended(d)) << strName << ": OK took it";
            if (!window_probe::Ended(d))
                d.PressCancel();
        };
    }
};

TEST_P(DemoEditorsTest, EachObjectOpensWithOkAndOkWithNothingChangedStoresItAsItWas)
{
    const DemoKind &k = *GetParam().pKind;
    CSAObjServer *pServer = nullptr;
    if (GetParam().pszServer) {
        std::vector<std::string> servers = TreeServers();
        std::sort(servers.begin(), servers.end());
        EXPECT_EQ(servers, std::vector<std::string>(std::begin(kTreeServers), std::end(kTreeServers)))
            << "the walk visits every object server of the tree";
        pServer = TreeServer(GetParam().pszServer);
        ASSERT_NE(pServer, nullptr) << GetParam().pszServer;
        SetContextServer(pServer);
    }
    if (k.nType == SA_TYPE_STORAGESETTINGS) {
        // One object per server: opened as the tree's settings node opens it.
        OpenAndConfirm(GetParam().pszServer, [&] {
            k.expectEditor(nullptr, Confirm(GetParam().pszServer));
            CSAStorageEntity8Dlg dlg(nullptr);
            dlg.m_pServer = pServer;
            dlg.DoModal();
        });
        return;
    }
    std::unique_ptr<CSAObjectContainer> pItems(SAMakeContainer(k.nType));
    ASSERT_NE(pItems, nullptr);
    pItems->m_pServer = pServer;
    pItems->Refresh();
    std::vector<std::string> names;
    pItems->ForEachItem([&](const CString &strName, CSAObject *) { names.push_back(strName.GetString()); });
    ASSERT_FALSE(names.empty()) << "the demonstration holds objects of the kind";
    for (const std::string &strName : names) {
        if (std::find(k.builtIns.begin(), k.builtIns.end(), strName) != k.builtIns.end())
            continue;
        CSAObject *pItem = pItems->FindByName(strName.c_str());
        ASSERT_NE(pItem, nullptr);
        OpenAndConfirm(strName, [&] {
            k.expectEditor(pItem, Confirm(strName));
            pItem->Edit(nullptr);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Demonstration, DemoEditorsTest, ::testing::ValuesIn(DemoCases()), DemoCaseName);
