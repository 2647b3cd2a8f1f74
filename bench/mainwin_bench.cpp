// Listing N privilege sets from the embedded library server into the main window's sorted
// list pane (the document's show operation: the query, the items, the rows, the sort with the
// user exit), beside the bare cost of reading the N records from SQLite and sorting N names.
// Each benchmark reports the process's peak resident memory (peak_MB) when it ends.
#include "access/session.h"
#include "afxres.h"
#include "app/ContainerView.h"
#include "app/SplitCntrDoc.h"
#include "app/SplitterFrame.h"
#include "app/SysAdminView.h"
#include "app/app.h"
#include "access/SAApiContext.h"
#include "model/SAPrivSet.h"
#include "qv3api.h"
#include "qv3testing.h"
#include "srv_core.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

// The servers with N privilege sets besides the two built-in ones, the session and the main
// window. One at a time (the servers' store is one at a time).
struct Installation {
    int n = -1;
    std::unique_ptr<qv3test::TemporaryStore> store;
    CMultiDocTemplate *pTemplate = nullptr;
    CSplitterFrame *pFrame = nullptr;

    ~Installation() { Close(); }
    void Close()
    {
        if (pFrame)
            pFrame->DestroyWindow();   // logs the session off and deletes it
        pFrame = nullptr;
        theApp.m_pMainWnd = nullptr;
        delete pTemplate;
        pTemplate = nullptr;
        store.reset();
    }
    bool Open(int count)
    {
        Close();
        n = count;
        store = std::make_unique<qv3test::TemporaryStore>(qv3test::StoreOptions{.sampleObjects = false});
        vltsrv::SetCallLogging(false);   // the test store logs every call; a normal run does not
        sqlite3 *db = nullptr;
        if (sqlite3_open(store->catalogueFile().c_str(), &db) != SQLITE_OK)
            return false;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO records(kind, key, number, data) VALUES(19, ?, 0, ?)", -1, &st, nullptr);
        for (int i = 0; i < count; ++i) {
            QV3_PRIVSET r{};
            r.cb = sizeof r;
            std::snprintf(r.name, sizeof r.name, "SET%07d", (i * 7919) % count);
            std::strcpy(r.privs, "1000000000");
            sqlite3_bind_text(st, 1, r.name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 2, &r, sizeof r, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);

        theApp.m_pSession = new CSASession;
        if (theApp.m_pSession->Logon(qv3test::kAdminUser, qv3test::kAdminPassword, "", qv3test::kLibServer, FALSE) != 0)
            return false;
        pTemplate = new CMultiDocTemplate(128, RUNTIME_CLASS(CSASplitCntrDoc), RUNTIME_CLASS(CSplitterFrame),
                                          RUNTIME_CLASS(CSASysAdminView));
        pFrame = dynamic_cast<CSplitterFrame *>(theApp.CreateMainFrame(pTemplate));
        theApp.m_pMainWnd = pFrame;
        return pFrame && pFrame->BuildTree();
    }
};

Installation g_installation;   // closed by main while the application object still lives

Installation &InstallationWith(int n)
{
    Installation &inst = g_installation;
    if (inst.n != n && !inst.Open(n))
        inst.n = -1;
    return inst;
}

void BM_PrivSetsIntoSortedListPane(benchmark::State &state)
{
    const int n = int(state.range(0));
    Installation &inst = InstallationWith(n);
    if (inst.n != n) {
        state.SkipWithError("installation failed");
        return;
    }
    CSASplitCntrDoc *pDoc = inst.pFrame->GetListViewDocument();
    CListCtrl &list = inst.pFrame->GetListView()->GetListCtrl();
    for (auto _ : state) {
        pDoc->ShowContainer19();
        if (list.GetItemCount() != n + 2) {   // with MAXPRIVS and VLTRESERVED
            state.SkipWithError("wrong row count");
            break;
        }
    }
    // The rows are in the user exit's order.
    CString first = list.GetItemText(0, 0), last = list.GetItemText(list.GetItemCount() - 1, 0);
    if (first != "MAXPRIVS" || last != "VLTRESERVED")
        state.SkipWithError("rows not sorted");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The parts of the show: the library query alone, and the container's refresh (query and items).
void BM_PartQueryPrivSets(benchmark::State &state)
{
    const int n = int(state.range(0));
    Installation &inst = InstallationWith(n);
    if (inst.n != n) {
        state.SkipWithError("installation failed");
        return;
    }
    for (auto _ : state) {
        CSAApiContext ctx;
        QV3_RESULT *pResult = ctx.QueryPrivSets(nullptr);
        benchmark::DoNotOptimize(pResult);
        ctx.FreeResult(pResult);
    }
}

void BM_PartRefreshContainer(benchmark::State &state)
{
    const int n = int(state.range(0));
    Installation &inst = InstallationWith(n);
    if (inst.n != n) {
        state.SkipWithError("installation failed");
        return;
    }
    for (auto _ : state) {
        CSAPrivSetContainer container;
        container.Refresh();
        benchmark::DoNotOptimize(container.GetCount());
    }
}

// The list pane's refill alone (rows, image lists, the sort with the user exit) over a shown
// container.
void BM_PartFillAndSortRows(benchmark::State &state)
{
    const int n = int(state.range(0));
    Installation &inst = InstallationWith(n);
    if (inst.n != n) {
        state.SkipWithError("installation failed");
        return;
    }
    CSASplitCntrDoc *pDoc = inst.pFrame->GetListViewDocument();
    pDoc->ShowContainer19();
    for (auto _ : state)
        pDoc->UpdateAllViews(nullptr, 0);
}

void BM_BareSqliteReadAndNameSort(benchmark::State &state)
{
    const int n = int(state.range(0));
    Installation &inst = InstallationWith(n);
    if (inst.n != n) {
        state.SkipWithError("installation failed");
        return;
    }
    sqlite3 *db = nullptr;
    sqlite3_open(inst.store->catalogueFile().c_str(), &db);
    for (auto _ : state) {
        std::vector<std::string> names;
        names.reserve(size_t(n) + 2);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, data FROM records WHERE kind=19", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const void *data = sqlite3_column_blob(st, 1);
            QV3_PRIVSET r;
            std::memcpy(&r, data, std::min(sizeof r, size_t(sqlite3_column_bytes(st, 1))));
            names.emplace_back(r.name);
        }
        sqlite3_finalize(st);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_MB"] = PeakMegabytes();
}

} // namespace

BENCHMARK(BM_BareSqliteReadAndNameSort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartQueryPrivSets)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartRefreshContainer)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartFillAndSortRows)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrivSetsIntoSortedListPane)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    HINSTANCE hMessages = LoadLibrary("vltmsg.dll");
    HINSTANCE hResources = LoadLibrary("vltlom.dll");
    if (!hMessages || !hResources) {
        std::fprintf(stderr, "vltmsg.dll and vltlom.dll must lie beside the benchmark\n");
        return 1;
    }
    AfxSetMessageLibrary(hMessages);
    AfxSetResourceHandle(hResources);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_installation.Close();
    return 0;
}
