// Failures inside the library server's catalogue, injected at the SQLite call itself (every
// prepare, bind, step and exec in turn): a change that answers a failure leaves the
// catalogue as it was, one that answers success is stored, and no failure leaves the
// connection inside a transaction.
#include "support/collections.h"
#include "clientlibs_fixture.h"
#include "support/case_table.h"
#include "support/store_fault_walk.h"

#include "srv_store.h"

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Change {
    const char *name;
    std::function<int32_t(QV3HANDLE)> run;  // a change the demonstration installation accepts
};

// Releases a reply buffer of a successful call (replies that are numbers stay).
int32_t Released(QV3HANDLE h, int32_t rc, QV3_RESULT &b)
{
    if (rc == 0 && b.data) {
        Block s;
        Qv3Buf_FreeReply(h, reinterpret_cast<void *>(b.data), &s);
    }
    return rc;
}

QV3_USER User(const char *id, const char *privSet)
{
    QV3_USER u = Rec<QV3_USER>();
    std::strcpy(u.id, id);
    std::strcpy(u.password, "SECRET1");
    std::strcpy(u.privSet, privSet);
    return u;
}

QV3_ENTITY22 Entity22(const char *name)
{
    QV3_ENTITY22 e = Rec<QV3_ENTITY22>();
    std::strcpy(e.itemName, name);
    std::strcpy(e.accessList, "PUBLIC");
    return e;
}

QV3_KEYFIELD KeyField(const char *name, int32_t upperLimit)
{
    QV3_KEYFIELD k = Rec<QV3_KEYFIELD>();
    k.dataType = 1;
    k.lowerLimit = 1;
    k.upperLimit = upperLimit;
    std::strcpy(k.name, name);
    std::strcpy(k.language, "ENU");
    return k;
}

// An index-class record of the one key field `f` (which the record points to), that key
// field's number with attribute 2, and the demonstration's access list.
QV3_INDEXCLASS IndexClass(QV3_INDEXCLASSFIELD &f, int16_t keyFieldNo, const char *name, const char *language)
{
    f = Rec<QV3_INDEXCLASSFIELD>();
    f.attr = 2;
    f.keyFieldNo = keyFieldNo;
    QV3_INDEXCLASS ic = Rec<QV3_INDEXCLASS>();
    ic.fields = &f;
    ic.fieldCount = 1;
    std::strcpy(ic.name, name);
    std::strcpy(ic.language, language);
    std::strcpy(ic.accessList, "PUBLIC");
    return ic;
}

// The number of the kind-2 class of INVOICES that AddSpareObjects makes (the first one free
// after the demonstration's classes).
constexpr int32_t kSpareKind2 = 12;

// The identifier the server gave the type-22 object that AddSpareObjects makes.
std::string &SpareEntity22()
{
    static std::string id;
    return id;
}

std::vector<Change> Changes()
{
    return {
        {"CreatePrivSet", [](QV3HANDLE h) {
             QV3_PRIVSET p = PrivSetRecord("AUDIT", "1000001");
             Block b;
             return Qv3Adm_CreatePrivSet(h, &p, 0, &b);
         }},
        {"DeletePrivSet", [](QV3HANDLE h) { Block b; return Qv3Adm_DeletePrivSet(h, "SPARE", 0, &b); }},
        {"CreateUser", [](QV3HANDLE h) { QV3_USER u = User("NEWUSER", "VIEWER"); Block b; return Qv3Adm_CreateUser(h, &u, 0, &b); }},
        {"UpdateUser", [](QV3HANDLE h) {
             QV3_USER u = User("CLERK01", "OPERATOR");
             std::strcpy(u.newId, "CLERK02");
             Block b;
             return Qv3Adm_UpdateUser(h, &u, QV3_USER_CHANGE_PRIVSET | QV3_USER_CHANGE_PASSWORD, 0, &b);
         }},
        {"DeleteUser", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteUser(h, "CLERK01", 0, &b); }},
        {"CreateUserGroup", [](QV3HANDLE h) { Block b; return Qv3Adm_CreateUserGroup(h, "AUDITORS", 0, &b); }},
        {"RenameUserGroup", [](QV3HANDLE h) { Block b; return Qv3Adm_RenameUserGroup(h, "CLERKS", "STAFF", 0, &b); }},
        {"DeleteUserGroup", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteUserGroup(h, "ADMINS", 0, &b); }},
        {"AddGroupMember", [](QV3HANDLE h) { Block b; return Qv3Adm_AddGroupMember(h, "ADMINS", "CLERK01", 0, &b); }},
        {"RemoveGroupMember", [](QV3HANDLE h) { Block b; return Qv3Adm_RemoveGroupMember(h, "CLERKS", "CLERK01", 0, &b); }},
        {"ApplyAccessList create", [](QV3HANDLE h) {
             QV3_ACCESSENTRY e = AccessEntry(1, 3, "CLERK01", "VIEWER");
             Block b;
             return Qv3Adm_ApplyAccessList(h, "PRIVATE", "Mine", 1, &e, 1, 0, &b);
         }},
        {"ApplyAccessList update", [](QV3HANDLE h) {
             QV3_ACCESSENTRY e = AccessEntry(1, 2, "ADMINS", "MAXPRIVS");
             Block b;
             return Qv3Adm_ApplyAccessList(h, "PUBLIC", "Changed", 2, &e, 1, 0, &b);
         }},
        {"ApplyAccessList delete", [](QV3HANDLE h) { Block b; return Qv3Adm_ApplyAccessList(h, "SPAREACL", "", 3, nullptr, 0, 0, &b); }},
        {"CreateEntity1", [](QV3HANDLE h) {
             QV3_ENTITY1 e = Rec<QV3_ENTITY1>();
             std::strcpy(e.name, "MEMO");
             std::strcpy(e.text, "Memos");
             Block b;
             return Qv3Adm_CreateEntity1(h, &e, 0, &b);
         }},
        {"UpdateEntity1", [](QV3HANDLE h) {
             QV3_ENTITY1 e = Rec<QV3_ENTITY1>();
             std::strcpy(e.name, "DOC");
             std::strcpy(e.text, "Other documents");
             Block b;
             return Qv3Adm_UpdateEntity1(h, &e, 0, &b);
         }},
        {"CreateEntity22", [](QV3HANDLE h) {
             QV3_ENTITY22 e = Entity22("Letters");
             Block b;
             return Released(h, Qv3Adm_CreateEntity22(h, &e, 0, &b), b);
         }},
        {"UpdateEntity22", [](QV3HANDLE h) {
             QV3_ENTITY22 e = Entity22("Old contracts");
             e.number103 = 7;
             Block b;
             return Qv3Adm_UpdateEntity22(h, "A000000000000001", &e, 0, &b);
         }},
        {"DeleteEntity22", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteEntity22(h, SpareEntity22().c_str(), 0, &b); }},
        {"CreateEntity23", [](QV3HANDLE h) {
             QV3_ENTITY23 l = Rec<QV3_ENTITY23>();
             std::strcpy(l.listName, "Folders");
             std::strcpy(l.accessList, "PUBLIC");
             char members[QV3_ENTITY23_MEMBER_SIZE] = "A000000000000001";
             l.memberCount = 1;
             l.members = members;
             Block b;
             return Released(h, Qv3Adm_CreateEntity23(h, &l, 0, &b), b);
         }},
        {"UpdateEntity23", [](QV3HANDLE h) {
             QV3_ENTITY23 l = Rec<QV3_ENTITY23>();
             std::strcpy(l.listName, "Old archive");
             Block b;
             return Qv3Adm_UpdateEntity23(h, "B000000000000001", &l, 0, &b);
         }},
        {"DeleteEntity23", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteEntity23(h, "B000000000000001", 0, &b); }},
        {"CreateKeyField", [](QV3HANDLE h) {
             QV3_KEYFIELD k = KeyField("ACCOUNT", 20);
             Block b;
             return Qv3Adm_CreateKeyField(h, &k, 0, &b);
         }},
        {"UpdateKeyField", [](QV3HANDLE h) {
             // CUSTNO is used by an index class: its definition stays, its name changes.
             QV3_KEYFIELD k = KeyField("CUSTOMER", 10);
             Block b;
             return Qv3Adm_UpdateKeyField(h, 100, &k, 1, 0, &b);
         }},
        {"DeleteKeyField", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteKeyField(h, 102, 0, &b); }},
        {"CreateIndexClass", [](QV3HANDLE h) {
             QV3_INDEXCLASSFIELD f;
             QV3_INDEXCLASS ic = IndexClass(f, 100, "ACCOUNTS", "ENU");
             std::strcpy(ic.text112, "Accounts");
             Block b;
             return Qv3Adm_CreateIndexClass(h, &ic, 0, 0, 0, &b);
         }},
        {"CreateIndexClass of kind 2", [](QV3HANDLE h) {
             QV3_INDEXCLASSFIELD f;
             QV3_INDEXCLASS ic = IndexClass(f, 101, "INVOICE LINES", "ENU");
             Block b;
             return Qv3Adm_CreateIndexClass(h, &ic, 10, 0, 0, &b);
         }},
        {"UpdateIndexClass", [](QV3HANDLE h) {
             QV3_INDEXCLASSFIELD f;
             QV3_INDEXCLASS ic = IndexClass(f, 101, "BILLS", "");   // no language: the class's own
             std::strcpy(ic.text112, "Bills");
             Block b;
             return Qv3Adm_UpdateIndexClass(h, &ic, 1, 10, 1, 0, 0, &b);
         }},
        {"UpdateIndexClass name in another language", [](QV3HANDLE h) {
             QV3_INDEXCLASSFIELD f;
             QV3_INDEXCLASS ic = IndexClass(f, 100, "RECHNUNGEN", "DEU");
             Block b;
             return Qv3Adm_UpdateIndexClass(h, &ic, 1, 10, 1, 0, 0, &b);
         }},
        {"DeleteIndexClass", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteIndexClass(h, 1, 10, 0, &b); }},
        {"UpdateIndexClass of kind 2", [](QV3HANDLE h) {
             QV3_INDEXCLASSFIELD f;
             QV3_INDEXCLASS ic = IndexClass(f, 100, "SPARE ROWS", "ENU");
             ic.classNo = 10;
             ic.kind2ClassNo = kSpareKind2;
             Block b;
             return Qv3Adm_UpdateIndexClass(h, &ic, 2, kSpareKind2, 1, 0, 0, &b);
         }},
        {"DeleteIndexClass of kind 2", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteIndexClass(h, 2, kSpareKind2, 0, &b); }},
        {"CreateClassIndex", [](QV3HANDLE h) {
             QV3_CLASSINDEXPART part = Rec<QV3_CLASSINDEXPART>();
             part.keyFieldNo = 100;
             QV3_CLASSINDEX index = Rec<QV3_CLASSINDEX>();
             index.parts = &part;
             index.partCount = 1;
             std::strcpy(index.name, "BYCUSTNO");
             Block b;
             return Qv3Adm_CreateClassIndex(h, 10, &index, 0, &b);
         }},
        {"DeleteClassIndex", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteClassIndex(h, 10, "LOOSE", 0, &b); }},
        {"ApplyObjServer create", [](QV3HANDLE h) {
             QV3_OBJSERVER os = Rec<QV3_OBJSERVER>();
             std::strcpy(os.name, "OSDOV02");
             Block b;
             return Qv3Adm_ApplyObjServer(h, &os, "", 1, 0, &b);
         }},
        {"ApplyObjServer rename", [](QV3HANDLE h) {
             QV3_OBJSERVER os = Rec<QV3_OBJSERVER>();
             std::strcpy(os.name, "OSKEP01");
             Block b;
             return Qv3Adm_ApplyObjServer(h, &os, "OSKEP09", 2, 0, &b);
         }},
        {"ApplyObjServer delete", [](QV3HANDLE h) {
             QV3_OBJSERVER os = Rec<QV3_OBJSERVER>();
             std::strcpy(os.name, "OSSPARE");
             Block b;
             return Qv3Adm_ApplyObjServer(h, &os, "", 3, 0, &b);
         }},
        {"SetStorageEntity1Link", [](QV3HANDLE h) { Block b; return Qv3Adm_SetStorageEntity1Link(h, 1, "OSLUR01", "DWX.NEW", "", 0, &b); }},
        {"SetStorageEntity1Link delete", [](QV3HANDLE h) { Block b; return Qv3Adm_SetStorageEntity1Link(h, 3, "OSLUR01", "DWX.CLLCT001", "", 0, &b); }},
        {"ApplyLanguage create", [](QV3HANDLE h) { Block b; return Qv3Adm_ApplyLanguage(h, 1, "ITA", "Italian", 0, &b); }},
        // French: no texts are kept in it and nothing names it (German still has texts).
        {"ApplyLanguage delete", [](QV3HANDLE h) { Block b; return Qv3Adm_ApplyLanguage(h, 3, "FRA", "", 0, &b); }},
        {"CreateLibServerConfig", [](QV3HANDLE h) {
             QV3_LIBSRVCONFIG c = ConfigRecord("WEEKLY");
             Block b;
             return Qv3Adm_CreateLibServerConfig(h, &c, 0, &b);
         }},
        {"UpdateLibServerConfig", [](QV3HANDLE h) {
             QV3_LIBSRVCONFIG c = ConfigRecord("NIGHTLY");
             c.timeout111 = 5;
             Block b;
             return Qv3Adm_UpdateLibServerConfig(h, &c, 0, &b);
         }},
        {"DeleteLibServerConfig", [](QV3HANDLE h) { Block b; return Qv3Adm_DeleteLibServerConfig(h, "NIGHTLY", 0, &b); }},
        {"CreateItem", [](QV3HANDLE h) {
             char v[] = "55";
             QV3_ATTRVALUE a{sizeof(QV3_ATTRVALUE), v, 0, 12, 0};
             Block b;
             return Released(h, Qv3Ses_CreateItem(h, 1, 4, 1, &a, 2, 0, &b), b);
         }},
        {"Logon with a password change", [](QV3HANDLE) {
             // OPER01, whose password the administrator set, changes it at logon.
             char srv[9] = "VLTLIB01", usr[9] = "OPER01", pw[9] = "OPER1PW", npw[9] = "OPER2PW";
             Block b;
             const int32_t rc = Qv3Ses_Logon(srv, "", usr, pw, npw, 0, 0, 1, 0, &b);
             if (rc == 0 || rc == 3355 || rc == 3356) {
                 Block f, o;
                 Qv3Buf_FreeReply(b.data, reinterpret_cast<void *>(b.count), &f);
                 Qv3Ses_Logoff(b.data, 0, &o);
             }
             return rc;
         }},
        {"CloseItem", [](QV3HANDLE h) {
             Block o;
             if (Qv3Ses_OpenItem(h, "X0000000000000001", 4, 2, 0, &o) != 0)
                 return int32_t(-1);
             Block s;
             if (Qv3Ses_SetItemAttribute(h, o.data, 12, "99", 0, &s) != 0) {
                 Block d;
                 Qv3Ses_CloseItem(h, o.data, 1, 0, &d);
                 return int32_t(-1);
             }
             Block b;
             return Qv3Ses_CloseItem(h, o.data, 0, 0, &b);
         }},
    };
}

// Objects only there to be deleted: a privilege set no user has, a type-22 object no list
// names, a key field no class uses, a class index, a kind-2 class; and a known password for
// OPER01.
void AddSpareObjects(QV3HANDLE h)
{
    // An object server that no other server's reference names, and a collection of OSLUR01
    // that is not registered yet.
    QV3_OBJSERVER spare = Rec<QV3_OBJSERVER>();
    std::strcpy(spare.name, "OSSPARE");
    Block b0;
    ASSERT_EQ(Qv3Adm_ApplyObjServer(h, &spare, "", 1, 0, &b0), 0);
    vlt_test::AddCollection("OSLUR01", "DWX.NEW");
    QV3_PRIVSET p = PrivSetRecord("SPARE", "1");
    Block b1;
    ASSERT_EQ(Qv3Adm_CreatePrivSet(h, &p, 0, &b1), 0);
    QV3_ENTITY22 e = Entity22("Loose");
    Block b2;
    ASSERT_EQ(Qv3Adm_CreateEntity22(h, &e, 0, &b2), 0);
    ASSERT_NE(+b2.data, 0);
    SpareEntity22() = reinterpret_cast<const char *>(b2.data);
    Released(h, 0, b2);
    ASSERT_EQ(SpareEntity22().size(), 16u);
    QV3_KEYFIELD k = KeyField("SPAREKEY", 8);
    Block b3;
    ASSERT_EQ(Qv3Adm_CreateKeyField(h, &k, 0, &b3), 0);
    ASSERT_EQ(+b3.data, 102);
    QV3_CLASSINDEX index = Rec<QV3_CLASSINDEX>();
    std::strcpy(index.name, "LOOSE");
    Block b4;
    ASSERT_EQ(Qv3Adm_CreateClassIndex(h, 10, &index, 0, &b4), 0);
    // A kind-2 class of INVOICES, to be changed and deleted.
    QV3_INDEXCLASSFIELD f;
    QV3_INDEXCLASS kind2 = IndexClass(f, 101, "SPARE LINES", "ENU");
    Block b7;
    ASSERT_EQ(Qv3Adm_CreateIndexClass(h, &kind2, 10, 0, 0, &b7), 0);
    ASSERT_EQ(+b7.data, kSpareKind2);
    QV3_USER u = User("OPER01", "OPERATOR");
    std::strcpy(u.password, "OPER1PW");
    Block b5;
    ASSERT_EQ(Qv3Adm_UpdateUser(h, &u, QV3_USER_CHANGE_PASSWORD, 0, &b5), 0);
    // An access list that no configuration names (the demonstration's PUBLIC is named).
    QV3_ACCESSENTRY entry = AccessEntry(1, 2, "CLERKS", "VIEWER");
    Block b6;
    ASSERT_EQ(Qv3Adm_ApplyAccessList(h, "SPAREACL", "Spare", 1, &entry, 1, 0, &b6), 0);
}

sqlite3 *Live()
{
    return vltsrv::Catalogue().handle();
}

} // namespace

// Each change, with the nth SQLite call failing for n = 1, 2, ... until the change runs
// through without reaching the failure; once with the failure alone and once with the call
// after it (the rollback, mostly) failing as well. One test per change and way of failing.
class CatalogueFaultWalk : public ClientLibs, public ::testing::WithParamInterface<std::tuple<std::size_t, int>> {};

TEST_P(CatalogueFaultWalk, AFailureAtAnyStoreCallOfAChangeLeavesTheCatalogueAsItWas)
{
    ASSERT_EQ(LogonAdmin(), 0);
    AddSpareObjects(session);
    const std::string file = store->catalogueFile();
    const std::string before = storetest::CommittedContent(file);
    ASSERT_FALSE(before.empty());
    const storetest::Saved saved(Live());
    const auto [row, times] = GetParam();
    const Change c = Changes()[row];
    storetest::ContentReader stored(file, true);
    const storetest::FaultWalk walk{.file = file, .store = "catalogue", .live = Live,
                                    .change = [&] { return c.run(session); },
                                    .stored = [&] { return stored(); }};
    ASSERT_NO_FATAL_FAILURE(storetest::FailEachStoreCall(walk, before, saved, times));
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

INSTANTIATE_TEST_SUITE_P(EachChange, CatalogueFaultWalk,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Changes().size()),
                                            ::testing::ValuesIn(storetest::kFailureTimes)),
                         casetable::RowNames(&Changes, &Change::name, storetest::FailureName));

// A rollback that fails (no memory) must not leave the connection inside its transaction:
// later changes would be refused, or answered with success and lost. Each SQLite call of a
// change fails in turn, together with the call after it (where it is the change's
// statement, that is the rollback); the next change must be stored for good each time.
TEST_F(ClientLibs, AFailedRollbackResetsTheCatalogueConnection)
{
    ASSERT_EQ(LogonAdmin(), 0);
    const std::string file = store->catalogueFile();
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        qv3test::FailStoreCall(n, SQLITE_NOMEM, 2);
        Block b;
        const int32_t rc = Qv3Adm_CreateUserGroup(session, "LOST", 0, &b);
        const bool fired = qv3test::StoreCallFailed();
        qv3test::ClearFaults();
        if (!fired)
            break;
        EXPECT_EQ(rc, 6288);
        EXPECT_EQ(+b.extRc, SQLITE_NOMEM);
        EXPECT_TRUE(sqlite3_get_autocommit(Live()));
        EXPECT_TRUE(storetest::WritableFromOutside(file));
        // The session goes on, and the next change is stored for good.
        const std::string kept = "KEPT" + std::to_string(n);
        Block b2;
        ASSERT_EQ(Qv3Adm_CreateUserGroup(session, kept.c_str(), 0, &b2), 0);
        const std::string content = storetest::CommittedContent(file);
        EXPECT_NE(content.find(storetest::Hex(kept)), std::string::npos);
        EXPECT_EQ(content.find(storetest::Hex("LOST")), std::string::npos);
        ASSERT_LT(n, 200);
    }
    store->reopen();
    session = 0;
    ASSERT_EQ(LogonAdmin(), 0);
    Block q;
    EXPECT_EQ(Qv3Adm_QueryUserGroups(session, "KEPT1", 0, &q), 0);
    Release(q);
}

namespace {

// The sessions table as a text (CommittedContent leaves it out): user, kind and program.
std::string SessionRows(const std::string &file)
{
    sqlite3 *db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT handle, user, pending, pid FROM sessions ORDER BY handle", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 4; ++c)
                out += std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c))) + (c == 3 ? "\n" : "|");
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

int WrongPasswords(const std::string &file, const char *user)
{
    sqlite3 *db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT coalesce(sum(count), 0) FROM logon_failures WHERE user=?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, user, -1, SQLITE_TRANSIENT);
        if (st && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

} // namespace

// The changes of the two logons that forget a user's wrong passwords: the confirmation of a
// logon (which also ends the user's sessions in other programs) and the storage-management
// logon (which also opens its session). With each SQLite call failing in turn, a failure
// answered leaves the wrong passwords and the sessions as they were; a success has changed both.
// One test per logon.
class ForgettingLogon : public ClientLibs, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ForgettingLogon, ALogonThatForgetsWrongPasswordsAnswersAFailureOnlyWithNothingChanged)
{
    ASSERT_EQ(LogonAdmin(), 0);
    AddSpareObjects(session);
    const std::string file = store->catalogueFile();
    // Another running program (this test's parent) holds a session of OPER01.
    ExecOutside(file, "INSERT INTO sessions(user, pid, started) VALUES('OPER01', " + std::to_string(getppid()) + ", 0)");
    const storetest::Saved saved(Live());
    const std::string oneWrongPassword =
        "INSERT OR REPLACE INTO logon_failures(user, count, last) VALUES('OPER01', 1, " +
        std::to_string(vltsrv::ServerNow()) + ")";
    struct Case {
        const char *what;
        std::function<QV3HANDLE()> prepare;  // before the failures are armed
        std::function<int32_t(QV3HANDLE, QV3HANDLE *)> change;
    } cases[] = {
        {"confirm-logon",
         [&] {
             char srv[9] = "VLTLIB01", usr[9] = "OPER01", pw[9] = "OPER1PW";
             Block b;
             EXPECT_EQ(Qv3Ses_Logon(srv, "", usr, pw, nullptr, 0, 0, 1, 0, &b), 7213);
             return QV3HANDLE(b.data);
         },
         [](QV3HANDLE pending, QV3HANDLE *) {
             Block b;
             return Qv3Ses_ConfirmLogon(pending, "OPER01", "OPER1PW", 0, &b);
         }},
        {"storage-management logon", [] { return QV3HANDLE(0); },
         [](QV3HANDLE, QV3HANDLE *opened) {
             Block b;
             return int32_t(Qv3VOXLogonTIKU("OPER01", "OPER1PW", "OSDOV01", opened, &b));
         }},
    };
    static_assert(std::size(cases) == 2, "each logon has its test below (EachLogon)");
    const Case &c = cases[GetParam()];
    SCOPED_TRACE(c.what);
    storetest::ContentReader content(file);
    for (int n = 1;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        ASSERT_TRUE(saved.restoreInto(Live()));
        const QV3HANDLE pending = c.prepare();
        ExecOutside(file, oneWrongPassword);
        const std::string before = content();
        const std::string sessionsBefore = SessionRows(file);
        ASSERT_EQ(WrongPasswords(file, "OPER01"), 1);
        qv3test::FailStoreCall(n, SQLITE_IOERR, 1);
        QV3HANDLE opened = 0;
        const int32_t rc = c.change(pending, &opened);
        const bool fired = qv3test::StoreCallFailed();
        qv3test::ClearFaults();
        EXPECT_TRUE(sqlite3_get_autocommit(Live())) << "left inside a transaction";
        const std::string now = content();
        if (rc == 0) {
            EXPECT_EQ(WrongPasswords(file, "OPER01"), 0) << "success answered, but the wrong password is still counted";
            EXPECT_NE(SessionRows(file), sessionsBefore);
        } else {
            EXPECT_EQ(storetest::FirstDifference(now, before), "")
                << "failure " << rc << " answered, but the catalogue changed";
            EXPECT_EQ(SessionRows(file), sessionsBefore) << "failure " << rc << " answered";
        }
        if (opened) {
            Block o;
            Qv3VOXLogoffTIKU(opened, &o);
        }
        if (!fired) {
            EXPECT_EQ(rc, 0);
            break;
        }
        ASSERT_LT(n, 500);
    }
}

INSTANTIATE_TEST_SUITE_P(EachLogon, ForgettingLogon, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return info.param == 0 ? "ConfirmLogon" : "StorageManagementLogon";
                         });
