// The generic record store per kind and the special semantics already in place: users,
// groups and memberships, types 22 and 23, key fields, index classes, class indexes,
// extension items, configurations, type 1.
#include "clientlibs_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies the reply's records into a vector of R, one element per record counted in b.count, so the
// test keeps its own copies after the reply is handed to Release.
template <class R>
std::vector<R> Records(const QV3_RESULT &b)
{
    std::vector<R> out(static_cast<size_t>(+b.count));
    // With a count of 0 the copy is skipped, because data may then be null, and memcpy on a null
    // pointer is undefined even for zero bytes.
    if (!out.empty())
        std::memcpy(out.data(), reinterpret_cast<const void *>(b.data), out.size() * sizeof(R));
    return out;
}

} // namespace

// Covers the whole life of a user: creation, a refused duplicate, group membership, rename, a
// refused delete by a VIEWER, a refused self-delete by the administrator, and a delete that also
// drops its membership.
TEST_F(ClientLibs, UsersAreCreatedRenamedAndDeletedWithTheirMemberships)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_USER u = Rec<QV3_USER>();
    // The ID is given with a leading blank and in lower case; the query below expects it stored as
    // "NEWUSER", so the server trims and upper-cases it.
    std::strcpy(u.id, " newuser");
    std::strcpy(u.password, "secret1");
    std::strcpy(u.privSet, "VIEWER");
    std::strcpy(u.collection, "DWX.CLLCT001");
    Block b;
    ASSERT_EQ(Qv3Adm_CreateUser(session, &u, 0, &b), 0);
    Block dup;
    // The same record a second time is refused with 8405, the code the field cases at the end of
    // the file also expect for a taken ID.
    EXPECT_EQ(Qv3Adm_CreateUser(session, &u, 0, &dup), 8405);

    Block q;
    ASSERT_EQ(Qv3Adm_QueryUsers(session, "NEWUSER", 0, &q), 0);
    auto users = Records<QV3_USER>(q);
    Release(q);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_STREQ(users[0].id, "NEWUSER");
    EXPECT_STREQ(users[0].password, "********");  // passwords never leave the server
    EXPECT_STREQ(users[0].privSet, "VIEWER");

    Block m;
    ASSERT_EQ(Qv3Adm_AddGroupMember(session, "CLERKS", "NEWUSER", 0, &m), 0);
    Block m2;
    // Adding the same member twice is refused with 6057, the code this file also expects for a
    // second type-22 object of the same name.
    EXPECT_EQ(Qv3Adm_AddGroupMember(session, "CLERKS", "NEWUSER", 0, &m2), 6057);
    Block m3;
    EXPECT_EQ(Qv3Adm_AddGroupMember(session, "NEWUSER", "CLERKS", 0, &m3), 6054);  // wrong order

    // The record as read, sent back without the password bit: the placeholder it carries
    // keeps the stored password.
    QV3_USER back = users[0];
    // Only newId is filled in; the password still holds the masked value that was read back.
    std::strcpy(back.newId, "RENAMED");
    Block r;
    // The rename carries the membership along: the groups of "RENAMED" still include CLERKS.
    ASSERT_EQ(Qv3Adm_UpdateUser(session, &back, 0, 0, &r), 0);
    Block g;
    ASSERT_EQ(Qv3Adm_QueryGroupsOfUser(session, "RENAMED", 0, &g), 0);
    auto groups = Records<QV3_USERGROUP>(g);
    Release(g);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_STREQ(groups[0].name, "CLERKS");
    // Logoff and a zeroed session come first so that Logon opens a fresh session as the renamed
    // user.
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    // The password is given in capitals and the expected code is 3356; the calls that follow run
    // in the session this logon leaves, as that VIEWER user.
    EXPECT_EQ(Logon("RENAMED", "SECRET1"), 3356);

    Block self;
    EXPECT_EQ(Qv3Adm_DeleteUser(session, "RENAMED", 0, &self), 6062);  // VIEWER may not
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    ASSERT_EQ(LogonAdmin(), 0);
    Block own;
    // The administrator may not delete its own ID; the refusal uses 6064, the same code as an
    // object still in use.
    EXPECT_EQ(Qv3Adm_DeleteUser(session, "VLTADMIN", 0, &own), 6064);
    Release(own);
    Block del;
    ASSERT_EQ(Qv3Adm_DeleteUser(session, "RENAMED", 0, &del), 0);
    Block mem;
    ASSERT_EQ(Qv3Adm_QueryGroupMembers(session, "CLERKS", 0, &mem), 0);
    // After the delete no member of CLERKS carries the old user's name.
    for (auto &x : Records<QV3_USERGROUP>(mem))
        EXPECT_STRNE(x.name, "RENAMED");
    Release(mem);
    Block none;
    // An empty group name is only expected to give some nonzero code.
    EXPECT_NE(Qv3Adm_QueryGroupMembers(session, "", 0, &none), 0);
}

// After a rename the group answers under its new name with its 2 members, and the old name gives
// 6054.
TEST_F(ClientLibs, GroupRenameKeepsItsMembers)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block r;
    ASSERT_EQ(Qv3Adm_RenameUserGroup(session, "CLERKS", "OFFICE", 0, &r), 0);
    Block mem;
    ASSERT_EQ(Qv3Adm_QueryGroupMembers(session, "OFFICE", 0, &mem), 0);
    EXPECT_EQ(+mem.count, 2);
    Release(mem);
    Block old;
    EXPECT_EQ(Qv3Adm_QueryUserGroups(session, "CLERKS", 0, &old), 6054);
    Block rm;
    // VLTADMIN is not removed from OFFICE; the expected code is 6054, the same code as for a name
    // that does not resolve.
    EXPECT_EQ(Qv3Adm_RemoveGroupMember(session, "OFFICE", "VLTADMIN", 0, &rm), 6054);
}

// The server chooses the identifiers of type-22 and type-23 objects, refuses a second type-22
// object of the same name, and refuses to delete a type-22 object while a type-23 list names it.
TEST_F(ClientLibs, Types22And23GetServerIdentifiersAndUniqueNames)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_ENTITY22 e = Rec<QV3_ENTITY22>();
    std::strcpy(e.itemName, "Invoice folder");
    std::strcpy(e.accessList, "PUBLIC");
    e.number103 = 42;
    Block c;
    ASSERT_EQ(Qv3Adm_CreateEntity22(session, &e, 0, &c), 0);
    // The create reply's data is read as a C string holding the new identifier; it is copied
    // before Release, and the next check expects 16 characters.
    const std::string id22 = reinterpret_cast<const char *>(c.data);
    Release(c);
    EXPECT_EQ(id22.size(), 16u);
    Block dup;
    EXPECT_EQ(Qv3Adm_CreateEntity22(session, &e, 0, &dup), 6057);

    Block v;
    // The reply's data field itself is compared with the 42 stored in number103.
    ASSERT_EQ(Qv3Adm_QueryEntity22Value(session, id22.c_str(), 256, 128, 128, 0, 0, 0, &v), 0);
    EXPECT_EQ(+v.data, 42);  // a number, not a buffer

    QV3_ENTITY23 l = Rec<QV3_ENTITY23>();
    std::strcpy(l.listName, "Folders");
    std::strcpy(l.accessList, "PUBLIC");
    l.choice53 = 1;
    // One member slot; strncpy copies at most size-1 characters, so the last byte stays the zero
    // from the initialiser and the identifier stays terminated.
    char members[QV3_ENTITY23_MEMBER_SIZE] = {};
    std::strncpy(members, id22.c_str(), sizeof members - 1);
    l.memberCount = 1;
    l.members = members;
    Block c23;
    ASSERT_EQ(Qv3Adm_CreateEntity23(session, &l, 0, &c23), 0);
    const std::string id23 = reinterpret_cast<const char *>(c23.data);
    Release(c23);

    Block rd;
    ASSERT_EQ(Qv3Adm_ReadEntity23(session, id23.c_str(), 1, 0, &rd), 0);
    auto *rec = reinterpret_cast<const QV3_ENTITY23 *>(rd.data);
    ASSERT_EQ(+rec->memberCount, 1);
    // The members pointer of the returned record points at the stored identifier, which must equal
    // the one the create returned.
    EXPECT_EQ(std::string(rec->members), id22);
    Release(rd);

    Block inUse;
    // The object is named by the list made above, so the delete is refused with 6064.
    EXPECT_EQ(Qv3Adm_DeleteEntity22(session, id22.c_str(), 0, &inUse), 6064);
    // The refusal reports the object and the list that names it, in a reply of its own.
    ASSERT_EQ(+inUse.kind, QV3_REPLY_INUSE);
    ASSERT_NE(+inUse.data, 0);
    const auto *report = reinterpret_cast<const QV3_INUSE *>(inUse.data);
    EXPECT_EQ(report->cb, int32_t(sizeof(QV3_INUSE)));
    EXPECT_EQ(report->objectType, 22);
    EXPECT_STREQ(report->objectName, "Invoice folder");
    EXPECT_EQ(report->referrerType, 23);
    EXPECT_STREQ(report->referrerName, "Folders");
    Release(inUse);
    Block list;
    ASSERT_EQ(Qv3Adm_QueryEntity22List(session, 0, &list), 0);
    int hits = 0;
    // The object created above must appear exactly once in the list, under its name.
    for (auto &entry : Records<QV3_ENTITYENTRY>(list))
        if (std::string(entry.identifier) == id22) {
            ++hits;
            EXPECT_STREQ(entry.name, "Invoice folder");
        }
    Release(list);
    EXPECT_EQ(hits, 1);

    Block d23, d22;
    // The list is deleted first; in the other order the object would still be named and its delete
    // would be refused as above.
    EXPECT_EQ(Qv3Adm_DeleteEntity23(session, id23.c_str(), 0, &d23), 0);
    EXPECT_EQ(Qv3Adm_DeleteEntity22(session, id22.c_str(), 0, &d22), 0);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// The type-22 list is in name order; an object stored without a name (as an older program
// may have left one) is listed as well, first, with an empty name.
TEST_F(ClientLibs, Type22ListIsInNameOrderAndKeepsAnObjectStoredWithoutAName)
{
    ASSERT_EQ(LogonAdmin(), 0);
    std::vector<std::string> ids;
    // The names are created in reverse alphabetical order, so a list in creation order would fail
    // the sort check.
    for (const char *name : {"Zeta folder", "Alpha folder"}) {
        QV3_ENTITY22 e = Rec<QV3_ENTITY22>();
        std::strcpy(e.itemName, name);
        std::strcpy(e.accessList, "PUBLIC");
        Block c;
        ASSERT_EQ(Qv3Adm_CreateEntity22(session, &e, 0, &c), 0);
        ids.emplace_back(reinterpret_cast<const char *>(c.data));
        Release(c);
    }
    auto list = [&] {
        std::vector<std::pair<std::string, std::string>> rows;
        Block b;
        EXPECT_EQ(Qv3Adm_QueryEntity22List(session, 0, &b), 0);
        for (auto &entry : Records<QV3_ENTITYENTRY>(b))
            rows.emplace_back(entry.identifier, entry.name);
        Release(b);
        return rows;
    };
    auto before = list();
    // At least three entries are required before the sort check runs.
    ASSERT_GE(before.size(), 3u);
    EXPECT_TRUE(std::is_sorted(before.begin(), before.end(),
                               [](const auto &a, const auto &b) { return a.second < b.second; }));
    EXPECT_NE(std::find(before.begin(), before.end(), std::make_pair(ids[0], std::string("Zeta folder"))), before.end());

    sqlite3 *db = nullptr;
    // The name is cleared straight in the catalogue file through sqlite, since the API does not
    // store an object without a name.
    ASSERT_EQ(sqlite3_open(store->catalogueFile().c_str(), &db), SQLITE_OK);
    // The identifier returned by the create is the key of the row in the records table.
    const std::string sql = "UPDATE records SET name=NULL WHERE key='" + ids[0] + "'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto after = list();
    ASSERT_EQ(after.size(), before.size());
    // The nameless object stays in the list, same count as before, and comes first with an empty
    // name; the remaining rows stay sorted by name.
    EXPECT_EQ(after[0], std::make_pair(ids[0], std::string()));
    EXPECT_TRUE(std::is_sorted(after.begin() + 1, after.end(),
                               [](const auto &a, const auto &b) { return a.second < b.second; }));
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// Key fields keep one name per language; an update with flag 0 adds a name, and flag 1 also
// changes the attributes. Index classes, their kind-2 classes and class indexes refer to key
// fields by number.
TEST_F(ClientLibs, KeyFieldsAndIndexClassesWithTheirLanguagesAndDefinitions)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_KEYFIELD k = Rec<QV3_KEYFIELD>();
    k.dataType = 1;
    k.lowerLimit = 1;
    k.upperLimit = 20;
    std::strcpy(k.name, "ACCOUNT");
    std::strcpy(k.language, "ENU");
    Block c;
    ASSERT_EQ(Qv3Adm_CreateKeyField(session, &k, 0, &c), 0);
    // The create reply's data field carries the new key-field number, expected to be at least 100.
    const int32_t kf = static_cast<int32_t>(+c.data);
    EXPECT_GE(kf, 100);
    // Name, language and upper limit change together; what the next two updates keep of these
    // shows what each flag writes.
    std::strcpy(k.name, "*ACCOUNT");
    std::strcpy(k.language, "DEU");
    k.upperLimit = 99;
    Block u;
    ASSERT_EQ(Qv3Adm_UpdateKeyField(session, kf, &k, 0, 0, &u), 0);  // flag 0: the name only
    Block r0;
    ASSERT_EQ(Qv3Ses_QueryKeyField(session, kf, 0, &r0), 0);
    // After the flag-0 update the upper limit is still 20 and the record still reads "ACCOUNT",
    // because the new name went to language DEU.
    EXPECT_EQ(+reinterpret_cast<const QV3_KEYFIELD *>(r0.data)->upperLimit, 20);
    EXPECT_STREQ(reinterpret_cast<const QV3_KEYFIELD *>(r0.data)->name, "ACCOUNT");
    Release(r0);
    Block u1;
    ASSERT_EQ(Qv3Adm_UpdateKeyField(session, kf, &k, 1, 0, &u1), 0);  // flag 1: attributes too
    Block r1;
    ASSERT_EQ(Qv3Ses_QueryKeyField(session, kf, 0, &r1), 0);
    // Flag 1 takes the new upper limit of 99, but the record still shows its ENU name and
    // language.
    EXPECT_EQ(+reinterpret_cast<const QV3_KEYFIELD *>(r1.data)->upperLimit, 99);
    EXPECT_STREQ(reinterpret_cast<const QV3_KEYFIELD *>(r1.data)->name, "ACCOUNT");
    EXPECT_STREQ(reinterpret_cast<const QV3_KEYFIELD *>(r1.data)->language, "ENU");
    Release(r1);
    Block names;
    ASSERT_EQ(Qv3Adm_QueryKeyFieldNames(session, kf, 0, &names), 0);
    auto langs = Records<QV3_LANGUAGE>(names);
    Release(names);
    // Two language names are stored, ENU before DEU, each with its own name.
    ASSERT_EQ(langs.size(), 2u);
    EXPECT_STREQ(langs[0].code, "ENU");
    EXPECT_STREQ(langs[0].name, "ACCOUNT");
    EXPECT_STREQ(langs[1].code, "DEU");
    EXPECT_STREQ(langs[1].name, "*ACCOUNT");

    // The inner field record carries its own size in cb, as every inner record does, and refers to
    // the key field by number.
    QV3_INDEXCLASSFIELD fields[1] = {};
    fields[0].cb = sizeof fields[0];
    fields[0].attr = 2;
    fields[0].keyFieldNo = static_cast<int16_t>(kf);
    QV3_INDEXCLASS ic = Rec<QV3_INDEXCLASS>();
    ic.fields = fields;
    ic.fieldCount = 1;
    std::strcpy(ic.name, "ACCOUNTS");
    std::strcpy(ic.language, "ENU");
    std::strcpy(ic.accessList, "PUBLIC");
    Block ci;
    ASSERT_EQ(Qv3Adm_CreateIndexClass(session, &ic, 0, 0, 0, &ci), 0);
    // The create reply's data is the new class number.
    const int32_t cls = static_cast<int32_t>(+ci.data);

    Block def;
    ASSERT_EQ(Qv3Ses_QueryIndexClassDefinition(session, 1, cls, 0, &def), 0);
    EXPECT_EQ(+def.kind, 1);
    auto *d = reinterpret_cast<const QV3_INDEXCLASS *>(def.data);
    ASSERT_EQ(+d->fieldCount, 1);
    EXPECT_EQ(+d->fields[0].keyFieldNo, kf);
    EXPECT_STREQ(d->name, "ACCOUNTS");
    Release(def);
    // Without a definition of kind 2 of its own, the class answers with its definition.
    Block def2;
    ASSERT_EQ(Qv3Ses_QueryIndexClassDefinition(session, 2, cls, 0, &def2), 0);
    EXPECT_EQ(+def2.kind, 1);
    EXPECT_EQ(+reinterpret_cast<const QV3_INDEXCLASS *>(def2.data)->classNo, cls);
    Release(def2);
    // A stored definition of kind 2 is answered from then on.
    QV3_INDEXCLASS k2 = ic;
    k2.fieldCount = 0;
    k2.fields = nullptr;
    k2.classNo = static_cast<int16_t>(cls);
    std::strcpy(k2.name, "ACCOUNTS-K1");
    Block made2;
    ASSERT_EQ(Qv3Adm_CreateIndexClass(session, &k2, cls, 0, 0, &made2), 0);
    const int32_t kind2 = static_cast<int32_t>(+made2.data);
    std::strcpy(k2.name, "ACCOUNTS-K2");
    Block u2;
    // The update addresses kind 2, number kind2, and renames the class to ACCOUNTS-K2; the query
    // of kind 2 then reads that name with 0 fields.
    ASSERT_EQ(Qv3Adm_UpdateIndexClass(session, &k2, 2, kind2, 2, 0, 0, &u2), 0);
    Block def3;
    ASSERT_EQ(Qv3Ses_QueryIndexClassDefinition(session, 2, kind2, 0, &def3), 0);
    EXPECT_STREQ(reinterpret_cast<const QV3_INDEXCLASS *>(def3.data)->name, "ACCOUNTS-K2");
    EXPECT_EQ(+reinterpret_cast<const QV3_INDEXCLASS *>(def3.data)->fieldCount, 0);
    Release(def3);
    Block lf;
    // Listing the kind-2 classes of cls gives exactly one entry, numbered kind2.
    ASSERT_EQ(Qv3Ses_ListIndexClassesFor(session, cls, 0, &lf), 0);
    ASSERT_EQ(+lf.count, 1);
    EXPECT_EQ(+reinterpret_cast<const QV3_INDEXCLASSENTRY *>(lf.data)->number, kind2);
    Release(lf);

    Block used;
    // The class still uses the key field, so the delete is refused with 6064, and the in-use
    // report names the class.
    EXPECT_EQ(Qv3Adm_DeleteKeyField(session, kf, 0, &used), 6064);
    ASSERT_EQ(+used.kind, QV3_REPLY_INUSE);
    ASSERT_NE(+used.data, 0);
    EXPECT_STREQ(reinterpret_cast<const QV3_INUSE *>(used.data)->referrerName, "ACCOUNTS");
    Release(used);
    Block usage;
    // The usage reply holds int16_t class numbers; here one entry, equal to cls.
    ASSERT_EQ(Qv3Adm_QueryKeyFieldUsage(session, kf, 0, &usage), 0);
    ASSERT_EQ(+usage.count, 1);
    EXPECT_EQ(*reinterpret_cast<const int16_t *>(usage.data), cls);
    Release(usage);

    // A class index with one part over the key field; the list of class indexes gives it back with
    // its name and part.
    QV3_CLASSINDEXPART part = Rec<QV3_CLASSINDEXPART>();
    part.keyFieldNo = static_cast<int16_t>(kf);
    part.option = 1;
    QV3_CLASSINDEX index = Rec<QV3_CLASSINDEX>();
    index.option = 2;
    index.parts = &part;
    index.partCount = 1;
    std::strcpy(index.name, "BYACCOUNT");
    Block cx;
    ASSERT_EQ(Qv3Adm_CreateClassIndex(session, cls, &index, 0, &cx), 0);
    Block lx;
    ASSERT_EQ(Qv3Ses_ListClassIndexes(session, cls, 0, &lx), 0);
    ASSERT_EQ(+lx.count, 1);
    auto *rx = reinterpret_cast<const QV3_CLASSINDEX *>(lx.data);
    EXPECT_STREQ(rx->name, "BYACCOUNT");
    EXPECT_EQ(+rx->parts[0].keyFieldNo, kf);
    Release(lx);

    Block sys;
    // Deleting class 4 is refused with 8179, while the test's own class below deletes with 0.
    EXPECT_EQ(Qv3Adm_DeleteIndexClass(session, 1, 4, 0, &sys), 8179);
    Block del;
    ASSERT_EQ(Qv3Adm_DeleteIndexClass(session, 1, cls, 0, &del), 0);
    Block delKf;
    // Once the class is deleted, the key field no longer has a user and deletes with 0.
    EXPECT_EQ(Qv3Adm_DeleteKeyField(session, kf, 0, &delKf), 0);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// A class or a kind-2 class is written only with an access list that exists: a create or a
// change naming a missing one (or none) is refused with 7076 and stores nothing.
TEST_F(ClientLibs, AnIndexClassNamingNoStoredAccessListIsRefusedAndNothingIsStored)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_INDEXCLASSFIELD field = Rec<QV3_INDEXCLASSFIELD>();
    field.attr = 2;
    field.keyFieldNo = 100;
    // Builds a class record named after its arguments, with one field over key field 100, class
    // number 10 and the given access list.
    auto record = [&](const char *name, const char *list) {
        QV3_INDEXCLASS ic = Rec<QV3_INDEXCLASS>();
        ic.fields = &field;
        ic.fieldCount = 1;
        ic.classNo = 10;
        std::strcpy(ic.name, name);
        std::strcpy(ic.language, "ENU");
        std::strcpy(ic.accessList, list);
        return ic;
    };
    // A kind-2 class of INVOICES (10) to change.
    QV3_INDEXCLASS lines = record("LINES", "PUBLIC");
    Block made;
    ASSERT_EQ(Qv3Adm_CreateIndexClass(session, &lines, 10, 0, 0, &made), 0);
    const int32_t kind2 = static_cast<int32_t>(+made.data);
    // Every class listed, the kind-2 classes of INVOICES, the definitions of INVOICES and of its
    // kind-2 class, and that of number 900 (none).
    auto catalogue = [&] {
        // Takes a snapshot that can be compared as plain strings, so any stored change, even a
        // partial one, shows as a difference.
        std::vector<std::string> seen;
        for (const auto &[selector, classNo] : {std::pair{1, 0}, std::pair{0, 10}}) {
            Block l;
            // Selector 1 lists every class; selector 0 lists the kind-2 classes of class 10.
            EXPECT_EQ(selector ? Qv3Ses_ListIndexClasses(session, 1, 0, &l) : Qv3Ses_ListIndexClassesFor(session, classNo, 0, &l), 0);
            for (const auto &e : Records<QV3_INDEXCLASSENTRY>(l))
                seen.push_back(std::to_string(e.number) + " " + e.name);
            Release(l);
        }
        for (const auto &[kind, classNo] : {std::pair{1, 10}, std::pair{2, kind2}, std::pair{2, 900}}) {
            Block d;
            const int32_t rc = Qv3Ses_QueryIndexClassDefinition(session, kind, classNo, 0, &d);
            const auto *def = reinterpret_cast<const QV3_INDEXCLASS *>(d.data);
            // When the query fails, only its code is recorded and def is not read; otherwise name,
            // access list, language and field count are recorded.
            seen.push_back(rc ? std::to_string(rc)   // 900: none stored
                              : std::string(def->name) + "/" + def->accessList + "/" + def->language + "/" +
                                    std::to_string(def->fieldCount));
            Release(d);
        }
        return seen;
    };
    const auto before = catalogue();

    // Each case is one create or change call with the record it is given; every case is expected
    // to give 7076 and leave the snapshot unchanged.
    struct Case {
        const char *what;
        const char *list;
        std::function<int32_t(const QV3_INDEXCLASS &, QV3_RESULT *)> call;
    } cases[] = {
        {"create a class", "NOSUCH",
         [&](const QV3_INDEXCLASS &r, QV3_RESULT *b) { return Qv3Adm_CreateIndexClass(session, &r, 0, 0, 0, b); }},
        {"create a class naming no list", "",
         [&](const QV3_INDEXCLASS &r, QV3_RESULT *b) { return Qv3Adm_CreateIndexClass(session, &r, 0, 0, 0, b); }},
        {"create a kind-2 class", "NOSUCH",
         [&](const QV3_INDEXCLASS &r, QV3_RESULT *b) { return Qv3Adm_CreateIndexClass(session, &r, 10, 0, 0, b); }},
        {"change a class", "NOSUCH",
         [&](const QV3_INDEXCLASS &r, QV3_RESULT *b) { return Qv3Adm_UpdateIndexClass(session, &r, 1, 10, 1, 0, 0, b); }},
        {"change a kind-2 class", "NOSUCH",
         [&](const QV3_INDEXCLASS &r, QV3_RESULT *b) { return Qv3Adm_UpdateIndexClass(session, &r, 2, kind2, 1, 0, 0, b); }},
        {"change a kind-2 class to no list", "",
         [&](const QV3_INDEXCLASS &r, QV3_RESULT *b) { return Qv3Adm_UpdateIndexClass(session, &r, 2, kind2, 1, 0, 0, b); }},
    };
    // The same snapshot taken before the cases is compared after each one, so a case that stored
    // anything would fail here even if the next case were correct.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QV3_INDEXCLASS r = record("REFUSED", c.list);
        Block b;
        EXPECT_EQ(c.call(r, &b), 7076);
        EXPECT_EQ(catalogue(), before);
    }
    // A list deleted meanwhile is missing as well; the same change with a stored list is made.
    Block listMade, listGone;
    // GONEACL is stored by the call with 1 and deleted by the call with 3, leaving a name that
    // once existed but is now gone.
    ASSERT_EQ(Qv3Adm_ApplyAccessList(session, "GONEACL", "", 1, nullptr, 0, 0, &listMade), 0);
    ASSERT_EQ(Qv3Adm_ApplyAccessList(session, "GONEACL", "", 3, nullptr, 0, 0, &listGone), 0);
    QV3_INDEXCLASS changed = record("LINES2", "GONEACL");
    Block refused;
    EXPECT_EQ(Qv3Adm_UpdateIndexClass(session, &changed, 2, kind2, 1, 0, 0, &refused), 7076);
    EXPECT_EQ(catalogue(), before);
    std::strcpy(changed.accessList, "PUBLIC");
    Block done;
    ASSERT_EQ(Qv3Adm_UpdateIndexClass(session, &changed, 2, kind2, 1, 0, 0, &done), 0);
    // The change with the stored PUBLIC list goes through and the snapshot differs, so it does
    // detect a stored change.
    EXPECT_NE(catalogue(), before);
}

// An extension item is created with attributes 12 and 13, found by a search on 12, changed with
// its change dropped and then kept, and left open across a logoff.
TEST_F(ClientLibs, ExtensionItemsAreCreatedFoundChangedAndDiscarded)
{
    ASSERT_EQ(LogonAdmin(), 0);
    char v0[] = "77", v1[] = "OLD";
    QV3_ATTRVALUE attrs[2] = {};
    // Each attribute value carries its own full size in cb; attribute 12 holds "77" and 13 holds
    // "OLD".
    attrs[0] = {sizeof(QV3_ATTRVALUE), v0, 0, 12, 0};
    attrs[1] = {sizeof(QV3_ATTRVALUE), v1, 0, 13, 0};
    Block c;
    ASSERT_EQ(Qv3Ses_CreateItem(session, 1, 4, 2, attrs, 2, 0, &c), 0);
    ASSERT_NE(+c.data, 0);
    Release(c);

    char query[80] = "A12 EQ 77";
    QV3_SEARCH req{sizeof(QV3_SEARCH), 1, 0, query, 4, 0};
    Block s;
    ASSERT_EQ(Qv3Ses_SearchItems(session, 0, 0, 1, 1, 128, 128, 0, 1, &req, 1, 0, &s), 0);
    ASSERT_NE(+s.data, 0);
    // The first 17 characters of the search reply's data string are taken as the item identifier.
    const std::string id = std::string(reinterpret_cast<const char *>(s.data)).substr(0, 17);
    Release(s);

    // Pass 1 closes with discard 1 and expects "OLD" back; pass 2 closes with discard 0 and
    // expects "NEW", so the final stored value is "NEW".
    for (int discard : {1, 0}) {
        Block o;
        // Mode 2 opens the item for changing; the reopen below uses mode 0, for reading.
        ASSERT_EQ(Qv3Ses_OpenItem(session, id.c_str(), 4, 2, 0, &o), 0);
        const QV3HANDLE item = o.data;
        Block set;
        ASSERT_EQ(Qv3Ses_SetItemAttribute(session, item, 13, discard ? "DROPPED" : "NEW", 0, &set), 0);
        Block close;
        ASSERT_EQ(Qv3Ses_CloseItem(session, item, discard, 0, &close), 0);
        Block o2;
        ASSERT_EQ(Qv3Ses_OpenItem(session, id.c_str(), 4, 0, 0, &o2), 0);
        Block g;
        ASSERT_EQ(Qv3Ses_GetItemAttribute(session, o2.data, 13, 0, &g), 0);
        EXPECT_STREQ(reinterpret_cast<const char *>(g.data), discard ? "OLD" : "NEW");
        Release(g);
        Block ro;
        EXPECT_NE(Qv3Ses_SetItemAttribute(session, o2.data, 13, "X", 0, &ro), 0);  // opened for reading
        Block close2;
        // The read-only handle is closed with discard 1, as there is nothing to keep.
        ASSERT_EQ(Qv3Ses_CloseItem(session, o2.data, 1, 0, &close2), 0);
    }

    // An item left open when its session ends is gone with it.
    Block left;
    // Opened for changing, set to "LOST" and never closed before the logoff.
    ASSERT_EQ(Qv3Ses_OpenItem(session, id.c_str(), 4, 2, 0, &left), 0);
    Block lset;
    ASSERT_EQ(Qv3Ses_SetItemAttribute(session, left.data, 13, "LOST", 0, &lset), 0);
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    ASSERT_EQ(LogonAdmin(), 0);
    Block gone;
    // In the new session the old handle gives 6054, and the stored value is still "NEW": the open
    // change was dropped.
    EXPECT_EQ(Qv3Ses_CloseItem(session, left.data, 0, 0, &gone), 6054);
    Block o3;
    ASSERT_EQ(Qv3Ses_OpenItem(session, id.c_str(), 4, 0, 0, &o3), 0);
    Block g3;
    ASSERT_EQ(Qv3Ses_GetItemAttribute(session, o3.data, 13, 0, &g3), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(g3.data), "NEW");
    Release(g3);
    Block c3;
    ASSERT_EQ(Qv3Ses_CloseItem(session, o3.data, 1, 0, &c3), 0);

    // A search on a value no item holds succeeds with 0 and a data field of 0.
    char miss[80] = "A12 EQ 99";
    QV3_SEARCH req2{sizeof(QV3_SEARCH), 1, 0, miss, 4, 0};
    Block none;
    EXPECT_EQ(Qv3Ses_SearchItems(session, 0, 0, 1, 1, 128, 128, 0, 1, &req2, 1, 0, &none), 0);
    EXPECT_EQ(+none.data, 0);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// An item opened to be changed whose class is deleted meanwhile (its extension items go with
// it): the change is refused at the closing and no value is stored for the item that is gone.
TEST_F(ClientLibs, AnExtensionItemDeletedWhileOpenKeepsNoValuesOfItsChange)
{
    ASSERT_EQ(LogonAdmin(), 0);
    // The item's identifier is the same 17 characters in length as the one the search above
    // returned.
    const char *const id = "X0000000000000001";   // the demonstration's item of INVOICES in class 4
    // Counts the catalogue rows of item_attrs for the item, read-only; gives -1 if opening,
    // preparing or stepping fails; finalize and close accept null handles.
    auto storedValues = [&] {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        int n = -1;
        if (sqlite3_open_v2(store->catalogueFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM item_attrs WHERE id=?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    };
    ASSERT_GT(storedValues(), 0);
    Block o;
    ASSERT_EQ(Qv3Ses_OpenItem(session, id, 4, 2, 0, &o), 0);
    Block set;
    ASSERT_EQ(Qv3Ses_SetItemAttribute(session, o.data, 25, "Changed meanwhile", 0, &set), 0);
    Block del;
    // Deleting class 10 removes the item's stored values at once, while the item is still open for
    // changing.
    ASSERT_EQ(Qv3Adm_DeleteIndexClass(session, 1, 10, 0, &del), 0);
    ASSERT_EQ(storedValues(), 0);
    Block close;
    // Closing with discard 0 is refused with 6054, and the count stays 0, so the pending value is
    // not written for the gone item.
    EXPECT_EQ(Qv3Ses_CloseItem(session, o.data, 0, 0, &close), 6054);
    EXPECT_EQ(storedValues(), 0);
    // The item is closed all the same.
    Block again;
    // A second close also gives 6054, so the handle was already closed by the refused close.
    EXPECT_EQ(Qv3Ses_CloseItem(session, o.data, 1, 0, &again), 6054);
}

// The built-in TALCONFIG configuration cannot be changed or deleted but can be copied under a new
// name; a type-1 record is created, changed and listed.
TEST_F(ClientLibs, BuiltInConfigurationIsReadOnlyAndType1IsKept)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block q;
    ASSERT_EQ(Qv3Adm_QueryLibServerConfigs(session, 0, &q), 0);
    auto configs = Records<QV3_LIBSRVCONFIG>(q);
    Release(q);
    // Zero-initialised, so if no TALCONFIG is listed the name check fails on an empty string.
    QV3_LIBSRVCONFIG tal{};
    for (auto &c : configs)
        if (std::string(c.name) == "TALCONFIG")
            tal = c;
    ASSERT_STREQ(tal.name, "TALCONFIG");
    EXPECT_EQ(+tal.timeout111, 720000);
    // cb is set to the full record size before the record is sent back.
    tal.cb = sizeof tal;
    Block u, d;
    // Both changes to the built-in configuration are refused with 8131, while an unknown name
    // gives 8128.
    EXPECT_EQ(Qv3Adm_UpdateLibServerConfig(session, &tal, 0, &u), 8131);
    EXPECT_EQ(Qv3Adm_DeleteLibServerConfig(session, "TALCONFIG", 0, &d), 8131);
    Block gone;
    EXPECT_EQ(Qv3Adm_DeleteLibServerConfig(session, "NOSUCH", 0, &gone), 8128);
    std::strcpy(tal.name, "MYCONFIG");
    Block c;
    // The same values under the name MYCONFIG are accepted as a new configuration.
    EXPECT_EQ(Qv3Adm_CreateLibServerConfig(session, &tal, 0, &c), 0);

    QV3_ENTITY1 e = Rec<QV3_ENTITY1>();
    std::strcpy(e.name, "MEMO");
    std::strcpy(e.text, "Memos");
    Block ce;
    ASSERT_EQ(Qv3Adm_CreateEntity1(session, &e, 0, &ce), 0);
    std::strcpy(e.text, "Internal memos");
    Block ue;
    ASSERT_EQ(Qv3Adm_UpdateEntity1(session, &e, 0, &ue), 0);
    Block le;
    ASSERT_EQ(Qv3Adm_QueryEntity1List(session, 0, 0, &le), 0);
    bool found = false;
    for (auto &x : Records<QV3_ENTITY1>(le))
        if (std::string(x.name) == "MEMO") {
            found = true;
            EXPECT_STREQ(x.text, "Internal memos");
            // The listed record shows the changed text and a nonzero number.
            EXPECT_NE(+x.number, 0);
        }
    Release(le);
    EXPECT_TRUE(found);
}

// Each case changes one field of an otherwise valid user and expects the code naming that field.
TEST_F(ClientLibs, UserChangesNameTheFieldAtFault)
{
    ASSERT_EQ(LogonAdmin(), 0);
    struct Case {
        const char *what, *id, *password, *privSet, *objServer, *collection;
        int32_t rc;
    } cases[] = {
        {"bad ID", "NO SPACE", "PW", "VIEWER", "", "", 6243},
        {"long ID", "TOOLONGID", "PW", "VIEWER", "", "", 6243},
        {"taken ID", "CLERK01", "PW", "VIEWER", "", "", 8405},
        {"no password", "NEWONE", " ", "VIEWER", "", "", 6245},
        {"unknown set", "NEWONE", "PW", "NOSUCH", "", "", 8403},
        {"unknown server", "NEWONE", "PW", "VIEWER", "NOSERVER", "", 8408},
        {"unregistered collection", "NEWONE", "PW", "VIEWER", "OSDOV01", "NO.SUCH", 8409},
        {"all right", "NEWONE", "PW", "VIEWER", "OSDOV01", "DWX.CLLCT001", 0},
    };
    // The cases run in order, and only the last one creates NEWONE, so the earlier cases are not
    // refused for a taken ID.
    for (const Case &c : cases) {
        QV3_USER u = Rec<QV3_USER>();
        std::strcpy(u.id, c.id);
        std::strcpy(u.password, c.password);
        std::strcpy(u.privSet, c.privSet);
        std::strcpy(u.objServer, c.objServer);
        std::strcpy(u.collection, c.collection);
        Block b;
        // TOOLONGID has nine characters and is refused with 6243, as "NO SPACE" is for its blank.
        EXPECT_EQ(Qv3Adm_CreateUser(session, &u, 0, &b), c.rc) << c.what;
    }
    // A rename onto a taken ID.
    QV3_USER r = Rec<QV3_USER>();
    std::strcpy(r.id, "NEWONE");
    std::strcpy(r.newId, "CLERK01");
    Block b;
    // Renaming NEWONE onto the existing CLERK01 is refused with the same 8405 as creating a taken
    // ID.
    EXPECT_EQ(Qv3Adm_UpdateUser(session, &r, 0, 0, &b), 8405);
}

// A new language's code is three letters, whatever the client let through; nothing is stored
// for a refused one.
TEST_F(ClientLibs, ANewLanguagesCodeIsThreeLetters)
{
    ASSERT_EQ(LogonAdmin(), 0);
    struct Case {
        const char *code;
        int32_t rc;
    } cases[] = {{"D1", 8186}, {"Q", 8186}, {"7 9", 8186}, {"AB1", 8186}, {"", 6053}, {"ita", 0}};
    for (const Case &c : cases) {
        Block b;
        // The name passed with each code is "Language " followed by that code; empty gives 6053,
        // the others 8186, and "ita" is accepted.
        EXPECT_EQ(Qv3Adm_ApplyLanguage(session, 1, c.code, (std::string("Language ") + c.code).c_str(), 0, &b), c.rc)
            << c.code;
    }
    Block q;
    ASSERT_EQ(Qv3Adm_QueryLanguages(session, 0, &q), 0);
    std::vector<std::string> codes;
    for (const QV3_LANGUAGE &l : Records<QV3_LANGUAGE>(q))
        codes.push_back(l.code);
    Release(q);
    std::sort(codes.begin(), codes.end());
    // The sorted codes are exactly the three stored before plus "ITA", so "ita" was stored in
    // capitals and no refused code was stored.
    EXPECT_EQ(codes, (std::vector<std::string>{"DEU", "ENU", "FRA", "ITA"}));
}
