// store_fault_walk.h - a change run again and again with each of its SQLite calls failing in
// turn, and what must hold after each run: no transaction left open, a failure answered with
// the store as it was, a success answered with all of the change stored.
#pragma once

#include "support/store_snapshot.h"

#include "qv3testing.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

namespace storetest {

struct FaultWalk {
    std::string file;                      // the store's database file
    const char *store;                     // how the messages name it
    std::function<sqlite3 *()> live;       // the server's connection to it
    std::function<int32_t()> change;       // a change that succeeds without failures
    std::function<std::string()> stored;   // the content a success is compared by
    std::function<void(int32_t)> failed = nullptr;   // further checks of a failure's answer
};

// How many SQLite calls in a row a walk makes fail: the nth alone (1), or the nth and the
// call after it, the rollback mostly (2); and the two as a test name says them.
inline constexpr int kFailureTimes[] = {1, 2};
inline std::string FailureName(int times)
{
    return times == 1 ? "failing_alone" : "failing_with_the_next_call";
}

// Runs the change once as it is (it must change the store; the saved state is put back), then
// with the nth SQLite call failing for n = 1, 2, ... until it runs through without reaching the
// failure, `times` calls failing from the nth on (see kFailureTimes). `before` is the committed
// content the saved state holds. Call it within ASSERT_NO_FATAL_FAILURE.
inline void FailEachStoreCall(const FaultWalk &w, const std::string &before, const Saved &saved, int times)
{
    ContentReader content(w.file);
    WriteLockProbe writable(w.file);
    ASSERT_EQ(w.change(), 0);
    const std::string after = w.stored();
    ASSERT_NE(content(), before);
    ASSERT_TRUE(saved.restoreInto(w.live()));
    ASSERT_EQ(content(), before);
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n) + " x" + std::to_string(times));
        qv3test::FailStoreCall(n, SQLITE_IOERR, times);
        const int32_t rc = w.change();
        const bool fired = qv3test::StoreCallFailed();
        qv3test::ClearFaults();
        ASSERT_NE(w.live(), nullptr);
        EXPECT_TRUE(sqlite3_get_autocommit(w.live())) << "left inside a transaction";
        EXPECT_TRUE(writable());
        const std::string now = content();
        if (rc == 0) {
            EXPECT_EQ(FirstDifference(w.stored(), after), "") << "success answered, but not (or not all) stored";
        } else {
            if (w.failed)
                w.failed(rc);
            EXPECT_EQ(FirstDifference(now, before), "")
                << "failure " << rc << " answered, but the " << w.store << " changed";
        }
        if (now != before) {
            ASSERT_TRUE(saved.restoreInto(w.live()));
        }
        if (!fired) {
            EXPECT_EQ(rc, 0);
            break;
        }
        ASSERT_LT(n, 2000);
    }
    EXPECT_GT(n, 3);   // the change made SQLite calls that could fail
}

} // namespace storetest
