// What an object server's database holds: records and steps that do not fit their entity
// number are refused with a message naming them, and a database of an unknown format is
// left alone.
#include "storagelibs_fixture.h"

#include "srv_store.h"

#include <sqlite3.h>

#include <functional>

using namespace stortest;

namespace {

bool Sql(const std::string &file, const std::string &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              (sql.rfind("UPDATE", 0) != 0 || sqlite3_changes(db) > 0);  // a change that found its row
    sqlite3_close(db);
    return ok;
}

} // namespace

TEST_F(StorageTest, AStoredRecordOrStepThatDoesNotFitIsRefusedAndNamed)
{
    struct Case {
        const char *what;
        const char *server;
        const char *damage;
        std::function<int16_t(QV3HANDLE)> read;
        const char *named;
        int32_t other = 2;   // an entity number listed as before afterwards
    };
    const Case cases[] = {
        {"a step one byte short, its plan read by name", kKep,
         "UPDATE step SET record=substr(record, 1, 24) WHERE pos=1 AND owner=(SELECT id FROM entity WHERE kind=6 AND name=CAST('PLAN01' AS BLOB))",
         [this](QV3HANDLE h) { return Query(h, 6, "PLAN01").rc; }, "step of \"PLAN01\""},
        {"a step too long, every plan listed", kLur,
         "UPDATE step SET record=record || x'00' WHERE owner=(SELECT id FROM entity WHERE kind=6 AND name=CAST('PLAN01' AS BLOB))",
         [this](QV3HANDLE h) { return Query(h, 6, nullptr, 0xFFFF).rc; }, "step of \"PLAN01\""},
        {"a device record too long, listed", kLur,
         "UPDATE entity SET record=record || x'0000' WHERE kind=5 AND name=CAST('DISK02' AS BLOB)",
         [this](QV3HANDLE h) { return Query(h, 5, nullptr, 0xFFFF).rc; }, "entity-5 record \"DISK02\""},
        {"the settings record short", kDov, "UPDATE entity SET record=x'08000000' WHERE kind=8",
         [this](QV3HANDLE h) { return Query(h, 8, nullptr).rc; }, "entity-8 record"},
        {"a volume one byte short, read by its long name", kDov,
         "UPDATE entity SET record=substr(record, 1, length(record) - 1) WHERE kind=4 AND name=CAST('/dev/dsk/c0t2d0' AS BLOB)",
         [this](QV3HANDLE h) { return Query(h, 4, "/dev/dsk/c0t2d0").rc; }, "entity-4 record \"/dev/dsk/c0t2d0\""},
        {"a volume too long, every volume listed", kKep,
         "UPDATE entity SET record=record || x'00' WHERE kind=4 AND id=(SELECT max(id) FROM entity WHERE kind=4)",
         [this](QV3HANDLE h) { return Query(h, 4, nullptr, 0xFFFF).rc; }, "entity-4 record \""},
        {"a storage group too long, listed", kDov,
         "UPDATE entity SET record=record || x'00' WHERE kind=2 AND name=CAST('DOCSET02' AS BLOB)",
         [this](QV3HANDLE h) { return Query(h, 2, nullptr, 0xFFFF).rc; }, "entity-2 record \"DOCSET02\"", 5},
        {"a collection short, the first of a limited list", kLur,
         "UPDATE entity SET record=substr(record, 1, 40) WHERE kind=1 AND name=CAST('DWX.CLLCT001' AS BLOB)",
         [this](QV3HANDLE h) { return Query(h, 1, nullptr, 1).rc; }, "entity-1 record \"DWX.CLLCT001\""},
        {"a configuration too long, listed", kKep,
         "UPDATE entity SET record=record || x'0000' WHERE kind=7 AND name=CAST('NIGHT' AS BLOB)",
         [this](QV3HANDLE h) { return Query(h, 7, nullptr, 0xFFFF).rc; }, "entity-7 record \"NIGHT\""},
        {"an entity to rename short", kKep, "UPDATE entity SET record=substr(record, 1, 10) WHERE kind=3 AND name=CAST('GROUP02' AS BLOB)",
         [this](QV3HANDLE h) { return Query(h, 3, "GROUP02").rc; }, "entity-3 record \"GROUP02\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QV3HANDLE h = Logon(c.server);
        ASSERT_NE(h, 0u);
        ASSERT_TRUE(Sql(DatabaseOf(c.server), c.damage));
        testing::internal::CaptureStderr();
        const int16_t rc = c.read(h);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, QV3_SRC_STORE_FAILED);
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        EXPECT_NE(said.find(DatabaseOf(c.server)), std::string::npos) << said;
        // The other entities are read as before.
        EXPECT_EQ(Query(h, c.other, nullptr, 0xFFFF).rc, 0);
    }
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

TEST_F(StorageTest, ADatabaseOfAnUnknownFormatIsLeftAlone)
{
    ASSERT_NE(Logon(kLur), 0u);
    vltsrv::CloseAll();  // the object servers close with the library server
    ASSERT_TRUE(Sql(DatabaseOf(kLur), "PRAGMA user_version=3"));
    testing::internal::CaptureStderr();
    int16_t rc = 0;
    EXPECT_EQ(Logon(kLur, qv3test::kAdminUser, qv3test::kAdminPassword, &rc), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, QV3_SRC_STORE_FAILED);
    EXPECT_NE(said.find(DatabaseOf(kLur)), std::string::npos) << said;
    EXPECT_NE(said.find("format 3"), std::string::npos) << said;
    // Its own format again: the same database is used as before.
    ASSERT_TRUE(Sql(DatabaseOf(kLur), "PRAGMA user_version=1"));
    QV3HANDLE h = Logon(kLur);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Query(h, 5, "DISK01").records.size(), 1u);
}

// A list of every entity of a number comes in the order of the database's name index: names
// compared byte by byte (also past their 16th byte and in bytes above 127), a name that
// begins another first; and so it does when a name is stored as text instead of a blob.
TEST_F(StorageTest, AListOfEveryEntityHasTheOrderOfTheNameIndex)
{
    const std::vector<std::string> names = {
        "COLLECTION.NUMBER.0002", "COLLECTION.NUMBER.0001", "COLLECTION.NUMBER.000", "COLLECTION.NUMBE",
        "COLLECTION.NUMB", "COLLECTION.NUMBER.0001X", "\xC4NDERUNG", "ALPHA", "alpha", "ZULU"};
    QV3HANDLE h = Logon(kKep);
    ASSERT_NE(h, 0u);
    for (const std::string &n : names)
        ASSERT_EQ(Create(h, 1, MakeRecord(1, n, false, 0)), 0) << n;
    auto listed = [&] {
        std::vector<std::string> out;
        for (const Bytes &r : Query(h, 1, nullptr, 0xFFFF).records)
            out.emplace_back(reinterpret_cast<const char *>(r.data()) + offsetof(QV3_STORAGEENTITY1, name));
        return out;
    };
    auto indexOrder = [&] {
        std::vector<std::string> out;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(DatabaseOf(kKep).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM entity WHERE kind=1 ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(static_cast<const char *>(sqlite3_column_blob(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    };
    const std::vector<std::string> expected = {"ALPHA", "COLLECTION.NUMB", "COLLECTION.NUMBE",
                                               "COLLECTION.NUMBER.000", "COLLECTION.NUMBER.0001",
                                               "COLLECTION.NUMBER.0001X", "COLLECTION.NUMBER.0002", "DWX.CLLCT001",
                                               "DWX.CLLCT002", "ZULU", "alpha", "\xC4NDERUNG"};
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(indexOrder(), expected);

    // A name kept as text sorts before every blob in the index: the list follows it.
    ASSERT_TRUE(Sql(DatabaseOf(kKep), "UPDATE entity SET name=CAST(name AS TEXT) WHERE kind=1 AND name=CAST('ZULU' AS BLOB)"));
    const std::vector<std::string> withText = indexOrder();
    ASSERT_EQ(withText.front(), "ZULU");
    EXPECT_EQ(listed(), withText);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// A database made before the listing index (its entities read through the name index alone)
// gets the index when it is next opened, and lists every entity as before, in name order.
TEST_F(StorageTest, ADatabaseWithoutTheListingIndexGetsItWhenOpened)
{
    QV3HANDLE h = Logon(kKep);
    ASSERT_NE(h, 0u);
    const std::vector<Bytes> before = Query(h, 1, nullptr, 0xFFFF).records;
    ASSERT_GE(before.size(), 2u);
    vltsrv::CloseAll();
    auto hasIndex = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(DatabaseOf(kKep).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name='entity_listing'", -1,
                           &st, nullptr);
        const bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return found;
    };
    ASSERT_TRUE(hasIndex());
    ASSERT_TRUE(Sql(DatabaseOf(kKep), "DROP INDEX entity_listing"));
    ASSERT_FALSE(hasIndex());
    h = Logon(kKep);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(hasIndex());
    EXPECT_EQ(Query(h, 1, nullptr, 0xFFFF).records, before);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}
