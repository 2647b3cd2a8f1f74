// Listing N records of one kind (users) from the embedded library server through the
// administration library, beside the bare SQLite read of the same rows.
#include "qv3api.h"
#include "qv3testing.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <map>
#include <memory>
#include <string>

namespace {

// One store and one logged-on session per row count N.
struct Fixture {
    std::unique_ptr<qv3test::TemporaryStore> store;
    QV3HANDLE session = 0;
};

// One store per N, filled once with N users.
Fixture &StoreWith(int n)
{
    // Kept for the whole run, so benchmarks with the same N share one store, and whichever runs
    // first fills it.
    static std::map<int, Fixture> stores;
    Fixture &f = stores[n];
    if (f.store)
        return f;
    f.store.reset();
    f.store = std::make_unique<qv3test::TemporaryStore>(qv3test::StoreOptions{.sampleObjects = false});
    sqlite3 *db = nullptr;
    sqlite3_open(f.store->catalogueFile().c_str(), &db);
    // One transaction for all N inserts.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO records(kind, key, number, data) VALUES(25, ?, 0, ?)", -1, &st, nullptr);
    for (int i = 0; i < n; ++i) {
        QV3_USER u{};
        u.cb = sizeof u;
        // 7919 divides none of the N values used, so the keys are a shuffled 0..N-1 with no
        // repeats; for N 1000, i 1 gives "USER0000919".
        std::snprintf(u.id, sizeof u.id, "USER%07d", (i * 7919) % n);
        std::strcpy(u.privSet, "VLTRESERVED");
        sqlite3_bind_text(st, 1, u.id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, &u, sizeof u, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    char srv[9] = "VLTLIB01", usr[9] = "VLTADMIN", pw[9] = "PASSWORD";
    QV3_RESULT b{};
    // On a failed logon, session stays 0.
    if (Qv3Ses_Logon(srv, "", usr, pw, nullptr, 0, 0, 1, 0, &b) == 0) {
        f.session = b.data;
        QV3_RESULT s{};
        Qv3Buf_FreeReply(f.session, reinterpret_cast<void *>(b.count), &s);
    }
    return f;
}

void BM_QueryUsers(benchmark::State &state)
{
    Fixture &f = StoreWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QV3_RESULT b{};
        b.cb = sizeof b;
        if (Qv3Adm_QueryUsers(f.session, nullptr, 0, &b) != 0) {
            state.SkipWithError("query failed");
            break;
        }
        benchmark::DoNotOptimize(b.data);
        // Any other count marks the run as failed but the loop goes on.
        if (static_cast<intptr_t>(b.count) != state.range(0) + 1)  // + VLTADMIN
            state.SkipWithError("wrong count");
        QV3_RESULT s{};
        Qv3Buf_FreeReply(f.session, reinterpret_cast<void *>(b.data), &s);
    }
    // Throughput counts N records per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BareSqliteRead(benchmark::State &state)
{
    Fixture &f = StoreWith(static_cast<int>(state.range(0)));
    sqlite3 *db = nullptr;
    // One connection outside the timed loop; each iteration prepares, steps and finalizes afresh.
    sqlite3_open(f.store->catalogueFile().c_str(), &db);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, data FROM records WHERE kind=25 ORDER BY key", -1, &st, nullptr);
        size_t bytes = 0;
        // Summing the data column's sizes makes each row actually be read.
        while (sqlite3_step(st) == SQLITE_ROW)
            bytes += static_cast<size_t>(sqlite3_column_bytes(st, 1));
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Sorting N names with the user exit's comparison (as the list view does), beside std::sort
// with strcmp.
std::vector<std::string> SortNames(int n)
{
    std::vector<std::string> names;
    // Numbers are not zero-padded, so ordering is by text: "USER10" sorts before "USER9".
    for (int i = 0; i < n; ++i)
        names.push_back("USER" + std::to_string((i * 7919) % n));
    return names;
}

void BM_SortWithCompareExit(benchmark::State &state)
{
    const auto names = SortNames(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration sorts a fresh unsorted copy; the copy is inside the timed loop.
        auto v = names;
        std::sort(v.begin(), v.end(), [](const std::string &a, const std::string &b) {
            // a goes before b exactly when the exit returns 2.
            return Qv3ExitCompareStrings(0, a.c_str(), b.c_str()) == 2;
        });
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_SortWithStrcmp(benchmark::State &state)
{
    const auto names = SortNames(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto v = names;
        std::sort(v.begin(), v.end(),
                  [](const std::string &a, const std::string &b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
        benchmark::DoNotOptimize(v.data());
    }
}

} // namespace

BENCHMARK(BM_SortWithCompareExit)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortWithStrcmp)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryUsers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
