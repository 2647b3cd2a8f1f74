/*
 * Implements the main-window rung. It logs the application's own session on and off through
 * theApp.m_pSession, builds the main frame from a document template as start-up does, and reads
 * the tree and list panes back as strings. MakeWindow must run before any tree or list probe,
 * since Tree(), List() and both controls go through m_pFrame. Both tree walks treat an item whose
 * data exceeds 1000 as a server item.
 */
#include "support/mainwin_fixture.h"

#include "access/SAApiContext.h"

#include <QApplication>

#include <cstring>
#include <functional>

namespace vlt_test {

void MainWindowTest::TearDown()
{
    // Runs even when MakeWindow was never called: DestroyWindow copes with a null frame, and
    // deleting a null template does nothing.
    DestroyWindow();
    AfxSetPopupMenuHook(nullptr);
    ShellTest::TearDown();
}

void MainWindowTest::LogOn()
{
    // An existing session object is reused; a new one is made only when the application has none.
    if (!theApp.m_pSession)
        theApp.m_pSession = new CSASession;
    ASSERT_EQ(theApp.m_pSession->Logon(qv3test::kAdminUser, qv3test::kAdminPassword, "", qv3test::kLibServer, FALSE),
              0);
}

void MainWindowTest::LogOff()
{
    // Does nothing when there is no session, so it may run after DestroyWindow or twice.
    if (theApp.m_pSession) {
        theApp.m_pSession->Logoff();
        delete theApp.m_pSession;
        // Clearing the pointer makes the next LogOn create a fresh session instead of using a
        // deleted one.
        theApp.m_pSession = nullptr;
    }
}

void MainWindowTest::MakeWindow(bool bBuildTree)
{
    m_pTemplate = new CMultiDocTemplate(128, RUNTIME_CLASS(CSASplitCntrDoc), RUNTIME_CLASS(CSplitterFrame),
                                        RUNTIME_CLASS(CSASysAdminView));
    // dynamic_cast gives null when the created frame is not a CSplitterFrame, which the assertion
    // below catches.
    m_pFrame = dynamic_cast<CSplitterFrame *>(theApp.CreateMainFrame(m_pTemplate));
    ASSERT_NE(m_pFrame, nullptr);
    theApp.m_pMainWnd = m_pFrame;
    // Pumps queued events so the new frame has handled them before the tree is built.
    QApplication::processEvents();
    if (bBuildTree) {
        // A failed ASSERT here returns from MakeWindow only, not from the calling test.
        ASSERT_TRUE(m_pFrame->BuildTree());
    }
}

void MainWindowTest::DestroyWindow()
{
    if (m_pFrame)
        m_pFrame->DestroyWindow();
    QApplication::processEvents();
    m_pFrame = nullptr;
    theApp.m_pMainWnd = nullptr;
    // The template is deleted only after the frame made from it is destroyed and its events are
    // pumped.
    delete m_pTemplate;
    m_pTemplate = nullptr;
}

std::vector<std::string> MainWindowTest::DumpTree() const
{
    std::vector<std::string> lines;
    CTreeCtrl &tree = TreeCtrl();
    // std::function lets the lambda call itself. Each item is followed by its whole subtree, in
    // depth-first pre-order: a root with data 5000 gives "Servers [server]", and its child with
    // data 3 at depth 1 gives "  Users [3]".
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM h, int depth) {
        for (; h; h = tree.GetNextSiblingItem(h)) {
            DWORD_PTR data = tree.GetItemData(h);
            std::string text(depth * 2, ' ');
            text += tree.GetItemText(h).GetString();
            text += data > 1000 ? " [server]" : " [" + std::to_string(data) + "]";
            lines.push_back(text);
            walk(tree.GetChildItem(h), depth + 1);
        }
    };
    walk(tree.GetRootItem(), 0);
    return lines;
}

std::vector<std::string> MainWindowTest::TreeServers() const
{
    std::vector<std::string> servers;
    CTreeCtrl &tree = TreeCtrl();
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM h) {
        for (; h; h = tree.GetNextSiblingItem(h)) {
            // Non-server items are still descended into, so servers nested below them are found.
            if (tree.GetItemData(h) > 1000)
                servers.push_back(tree.GetItemText(h).GetString());
            walk(tree.GetChildItem(h));
        }
    };
    walk(tree.GetRootItem());
    return servers;
}

HTREEITEM MainWindowTest::FindTreeItem(const char *text) const
{
    return window_probe::FindTreeItem(TreeCtrl(), text);
}

void MainWindowTest::OpenTreeItem(const char *text)
{
    HTREEITEM h = FindTreeItem(text);
    ASSERT_NE(h, nullptr) << text;
    TreeCtrl().SelectItem(h);
    // OpenItem works on the tree's selection, so the item must be selected first.
    Tree()->OpenItem();
}

std::vector<std::string> MainWindowTest::Rows() const
{
    return window_probe::ListRows(ListCtrl());
}

int MainWindowTest::RowOf(const char *name) const
{
    return window_probe::ListRowOf(ListCtrl(), name);
}

void MainWindowTest::SelectIn(const char *pszTreeItem, const char *pszRow)
{
    OpenTreeItem(pszTreeItem);
    m_pFrame->ActivateListView();
    // Lets the pane activation take effect before the row is looked up.
    QApplication::processEvents();
    int row = RowOf(pszRow);
    ASSERT_GE(row, 0) << pszRow;
    // Only sets the selected bit on this row; other rows keep their state, unlike SelectRows.
    ListCtrl().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

} // namespace vlt_test

namespace vlt_test {

void MainWindowTest::SelectRows(std::initializer_list<const char *> names)
{
    m_pFrame->ActivateListView();
    QApplication::processEvents();
    // Every name is checked before any selection changes; if one is missing, the ASSERT returns
    // early and the list stays as it was.
    for (const char *name : names)
        ASSERT_GE(RowOf(name), 0) << name;
    window_probe::SelectOnly(ListCtrl(), names);
}

} // namespace vlt_test
