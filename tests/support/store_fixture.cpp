/*
 * Gives each test a fresh temporary store, built from the options a derived fixture may set, and
 * checks at the end that every reply went back before the store is destroyed. Its helpers rewrite
 * or extend the configured-server list in the store's data directory, or run SQL on the catalogue
 * or an object server's database through a separate SQLite connection.
 */
#include "support/store_fixture.h"

#include "objserver/storage_session.h"

#include <sqlite3.h>

#include <fstream>

namespace vlt_test {

void StoreTest::SetUp()
{
    m_store = std::make_unique<qv3test::TemporaryStore>(m_storeOptions);
}

void StoreTest::TearDown()
{
    // Every reply a library handed out during the test went back exactly once.
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
    // The ledger is checked first, while the store still exists.
    m_store.reset();
}

void StoreTest::WriteServerList(const std::vector<std::pair<std::string, std::string>> &entries)
{
    std::ofstream out(m_store->dataDir() + "/servers.conf", std::ios::trunc);
    for (const auto &e : entries)
        out << e.first << ' ' << e.second << '\n';
    EXPECT_TRUE(bool(out)) << "the configured-server list was written";
}

void StoreTest::AddServerEntry(const std::string &name, const std::string &kind)
{
    // Appending creates the list when it is not there yet.
    std::ofstream out(m_store->dataDir() + "/servers.conf", std::ios::app);
    out << name << ' ' << kind << '\n';
    EXPECT_TRUE(bool(out)) << "the configured-server list was written";
}

namespace {

// Runs SQL on a database file through a connection of its own.
void ChangeOutside(const std::string &file, const std::string &sql)
{
    sqlite3 *db = nullptr;
    // A failed open returns from this helper only, and the test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

} // namespace

void StoreTest::ChangeCatalogueOutside(const std::string &sql)
{
    ChangeOutside(m_store->catalogueFile(), sql);
}

void StoreTest::ChangeObjServerOutside(const std::string &server, const std::string &sql)
{
    ChangeOutside(vltstor::ObjServerDatabase(m_store->dataDir(), server), sql);
}

std::string FieldText(const char *field, size_t width)
{
    // strnlen stops at the width, so a field with no NUL (8 bytes, width 8) gives all 8
    // characters.
    return std::string(field, strnlen(field, width));
}

} // namespace vlt_test
