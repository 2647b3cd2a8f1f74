// The document: the show family, re-showing, adding and removing items.
#include "support/mainwin_fixture.h"

#include "model/SAPrivSet.h"
#include "storage/SAObjServer.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vlt_test;

namespace {

// Counts its editor runs.
class CountingItem : public CSAObject {
public:
    explicit CountingItem(short nType) { m_nTypeCode = nType; }
    int Edit(CWnd *) override { return ++m_nEdits, IDOK; }
    int m_nEdits = 0;
};

} // namespace

TEST_F(MainWindowTest, ShowFamilySetsTypeAndServerOnlyForServerKinds)
{
    MakeWindow(false);
    CSASplitCntrDoc *pDoc = Doc();
    EXPECT_EQ(pDoc->GetContainer(), nullptr);
    // A real server: the kinds with their own containers read from it.
    CSAObjServer server(0, "OSDOV01");
    EXPECT_TRUE(pDoc->ShowContainer7(&server));
    EXPECT_EQ(pDoc->GetTypeCode(), 7);
    EXPECT_EQ(pDoc->GetCurrentServer(), &server);
    EXPECT_EQ(pDoc->GetContainer()->m_pServer, &server);
    EXPECT_TRUE(pDoc->ReShow());   // a refresh keeps server A
    EXPECT_EQ(pDoc->GetCurrentServer(), &server);
    EXPECT_TRUE(pDoc->ShowContainer28());
    EXPECT_EQ(pDoc->GetTypeCode(), 28);
    EXPECT_EQ(pDoc->GetCurrentServer(), &server);   // only read for server kinds
    EXPECT_EQ(pDoc->GetContainer()->m_pServer, nullptr);
    EXPECT_EQ(pDoc->GetContainer()->GetCount(), 6);   // the two pairs of every demonstration server

    // Every code with a container shows; the others do nothing.
    for (short t = 0; t <= 30; ++t) {
        BOOL shown = pDoc->ShowByTypeCode(t, &server);
        EXPECT_EQ(shown, CSASplitCntrDoc::HasContainerClass(t)) << t;
        if (shown) {
            EXPECT_EQ(pDoc->GetTypeCode(), t);
        }
    }
    for (short t : {5, 6, 11, 15, 16, 18, 20})
        EXPECT_FALSE(CSASplitCntrDoc::HasContainerClass(t)) << t;
}

TEST_F(MainWindowTest, AServerKindWhoseServerIsGoneIsNotShownAgain)
{
    MakeWindow(false);
    // A server outside the tree's container: the kind's list reads from it once.
    CSAObjServer serverA(0, "OSDOV01");
    Doc()->ShowContainer9(&serverA);
    Doc()->SetCurrentServer(nullptr);
    CSAObjectContainer *pBefore = Doc()->GetContainer();
    EXPECT_FALSE(Doc()->ReShow());
    EXPECT_EQ(Doc()->GetContainer(), pBefore);
}

TEST_F(MainWindowTest, AddItemTakesOnlyItemsOfTheShownType)
{
    MakeWindow(false);
    CountingItem group(24);
    EXPECT_FALSE(Doc()->AddItem(&group));   // nothing shown at all
    Doc()->ShowContainer22();
    std::vector<std::string> rows = Rows();   // the installation's type-22 objects
    const INT_PTR nBefore = Doc()->GetContainer()->GetCount();
    EXPECT_FALSE(Doc()->AddItem(&group));
    EXPECT_EQ(Doc()->GetContainer()->GetCount(), nBefore);
    auto *pUser = new CountingItem(22);
    pUser->SetName("NEWUSER");
    EXPECT_TRUE(Doc()->AddItem(pUser));
    rows.push_back("NEWUSER");
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(Rows(), rows);
}

TEST_F(MainWindowTest, EditCurrentItemNeedsASelection)
{
    MakeWindow(false);
    Doc()->ShowContainer22();
    auto *pUser = new CountingItem(22);
    pUser->SetName("U1");
    Doc()->AddItem(pUser);
    Doc()->EditCurrentItem(nullptr);
    EXPECT_EQ(pUser->m_nEdits, 0);
    const std::vector<std::string> rows = Rows();
    const auto row = std::find(rows.begin(), rows.end(), "U1");
    ASSERT_NE(row, rows.end());
    ListCtrl().SetItemState(int(row - rows.begin()), LVIS_SELECTED, LVIS_SELECTED);
    Doc()->EditCurrentItem(nullptr);
    EXPECT_EQ(pUser->m_nEdits, 1);
    // A new show releases the container: no current item, no selection.
    Doc()->ShowContainer22();
    EXPECT_EQ(Doc()->GetCurrentItem(), nullptr);
    EXPECT_EQ(Doc()->GetSelected(), -1);
}
