// The privilege that a change needs is read inside the change's own write transaction: another
// program that takes the privilege away from the caller at any moment before the change takes
// the catalogue's write lock makes the change refused, and nothing of it is written.
#include "support/collections.h"
#include "clientlibs_fixture.h"
#include "support/case_table.h"
#include "support/store_race.h"

#include "srv_store.h"

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

// The deputy's set loses every privilege but the first: its privilege string (at offset 288
// of the stored set) becomes "1".
const char *const kDemote = "UPDATE records SET data = substr(data, 1, 288) || X'31' || zeroblob(length(data) - 289) "
                            "WHERE kind=19 AND key='DEPUTIES'";

// Each field takes at most its size less one byte, so a longer ID, set name or password is cut
// short instead of running past the field, and the last byte keeps what Rec put there.
QV3_USER UserWithPassword(const char *id, const char *set, const char *password)
{
    QV3_USER u = Rec<QV3_USER>();
    std::strncpy(u.id, id, sizeof u.id - 1);
    std::strncpy(u.privSet, set, sizeof u.privSet - 1);
    std::strncpy(u.password, password, sizeof u.password - 1);
    return u;
}

// One row of the parameterised test below. The deputy's session runs `change`. When the change is
// refused, the reply's reason must equal `priv`.
struct PrivChange {
    const char *what;
    int priv;                                        // the privilege the change needs
    // The call under test. Its return code decides whether the attempt counts as refused or done,
    // and it fills the reply block that the test inspects.
    std::function<int32_t(QV3HANDLE, QV3_RESULT *)> change;
    // Made ready by the deputy before the change is watched (an item opened and changed).
    std::function<void(QV3HANDLE)> prepare = nullptr;
    // When true, the test calls Release on the reply block after each attempt.
    bool replies = false;  // a done change replies with a buffer (else a number, or nothing)
};

// The table is rebuilt on each call. The instantiation uses it for the count and the test names,
// and each test picks its row by GetParam, so a row's position is its parameter. The lambdas
// capture nothing, so the static `item` is the only way the extension item's prepare can hand its
// open handle to the change that closes it.
std::vector<PrivChange> PrivChanges()
{
    // A handle that `prepare` leaves for the change (an item opened to write).
    static QV3HANDLE item = 0;
    // Names such as SPARE and SPAREACL are made in the fixture's SetUp, and OSSPARE and NEW.CLLCT
    // are made at the start of the test. Each row needs its object to exist, so that the only
    // reason for a refusal is the missing privilege.
    return {
        {"create a privilege set", 103, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_PRIVSET r = Rec<QV3_PRIVSET>();
             std::strcpy(r.name, "NEWSET");
             std::strcpy(r.privs, "1");
             return Qv3Adm_CreatePrivSet(h, &r, 0, b);
         }},
        {"delete a privilege set", 103, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeletePrivSet(h, "SPARE", 0, b); }},
        {"create a user", 101, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_USER u = UserWithPassword("NEWUSER", "VIEWER", "PW");
             return Qv3Adm_CreateUser(h, &u, 0, b);
         }},
        {"change a user's set", 101, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_USER u = UserWithPassword("CLERK01", "OPERATOR", "");
             // The mask limits the update to the privilege set. CLERK01 moves from its set to
             // OPERATOR.
             return Qv3Adm_UpdateUser(h, &u, QV3_USER_CHANGE_PRIVSET, 0, b);
         }},
        {"delete a user", 101, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteUser(h, "CLERK01", 0, b); }},
        {"create a group", 102, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateUserGroup(h, "NEWGRP", 0, b); }},
        {"rename a group", 102, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_RenameUserGroup(h, "CLERKS", "STAFF", 0, b); }},
        {"delete a group", 102, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteUserGroup(h, "ADMINS", 0, b); }},
        {"add a member", 102, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_AddGroupMember(h, "ADMINS", "CLERK01", 0, b); }},
        {"remove a member", 102, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_RemoveGroupMember(h, "CLERKS", "CLERK01", 0, b); }},
        {"create an access list", 104, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ACCESSENTRY e = AccessEntry(1, 0, "", "VIEWER");
             // Action 1 with one entry creates NEWACL. The delete row passes action 3 and no
             // entries for SPAREACL, which SetUp creates with action 1.
             return Qv3Adm_ApplyAccessList(h, "NEWACL", "", 1, &e, 1, 0, b);
         }},
        {"delete an access list", 104, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyAccessList(h, "SPAREACL", "", 3, nullptr, 0, 0, b); }},
        {"create a type-22 object", 105, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY22 r = Rec<QV3_ENTITY22>();
             std::strcpy(r.itemName, "NEW22");
             std::strcpy(r.accessList, "PUBLIC");
             // This row passes no prepare and marks the reply as a buffer, so the test releases
             // it.
             return Qv3Adm_CreateEntity22(h, &r, 0, b);
         }, nullptr, true},
        {"update a type-22 object", 105, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY22 r = Rec<QV3_ENTITY22>();
             std::strcpy(r.itemName, "RENAMED22");
             return Qv3Adm_UpdateEntity22(h, "A000000000000001", &r, 0, b);
         }},
        {"create a type-23 list", 106, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY23 r = Rec<QV3_ENTITY23>();
             std::strcpy(r.listName, "NEW23");
             std::strcpy(r.accessList, "PUBLIC");
             return Qv3Adm_CreateEntity23(h, &r, 0, b);
         }, nullptr, true},
        {"update a type-23 list", 106, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY23 r = Rec<QV3_ENTITY23>();
             std::strcpy(r.listName, "RENAMED23");
             return Qv3Adm_UpdateEntity23(h, "B000000000000001", &r, 0, b);
         }},
        {"delete a type-23 list", 106, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteEntity23(h, "B000000000000001", 0, b); }},
        {"create a key field", 107, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_KEYFIELD r = Rec<QV3_KEYFIELD>();
             r.dataType = 2;
             r.lowerLimit = 1;
             r.upperLimit = 8;
             std::strcpy(r.name, "NEWKEY");
             std::strcpy(r.language, "ENU");
             return Qv3Adm_CreateKeyField(h, &r, 0, b);
         }},
        {"create an index class", 108, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_INDEXCLASS r = Rec<QV3_INDEXCLASS>();
             std::strcpy(r.name, "NEWCLASS");
             std::strcpy(r.language, "ENU");
             std::strcpy(r.accessList, "PUBLIC");
             return Qv3Adm_CreateIndexClass(h, &r, 0, 0, 0, b);
         }},
        {"create a kind-2 index class", 108, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_INDEXCLASS r = Rec<QV3_INDEXCLASS>();
             std::strcpy(r.name, "NEWLINES");
             std::strcpy(r.language, "ENU");
             std::strcpy(r.accessList, "PUBLIC");
             // This row differs from the plain index-class creation only in its name and the third
             // argument, 10 instead of 0.
             return Qv3Adm_CreateIndexClass(h, &r, 10, 0, 0, b);
         }},
        {"update an index class", 108, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_INDEXCLASS r = Rec<QV3_INDEXCLASS>();
             std::strcpy(r.name, "BILLS");
             std::strcpy(r.accessList, "PUBLIC");
             return Qv3Adm_UpdateIndexClass(h, &r, 1, 10, 0, 0, 0, b);
         }},
        {"update an index class's definition of kind 2", 108, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_INDEXCLASS r = Rec<QV3_INDEXCLASS>();
             std::strcpy(r.name, "BILLS");
             std::strcpy(r.accessList, "PUBLIC");
             r.classNo = 10;
             // This row differs from the previous update in the second argument, 2 instead of 1,
             // and it also sets classNo to 10.
             return Qv3Adm_UpdateIndexClass(h, &r, 2, 10, 0, 0, 0, b);
         }},
        {"delete an index class", 108, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteIndexClass(h, 1, 10, 0, b); }},
        {"create a class index", 108, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_CLASSINDEX r = Rec<QV3_CLASSINDEX>();
             r.option = 1;
             std::strcpy(r.name, "IDX");
             return Qv3Adm_CreateClassIndex(h, 10, &r, 0, b);
         }},
        {"delete a class index", 108, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteClassIndex(h, 10, "BYDATE", 0, b); }},
        {"create an extension item", 108, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_CreateItem(h, 1, 4, 0, nullptr, 0, 0, b); },
         nullptr, true},
        {"store an extension item's change", 108,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_CloseItem(h, item, 0, 0, b); },
         [](QV3HANDLE h) {
             Block open, set;
             // Opens the item with mode 2 and keeps its handle in the static for the change.
             // ASSERT_EQ only leaves this lambda on failure, not the whole test.
             ASSERT_EQ(Qv3Ses_OpenItem(h, "X0000000000000001", 4, 2, 0, &open), 0);
             item = open.data;
             // Sets attribute 12 to "99", so the later CloseItem has a change to store.
             ASSERT_EQ(Qv3Ses_SetItemAttribute(h, item, 12, "99", 0, &set), 0);
         }},
        {"create a type-1 object", 111, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY1 r = Rec<QV3_ENTITY1>();
             std::strcpy(r.name, "NEW1");
             return Qv3Adm_CreateEntity1(h, &r, 0, b);
         }},
        {"update a type-1 object", 111, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY1 r = Rec<QV3_ENTITY1>();
             std::strcpy(r.name, "DOC");
             std::strcpy(r.text, "Another text");
             return Qv3Adm_UpdateEntity1(h, &r, 0, b);
         }},
        {"create a language", 112, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyLanguage(h, 1, "ITA", "Italian", 0, b); }},
        {"rename a language", 112, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyLanguage(h, 2, "FRA", "Francais", 0, b); }},
        {"delete a language", 112, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyLanguage(h, 3, "FRA", nullptr, 0, b); }},
        {"create a configuration", 112, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_LIBSRVCONFIG r = Rec<QV3_LIBSRVCONFIG>();
             std::strcpy(r.name, "NEWCFG");
             std::strcpy(r.language, "ENU");
             return Qv3Adm_CreateLibServerConfig(h, &r, 0, b);
         }},
        {"update a configuration", 112, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_LIBSRVCONFIG r = Rec<QV3_LIBSRVCONFIG>();
             std::strcpy(r.name, "NIGHTLY");
             std::strcpy(r.language, "ENU");
             r.value36 = 7;
             return Qv3Adm_UpdateLibServerConfig(h, &r, 0, b);
         }},
        {"delete a configuration", 112, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteLibServerConfig(h, "NIGHTLY", 0, b); }},
        {"create an object server", 112, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_OBJSERVER r = Rec<QV3_OBJSERVER>();
             std::strcpy(r.name, "OSDOV02");
             // Action 1 creates the server named in the record. The rename and delete rows pass 2
             // and 3, and the rename also passes the other name as the third argument.
             return Qv3Adm_ApplyObjServer(h, &r, "", 1, 0, b);
         }},
        {"rename an object server", 112, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_OBJSERVER r = Rec<QV3_OBJSERVER>();
             std::strcpy(r.name, "OSLUR01");
             return Qv3Adm_ApplyObjServer(h, &r, "OSLUR09", 2, 0, b);
         }},
        {"delete an object server", 112, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_OBJSERVER r = Rec<QV3_OBJSERVER>();
             std::strcpy(r.name, "OSSPARE");
             return Qv3Adm_ApplyObjServer(h, &r, "", 3, 0, b);
         }},
        {"register a collection", 112,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_SetStorageEntity1Link(h, 1, "OSDOV01", "NEW.CLLCT", "", 0, b); }},
        {"remove a collection's registration", 112,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_SetStorageEntity1Link(h, 3, "OSDOV01", "DWX.CLLCT002", "", 0, b); }},
    };
}

} // namespace

// After SetUp, `session` is the deputy's session. The administrator's session has been logged off.
class PrivilegeInTransaction : public ClientLibs {
protected:
    void SetUp() override
    {
        ClientLibs::SetUp();
        // The administrator's session is used only to build the fixtures below.
        ASSERT_EQ(LogonAdmin(), 0);
        // The deputy holds every privilege through a set of its own, which the other program
        // takes away; the administrator stays as the installation's full account.
        QV3_PRIVSET all = Rec<QV3_PRIVSET>();
        std::strcpy(all.name, "DEPUTIES");
        // A string of 400 '1' characters grants every position of the privilege string, so every
        // row's `priv` is held until the demotion runs.
        std::strcpy(all.privs, std::string(400, '1').c_str());
        ASSERT_EQ(Qv3Adm_CreatePrivSet(session, &all, 0, &scratch), 0);
        QV3_PRIVSET spare = Rec<QV3_PRIVSET>();
        std::strcpy(spare.name, "SPARE");
        // SPARE holds a single privilege and is the set that the delete-a-privilege-set row
        // removes.
        std::strcpy(spare.privs, "1");
        ASSERT_EQ(Qv3Adm_CreatePrivSet(session, &spare, 0, &scratch), 0);
        // An access list that no configuration names (the demonstration's PUBLIC is named).
        ASSERT_EQ(Qv3Adm_ApplyAccessList(session, "SPAREACL", "", 1, nullptr, 0, 0, &scratch), 0);
        QV3_USER u = UserWithPassword("DEPUTY", "DEPUTIES", "SECRET");
        ASSERT_EQ(Qv3Adm_CreateUser(session, &u, 0, &scratch), 0);
        // The session is logged off and zeroed, so that Logon opens the deputy's session into
        // `session`.
        Qv3Ses_Logoff(session, 0, &scratch);
        session = 0;
        const int32_t rc = Logon("DEPUTY", "SECRET");
        // Both answers are accepted as a logon, and the code that follows goes on to use
        // `session`.
        ASSERT_TRUE(rc == 0 || rc == 3356) << rc;
    }
};

// One test per change.
class PrivilegeTakenAway : public PrivilegeInTransaction, public ::testing::WithParamInterface<std::size_t> {};

// The first lambda gets a store-call number n. It arms the demotion to run just before that call
// and then makes the change. The second lambda judges the outcome. Sweeping n is meant to place
// the demotion both before and after the change takes the lock.
TEST_P(PrivilegeTakenAway, APrivilegeTakenAwayBeforeTheChangeTakesTheLockRefusesIt)
{
    // The collection that a case registers is one the object server keeps; the object server
    // that a case deletes is one that no other server's reference names.
    vlt_test::AddCollection("OSDOV01", "NEW.CLLCT");
    QV3_OBJSERVER spare = Rec<QV3_OBJSERVER>();
    std::strcpy(spare.name, "OSSPARE");
    QV3_RESULT defined = Block();
    // OSSPARE is defined by the deputy, which still holds every privilege, so the
    // delete-an-object-server row has a server to remove.
    ASSERT_EQ(Qv3Adm_ApplyObjServer(session, &spare, "", 1, 0, &defined), 0);
    const std::string file = store->catalogueFile();
    // Taken after the extra collection and object server exist, so they are part of the state that
    // `saved` holds.
    const storetest::Saved saved(vltsrv::Catalogue().handle());
    storetest::ContentReader content(file, true);
    // The baseline read here lets the hook tell whether the change had already written anything
    // when the demotion ran.
    const std::string before = content();
    const PrivChange c = PrivChanges()[GetParam()];
    int refused = 0, done = 0;
    bool wrote = false, changedFirst = false;
    std::string demoted;
    Block b;
    int32_t rc = 0;
    storetest::BeforeEachStoreCall(
        saved,
        [&](int n) {
            // Prepare runs before the hook is armed, so its own store calls are not the ones that
            // n counts. Only the change's calls are counted.
            if (c.prepare)
                c.prepare(session);
            // The flags are reset on each attempt. If n is past the change's last store call, the
            // hook never fires, both flags stay false, and the attempt counts as done.
            wrote = changedFirst = false;
            qv3test::BeforeStoreCall(n, [&] {
                // Any difference from `before` at this moment means the change's write has already
                // gone in, so the later demotion cannot undo it.
                changedFirst = content() != before;
                // The demotion runs through another connection, and its result is the `wrote`
                // flag. A false result means the demotion did not go in, so the change keeps its
                // privilege.
                wrote = storetest::OutsideSql(file, kDemote);
                if (wrote && !changedFirst)
                    demoted = content();
            });
            // A fresh block on each attempt keeps the reason from an earlier attempt from being
            // read.
            b = Block();
            rc = c.change(session, &b);
        },
        [&] {
            // Only rows that reply with a buffer are released. Other rows leave nothing to free.
            if (c.replies)
                Release(b);
            if (wrote && !changedFirst) {
                // The privilege was gone before the change was written: refused, nothing stored.
                ++refused;
                EXPECT_EQ(rc, 6062);
                // The reason must name the exact privilege the row needs, which shows the refusal
                // came from the privilege check.
                EXPECT_EQ(+b.reason, c.priv);
                // An empty first difference means the catalogue equals the snapshot taken right
                // after the demotion.
                EXPECT_EQ(storetest::FirstDifference(content(), demoted), "");
            } else {
                // The change held the lock (or was written) before the privilege went.
                ++done;
                EXPECT_EQ(rc, 0);
            }
        });
    // Both outcomes are required, so the sweep must hit a store call before the lock is taken and
    // one after.
    EXPECT_GT(refused, 0);
    EXPECT_GT(done, 0);
}

// There is one instance per table row, and RowNames uses each row's `what` as the test name.
INSTANTIATE_TEST_SUITE_P(EachChange, PrivilegeTakenAway, ::testing::Range<std::size_t>(0, PrivChanges().size()),
                         casetable::RowNames(&PrivChanges, &PrivChange::what));

TEST_F(PrivilegeInTransaction, AUserRenamedMeanwhileDoesNotDeleteTheirOwnUserID)
{
    // Another program renames the deputy (its sessions go on under the new ID) at each moment
    // of the deputy's deletion of that new ID in turn: it is the deputy's own ID once renamed.
    const std::string file = store->catalogueFile();
    const storetest::Saved saved(vltsrv::Catalogue().handle());
    // The three statements move the user's record, session rows and password row to DEPUTY2
    // together, so the deputy's open session goes on under the new ID.
    const char *const rename = "UPDATE records SET key='DEPUTY2' WHERE kind=25 AND key='DEPUTY'; "
                               "UPDATE sessions SET user='DEPUTY2' WHERE user='DEPUTY'; "
                               "UPDATE passwords SET user='DEPUTY2' WHERE user='DEPUTY'";
    int renamedFirst = 0;
    bool renamed = false;
    int32_t rc = 0;
    storetest::BeforeEachStoreCall(
        saved,
        [&](int n) {
            renamed = false;
            // The rename is tried just before store call n of the deletion. `renamed` records
            // whether it went in.
            qv3test::BeforeStoreCall(n, [&] { renamed = storetest::OutsideSql(file, rename); });
            Block b;
            // DEPUTY2 exists only if the rename ran first, and in that case it is the caller's own
            // ID.
            rc = Qv3Adm_DeleteUser(session, "DEPUTY2", 0, &b);
            Release(b);
        },
        [&] {
            // Renamed first: the deputy's own ID, which stays; else there is no such user.
            EXPECT_EQ(rc, renamed ? 6064 : 6054);
            if (renamed) {
                ++renamedFirst;
                // The renamed ID is still in the committed catalogue, so the refused deletion
                // removed nothing.
                EXPECT_NE(storetest::CommittedContent(file).find(storetest::Hex("DEPUTY2")), std::string::npos);
            }
        });
    // At least one n must place the rename before the deletion reads the user. Otherwise the
    // self-deletion case was never exercised.
    EXPECT_GT(renamedFirst, 0);
}
