// The store walks' means of looking at a store again and again (support/store_snapshot.h): a
// reader kept from one look to the next answers what a connection opened for the look answers,
// whatever happened to the file in between, and a kept write-lock probe sees a lock as a fresh
// connection would.
#include "clientlibs_fixture.h"
#include "support/store_snapshot.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

// A database file of the test's own, written through a connection the test keeps.
// Written ahead (WAL) as the servers' stores are, or with a rollback journal, which leaves no
// file beside it once closed.
struct OwnFile {
    explicit OwnFile(const std::string &path, bool ahead = true) : path(path)
    {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        Exec(std::string(ahead ? "PRAGMA journal_mode=WAL; " : "") +
             "CREATE TABLE items(name TEXT, size INTEGER); INSERT INTO items VALUES('first', 1); "
             "CREATE TABLE sessions(user TEXT)");
    }
    ~OwnFile() { Close(); }
    void Close()
    {
        sqlite3_close(db);
        db = nullptr;
    }
    void Exec(const std::string &sql) { EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    std::string path;
    sqlite3 *db = nullptr;
};

} // namespace

TEST_F(ClientLibs, AKeptContentReaderAnswersWhatAFreshReadAnswersAfterEveryKindOfChange)
{
    OwnFile file(store->dataDir() + "/own.db");
    storetest::ContentReader read(file.path);
    const std::string first = read();
    EXPECT_NE(first.find(storetest::Hex("first")), std::string::npos) << first;
    EXPECT_EQ(read(), storetest::CommittedContent(file.path));
    const storetest::Saved saved(file.db);

    // A commit of another connection, and then one of the connection the reader's first look
    // saw last: each shows at once.
    ExecOutside(file.path, "INSERT INTO items VALUES('second', 2)");
    EXPECT_NE(read().find(storetest::Hex("second")), std::string::npos);
    file.Exec("UPDATE items SET size = 3 WHERE name = 'second'");
    EXPECT_EQ(read(), storetest::CommittedContent(file.path));
    EXPECT_NE(read(), first);
    // Uncommitted writes do not show; once committed they do.
    file.Exec("BEGIN; INSERT INTO items VALUES('third', 4)");
    const std::string open = read();
    EXPECT_EQ(open.find(storetest::Hex("third")), std::string::npos);
    file.Exec("COMMIT");
    EXPECT_NE(read().find(storetest::Hex("third")), std::string::npos);
    // A commit to the table left out changes nothing shown.
    const std::string shown = read();
    ExecOutside(file.path, "INSERT INTO sessions VALUES('OPER01')");
    EXPECT_EQ(read(), shown);
    // A new table (the schema changed), then the earlier state put back page by page.
    ExecOutside(file.path, "CREATE TABLE later(x); INSERT INTO later VALUES('added')");
    EXPECT_NE(read().find("[later]"), std::string::npos);
    EXPECT_EQ(read(), storetest::CommittedContent(file.path));
    ASSERT_TRUE(saved.restoreInto(file.db));
    EXPECT_EQ(read(), first);

}

TEST_F(ClientLibs, AKeptContentReaderReadsTheFileInThePlaceItReads)
{
    // Another file put in its place is read, not the one the reader opened first; no file
    // reads as nothing.
    const std::string path = store->dataDir() + "/own.db", otherPath = store->dataDir() + "/other.db";
    OwnFile file(path, false);
    storetest::ContentReader read(path);
    EXPECT_NE(read().find(storetest::Hex("first")), std::string::npos);
    file.Close();
    {
        OwnFile other(otherPath, false);
        other.Exec("UPDATE items SET name = 'replaced'");
    }
    ASSERT_EQ(std::rename(otherPath.c_str(), path.c_str()), 0);
    EXPECT_NE(read().find(storetest::Hex("replaced")), std::string::npos);
    EXPECT_EQ(read(), storetest::CommittedContent(path));
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(read(), "");
}

TEST_F(ClientLibs, AKeptWriteLockProbeSeesAWriteTransactionLeftOpen)
{
    OwnFile file(store->dataDir() + "/own.db");
    storetest::WriteLockProbe writable(file.path);
    EXPECT_TRUE(writable());
    file.Exec("BEGIN IMMEDIATE");
    EXPECT_FALSE(writable());
    EXPECT_FALSE(storetest::WritableFromOutside(file.path));
    file.Exec("ROLLBACK");
    EXPECT_TRUE(writable());
    EXPECT_TRUE(writable());
}
