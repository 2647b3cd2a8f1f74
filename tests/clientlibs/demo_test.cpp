// The demonstration installation created with a new data folder.
#include "clientlibs_fixture.h"
#include "srv_demo.h"
#include "srv_install.h"
#include "srv_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Collects the name of each record in a reply laid out as count records of stride bytes, the name
// being a NUL-terminated text at offset within its record. For example, record 2's name starts at
// data + 2 * stride + offset. A count of zero or less gives an empty set, and repeated names
// collapse into one.
std::set<std::string> Names(const QV3_RESULT &b, size_t stride, size_t offset)
{
    std::set<std::string> out;
    for (intptr_t i = 0; i < +b.count; ++i)
        out.insert(reinterpret_cast<const char *>(b.data) + size_t(i) * stride + offset);
    return out;
}

} // namespace

// Logs on as the administrator and checks, kind by kind, that the expected names are listed. It
// then checks that type-23 lists point only at existing type-22 objects, that the extension
// key-field ranges of index classes 4 and 5 hold, and that each object server's registered
// collections exist on that server. Finally it checks that every reply was released exactly once.
TEST_F(ClientLibs, DemonstrationHoldsTheBuiltInsAndSamplesOfEveryKind)
{
    ASSERT_EQ(LogonAdmin(), 0);
    // One list to query: what labels failures, query fills a reply block, and stride with
    // nameOffset locate each record's name for Names. The names in expected must appear in the
    // list, which may hold more.
    struct Kind {
        const char *what;
        std::function<int32_t(QV3_RESULT *)> query;
        size_t stride, nameOffset;
        std::vector<std::string> expected;
    } kinds[] = {
        {"privilege sets", [&](QV3_RESULT *b) { return Qv3Adm_QueryPrivSets(session, nullptr, 0, b); },
         sizeof(QV3_PRIVSET), offsetof(QV3_PRIVSET, name), {"MAXPRIVS", "VLTRESERVED", "VIEWER"}},
        {"configurations", [&](QV3_RESULT *b) { return Qv3Adm_QueryLibServerConfigs(session, 0, b); },
         sizeof(QV3_LIBSRVCONFIG), offsetof(QV3_LIBSRVCONFIG, name), {"TALCONFIG", "NIGHTLY", "PUBLICDE"}},
        {"languages", [&](QV3_RESULT *b) { return Qv3Adm_QueryLanguages(session, 0, b); },
         sizeof(QV3_LANGUAGE), offsetof(QV3_LANGUAGE, code), {"ENU", "DEU"}},
        {"users", [&](QV3_RESULT *b) { return Qv3Adm_QueryUsers(session, nullptr, 0, b); },
         sizeof(QV3_USER), offsetof(QV3_USER, id), {"VLTADMIN", "CLERK01"}},
        {"groups", [&](QV3_RESULT *b) { return Qv3Adm_QueryUserGroups(session, nullptr, 0, b); },
         sizeof(QV3_USERGROUP), offsetof(QV3_USERGROUP, name), {"ADMINS", "CLERKS"}},
        {"access lists", [&](QV3_RESULT *b) { return Qv3Adm_QueryAccessLists(session, nullptr, 0, b); },
         sizeof(QV3_ACCESSLIST), offsetof(QV3_ACCESSLIST, name), {"PUBLIC"}},
        {"type 1", [&](QV3_RESULT *b) { return Qv3Adm_QueryEntity1List(session, 0, 0, b); },
         sizeof(QV3_ENTITY1), offsetof(QV3_ENTITY1, name), {"DOC"}},
        {"type 22", [&](QV3_RESULT *b) { return Qv3Adm_QueryEntity22List(session, 0, b); },
         sizeof(QV3_ENTITYENTRY), offsetof(QV3_ENTITYENTRY, name), {"Contracts", "Invoices", "Correspondence"}},
        {"type 23", [&](QV3_RESULT *b) { return Qv3Adm_QueryEntity23List(session, 0, b); },
         sizeof(QV3_ENTITYENTRY), offsetof(QV3_ENTITYENTRY, name), {"Archive", "Customer files"}},
        {"key fields", [&](QV3_RESULT *b) { return Qv3Adm_QueryKeyFields(session, 0, b); },
         sizeof(QV3_KEYFIELDENTRY), offsetof(QV3_KEYFIELDENTRY, name), {"CUSTNO", "VLT$EXT12", "VLT$EXT39"}},
        {"index classes", [&](QV3_RESULT *b) { return Qv3Ses_ListIndexClasses(session, 1, 0, b); },
         sizeof(QV3_INDEXCLASSENTRY), offsetof(QV3_INDEXCLASSENTRY, name), {"CONTRACTS", "INVOICES", "VLT$EXT4", "VLT$EXT5"}},
        {"object servers", [&](QV3_RESULT *b) { return Qv3Adm_QueryObjServers(session, 0, b); },
         sizeof(QV3_OBJSERVER), offsetof(QV3_OBJSERVER, name), {"OSDOV01", "OSKEP01", "OSLUR01"}},
        {"class indexes of INVOICES", [&](QV3_RESULT *b) { return Qv3Ses_ListClassIndexes(session, 10, 0, b); },
         sizeof(QV3_CLASSINDEX), offsetof(QV3_CLASSINDEX, name), {"BYCUSTOMER", "BYDATE"}},
    };
    // The ASSERT inside the loop ends the whole test at the first failed query, so kinds after it
    // go unchecked.
    for (auto &k : kinds) {
        SCOPED_TRACE(k.what);
        Block b;
        ASSERT_EQ(k.query(&b), 0);
        auto names = Names(b, k.stride, k.nameOffset);
        // Released only after Names has copied every name into std::string, since the names point
        // into the reply.
        Release(b);
        // Checks membership only, so extra names in a list do not fail the test.
        for (auto &e : k.expected)
            EXPECT_TRUE(names.count(e)) << e;
    }

    // Every member of a sample type-23 list is a listed type-22 object, so that each list opens.
    std::set<std::string> ids22;
    // The type-23 identifiers are kept in list order, while the type-22 identifiers go into a set
    // for lookup.
    std::vector<std::string> ids23;
    // The first pass collects the type-22 identifiers and the second the type-23 ones. Both lists
    // use the same QV3_ENTITYENTRY layout, as the table above also assumes.
    for (const bool b23 : {false, true}) {
        Block l;
        ASSERT_EQ(b23 ? Qv3Adm_QueryEntity23List(session, 0, &l) : Qv3Adm_QueryEntity22List(session, 0, &l), 0);
        const auto *entries = reinterpret_cast<const QV3_ENTITYENTRY *>(l.data);
        for (intptr_t i = 0; i < +l.count; ++i)
            if (b23)
                ids23.emplace_back(entries[i].identifier);
            else
                ids22.insert(entries[i].identifier);
        Release(l);
    }
    // Without this check an empty type-23 list would pass the member check below without testing
    // anything.
    ASSERT_FALSE(ids23.empty());
    for (const std::string &id : ids23) {
        SCOPED_TRACE(id);
        Block r;
        ASSERT_EQ(Qv3Adm_ReadEntity23(session, id.c_str(), 1, 0, &r), 0);
        const auto *rec = reinterpret_cast<const QV3_ENTITY23 *>(r.data);
        // Each sample list must have at least one member; a list with no members would pass the
        // membership loop without a check.
        EXPECT_GT(int(rec->memberCount), 0);
        // Members lie packed in fixed slots of QV3_ENTITY23_MEMBER_SIZE bytes, and member m starts
        // at members + m times that size. Each is read as a text up to its NUL and looked up among
        // the type-22 identifiers.
        for (int m = 0; m < int(rec->memberCount); ++m)
            EXPECT_TRUE(ids22.count(rec->members + size_t(m) * QV3_ENTITY23_MEMBER_SIZE)) << m;
        Release(r);
    }

    // The system index classes 4 and 5 carry 21 and 7 extension attributes (12..32, 33..39).
    for (auto [cls, first, n] : {std::tuple{4, 12, 21}, std::tuple{5, 33, 7}}) {
        Block d;
        ASSERT_EQ(Qv3Ses_QueryIndexClassDefinition(session, 1, cls, 0, &d), 0);
        auto *rec = reinterpret_cast<const QV3_INDEXCLASS *>(d.data);
        // This is an ASSERT because the next two lines index fields[n - 1]; a shorter field list
        // would be read past its end.
        ASSERT_EQ(+rec->fieldCount, n);
        // Only the first and last numbers are checked. Class 4 runs from 12 to 12 + 21 - 1 = 32,
        // and class 5 from 33 to 33 + 7 - 1 = 39.
        EXPECT_EQ(+rec->fields[0].keyFieldNo, first);
        EXPECT_EQ(+rec->fields[n - 1].keyFieldNo, first + n - 1);
        Release(d);
    }
    // Every object server has the default collection and its second sample collection
    // registered, and keeps both: each registration names a collection of its server, so that
    // either can be deleted as a user's own (deregistered, then deleted on the server).
    for (const char *os : {"OSDOV01", "OSKEP01", "OSLUR01"}) {
        Block l;
        ASSERT_EQ(Qv3Adm_QueryLinkedStorageEntities1(session, os, 0, &l), 0);
        ASSERT_EQ(+l.count, 2);
        std::vector<std::string> names;
        // The link records start QV3_ENTITY1LINK_HEADER bytes into the reply, so record i sits at
        // header + i * sizeof(QV3_ENTITY1LINK).
        for (intptr_t i = 0; i < l.count; ++i)
            names.push_back(reinterpret_cast<const QV3_ENTITY1LINK *>(reinterpret_cast<const char *>(l.data) +
                                                                      QV3_ENTITY1LINK_HEADER +
                                                                      i * sizeof(QV3_ENTITY1LINK))->name);
        Release(l);
        // Compares order as well as content, so both collections must come back in this order.
        EXPECT_EQ(names, (std::vector<std::string>{"DWX.CLLCT001", "DWX.CLLCT002"})) << os;
        QV3HANDLE h = 0;
        Block lb;
        // Logs on to the object server itself so that each registered collection can be looked up
        // where it is stored.
        ASSERT_EQ(Qv3VOXLogonTIKU("VLTADMIN", qv3test::kAdminPassword, os, &h, &lb), 0) << os;
        for (const std::string &collection : names) {
            Block q;
            ASSERT_EQ(Qv3VOXQueryEntityInfo(h, 1, collection.c_str(), 1, 0, 0, &q), 0) << os << " " << collection;
            // A count of one means the object server knows the collection. The entity information
            // is then freed through the object-server call, and its status block is discarded.
            EXPECT_EQ(+q.count, 1) << os << " " << collection;
            Block scratch;
            Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(q.data), 1, &scratch);
        }
        Block off;
        Qv3VOXLogoffTIKU(h, &off);
    }
    std::string why;
    // The ledger reports any reply that is still unreleased or was released twice, so every query
    // above must have had exactly one Release.
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

TEST(Demonstration, WithoutSamplesOnlyTheBuiltInsAndTheAdministratorExist)
{
    // The store is made without sample objects, so only what the installation always creates is
    // present.
    qv3test::TemporaryStore store(qv3test::StoreOptions{.sampleObjects = false});
    // Each buffer holds an eight-character name plus its terminating NUL.
    char srv[9] = "VLTLIB01", usr[9] = "VLTADMIN", pw[9] = "PASSWORD";
    QV3_RESULT b{};
    ASSERT_EQ(Qv3Ses_Logon(srv, "", usr, pw, nullptr, 0, 0, 1, 0, &b), 0);
    // The session handle is taken from the logon reply's data field; every later call and each
    // release go through it.
    QV3HANDLE h = b.data;
    QV3_RESULT s{};
    Qv3Buf_FreeReply(h, reinterpret_cast<void *>(b.count), &s);
    QV3_RESULT q{};
    ASSERT_EQ(Qv3Adm_QueryUsers(h, nullptr, 0, &q), 0);
    // Only the administrator exists.
    EXPECT_EQ(+q.count, 1);
    Qv3Buf_FreeReply(h, reinterpret_cast<void *>(q.data), &s);
    QV3_RESULT p{};
    ASSERT_EQ(Qv3Adm_QueryPrivSets(h, nullptr, 0, &p), 0);
    // Two privilege sets, the built-ins; with samples there are four, as the install-once test
    // counts.
    EXPECT_EQ(+p.count, 2);
    Qv3Buf_FreeReply(h, reinterpret_cast<void *>(p.data), &s);
    Qv3Ses_Logoff(h, 0, &s);
}

TEST(Demonstration, TwoProgramsStartingOnAnEmptyFolderInstallItOnce)
{
    qv3test::TemporaryStore store;  // test mode, and a folder that is removed afterwards
    const std::string dir = store.dataDir() + "/fresh";
    // The override is set before fork, so the child inherits it and both processes install into
    // the same empty folder.
    vltsrv::SetDataDirOverride(dir);
    pid_t child = fork();
    // The child reports success or an exception only through its exit status. _exit skips atexit
    // handlers and static destructors, so the test framework does not finish a second time in the
    // child.
    if (child == 0) {
        int rc = 0;
        try {
            vltsrv::Catalogue();
        } catch (...) {
            rc = 1;
        }
        _exit(rc);
    }
    // Runs while the child may be installing too, so the two installations race on the same
    // folder.
    EXPECT_NO_THROW(vltsrv::Catalogue());
    int status = -1;
    waitpid(child, &status, 0);
    // Fails if the child was killed or its Catalogue threw.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The counts show the records were written once rather than by both processes: VLTADMIN with
    // two sample users, and four privilege sets against the two a store without samples holds.
    EXPECT_EQ(vltsrv::CountRecords(vltsrv::kKindUser), 3u);  // VLTADMIN and two samples, once
    EXPECT_EQ(vltsrv::CountRecords(vltsrv::kKindPrivSet), 4u);
    // Points the data folder back at the store's, so later tests do not use the fresh folder.
    vltsrv::SetDataDirOverride(store.dataDir());
}

// The installation's password hashes are made side by side: every hash has begun before any
// ends (a hash that waited for another would find the others not begun and time out).
TEST(Demonstration, PasswordHashesAreMadeSideBySide)
{
    std::mutex lock;
    std::condition_variable all;
    int begun = 0;
    std::set<std::thread::id> threads;
    const std::map<std::string, std::string> passwords{{"A", "PW1"}, {"B", "PW2"}, {"C", "PW3"}};
    const auto hashes = vltsrv::HashPasswordsSideBySide(passwords, [&](const std::string &password) {
        std::unique_lock<std::mutex> g(lock);
        ++begun;
        threads.insert(std::this_thread::get_id());
        all.notify_all();
        // wait_for with a predicate returns the predicate's value when it ends, so a timeout with
        // fewer than three begun gives false.
        const bool together = all.wait_for(g, std::chrono::seconds(10), [&] { return begun == 3; });
        return (together ? "together:" : "alone:") + password;
    });
    EXPECT_EQ(hashes, (std::map<std::string, std::string>{{"A", "together:PW1"}, {"B", "together:PW2"}, {"C", "together:PW3"}}));
    // Three distinct thread ids show that each hash ran on a thread of its own.
    EXPECT_EQ(threads.size(), 3u);
}

// The demonstration's three hashes have the full strength of every other password hash (not
// the tests' minimum), and the administrator's first password verifies against its own.
TEST(Demonstration, PasswordHashesOfTheFirstStartHaveFullStrengthAndVerify)
{
    const bool testMode = vltsrv::TestMode();   // the tests' minimum strength, set back below
    // Test mode is turned off so both hash calls below use the full strength.
    vltsrv::SetTestMode(false);
    const auto hashes = vltsrv::DemoPasswordHashes("FIRST1", true);
    const std::string single = vltsrv::HashPassword("OTHER");
    // Restored before any ASSERT can return early and leave test mode off for later tests.
    vltsrv::SetTestMode(testMode);
    ASSERT_EQ(hashes.size(), 3u);
    // Takes the hash up to the "$" that closes the "$m=" parameter part. For a hash a$m=P$s$h the
    // strength is a$m=P. If "$m=" is missing, the search starts at 0 and only the text before the
    // first "$" is kept, which the next check rejects.
    const std::string strength = single.substr(0, single.find("$", single.find("$m=") + 1));
    EXPECT_NE(strength.find("m=65536,t=2"), std::string::npos) << single;
    std::set<std::string> distinct;
    for (const auto &[user, hash] : hashes) {
        // rfind from position 0 is a prefix test: each demo hash must carry exactly the parameters
        // of an ordinary hash.
        EXPECT_EQ(hash.rfind(strength + "$", 0), 0u) << user << ": " << hash;
        distinct.insert(hash);
    }
    // No two demo hashes are equal.
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_TRUE(vltsrv::VerifyPassword(hashes.at("VLTADMIN"), "FIRST1"));
    EXPECT_FALSE(vltsrv::VerifyPassword(hashes.at("VLTADMIN"), "FIRST2"));
    // The first password belongs to the administrator only; CLERK01's hash does not accept it.
    EXPECT_FALSE(vltsrv::VerifyPassword(hashes.at("CLERK01"), "FIRST1"));
}

// Every sample object of the demonstration's catalogue can be stored again as it is (it names
// only what exists) and deleted as an administrator's own, in the order of what names what. The
// built-ins (MAXPRIVS, VLTRESERVED, TALCONFIG, ENU, the system classes and their key fields,
// VLTADMIN with what it names) stay; the object servers and their registrations are walked with
// the object servers' own samples.
TEST_F(ClientLibs, EverySampleOfTheCatalogueCanBeStoredAgainAndDeleted)
{
    ASSERT_EQ(LogonAdmin(), 0);
    const QV3HANDLE h = session;
    // Reads one record of a reply into `out` and releases the reply.
    auto read = [&](int32_t rc, QV3_RESULT &b, void *out, size_t size) {
        // Only EXPECT is used, so a failed query still lets the step run and report. With no data
        // the record stays zero-filled.
        EXPECT_EQ(rc, 0);
        if (b.data)
            std::memcpy(out, reinterpret_cast<const void *>(b.data), size);
        Release(b);
    };
    // Reads the user's record and stores it back with its privilege set, object server and
    // collection marked as changed. Each of those references must therefore still name something
    // that exists.
    auto user = [&](const char *id) {
        QV3_USER u{};
        Block b;
        read(Qv3Adm_QueryUsers(h, id, 0, &b), b, &u, sizeof u);
        return Qv3Adm_UpdateUser(h, &u, QV3_USER_CHANGE_PRIVSET | QV3_USER_CHANGE_OBJSERVER | QV3_USER_CHANGE_COLLECTION,
                                 0, &scratch);
    };
    auto keyField = [&](int number) {
        QV3_KEYFIELD k{};
        Block b;
        read(Qv3Ses_QueryKeyField(h, number, 0, &b), b, &k, sizeof k);
        return Qv3Adm_UpdateKeyField(h, number, &k, 1, 0, &scratch);
    };
    auto indexClass = [&](int number) {
        Block b;
        EXPECT_EQ(Qv3Ses_QueryIndexClassDefinition(h, 1, number, 0, &b), 0);
        // Without a reply there is nothing to store again, and -1 makes the step fail.
        if (!b.data)
            return int32_t(-1);
        const QV3_INDEXCLASS c = *reinterpret_cast<const QV3_INDEXCLASS *>(b.data);   // its fields stay in the reply
        const int32_t rc = Qv3Adm_UpdateIndexClass(h, &c, 1, number, 1, 0, 0, &scratch);
        Release(b);
        return rc;
    };
    auto config = [&](const char *name) {
        Block b;
        EXPECT_EQ(Qv3Adm_QueryLibServerConfigs(h, 0, &b), 0);
        // Stays -1 when no configuration has that name, which fails the step. If the name appeared
        // twice, the last update's result would be returned.
        int32_t rc = -1;
        for (intptr_t i = 0; i < b.count; ++i) {
            // c points into the reply, so the update must run before the release below.
            const auto &c = reinterpret_cast<const QV3_LIBSRVCONFIG *>(b.data)[i];
            if (std::string(c.name) == name)
                rc = Qv3Adm_UpdateLibServerConfig(h, &c, 0, &scratch);
        }
        Release(b);
        return rc;
    };
    auto entity22 = [&](const char *id) {
        QV3_ENTITY22 e{};
        Block b;
        read(Qv3Adm_ReadEntity22(h, id, 0, &b), b, &e, sizeof e);
        return Qv3Adm_UpdateEntity22(h, id, &e, 0, &scratch);
    };
    auto entity23 = [&](const char *id) {
        Block b;
        EXPECT_EQ(Qv3Adm_ReadEntity23(h, id, 1, 0, &b), 0);
        if (!b.data)
            return int32_t(-1);
        // This member-pointer record follows the same rule as the index class above: the update
        // must come before the release.
        const QV3_ENTITY23 l = *reinterpret_cast<const QV3_ENTITY23 *>(b.data);   // its members stay in the reply
        const int32_t rc = Qv3Adm_UpdateEntity23(h, id, &l, 0, &scratch);
        Release(b);
        return rc;
    };
    auto entity1 = [&](const char *name) {
        Block b;
        EXPECT_EQ(Qv3Adm_QueryEntity1List(h, 0, 0, &b), 0);
        // Like config, this gives -1 when no type-1 entry has that name.
        int32_t rc = -1;
        for (intptr_t i = 0; i < b.count; ++i) {
            const auto &e = reinterpret_cast<const QV3_ENTITY1 *>(b.data)[i];
            if (std::string(e.name) == name)
                rc = Qv3Adm_UpdateEntity1(h, &e, 0, &scratch);
        }
        Release(b);
        return rc;
    };
    struct Step {
        const char *what;
        std::function<int32_t()> call;
    };
    // All samples are first stored again as read, then deleted so that whatever names another goes
    // first. Type-23 lists go before the type-22 objects they list, the class index before its
    // index class, index classes before their key fields, and users before groups and privilege
    // sets.
    const Step steps[] = {
        // Stored again as read.
        {"user CLERK01", [&] { return user("CLERK01"); }},
        {"user OPER01", [&] { return user("OPER01"); }},
        {"group ADMINS", [&] { return Qv3Adm_RenameUserGroup(h, "ADMINS", "ADMINS", 0, &scratch); }},
        {"group CLERKS", [&] { return Qv3Adm_RenameUserGroup(h, "CLERKS", "CLERKS", 0, &scratch); }},
        {"access list PUBLIC", [&] { return Qv3Adm_ApplyAccessList(h, "PUBLIC", "Everyone may read", 2, nullptr, 0, 0, &scratch); }},
        {"language DEU", [&] { return Qv3Adm_ApplyLanguage(h, 2, "DEU", "GERMAN", 0, &scratch); }},
        {"language FRA", [&] { return Qv3Adm_ApplyLanguage(h, 2, "FRA", "FRENCH", 0, &scratch); }},
        {"key field CUSTNO", [&] { return keyField(100); }},
        {"key field INVDATE", [&] { return keyField(101); }},
        {"index class INVOICES", [&] { return indexClass(10); }},
        {"index class CONTRACTS", [&] { return indexClass(11); }},
        {"configuration NIGHTLY", [&] { return config("NIGHTLY"); }},
        {"configuration PUBLICDE", [&] { return config("PUBLICDE"); }},
        {"type 22 Contracts", [&] { return entity22("A000000000000001"); }},
        {"type 22 Invoices", [&] { return entity22("A000000000000002"); }},
        {"type 22 Correspondence", [&] { return entity22("A000000000000003"); }},
        {"type 23 Archive", [&] { return entity23("B000000000000001"); }},
        {"type 23 Customer files", [&] { return entity23("B000000000000002"); }},
        {"type 1 DOC", [&] { return entity1("DOC"); }},
        // Deleted, what names another first.
        {"delete type 23 Archive", [&] { return Qv3Adm_DeleteEntity23(h, "B000000000000001", 0, &scratch); }},
        {"delete type 23 Customer files", [&] { return Qv3Adm_DeleteEntity23(h, "B000000000000002", 0, &scratch); }},
        {"delete type 22 Contracts", [&] { return Qv3Adm_DeleteEntity22(h, "A000000000000001", 0, &scratch); }},
        {"delete type 22 Invoices", [&] { return Qv3Adm_DeleteEntity22(h, "A000000000000002", 0, &scratch); }},
        {"delete type 22 Correspondence", [&] { return Qv3Adm_DeleteEntity22(h, "A000000000000003", 0, &scratch); }},
        {"delete the class index BYDATE", [&] { return Qv3Adm_DeleteClassIndex(h, 10, "BYDATE", 0, &scratch); }},
        {"delete index class INVOICES", [&] { return Qv3Adm_DeleteIndexClass(h, 1, 10, 0, &scratch); }},
        {"delete index class CONTRACTS", [&] { return Qv3Adm_DeleteIndexClass(h, 1, 11, 0, &scratch); }},
        {"delete key field CUSTNO", [&] { return Qv3Adm_DeleteKeyField(h, 100, 0, &scratch); }},
        {"delete key field INVDATE", [&] { return Qv3Adm_DeleteKeyField(h, 101, 0, &scratch); }},
        {"delete configuration NIGHTLY", [&] { return Qv3Adm_DeleteLibServerConfig(h, "NIGHTLY", 0, &scratch); }},
        {"delete configuration PUBLICDE", [&] { return Qv3Adm_DeleteLibServerConfig(h, "PUBLICDE", 0, &scratch); }},
        {"delete access list PUBLIC", [&] { return Qv3Adm_ApplyAccessList(h, "PUBLIC", "", 3, nullptr, 0, 0, &scratch); }},
        {"delete user CLERK01", [&] { return Qv3Adm_DeleteUser(h, "CLERK01", 0, &scratch); }},
        {"delete user OPER01", [&] { return Qv3Adm_DeleteUser(h, "OPER01", 0, &scratch); }},
        {"delete group ADMINS", [&] { return Qv3Adm_DeleteUserGroup(h, "ADMINS", 0, &scratch); }},
        {"delete group CLERKS", [&] { return Qv3Adm_DeleteUserGroup(h, "CLERKS", 0, &scratch); }},
        {"delete privilege set OPERATOR", [&] { return Qv3Adm_DeletePrivSet(h, "OPERATOR", 0, &scratch); }},
        {"delete privilege set VIEWER", [&] { return Qv3Adm_DeletePrivSet(h, "VIEWER", 0, &scratch); }},
        {"delete language DEU", [&] { return Qv3Adm_ApplyLanguage(h, 3, "DEU", "GERMAN", 0, &scratch); }},
        {"delete language FRA", [&] { return Qv3Adm_ApplyLanguage(h, 3, "FRA", "FRENCH", 0, &scratch); }},
    };
    // SCOPED_TRACE labels each failure with its step, and EXPECT lets every step run even after
    // one fails.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared before each step so that a reply left by the previous step is not released a
        // second time.
        scratch = Block();
        EXPECT_EQ(s.call(), 0);
        // Only a step that produced a reply buffer has one to release; the ledger check below
        // counts a missed release as a problem.
        if (scratch.data)
            Release(scratch);
    }
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}
