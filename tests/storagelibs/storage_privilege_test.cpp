// A storage change reads the user's privileges while it holds the library server's catalogue,
// which keeps them, for writing: another program that takes privilege 110 away at any moment
// before the change is written makes it refused, and the object server keeps nothing of it.
#include "storagelibs_fixture.h"
#include "support/case_table.h"
#include "support/store_race.h"

#include "srv_store.h"

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

using namespace stortest;

namespace {

// The deputy's set keeps only privilege 0: its privilege string (at offset 288 of the stored
// set) becomes "1".
const char *const kDemote = "UPDATE records SET data = substr(data, 1, 288) || X'31' || zeroblob(length(data) - 289) "
                            "WHERE kind=19 AND key='NODEPUTY'";

} // namespace

// One test per kind of change.
class StoragePrivilegeRace : public StorageTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // One kind of change the deputy makes: prepare sets up what it needs under the administrator,
    // and change performs it and returns the object server's code.
    struct Case {
        const char *what;
        // By the administrator; `n` tells the runs apart.
        std::function<void(StoragePrivilegeRace &t, QV3HANDLE admin, const std::string &n)> prepare;
        std::function<int16_t(StoragePrivilegeRace &t, QV3HANDLE deputy, const std::string &n)> change;
    };
    // Built afresh on each call; the test takes its case by index, and the instantiation uses the
    // list's size and its what fields.
    static std::vector<Case> Cases()
    {
        const auto none = [](StoragePrivilegeRace &, QV3HANDLE, const std::string &) {};
        return {
            {"create", none,
             [](StoragePrivilegeRace &t, QV3HANDLE h, const std::string &n) { return t.Create(h, 1, MakeRecord(1, "NEW" + n, true, 0)); }},
            {"update",
             [](StoragePrivilegeRace &t, QV3HANDLE a, const std::string &n) {
                 ASSERT_EQ(t.Create(a, 1, MakeRecord(1, "UPD" + n, true, 0)), 0);
             },
             [](StoragePrivilegeRace &t, QV3HANDLE h, const std::string &n) {
                 // The same name as prepared, with only the last MakeRecord argument going from 0
                 // to 1, so the record written differs from the stored one.
                 return t.Update(h, 1, ("UPD" + n).c_str(), MakeRecord(1, "UPD" + n, true, 1));
             }},
            {"update the settings", none,
             [](StoragePrivilegeRace &t, QV3HANDLE h, const std::string &n) {
                 // The settings have no name; n parsed back gives each run its own value, e.g. run
                 // 3 writes 3.
                 return t.Update(h, 8, nullptr, MakeRecord(8, "", true, std::stoi(n)));
             }},
            {"delete",
             [](StoragePrivilegeRace &t, QV3HANDLE a, const std::string &n) {
                 ASSERT_EQ(t.Create(a, 1, MakeRecord(1, "DEL" + n, true, 0)), 0);
             },
             [](StoragePrivilegeRace &t, QV3HANDLE h, const std::string &n) { return t.Delete(h, 1, ("DEL" + n).c_str()); }},
            {"associate",
             [](StoragePrivilegeRace &t, QV3HANDLE a, const std::string &n) {
                 ASSERT_EQ(t.Create(a, 3, MakeRecord(3, "SET" + n, true, 0)), 0);
                 ASSERT_EQ(t.Create(a, 5, MakeRecord(5, "GRP" + n, true, 0)), 0);
             },
             [](StoragePrivilegeRace &t, QV3HANDLE h, const std::string &n) {
                 return t.Associate(h, 3, ("SET" + n).c_str(), 5, ("GRP" + n).c_str());
             }},
            {"disassociate",
             [](StoragePrivilegeRace &t, QV3HANDLE a, const std::string &n) {
                 ASSERT_EQ(t.Create(a, 3, MakeRecord(3, "DIS" + n, true, 0)), 0);
                 ASSERT_EQ(t.Create(a, 5, MakeRecord(5, "DIG" + n, true, 0)), 0);
                 // Linked beforehand so that the deputy's disassociate has a link to remove.
                 ASSERT_EQ(t.Associate(a, 3, ("DIS" + n).c_str(), 5, ("DIG" + n).c_str()), 0);
             },
             [](StoragePrivilegeRace &t, QV3HANDLE h, const std::string &n) {
                 return t.Disassociate(h, 3, ("DIS" + n).c_str(), 5, ("DIG" + n).c_str());
             }},
        };
    }
};

TEST_P(StoragePrivilegeRace, APrivilegeTakenAwayBeforeAStorageChangeIsWrittenRefusesIt)
{
    AddUser("DEPUTY", "SECRET", {});
    const QV3HANDLE admin = Logon(kDov);
    const QV3HANDLE deputy = Logon(kDov, "DEPUTY", "SECRET");
    ASSERT_NE(admin, 0);
    ASSERT_NE(deputy, 0);
    // The catalogue file is what kDemote is run against from outside, while kDov's object database
    // is what must stay unchanged whenever the change is refused.
    const std::string catalogue = vltsrv::CatalogueFile(), objects = DatabaseOf(kDov);
    const Case c = Cases()[GetParam()];
    // The catalogue's state, taken through its live handle at this point and handed to the run
    // loop.
    const storetest::Saved saved(vltsrv::Catalogue().handle());
    storetest::ContentReader content(objects);
    int refused = 0, done = 0;
    std::string before;
    bool wrote = false, changedFirst = false;
    int16_t rc = 0;
    // The first function runs once per store call number n and the second checks its outcome; each
    // run gets fresh names from n, e.g. run 4 creates NEW4.
    storetest::BeforeEachStoreCall(
        saved,
        [&](int n) {
            const std::string name = std::to_string(n);
            c.prepare(*this, admin, name);
            // Snapshot of the object database after the preparation, so only the deputy's change
            // can make it differ.
            before = content();
            wrote = changedFirst = false;
            // Hook fired before store call n: it notes whether the object database already
            // differs, then demotes the deputy through a separate connection.
            qv3test::BeforeStoreCall(n, [&] {
                // Checked before the demotion: a change already written means the privilege was
                // still there when it counted.
                changedFirst = content() != before;
                // If the outside write does not go through, wrote stays false and the run is
                // counted as done.
                wrote = storetest::OutsideSql(catalogue, kDemote);
            });
            rc = c.change(*this, deputy, name);
        },
        [&] {
            // Refusal is expected only when the demotion was written and the object database had
            // not yet changed; every other run must succeed.
            if (wrote && !changedFirst) {
                // Privilege 110 was gone before the change was written: refused, nothing stored.
                ++refused;
                EXPECT_EQ(rc, QV3_SRC_NO_PRIVILEGE);
                EXPECT_EQ(storetest::FirstDifference(content(), before), "");
            } else {
                ++done;
                EXPECT_EQ(rc, QV3_SRC_OK);
            }
        });
    // Both outcomes must occur at least once, so the walk reached store calls on both sides of the
    // write.
    EXPECT_GT(refused, 0);
    EXPECT_GT(done, 0);
}

// One instance per row of Cases(), each named by its what text.
INSTANTIATE_TEST_SUITE_P(EachChange, StoragePrivilegeRace,
                         ::testing::Range<std::size_t>(0, StoragePrivilegeRace::Cases().size()),
                         casetable::RowNames(&StoragePrivilegeRace::Cases, &StoragePrivilegeRace::Case::what));
