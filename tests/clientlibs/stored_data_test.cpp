// What the catalogue holds on disk: records that do not fit their kind are refused with a
// message naming kind and key; the catalogue carries its format and one of an unknown format
// is left alone; the data folder and its files are the owner's alone.
#include "clientlibs_fixture.h"
#include "support/store_snapshot.h"

#include "srv_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

// Opens an existing catalogue file read-write without creating it, waits up to 5 s on a lock and
// runs the SQL. The && chain stops at the first failing step and returns false. Close runs on
// every path, which releases any handle a failed open left.
bool Sql(const std::string &file, const std::string &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

int64_t UserVersion(const std::string &file)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    int64_t v = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Permission bits of a file or folder; -1 when it is missing.
int Mode(const std::string &path)
{
    struct stat st;
    // The 0777 mask drops the file-type bits, so a folder whose st_mode is 040700 gives 0700.
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

// Creates class index BYNUMBER on class 10 and a kind-2 index class of class 10, so the catalogue
// holds both records that some damage cases below change.
TEST_F(ClientLibs, AStoredRecordThatDoesNotFitItsKindIsRefusedAndNamed)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_CLASSINDEX index = Rec<QV3_CLASSINDEX>();
    std::strcpy(index.name, "BYNUMBER");
    Block ci;
    ASSERT_EQ(Qv3Adm_CreateClassIndex(session, 10, &index, 0, &ci), 0);
    // A kind-2 class of INVOICES (number 12, the first free).
    QV3_INDEXCLASS kind2 = Rec<QV3_INDEXCLASS>();
    std::strcpy(kind2.name, "INVOICE LINES");
    std::strcpy(kind2.language, "ENU");
    std::strcpy(kind2.accessList, "PUBLIC");
    Block k2;
    ASSERT_EQ(Qv3Adm_CreateIndexClass(session, &kind2, 10, 0, 0, &k2), 0);
    // The damage case for the kind-2 class expects the message to name "000012", so this number
    // has to come out as 12.
    ASSERT_EQ(+k2.data, 12);
    const std::string file = store->catalogueFile();

    struct Case {
        const char *what;
        // Each case changes exactly one stored record, so only that record's kind and key may
        // appear in the message.
        const char *damage;  // SQL that changes one stored record's size
        std::function<int32_t(QV3HANDLE, QV3_RESULT *)> read;
        const char *named;  // what the message names
    };
    const Case cases[] = {
        {"a user one byte short, listed", "UPDATE records SET data=substr(data, 1, length(data) - 1) WHERE kind=25 AND key='CLERK01'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryUsers(h, nullptr, 0, b); }, "user record \"CLERK01\""},
        {"a user one byte long, listed after another", "UPDATE records SET data=x'00' WHERE kind=25 AND key='OPER01'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryUsers(h, nullptr, 0, b); }, "user record \"OPER01\""},
        {"a key field one byte short, listed", "UPDATE records SET data=substr(data, 1, length(data) - 1) WHERE kind=2 AND key='INVDATE'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryKeyFields(h, 0, b); }, "key field record \"INVDATE\""},
        {"a user four bytes long, read by name", "UPDATE records SET data=data || x'00000000' WHERE kind=25 AND key='CLERK01'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryUsers(h, "CLERK01", 0, b); }, "user record \"CLERK01\""},
        {"a class index shorter than its head", "UPDATE records SET data=x'25000000' WHERE kind=103 AND key='10/BYNUMBER'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ListClassIndexes(h, 10, 0, b); }, "class index record \"10/BYNUMBER\""},
        // The head's part count is at offset 16 (16-bit): it counts 1000 parts, and -1.
        {"a class index whose head counts parts it does not hold",
         "UPDATE records SET data=substr(data, 1, 16) || x'e803' || substr(data, 19) WHERE kind=103 AND key='10/BYNUMBER'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ListClassIndexes(h, 10, 0, b); }, "class index record \"10/BYNUMBER\""},
        {"a class index whose head counts -1 parts",
         "UPDATE records SET data=substr(data, 1, 16) || x'ffff' || substr(data, 19) WHERE kind=103 AND key='10/BYNUMBER'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ListClassIndexes(h, 10, 0, b); }, "class index record \"10/BYNUMBER\""},
        {"an index class with a partial field", "UPDATE records SET data=data || x'0102' WHERE kind=3 AND key='INVOICES'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_QueryIndexClassDefinition(h, 1, 10, 0, b); }, "index class record \"INVOICES\""},
        {"an access list with a partial entry", "UPDATE records SET data=substr(data, 1, length(data) - 3) WHERE kind=21 AND key='PUBLIC'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryAccessLists(h, nullptr, 0, b); }, "access list record \"PUBLIC\""},
        {"a type-23 object with a partial member", "UPDATE records SET data=data || x'41' WHERE kind=23",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ReadEntity23(h, "B000000000000001", 1, 0, b); }, "type-23 object record \"B000000000000001\""},
        // One more member than the record's 16-bit count can say (the object has one member).
        {"a type-23 object of more members than its record counts",
         "UPDATE records SET data=data || zeroblob(17 * 65535) WHERE kind=23",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ReadEntity23(h, "B000000000000001", 1, 0, b); }, "type-23 object record \"B000000000000001\""},
        {"a type-22 object one byte short, read", "UPDATE records SET data=substr(data, 1, length(data) - 1) WHERE kind=22 AND key='A000000000000001'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ReadEntity22(h, "A000000000000001", 0, b); }, "type-22 object record \"A000000000000001\""},
        {"a kind-2 class with a partial field, listed for its class", "UPDATE records SET data=data || x'01' WHERE kind=203",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ListIndexClassesFor(h, 10, 0, b); }, "index-class definition record \"000012\""},
        {"a configuration one byte short, listed",
         "UPDATE records SET data=substr(data, 1, length(data) - 1) WHERE kind=4 AND key='NIGHTLY'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryLibServerConfigs(h, 0, b); },
         "library-server configuration record \"NIGHTLY\""},
        {"a language record empty", "UPDATE records SET data=x'' WHERE kind=26 AND key='FRA'",
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryLanguages(h, 0, b); }, "language record \"FRA\""},
    };
    // The snapshot is taken before any damage and put back after each case. Without it, later
    // cases would meet the damage of earlier ones and could fail on the wrong record.
    const storetest::Saved saved(vltsrv::Catalogue().handle());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Sql(file, c.damage));
        // Only the stderr of this one read is captured, so the name check sees nothing written by
        // the setup or by other cases.
        testing::internal::CaptureStderr();
        Block b;
        const int32_t rc = c.read(session, &b);
        const std::string said = testing::internal::GetCapturedStderr();
        // A damaged record must fail the whole call with 6288, carry SQLITE_CORRUPT as the
        // extended code and hand back no reply data, not a partial list.
        EXPECT_EQ(rc, 6288);
        EXPECT_EQ(+b.extRc, SQLITE_CORRUPT);
        EXPECT_EQ(+b.data, 0);
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        // Other records are read as before.
        Block other;
        // A read of an undamaged record of another kind still succeeds, which shows the refusal is
        // confined to the damaged record.
        EXPECT_EQ(Qv3Adm_QueryPrivSets(session, "VIEWER", 0, &other), 0);
        Release(other);
        ASSERT_TRUE(saved.restoreInto(vltsrv::Catalogue().handle()));
    }
    std::string why;
    // The why string is filled only when the ledger check fails and is printed with the failure.
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// A type-23 object of as many members as its record's 16-bit count can say is answered whole.
TEST_F(ClientLibs, ATypeTwentyThreeObjectOfTheMostMembersItsCountSaysIsReadWhole)
{
    ASSERT_EQ(LogonAdmin(), 0);
    // The object has one member and 17 × 65534 zero bytes add 65534 members, so it ends with 1 +
    // 65534 = 65535. That is one fewer than the refused case, which adds 65535.
    ASSERT_TRUE(Sql(store->catalogueFile(), "UPDATE records SET data=data || zeroblob(17 * 65534) WHERE kind=23 AND key='B000000000000001'"));
    Block b;
    ASSERT_EQ(Qv3Adm_ReadEntity23(session, "B000000000000001", 1, 0, &b), 0);
    QV3_ENTITY23 record{};
    // Only the fixed head is copied out, into an aligned local, so the member count can be read.
    std::memcpy(&record, reinterpret_cast<const void *>(b.data), sizeof record);
    EXPECT_EQ(int(record.memberCount), QV3_ENTITY23_MAX_MEMBERS);
    Release(b);
}

// A list of more records than fit a few pages of the reply (written in stretches as they are
// read) answers every stored record once, byte for byte, in key order.
TEST_F(ClientLibs, ALongListAnswersEveryStoredRecordInKeyOrder)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block before;
    ASSERT_EQ(Qv3Adm_QueryPrivSets(session, nullptr, 0, &before), 0);
    // Counts the privilege sets already in the catalogue, so the later total can be checked as
    // that number plus 3000.
    const intptr_t builtIn = +before.count;
    Release(before);

    constexpr int kSets = 3000;  // about 2 MB of records
    std::map<std::string, QV3_PRIVSET> stored;
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(store->catalogueFile().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *st = nullptr;
        // Rows of kind 19 are written straight into the records table, with the whole struct as
        // the data blob, which bypasses the server's own create path.
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO records(kind, key, number, data) VALUES(19, ?, 0, ?)", -1, &st, nullptr),
                  SQLITE_OK);
        // Wrapping the 3000 inserts in one transaction commits them together rather than one by
        // one.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Inserting from 3000 down to 1 makes the insert order the reverse of key order. The order
        // check below can then pass only if the list sorts by key.
        for (int i = kSets; i > 0; --i) {  // stored in the opposite order
            QV3_PRIVSET p = Rec<QV3_PRIVSET>();
            // Zero-padding to five digits makes byte order match numeric order, for example
            // LIST00009 < LIST00010.
            std::snprintf(p.name, sizeof p.name, "LIST%05d", i);
            std::snprintf(p.description, sizeof p.description, "set %d", i * 31);
            // Lengths and fill vary per record so records differ. For example, i = 7 gives 1 + 7 %
            // 300 = 8 bytes of '1' and i = 300 gives 1 byte of '0'.
            std::memset(p.privs, i % 2 ? '1' : '0', 1 + i % 300);
            sqlite3_bind_text(st, 1, p.name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 2, &p, sizeof p, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
            // Keeps the exact bytes inserted, keyed by name, for the byte-for-byte comparison.
            stored[p.name] = p;
        }
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    Block b;
    ASSERT_EQ(Qv3Adm_QueryPrivSets(session, nullptr, 0, &b), 0);
    // The total must be exact: no stored record is dropped or answered twice across the reply's
    // stretches.
    ASSERT_EQ(+b.count, builtIn + kSets);
    const auto *sets = reinterpret_cast<const QV3_PRIVSET *>(b.data);
    int listed = 0, different = 0, outOfOrder = 0;
    for (intptr_t i = 0; i < b.count; ++i) {
        // The comparison uses >= 0, so an equal name (a duplicate) also counts as out of order.
        // The built-in sets take part in the order check but not in the byte comparison.
        if (i > 0 && std::strcmp(sets[i - 1].name, sets[i].name) >= 0)
            ++outOfOrder;
        auto it = stored.find(sets[i].name);
        if (it == stored.end())
            continue;
        ++listed;
        // The whole struct is compared, including every unused byte of the name, description and
        // privs fields.
        different += std::memcmp(&it->second, &sets[i], sizeof sets[i]) != 0;
    }
    EXPECT_EQ(listed, kSets);
    EXPECT_EQ(different, 0);
    EXPECT_EQ(outOfOrder, 0);
    Release(b);
}

TEST_F(ClientLibs, ACatalogueOfAnUnknownFormatIsLeftAloneAndAnUnnumberedOneIsTakenOver)
{
    const std::string file = store->catalogueFile();
    // A catalogue made by the fixture carries format 1.
    EXPECT_EQ(UserVersion(file), 1);

    // A catalogue written by a later program: refused, named, not touched.
    vltsrv::CloseAll();
    ASSERT_TRUE(Sql(file, "PRAGMA user_version=2"));
    // The committed content is taken before the logon and compared after it, to show the refused
    // catalogue was not written.
    const std::string before = storetest::CommittedContent(file);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LogonAdmin(), 6288);
    const std::string said = testing::internal::GetCapturedStderr();
    // The refusal is reported as code 6288 with SQLITE_FORMAT, and the message names the data
    // folder and the format found.
    EXPECT_EQ(+lastBlock.extRc, SQLITE_FORMAT);
    EXPECT_NE(said.find(store->dataDir()), std::string::npos) << said;
    EXPECT_NE(said.find("format 2"), std::string::npos) << said;
    EXPECT_EQ(storetest::CommittedContent(file), before);
    EXPECT_EQ(UserVersion(file), 2);

    // A catalogue from before formats were recorded (format 0) has the current layout: it
    // is taken over as it is and marked.
    ASSERT_TRUE(Sql(file, "PRAGMA user_version=0"));
    ASSERT_EQ(LogonAdmin(), 0);
    EXPECT_EQ(UserVersion(file), 1);
    Block q;
    ASSERT_EQ(Qv3Adm_QueryUsers(session, "CLERK01", 0, &q), 0);
    Release(q);
}

TEST_F(ClientLibs, TheDataFolderAndItsFilesAreTheOwnersAlone)
{
    // A data folder that does not exist yet, two levels below an existing one.
    const std::string dir = store->dataDir() + "/home/vltlom";
    // Set before the logon, so the catalogue and server list are made in the new folder.
    vltsrv::SetDataDirOverride(dir);
    ASSERT_EQ(LogonAdmin(), 0);
    Block b;
    QV3HANDLE os = 0;
    // The object-server logon makes the objservers folder and its databases appear, so they are
    // covered by the checks below.
    ASSERT_EQ(Qv3VOXLogonTIKU(qv3test::kAdminUser, qv3test::kAdminPassword, "OSDOV01", &os, &b), 0);
    for (const std::string &folder : {dir, dir + "/objservers"}) {
        SCOPED_TRACE(folder);
        // Both folders must carry exactly 0700: no access for group or others, full access for the
        // owner.
        EXPECT_EQ(Mode(folder), 0700);
    }
    int files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        // For every regular file, only the group and other bits (the 077 mask) are required to be
        // clear.
        EXPECT_EQ(Mode(entry.path().string()) & 077, 0);
        ++files;
    }
    // The at-least-6 bound is a floor; it does not require an exact count, since journal files may
    // come and go.
    EXPECT_GE(files, 6);  // catalogue, its journal files, the server list, object-server databases
    EXPECT_EQ(Mode(dir + "/catalogue.db"), 0600);
    EXPECT_EQ(Mode(dir + "/servers.conf"), 0600);
    Block off;
    // Both sessions are logged off. The session is zeroed so it no longer holds the closed handle,
    // and the override goes back to the fixture's folder for later tests.
    Qv3VOXLogoffTIKU(os, &off);
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    vltsrv::SetDataDirOverride(store->dataDir());
}
