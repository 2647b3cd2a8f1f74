// storage_session_test.cpp - logon, logoff, stale handles, privileges, drive information,
// the demonstration's sample entities and a restart of the servers.
#include "storagelibs_fixture.h"

#include "objserver/storage_demo.h"

#include <filesystem>
#include <fstream>

using namespace stortest;

// Each case logs on once and checks the returned code, the code echoed in the block and the
// handle. Servers must be object servers known to the configuration: an unknown name and the
// library server both answer QV3_SRC_SERVER_UNKNOWN.
TEST_F(StorageTest, LogonChecksTheLibraryServersUsersAndTheServerName)
{
    struct Case {
        const char *what, *user, *password, *server;
        int16_t rc;
    };
    const Case cases[] = {
        {"administrator", qv3test::kAdminUser, qv3test::kAdminPassword, kDov, 0},
        {"wrong password", qv3test::kAdminUser, "WRONG", kDov, QV3_SRC_LOGON_REFUSED},
        {"empty password", qv3test::kAdminUser, "", kKep, QV3_SRC_LOGON_REFUSED},
        {"unknown user", "NOBODY", qv3test::kAdminPassword, kKep, QV3_SRC_LOGON_REFUSED},
        {"unknown server", qv3test::kAdminUser, qv3test::kAdminPassword, "OSNONE", QV3_SRC_SERVER_UNKNOWN},
        {"library server", qv3test::kAdminUser, qv3test::kAdminPassword, qv3test::kLibServer,
         QV3_SRC_SERVER_UNKNOWN},
        {"no user", nullptr, qv3test::kAdminPassword, kDov, QV3_SRC_ARGUMENT_MISSING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Block b;
        // The handle starts non-zero so the test can see that a refused logon resets it to 0
        // rather than leaving it untouched.
        QV3HANDLE h = 12345;
        int16_t rc = Qv3VOXLogonTIKU(c.user, c.password, c.server, &h, &b);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(Val(b.rc), c.rc);
        EXPECT_EQ(Val(b.data), 0);
        if (c.rc == 0) EXPECT_NE(h, 0);
        else EXPECT_EQ(h, 0);  // a failed logon leaves no handle
    }
    Block b;
    // A null handle pointer counts as a missing argument, just as a null user does, even with
    // valid credentials.
    EXPECT_EQ(Qv3VOXLogonTIKU("VLTADMIN", "PASSWORD", kDov, nullptr, &b), QV3_SRC_ARGUMENT_MISSING);
}

// One logon is closed and a second is kept, to show that rejecting the first does not disturb the
// second.
TEST_F(StorageTest, StaleZeroAndUnknownHandlesAnswerNotLoggedOn)
{
    QV3HANDLE h = Logon(kKep);
    QV3HANDLE other = Logon(kKep);
    ASSERT_NE(h, 0);
    ASSERT_NE(other, h);
    Block b;
    ASSERT_EQ(Qv3VOXLogoffTIKU(h, &b), 0);
    // Four kinds of bad handle are tried: one already logged off, zero, -1, and one well past the
    // open handle that was never issued.
    for (QV3HANDLE bad : {h, QV3HANDLE(0), QV3HANDLE(-1), other + 1000}) {
        SCOPED_TRACE(bad);
        Block x;
        EXPECT_EQ(Qv3VOXLogoffTIKU(bad, &x), QV3_SRC_NOT_LOGGED_ON);
        EXPECT_EQ(Val(x.rc), QV3_SRC_NOT_LOGGED_ON);
        EXPECT_EQ(Query(bad, 5, nullptr).rc, QV3_SRC_NOT_LOGGED_ON);
        EXPECT_EQ(Create(bad, 2, MakeRecord(2, "X", false, 0)), QV3_SRC_NOT_LOGGED_ON);
        EXPECT_EQ(Update(bad, 2, "X", MakeRecord(2, "X", false, 0)), QV3_SRC_NOT_LOGGED_ON);
        EXPECT_EQ(Delete(bad, 2, "DOCSET01"), QV3_SRC_NOT_LOGGED_ON);
        EXPECT_EQ(Associate(bad, 3, "GROUP01", 5, "OPTIC01"), QV3_SRC_NOT_LOGGED_ON);
        EXPECT_EQ(Disassociate(bad, 3, "GROUP01", 5, "DISK01"), QV3_SRC_NOT_LOGGED_ON);
        EXPECT_EQ(Associated(bad, 3, "GROUP01", 5).rc, QV3_SRC_NOT_LOGGED_ON);
        // Validate reports failure as -1 rather than as a return code, so a bad handle shows up as
        // -1 here.
        EXPECT_EQ(Validate(bad, 6, "PLAN01", 2, "DOCSET01"), -1);
        Block d;
        EXPECT_EQ(Qv3VOXQueryDriveInfo(bad, &d), QV3_SRC_NOT_LOGGED_ON);
    }
    // The other logon to the same server still works, and nothing was changed.
    EXPECT_EQ(Query(other, 2, "X").records.size(), 0u);
    EXPECT_EQ(Query(other, 2, "DOCSET01").records.size(), 1u);
}

TEST_F(StorageTest, ChangesNeedTheStoragePrivilegeReadsDoNot)
{
    // READER holds only privilege 110, which the test shows is enough for queries and association
    // lookups.
    AddUser("READER", "SECRET", {110});
    int16_t rc = -1;
    QV3HANDLE h = Logon(kLur, "READER", "SECRET", &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(Query(h, 5, "DISK01").records.size(), 1u);
    EXPECT_EQ(Associated(h, 3, "GROUP01", 5).names.size(), 2u);

    // Each change is refused with QV3_SRC_NO_PRIVILEGE, including an update of the unnamed entity
    // 8 passed with a null name.
    EXPECT_EQ(Create(h, 2, MakeRecord(2, "MINE", false, 0)), QV3_SRC_NO_PRIVILEGE);
    EXPECT_EQ(Update(h, 5, "DISK01", MakeRecord(5, "DISK01", false, 7)), QV3_SRC_NO_PRIVILEGE);
    EXPECT_EQ(Update(h, 8, nullptr, MakeRecord(8, "", false, 7)), QV3_SRC_NO_PRIVILEGE);
    EXPECT_EQ(Delete(h, 5, "DISK01"), QV3_SRC_NO_PRIVILEGE);
    EXPECT_EQ(Associate(h, 3, "GROUP02", 5, "DISK01"), QV3_SRC_NO_PRIVILEGE);
    EXPECT_EQ(Disassociate(h, 3, "GROUP01", 5, "DISK01"), QV3_SRC_NO_PRIVILEGE);

    // Nothing changed.
    QV3HANDLE admin = Logon(kLur);
    EXPECT_TRUE(Query(admin, 2, "MINE").records.empty());
    // The administrator's copy of DISK01 matches what the reader sees, so the refused update wrote
    // nothing.
    EXPECT_EQ(Query(admin, 5, "DISK01").records.at(0), Query(h, 5, "DISK01").records.at(0));
    EXPECT_EQ(Associated(admin, 3, "GROUP01", 5).names, (std::vector<std::string>{"DISK01", "DISK02"}));

    // A user without some other privilege may change storage entities.
    AddUser("STORER", "SECRET", {111, 112});
    // The password is given in lower case yet the logon must succeed, so the expected password
    // check ignores case.
    QV3HANDLE s = Logon(kLur, "STORER", "secret");
    ASSERT_NE(s, 0);
    // STORER holds 111 and 112 but not 110, and is still allowed to create.
    EXPECT_EQ(Create(s, 2, MakeRecord(2, "MINE", false, 0)), 0);
}

TEST_F(StorageTest, DriveInformationHasOneFormPerPlatform)
{
    // LUR and KEP: a mask of drive letters in the data field, a number and no buffer.
    for (const char *server : {kLur, kKep}) {
        SCOPED_TRACE(server);
        Block b;
        ASSERT_EQ(Qv3VOXQueryDriveInfo(Logon(server), &b), 0);
        // Bit n stands for drive letter 'A'+n, so 0x3C = binary 111100 sets bits 2 to 5.
        EXPECT_EQ(Val(b.data), 0x3C);  // C, D, E and F
        EXPECT_EQ(Val(b.count), 0);
    }
    // DOV: one entity-4 record per drive, named by its mount point, the root first.
    Block b;
    ASSERT_EQ(Qv3VOXQueryDriveInfo(Logon(kDov), &b), 0);
    ASSERT_EQ(Val(b.count), 4);
    // On DOV, data points to a buffer of count records, each of size cb, read here as an array.
    const auto *drives = reinterpret_cast<const QV3_STORAGEENTITY4 *>(b.data);
    EXPECT_EQ(Text(drives[0].longName, sizeof drives[0].longName), "/");
    EXPECT_EQ(Text(drives[1].longName, sizeof drives[1].longName), m_store->dataDir() + "/drives/disk1");
    EXPECT_GT(Val(drives[1].capacity), 0.0);
    EXPECT_EQ(Val(drives[2].entity), 4);
    EXPECT_EQ(Val(drives[2].cb), int16_t(sizeof(QV3_STORAGEENTITY4)));
    EXPECT_FALSE(Text(drives[1].text255, sizeof drives[1].text255).empty());
    Block scratch;
    // The caller frees the drive buffer through the library's own release call.
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 0, &scratch), 0);
    // BAZ servers report no drives.
    Configure("OSBAZ01", "VLTOSBAZ");
    Block z;
    // The refused call also leaves the data field at 0, so there is no buffer to free.
    EXPECT_EQ(Qv3VOXQueryDriveInfo(Logon("OSBAZ01"), &z), QV3_SRC_NOT_ALLOWED);
    EXPECT_EQ(Val(z.data), 0);
    std::string why;
    // LedgerClean fills why when it fails, and the message prints that reason.
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

TEST_F(StorageTest, EveryObjectServerOfTheDemonstrationHasSamplesOfEveryKind)
{
    for (const char *server : {kDov, kKep, kLur}) {
        SCOPED_TRACE(server);
        QV3HANDLE h = Logon(server);
        // Every named entity has at least one sample, while entity 8 has exactly one record.
        for (int32_t e : kNamedEntities) EXPECT_GE(Query(h, e, nullptr).records.size(), 1u) << "entity " << e;
        EXPECT_EQ(Query(h, 8, nullptr).records.size(), 1u);
        // The samples are linked as an administrator would link them.
        EXPECT_EQ(Validate(h, 6, "PLAN01", 2, "DOCSET01"), 1);
        EXPECT_EQ(Associated(h, 3, "GROUP01", 5).names, (std::vector<std::string>{"DISK01", "DISK02"}));
        // DOCSET01 is linked to exactly one entity-4 record.
        Reply sets = Associated(h, 2, "DOCSET01", 4);
        EXPECT_EQ(sets.names.size(), 1u);
    }
    // A new server (configured later) starts with its settings and drives only.
    Configure("OSNEW01", "VLTOSKEP");
    QV3HANDLE h = Logon("OSNEW01");
    ASSERT_NE(h, 0);
    // An empty kind answers QV3_SRC_NO_ENTITIES instead of an empty success.
    EXPECT_EQ(Query(h, 5, nullptr).rc, QV3_SRC_NO_ENTITIES);
    EXPECT_EQ(Query(h, 8, nullptr).records.size(), 1u);
}

TEST_F(StorageTest, DataSurvivesARestartAndOldHandlesDoNot)
{
    QV3HANDLE h = Logon(kKep);
    ASSERT_EQ(Create(h, 7, MakeRecord(7, "KEEPME", false, 4)), 0);
    ASSERT_EQ(Associate(h, 3, "GROUP02", 5, "DISK01"), 0);
    // reopen stands in for a restart: stored data is kept and every earlier handle becomes
    // invalid.
    m_store->reopen();
    EXPECT_EQ(Query(h, 7, "KEEPME").rc, QV3_SRC_NOT_LOGGED_ON);
    QV3HANDLE again = Logon(kKep);
    ASSERT_NE(again, 0);
    Reply r = Query(again, 7, "KEEPME");
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0], MakeRecord(7, "KEEPME", false, 4));
    // The link added before the restart is kept and follows the OPTIC01 link that was already
    // there.
    EXPECT_EQ(Associated(again, 3, "GROUP02", 5).names, (std::vector<std::string>{"OPTIC01", "DISK01"}));
}

TEST_F(StorageTest, SampleEntitiesComeCompletelyOrNotAtAll)
{
    Configure("OSSEED01", "VLTOSLUR");
    // Seeding is run by hand below against this server.
    QV3HANDLE h = Logon("OSSEED01");  // creates the server's database, still without entities
    ASSERT_NE(h, 0);
    // The trigger aborts every insert into the step table, so seeding fails partway through its
    // work.
    Sabotage("OSSEED01", "CREATE TRIGGER no_steps BEFORE INSERT ON step BEGIN SELECT RAISE(ABORT, 'full'); END;");
    EXPECT_EQ(vltstor::SeedDemoStorage(m_store->dataDir(), "OSSEED01", "LUR", {kDov}), QV3_SRC_STORE_FAILED);
    // None of these kinds gained a record, so the failed seeding rolled back everything it had
    // written.
    for (int32_t e : {1, 2, 3, 4, 5, 7, 11}) EXPECT_EQ(Query(h, e, nullptr).rc, QV3_SRC_NO_ENTITIES) << e;

    Sabotage("OSSEED01", "DROP TRIGGER no_steps;");
    EXPECT_EQ(vltstor::SeedDemoStorage(m_store->dataDir(), "OSSEED01", "LUR", {kDov}), 0);
    EXPECT_EQ(Query(h, 11, nullptr).records.size(), 1u);
    // Seeding again keeps what is there.
    ASSERT_EQ(Update(h, 5, "DISK01", MakeRecord(5, "DISK01", false, 5)), 0);
    // A second seeding leaves existing records alone: the DISK01 change made just above survives.
    EXPECT_EQ(vltstor::SeedDemoStorage(m_store->dataDir(), "OSSEED01", "LUR", {kDov}), 0);
    EXPECT_EQ(Query(h, 5, "DISK01").records.at(0), MakeRecord(5, "DISK01", false, 5));
}

TEST_F(StorageTest, AnInstallationWithoutSamplesHasEmptyObjectServers)
{
    // The fixture's store is released before a replacement is built without sample objects.
    m_store.reset();
    m_store = std::make_unique<qv3test::TemporaryStore>(qv3test::StoreOptions{.sampleObjects = false});
    QV3HANDLE h = Logon(kKep);
    ASSERT_NE(h, 0);
    for (int32_t e : kNamedEntities) EXPECT_EQ(Query(h, e, nullptr).rc, QV3_SRC_NO_ENTITIES) << e;
    EXPECT_EQ(Query(h, 8, nullptr).records.size(), 1u);  // the settings always exist
}

// The drives are the machine's file systems as the mount table lists them: the root first,
// then each folder of a block device once; files mounted into place, other kinds of file
// system and folders that are gone are no drives. Nothing of them is stored.
TEST_F(StorageTest, TheDrivesAreTheMachinesFileSystemsReadFromTheMountTable)
{
    namespace fs = std::filesystem;
    // All paths live under the store's data folder, so the test touches nothing else on the
    // machine.
    const fs::path dir = fs::path(m_store->dataDir()) / "machine";
    fs::create_directories(dir / "with space");
    fs::create_directories(dir / "second");
    { std::ofstream(dir / "hosts") << "x"; }
    const std::string table = (dir / "mounts").string();
    {
        std::ofstream out(table);
        // The escape \040 is the mount table's encoding of a space. The root is listed third yet
        // must be reported first. proc, tmpfs, the plain file hosts and the missing folder gone
        // are not drives, and the duplicate /dev/sdc1 line counts once, which leaves 3 drives.
        out << "proc /proc proc rw 0 0\n"
            << "/dev/sdb1 " << (dir / "with\\040space").string() << " ext4 rw 0 0\n"
            << "/dev/sda1 / ext4 rw 0 0\n"
            << "/dev/sda1 " << (dir / "hosts").string() << " ext4 rw 0 0\n"
            << "tmpfs " << (dir / "second").string() << " tmpfs rw 0 0\n"
            << "/dev/sdc1 " << (dir / "second").string() << " xfs rw 0 0\n"
            << "/dev/sdc1 " << (dir / "second").string() << " xfs rw 0 0\n"
            << "/dev/sdd1 " << (dir / "gone").string() << " xfs rw 0 0\n";
    }
    // Drive queries now read this file instead of the machine's own mount table.
    qv3test::UseMountTable(table);
    Block mask;
    ASSERT_EQ(Qv3VOXQueryDriveInfo(Logon(kLur), &mask), 0);
    // Three drives set bits 2 to 4: 0x1C = binary 11100.
    EXPECT_EQ(Val(mask.data), 0x1C);   // C, D and E
    Block b;
    ASSERT_EQ(Qv3VOXQueryDriveInfo(Logon(kDov), &b), 0);
    ASSERT_EQ(Val(b.count), 3);
    const auto *drives = reinterpret_cast<const QV3_STORAGEENTITY4 *>(b.data);
    EXPECT_EQ(Text(drives[0].longName, sizeof drives[0].longName), "/");
    // text255 holds the device followed by the file system type in parentheses.
    EXPECT_EQ(Text(drives[0].text255, sizeof drives[0].text255), "/dev/sda1 (ext4)");
    // The escape is decoded, so the name holds a real space.
    EXPECT_EQ(Text(drives[1].longName, sizeof drives[1].longName), (dir / "with space").string());
    EXPECT_EQ(Text(drives[2].longName, sizeof drives[2].longName), (dir / "second").string());
    EXPECT_EQ(Text(drives[2].text255, sizeof drives[2].text255), "/dev/sdc1 (xfs)");
    Block scratch;
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 0, &scratch), 0);
    // Read each time: a file system mounted later is reported at the next call.
    { std::ofstream(table, std::ios::app) << "/dev/sde1 " << dir.string() << " ext4 rw 0 0\n"; }
    Block more;
    ASSERT_EQ(Qv3VOXQueryDriveInfo(Logon(kKep), &more), 0);
    // Four drives give 0x3C, letters C to F, so the table is read again on each call instead of
    // being cached.
    EXPECT_EQ(Val(more.data), 0x3C);
}
