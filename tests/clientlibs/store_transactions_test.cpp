// Another program changes the catalogue at each moment of a change in turn (just before each
// of the change's SQLite calls): whatever it committed is still there when the change is
// done, because a change reads what it rewrites inside its own write transaction.
#include "clientlibs_fixture.h"
#include "support/case_table.h"
#include "support/store_race.h"

#include "srv_store.h"

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace {

bool Exec(sqlite3 *db, const std::string &sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Overwrites bytes of a stored record (as another program's update of that field would).
bool PatchRecord(sqlite3 *db, int kind, const std::string &key, size_t offset, const std::string &bytes)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM records WHERE kind=? AND key=?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kind);
    sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<uint8_t> data;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto *p = static_cast<const uint8_t *>(sqlite3_column_blob(st, 0));
        data.assign(p, p + sqlite3_column_bytes(st, 0));
    }
    sqlite3_finalize(st);
    if (data.size() < offset + bytes.size())
        return false;
    std::memcpy(data.data() + offset, bytes.data(), bytes.size());
    sqlite3_prepare_v2(db, "UPDATE records SET data=? WHERE kind=? AND key=?", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, data.data(), int(data.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, kind);
    sqlite3_bind_text(st, 3, key.c_str(), -1, SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(st);
    return ok;
}

struct KeptChange {
    const char *name;
    std::function<int32_t(QV3HANDLE)> change;
    std::function<bool(sqlite3 *)> outside;         // the other program's change
    std::function<std::string(QV3HANDLE)> check;    // "" when both changes are there
    std::function<std::string(QV3HANDLE)> ours;     // "" when our change is there
};

template <typename R> R ReadOne(QV3HANDLE h, const std::function<int32_t(QV3HANDLE, QV3_RESULT *)> &query)
{
    Block b;
    R r{};
    if (query(h, &b) == 0 && b.data) {
        std::memcpy(&r, reinterpret_cast<const void *>(b.data), sizeof r);
        Block s;
        Qv3Buf_FreeReply(h, reinterpret_cast<void *>(b.data), &s);
    }
    return r;
}

QV3_USER Clerk(QV3HANDLE h)
{
    return ReadOne<QV3_USER>(h, [](QV3HANDLE s, QV3_RESULT *b) { return Qv3Adm_QueryUsers(s, "CLERK01", 0, b); });
}

QV3_ENTITY1 Doc(QV3HANDLE h)
{
    Block b;
    QV3_ENTITY1 r{};
    if (Qv3Adm_QueryEntity1List(h, 0, 0, &b) == 0) {
        for (intptr_t i = 0; i < b.count; ++i) {
            QV3_ENTITY1 e;
            std::memcpy(&e, reinterpret_cast<const uint8_t *>(b.data) + size_t(i) * sizeof e, sizeof e);
            if (std::string(e.name) == "DOC")
                r = e;
        }
        Block s;
        Qv3Buf_FreeReply(h, reinterpret_cast<void *>(b.data), &s);
    }
    return r;
}

QV3_KEYFIELD Key100(QV3HANDLE h)
{
    return ReadOne<QV3_KEYFIELD>(h, [](QV3HANDLE s, QV3_RESULT *b) { return Qv3Ses_QueryKeyField(s, 100, 0, b); });
}

std::vector<KeptChange> KeptChanges()
{
    return {
        {"a user's set changes while another program moves the user's collection",
         [](QV3HANDLE h) {
             QV3_USER u = Clerk(h);
             u.cb = sizeof u;
             std::strcpy(u.privSet, "OPERATOR");
             std::strcpy(u.password, "********");
             Block b;
             return Qv3Adm_UpdateUser(h, &u, QV3_USER_CHANGE_PRIVSET, 0, &b);
         },
         [](sqlite3 *db) { return PatchRecord(db, 25, "CLERK01", offsetof(QV3_USER, collection), std::string("DWX.OTHER\0", 10)); },
         [](QV3HANDLE h) { return std::string(Clerk(h).collection) == "DWX.OTHER" ? "" : Clerk(h).collection; },
         [](QV3HANDLE h) { return std::string(Clerk(h).privSet) == "OPERATOR" ? "" : Clerk(h).privSet; }},
        {"a type-1 text changes while another program renumbers it",
         [](QV3HANDLE h) {
             QV3_ENTITY1 e = Rec<QV3_ENTITY1>();
             std::strcpy(e.name, "DOC");
             std::strcpy(e.text, "Letters and documents");
             Block b;
             return Qv3Adm_UpdateEntity1(h, &e, 0, &b);
         },
         [](sqlite3 *db) { return PatchRecord(db, 1, "DOC", offsetof(QV3_ENTITY1, number), std::string("\x4d\x00", 2)); },
         [](QV3HANDLE h) { return Doc(h).number == 77 ? "" : std::to_string(Doc(h).number); },
         [](QV3HANDLE h) { return std::string(Doc(h).text) == "Letters and documents" ? "" : Doc(h).text; }},
        {"a key field's name changes while another program changes its limit",
         [](QV3HANDLE h) {
             QV3_KEYFIELD k = Key100(h);
             k.cb = sizeof k;
             std::strcpy(k.name, "CUSTOMER");
             Block b;
             return Qv3Adm_UpdateKeyField(h, 100, &k, 0, 0, &b);  // flag 0: the name alone
         },
         [](sqlite3 *db) { return PatchRecord(db, 2, "CUSTNO", offsetof(QV3_KEYFIELD, upperLimit), std::string("\x63\0\0\0", 4)); },
         [](QV3HANDLE h) { return Key100(h).upperLimit == 99 ? "" : std::to_string(Key100(h).upperLimit); },
         [](QV3HANDLE h) { return std::string(Key100(h).name) == "CUSTOMER" ? "" : Key100(h).name; }},
        {"a group is renamed while another program adds a member to it",
         [](QV3HANDLE h) { Block b; return Qv3Adm_RenameUserGroup(h, "CLERKS", "STAFF", 0, &b); },
         [](sqlite3 *db) {
             // Only while the group is there under its old name.
             return Exec(db, "INSERT INTO members(grp, usr) SELECT 'CLERKS', 'VLTADMIN' WHERE EXISTS "
                             "(SELECT 1 FROM records WHERE kind=24 AND key='CLERKS')") && sqlite3_changes(db) == 1;
         },
         [](QV3HANDLE h) {
             Block b;
             std::string names;
             if (Qv3Adm_QueryGroupMembers(h, "STAFF", 0, &b) == 0 && b.data) {
                 for (intptr_t i = 0; i < b.count; ++i)
                     names += std::string(reinterpret_cast<const QV3_USERGROUP *>(b.data)[i].name) + " ";
                 Block s;
                 Qv3Buf_FreeReply(h, reinterpret_cast<void *>(b.data), &s);
             }
             return names.find("VLTADMIN") != std::string::npos ? "" : "members of STAFF: " + names;
         },
         [](QV3HANDLE h) { Block b; return Qv3Adm_QueryUserGroups(h, "STAFF", 0, &b) == 0 ? (Qv3Buf_FreeReply(h, reinterpret_cast<void *>(b.data), &b), "") : "no STAFF"; }},
    };
}

} // namespace

// One test per change.
class OutsideChangeKept : public ClientLibs, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(OutsideChangeKept, AnotherProgramsChangeDuringAChangeIsKept)
{
    ASSERT_EQ(LogonAdmin(), 0);
    const std::string file = store->catalogueFile();
    const storetest::Saved saved(vltsrv::Catalogue().handle());
    const KeptChange c = KeptChanges()[GetParam()];
    int outsideWrote = 0;
    bool wrote = false;
    int32_t rc = 0;
    storetest::BeforeEachStoreCall(
        saved,
        [&](int n) {
            wrote = false;
            qv3test::BeforeStoreCall(n, [&] { wrote = storetest::OutsideChange(file, c.outside); });
            rc = c.change(session);
        },
        [&] {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(c.ours(session), "");
            if (wrote) {
                ++outsideWrote;
                EXPECT_EQ(c.check(session), "") << "the other program's committed change was undone";
            }
        });
    // The other program came before the change at least at its first call (the change
    // then read what it had written).
    EXPECT_GT(outsideWrote, 0);
}

INSTANTIATE_TEST_SUITE_P(EachChange, OutsideChangeKept, ::testing::Range<std::size_t>(0, KeptChanges().size()),
                         casetable::RowNames(&KeptChanges, &KeptChange::name));

namespace {

// Rows that break the catalogue's references, as text ("" when there are none): users whose
// privilege set does not exist, memberships of users or groups that do not exist.
std::string BrokenReferences(const std::string &file)
{
    sqlite3 *db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "catalogue not readable";
    }
    const char *queries[] = {
        // The set name is the user record's field at offset 67, NUL-terminated.
        "SELECT 'user ' || u.key || ' without its set' FROM records u WHERE u.kind=25 AND NOT EXISTS "
        "(SELECT 1 FROM records p WHERE p.kind=19 AND "
        "hex(substr(u.data, 68, length(p.key) + 1)) = hex(p.key) || '00')",
        "SELECT 'membership of ' || usr || ' without the user' FROM members WHERE NOT EXISTS "
        "(SELECT 1 FROM records WHERE kind=25 AND key=usr)",
        "SELECT 'membership in ' || grp || ' without the group' FROM members WHERE NOT EXISTS "
        "(SELECT 1 FROM records WHERE kind=24 AND key=grp)",
    };
    for (const char *q : queries) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, q, -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out += std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) + "; ";
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

struct Race {
    const char *name;
    std::function<int32_t(QV3HANDLE)> change;
    const char *outside;  // another program's change, made only where its own checks allow it
};

std::vector<Race> Races()
{
    return {
        {"a user is created with a set that another program deletes",
         [](QV3HANDLE h) {
             QV3_USER u = Rec<QV3_USER>();
             std::strcpy(u.id, "NEWUSER");
             std::strcpy(u.password, "SECRET1");
             std::strcpy(u.privSet, "SPARE");
             Block b;
             return Qv3Adm_CreateUser(h, &u, 0, &b);
         },
         // The other program deletes a set only while no user has it.
         "DELETE FROM records WHERE kind=19 AND key='SPARE' AND NOT EXISTS (SELECT 1 FROM records u WHERE "
         "u.kind=25 AND hex(substr(u.data, 68, 6)) = hex('SPARE') || '00')"},
        {"a user is added to a group while another program deletes the user",
         [](QV3HANDLE h) { Block b; return Qv3Adm_AddGroupMember(h, "ADMINS", "CLERK01", 0, &b); },
         "DELETE FROM records WHERE kind=25 AND key='CLERK01'; DELETE FROM members WHERE usr='CLERK01'; "
         "DELETE FROM passwords WHERE user='CLERK01'"},
        {"a user is added to a group while another program deletes the group",
         [](QV3HANDLE h) { Block b; return Qv3Adm_AddGroupMember(h, "CLERKS", "VLTADMIN", 0, &b); },
         "DELETE FROM records WHERE kind=24 AND key='CLERKS'; DELETE FROM members WHERE grp='CLERKS'"},
    };
}

} // namespace

// Another program deletes what a change depends on, at each moment of the change in turn:
// the change either fails or finds what it needs, and never leaves a reference to something
// that is gone. One test per change.
class CheckedUntilWritten : public ClientLibs, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CheckedUntilWritten, WhatAChangeChecksStaysTrueUntilItIsWritten)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_PRIVSET p = Rec<QV3_PRIVSET>();
    std::strcpy(p.name, "SPARE");
    std::strcpy(p.privs, "1");
    Block ps;
    ASSERT_EQ(Qv3Adm_CreatePrivSet(session, &p, 0, &ps), 0);
    const std::string file = store->catalogueFile();
    ASSERT_EQ(BrokenReferences(file), "");
    const storetest::Saved saved(vltsrv::Catalogue().handle());
    const Race r = Races()[GetParam()];
    int refused = 0, done = 0;
    bool wrote = false;
    int32_t rc = 0;
    storetest::BeforeEachStoreCall(
        saved,
        [&](int n) {
            wrote = false;
            qv3test::BeforeStoreCall(
                n, [&] { wrote = storetest::OutsideChange(file, [&](sqlite3 *db) { return Exec(db, r.outside); }); });
            rc = r.change(session);
        },
        [&] {
            (rc == 0 ? done : refused)++;
            EXPECT_EQ(BrokenReferences(file), "") << "answered " << rc << (wrote ? ", the other program wrote" : "");
        });
    // Both orders happened: the other program first (the change refused) and the change first.
    EXPECT_GT(refused, 0);
    EXPECT_GT(done, 0);
}

INSTANTIATE_TEST_SUITE_P(EachChange, CheckedUntilWritten, ::testing::Range<std::size_t>(0, Races().size()),
                         casetable::RowNames(&Races, &Race::name));
