/*
 * Builds and dismantles the main-window test environment and offers helpers over its tree and
 * list. SetUp makes the temporary store, loads the resource library, then the resource fixture,
 * the recorder and the logged-on session; TearDown undoes them in reverse, so the library outlives
 * the fixture that falls back on it and the store goes last. MakeWindow must follow SetUp, since
 * it needs the session and sets m_pFrame, which the tree and list helpers read.
 */
#include "mainwin_fixture.h"

#include "access/SAApiContext.h"
#include "support/window_probe.h"
#include "model/SAPrivSet.h"

#include <QApplication>
#include <cstring>

namespace mainwin_test {

void MainWindowTest::SetUp()
{
    m_store = std::make_unique<qv3test::TemporaryStore>();
    m_hResources = LoadLibrary("vltlom.dll");
    ASSERT_NE(m_hResources, nullptr) << "the packed resource library lies beside the tests";
    m_fixture = std::make_unique<CResourceFixture>();
    m_fixture->SetFallback(m_hResources);
    m_recorder = std::make_unique<CAfxRecorder>();
    theApp.m_pSession = new CSASession;
    ASSERT_EQ(theApp.m_pSession->Logon(qv3test::kAdminUser, qv3test::kAdminPassword, "", qv3test::kLibServer, FALSE),
              0);
}

void MainWindowTest::TearDown()
{
    if (m_pFrame)
        m_pFrame->DestroyWindow();
    // Lets events queued by the destruction run before the frame and main-window pointers are
    // cleared.
    QApplication::processEvents();
    m_pFrame = nullptr;
    theApp.m_pMainWnd = nullptr;
    delete m_pTemplate;
    m_pTemplate = nullptr;
    // Every modal script a test queued must have been used; leftovers are dropped so they cannot
    // answer a dialog in the next test.
    EXPECT_EQ(AfxTestPendingModalScripts(), 0);
    AfxTestDropModalScripts();
    AfxSetPopupMenuHook(nullptr);
    if (theApp.m_pSession) {
        theApp.m_pSession->Logoff();
        delete theApp.m_pSession;
        theApp.m_pSession = nullptr;
    }
    m_recorder.reset();
    m_fixture.reset();
    if (m_hResources)
        FreeLibrary(m_hResources);
    // Checked after logoff, so the session's own closing calls count, and before the store is
    // reset.
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
    m_store.reset();
}

void MainWindowTest::MakeWindow(bool bBuildTree)
{
    m_pTemplate = new CMultiDocTemplate(128, RUNTIME_CLASS(CSASplitCntrDoc), RUNTIME_CLASS(CSplitterFrame),
                                        RUNTIME_CLASS(CSASysAdminView));
    m_pFrame = dynamic_cast<CSplitterFrame *>(theApp.CreateMainFrame(m_pTemplate));
    ASSERT_NE(m_pFrame, nullptr);
    theApp.m_pMainWnd = m_pFrame;
    QApplication::processEvents();
    if (bBuildTree) {
        ASSERT_TRUE(m_pFrame->BuildTree());
    }
}

void MainWindowTest::SetPrivileges(const std::vector<int> &privileges)
{
    CSAPrivSet *pPrivs = theApp.m_pSession->GetPrivileges();
    ASSERT_NE(pPrivs, nullptr);
    // All privileges are cleared first, so the set grants only the listed numbers; a failing
    // SetPrivilege names the number.
    std::memset(pPrivs->m_szPrivs, 0, sizeof pPrivs->m_szPrivs);
    CSAApiContext ctx;
    for (int n : privileges)
        ASSERT_EQ(ctx.SetPrivilege(pPrivs->m_szPrivs, n), 0) << n;
}

std::vector<std::string> MainWindowTest::DumpTree() const
{
    std::vector<std::string> lines;
    CTreeCtrl &tree = TreeCtrl();
    // Depth first: each item, then its children, then its next sibling.
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM h, int depth) {
        for (; h; h = tree.GetNextSiblingItem(h)) {
            DWORD_PTR data = tree.GetItemData(h);
            std::string text(depth * 2, ' ');
            text += tree.GetItemText(h).GetString();
            // Data above 1000 marks a server; an item of data 5 at depth 1 reads "  text [5]".
            text += data > 1000 ? " [server]" : " [" + std::to_string(data) + "]";
            lines.push_back(text);
            walk(tree.GetChildItem(h), depth + 1);
        }
    };
    walk(tree.GetRootItem(), 0);
    return lines;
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
    // OpenItem works on the selection, so SelectItem must come first.
    Tree()->OpenItem();
}

std::vector<std::string> MainWindowTest::Rows() const
{
    return window_probe::ListRows(ListCtrl());
}

void MainWindowTest::CreatePrivSets(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        CSAPrivSet set(0, name);
        set.SetNew(1);
        ASSERT_EQ(set.Create(), 0) << name;
    }
}

std::vector<int> MainWindowTest::TakeMessageNumbers()
{
    return window_probe::TakeMessageNumbers(*m_recorder, m_nTakenBoxes);
}

} // namespace mainwin_test
