// Listing N storage entities of one kind (entity 5) from an object server through the
// storage-management library, beside the bare SQLite read of the same rows.
#include "qv3api.h"
#include "qv3testing.h"
#include "objserver/storage_session.h"
#include "objserver/storage_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// One name is used both to locate the object server's database file and to log on, so the rows
// written and the rows queried are the same.
constexpr const char *kServer = "OSKEP01";

// handle stays 0 until the logon in StoreWith writes it.
struct Fixture {
    std::unique_ptr<qv3test::TemporaryStore> store;
    QV3HANDLE handle = 0;
    std::string database;
};

// One installation per N, its object server filled once with N entities in one transaction.
Fixture &StoreWith(int n)
{
    // Fixtures persist across benchmarks, so both benchmarks with the same N can share one filled
    // store; std::map references stay valid while other entries are added.
    static std::map<int, Fixture> stores;
    Fixture &f = stores[n];
    // A fixture whose store was reset by a later N is rebuilt and refilled here.
    if (f.store)
        return f;
    for (auto &other : stores)
        other.second.store.reset();  // one installation at a time
    f.store = std::make_unique<qv3test::TemporaryStore>(qv3test::StoreOptions{.sampleObjects = false});
    f.database = vltstor::ObjServerDatabase(f.store->dataDir(), kServer);
    int16_t rc = 0;
    // Creates the database file's parent directory before the store is opened on it.
    std::filesystem::create_directories(std::filesystem::path(f.database).parent_path());
    auto server = vltstor::ObjServerStore::open(f.database, vltstor::Platform::Kep, rc);
    if (!server)
        return f;
    // All N creates share this one transaction, committed once at the end.
    vltstor::Transaction all(*server);
    for (int i = 0; i < n; ++i) {
        QV3_STORAGEENTITY5 r{};
        r.entity = 5;
        r.cb = sizeof r;
        r.driveMask = 0x0C;
        char name[16];
        // Scrambles insertion order against name order. 7919 shares no factor with 1000, 10000 or
        // 100000, so every name is unique. With n = 1000: i = 1 gives D0000919 and i = 2 gives
        // D0000838.
        std::snprintf(name, sizeof name, "D%07d", (i * 7919) % n);
        // The last byte of r.name keeps its zero from the value-initialisation of r.
        std::memcpy(r.name, name, sizeof r.name - 1);
        std::snprintf(r.text, sizeof r.text, "Device %d", i);
        // Each record is stored as the raw bytes of the struct, so the SQLite benchmark reads back
        // sizeof r bytes per row.
        const auto *p = reinterpret_cast<const uint8_t *>(&r);
        server->create(5, r.name, vltstor::Bytes(p, p + sizeof r), {});
    }
    all.commit();
    server.reset();
    QV3_RESULT b{};
    // Logs on only after the direct store handle is released; the resulting handle is what
    // BM_QueryStorageEntities queries with.
    Qv3VOXLogonTIKU(qv3test::kAdminUser, qv3test::kAdminPassword, kServer, &f.handle, &b);
    return f;
}

void BM_QueryStorageEntities(benchmark::State &state)
{
    Fixture &f = StoreWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QV3_RESULT b{};
        // The query must return exactly N records, or the run is marked as failed and the loop
        // stops.
        int16_t rc = Qv3VOXQueryEntityInfo(f.handle, 5, "", 0xFFFF, 0, 0, &b);
        if (rc != 0 || b.count != state.range(0)) {
            state.SkipWithError("query failed");
            break;
        }
        benchmark::DoNotOptimize(b.data);
        QV3_RESULT s{};
        // Freeing the result inside the loop puts the cost of releasing it in the timing and keeps
        // buffers from piling up.
        Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 5, &s);
    }
    // Items are iterations × N, so the reported rate is rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same rows read straight from SQLite, in name order, each record copied once.
void BM_BareSqliteRead(benchmark::State &state)
{
    Fixture &f = StoreWith(static_cast<int>(state.range(0)));
    sqlite3 *db = nullptr;
    // Opened once, outside the timed loop, so the cost of opening the file is not measured.
    sqlite3_open_v2(f.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        // Prepared in every iteration, so statement compilation is timed alongside the read.
        sqlite3_prepare_v2(db, "SELECT name, record FROM entity WHERE kind = 5 ORDER BY name", -1, &st, nullptr);
        std::vector<uint8_t> out;
        out.reserve(size_t(state.range(0)) * sizeof(QV3_STORAGEENTITY5));
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto *p = static_cast<const uint8_t *>(sqlite3_column_blob(st, 1));
            // Appends each row's blob bytes to one buffer, the same per-row copy the library
            // result implies.
            out.insert(out.end(), p, p + sqlite3_column_bytes(st, 1));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(out.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// StoreWith keeps only the latest installation. If every argument of one benchmark runs before the
// next benchmark starts, each N is filled again for the second benchmark.
BENCHMARK(BM_QueryStorageEntities)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
