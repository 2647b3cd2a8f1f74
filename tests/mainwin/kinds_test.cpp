// The kind table checked against itself and against what the main window makes of it: every
// kind with an editor is creatable through New exactly when Open by Name offers it, a kind
// without one is offered nowhere, and the server-resident kinds are the ones under each
// object server in the tree.
#include "support/mainwin_fixture.h"

#include "app/OpenDlg.h"
#include "app/SAKinds.h"
#include "model/SAPrivSet.h"
#include "storage/SAObjServer.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace vlt_test;

namespace {

// What is wrong with a table, one line per fault; empty for a sound table.
std::vector<std::string> TableFaults(std::span<const SAKind> kinds)
{
    std::vector<std::string> faults;
    auto fault = [&](const SAKind &k, const std::string &what) {
        faults.push_back("kind " + std::to_string(k.nType) + ": " + what);
    };
    std::set<long long> types;
    std::set<UINT> commands;
    std::set<int> ranks;
    std::set<SATreeGroup> closedGroups;
    const SAKind *pPrevious = nullptr;
    for (const SAKind &k : kinds) {
        if (!types.insert(k.nType).second)
            fault(k, "a second row");
        if (k.nType == SA_TYPE_NO_OBJSERVERS || k.nType == SA_TYPE_STORAGESETTINGS || k.nType <= 0)
            fault(k, "a code that is not a kind");
        if (!k.nTreeString || !k.nOpenString)
            fault(k, "no text in the tree or in Open by Name");
        if (!ranks.insert(k.nOpenRank).second)
            fault(k, "its place in Open by Name is taken");
        // The tree keeps a group's kinds together.
        if (pPrevious && pPrevious->group != k.group)
            closedGroups.insert(pPrevious->group);
        if (closedGroups.count(k.group))
            fault(k, "its group's kinds do not stand together");
        pPrevious = &k;
        // Server-resident kinds are exactly the ones under each object server.
        if (bool(k.bServerResident) != (k.group == SATreeGroup::Servers))
            fault(k, "server-resident and the tree disagree");
        if (k.bServerResident && k.nTreePrivilege != SA_PRIV_NONE)
            fault(k, "a server kind's tree privilege would not be tested");

        int nCommands = k.NewCommandCount();
        for (int i = 0; i < SA_MAX_NEW_COMMANDS; ++i) {
            const SANewCommand &c = k.newCommands[i];
            if (!c.nID)
                continue;
            if (i >= nCommands)
                fault(k, "a gap before New command " + std::to_string(c.nID));
            if (c.nID == SA_ID_NO_NEW_COMMAND || !commands.insert(c.nID).second)
                fault(k, "New command " + std::to_string(c.nID) + " is not its own");
            if (c.platforms != SA_ON_ANY_SERVER && !k.bServerResident)
                fault(k, "a platform rule without an object server");
        }
        if ((nCommands > 1) != (k.nContextPopup >= 0))
            fault(k, "the context menu's sub-menu does not match its New commands");

        // An editor needs the item that New makes and Open by Name names; every variant a
        // New command makes is of the kind.
        if (k.bHasEditor && !k.pfnMakeItem)
            fault(k, "an editor without an item");
        auto checkItem = [&](SAItemFactory make, const char *what) {
            if (!make)
                return;
            std::unique_ptr<CSAObject> pItem(make());
            if (!pItem || pItem->GetTypeCode() != k.nType)
                fault(k, std::string(what) + " is of another kind");
        };
        checkItem(k.pfnMakeItem, "its item");
        for (const SANewCommand &c : k.newCommands)
            checkItem(c.pfnMakeItem, "a New variant");
        if (k.pfnMakeContainer) {
            std::unique_ptr<CSAObjectContainer> pContainer(k.pfnMakeContainer());
            if (!pContainer)
                fault(k, "no container");
        }
    }
    return faults;
}

std::vector<SAKind> CopyOfTable() { return {SAKinds().begin(), SAKinds().end()}; }

SAKind &RowOf(std::vector<SAKind> &kinds, short nType)
{
    return *std::find_if(kinds.begin(), kinds.end(), [&](const SAKind &k) { return k.nType == nType; });
}

CSAObject *MakeObjServer() { return new CSAObjServer; }

} // namespace

TEST(KindTable, RowsAgreeWithEachOther)
{
    EXPECT_EQ(TableFaults(SAKinds()), std::vector<std::string>{});
}

// Every kind of the system has its editor: New, Copy, Open by Name and the list's Properties
// reach each of them.
TEST(KindTable, EveryKindHasItsEditor)
{
    for (const SAKind &k : SAKinds()) {
        EXPECT_TRUE(SAKindHasEditor(k.nType)) << "kind " << k.nType;
        std::unique_ptr<CSAObject> pPrototype(SAMakePrototype(k.nType));
        ASSERT_NE(pPrototype, nullptr) << "kind " << k.nType;
        EXPECT_EQ(pPrototype->GetTypeCode(), k.nType);
    }
}

TEST(KindTable, TheCheckFindsABrokenRow)
{
    struct Case {
        const char *what;
        void (*breakIt)(std::vector<SAKind> &);
        const char *fault;
    } cases[] = {
        {"editor without item",
         [](auto &t) {
             RowOf(t, SA_TYPE_ENTITY22).pfnMakeItem = nullptr;
             RowOf(t, SA_TYPE_ENTITY22).bHasEditor = TRUE;
         },
         "kind 22: an editor without an item"},
        {"item of another kind", [](auto &t) { RowOf(t, SA_TYPE_USER).pfnMakeItem = &MakeObjServer; },
         "kind 25: its item is of another kind"},
        {"command in two rows",
         [](auto &t) { RowOf(t, SA_TYPE_USERGROUP).newCommands[0].nID = SA_ID_NEW_USER; },
         "kind 24: New command 32772 is not its own"},
        {"server kind outside the servers", [](auto &t) { RowOf(t, SA_TYPE_STORAGEENTITY1).group = SATreeGroup::Root; },
         "kind 7: server-resident and the tree disagree"},
        {"platform rule at the root",
         [](auto &t) { RowOf(t, SA_TYPE_USER).newCommands[0].platforms = SA_ON_DOV; },
         "kind 25: a platform rule without an object server"},
        {"second command without sub-menu",
         [](auto &t) { RowOf(t, SA_TYPE_USER).newCommands[1].nID = 32798; },
         "kind 25: the context menu's sub-menu does not match its New commands"},
    };
    for (const Case &c : cases) {
        std::vector<SAKind> table = CopyOfTable();
        c.breakIt(table);
        std::vector<std::string> faults = TableFaults(table);
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << c.what;
    }
}

// With the privileges of the case granted, each kind with an editor is enabled through one
// of its New commands exactly when Open by Name offers it; a kind without an editor neither.
class KindOfferTest : public MainWindowTest, public ::testing::WithParamInterface<std::vector<int>> {
protected:
    std::vector<CString> OfferedByOpen()
    {
        std::vector<CString> offered;
        AfxTestExpectModal(CSAOpenDlg::IDD, [&](CModalDriver &d) {
            offered = d.Items(CSAOpenDlg::IDC_KIND);
            d.PressCancel();
        });
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_FILE_OPEN));
        return offered;
    }
};

TEST_P(KindOfferTest, NewAndOpenByNameOfferTheSameKinds)
{
    SetPrivileges(GetParam());
    MakeWindow(true);
    std::vector<CString> offered = OfferedByOpen();
    size_t nExpectedOffers = 0;
    for (const SAKind &k : SAKinds()) {
        bool bNew = false;
        for (const SANewCommand &c : k.newCommands)
            if (c.nID && AfxTestCommandState(m_pFrame, c.nID).bEnabled)
                bNew = true;
        CString strOpen = LoadResString(k.nOpenString);
        bool bOpen = std::find(offered.begin(), offered.end(), strOpen) != offered.end();
        if (!k.bHasEditor) {
            EXPECT_FALSE(bNew) << k.nType;
            EXPECT_FALSE(bOpen) << k.nType;
            continue;
        }
        if (k.NewCommandCount() > 0) {
            EXPECT_EQ(bNew, bOpen) << k.nType;
        }
        nExpectedOffers += bOpen;
    }
    EXPECT_EQ(offered.size(), nExpectedOffers);   // Open offers nothing that is not a kind
}

INSTANTIATE_TEST_SUITE_P(
    Privileges, KindOfferTest,
    ::testing::Values(std::vector<int>{}, std::vector<int>{SA_PRIV_SYSTEM}, std::vector<int>{SA_PRIV_STORAGE},
                      std::vector<int>{SA_PRIV_STORAGE, SA_PRIV_SYSTEM}, std::vector<int>{SA_PRIV_PRIVSETS},
                      std::vector<int>{SA_PRIV_USERS, SA_PRIV_USERGROUPS, SA_PRIV_PRIVSETS, SA_PRIV_ACCESSLISTS,
                                       SA_PRIV_ENTITY22, SA_PRIV_ENTITY23, SA_PRIV_KEYFIELDS, SA_PRIV_INDEXCLASSES,
                                       SA_PRIV_STORAGE, SA_PRIV_ENTITY1, SA_PRIV_SYSTEM}));

TEST_F(MainWindowTest, TheKindsWithEditorsAreOfferedByNewAndOpenByName)
{
    // The check above is not empty: the kinds with an editor today are offered in both, the
    // system kinds under privilege 112 and type 1 to every user.
    SetPrivileges({SA_PRIV_SYSTEM});
    MakeWindow(true);
    for (UINT nID : {SA_ID_NEW_LIBSERVERCONFIG, SA_ID_NEW_OBJSERVER, SA_ID_NEW_SERVERPAIR, SA_ID_NEW_LANGUAGE,
                     SA_ID_NEW_ENTITY1})
        EXPECT_TRUE(AfxTestCommandState(m_pFrame, nID).bEnabled) << nID;
    AfxTestExpectModal(CSAOpenDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(CSAOpenDlg::IDC_KIND),
                  (std::vector<CString>{LoadResString(SA_STR_OPEN_LIBSERVERCONFIG), LoadResString(SA_STR_OPEN_LANGUAGE),
                                        LoadResString(SA_STR_OPEN_SERVERPAIR), LoadResString(SA_STR_OPEN_OBJSERVER),
                                        LoadResString(SA_STR_OPEN_ENTITY1)}));
        d.PressCancel();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_FILE_OPEN));
}

TEST_F(MainWindowTest, EveryKindHasItsTreeItemAndOpensOnItsServerWhenItLivesOnOne)
{
    SetPrivileges({SA_PRIV_USERS, SA_PRIV_USERGROUPS, SA_PRIV_PRIVSETS, SA_PRIV_ACCESSLISTS, SA_PRIV_ENTITY22,
                   SA_PRIV_ENTITY23, SA_PRIV_KEYFIELDS, SA_PRIV_INDEXCLASSES, SA_PRIV_STORAGE, SA_PRIV_ENTITY1,
                   SA_PRIV_SYSTEM});
    MakeWindow(true);
    CTreeCtrl &tree = TreeCtrl();
    // Each kind item, found by its data, with the server it lies under (if any).
    std::map<short, int> seen;
    std::function<void(HTREEITEM, CSAObjServer *)> walk = [&](HTREEITEM h, CSAObjServer *pServer) {
        for (; h; h = tree.GetNextSiblingItem(h)) {
            DWORD_PTR data = tree.GetItemData(h);
            if (data > 1000) {   // a server item
                walk(tree.GetChildItem(h), reinterpret_cast<CSAObjServer *>(data));
                continue;
            }
            if (const SAKind *pKind = SAFindKind(static_cast<long long>(data))) {
                ++seen[pKind->nType];
                EXPECT_EQ(tree.GetItemText(h), LoadResString(pKind->nTreeString)) << pKind->nType;
                EXPECT_EQ(pServer != nullptr, bool(pKind->bServerResident)) << pKind->nType;
                tree.SelectItem(h);
                Tree()->OpenItem();
                EXPECT_EQ(Doc()->GetTypeCode(), pKind->nType);
                ASSERT_NE(Doc()->GetContainer(), nullptr);
                if (pKind->bServerResident) {
                    EXPECT_EQ(Doc()->GetCurrentServer(), pServer);
                    EXPECT_EQ(Doc()->GetContainer()->m_pServer, pServer);
                } else {
                    EXPECT_EQ(Doc()->GetContainer()->m_pServer, nullptr);
                }
            }
            walk(tree.GetChildItem(h), pServer);
        }
    };
    walk(tree.GetRootItem(), nullptr);
    int nServers = m_pFrame->GetObjServerMap()->GetCount();
    ASSERT_EQ(nServers, 2);
    for (const SAKind &k : SAKinds())
        EXPECT_EQ(seen[k.nType], k.bServerResident ? nServers : 1) << k.nType;
}
