// The list view and the delete dialog: rows sorted by the user-exit comparison, the prefix
// search with its wrap, the selection reported to the document, deletion with a failure in
// the middle, renames that re-key the item.
#include "support/mainwin_fixture.h"

#include <QWidget>

#include "access/SAApiContext.h"
#include "model/SAPrivSet.h"

#include <QApplication>

#include <set>

using namespace vlt_test;

class ListTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetPrivileges({103});
        MakeWindow(true);
    }
    void Select(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            ListCtrl().SetItemState(RowOf(n), LVIS_SELECTED, LVIS_SELECTED);
    }
};

TEST_F(ListTest, RowsAreSortedByTheUserExitComparison)
{
    CreatePrivSets({"zeta", "Alpha", "beta", "ALPHA2"});
    qv3test::ClearCallLog();
    OpenTreeItem("STR 33051");
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_FALSE(qv3test::CallsTo("Qv3ExitCompareStrings").empty());
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_NE(CSAApiContext::CompareStrings(rows[i - 1].c_str(), rows[i].c_str()), 3)
            << rows[i - 1] << " before " << rows[i];
    // Each row carries its item and the item's number as image.
    for (int i = 0; i < ListCtrl().GetItemCount(); ++i) {
        auto *pItem = reinterpret_cast<CSAObject *>(ListCtrl().GetItemData(i));
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetName(), ListCtrl().GetItemText(i, 0));
        EXPECT_EQ(ListCtrl().GetItemImage(i), pItem->GetNumber());
    }
}

// The rows start in the server's order and the sort confirms it; the order the user sees is
// still that of the map's walk sorted with the exit: an exit that calls every two names
// equal leaves the rows in the walk's order, not in the server's.
TEST_F(ListTest, RowsTheExitCallsEqualKeepTheMapWalkOrder)
{
    CreatePrivSets({"zeta", "Alpha", "beta", "ALPHA2", "GAMMA", "delta"});
    OpenTreeItem("STR 33051");
    std::vector<std::string> sorted = Rows();
    ASSERT_EQ(sorted.size(), 10u);
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LT(sorted[i - 1], sorted[i]);

    qv3test::Fault equal;
    equal.result = 1;   // "equal"
    for (int n = 1; n <= 200; ++n)
        qv3test::FailNth("Qv3ExitCompareStrings", n, equal);
    List()->RefreshByTypeCode();
    qv3test::ClearFaults();
    std::vector<std::string> walk;
    Doc()->GetContainer()->ForEachItem([&](const CString &strKey, CSAObject *) { walk.push_back(strKey.GetString()); });
    EXPECT_EQ(Rows(), walk);
    EXPECT_NE(walk, sorted) << "the walk's order differs from the sorted one, or the case shows nothing";
}

// Every item of the kind gets one row with its name, its item and its number as image, for
// a few items and for many.
TEST_F(ListTest, EveryItemGetsOneRowWithItsItemAndImage)
{
    int nCreated = 0;
    for (int nTotal : {4, 15, 16, 17, 45}) {   // 4 built-in privilege sets
        for (; 4 + nCreated < nTotal; ++nCreated) {
            CString strName;
            strName.Format("SET%03d", nCreated);
            CSAPrivSet set(0, strName);
            set.SetNew(1);
            ASSERT_EQ(set.Create(), 0) << strName.GetString();
        }
        OpenTreeItem("STR 33051");
        ASSERT_EQ(ListCtrl().GetItemCount(), nTotal);
        std::set<const CSAObject *> items;
        for (int i = 0; i < nTotal; ++i) {
            auto *pItem = reinterpret_cast<CSAObject *>(ListCtrl().GetItemData(i));
            ASSERT_NE(pItem, nullptr) << nTotal << " row " << i;
            EXPECT_EQ(pItem->GetName(), ListCtrl().GetItemText(i, 0)) << nTotal << " row " << i;
            EXPECT_EQ(ListCtrl().GetItemImage(i), pItem->GetNumber()) << nTotal << " row " << i;
            items.insert(pItem);
            if (i > 0) {
                EXPECT_EQ(CSAApiContext::CompareStrings(ListCtrl().GetItemText(i - 1, 0), ListCtrl().GetItemText(i, 0)), 2)
                    << nTotal << " row " << i;
            }
        }
        EXPECT_EQ(items.size(), size_t(nTotal)) << "each item on one row";
    }
}

TEST_F(ListTest, FindByPrefixSearchesAfterTheFocusedRowThenFromTheTop)
{
    EXPECT_FALSE(List()->FindItemByPrefix("MA", TRUE));   // no container yet
    OpenTreeItem("STR 33051");   // MAXPRIVS, OPERATOR, VIEWER, VLTRESERVED
    ListCtrl().SetItemState(2, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    EXPECT_TRUE(List()->FindItemByPrefix("ma", TRUE));   // above the focused row: found on the second pass
    EXPECT_EQ(List()->GetFocusedIndex(), 0);
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 1u);
    EXPECT_TRUE(ListCtrl().GetItemState(0, LVIS_SELECTED) & LVIS_SELECTED);

    EXPECT_TRUE(List()->FindItemByPrefix("V", TRUE));    // after row 0: VIEWER
    EXPECT_EQ(List()->GetFocusedIndex(), 2);
    EXPECT_TRUE(List()->FindItemByPrefix("V", FALSE));   // the same start again
    EXPECT_EQ(List()->GetFocusedIndex(), 2);

    EXPECT_FALSE(List()->FindItemByPrefix("ZZ", TRUE));
    EXPECT_EQ(List()->GetFocusedIndex(), 2);              // nothing changed
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 1u);
}

TEST_F(ListTest, SelectionIsReportedToTheDocument)
{
    OpenTreeItem("STR 33051");
    ListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Doc()->GetSelected(), 1);
    ASSERT_NE(Doc()->GetCurrentItem(), nullptr);
    EXPECT_EQ(Doc()->GetCurrentItem()->GetName(), "OPERATOR");
    EXPECT_EQ(List()->GetCurrent(), 1);
    ListCtrl().SetItemState(1, 0, LVIS_SELECTED);
    EXPECT_EQ(Doc()->GetSelected(), -1);
    EXPECT_EQ(Doc()->GetCurrentItem(), nullptr);
    EXPECT_EQ(List()->GetCurrent(), -1);
}

TEST_F(ListTest, DeleteStopsAtTheFailureAndKeepsTheRestInTheDialog)
{
    CreatePrivSets({"PSA", "PSB", "PSC"});
    OpenTreeItem("STR 33051");
    Select({"PSB", "PSC", "PSA"});   // PSA last: it is the document's current item
    CSAObject *pFirst = Doc()->GetCurrentItem();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_EQ(pFirst->GetName(), "PSA");

    qv3test::FailNth("Qv3Adm_DeletePrivSet", 2, {.result = 6052, .rc = 6052});
    AfxTestExpectModal(180, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(181), (std::vector<CString>{"PSA", "PSB", "PSC"}));
        EXPECT_EQ(d.Selection(181), (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
        // The first went, the second failed and stays with the third, both selected.
        EXPECT_EQ(d.Items(181), (std::vector<CString>{"PSB", "PSC"}));
        EXPECT_EQ(d.Selection(181), (std::vector<int>{0, 1}));
        // The list behind was refilled already.
        EXPECT_EQ(RowOf("PSA"), -1);
        EXPECT_NE(RowOf("PSB"), -1);
        d.PressCancel();
    });
    ListCtrl().SetFocus();
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32809));
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);   // the failed delete's message
    EXPECT_EQ(Doc()->GetCurrentItem(), nullptr);
    EXPECT_EQ(Doc()->GetContainer()->FindByName("PSA"), nullptr);
    EXPECT_NE(Doc()->GetContainer()->FindByName("PSB"), nullptr);

    // On the server too: a fresh list has PSB and PSC, not PSA.
    OpenTreeItem("STR 33051");
    EXPECT_EQ(RowOf("PSA"), -1);
    EXPECT_NE(RowOf("PSC"), -1);
}

TEST_F(ListTest, DeleteOfEverySelectedItemClosesTheDialog)
{
    CreatePrivSets({"PSA", "PSB"});
    OpenTreeItem("STR 33051");
    Select({"PSA", "PSB"});
    AfxTestExpectModal(180, [&](CModalDriver &d) {
        // The list has a short name of its own, not the instruction above it.
        EXPECT_EQ(d.Item(181)->GetWidget()->accessibleName(), QStringLiteral("Objects to delete:"));
        d.ClickListItem(181, 0);   // keep PSA: only PSB is deleted
        EXPECT_EQ(d.Selection(181), (std::vector<int>{1}));
        d.PressOK();
    });
    List()->RunDeleteDialog();
    EXPECT_NE(RowOf("PSA"), -1);
    EXPECT_EQ(RowOf("PSB"), -1);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(ListTest, UnselectingEveryLineDisablesDelete)
{
    CreatePrivSets({"PSA"});
    OpenTreeItem("STR 33051");
    Select({"PSA"});
    AfxTestExpectModal(180, [&](CModalDriver &d) {
        EXPECT_EQ(d.Selection(181), (std::vector<int>{0}));
        d.ClickListItem(181, 0);
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressCancel();
    });
    List()->RunDeleteDialog();
    EXPECT_NE(RowOf("PSA"), -1);
}

TEST_F(ListTest, DeleteKeyNeedsASelection)
{
    OpenTreeItem("STR 33051");
    NMLVKEYDOWN key;
    key.hdr.code = UINT(LVN_KEYDOWN);
    key.wVKey = VK_DELETE;
    ListCtrl().NotifyParent(&key.hdr);   // nothing selected: no dialog (a dialog would fail the test)

    Select({"OPERATOR"});
    AfxTestExpectModal(180, [](CModalDriver &d) { d.PressCancel(); });
    ListCtrl().NotifyParent(&key.hdr);
    EXPECT_EQ(AfxTestPendingModalScripts(), 0);
}

namespace {

// A privilege set whose editor renames it, as an editor does on OK.
class RenamingSet : public CSAPrivSet {
public:
    RenamingSet(const char *name, const char *newName) : CSAPrivSet(0, name), m_strNewName(newName) {}
    int Edit(CWnd *) override
    {
        ++m_nEdits;
        SetName(m_strNewName);
        return IDOK;
    }
    CString m_strNewName;
    int m_nEdits = 0;
};

} // namespace

TEST_F(ListTest, ARenameInTheEditorReKeysTheItemAndItsRow)
{
    OpenTreeItem("STR 33051");
    auto *pItem = new RenamingSet("AAA", "ZED");
    ASSERT_TRUE(Doc()->AddItem(pItem));
    int row = RowOf("AAA");
    ASSERT_GE(row, 0);
    ListCtrl().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    List()->OpenSelectedItem();
    EXPECT_EQ(pItem->m_nEdits, 1);
    EXPECT_EQ(ListCtrl().GetItemText(row, 0), "ZED");   // at once, without a refill
    EXPECT_EQ(Doc()->GetContainer()->FindByName("ZED"), pItem);
    EXPECT_EQ(Doc()->GetContainer()->FindByName("AAA"), nullptr);

    // A refill shows the new name, not the old one, and the item goes by its new name.
    Doc()->UpdateAllViews(nullptr, 0);
    EXPECT_EQ(RowOf("AAA"), -1);
    EXPECT_NE(RowOf("ZED"), -1);
    EXPECT_TRUE(Doc()->RemoveItemByName("ZED"));
}

TEST_F(ListTest, RemovingTheCurrentItemClearsTheDocumentsSelection)
{
    OpenTreeItem("STR 33051");
    Select({"OPERATOR"});
    ASSERT_NE(Doc()->GetCurrentItem(), nullptr);
    EXPECT_FALSE(Doc()->RemoveItemByName(""));
    EXPECT_NE(Doc()->GetCurrentItem(), nullptr);
    EXPECT_TRUE(Doc()->RemoveItemByName("VIEWER"));     // another item: the selection stays
    EXPECT_EQ(Doc()->GetCurrentItem()->GetName(), "OPERATOR");
    EXPECT_TRUE(Doc()->RemoveItemByName("OPERATOR"));
    EXPECT_EQ(Doc()->GetCurrentItem(), nullptr);
    EXPECT_EQ(Doc()->GetSelected(), -1);
    EXPECT_FALSE(Doc()->RemoveItemByName("OPERATOR"));
}
