// store_race.h - another program's change made at each moment of a change in turn: before
// the change's first store call, before its second, and so on until the change makes no call
// at that place any more.
#pragma once

#include "qv3testing.h"
#include "srv_store.h"
#include "support/store_snapshot.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

namespace storetest {

// Another program's change through a connection of its own: it waits for nobody (a program
// holding the write lock makes it give up) and commits at once. True when it committed, i.e.
// it took the lock and `change` said it did its part.
inline bool OutsideChange(const std::string &file, const std::function<bool(sqlite3 *)> &change)
{
    sqlite3 *db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        done = change(db) && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!done)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return done;
}

// Such a change made by SQL text whose last statement changes exactly one row.
inline bool OutsideSql(const std::string &file, const std::string &sql)
{
    return OutsideChange(file, [&sql](sqlite3 *db) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) == 1;
    });
}

// For n = 1, 2, ...: act(n) sets up the other program's change before the n-th store call
// (qv3test::BeforeStoreCall) and makes the change; once the hook is cleared, check() looks at
// the outcome; then the catalogue is put back as `saved` holds it. The runs end with the first
// whose change did not reach its n-th call (a change of more than 500 calls fails the test).
inline void BeforeEachStoreCall(const Saved &saved, const std::function<void(int n)> &act,
                                const std::function<void()> &check)
{
    for (int n = 1;; ++n) {
        SCOPED_TRACE("the other program's change before store call " + std::to_string(n));
        act(n);
        const bool reached = !qv3test::StoreCallActionPending();
        qv3test::ClearFaults();
        check();
        ASSERT_TRUE(saved.restoreInto(vltsrv::Catalogue().handle()));
        if (!reached)
            return;
        ASSERT_LT(n, 500);
    }
}

} // namespace storetest
