// What the library server's changes name: every name or number a change carries must name
// something that exists and fit its field (else the change is refused with its code and
// nothing is stored), and an object that something names is not deleted (the refusal reports
// the referrer) until that is gone. Two tables, one case each, against the real server.
#include "clientlibs_fixture.h"
#include "support/store_snapshot.h"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Set by each NamedObject case right after logon. The unname lambdas that take Steps & but do not
// use it make their deletes on this session.
QV3HANDLE g_session = 0;   // the session of the running case, for steps that need no Steps

using Call = std::function<int32_t(QV3HANDLE, const std::string &, QV3_RESULT *)>;

// Parses the table's text as a decimal int, and text that is not a number yields 0. Even the
// widest bad numbers, such as "65547", fit an int, so the full value is what gets passed on.
int Num(const std::string &text)
{
    return std::atoi(text.c_str());
}

// The password is always "PW1". The id is copied with strcpy, so it must fit u.id, while the other
// strings are cut to their fields by snprintf. An empty server or collection leaves that field
// empty, and the update rows pair the record with a change mask.
QV3_USER UserRecord(const char *id, const std::string &privSet, const std::string &server = "",
              const std::string &collection = "")
{
    QV3_USER u = Rec<QV3_USER>();
    std::strcpy(u.id, id);
    std::strcpy(u.password, "PW1");
    std::snprintf(u.privSet, sizeof u.privSet, "%s", privSet.c_str());
    std::snprintf(u.objServer, sizeof u.objServer, "%s", server.c_str());
    std::snprintf(u.collection, sizeof u.collection, "%s", collection.c_str());
    return u;
}

// Only a non-empty list sets choice64 to 3 and fills accessList. An empty list leaves both as Rec
// returned them, so a language-only configuration names no list.
QV3_LIBSRVCONFIG Config(const char *name, const std::string &language, const std::string &list = "")
{
    QV3_LIBSRVCONFIG c = Rec<QV3_LIBSRVCONFIG>();
    std::strcpy(c.name, name);
    std::snprintf(c.language, sizeof c.language, "%s", language.c_str());
    if (!list.empty()) {
        c.choice64 = 3;   // the access list chooses
        std::snprintf(c.accessList, sizeof c.accessList, "%s", list.c_str());
    }
    return c;
}

// number defaults to -1, the value the Type22NumberBelow row expects to be taken. name goes
// through strcpy and must fit itemName.
QV3_ENTITY22 Entity22Record(const char *name, const std::string &list, int16_t number = -1)
{
    QV3_ENTITY22 e = Rec<QV3_ENTITY22>();
    std::strcpy(e.itemName, name);
    std::snprintf(e.accessList, sizeof e.accessList, "%s", list.c_str());
    e.number103 = number;
    return e;
}

// A type-23 record over one member (the array lives in `member`).
QV3_ENTITY23 Entity23(const char *name, const std::string &list, char (&member)[QV3_ENTITY23_MEMBER_SIZE],
                      const std::string &id)
{
    QV3_ENTITY23 l = Rec<QV3_ENTITY23>();
    std::strcpy(l.listName, name);
    std::snprintf(l.accessList, sizeof l.accessList, "%s", list.c_str());
    l.choice53 = 1;
    std::snprintf(member, sizeof member, "%s", id.c_str());
    l.memberCount = 1;
    // members points into the caller's array, so the record is only usable while that array lives.
    // Every caller declares the array in the same scope as the call that sends the record.
    l.members = member;
    return l;
}

// An index-class record with at most one key field (kept in `field`).
QV3_INDEXCLASS Class(const char *name, const std::string &list, const std::string &language,
                     QV3_INDEXCLASSFIELD *field = nullptr)
{
    // When a field is given, fields points at the caller's object, which must outlive the call
    // that sends c. Without one, fields and fieldCount stay as Rec returned them.
    QV3_INDEXCLASS c = Rec<QV3_INDEXCLASS>();
    std::strcpy(c.name, name);
    std::snprintf(c.accessList, sizeof c.accessList, "%s", list.c_str());
    std::snprintf(c.language, sizeof c.language, "%s", language.c_str());
    if (field) {
        c.fields = field;
        c.fieldCount = 1;
    }
    return c;
}

// The number is narrowed to int16_t. The table's key-field numbers (100, 9999) fit, so the server
// sees the exact value.
QV3_INDEXCLASSFIELD Field(int number)
{
    QV3_INDEXCLASSFIELD f = Rec<QV3_INDEXCLASSFIELD>();
    f.attr = 2;
    f.keyFieldNo = static_cast<int16_t>(number);
    return f;
}

// A key field of dataType 1 with limits 1 to 10. The name goes through strcpy and must fit k.name.
QV3_KEYFIELD KeyFieldRecord(const char *name, const std::string &language)
{
    QV3_KEYFIELD k = Rec<QV3_KEYFIELD>();
    k.dataType = 1;
    k.lowerLimit = 1;
    k.upperLimit = 10;
    std::strcpy(k.name, name);
    std::snprintf(k.language, sizeof k.language, "%s", language.c_str());
    return k;
}

// Creates a one-part index named NEWINDEX on classNo over keyField. part lives on this frame and
// index.parts points at it, which holds because the server call returns before the frame ends.
// KeyFieldByAClassIndex later deletes the index by this same name.
int32_t CreateIndex(QV3HANDLE h, int classNo, int keyField, QV3_RESULT *b)
{
    QV3_CLASSINDEXPART part = Rec<QV3_CLASSINDEXPART>();
    part.keyFieldNo = static_cast<int16_t>(keyField);
    part.option = 1;
    QV3_CLASSINDEX index = Rec<QV3_CLASSINDEX>();
    index.option = 1;
    index.parts = &part;
    index.partCount = 1;
    std::strcpy(index.name, "NEWINDEX");
    return Qv3Adm_CreateClassIndex(h, classNo, &index, 0, b);
}

// Applies one entry with action 1, the code Steps::List also uses, while DropList and DeleteList
// pass 3. Kind 3 is used with a user name, 2 with a group, and 0 with an empty name and only a
// privilege set.
int32_t ApplyEntry(QV3HANDLE h, const char *list, int32_t kind, const std::string &name, const std::string &privSet,
                   QV3_RESULT *b)
{
    QV3_ACCESSENTRY e = AccessEntry(1, kind, name.c_str(), privSet.c_str());
    return Qv3Adm_ApplyAccessList(h, list, "", 1, &e, 1, 0, b);
}

// ---- Table 1: names and numbers that a change carries ------------------------------------

struct Carried {
    // Becomes the test-name suffix and what PrintTo shows, so each row's value must be unique and
    // usable as a gtest name.
    const char *what;
    const char *good;   // names an object that exists / fits its field: taken
    const char *bad;    // names none / does not fit: refused
    // Return code the bad value must produce. The test expects it both as the call's result and in
    // the result's rc.
    int32_t refused;
    // Makes the change with the value as text, and numeric rows convert it with Num.
    Call call;
};

// Rows ending in Changed (and the other update rows) change an object the good call expects to
// find: CLERK01, NIGHTLY, class 10 (INVOICES), key field 100 or the two identifiers. The remaining
// rows create a new object.
std::vector<Carried> CarriedNames()
{
    return {
        {"UserPrivilegeSet", "VIEWER", "NOSUCH", 8403,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_USER u = UserRecord("NEWUSER", v); return Qv3Adm_CreateUser(h, &u, 0, b); }},
        {"UserPrivilegeSetChanged", "OPERATOR", "NOSUCH", 8403,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_USER u = UserRecord("CLERK01", v);
             // The mask QV3_USER_CHANGE_PRIVSET limits the update to the privilege set, so the
             // empty server and collection from UserRecord are not part of the change.
             return Qv3Adm_UpdateUser(h, &u, QV3_USER_CHANGE_PRIVSET, 0, b);
         }},
        {"UserObjectServer", "OSDOV01", "NOSUCH", 8408,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_USER u = UserRecord("NEWUSER", "VIEWER", v); return Qv3Adm_CreateUser(h, &u, 0, b); }},
        {"UserCollection", "DWX.CLLCT001", "DWX.NONE", 8409,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_USER u = UserRecord("NEWUSER", "VIEWER", "OSDOV01", v);
             return Qv3Adm_CreateUser(h, &u, 0, b);
         }},
        {"UserObjectServerChanged", "OSDOV01", "NOSUCH", 8408,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // The mask names both server and collection, with the collection held at
             // DWX.CLLCT001, so only the server value varies between the good and bad calls.
             QV3_USER u = UserRecord("CLERK01", "", v, "DWX.CLLCT001");
             return Qv3Adm_UpdateUser(h, &u, QV3_USER_CHANGE_OBJSERVER | QV3_USER_CHANGE_COLLECTION, 0, b);
         }},
        {"UserCollectionChanged", "DWX.CLLCT002", "DWX.NONE", 8409,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // Here the server is held at OSKEP01 and only the collection varies. DWX.CLLCT002
             // must be accepted together with that server.
             QV3_USER u = UserRecord("CLERK01", "", "OSKEP01", v);
             return Qv3Adm_UpdateUser(h, &u, QV3_USER_CHANGE_OBJSERVER | QV3_USER_CHANGE_COLLECTION, 0, b);
         }},
        {"MembershipUser", "CLERK01", "NOSUCH", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return Qv3Adm_AddGroupMember(h, "ADMINS", v.c_str(), 0, b); }},
        {"MembershipGroup", "ADMINS", "NOSUCH", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return Qv3Adm_AddGroupMember(h, v.c_str(), "CLERK01", 0, b); }},
        {"AccessEntryUser", "CLERK01", "NOSUCH", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return ApplyEntry(h, "NEWACL", 3, v, "VIEWER", b); }},
        {"AccessEntryGroup", "CLERKS", "NOSUCH", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return ApplyEntry(h, "NEWACL", 2, v, "VIEWER", b); }},
        {"AccessEntryPrivilegeSet", "VIEWER", "NOSUCH", 8415,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return ApplyEntry(h, "NEWACL", 0, "", v, b); }},
        {"ConfigurationLanguage", "DEU", "QQQ", 7637,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_LIBSRVCONFIG c = Config("NEWCFG", v); return Qv3Adm_CreateLibServerConfig(h, &c, 0, b); }},
        {"ConfigurationAccessList", "PUBLIC", "NOSUCH", 7366,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // Passing a list makes Config set choice64 to 3, so the list name is part of the
             // change.
             QV3_LIBSRVCONFIG c = Config("NEWCFG", "ENU", v);
             return Qv3Adm_CreateLibServerConfig(h, &c, 0, b);
         }},
        {"ConfigurationLanguageChanged", "FRA", "QQQ", 7637,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_LIBSRVCONFIG c = Config("NIGHTLY", v); return Qv3Adm_UpdateLibServerConfig(h, &c, 0, b); }},
        {"ConfigurationAccessListChanged", "PUBLIC", "NOSUCH", 7366,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_LIBSRVCONFIG c = Config("NIGHTLY", "ENU", v);
             return Qv3Adm_UpdateLibServerConfig(h, &c, 0, b);
         }},
        {"Type22AccessList", "PUBLIC", "NOSUCH", 7366,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_ENTITY22 e = Entity22Record("New", v); return Qv3Adm_CreateEntity22(h, &e, 0, b); }},
        {"Type22AccessListChanged", "PUBLIC", "GHOST", 7366,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // A000000000000001 is the same identifier the type-23 rows use as their member.
             QV3_ENTITY22 e = Entity22Record("Renamed", v);
             return Qv3Adm_UpdateEntity22(h, "A000000000000001", &e, 0, b);
         }},
        {"Type23AccessList", "PUBLIC", "NOSUCH", 7366,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // m stays in scope until CreateEntity23 returns, as the members pointer requires.
             char m[QV3_ENTITY23_MEMBER_SIZE];
             QV3_ENTITY23 l = Entity23("New", v, m, "A000000000000001");
             return Qv3Adm_CreateEntity23(h, &l, 0, b);
         }},
        {"Type23AccessListChanged", "PUBLIC", "GHOST", 7366,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             char m[QV3_ENTITY23_MEMBER_SIZE];
             QV3_ENTITY23 l = Entity23("Renamed", v, m, "A000000000000001");
             return Qv3Adm_UpdateEntity23(h, "B000000000000001", &l, 0, b);
         }},
        {"Type23Member", "A000000000000001", "A000000000009999", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             char m[QV3_ENTITY23_MEMBER_SIZE];
             // The member identifier is the varied value and the list is held at PUBLIC.
             QV3_ENTITY23 l = Entity23("New", "PUBLIC", m, v);
             return Qv3Adm_CreateEntity23(h, &l, 0, b);
         }},
        {"IndexClassAccessList", "PUBLIC", "NOSUCH", 7076,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_INDEXCLASS c = Class("NEWCLASS", v, "ENU"); return Qv3Adm_CreateIndexClass(h, &c, 0, 0, 0, b); }},
        {"IndexClassFirstObjectServer", "OSDOV01", "NOSUCH", 7078,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_INDEXCLASS c = Class("NEWCLASS", "PUBLIC", "ENU");
             // text157 carries the first object server's name. The rename test below reads it back
             // from a class definition.
             std::snprintf(c.text157, sizeof c.text157, "%s", v.c_str());
             return Qv3Adm_CreateIndexClass(h, &c, 0, 0, 0, b);
         }},
        {"IndexClassFirstObjectServerChanged", "OSKEP01", "NOSUCH", 7078,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_INDEXCLASS c = Class("INVOICES", "PUBLIC", "ENU");
             std::snprintf(c.text157, sizeof c.text157, "%s", v.c_str());
             // Judging by the kind-2 rows, which pass 2 in the same slot, 1 is the kind and 10 is
             // the class number.
             return Qv3Adm_UpdateIndexClass(h, &c, 1, 10, 1, 0, 0, b);
         }},
        {"Kind2ClassFirstObjectServerChanged", "OSKEP01", "NOSUCH", 7078,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_INDEXCLASS c = Class("INVOICES", "PUBLIC", "ENU");
             // A kind-2 update also carries the class number in the record.
             c.classNo = 10;
             std::snprintf(c.text157, sizeof c.text157, "%s", v.c_str());
             return Qv3Adm_UpdateIndexClass(h, &c, 2, 10, 1, 0, 0, b);
         }},
        {"IndexClassAccessListChanged", "PUBLIC", "NOSUCH", 7076,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_INDEXCLASS c = Class("INVOICES", v, "ENU");
             return Qv3Adm_UpdateIndexClass(h, &c, 1, 10, 1, 0, 0, b);
         }},
        {"IndexClassKeyFieldChanged", "100", "9999", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // The class is updated with a single key field, so the field list is what the change
             // carries.
             QV3_INDEXCLASSFIELD f = Field(Num(v));
             QV3_INDEXCLASS c = Class("INVOICES", "PUBLIC", "ENU", &f);
             return Qv3Adm_UpdateIndexClass(h, &c, 1, 10, 1, 0, 0, b);
         }},
        {"IndexClassLanguage", "DEU", "QQQ", 7637,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_INDEXCLASS c = Class("NEWCLASS", "PUBLIC", v); return Qv3Adm_CreateIndexClass(h, &c, 0, 0, 0, b); }},
        {"IndexClassNameInALanguage", "FRA", "QQQ", 7637,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_INDEXCLASS c = Class("*FACTURES", "PUBLIC", v);
             // A name starting with '*' under a language. LanguageByANameInIt does the same with
             // *IC1, and this update passes 0 where most class updates pass 1.
             return Qv3Adm_UpdateIndexClass(h, &c, 1, 10, 0, 0, 0, b);
         }},
        {"IndexClassKeyField", "100", "9999", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_INDEXCLASSFIELD f = Field(Num(v));
             QV3_INDEXCLASS c = Class("NEWCLASS", "PUBLIC", "ENU", &f);
             // The new class's only key field is the varied number.
             return Qv3Adm_CreateIndexClass(h, &c, 0, 0, 0, b);
         }},
        {"Kind2ClassOfAClass", "10", "998", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_INDEXCLASS c = Class("NEWLINES", "PUBLIC", "ENU"); return Qv3Adm_CreateIndexClass(h, &c, Num(v), 0, 0, b); }},
        {"Kind2DefinitionClass", "10", "998", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_INDEXCLASS c = Class("INVOICES", "PUBLIC", "ENU");
             // In this row the record's classNo is the varied number, while the slot passed to the
             // call stays 10.
             c.classNo = static_cast<int16_t>(Num(v));
             return Qv3Adm_UpdateIndexClass(h, &c, 2, 10, 1, 0, 0, b);
         }},
        {"Kind2DefinitionNumber", "10", "998", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             QV3_INDEXCLASS c = Class("INVOICES", "PUBLIC", "ENU");
             c.classNo = 10;
             // In this row the number slot varies, while the record's classNo stays 10.
             return Qv3Adm_UpdateIndexClass(h, &c, 2, Num(v), 1, 0, 0, b);
         }},
        {"ClassIndexClass", "10", "998", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return CreateIndex(h, Num(v), 100, b); }},
        {"ClassIndexKeyField", "100", "9999", 6052,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return CreateIndex(h, 10, Num(v), b); }},
        {"ExtensionItemClass", "10", "998", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return Qv3Ses_CreateItem(h, 1, Num(v), 0, nullptr, 2, 0, b); }},
        {"KeyFieldLanguage", "DEU", "QQQ", 7637,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_KEYFIELD k = KeyFieldRecord("NEWKEY", v); return Qv3Adm_CreateKeyField(h, &k, 0, b); }},
        {"KeyFieldNameInALanguage", "FRA", "QQQ", 7637,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_KEYFIELD k = KeyFieldRecord("*CLIENT", v); return Qv3Adm_UpdateKeyField(h, 100, &k, 0, 0, b); }},
        // Numbers that the field cannot hold name nothing, never the object of their low 16 bits.
        {"ClassNumberDeleted", "11", "65547", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return Qv3Adm_DeleteIndexClass(h, 1, Num(v), 0, b); }},
        {"ClassNumberRenamed", "10", "-65526", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // Each bad number shares its low 16 bits with its row's good one: 65547 = 65536 + 11,
             // -65526 = 10 - 65536, 65546 = 65536 + 10, 65636 = 65536 + 100. A change that
             // truncated would reach an existing object instead of being refused.
             QV3_INDEXCLASS c = Class("RENAMED", "PUBLIC", "ENU");
             return Qv3Adm_UpdateIndexClass(h, &c, 1, Num(v), 0, 0, 0, b);
         }},
        {"ClassNumberOfAClassIndex", "10", "-65526", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return CreateIndex(h, Num(v), 100, b); }},
        {"ClassNumberOfAnItem", "10", "65546", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { return Qv3Ses_CreateItem(h, 1, Num(v), 0, nullptr, 2, 0, b); }},
        {"KeyFieldNumberChanged", "100", "65636", 6054,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) { QV3_KEYFIELD k = KeyFieldRecord("CUSTNUM", "ENU"); return Qv3Adm_UpdateKeyField(h, Num(v), &k, 0, 0, b); }},
        {"Type22NumberAbove", "9999", "10000", 6052,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // The cast to int16_t keeps both 9999 and 10000 exact, so the refusal comes from the
             // server's range check, not from the narrowing.
             QV3_ENTITY22 e = Entity22Record("New", "PUBLIC", static_cast<int16_t>(Num(v)));
             return Qv3Adm_CreateEntity22(h, &e, 0, b);
         }},
        {"Type22NumberBelow", "-1", "-2", 6052,
         [](QV3HANDLE h, const std::string &v, QV3_RESULT *b) {
             // With -1 taken and -2 refused, -1 is the lowest accepted value, matching
             // Entity22Record's default.
             QV3_ENTITY22 e = Entity22Record("New", "PUBLIC", static_cast<int16_t>(Num(v)));
             return Qv3Adm_CreateEntity22(h, &e, 0, b);
         }},
    };
}

// gtest finds this overload by argument-dependent lookup and prints only the row's name, not its
// std::function.
void PrintTo(const Carried &c, std::ostream *os)
{
    *os << c.what;
}

class CarriedName : public ClientLibs, public ::testing::WithParamInterface<Carried> {};

TEST_P(CarriedName, OneThatExistsIsTakenOneThatDoesNotIsRefusedAndNothingIsStored)
{
    const Carried &c = GetParam();
    // ASSERT stops the case at once if there is no session, since every later call needs one.
    ASSERT_EQ(LogonAdmin(), 0);
    // A snapshot of the committed catalogue. Both halves of the case compare against it.
    const std::string before = storetest::CommittedContent(store->catalogueFile(), true);
    Block refused;
    // The bad value goes first, so it meets the store as the fixture left it and the snapshot
    // still shows the untouched store.
    EXPECT_EQ(c.call(session, c.bad, &refused), c.refused) << c.bad;
    // The unary plus hands EXPECT_EQ a copied value rather than a reference to the record's field.
    EXPECT_EQ(+refused.rc, c.refused);
    EXPECT_EQ(+refused.data, 0) << "a refusal carries no reply";
    EXPECT_TRUE(storetest::CommittedContent(store->catalogueFile(), true) == before) << "nothing stored";
    Block taken;
    // Counts replies not yet freed. Rows that answer with a new identifier add one, and rows that
    // answer with a number add none.
    const size_t outstanding = qv3test::LedgerOutstanding().size();
    EXPECT_EQ(c.call(session, c.good, &taken), 0) << c.good;
    if (qv3test::LedgerOutstanding().size() > outstanding)
        Release(taken);   // a reply (a new identifier), not a number
    // A changed snapshot shows that the good call stored something, not merely that it returned 0.
    EXPECT_FALSE(storetest::CommittedContent(store->catalogueFile(), true) == before) << "the change was made";
}

// The suffix comes from Carried::what, e.g.
// EachChange/CarriedName.OneThat...IsStored/UserCollection.
INSTANTIATE_TEST_SUITE_P(EachChange, CarriedName, ::testing::ValuesIn(CarriedNames()),
                         [](const ::testing::TestParamInfo<Carried> &i) { return std::string(i.param.what); });

// ---- Table 2: objects that others name ---------------------------------------------------

// What a case makes and removes through the server (each step asserts its own success).
struct Steps {
    // The session every step uses, filled by aggregate initialization as in Steps{session}.
    QV3HANDLE h = 0;
    // EXPECT rather than ASSERT, so a failed step records a failure and returns. Each NamedObject
    // case checks HasFailure once the whole setup has run.
    int32_t Ok(int32_t rc, const char *what)
    {
        EXPECT_EQ(rc, 0) << what;
        return rc;
    }
    // Action 1 with no entries: an access list with nothing in it.
    void List(const char *name) { Block b; Ok(Qv3Adm_ApplyAccessList(h, name, "", 1, nullptr, 0, 0, &b), name); }
    void Entry(const char *list, int32_t kind, const char *name, const char *privSet)
    {
        Block b;
        Ok(ApplyEntry(h, list, kind, name, privSet, &b), list);
    }
    void DropList(const char *name) { Block b; Ok(Qv3Adm_ApplyAccessList(h, name, "", 3, nullptr, 0, 0, &b), name); }
    // The privilege string is "1". The name goes through strcpy and must fit p.name.
    void PrivSet(const char *name)
    {
        QV3_PRIVSET p = Rec<QV3_PRIVSET>();
        std::strcpy(p.name, name);
        std::strcpy(p.privs, "1");
        Block b;
        Ok(Qv3Adm_CreatePrivSet(h, &p, 0, &b), name);
    }
    void User(const char *id, const char *privSet, const char *server = "")
    {
        QV3_USER u = ::UserRecord(id, privSet, server);
        Block b;
        Ok(Qv3Adm_CreateUser(h, &u, 0, &b), id);
    }
    void DropUser(const char *id) { Block b; Ok(Qv3Adm_DeleteUser(h, id, 0, &b), id); }
    // The server answers the new key field's number in data, returned here as an int. There is no
    // reply buffer to free.
    int KeyField(const char *name, const char *language = "ENU")
    {
        QV3_KEYFIELD k = ::KeyFieldRecord(name, language);
        Block b;
        Ok(Qv3Adm_CreateKeyField(h, &k, 0, &b), name);
        return static_cast<int>(b.data);
    }
    // A class (of `ofClass` > 0: a kind-2 class of it) with at most one key field.
    int Class(const char *name, const char *list = "PUBLIC", int keyField = 0, const char *language = "ENU",
              int ofClass = 0, const char *server = "", const char *collection = "")
    {
        // The field record is built even for 0, but it is attached only when keyField is nonzero.
        QV3_INDEXCLASSFIELD f = Field(keyField);
        QV3_INDEXCLASS c = ::Class(name, list, language, keyField ? &f : nullptr);
        // An empty server or collection leaves text157 or text112 empty.
        std::snprintf(c.text157, sizeof c.text157, "%s", server);
        std::snprintf(c.text112, sizeof c.text112, "%s", collection);
        Block b;
        Ok(Qv3Adm_CreateIndexClass(h, &c, ofClass, 0, 0, &b), name);
        // As with KeyField, data holds the new class's number.
        return static_cast<int>(b.data);
    }
    void DropClass(int number, int kind = 1) { Block b; Ok(Qv3Adm_DeleteIndexClass(h, kind, number, 0, &b), "class"); }
    // An extension item of the class in system class 4 or 5 with one value at a position.
    void Extension(int systemClass, int classNo, int position, const std::string &value)
    {
        // The item's class-number attribute is 12 in system class 4 and 33 in class 5, and
        // positions count from it. For example, system class 4 at position 11 writes attribute 23.
        // The last test searches on these same attributes.
        const int first = systemClass == 4 ? 12 : 33;
        std::string number = std::to_string(classNo);
        QV3_ATTRVALUE a[2] = {Rec<QV3_ATTRVALUE>(), Rec<QV3_ATTRVALUE>()};
        a[0].attrNo = static_cast<int16_t>(first);
        // Both value pointers point into the local strings number and v. They stay valid until
        // CreateItem returns.
        a[0].value = number.data();
        std::string v = value;
        a[1].attrNo = static_cast<int16_t>(first + position);
        a[1].value = v.data();
        Block b;
        // Creating the item returns a reply, which is freed at once so the ledger stays clean.
        Ok(Qv3Ses_CreateItem(h, 1, systemClass, 2, a, 2, 0, &b), "extension item");
        Release(b);
    }
    std::string Entity22(const char *name, const char *list = "PUBLIC")
    {
        QV3_ENTITY22 e = ::Entity22Record(name, list);
        Block b;
        Ok(Qv3Adm_CreateEntity22(h, &e, 0, &b), name);
        // The identifier is copied out of the reply before Release frees it. It stays empty when
        // no reply came back.
        const std::string id = b.data ? reinterpret_cast<const char *>(b.data) : "";
        Release(b);
        return id;
    }
    std::string Entity23(const char *name, const std::string &member, const char *list = "PUBLIC")
    {
        char m[QV3_ENTITY23_MEMBER_SIZE];
        QV3_ENTITY23 l = ::Entity23(name, list, m, member);
        Block b;
        Ok(Qv3Adm_CreateEntity23(h, &l, 0, &b), name);
        const std::string id = b.data ? reinterpret_cast<const char *>(b.data) : "";
        Release(b);
        return id;
    }
    void Config(const char *name, const char *language, const char *list = "")
    {
        QV3_LIBSRVCONFIG c = ::Config(name, language, list);
        Block b;
        Ok(Qv3Adm_CreateLibServerConfig(h, &c, 0, &b), name);
    }
    void Language(const char *code) { Block b; Ok(Qv3Adm_ApplyLanguage(h, 1, code, code, 0, &b), code); }
    void Server(const char *name)
    {
        QV3_OBJSERVER r = Rec<QV3_OBJSERVER>();
        std::strcpy(r.name, name);
        Block b;
        Ok(Qv3Adm_ApplyObjServer(h, &r, "", 1, 0, &b), name);
    }
    // Registers the collection for the server; answers the registration's number.
    int Link(const char *server, const char *collection)
    {
        Block b;
        Ok(Qv3Adm_SetStorageEntity1Link(h, 1, server, collection, "", 0, &b), collection);
        Block q;
        EXPECT_EQ(Qv3Adm_QueryLinkedStorageEntities1(h, server, 0, &q), 0);
        int number = 0;
        // The records start after a header of QV3_ENTITY1LINK_HEADER bytes. Each is copied out
        // with memcpy instead of being read in place.
        const auto *base = reinterpret_cast<const uint8_t *>(q.data) + QV3_ENTITY1LINK_HEADER;
        for (intptr_t i = 0; i < q.count; ++i) {
            QV3_ENTITY1LINK e;
            std::memcpy(&e, base + i * sizeof e, sizeof e);
            // When names repeat, the last match wins. With no match the answer is 0.
            if (std::string(e.name) == collection)
                number = e.number;
        }
        Release(q);
        return number;
    }
    int ServerNumber(const char *name)
    {
        Block b;
        EXPECT_EQ(Qv3Adm_QueryObjServers(h, 0, &b), 0);
        int number = 0;
        for (intptr_t i = 0; i < b.count; ++i) {
            // Unlike Link, the reply is read in place as an array of QV3_OBJSERVER. The value of
            // the last record named name is returned, or 0 if none matches.
            const auto *r = reinterpret_cast<const QV3_OBJSERVER *>(b.data) + i;
            if (std::string(r->name) == name)
                number = r->value;
        }
        Release(b);
        return number;
    }
    void Release(QV3_RESULT &b)
    {
        // The status of FreeReply is ignored. Zeroing data makes a second Release of the same
        // block do nothing.
        if (b.data) {
            Block s;
            Qv3Buf_FreeReply(h, reinterpret_cast<void *>(b.data), &s);
            b.data = 0;
        }
    }
};

struct Named {
    const char *what;
    // The type code the in-use report must give for the object.
    int objectType;
    const char *object;   // its name in the report
    // Expected return of the first delete attempt.
    int32_t refused;      // 6064, or 7639 for a language
    // The type code and name the report must give for what still names the object.
    int referrerType;
    const char *referrer;
    // Makes the object and what names it; returns how to delete the object.
    std::function<std::function<int32_t(QV3HANDLE, QV3_RESULT *)>(Steps &)> name;
    std::function<void(Steps &)> unname;   // removes what names it
};

// State shared between a case's steps (numbers and identifiers the server gave).
struct Made {
    // kind2 also serves as a plain second class number (IC2) in IndexClassByAReferencePage.
    int keyField = 0, cls = 0, kind2 = 0;
    std::string id22, id23;
};
// The table's lambdas capture nothing, so the numbers and identifiers they get from the server are
// kept here. Each case resets this first.
Made g_made;

// Each Delete helper captures only a string literal's pointer, which stays valid for the whole
// run.
std::function<int32_t(QV3HANDLE, QV3_RESULT *)> DeletePrivSet(const char *name)
{
    return [name](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeletePrivSet(h, name, 0, b); };
}
std::function<int32_t(QV3HANDLE, QV3_RESULT *)> DeleteList(const char *name)
{
    return [name](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyAccessList(h, name, "", 3, nullptr, 0, 0, b); };
}
// Reads g_made.keyField only when called, so it deletes the number the name step stored.
std::function<int32_t(QV3HANDLE, QV3_RESULT *)> DeleteKeyField()
{
    return [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteKeyField(h, g_made.keyField, 0, b); };
}
// The same call Steps::Language makes with action 1, here with 3.
std::function<int32_t(QV3HANDLE, QV3_RESULT *)> DeleteLanguage(const char *code)
{
    return [code](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyLanguage(h, 3, code, code, 0, b); };
}
std::function<int32_t(QV3HANDLE, QV3_RESULT *)> DeleteServer(const char *name)
{
    return [name](QV3HANDLE h, QV3_RESULT *b) {
        QV3_OBJSERVER r = Rec<QV3_OBJSERVER>();
        std::strcpy(r.name, name);
        return Qv3Adm_ApplyObjServer(h, &r, "", 3, 0, b);
    };
}

// The same link call Steps::Link makes with action 1, here with 3.
std::function<int32_t(QV3HANDLE, QV3_RESULT *)> DeleteLink(const char *server, const char *collection)
{
    return [server, collection](QV3HANDLE h, QV3_RESULT *b) {
        return Qv3Adm_SetStorageEntity1Link(h, 3, server, collection, "", 0, b);
    };
}

// In each row, name creates the object and one referrer and returns the object's delete. unname
// removes only that referrer, after which the same delete must succeed.
std::vector<Named> NamedObjects()
{
    // Deletes the kind-1 class whose number the row's name step stored in g_made.cls.
    auto dropClass = [](Steps &s) { s.DropClass(g_made.cls); };
    return {
        {"PrivilegeSetByAUser", 19, "P1", 6064, 25, "U1",
         [](Steps &s) { s.PrivSet("P1"); s.User("U1", "P1"); return DeletePrivSet("P1"); },
         [](Steps &s) { s.DropUser("U1"); }},
        {"PrivilegeSetByAnAccessEntry", 19, "P1", 6064, 21, "L1",
         [](Steps &s) { s.PrivSet("P1"); s.Entry("L1", 0, "", "P1"); return DeletePrivSet("P1"); },
         [](Steps &s) { s.DropList("L1"); }},
        {"AccessListByAConfiguration", 21, "L1", 6064, 4, "C1",
         [](Steps &s) { s.List("L1"); s.Config("C1", "ENU", "L1"); return DeleteList("L1"); },
         [](Steps &) { Block b; EXPECT_EQ(Qv3Adm_DeleteLibServerConfig(g_session, "C1", 0, &b), 0); }},
        {"AccessListByAnIndexClass", 21, "L1", 6064, 3, "IC1",
         [](Steps &s) { s.List("L1"); g_made.cls = s.Class("IC1", "L1"); return DeleteList("L1"); }, dropClass},
        {"AccessListByAKind2Class", 21, "L1", 6064, 3, "K2",
         [](Steps &s) { s.List("L1"); g_made.kind2 = s.Class("K2", "L1", 0, "ENU", 10); return DeleteList("L1"); },
         [](Steps &s) { s.DropClass(g_made.kind2, 2); }},
        {"AccessListByAType22Object", 21, "L1", 6064, 22, "E22",
         [](Steps &s) { s.List("L1"); g_made.id22 = s.Entity22("E22", "L1"); return DeleteList("L1"); },
         [](Steps &) { Block b; EXPECT_EQ(Qv3Adm_DeleteEntity22(g_session, g_made.id22.c_str(), 0, &b), 0); }},
        {"AccessListByAType23Object", 21, "L1", 6064, 23, "E23",
         [](Steps &s) { s.List("L1"); g_made.id23 = s.Entity23("E23", "A000000000000001", "L1"); return DeleteList("L1"); },
         [](Steps &) { Block b; EXPECT_EQ(Qv3Adm_DeleteEntity23(g_session, g_made.id23.c_str(), 0, &b), 0); }},
        {"KeyFieldByAnIndexClass", 2, "KF1", 6064, 3, "IC1",
         [](Steps &s) { g_made.keyField = s.KeyField("KF1"); g_made.cls = s.Class("IC1", "PUBLIC", g_made.keyField); return DeleteKeyField(); },
         dropClass},
        {"KeyFieldByAKind2Class", 2, "KF1", 6064, 3, "K2",
         [](Steps &s) {
             g_made.keyField = s.KeyField("KF1");
             // Passing 10 as ofClass makes K2 a kind-2 class of class 10, holding the key field.
             g_made.kind2 = s.Class("K2", "PUBLIC", g_made.keyField, "ENU", 10);
             return DeleteKeyField();
         },
         [](Steps &s) { s.DropClass(g_made.kind2, 2); }},
        {"KeyFieldByAClassIndex", 2, "KF1", 6064, 3, "IC1",
         [](Steps &s) {
             g_made.keyField = s.KeyField("KF1");
             g_made.cls = s.Class("IC1", "PUBLIC", g_made.keyField);
             Block b;
             // The index over the key field is created while the class still lists the field.
             s.Ok(CreateIndex(s.h, g_made.cls, g_made.keyField, &b), "class index");
             // The class drops the key field; its index still names it.
             QV3_INDEXCLASS c = Class("IC1", "PUBLIC", "ENU");
             Block u;
             s.Ok(Qv3Adm_UpdateIndexClass(s.h, &c, 1, g_made.cls, 1, 0, 0, &u), "class changed");
             return DeleteKeyField();
         },
         [](Steps &s) { Block b; s.Ok(Qv3Adm_DeleteClassIndex(s.h, g_made.cls, "NEWINDEX", 0, &b), "index deleted"); }},
        {"KeyFieldByAReferencePage", 2, "KF1", 6064, 3, "IC1",
         [](Steps &s) {
             // The key field's number goes into the class-4 item at position 11, i.e. attribute 12
             // + 11 = 23. The report names the class IC1 as the referrer.
             g_made.keyField = s.KeyField("KF1");
             g_made.cls = s.Class("IC1");
             s.Extension(4, g_made.cls, 11, std::to_string(g_made.keyField));
             return DeleteKeyField();
         },
         dropClass},
        {"KeyFieldByAClass5Item", 2, "KF1", 6064, 3, "IC1",
         [](Steps &s) {
             g_made.keyField = s.KeyField("KF1");
             g_made.cls = s.Class("IC1");
             // System class 5 at position 1 is attribute 33 + 1 = 34.
             s.Extension(5, g_made.cls, 1, std::to_string(g_made.keyField));
             return DeleteKeyField();
         },
         dropClass},
        {"IndexClassByAReferencePage", 3, "IC2", 6064, 3, "IC1",
         [](Steps &s) {
             g_made.cls = s.Class("IC1");
             g_made.kind2 = s.Class("IC2");
             // Position 12 (attribute 24) names IC2's number in IC1's class-4 item. Deleting IC2
             // must then report IC1.
             s.Extension(4, g_made.cls, 12, std::to_string(g_made.kind2));
             // Reads g_made.kind2 when called. Here it holds IC2's number, not a kind-2 class.
             return [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteIndexClass(h, 1, g_made.kind2, 0, b); };
         },
         dropClass},
        {"Type22ObjectByAType23Object", 22, "E22", 6064, 23, "E23",
         [](Steps &s) {
             g_made.id22 = s.Entity22("E22");
             // E23's single member is E22's identifier, so E23 is what keeps E22.
             g_made.id23 = s.Entity23("E23", g_made.id22);
             return [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteEntity22(h, g_made.id22.c_str(), 0, b); };
         },
         [](Steps &) { Block b; EXPECT_EQ(Qv3Adm_DeleteEntity23(g_session, g_made.id23.c_str(), 0, &b), 0); }},
        {"Type23ObjectByAReferencePage", 23, "E23", 6064, 3, "IC1",
         [](Steps &s) {
             g_made.id23 = s.Entity23("E23", "A000000000000001");
             g_made.cls = s.Class("IC1");
             // Position 9 (attribute 21) holds the type-23 identifier itself as the value.
             s.Extension(4, g_made.cls, 9, g_made.id23);
             return [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteEntity23(h, g_made.id23.c_str(), 0, b); };
         },
         dropClass},
        {"LanguageByAKeyField", 26, "XXA", 7639, 2, "KF1",
         [](Steps &s) { s.Language("XXA"); g_made.keyField = s.KeyField("KF1", "XXA"); return DeleteLanguage("XXA"); },
         [](Steps &) { Block b; EXPECT_EQ(Qv3Adm_DeleteKeyField(g_session, g_made.keyField, 0, &b), 0); }},
        {"LanguageByAnIndexClass", 26, "XXA", 7639, 3, "IC1",
         [](Steps &s) { s.Language("XXA"); g_made.cls = s.Class("IC1", "PUBLIC", 0, "XXA"); return DeleteLanguage("XXA"); },
         dropClass},
        {"LanguageByAConfiguration", 26, "XXA", 7639, 4, "C1",
         [](Steps &s) { s.Language("XXA"); s.Config("C1", "XXA"); return DeleteLanguage("XXA"); },
         [](Steps &) { Block b; EXPECT_EQ(Qv3Adm_DeleteLibServerConfig(g_session, "C1", 0, &b), 0); }},
        {"LanguageByANameInIt", 26, "XXA", 7639, 3, "IC1",
         [](Steps &s) {
             s.Language("XXA");
             g_made.cls = s.Class("IC1");
             QV3_INDEXCLASS c = Class("*IC1", "PUBLIC", "XXA");
             Block b;
             // Adds the name *IC1 under language XXA to the existing class. The report still names
             // the class as IC1.
             s.Ok(Qv3Adm_UpdateIndexClass(s.h, &c, 1, g_made.cls, 0, 0, 0, &b), "name in XXA");
             return DeleteLanguage("XXA");
         },
         dropClass},
        {"UserByAnAccessEntry", 25, "U1", 6064, 21, "L1",
         [](Steps &s) {
             s.User("U1", "VIEWER");
             s.Entry("L1", 3, "U1", "VIEWER");
             // The entry names U1, so deleting the user must be refused until the list is dropped.
             return [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteUser(h, "U1", 0, b); };
         },
         [](Steps &s) { s.DropList("L1"); }},
        {"GroupByAnAccessEntry", 24, "G1", 6064, 21, "L1",
         [](Steps &s) {
             Block b;
             s.Ok(Qv3Adm_CreateUserGroup(s.h, "G1", 0, &b), "G1");
             s.Entry("L1", 2, "G1", "VIEWER");
             return [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteUserGroup(h, "G1", 0, b); };
         },
         [](Steps &s) { s.DropList("L1"); }},
        {"ObjectServerByAUser", 27, "OSX", 6064, 25, "U1",
         [](Steps &s) { s.Server("OSX"); s.User("U1", "VIEWER", "OSX"); return DeleteServer("OSX"); },
         [](Steps &s) { s.DropUser("U1"); }},
        {"ObjectServerByAnIndexClass", 27, "OSX", 6064, 3, "IC1",
         [](Steps &s) { s.Server("OSX"); g_made.cls = s.Class("IC1", "PUBLIC", 0, "ENU", 0, "OSX"); return DeleteServer("OSX"); },
         dropClass},
        {"ObjectServerByAnObjectServerPage", 27, "OSX", 6064, 3, "IC1",
         [](Steps &s) {
             s.Server("OSX");
             g_made.cls = s.Class("IC1");
             // Position 3 holds the number the server gave OSX, looked up after the server exists.
             s.Extension(4, g_made.cls, 3, std::to_string(s.ServerNumber("OSX")));
             return DeleteServer("OSX");
         },
         dropClass},
        {"RegistrationByAnIndexClassesFirstPair", 28, "OSX C.ONE", 6064, 3, "IC1",
         [](Steps &s) {
             s.Server("OSX");
             s.Link("OSX", "C.ONE");
             // IC1's server and collection fields make OSX with C.ONE its first pair. The report
             // names the registration as "OSX C.ONE".
             g_made.cls = s.Class("IC1", "PUBLIC", 0, "ENU", 0, "OSX", "C.ONE");
             return DeleteLink("OSX", "C.ONE");
         },
         dropClass},
        {"RegistrationByAnObjectServerPage", 28, "OSX C.TWO", 6064, 3, "IC1",
         [](Steps &s) {
             s.Server("OSX");
             const int link = s.Link("OSX", "C.TWO");
             g_made.cls = s.Class("IC1");
             // Position 4 holds the registration's number as returned by Link.
             s.Extension(4, g_made.cls, 4, std::to_string(link));
             return DeleteLink("OSX", "C.TWO");
         },
         dropClass},
    };
}

// Prints only the row's name, for the same reason as the Carried overload.
void PrintTo(const Named &c, std::ostream *os)
{
    *os << c.what;
}

class NamedObject : public ClientLibs, public ::testing::WithParamInterface<Named> {};

TEST_P(NamedObject, IsKeptWhileNamedWithTheReferrerReportedThenDeleted)
{
    const Named &c = GetParam();
    ASSERT_EQ(LogonAdmin(), 0);
    // Set before name runs, since some unname lambdas delete on g_session.
    g_session = session;
    // Clears numbers left by the previous case, so a delete lambda never reads a stale one.
    g_made = Made{};
    Steps steps{session};
    const auto del = c.name(steps);
    // Stops the case if any step failed, before a delete is attempted against a half-made setup.
    ASSERT_FALSE(HasFailure()) << "the case was made";
    const std::string before = storetest::CommittedContent(store->catalogueFile(), true);
    Block refused;
    // The delete is tried while the referrer still exists.
    EXPECT_EQ(del(session, &refused), c.refused);
    ASSERT_EQ(+refused.kind, QV3_REPLY_INUSE);
    // Checked before the reply is cast and read as a QV3_INUSE.
    ASSERT_NE(+refused.data, 0);
    const auto *report = reinterpret_cast<const QV3_INUSE *>(refused.data);
    // cb must equal the record's size, which confirms the layout the fields below are read
    // through.
    EXPECT_EQ(report->cb, int32_t(sizeof(QV3_INUSE)));
    EXPECT_EQ(report->objectType, c.objectType);
    EXPECT_STREQ(report->objectName, c.object);
    EXPECT_EQ(report->referrerType, c.referrerType);
    EXPECT_STREQ(report->referrerName, c.referrer);
    // Freed before the snapshot compare, so the ledger check at the end covers this reply too.
    Release(refused);
    EXPECT_TRUE(storetest::CommittedContent(store->catalogueFile(), true) == before) << "nothing deleted";

    // Runs only after the report was checked, so the second delete below shows that this referrer
    // was the only one.
    c.unname(steps);
    Block deleted;
    EXPECT_EQ(del(session, &deleted), 0) << "once nothing names it";
    std::string why;
    // Fails if any reply handed out in the case was not freed. why carries the details.
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

INSTANTIATE_TEST_SUITE_P(EachKind, NamedObject, ::testing::ValuesIn(NamedObjects()),
                         [](const ::testing::TestParamInfo<Named> &i) { return std::string(i.param.what); });

// Deleting the user ID one is logged on with is reported as such (referrer type 0).
TEST_F(ClientLibs, DeletingOnesOwnUserIdReportsTheLogon)
{
    // The session is logged on as VLTADMIN, so this user ID is in use by the logon itself.
    ASSERT_EQ(LogonAdmin(), 0);
    Block own;
    // 6064 is the same in-use code the NamedObject table expects. The report has no record as
    // referrer.
    EXPECT_EQ(Qv3Adm_DeleteUser(session, "VLTADMIN", 0, &own), 6064);
    ASSERT_EQ(+own.kind, QV3_REPLY_INUSE);
    const auto *report = reinterpret_cast<const QV3_INUSE *>(own.data);
    EXPECT_EQ(report->objectType, 25);
    EXPECT_STREQ(report->objectName, "VLTADMIN");
    EXPECT_EQ(report->referrerType, 0);
    Release(own);
}

// A rename carries over to what names the renamed object by name, so that the referrer still
// names it (and still keeps it from being deleted): an access-list entry follows its user or
// group, an index class its first object server. A new name that the referrer's field cannot
// hold is refused, and nothing changes.
TEST_F(ClientLibs, ARenameCarriesOverToWhatNamesTheObject)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Steps s{session};
    s.User("U1", "VIEWER");
    s.Entry("L1", 3, "U1", "VIEWER");
    // scratch is a reply block the test reuses for calls whose answer it never reads.
    ASSERT_EQ(Qv3Adm_CreateUserGroup(session, "G1", 0, &scratch), 0);
    s.Entry("L2", 2, "G1", "VIEWER");
    s.Server("OSX");
    // The class is created with OSX as its first object server, so the later server rename must
    // carry over to it.
    const int cls = s.Class("IC1", "PUBLIC", 0, "ENU", 0, "OSX");
    ASSERT_FALSE(HasFailure());

    QV3_USER user = UserRecord("U1", "VIEWER");
    // newId renames U1 to U2. The change mask is 0 for this update.
    std::strcpy(user.newId, "U2");
    ASSERT_EQ(Qv3Adm_UpdateUser(session, &user, 0, 0, &scratch), 0);
    ASSERT_EQ(Qv3Adm_RenameUserGroup(session, "G1", "G2", 0, &scratch), 0);
    QV3_OBJSERVER server = Rec<QV3_OBJSERVER>();
    std::strcpy(server.name, "OSX");
    // The class keeps 8 characters of its first object server's name.
    const std::string before = storetest::CommittedContent(store->catalogueFile(), true);
    EXPECT_EQ(Qv3Adm_ApplyObjServer(session, &server, "OSLONGNAME", 2, 0, &scratch), 6053);
    EXPECT_TRUE(storetest::CommittedContent(store->catalogueFile(), true) == before) << "nothing renamed";
    // OSY fits within 8 characters, so this rename is taken and carried to IC1.
    ASSERT_EQ(Qv3Adm_ApplyObjServer(session, &server, "OSY", 2, 0, &scratch), 0);

    struct Case {
        const char *what;
        std::function<int32_t(QV3_RESULT *)> remove;
        int referrerType;
        const char *referrer;
    };
    // Each removal goes by the new name. The old names are not tried.
    const Case cases[] = {
        {"user", [&](QV3_RESULT *b) { return Qv3Adm_DeleteUser(session, "U2", 0, b); }, 21, "L1"},
        {"group", [&](QV3_RESULT *b) { return Qv3Adm_DeleteUserGroup(session, "G2", 0, b); }, 21, "L2"},
        {"object server",
         [&](QV3_RESULT *b) {
             QV3_OBJSERVER r = Rec<QV3_OBJSERVER>();
             std::strcpy(r.name, "OSY");
             return Qv3Adm_ApplyObjServer(session, &r, "", 3, 0, b);
         },
         3, "IC1"},
    };
    for (const Case &c : cases) {
        // Labels any failure inside the loop with the case it came from.
        SCOPED_TRACE(c.what);
        Block refused;
        EXPECT_EQ(c.remove(&refused), 6064) << "still named under its new name";
        ASSERT_EQ(+refused.kind, QV3_REPLY_INUSE);
        const auto *report = reinterpret_cast<const QV3_INUSE *>(refused.data);
        EXPECT_EQ(report->referrerType, c.referrerType);
        EXPECT_STREQ(report->referrerName, c.referrer);
        Release(refused);
    }
    Block d;
    // Reads IC1's kind-1 definition to see the carried-over server name in text157.
    ASSERT_EQ(Qv3Ses_QueryIndexClassDefinition(session, 1, cls, 0, &d), 0);
    EXPECT_STREQ(reinterpret_cast<const QV3_INDEXCLASS *>(d.data)->text157, "OSY");
    Release(d);
    // A user made under the old ID is handed nothing that the list granted the renamed one.
    Block entries;
    ASSERT_EQ(Qv3Adm_QueryAccessLists(session, "L1", 0, &entries), 0);
    ASSERT_EQ(+entries.count, 1);
    const auto *list = reinterpret_cast<const QV3_ACCESSLIST *>(entries.data);
    ASSERT_EQ(+list->entryCount, 1);
    QV3_ACCESSENTRY *first = nullptr;
    // The entries pointer sits inside a packed record, so it is copied out with memcpy instead of
    // being read through the struct.
    std::memcpy(&first, reinterpret_cast<const uint8_t *>(list) + offsetof(QV3_ACCESSLIST, entries), sizeof first);
    EXPECT_STREQ(first->name, "U2");
    Release(entries);
}

// Deleting a class's own definition of kind 2 deletes only that definition: the class and its
// extension items (with their values) stay; a kind-2 class's own items go with it.
TEST_F(ClientLibs, DeletingAClassesOwnKind2DefinitionKeepsTheClassesExtensionItems)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Steps s{session};
    const int cls = s.Class("IC1");
    // Puts a class-4 item for IC1 at position 13 (attribute 25).
    s.Extension(4, cls, 13, "kept value");
    // Puts a class-5 item for IC1 at position 2 (attribute 35).
    s.Extension(5, cls, 2, "KEPT");
    // K2 is a kind-2 class of IC1, and it gets its own class-5 item next.
    const int kind2 = s.Class("K2", "PUBLIC", 0, "ENU", cls);
    s.Extension(5, kind2, 2, "GOES");
    QV3_INDEXCLASS own = Class("IC1", "PUBLIC", "ENU");
    own.classNo = static_cast<int16_t>(cls);
    Block u;
    // Kind 2 with the record's classNo equal to IC1's own number gives IC1 its own kind-2
    // definition, which the delete below removes.
    ASSERT_EQ(Qv3Adm_UpdateIndexClass(session, &own, 2, cls, 1, 0, 0, &u), 0);
    // Searches the given system class on the class-number attribute that Extension writes. For
    // system class 5 and class n, the query text is "A33 EQ n".
    const auto found = [&](int systemClass, int classNo) {
        QV3_SEARCH q = Rec<QV3_SEARCH>();
        q.classNo = static_cast<int16_t>(systemClass);
        std::string text = "A" + std::to_string(systemClass == 4 ? 12 : 33) + " EQ " + std::to_string(classNo);
        q.query = text.data();
        Block b;
        EXPECT_EQ(Qv3Ses_SearchItems(session, 0, 0, 1, 1, 128, 128, 0, 1, &q, 1, 0, &b), 0);
        // Any reply counts as a hit. The reply is released before the answer is returned.
        const bool hit = +b.data != 0;
        Release(b);
        return hit;
    };
    // All three items must exist before anything is deleted, otherwise the checks below would
    // prove nothing.
    ASSERT_TRUE(found(4, cls) && found(5, cls) && found(5, kind2));
    Block d;
    // Deletes only IC1's own kind-2 definition, not the kind-1 class.
    ASSERT_EQ(Qv3Adm_DeleteIndexClass(session, 2, cls, 0, &d), 0);
    EXPECT_TRUE(found(4, cls)) << "the class's class-4 item stays";
    EXPECT_TRUE(found(5, cls)) << "the class's class-5 item stays";
    Block d2;
    // Deleting K2's kind-2 definition must also take K2's class-5 item.
    ASSERT_EQ(Qv3Adm_DeleteIndexClass(session, 2, kind2, 0, &d2), 0);
    EXPECT_FALSE(found(5, kind2)) << "a kind-2 class's own item goes with it";
    Block probe;
    // A probe result of 0 shows that IC1 itself still exists.
    EXPECT_EQ(Qv3Ses_ProbeIndexClass(session, cls, 0, &probe), 0) << "the class stays";
}

} // namespace
