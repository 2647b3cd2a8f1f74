/*
 * Implements the StorageTest fixture. SetUp builds a temporary store, loads the resource library,
 * starts recording message boxes and logs the session on. TearDown undoes these steps in reverse
 * order, then checks that no dialog script was left waiting and that the ledger is clean. The
 * other helpers build or destroy the main window, write the configured-server file, define servers
 * through the access layer, and read back tree items, list rows, message numbers and the records
 * sent to the library.
 */
#include "storage_fixture.h"

#include "access/SAApiContext.h"
#include "support/window_probe.h"

#include <QApplication>

#include <cstring>
#include <fstream>
#include <functional>

namespace storage_test {

// strnlen stops at width, so a field that fills its width with no NUL still gives width
// characters. For example, "OS1" followed by a NUL gives "OS1".
std::string FieldText(const char *field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

void StorageTest::SetUp()
{
    m_store = std::make_unique<qv3test::TemporaryStore>();
    m_hResources = LoadLibrary("vltlom.dll");
    ASSERT_NE(m_hResources, nullptr) << "the packed resource library lies beside the tests";
    m_fixture = std::make_unique<CResourceFixture>();
    m_fixture->SetFallback(m_hResources);
    m_recorder = std::make_unique<CAfxRecorder>();
    LogOn();
    // Calls made while logging on are dropped, so each test sees only its own calls.
    qv3test::ClearCallLog();
}

void StorageTest::TearDown()
{
    DestroyWindow();
    // A script still pending means a dialog the test expected never opened. The scripts are then
    // dropped so they cannot drive the next test.
    EXPECT_EQ(AfxTestPendingModalScripts(), 0);
    AfxTestDropModalScripts();
    LogOff();
    m_recorder.reset();
    m_fixture.reset();
    // Guarded because the SetUp assertion stops before this is set if the library did not load.
    // The recorder and fixture that refer to it are released first.
    if (m_hResources)
        FreeLibrary(m_hResources);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
    m_store.reset();
}

void StorageTest::LogOn()
{
    theApp.m_pSession = new CSASession;
    ASSERT_EQ(theApp.m_pSession->Logon(qv3test::kAdminUser, qv3test::kAdminPassword, "", qv3test::kLibServer, FALSE),
              0);
}

void StorageTest::LogOff()
{
    // The guard makes LogOff harmless when no session exists.
    if (theApp.m_pSession) {
        theApp.m_pSession->Logoff();
        delete theApp.m_pSession;
        theApp.m_pSession = nullptr;
    }
}

void StorageTest::MakeWindow()
{
    m_pTemplate = new CMultiDocTemplate(128, RUNTIME_CLASS(CSASplitCntrDoc), RUNTIME_CLASS(CSplitterFrame),
                                        RUNTIME_CLASS(CSASysAdminView));
    m_pFrame = dynamic_cast<CSplitterFrame *>(theApp.CreateMainFrame(m_pTemplate));
    ASSERT_NE(m_pFrame, nullptr);
    theApp.m_pMainWnd = m_pFrame;
    // Pending Qt events run before the tree is built.
    QApplication::processEvents();
    ASSERT_TRUE(m_pFrame->BuildTree());
}

void StorageTest::DestroyWindow()
{
    // The frame logs the session off and deletes it, as when the program ends.
    if (m_pFrame) {
        m_pFrame->DestroyWindow();
        QApplication::processEvents();
    }
    m_pFrame = nullptr;
    theApp.m_pMainWnd = nullptr;
    // Deleted only after the frame is gone; deleting nullptr is harmless when MakeWindow never
    // ran.
    delete m_pTemplate;
    m_pTemplate = nullptr;
}

void StorageTest::WriteServerList(const std::vector<std::pair<std::string, std::string>> &entries)
{
    // trunc replaces the whole list, whereas AddServerEntry appends with app.
    std::ofstream out(m_store->dataDir() + "/servers.conf", std::ios::trunc);
    for (const auto &e : entries)
        out << e.first << ' ' << e.second << '\n';
}

void StorageTest::AddServerEntry(const std::string &name, const std::string &kind)
{
    std::ofstream out(m_store->dataDir() + "/servers.conf", std::ios::app);
    out << name << ' ' << kind << '\n';
}

void StorageTest::DefineServer(const char *name)
{
    QV3_OBJSERVER record;
    // Zeroing first leaves every field not set here as zero, and cb carries the record size.
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof record;
    AfxCopyField(record.name, sizeof record.name, name);
    record.kind = ' ';
    CSAApiContext ctx;
    ASSERT_EQ(ctx.ApplyObjServer(&record, "", CSAApiContext::ACTION_CREATE), 0) << name;
}

std::vector<std::string> StorageTest::TreeServers() const
{
    std::vector<std::string> servers;
    CTreeCtrl &tree = TreeCtrl();
    // A std::function is used so the lambda can call itself. Siblings are visited in order, each
    // followed by its subtree, and items whose data exceeds 1000 are collected.
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM h) {
        for (; h; h = tree.GetNextSiblingItem(h)) {
            if (tree.GetItemData(h) > 1000)
                servers.push_back(tree.GetItemText(h).GetString());
            walk(tree.GetChildItem(h));
        }
    };
    walk(tree.GetRootItem());
    return servers;
}

HTREEITEM StorageTest::FindTreeItem(const char *text) const
{
    return window_probe::FindTreeItem(TreeCtrl(), text);
}

void StorageTest::OpenTreeItem(const char *text)
{
    HTREEITEM h = FindTreeItem(text);
    ASSERT_NE(h, nullptr) << text;
    TreeCtrl().SelectItem(h);
    // OpenItem acts on the selection, so the item is selected first.
    Tree()->OpenItem();
}

std::vector<std::string> StorageTest::Rows() const
{
    return window_probe::ListRows(ListCtrl());
}

int StorageTest::RowOf(const char *name) const
{
    for (int i = 0; i < ListCtrl().GetItemCount(); ++i)
        if (ListCtrl().GetItemText(i, 0) == name)
            return i;
    return -1;
}

std::vector<int> StorageTest::TakeMessageNumbers()
{
    return window_probe::TakeMessageNumbers(*m_recorder, m_nTakenBoxes);
}

std::vector<QV3_OBJSERVER> StorageTest::SentRecords(const char *entryPoint) const
{
    std::vector<QV3_OBJSERVER> records;
    for (const qv3test::Call &call : qv3test::CallsTo(entryPoint)) {
        const std::vector<uint8_t> &bytes = call.bytes(1);
        QV3_OBJSERVER record;
        std::memset(&record, 0, sizeof record);
        EXPECT_EQ(bytes.size(), sizeof record);
        // A size mismatch is reported. Copying the smaller size means a short buffer leaves the
        // rest zero and a long one is cut off.
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        records.push_back(record);
    }
    return records;
}

} // namespace storage_test
