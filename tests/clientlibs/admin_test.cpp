// The administration library: privileges, privilege sets, configured servers, server rules.
#include "clientlibs_fixture.h"

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads b.data as b.count consecutive QV3_PRIVSET records and copies each name into a std::string.
// The names stay valid after the caller releases the block, which it must still do.
std::vector<std::string> PrivSetNames(QV3_RESULT &b)
{
    std::vector<std::string> names;
    auto *p = reinterpret_cast<const QV3_PRIVSET *>(b.data);
    for (intptr_t i = 0; i < b.count; ++i)
        names.push_back(p[i].name);
    return names;
}

} // namespace

TEST(Privileges, TestAndSetWorkOnThePlainStringWithoutSession)
{
    // The field holds 401 bytes: 400 privilege characters (numbers 0 to 399) and the terminator.
    char privs[401] = "0101";
    struct Case {
        int n;
        int granted;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {399, 0}};
    for (const Case &c : cases) {
        QV3_RESULT b{};
        EXPECT_EQ(Qv3Adm_TestPrivilege(privs, c.n, &b), 0) << c.n;
        // A nonzero kind in the result block means the privilege is granted; unary + prints it as
        // a number.
        EXPECT_EQ(+b.kind != 0, c.granted != 0) << c.n;
    }
    QV3_RESULT bad{};
    EXPECT_NE(Qv3Adm_TestPrivilege(privs, 400, &bad), 0);
    EXPECT_NE(Qv3Adm_TestPrivilege(privs, -1, &bad), 0);
}

TEST(Privileges, SetPadsWithZerosAndNeverWritesPast400)
{
    char privs[402];
    // Filling with 'X' first makes any write past the terminator or past the 401-byte field
    // visible.
    std::memset(privs, 'X', sizeof privs);
    std::strcpy(privs, "1");
    ASSERT_EQ(Qv3Adm_SetPrivilege(privs, 5), 0);
    // Setting 5 on "1" pads positions 1 to 4 with '0' and writes '1' at 5, giving "100001".
    // Setting 2 then changes only that character, giving "101001".
    EXPECT_STREQ(privs, "100001");
    ASSERT_EQ(Qv3Adm_SetPrivilege(privs, 2), 0);
    EXPECT_STREQ(privs, "101001");
    ASSERT_EQ(Qv3Adm_SetPrivilege(privs, 399), 0);
    // Setting 399 pads the string to its full 400 characters, and the terminator lands in
    // privs[400].
    EXPECT_EQ(std::strlen(privs), 400u);
    EXPECT_EQ(privs[399], '1');
    EXPECT_EQ(privs[398], '0');
    EXPECT_EQ(privs[401], 'X');  // the byte after the 401-byte field is untouched
    // 400 is refused and leaves the field as it was, terminator included; a null string is refused
    // too.
    EXPECT_NE(Qv3Adm_SetPrivilege(privs, 400), 0);
    EXPECT_EQ(privs[400], '\0');
    EXPECT_EQ(privs[401], 'X');
    EXPECT_NE(Qv3Adm_SetPrivilege(nullptr, 1), 0);
}

// The test creates a set and finds it by name. A query with a null name lists all sets, the
// built-in ones included. A second create with the same record returns 8125, both as its result
// and in the block's rc. After the delete, the query answers 8415 with data 0.
TEST_F(ClientLibs, PrivilegeSetsQueryCreateAndDelete)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_PRIVSET rec = PrivSetRecord("AUDITORS", "1000001");
    Block b;
    ASSERT_EQ(Qv3Adm_CreatePrivSet(session, &rec, 0, &b), 0);

    Block q;
    ASSERT_EQ(Qv3Adm_QueryPrivSets(session, "AUDITORS", 0, &q), 0);
    ASSERT_EQ(+q.count, 1);
    EXPECT_STREQ(reinterpret_cast<QV3_PRIVSET *>(q.data)->privs, "1000001");
    Release(q);

    Block all;
    ASSERT_EQ(Qv3Adm_QueryPrivSets(session, nullptr, 0, &all), 0);
    auto names = PrivSetNames(all);
    Release(all);
    EXPECT_NE(std::find(names.begin(), names.end(), "AUDITORS"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "MAXPRIVS"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "VLTRESERVED"), names.end());

    Block dup;
    EXPECT_EQ(Qv3Adm_CreatePrivSet(session, &rec, 0, &dup), 8125);
    EXPECT_EQ(+dup.rc, 8125);

    Block del;
    EXPECT_EQ(Qv3Adm_DeletePrivSet(session, "AUDITORS", 0, &del), 0);
    Block gone;
    EXPECT_EQ(Qv3Adm_QueryPrivSets(session, "AUDITORS", 0, &gone), 8415);
    EXPECT_EQ(+gone.data, 0);
    std::string why;
    // LedgerClean checks what the test's blocks left behind; on failure, the reason it fills in is
    // printed.
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

TEST_F(ClientLibs, BuiltInPrivilegeSetsAreRefusedByTheServer)
{
    ASSERT_EQ(LogonAdmin(), 0);
    // Both built-in sets are refused with 8179 and can still be queried afterwards.
    for (const char *name : {"MAXPRIVS", "VLTRESERVED"}) {
        Block b;
        EXPECT_EQ(Qv3Adm_DeletePrivSet(session, name, 0, &b), 8179) << name;
        EXPECT_EQ(+b.rc, 8179);
        Block q;
        EXPECT_EQ(Qv3Adm_QueryPrivSets(session, name, 0, &q), 0);
        Release(q);
    }
    // Names compare exactly: the lower-case name is another (unknown) set.
    Block b;
    EXPECT_EQ(Qv3Adm_DeletePrivSet(session, "maxprivs", 0, &b), 8415);
}

TEST_F(ClientLibs, PrivilegeSetInUseIsNotDeleted)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block b;
    EXPECT_EQ(Qv3Adm_DeletePrivSet(session, "VIEWER", 0, &b), 6064);
    Release(b);
}

TEST_F(ClientLibs, MutatingCallsAreRefusedWithoutThePrivilege)
{
    ASSERT_EQ(LogonAdmin(), 0);
    // The administrator gives OPER01 (set OPERATOR: users, groups, storage) a password.
    QV3_USER u = Rec<QV3_USER>();
    std::strcpy(u.id, "OPER01");
    std::strcpy(u.password, "OPERPW");
    Block b;
    ASSERT_EQ(Qv3Adm_UpdateUser(session, &u, QV3_USER_CHANGE_PASSWORD, 0, &b), 0);
    // The administrator's session is logged off and the handle zeroed, so Logon stores the
    // operator's new handle.
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;

    // A password set by an administrator: logged on with 3356.
    ASSERT_EQ(Logon("OPER01", "operpw"), 3356);
    QV3_PRIVSET rec = PrivSetRecord("MINE", "1");
    Block refused;
    // Creating a set is refused with 6062 and reason 103 in the block, and a language change is
    // refused with the same code.
    EXPECT_EQ(Qv3Adm_CreatePrivSet(session, &rec, 0, &refused), 6062);
    EXPECT_EQ(+refused.rc, 6062);
    EXPECT_EQ(+refused.reason, 103);
    Block refused2;
    EXPECT_EQ(Qv3Adm_ApplyLanguage(session, 1, "ITA", "Italian", 0, &refused2), 6062);
    // What the set grants works.
    Block ok;
    EXPECT_EQ(Qv3Adm_CreateUserGroup(session, "NEWGROUP", 0, &ok), 0);
    // Reading needs no privilege.
    Block q;
    EXPECT_EQ(Qv3Adm_QueryPrivSets(session, nullptr, 0, &q), 0);
    Release(q);
    Block none;
    // The refused create stored nothing, so MINE is unknown (8415).
    EXPECT_EQ(Qv3Adm_QueryPrivSets(session, "MINE", 0, &none), 8415);
}

TEST_F(ClientLibs, NamesAreUniquePerKind)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block b1, b2, b3, b4;
    // CLERKS as a group and ENU as a language already exist (6057). A new code whose name is DEU's
    // name is refused with 8185.
    EXPECT_EQ(Qv3Adm_CreateUserGroup(session, "CLERKS", 0, &b1), 6057);
    EXPECT_EQ(Qv3Adm_ApplyLanguage(session, 1, "ENU", "Another English", 0, &b2), 6057);
    Block b5;
    EXPECT_EQ(Qv3Adm_ApplyLanguage(session, 1, "ENG", "GERMAN", 0, &b5), 8185);  // the name of DEU
    // The same name in another kind is fine.
    EXPECT_EQ(Qv3Adm_CreateUserGroup(session, "VIEWER", 0, &b3), 0);
    QV3_OBJSERVER os = Rec<QV3_OBJSERVER>();
    std::strcpy(os.name, "OSDOV01");
    EXPECT_EQ(Qv3Adm_ApplyObjServer(session, &os, "", 1, 0, &b4), 8488);
    Block b6;
    EXPECT_EQ(Qv3Adm_CreateUserGroup(session, "ADMINS", 0, &b6), 6057);
}

TEST_F(ClientLibs, StaleAndZeroHandlesAndUnknownNamesGiveCodes)
{
    Block b1, b2, b3;
    // Handle 0 and an unknown handle both give 6051, before any logon exists.
    EXPECT_EQ(Qv3Adm_QueryUsers(0, nullptr, 0, &b1), 6051);
    EXPECT_EQ(Qv3Adm_QueryUsers(987654, nullptr, 0, &b2), 6051);
    ASSERT_EQ(LogonAdmin(), 0);
    EXPECT_EQ(Qv3Adm_DeleteUserGroup(session, "NOSUCH", 0, &b3), 6054);
    Block b4;
    // A null record gives 6052.
    EXPECT_EQ(Qv3Adm_CreatePrivSet(session, nullptr, 0, &b4), 6052);
}

TEST_F(ClientLibs, FailedChangeLeavesTheStoreAsItWas)
{
    ASSERT_EQ(LogonAdmin(), 0);
    // An access list whose third entry names an unknown user: nothing of it is stored.
    QV3_ACCESSENTRY e[3] = {};
    for (auto &x : e) {
        x.cb = sizeof x;
        x.state = 1;
        std::strcpy(x.privSet, "VIEWER");
    }
    e[0].kind = 0;
    e[1].kind = 2;
    std::strcpy(e[1].name, "CLERKS");
    e[2].kind = 3;
    std::strcpy(e[2].name, "NOBODY");
    Block b;
    EXPECT_EQ(Qv3Adm_ApplyAccessList(session, "SALES", "Sales", 1, e, 3, 0, &b), 6054);
    Block q;
    // The whole list was refused, so SALES does not exist even though its first two entries were
    // valid.
    EXPECT_EQ(Qv3Adm_QueryAccessLists(session, "SALES", 0, &q), 6054);

    // A user rename combined with an unknown privilege set: the user keeps name and set.
    QV3_USER u = Rec<QV3_USER>();
    std::strcpy(u.id, "CLERK01");
    std::strcpy(u.newId, "CLERK99");
    std::strcpy(u.privSet, "NOSUCHSET");
    Block b2;
    // The rename and the privilege change go in one call. The unknown set fails it with 8403, and
    // neither change is kept: CLERK01 still has VIEWER and CLERK99 is unknown.
    EXPECT_EQ(Qv3Adm_UpdateUser(session, &u, QV3_USER_CHANGE_PRIVSET, 0, &b2), 8403);
    Block q2;
    ASSERT_EQ(Qv3Adm_QueryUsers(session, "CLERK01", 0, &q2), 0);
    EXPECT_STREQ(reinterpret_cast<QV3_USER *>(q2.data)->privSet, "VIEWER");
    Release(q2);
    Block q3;
    EXPECT_EQ(Qv3Adm_QueryUsers(session, "CLERK99", 0, &q3), 6054);

    // Once the entries are right, the list is stored with all three.
    std::strcpy(e[2].name, "CLERK01");
    Block b3;
    ASSERT_EQ(Qv3Adm_ApplyAccessList(session, "SALES", "Sales", 1, e, 3, 0, &b3), 0);
    Block q4;
    ASSERT_EQ(Qv3Adm_QueryAccessLists(session, "SALES", 0, &q4), 0);
    auto *list = reinterpret_cast<QV3_ACCESSLIST *>(q4.data);
    ASSERT_EQ(+list->entryCount, 3);
    EXPECT_STREQ(list->entries[2].name, "CLERK01");
    Release(q4);
}

TEST_F(ClientLibs, ListServersAnswers8175AndTheSecondCallGetsEveryServer)
{
    {
        // Writes 150 servers, one per line as name and kind separated by a blank: VLTLIB01 plus
        // OBJSRV1 to OBJSRV149.
        std::ofstream out(store->dataDir() + "/servers.conf");
        out << "VLTLIB01 VLTLSDOV\n";
        for (int i = 1; i < 150; ++i)
            out << "OBJSRV" << i << " VLTOSKEP\n";
    }
    std::vector<char> first(4900);
    Block b;
    // The 4900-byte buffer is too small for 150 entries. The call answers 8175 and puts the count
    // it needs, 150, in b.data.
    ASSERT_EQ(Qv3Adm_ListServers(first.data(), int32_t(first.size()), 0, &b), 8175);
    EXPECT_EQ(+b.rc, 8175);
    ASSERT_EQ(+b.data, 150);
    // The buffer is sized from that count plus one spare entry: (150 + 1) *
    // sizeof(QV3_SERVERENTRY).
    std::vector<char> second((b.data + 1) * sizeof(QV3_SERVERENTRY));
    // The block is reused for the second call with its rc cleared.
    b.rc = 0;
    ASSERT_EQ(Qv3Adm_ListServers(second.data(), int32_t(second.size()), 0, &b), 0);
    // On success b.data points at the caller's own buffer rather than at a block the library
    // allocated.
    EXPECT_EQ(+b.data, reinterpret_cast<intptr_t>(second.data()));
    ASSERT_EQ(+b.count, 150);
    auto *e = reinterpret_cast<const QV3_SERVERENTRY *>(second.data());
    EXPECT_STREQ(e[0].name, "VLTLIB01");
    EXPECT_STREQ(e[0].serverKind, "VLTLSDOV");
    EXPECT_STREQ(e[149].name, "OBJSRV149");
    EXPECT_STREQ(e[149].serverKind, "VLTOSKEP");
    // The entries are in the caller's buffer: nothing to give back.
    EXPECT_TRUE(qv3test::LedgerClean());
}

TEST_F(ClientLibs, ListServersOfTheDemonstrationFitsTheFirstBuffer)
{
    std::vector<char> buf(4900);
    Block b;
    ASSERT_EQ(Qv3Adm_ListServers(buf.data(), int32_t(buf.size()), 0, &b), 0);
    ASSERT_GE(+b.count, 2);
    auto *e = reinterpret_cast<const QV3_SERVERENTRY *>(buf.data());
    int libraryServers = 0, objectServers = 0;
    for (intptr_t i = 0; i < b.count; ++i) {
        // Servers are counted by the kind's first five characters: a library server kind starts
        // with VLTLS and an object server kind with VLTOS.
        libraryServers += std::strncmp(e[i].serverKind, "VLTLS", 5) == 0;
        objectServers += std::strncmp(e[i].serverKind, "VLTOS", 5) == 0;
    }
    EXPECT_EQ(libraryServers, 1);
    EXPECT_GE(objectServers, 2);
}

TEST_F(ClientLibs, ALanguageInUseIsNotDeleted)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_LIBSRVCONFIG config = Rec<QV3_LIBSRVCONFIG>();
    std::strcpy(config.name, "PARIS");
    std::strcpy(config.language, "FRA");
    Block c;
    // A configuration using FRA and a new language NLD are created first. Action 1 creates a
    // language and action 3 deletes one.
    ASSERT_EQ(Qv3Adm_CreateLibServerConfig(session, &config, 0, &c), 0);
    Block n;
    ASSERT_EQ(Qv3Adm_ApplyLanguage(session, 1, "NLD", "Dutch", 0, &n), 0);
    struct Case {
        const char *code;
        int32_t rc;
    } cases[] = {
        {"DEU", 7639},   // the names of index class 10 are kept in German
        {"FRA", 7639},   // the configuration's own language
        {"XYZ", 6054},
        {"NLD", 0},
    };
    for (const Case &k : cases) {
        Block d;
        EXPECT_EQ(Qv3Adm_ApplyLanguage(session, 3, k.code, "", 0, &d), k.rc) << k.code;
        Release(d);
    }
    Block q;
    ASSERT_EQ(Qv3Adm_QueryLanguages(session, 0, &q), 0);
    std::set<std::string> codes;
    auto *l = reinterpret_cast<const QV3_LANGUAGE *>(q.data);
    for (intptr_t i = 0; i < q.count; ++i)
        codes.insert(l[i].code);
    Release(q);
    // Of the four deletes, only NLD succeeded: DEU and FRA are in use and XYZ never existed.
    EXPECT_EQ(codes, (std::set<std::string>{"DEU", "ENU", "FRA"}));
    Block t;
    ASSERT_EQ(Qv3Adm_QueryIndexClassNames(session, 10, 0, &t), 0);
    EXPECT_EQ(+t.count, 2) << "the German name of the class is kept";
    Release(t);
}

TEST_F(ClientLibs, LanguagesAndObjServersAreQueriedAndChanged)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block b;
    // The code is given in lower case and read back as "ITA", so codes are stored upper-cased.
    ASSERT_EQ(Qv3Adm_ApplyLanguage(session, 1, "ita", "Italian", 0, &b), 0);
    Block q;
    ASSERT_EQ(Qv3Adm_QueryLanguages(session, 0, &q), 0);
    auto *l = reinterpret_cast<const QV3_LANGUAGE *>(q.data);
    bool found = false;
    for (intptr_t i = 0; i < q.count; ++i)
        found |= std::string(l[i].code) == "ITA" && std::string(l[i].name) == "Italian";
    EXPECT_TRUE(found);
    Release(q);
    Block d;
    EXPECT_EQ(Qv3Adm_ApplyLanguage(session, 3, "ITA", nullptr, 0, &d), 0);

    QV3_OBJSERVER os = Rec<QV3_OBJSERVER>();
    std::strcpy(os.name, "OSNEW");
    os.kind = 'A';
    std::strcpy(os.kindACode, "AB");
    Block c;
    ASSERT_EQ(Qv3Adm_ApplyObjServer(session, &os, "", 1, 0, &c), 0);
    Block link;
    // The storage entity link made under OSNEW has to follow the server through the rename (action
    // 2) to OSRENAMED.
    ASSERT_EQ(Qv3Adm_SetStorageEntity1Link(session, 1, "OSNEW", "DWX.CLLCT001", "", 0, &link), 0);
    Block u;
    ASSERT_EQ(Qv3Adm_ApplyObjServer(session, &os, "OSRENAMED", 2, 0, &u), 0);
    Block lq;
    ASSERT_EQ(Qv3Adm_QueryLinkedStorageEntities1(session, "OSRENAMED", 0, &lq), 0);
    ASSERT_EQ(+lq.count, 1);
    // The first link record starts QV3_ENTITY1LINK_HEADER bytes into the returned data.
    auto *entry = reinterpret_cast<const QV3_ENTITY1LINK *>(reinterpret_cast<const char *>(lq.data) + QV3_ENTITY1LINK_HEADER);
    EXPECT_STREQ(entry->name, "DWX.CLLCT001");
    Release(lq);
    Block oq;
    ASSERT_EQ(Qv3Adm_QueryObjServers(session, 0, &oq), 0);
    auto *servers = reinterpret_cast<const QV3_OBJSERVER *>(oq.data);
    int hits = 0;
    for (intptr_t i = 0; i < oq.count; ++i)
        if (std::string(servers[i].name) == "OSRENAMED") {
            ++hits;
            EXPECT_EQ(+servers[i].kind, 'A');
            EXPECT_NE(+servers[i].value, 0);
        }
    EXPECT_EQ(hits, 1);
    Release(oq);
    std::strcpy(os.name, "OSRENAMED");
    Block del;
    ASSERT_EQ(Qv3Adm_ApplyObjServer(session, &os, "", 3, 0, &del), 0);
    Block lq2;
    // Once the server is deleted (action 3), both the link query and a second delete answer 8183.
    EXPECT_EQ(Qv3Adm_QueryLinkedStorageEntities1(session, "OSRENAMED", 0, &lq2), 8183);
    Block del2;
    EXPECT_EQ(Qv3Adm_ApplyObjServer(session, &os, "", 3, 0, &del2), 8183);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

TEST_F(ClientLibs, AnObjectServerNameWithABlankInsideIsRefused)
{
    // The configured-server list separates its fields with blanks: such a server could
    // never be configured. Blanks around a name are trimmed as ever.
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_OBJSERVER os = Rec<QV3_OBJSERVER>();
    os.kind = 'A';
    struct Case {
        const char *name;
        int32_t rc;
    } creates[] = {{"OS NEW", 6053}, {"OS\tNEW", 6053}, {"  OSNEW  ", 0}};
    for (const Case &c : creates) {
        // The field is zeroed before each copy so it holds only the current name.
        std::memset(os.name, 0, sizeof os.name);
        std::strcpy(os.name, c.name);
        Block b;
        EXPECT_EQ(Qv3Adm_ApplyObjServer(session, &os, "", 1, 0, &b), c.rc) << c.name;
        EXPECT_EQ(+b.rc, c.rc) << c.name;
    }
    std::memset(os.name, 0, sizeof os.name);
    std::strcpy(os.name, "OSNEW");
    Block rename;
    // A rename to a name with a blank inside is refused with the same 6053.
    EXPECT_EQ(Qv3Adm_ApplyObjServer(session, &os, "OS RENAMED", 2, 0, &rename), 6053);
    Block q;
    ASSERT_EQ(Qv3Adm_QueryObjServers(session, 0, &q), 0);
    auto *servers = reinterpret_cast<const QV3_OBJSERVER *>(q.data);
    // No stored server name contains a blank after all of these calls.
    for (intptr_t i = 0; i < q.count; ++i)
        EXPECT_EQ(std::string(servers[i].name).find(' '), std::string::npos) << servers[i].name;
    Release(q);
}

TEST(UserExits, CompareStringsIsATotalOrder)
{
    // The result is 1 for equal, 2 when the first string sorts before the second, and 3 when it
    // sorts after. "abc" sorts after "ABC", a shorter prefix sorts first, and a null string equals
    // "".
    EXPECT_EQ(Qv3ExitCompareStrings(0, "ABC", "ABC"), 1);
    EXPECT_EQ(Qv3ExitCompareStrings(0, "ABC", "ABD"), 2);
    EXPECT_EQ(Qv3ExitCompareStrings(0, "ABD", "ABC"), 3);
    EXPECT_EQ(Qv3ExitCompareStrings(0, "AB", "ABC"), 2);
    EXPECT_EQ(Qv3ExitCompareStrings(0, "abc", "ABC"), 3);
    EXPECT_EQ(Qv3ExitCompareStrings(0, "\xE9", "z"), 3);  // Latin-1 bytes sort after ASCII
    EXPECT_EQ(Qv3ExitCompareStrings(0, nullptr, ""), 1);
    // Antisymmetric and transitive over a small set.
    const char *names[] = {"", "A", "AA", "B", "a", "\xC4", "Z9"};
    // Across every pair of the seven names, equality must be mutual and "before" must mirror
    // "after". Across every triple, x before y and y before z must give x before z.
    for (const char *x : names)
        for (const char *y : names) {
            int xy = Qv3ExitCompareStrings(0, x, y), yx = Qv3ExitCompareStrings(0, y, x);
            EXPECT_EQ(xy == 1, yx == 1);
            EXPECT_EQ(xy == 2, yx == 3);
            for (const char *z : names) {
                if (xy == 2 && Qv3ExitCompareStrings(0, y, z) == 2) {
                    EXPECT_EQ(Qv3ExitCompareStrings(0, x, z), 2);
                }
            }
        }
}

TEST(UserExits, ChangePrivilegeExitVetoesNothing)
{
    // Returns 0 for any arguments, null strings included.
    EXPECT_EQ(Qv3ExitChangeApplPriv(1, "VLTADMIN", 0, 0, 0, "1111"), 0);
    EXPECT_EQ(Qv3ExitChangeApplPriv(0, nullptr, 0, 0, 0, nullptr), 0);
}

// Every access list in one reply: the list records in name order, then the entries of every
// list in the same order, each record's entry pointer at its own entries (none: NULL).
TEST_F(ClientLibs, AllAccessListsComeWithTheirEntriesAfterTheRecords)
{
    ASSERT_EQ(LogonAdmin(), 0);
    auto entry = [](int kind, const char *name) {
        QV3_ACCESSENTRY x = Rec<QV3_ACCESSENTRY>();
        x.state = 1;
        x.kind = kind;
        std::strcpy(x.name, name);
        std::strcpy(x.privSet, "VIEWER");
        return x;
    };
    // ZSALES gets three entries, AEMPTY none and MONE one. The names are chosen so that name order
    // differs from creation order.
    const std::vector<QV3_ACCESSENTRY> three = {entry(0, ""), entry(2, "CLERKS"), entry(3, "CLERK01")};
    const std::vector<QV3_ACCESSENTRY> one = {entry(3, "CLERK01")};
    Block b1, b2, b3;
    ASSERT_EQ(Qv3Adm_ApplyAccessList(session, "ZSALES", "Sales", 1, three.data(), 3, 0, &b1), 0);
    ASSERT_EQ(Qv3Adm_ApplyAccessList(session, "AEMPTY", "No entries", 1, nullptr, 0, 0, &b2), 0);
    ASSERT_EQ(Qv3Adm_ApplyAccessList(session, "MONE", "One entry", 1, one.data(), 1, 0, &b3), 0);

    Block q;
    ASSERT_EQ(Qv3Adm_QueryAccessLists(session, nullptr, 0, &q), 0);
    ASSERT_GE(+q.count, 3);
    const auto *lists = reinterpret_cast<const QV3_ACCESSLIST *>(q.data);
    // The entry array begins right after the q.count list records and is walked with a cursor that
    // advances by each list's entryCount.
    const auto *entries = reinterpret_cast<const QV3_ACCESSENTRY *>(lists + q.count);
    std::map<std::string, std::vector<std::string>> seen;
    std::string previous;
    for (intptr_t i = 0; i < q.count; ++i) {
        const QV3_ACCESSLIST &l = lists[i];
        // Names must strictly increase; the first name is compared with the empty string.
        EXPECT_LT(previous, std::string(l.name));
        previous = l.name;
        const QV3_ACCESSENTRY *own = l.entries;   // read by value: the records are packed
        const int32_t n = l.entryCount;
        if (n == 0) {
            // A list without entries has a null pointer and does not move the cursor.
            EXPECT_EQ(own, nullptr) << l.name;
            continue;
        }
        EXPECT_EQ(own, entries) << l.name;   // right after the previous list's entries
        for (int32_t k = 0; k < n; ++k)
            seen[l.name].push_back(std::to_string(own[k].kind) + ":" + own[k].name);
        entries += n;
    }
    EXPECT_EQ(seen["ZSALES"], (std::vector<std::string>{"0:", "2:CLERKS", "3:CLERK01"}));
    EXPECT_EQ(seen["MONE"], (std::vector<std::string>{"3:CLERK01"}));
    EXPECT_EQ(seen.count("AEMPTY"), 0u);
    Release(q);
}

// An access list that an index class, a kind-2 class or a type-22/23 object names is not
// deleted (the object would keep a name that stands for nothing); once nothing names it, it is.
TEST_F(ClientLibs, AnAccessListAnIndexClassNamesIsNotDeleted)
{
    ASSERT_EQ(LogonAdmin(), 0);
    for (const char *name : {"CLASSACL", "KIND2ACL", "E22ACL", "E23ACL", "FREEACL"}) {
        Block b;
        // Five lists are created empty. Four of them get named below by an index class, a kind-2
        // class, a type-22 object and a type-23 object; FREEACL is named by nothing.
        ASSERT_EQ(Qv3Adm_ApplyAccessList(session, name, "", 1, nullptr, 0, 0, &b), 0) << name;
    }
    QV3_INDEXCLASS cls = Rec<QV3_INDEXCLASS>();
    std::strcpy(cls.name, "ACLCLASS");
    std::strcpy(cls.language, "ENU");
    std::strcpy(cls.accessList, "CLASSACL");
    Block made;
    ASSERT_EQ(Qv3Adm_CreateIndexClass(session, &cls, 0, 0, 0, &made), 0);
    // The created class's number comes back in made.data.
    const int32_t number = static_cast<int32_t>(+made.data);
    // The kind-2 class names its list blank-padded, as a fixed-width field may come.
    QV3_INDEXCLASS kind2 = cls;
    std::strcpy(kind2.name, "ACLKIND2");
    // Fills the access list field with blanks up to its last byte and copies the name without a
    // terminator. The stored name is therefore "KIND2ACL" followed by blanks, and it must still
    // count as naming the list.
    std::memset(kind2.accessList, ' ', sizeof kind2.accessList - 1);
    std::memcpy(kind2.accessList, "KIND2ACL", 8);
    Block madeKind2;
    ASSERT_EQ(Qv3Adm_CreateIndexClass(session, &kind2, number, 0, 0, &madeKind2), 0);
    const int32_t kind2Number = static_cast<int32_t>(+madeKind2.data);
    QV3_ENTITY22 e22 = Rec<QV3_ENTITY22>();
    std::strcpy(e22.itemName, "ACL folder");
    std::strcpy(e22.accessList, "E22ACL");
    e22.number103 = -1;
    Block made22;
    ASSERT_EQ(Qv3Adm_CreateEntity22(session, &e22, 0, &made22), 0);
    // The object's id is copied out of the block before the block is released.
    const std::string id22 = reinterpret_cast<const char *>(made22.data);
    Release(made22);
    QV3_ENTITY23 e23 = Rec<QV3_ENTITY23>();
    std::strcpy(e23.listName, "ACL folders");
    std::strcpy(e23.accessList, "E23ACL");
    e23.choice53 = 2;
    Block made23;
    ASSERT_EQ(Qv3Adm_CreateEntity23(session, &e23, 0, &made23), 0);
    const std::string id23 = reinterpret_cast<const char *>(made23.data);
    Release(made23);

    struct Case {
        const char *list;
        int32_t rc;
    } cases[] = {
        {"CLASSACL", 6064},   // named by the class ACLCLASS
        {"KIND2ACL", 6064},   // named by the kind-2 class ACLKIND2
        {"E22ACL", 6064},     // named by the type-22 object "ACL folder"
        {"E23ACL", 6064},     // named by the type-23 object "ACL folders"
        {"FREEACL", 0},       // named by nothing
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.list);
        // Each delete of a named list must fail with 6064, and the list must then still be listed;
        // a delete that succeeds must leave it unlisted.
        EXPECT_EQ(DeleteAccessList(k.list), k.rc);
        EXPECT_EQ(AccessListListed(k.list), k.rc != 0);
    }
    // The demonstration's PUBLIC stays named by its index classes once its configuration is gone.
    Block gone;
    // Deleting the PUBLICDE configuration must not free PUBLIC while index classes still name it.
    ASSERT_EQ(Qv3Adm_DeleteLibServerConfig(session, "PUBLICDE", 0, &gone), 0);
    EXPECT_EQ(DeleteAccessList("PUBLIC"), 6064);
    EXPECT_TRUE(AccessListListed("PUBLIC"));

    // The classes still read with the lists they name.
    Block def;
    ASSERT_EQ(Qv3Ses_QueryIndexClassDefinition(session, 1, number, 0, &def), 0);
    EXPECT_STREQ(reinterpret_cast<const QV3_INDEXCLASS *>(def.data)->accessList, "CLASSACL");
    Release(def);

    // Named no longer: the class now names another list, the kind-2 class is deleted.
    std::strcpy(cls.accessList, "PUBLIC");
    Block changed;
    ASSERT_EQ(Qv3Adm_UpdateIndexClass(session, &cls, 1, number, 1, 0, 0, &changed), 0);
    EXPECT_EQ(DeleteAccessList("CLASSACL"), 0);
    EXPECT_FALSE(AccessListListed("CLASSACL"));
    EXPECT_EQ(DeleteAccessList("KIND2ACL"), 6064);
    Block dropped;
    ASSERT_EQ(Qv3Adm_DeleteIndexClass(session, 2, kind2Number, 0, &dropped), 0);
    EXPECT_EQ(DeleteAccessList("KIND2ACL"), 0);
    EXPECT_FALSE(AccessListListed("KIND2ACL"));
    // And once the type-22 and type-23 objects are deleted.
    for (const auto &[list, deleteObject] :
         std::vector<std::pair<const char *, std::function<int32_t(QV3_RESULT *)>>>{
             {"E22ACL", [&](QV3_RESULT *b) { return Qv3Adm_DeleteEntity22(session, id22.c_str(), 0, b); }},
             {"E23ACL", [&](QV3_RESULT *b) { return Qv3Adm_DeleteEntity23(session, id23.c_str(), 0, b); }},
         }) {
        SCOPED_TRACE(list);
        EXPECT_EQ(DeleteAccessList(list), 6064);
        Block deleted;
        ASSERT_EQ(deleteObject(&deleted), 0);
        EXPECT_EQ(DeleteAccessList(list), 0);
        EXPECT_FALSE(AccessListListed(list));
    }
}
