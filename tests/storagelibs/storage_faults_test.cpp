// Failures inside an object server's database, injected at the SQLite call itself (every
// prepare, bind, step and exec in turn): a change that answers a failure leaves the database
// as it was, one that answers success is stored, and no failure leaves the connection inside
// a transaction.
#include "storagelibs_fixture.h"
#include "support/case_table.h"
#include "support/store_fault_walk.h"

#include "objserver/storage_session.h"

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <tuple>

using namespace stortest;

namespace {

struct Change {
    const char *name;
    std::function<int16_t(QV3HANDLE)> run;  // a change the sample entities accept
};

// Steps for entity-6 records; they must outlive the calls.
std::vector<QV3_STORAGEENTITY6STEP> &Steps()
{
    static std::vector<QV3_STORAGEENTITY6STEP> steps = [] {
        std::vector<QV3_STORAGEENTITY6STEP> s(2);
        for (int i = 0; i < 2; ++i) {
            s[size_t(i)] = Zeroed<QV3_STORAGEENTITY6STEP>();
            s[size_t(i)].value = i + 5;
            PUT(s[size_t(i)], entityName, i ? "GROUP02" : "GROUP01");
        }
        return s;
    }();
    return steps;
}

// Entities that nothing names, so that deleting them is a change the server accepts: a storage
// class with its links, a step list, a storage group with its links, a collection that is not
// registered, a server reference that no storage class names (its server defined by the test).
void AddSpares(QV3HANDLE h)
{
    auto create = [&](int32_t entity, const char *name) {
        Bytes r = MakeRecord(entity, name, false, 0, entity == 6 ? &Steps() : nullptr);
        Block b;
        ASSERT_EQ(Qv3VOXCreateEntity(h, entity, r.data(), 0, &b), 0) << name;
    };
    auto link = [&](int32_t e1, const char *n1, int32_t e2, const char *n2) {
        Block b;
        ASSERT_EQ(Qv3VOXAssociateEntity(h, e1, n1, e2, n2, 0, &b), 0) << n1 << " " << n2;
    };
    create(3, "GROUP07");
    link(3, "GROUP07", 5, "DISK01");
    create(6, "PLAN07");
    create(2, "DOCSET07");
    link(2, "DOCSET07", 3, "GROUP01");
    link(2, "DOCSET07", 4, "VOL001");
    create(1, "DWX.CLLCT007");
    create(11, "OSOTHER7");
}

std::vector<Change> Changes()
{
    auto create = [](int32_t entity, const char *name) {
        return [=](QV3HANDLE h) {
            Bytes r = MakeRecord(entity, name, false, 3, entity == 6 ? &Steps() : nullptr);
            Block b;
            return Qv3VOXCreateEntity(h, entity, r.data(), 0, &b);
        };
    };
    return {
        {"CreateEntity 2", create(2, "NEWSET")},
        {"CreateEntity 5", create(5, "DISK09")},
        {"CreateEntity 6 with steps", create(6, "PLAN09")},
        {"UpdateEntity 6 renamed with new steps", [](QV3HANDLE h) {
             Bytes r = MakeRecord(6, "PLAN08", false, 4, &Steps());
             Block b;
             return Qv3VOXUpdateEntity(h, 6, "PLAN01", r.data(), 0, 0, &b);
         }},
        {"UpdateEntity 3", [](QV3HANDLE h) {
             Bytes r = MakeRecord(3, "GROUP01", false, 7);
             Block b;
             return Qv3VOXUpdateEntity(h, 3, "GROUP01", r.data(), 0, 0, &b);
         }},
        {"UpdateEntity 8", [](QV3HANDLE h) {
             Bytes r = MakeRecord(8, "", false, 2);
             Block b;
             return Qv3VOXUpdateEntity(h, 8, nullptr, r.data(), 0, 0, &b);
         }},
        {"UpdateEntity 5 renamed", [](QV3HANDLE h) {
             Bytes r = MakeRecord(5, "DISK08", false, 1);
             Block b;
             return Qv3VOXUpdateEntity(h, 5, "DISK01", r.data(), 0, 0, &b);
         }},
        {"CreateEntity 3", create(3, "GROUP09")},
        {"UpdateEntity 3 renamed with its links", [](QV3HANDLE h) {
             Bytes r = MakeRecord(3, "GROUP08", false, 2);
             Block b;
             return Qv3VOXUpdateEntity(h, 3, "GROUP01", r.data(), 0, 0, &b);
         }},
        {"CreateEntity 7", create(7, "CONFIG09")},
        {"UpdateEntity 7 renamed", [](QV3HANDLE h) {
             Bytes r = MakeRecord(7, "NIGHTLY", false, 2);
             Block b;
             return Qv3VOXUpdateEntity(h, 7, "NIGHT", r.data(), 0, 0, &b);
         }},
        {"DeleteEntity 7", [](QV3HANDLE h) { Block b; return Qv3VOXDeleteEntity(h, 7, "STANDARD", 0, &b); }},
        {"CreateEntity 11", create(11, "OSOTHER9")},
        {"UpdateEntity 11 pointed at another server", [](QV3HANDLE h) {
             Bytes r = MakeRecord(11, "OSOTHER8", false, 1);
             Block b;
             return Qv3VOXUpdateEntity(h, 11, "OSDOV01", r.data(), 0, 0, &b);
         }},
        {"DeleteEntity 3 with its links", [](QV3HANDLE h) { Block b; return Qv3VOXDeleteEntity(h, 3, "GROUP07", 0, &b); }},
        {"DeleteEntity 11", [](QV3HANDLE h) { Block b; return Qv3VOXDeleteEntity(h, 11, "OSOTHER7", 0, &b); }},
        {"DeleteEntity 5 with its links", [](QV3HANDLE h) { Block b; return Qv3VOXDeleteEntity(h, 5, "DISK01", 0, &b); }},
        {"DeleteEntity 6 with its steps", [](QV3HANDLE h) { Block b; return Qv3VOXDeleteEntity(h, 6, "PLAN07", 0, &b); }},
        {"AssociateEntity", [](QV3HANDLE h) { Block b; return Qv3VOXAssociateEntity(h, 3, "GROUP02", 5, "DISK01", 0, &b); }},
        {"DisassociateEntity", [](QV3HANDLE h) { Block b; return Qv3VOXDisassociateEntity(h, 3, "GROUP01", 5, "DISK02", 0, &b); }},
        // Volumes (entity 4), storage groups (entity 2) and collections (entity 1), with the
        // links between groups and volumes.
        {"CreateEntity 4", create(4, "VOL009")},
        {"UpdateEntity 4 renamed with its links", [](QV3HANDLE h) {
             Bytes r = MakeRecord(4, "VOL008", false, 5);
             Block b;
             return Qv3VOXUpdateEntity(h, 4, "VOL001", r.data(), 0, 0, &b);
         }},
        {"DeleteEntity 4 with its links", [](QV3HANDLE h) { Block b; return Qv3VOXDeleteEntity(h, 4, "VOL001", 0, &b); }},
        {"UpdateEntity 2 renamed with its links", [](QV3HANDLE h) {
             Bytes r = MakeRecord(2, "DOCSET08", false, 1);
             Block b;
             return Qv3VOXUpdateEntity(h, 2, "DOCSET01", r.data(), 0, 0, &b);
         }},
        {"DeleteEntity 2 with its links", [](QV3HANDLE h) { Block b; return Qv3VOXDeleteEntity(h, 2, "DOCSET07", 0, &b); }},
        {"AssociateEntity 2 with 4", [](QV3HANDLE h) { Block b; return Qv3VOXAssociateEntity(h, 2, "DOCSET02", 4, "VOL002", 0, &b); }},
        {"DisassociateEntity 2 from 4", [](QV3HANDLE h) { Block b; return Qv3VOXDisassociateEntity(h, 2, "DOCSET01", 4, "VOL001", 0, &b); }},
        {"CreateEntity 1", create(1, "DWX.CLLCT009")},
        {"UpdateEntity 1", [](QV3HANDLE h) {
             Bytes r = MakeRecord(1, "DWX.CLLCT002", false, 6);
             Block b;
             return Qv3VOXUpdateEntity(h, 1, "DWX.CLLCT002", r.data(), 0, 0, &b);
         }},
        {"DeleteEntity 1", [](QV3HANDLE h) { Block b; return Qv3VOXDeleteEntity(h, 1, "DWX.CLLCT007", 0, &b); }},
    };
}

} // namespace

// The object servers that the changes' server references name, and the registration that keeps
// the referring storage class HANDOFF when its server reference is pointed at one of them.
void StorageTest::DefineSpareServers()
{
    for (const char *server : {"OSOTHER7", "OSOTHER8", "OSOTHER9"})
        DefineObjServer(server);
    Register("OSOTHER8", "DWX.CLLCT001");
}

// The walks below, one test per change (and way of failing).
class StorageFaultWalk : public StorageTest, public ::testing::WithParamInterface<std::tuple<std::size_t, int>> {};
class StorageMemoryWalk : public StorageTest, public ::testing::WithParamInterface<std::size_t> {};

// Each change, with the nth SQLite call failing for n = 1, 2, ... until the change runs
// through without reaching the failure; once with the failure alone and once with the call
// after it (the rollback, mostly) failing as well.
TEST_P(StorageFaultWalk, AFailureAtAnyStoreCallOfAChangeLeavesTheObjectServerAsItWas)
{
    const QV3HANDLE h = Logon(kKep);
    ASSERT_NE(h, 0u);
    auto live = [&] { return vltstor::Session(h)->store->db(); };
    const std::string file = DatabaseOf(kKep);
    DefineSpareServers();
    ASSERT_NO_FATAL_FAILURE(AddSpares(h));
    const std::string before = storetest::CommittedContent(file);
    ASSERT_FALSE(before.empty());
    const storetest::Saved saved(live());
    const auto [row, times] = GetParam();
    const Change c = Changes()[row];
    storetest::ContentReader stored(file);
    const storetest::FaultWalk walk{
        .file = file, .store = "database", .live = live, .change = [&] { return int32_t(c.run(h)); },
        .stored = [&] { return stored(); },
        // A failure in the object server's database answers 9967; one in the library
        // server's catalogue, read for the user's privileges, 9975.
        .failed = [](int32_t rc) { EXPECT_TRUE(rc == QV3_SRC_STORE_FAILED || rc == QV3_SRC_LIBSERVER_FAILED) << rc; }};
    ASSERT_NO_FATAL_FAILURE(storetest::FailEachStoreCall(walk, before, saved, times));
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// A rollback that fails (no memory) must not leave the connection inside its transaction:
// later changes would become part of it, answer success, and vanish with the logoff. Each
// SQLite call of a create fails in turn, together with the call after it (where it is the
// change's statement, that is the rollback); the next change must be stored for good.
TEST_F(StorageTest, AFailedRollbackResetsTheObjectServerConnection)
{
    const QV3HANDLE h = Logon(kLur);
    const std::string file = DatabaseOf(kLur);
    int afterStored = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        qv3test::FailStoreCall(n, SQLITE_NOMEM, 2);
        const int16_t rc = Create(h, 2, MakeRecord(2, "LOST", false, 0));
        const bool fired = qv3test::StoreCallFailed();
        qv3test::ClearFaults();
        if (!fired)
            break;
        if (rc == 0) {
            // The last call of a change ends its hold on the library server's catalogue (which
            // it only read) after the change was stored: the change stands.
            ++afterStored;
            EXPECT_NE(storetest::CommittedContent(file).find(storetest::Hex("LOST")), std::string::npos);
            ASSERT_EQ(Delete(h, 2, "LOST"), 0);
        }
        ASSERT_NE(vltstor::Session(h), nullptr);
        ASSERT_NE(vltstor::Session(h)->store->db(), nullptr);
        EXPECT_TRUE(sqlite3_get_autocommit(vltstor::Session(h)->store->db()));
        EXPECT_TRUE(storetest::WritableFromOutside(file));
        // The same handle goes on, and its next change is stored for good.
        const std::string kept = "KEPT" + std::to_string(n);
        ASSERT_EQ(Create(h, 2, MakeRecord(2, kept, false, 0)), 0);
        const std::string content = storetest::CommittedContent(file);
        EXPECT_NE(content.find(storetest::Hex(kept)), std::string::npos);
        EXPECT_EQ(content.find(storetest::Hex("LOST")), std::string::npos);
        ASSERT_LT(n, 200);
    }
    EXPECT_LE(afterStored, 1);
    Block off;
    ASSERT_EQ(Qv3VOXLogoffTIKU(h, &off), 0);
    EXPECT_EQ(Query(Logon(kLur), 2, "KEPT1").records.size(), 1u);
}

// Memory that runs out for good in the middle of a change (every SQLite call from the nth on
// fails, the reopening of a reset connection as well): the change answers a failure and
// leaves the object server as it was, nothing uses a connection that is gone, and once memory
// is back the same session's next change is stored.
TEST_P(StorageMemoryWalk, MemoryRunningOutForGoodInAChangeAnswersAFailureAndNothingElse)
{
    const QV3HANDLE h = Logon(kKep);
    ASSERT_NE(h, 0u);
    auto live = [&] { return vltstor::Session(h)->store->db(); };
    const std::string file = DatabaseOf(kKep);
    DefineSpareServers();
    ASSERT_NO_FATAL_FAILURE(AddSpares(h));
    storetest::ContentReader content(file);
    storetest::WriteLockProbe writable(file);
    const std::string before = content();
    const storetest::Saved saved(live());
    const Change c = Changes()[GetParam()];
    ASSERT_EQ(c.run(h), 0);
    const std::string after = content();
    ASSERT_TRUE(saved.restoreInto(live()));
    for (int n = 1;; ++n) {
        SCOPED_TRACE("memory gone from call " + std::to_string(n));
        qv3test::FailStoreCall(n, SQLITE_NOMEM, 100000);
        const int16_t rc = c.run(h);
        const bool fired = qv3test::StoreCallFailed();
        qv3test::ClearFaults();
        const std::string now = content();
        if (rc == 0) {
            EXPECT_EQ(storetest::FirstDifference(now, after), "") << "success answered, but not (or not all) stored";
        } else {
            EXPECT_TRUE(rc == QV3_SRC_STORE_FAILED || rc == QV3_SRC_LIBSERVER_FAILED) << rc;
            EXPECT_EQ(storetest::FirstDifference(now, before), "") << "failure " << rc << " answered, but the database changed";
        }
        EXPECT_TRUE(writable());
        // Memory is back: the session's next change is stored (a connection that could not
        // be reopened is opened again first).
        ASSERT_NE(vltstor::Session(h), nullptr);
        if (now != before) {
            ASSERT_NE(live(), nullptr);
            ASSERT_TRUE(saved.restoreInto(live()));
        }
        if (!fired) {
            EXPECT_EQ(rc, 0);
            break;
        }
        EXPECT_EQ(c.run(h), 0);
        ASSERT_NE(live(), nullptr);
        EXPECT_EQ(storetest::FirstDifference(content(), after), "");
        ASSERT_TRUE(saved.restoreInto(live()));
        ASSERT_LT(n, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(EachChange, StorageFaultWalk,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Changes().size()),
                                            ::testing::ValuesIn(storetest::kFailureTimes)),
                         casetable::RowNames(&Changes, &Change::name, storetest::FailureName));
INSTANTIATE_TEST_SUITE_P(EachChange, StorageMemoryWalk, ::testing::Range<std::size_t>(0, Changes().size()),
                         casetable::RowNames(&Changes, &Change::name));
