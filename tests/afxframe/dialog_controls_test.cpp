// Tree and list controls in a dialog template: made by the template, taken over by the
// dialog's members, their notifications reaching the dialog's message map.
#include <gtest/gtest.h>

#include "afxcmn.h"
#include "afxseams.h"
#include "afxtest.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// A resource-script dialog, 4990, with a tree 4930 and a list 4931 named by their Windows class
// names; the fixture stores it as the DIALOG resource that the dialog loads.
const char kTemplate[] = R"(4990 DIALOGEX 0, 0, 236, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Kinds"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL         "",4930,"SysTreeView32",TVS_HASLINES | TVS_HASBUTTONS | WS_BORDER | WS_TABSTOP,7,7,100,100
    CONTROL         "",4931,"SysListView32",LVS_LIST | WS_BORDER | WS_TABSTOP,110,7,100,100
    DEFPUSHBUTTON   "OK",IDOK,179,120,50,14
END
)";

class KindsDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    KindsDlg() : CDialog(4990) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Runs after CDialog::OnInitDialog, once the template's controls exist. It binds the
        // members to those controls, so the inserts go to them and their notifications reach this
        // dialog's map.
        m_list.SubclassDlgItem(4931, this);
        m_tree.SubclassDlgItem(4930, this);
        m_list.InsertItem(0, "alpha");
        m_list.InsertItem(1, "beta");
        HTREEITEM root = m_tree.InsertItem("Root");
        m_tree.InsertItem("Child", root);
        return TRUE;
    }
    // Keeps the row of each item change; the click is expected to produce one for row 1.
    void OnItemChanged(NMHDR *pNMHDR, LRESULT *)
    {
        auto *nm = reinterpret_cast<NMLISTVIEW *>(pNMHDR);
        changes.push_back(nm->iItem);
    }
    void OnSelChanged(NMHDR *, LRESULT *) { ++treeSelections; }
    CListCtrl m_list;
    CTreeCtrl m_tree;
    std::vector<int> changes;
    int treeSelections = 0;
};
BEGIN_MESSAGE_MAP(KindsDlg, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, 4931, OnItemChanged)
    ON_NOTIFY(TVN_SELCHANGED, 4930, OnSelChanged)
END_MESSAGE_MAP()

TEST(DialogControls, TemplateTreeAndListWorkThroughMembersAndNotifyTheDialog)
{
    CResourceFixture fx;
    fx.SetBytes("DIALOG", 4990, kTemplate);
    KindsDlg dlg;
    int rows = -1;
    CString first;
    // The driver runs while DoModal's loop is up, finds controls by id and ends with OK. Results
    // are copied to locals because an ASSERT inside the lambda returns only from the lambda.
    AfxTestExpectModal(4990, [&](CModalDriver &d) {
        auto *list = dynamic_cast<CListCtrl *>(d.Item(4931));
        ASSERT_NE(list, nullptr);
        rows = list->GetItemCount();
        first = list->GetItemText(0, 0);
        EXPECT_EQ(list->GetListView()->viewMode(), QListView::ListMode);
        // A user's click on the second row.
        QListView *v = list->GetListView();
        QPoint p = v->visualRect(v->model()->index(1, 0)).center();
        // Press and release go to the viewport, where QListView takes its mouse input, at the
        // row's centre in viewport coordinates.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(v->viewport()->mapToGlobal(p)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(v->viewport()->mapToGlobal(p)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &release);
        auto *tree = dynamic_cast<CTreeCtrl *>(d.Item(4930));
        ASSERT_NE(tree, nullptr);
        // Selecting the root from code notifies as well, and the dialog is expected to count
        // exactly one selection.
        tree->SelectItem(tree->GetRootItem());
        d.PressOK();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(first, "alpha");
    EXPECT_FALSE(dlg.changes.empty());
    // One click may cause several changes, and row 1 only has to be among them.
    EXPECT_NE(std::find(dlg.changes.begin(), dlg.changes.end(), 1), dlg.changes.end());
    EXPECT_EQ(dlg.treeSelections, 1);
}

} // namespace
