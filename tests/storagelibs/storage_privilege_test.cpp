// A storage change reads the user's privileges while it holds the library server's catalogue,
// which keeps them, for writing: another program that takes privilege 110 away at any moment
// before the change is written makes it refused, and the object server keeps nothing of it.
#include "storagelibs_fixture.h"
#include "support/store_race.h"

#include "srv_store.h"

#include <sqlite3.h>

#include <functional>
#include <string>

using namespace stortest;

namespace {

// The deputy's set keeps only privilege 0: its privilege string (at offset 288 of the stored
// set) becomes "1".
const char *const kDemote = "UPDATE records SET data = substr(data, 1, 288) || X'31' || zeroblob(length(data) - 289) "
                            "WHERE kind=19 AND key='NODEPUTY'";

struct Case {
    const char *what;
    std::function<void(QV3HANDLE admin, const std::string &n)> prepare;  // by the administrator
    std::function<int16_t(QV3HANDLE deputy, const std::string &n)> change;
};

} // namespace

TEST_F(StorageTest, APrivilegeTakenAwayBeforeAStorageChangeIsWrittenRefusesIt)
{
    AddUser("DEPUTY", "SECRET", {});
    const QV3HANDLE admin = Logon(kDov);
    const QV3HANDLE deputy = Logon(kDov, "DEPUTY", "SECRET");
    ASSERT_NE(admin, 0);
    ASSERT_NE(deputy, 0);
    const std::string catalogue = vltsrv::CatalogueFile(), objects = DatabaseOf(kDov);
    const auto none = [](QV3HANDLE, const std::string &) {};
    const Case cases[] = {
        {"create", none, [&](QV3HANDLE h, const std::string &n) { return Create(h, 1, MakeRecord(1, "NEW" + n, true, 0)); }},
        {"update",
         [&](QV3HANDLE a, const std::string &n) { ASSERT_EQ(Create(a, 1, MakeRecord(1, "UPD" + n, true, 0)), 0); },
         [&](QV3HANDLE h, const std::string &n) {
             return Update(h, 1, ("UPD" + n).c_str(), MakeRecord(1, "UPD" + n, true, 1));
         }},
        {"update the settings", none,
         [&](QV3HANDLE h, const std::string &n) { return Update(h, 8, nullptr, MakeRecord(8, "", true, std::stoi(n))); }},
        {"delete",
         [&](QV3HANDLE a, const std::string &n) { ASSERT_EQ(Create(a, 1, MakeRecord(1, "DEL" + n, true, 0)), 0); },
         [&](QV3HANDLE h, const std::string &n) { return Delete(h, 1, ("DEL" + n).c_str()); }},
        {"associate",
         [&](QV3HANDLE a, const std::string &n) {
             ASSERT_EQ(Create(a, 3, MakeRecord(3, "SET" + n, true, 0)), 0);
             ASSERT_EQ(Create(a, 5, MakeRecord(5, "GRP" + n, true, 0)), 0);
         },
         [&](QV3HANDLE h, const std::string &n) { return Associate(h, 3, ("SET" + n).c_str(), 5, ("GRP" + n).c_str()); }},
        {"disassociate",
         [&](QV3HANDLE a, const std::string &n) {
             ASSERT_EQ(Create(a, 3, MakeRecord(3, "DIS" + n, true, 0)), 0);
             ASSERT_EQ(Create(a, 5, MakeRecord(5, "DIG" + n, true, 0)), 0);
             ASSERT_EQ(Associate(a, 3, ("DIS" + n).c_str(), 5, ("DIG" + n).c_str()), 0);
         },
         [&](QV3HANDLE h, const std::string &n) { return Disassociate(h, 3, ("DIS" + n).c_str(), 5, ("DIG" + n).c_str()); }},
    };
    const storetest::Saved saved(vltsrv::Catalogue().handle());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int refused = 0, done = 0;
        std::string before;
        bool wrote = false, changedFirst = false;
        int16_t rc = 0;
        storetest::BeforeEachStoreCall(
            saved,
            [&](int n) {
                const std::string name = std::to_string(n);
                c.prepare(admin, name);
                before = storetest::CommittedContent(objects);
                wrote = changedFirst = false;
                qv3test::BeforeStoreCall(n, [&] {
                    changedFirst = storetest::CommittedContent(objects) != before;
                    wrote = storetest::OutsideSql(catalogue, kDemote);
                });
                rc = c.change(deputy, name);
            },
            [&] {
                if (wrote && !changedFirst) {
                    // Privilege 110 was gone before the change was written: refused, nothing stored.
                    ++refused;
                    EXPECT_EQ(rc, QV3_SRC_NO_PRIVILEGE);
                    EXPECT_EQ(storetest::FirstDifference(storetest::CommittedContent(objects), before), "");
                } else {
                    ++done;
                    EXPECT_EQ(rc, QV3_SRC_OK);
                }
            });
        EXPECT_GT(refused, 0);
        EXPECT_GT(done, 0);
    }
}
