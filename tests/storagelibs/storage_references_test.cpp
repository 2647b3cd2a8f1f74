// What a storage record names must exist, and what is named is not deleted: tables over every
// change of the object servers (and of the library server's object-server calls) that takes a
// name of another object, against the real embedded servers of the demonstration.
#include "storagelibs_fixture.h"
#include "support/case_table.h"
#include "support/store_snapshot.h"
#include "support/store_fault_walk.h"

#include "srv_catalog.h"
#include "srv_store.h"
#include "objserver/storage_kinds.h"
#include "objserver/storage_references.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace stortest;

namespace {

Bytes Collection(const std::string &name, const std::string &group, const std::string &plan)
{
    auto r = Zeroed<QV3_STORAGEENTITY1>();
    r.entity = 1;
    r.cb = sizeof r;
    PUT(r, name, name);
    PUT(r, entity2Name, group);
    PUT(r, entity6Name, plan);
    return AsBytes(r);
}

Bytes Volume(const std::string &name, const std::string &cls, const std::string &area, double capacity = 1024)
{
    auto r = Zeroed<QV3_STORAGEENTITY4>();
    r.entity = 4;
    r.cb = sizeof r;
    r.letter = 'U';
    r.word1 = 1;
    r.capacity = capacity;
    PUT(r, shortName, name);   // a KEP server's volume
    PUT(r, entity3Name, cls);
    PUT(r, entity5Name, area);
    return AsBytes(r);
}

Bytes StorageClass(const std::string &name, int32_t kind, const std::string &reference = "",
                   const std::string &collection = "")
{
    auto r = Zeroed<QV3_STORAGEENTITY3>();
    r.entity = 3;
    r.cb = sizeof r;
    r.kind = kind;
    PUT(r, name, name);
    PUT(r, entity11Name, reference);
    PUT(r, entity1Name, collection);
    return AsBytes(r);
}

Bytes Reference(const std::string &server)
{
    auto r = Zeroed<QV3_STORAGEENTITY11>();
    r.entity = 11;
    r.cb = sizeof r;
    PUT(r, serverName, server);
    return AsBytes(r);
}

// Step lists keep their steps in these arrays (they must outlive the call).
std::vector<QV3_STORAGEENTITY6STEP> &StepsOf(std::initializer_list<const char *> classes)
{
    static std::vector<std::vector<QV3_STORAGEENTITY6STEP>> kept;
    std::vector<QV3_STORAGEENTITY6STEP> steps;
    for (const char *c : classes) {
        auto st = Zeroed<QV3_STORAGEENTITY6STEP>();
        PUT(st, entityName, c);
        steps.push_back(st);
    }
    kept.push_back(steps);
    return kept.back();
}

Bytes StepList(const std::string &name, std::vector<QV3_STORAGEENTITY6STEP> &steps)
{
    return MakeRecord(6, name, false, 0, &steps);
}

Bytes Configuration(const std::string &name, const std::function<void(QV3_OBJSERVERCONFIG &)> &change)
{
    Bytes b = MakeRecord(7, name, false, 0);
    QV3_OBJSERVERCONFIG r;
    std::memcpy(&r, b.data(), sizeof r);
    change(r);
    return AsBytes(r);
}

} // namespace

class StorageReferences : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        m_kep = Logon(kKep);
        ASSERT_NE(m_kep, 0u);
        // HANDOFF on OSKEP01 names the first other defined server, OSDOV01.
        DefineObjServer("OSREF9");
        Register("OSREF9", "DWX.CLLCT001");
    }
    // A create on OSKEP01 with the reason the block carries.
    int16_t CreateWithReason(int32_t entity, const Bytes &record, int32_t &reason)
    {
        Block b;
        const int16_t rc = Qv3VOXCreateEntity(m_kep, entity, record.data(), 0, &b);
        reason = b.reason;
        return rc;
    }
    QV3HANDLE m_kep = 0;
};

// Each create whose record names another object: with a name that exists it is taken; with one
// that does not (or of the wrong kind) it is refused with 9959, the block's reason the type code
// of what is missing, and nothing is stored. A number out of its field's range: 9961.
TEST_F(StorageReferences, ACreateNamingNothingOrOutOfRangeIsRefusedAndStoresNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        int32_t entity;
        std::string name;
        Bytes record;
        int16_t rc;
        int32_t reason;   // type code of what is missing (9959 only)
    };
    const Case cases[] = {
        {"collection", 1, "C.OK", Collection("C.OK", "DOCSET01", "PLAN01"), 0, 0},
        {"collection, no such storage group", 1, "C.G", Collection("C.G", "NOSET", "PLAN01"), 9959, 13},
        {"collection, no such step list", 1, "C.P", Collection("C.P", "DOCSET01", "NOPLAN"), 9959, 10},
        {"collection, no storage group at all", 1, "C.E", Collection("C.E", "", "PLAN01"), 9959, 13},
        {"volume", 4, "V.OK", Volume("V.OK", "GROUP01", "DISK01"), 0, 0},
        {"volume without storage area", 4, "V.OK2", Volume("V.OK2", "GROUP02", ""), 0, 0},
        {"volume, no such storage class", 4, "V.C", Volume("V.C", "NOCLASS", ""), 9959, 12},
        {"volume, a referring storage class", 4, "V.K", Volume("V.K", "HANDOFF", ""), 9959, 12},
        {"volume, no such storage area", 4, "V.A", Volume("V.A", "GROUP01", "NODISK"), 9959, 9},
        {"volume, capacity not a number", 4, "V.N", Volume("V.N", "GROUP01", "", nan), 9961, 0},
        {"volume, capacity infinite", 4, "V.I", Volume("V.I", "GROUP01", "", inf), 9961, 0},
        {"volume, capacity below 0", 4, "V.M", Volume("V.M", "GROUP01", "", -1), 9961, 0},
        {"referring class", 3, "R.OK", StorageClass("R.OK", 2, "OSDOV01", "DWX.CLLCT002"), 0, 0},
        {"referring class, no such server reference", 3, "R.S", StorageClass("R.S", 2, "OSNONE", "DWX.CLLCT001"), 9959, 17},
        {"referring class, collection not registered", 3, "R.C", StorageClass("R.C", 2, "OSDOV01", "DWX.NONE"), 9959, 7},
        {"storage class of kind 3", 3, "K.3", StorageClass("K.3", 3), 9961, 0},
        {"step list", 6, "P.OK", StepList("P.OK", StepsOf({"GROUP01", "HANDOFF"})), 0, 0},
        {"step list, no such storage class", 6, "P.C", StepList("P.C", StepsOf({"GROUP01", "NOCLASS"})), 9959, 12},
        {"step list, referring class not last", 6, "P.K", StepList("P.K", StepsOf({"HANDOFF", "GROUP01"})), 9959, 12},
        {"step list, a step naming nothing", 6, "P.E", StepList("P.E", StepsOf({""})), 9959, 12},
        {"server reference", 11, "OSREF9", Reference("OSREF9"), 0, 0},
        {"server reference, server not defined", 11, "OSNONE", Reference("OSNONE"), 9959, 27},
        {"server reference to its own server", 11, kKep, Reference(kKep), 9959, 27},
        {"configuration", 7, "CFG.OK", Configuration("CFG.OK", [](QV3_OBJSERVERCONFIG &) {}), 0, 0},
        {"configuration number 0", 7, "CFG.0", Configuration("CFG.0", [](QV3_OBJSERVERCONFIG &r) { r.configNumber = 0; }), 9961, 0},
        {"configuration value 1001", 7, "CFG.V", Configuration("CFG.V", [](QV3_OBJSERVERCONFIG &r) { r.value1 = 1001; }), 9961, 0},
        {"configuration value 0", 7, "CFG.W", Configuration("CFG.W", [](QV3_OBJSERVERCONFIG &r) { r.value2 = 0; }), 9961, 0},
        {"configuration duration 1441", 7, "CFG.D", Configuration("CFG.D", [](QV3_OBJSERVERCONFIG &r) { r.duration3 = 1441; }), 9961, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t reason = -1;
        EXPECT_EQ(CreateWithReason(c.entity, c.record, reason), c.rc);
        if (c.rc == 9959) {
            EXPECT_EQ(reason, c.reason);
        }
        EXPECT_EQ(Query(m_kep, c.entity, c.name.c_str()).records.size(), c.rc == 0 ? 1u : 0u);
    }
}

// An update is held to the same rule: refused, the stored record stays as it was.
TEST_F(StorageReferences, AnUpdateNamingNothingIsRefusedAndLeavesTheRecord)
{
    const Bytes before = Query(m_kep, 1, "DWX.CLLCT002").records.at(0);
    EXPECT_EQ(Update(m_kep, 1, "DWX.CLLCT002", Collection("DWX.CLLCT002", "NOSET", "PLAN02")), 9959);
    EXPECT_EQ(Query(m_kep, 1, "DWX.CLLCT002").records.at(0), before);
    const Bytes volume = Query(m_kep, 4, "VOL001").records.at(0);
    EXPECT_EQ(Update(m_kep, 4, "VOL001", Volume("VOL001", "NOCLASS", "")), 9959);
    EXPECT_EQ(Query(m_kep, 4, "VOL001").records.at(0), volume);
    // Pointing HANDOFF's server reference at a server that does not register its collection.
    DefineObjServer("OSBARE");
    EXPECT_EQ(Update(m_kep, 11, "OSDOV01", Reference("OSBARE")), 9960);
    EXPECT_EQ(Query(m_kep, 11, "OSDOV01").records.size(), 1u);
    // A registered collection keeps its name.
    EXPECT_EQ(Update(m_kep, 1, "DWX.CLLCT002", Collection("DWX.CLLCT009", "DOCSET02", "PLAN02")), 9960);
    EXPECT_EQ(Query(m_kep, 1, "DWX.CLLCT002").records.size(), 1u);
}

// Every kind that another names: the delete is refused (9960) with the report of the first
// referrer (block kind 6064, a reply released like any other); once the referrer is gone the
// delete goes through.
TEST_F(StorageReferences, ANamedEntityIsNotDeletedUntilItsReferrerIsGone)
{
    struct Case {
        const char *what;
        std::function<void()> make;   // the entity and what names it
        int32_t entity;
        const char *name;
        int referrerType;
        std::string referrer;
        std::function<void()> dropReferrer;
    };
    auto create = [&](int32_t entity, const Bytes &r) { ASSERT_EQ(Create(m_kep, entity, r), 0); };
    auto remove = [&](int32_t entity, const char *name) { ASSERT_EQ(Delete(m_kep, entity, name), 0); };
    const Case cases[] = {
        {"storage group named by a collection",
         [&] { create(2, MakeRecord(2, "G.X", false, 0)); create(1, Collection("C.X", "G.X", "PLAN01")); },
         2, "G.X", 7, "C.X", [&] { remove(1, "C.X"); }},
        {"step list named by a collection",
         [&] { create(6, StepList("P.X", StepsOf({"GROUP01"}))); create(1, Collection("C.Y", "DOCSET01", "P.X")); },
         6, "P.X", 7, "C.Y", [&] { remove(1, "C.Y"); }},
        {"storage class named by a volume",
         [&] { create(3, StorageClass("S.X", 1)); create(4, Volume("V.X", "S.X", "")); },
         3, "S.X", 14, "V.X", [&] { remove(4, "V.X"); }},
        {"storage class named by a step list",
         [&] { create(3, StorageClass("S.Y", 1)); create(6, StepList("P.Y", StepsOf({"S.Y"}))); },
         3, "S.Y", 10, "P.Y", [&] { remove(6, "P.Y"); }},
        {"storage area named by a volume",
         [&] { create(5, MakeRecord(5, "A.X", false, 0)); create(4, Volume("V.Y", "GROUP01", "A.X")); },
         5, "A.X", 14, "V.Y", [&] { remove(4, "V.Y"); }},
        {"server reference named by a referring class",
         [&] { create(11, Reference("OSREF9")); create(3, StorageClass("R.X", 2, "OSREF9", "DWX.CLLCT001")); },
         11, "OSREF9", 12, "R.X", [&] { remove(3, "R.X"); }},
        {"collection registered as a server pair",
         [&] { create(1, Collection("C.Z", "DOCSET01", "PLAN01")); Register(kKep, "C.Z"); },
         1, "C.Z", 28, std::string(kKep) + " C.Z", [&] {
             vltsrv::Stmt(vltsrv::Catalogue().handle(), "DELETE FROM links WHERE entity = 'C.Z'").exec();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.make());
        Block b;
        EXPECT_EQ(Qv3VOXDeleteEntity(m_kep, c.entity, c.name, 0, &b), 9960);
        ASSERT_EQ(+b.kind, QV3_REPLY_INUSE);
        ASSERT_NE(+b.data, 0);
        QV3_INUSE report;
        std::memcpy(&report, reinterpret_cast<const void *>(b.data), sizeof report);
        EXPECT_EQ(Text(report.objectName, sizeof report.objectName), c.name);
        EXPECT_EQ(+report.referrerType, c.referrerType);
        EXPECT_EQ(Text(report.referrerName, sizeof report.referrerName), c.referrer);
        Block scratch;
        EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), c.entity, &scratch), 0);
        EXPECT_EQ(Query(m_kep, c.entity, c.name).records.size(), 1u) << "still there";
        ASSERT_NO_FATAL_FAILURE(c.dropReferrer());
        EXPECT_EQ(Delete(m_kep, c.entity, c.name), 0);
    }
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// The library server's object-server calls: a registration names a collection the object server
// keeps; a registration a user or a referring class names stays; an object server another server's
// reference names is not deleted, and a rename carries over to that reference.
TEST_F(StorageReferences, TheLibraryServerKeepsRegistrationsAndObjectServersThatAreNamed)
{
    const QV3HANDLE session = LibraryLogon();
    ASSERT_NE(session, 0u);
    Block freed;
    auto link = [&](int32_t action, const char *server, const char *collection, Block *out = nullptr) {
        Block b;
        const int32_t rc = Qv3Adm_SetStorageEntity1Link(session, action, server, collection, "", 0, out ? out : &b);
        return rc;
    };
    auto linked = [&](const char *server, const std::string &collection) {
        return vltsrv::objservers::IsLinked(server, collection);
    };
    ASSERT_EQ(Create(m_kep, 1, Collection("C.NEW", "DOCSET01", "PLAN01")), 0);
    struct Case {
        const char *what;
        int32_t action;
        const char *server, *collection;
        int32_t rc;
        bool linkedAfter;
    };
    const Case cases[] = {
        {"a collection the server keeps", 1, kKep, "C.NEW", 0, true},
        {"registered again", 1, kKep, "C.NEW", 6057, true},
        {"a collection the server does not keep", 1, kKep, "DWX.NONE", 8410, false},
        {"a server without storage yet", 1, "OSREF9", "ANY.NAME", 0, true},
        {"a collection a user has", 3, kKep, "DWX.CLLCT001", 6064, true},          // CLERK01
        {"a collection a referring class names", 3, kDov, "DWX.CLLCT002", 0, false}, // none names it
        {"a collection HANDOFF names", 3, kDov, "DWX.CLLCT001", 6064, true},         // and users
        {"a collection nothing names", 3, kKep, "C.NEW", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Block b;
        EXPECT_EQ(link(c.action, c.server, c.collection, &b), c.rc);
        if (b.kind == QV3_REPLY_INUSE) {
            QV3_INUSE report;
            std::memcpy(&report, reinterpret_cast<const void *>(b.data), sizeof report);
            EXPECT_EQ(+report.objectType, 28);
            EXPECT_EQ(Text(report.objectName, sizeof report.objectName), std::string(c.server) + " " + c.collection);
            // A user who has the collection, else the referring class with its server.
            const std::string referrer = Text(report.referrerName, sizeof report.referrerName);
            if (report.referrerType == 12) {
                EXPECT_EQ(referrer.substr(0, 11), "HANDOFF on ") << referrer;
            } else {
                EXPECT_EQ(+report.referrerType, 25) << referrer;
            }
            Qv3Buf_FreeReply(session, reinterpret_cast<void *>(b.data), &freed);
        }
        EXPECT_EQ(linked(c.server, c.collection), c.linkedAfter);
    }
    // A referring class on OSLUR01 names OSDOV01's DWX.CLLCT001 (HANDOFF): the registration
    // stays even without the users that have it.
    {
        const auto referrer = vltstor::ClassNamingCollection(kDov, "DWX.CLLCT001");
        ASSERT_TRUE(referrer.has_value());
        EXPECT_EQ(referrer->type, 12);
        EXPECT_EQ(referrer->name, "HANDOFF");
    }

    // OSLUR01 is named by the server references of OSDOV01 and OSKEP01: its delete is refused
    // with the report naming one of them; a rename carries over to their references.
    QV3_OBJSERVER os = Zeroed<QV3_OBJSERVER>();
    os.cb = sizeof os;
    PUT(os, name, kLur);
    Block del;
    EXPECT_EQ(Qv3Adm_ApplyObjServer(session, &os, "", 3, 0, &del), 6064);
    ASSERT_EQ(+del.kind, QV3_REPLY_INUSE);
    QV3_INUSE report;
    std::memcpy(&report, reinterpret_cast<const void *>(del.data), sizeof report);
    EXPECT_EQ(+report.referrerType, 17);
    const std::string referrer = Text(report.referrerName, sizeof report.referrerName);
    EXPECT_TRUE(referrer == std::string(kLur) + " on " + kDov || referrer == std::string(kLur) + " on " + kKep) << referrer;
    Qv3Buf_FreeReply(session, reinterpret_cast<void *>(del.data), &freed);
    EXPECT_TRUE(vltsrv::objservers::IsDefined(kLur));
    Block ren;
    ASSERT_EQ(Qv3Adm_ApplyObjServer(session, &os, "OSLUR09", 2, 0, &ren), 0);
    EXPECT_EQ(Query(m_kep, 11, "OSLUR09").records.size(), 1u);
    EXPECT_TRUE(Query(m_kep, 11, kLur).records.empty());
    EXPECT_EQ(Query(Logon(kDov), 11, "OSLUR09").records.size(), 1u);
    Qv3Ses_Logoff(session, 0, &freed);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// Every storage entity of the demonstration can be changed (stored again as it is: it names
// only what exists) and deleted as an administrator's own, in the order of what names what,
// once its collections' registrations are gone. One server per case.
class DemonstrationStorage : public StorageTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(DemonstrationStorage, EveryEntityCanBeChangedAndDeletedInTheOrderOfWhatNamesWhat)
{
    const std::string server = GetParam();
    const QV3HANDLE h = Logon(server.c_str());
    ASSERT_NE(h, 0u);
    const vltstor::Platform platform =
        server.compare(0, 4, "OSDO") == 0 ? vltstor::Platform::Dov
        : server.compare(0, 4, "OSKE") == 0 ? vltstor::Platform::Kep : vltstor::Platform::Lur;
    auto names = [&](int32_t entity) {
        std::vector<std::string> out;
        for (const Bytes &r : Query(h, entity, "").records)
            out.push_back(vltstor::RecordName(entity, r.data(), platform));
        return out;
    };
    for (int32_t entity : {1, 2, 3, 4, 5, 6, 7, 11}) {
        SCOPED_TRACE("changed: entity " + std::to_string(entity));
        const Reply all = Query(h, entity, "");
        EXPECT_FALSE(all.records.empty()) << "samples of every kind";
        for (size_t i = 0; i < all.records.size(); ++i) {
            Bytes record = all.records[i];
            const std::string name = vltstor::RecordName(entity, record.data(), platform);
            std::vector<QV3_STORAGEENTITY6STEP> steps;
            if (entity == 6) {
                steps = all.steps.at(i);
                const intptr_t at = steps.empty() ? 0 : reinterpret_cast<intptr_t>(steps.data());
                std::memcpy(record.data() + offsetof(QV3_STORAGEENTITY6, steps), &at, sizeof at);
            }
            EXPECT_EQ(Update(h, entity, name.c_str(), record), 0) << name;
        }
    }
    // The registrations of its collections go first (a user's collection is the library
    // server's rule, tested with the users).
    vltsrv::Stmt(vltsrv::Catalogue().handle(), "DELETE FROM links WHERE server = ?").bind(1, server).exec();
    for (int32_t entity : {4, 1, 2, 6, 3, 5, 11, 7}) {
        SCOPED_TRACE("deleted: entity " + std::to_string(entity));
        for (const std::string &name : names(entity))
            EXPECT_EQ(Delete(h, entity, name.c_str()), 0) << name;
        EXPECT_EQ(Query(h, entity, "").rc, QV3_SRC_NO_ENTITIES);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, DemonstrationStorage, ::testing::Values("OSDOV01", "OSKEP01", "OSLUR01", "OSDOV02", "OSKEP02"),
                         [](const ::testing::TestParamInfo<const char *> &p) { return std::string(p.param); });

// A rename whose carrying over fails in one object server's database (its disk refuses the write)
// changes nothing anywhere: neither the catalogue nor the databases written before it.
TEST_F(StorageReferences, ARenameThatCannotReachEveryReferenceChangesNothing)
{
    Sabotage(kKep, "CREATE TRIGGER no_rename BEFORE UPDATE ON entity WHEN NEW.kind = 11 "
                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    const QV3HANDLE session = LibraryLogon();
    ASSERT_NE(session, 0u);
    Block freed;
    QV3_OBJSERVER os = Zeroed<QV3_OBJSERVER>();
    os.cb = sizeof os;
    PUT(os, name, kLur);
    Block ren;
    EXPECT_EQ(Qv3Adm_ApplyObjServer(session, &os, "OSLUR09", 2, 0, &ren), 6288);
    EXPECT_TRUE(vltsrv::objservers::IsDefined(kLur));
    EXPECT_FALSE(vltsrv::objservers::IsDefined("OSLUR09"));
    const QV3HANDLE dov = Logon(kDov);
    EXPECT_EQ(Query(dov, 11, kLur).records.size(), 1u) << "the database written first is as it was";
    EXPECT_TRUE(Query(dov, 11, "OSLUR09").records.empty());
    EXPECT_EQ(Query(m_kep, 11, kLur).records.size(), 1u);
    Qv3Ses_Logoff(session, 0, &freed);
}

// A rename of an object server that the server references of the other configured servers name,
// with each SQLite call of the stores failing in turn (the catalogue's, and each database's: the
// commits of the other servers' databases after the catalogue's among them). Success is answered
// only with every reference under the new name; 8411 with the rename stored and the reply naming
// exactly the servers whose reference still carries the old name, which carry it over when they
// are next opened; any other failure with nothing changed anywhere. No connection is left inside
// a transaction.
class RenameFaultWalk : public StorageTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int32_t kReferencesLag = 8411;
    // The server references of an object server, read through a connection of their own.
    std::vector<std::string> ReferencesOf(const std::string &server) const
    {
        std::vector<std::string> names;
        sqlite3 *c = nullptr;
        if (sqlite3_open_v2(DatabaseOf(server).c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(c, "SELECT name FROM entity WHERE kind = 11 ORDER BY name", -1, &st, nullptr);
            while (st && sqlite3_step(st) == SQLITE_ROW)
                names.emplace_back(static_cast<const char *>(sqlite3_column_blob(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(c);
        return names;
    }
    bool Names(const std::string &server, const std::string &reference) const
    {
        const std::vector<std::string> names = ReferencesOf(server);
        return std::find(names.begin(), names.end(), reference) != names.end();
    }
};

TEST_P(RenameFaultWalk, ARenameIsNeverAnsweredAsDoneWhileAReferenceKeepsTheOldName)
{
    const int times = GetParam();
    const QV3HANDLE session = LibraryLogon();
    ASSERT_NE(session, 0u);
    Block freed;

    // Every other configured object server keeps a reference to OSLUR01 (in the order of the list).
    std::vector<std::string> holders;
    for (const vltsrv::ServerEntry &e : vltsrv::ConfiguredServers())
        if (e.kind.compare(0, 5, "VLTOS") == 0 && e.name != kLur)
            holders.push_back(e.name);
    ASSERT_GE(holders.size(), 2u);
    for (const std::string &h : holders)
        ASSERT_TRUE(Names(h, kLur)) << h;

    // The committed state of every store, and the way back to it.
    struct Store {
        std::string file;
        std::unique_ptr<storetest::ContentReader> content;
        std::string before;
        sqlite3 *own = nullptr;   // the object servers' databases are put back through it
        std::unique_ptr<storetest::Saved> saved;
    };
    std::vector<Store> stores;
    auto add = [&](const std::string &file, sqlite3 *live) {
        Store s;
        s.file = file;
        s.content = std::make_unique<storetest::ContentReader>(file, true);
        s.before = (*s.content)();
        if (!live) {
            sqlite3_open_v2(file.c_str(), &s.own, SQLITE_OPEN_READWRITE, nullptr);
            live = s.own;
        }
        s.saved = std::make_unique<storetest::Saved>(live);
        stores.push_back(std::move(s));
    };
    add(m_store->catalogueFile(), vltsrv::Catalogue().handle());
    for (const std::string &h : holders)
        add(DatabaseOf(h), nullptr);
    auto restore = [&] {
        for (Store &s : stores)
            if ((*s.content)() != s.before) {
                ASSERT_TRUE(s.saved->restoreInto(s.own ? s.own : vltsrv::Catalogue().handle()));
                ASSERT_EQ((*s.content)(), s.before);
            }
    };

    QV3_OBJSERVER os = Zeroed<QV3_OBJSERVER>();
    os.cb = sizeof os;
    PUT(os, name, kLur);
    int lagging = 0;
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n) + " x" + std::to_string(times));
        qv3test::FailStoreCall(n, SQLITE_IOERR, times);
        Block b;
        const int32_t rc = Qv3Adm_ApplyObjServer(session, &os, "OSLUR09", 2, 0, &b);
        const bool fired = qv3test::StoreCallFailed();
        qv3test::ClearFaults();
        std::string named;
        if (rc == kReferencesLag && b.kind == kReferencesLag && b.data)
            named = reinterpret_cast<const char *>(b.data);
        if (b.data)
            Qv3Buf_FreeReply(session, reinterpret_cast<void *>(b.data), &freed);
        for (Store &s : stores)
            EXPECT_TRUE(storetest::WritableFromOutside(s.file)) << s.file << " left inside a transaction";
        const bool renamed = vltsrv::objservers::IsDefined("OSLUR09");
        if (rc == 0) {
            EXPECT_TRUE(renamed);
            EXPECT_FALSE(vltsrv::objservers::IsDefined(kLur));
            for (const std::string &h : holders) {
                EXPECT_FALSE(Names(h, kLur)) << "success answered, but " << h << "'s reference keeps the old name";
                EXPECT_TRUE(Names(h, "OSLUR09")) << h;
            }
        } else if (rc == kReferencesLag) {
            ++lagging;
            EXPECT_TRUE(renamed) << "the rename stands";
            std::string behind;
            for (const std::string &h : holders)
                if (Names(h, kLur))
                    behind += (behind.empty() ? "" : ", ") + h;
            EXPECT_FALSE(behind.empty());
            EXPECT_EQ(named, behind);
            // Opened again, each of them carries the reference over.
            for (const std::string &h : holders) {
                const QV3HANDLE opened = Logon(h.c_str());
                EXPECT_NE(opened, 0u) << h;
                Block off;
                Qv3VOXLogoffTIKU(opened, &off);
                EXPECT_FALSE(Names(h, kLur)) << h;
                EXPECT_TRUE(Names(h, "OSLUR09")) << h;
            }
        } else {
            EXPECT_FALSE(renamed) << "failure " << rc << " answered, but the rename was stored";
            for (Store &s : stores)
                EXPECT_EQ(storetest::FirstDifference((*s.content)(), s.before), "") << s.file;
        }
        ASSERT_NO_FATAL_FAILURE(restore());
        if (!fired) {
            EXPECT_EQ(rc, 0);
            break;
        }
        ASSERT_LT(n, 3000);
    }
    // Among the calls were the commits of every other server's database after the catalogue's.
    if (times == 1) {
        EXPECT_GE(lagging, int(holders.size()));
    } else {
        EXPECT_GT(lagging, 0);
    }
    for (Store &s : stores)
        sqlite3_close(s.own);
    Qv3Ses_Logoff(session, 0, &freed);
}

INSTANTIATE_TEST_SUITE_P(EachCall, RenameFaultWalk, ::testing::ValuesIn(storetest::kFailureTimes),
                         [](const ::testing::TestParamInfo<int> &p) { return storetest::FailureName(p.param); });

// A rename whose part OSDOV01's database cannot commit (its commits fail: a deferred check that
// never holds) after the catalogue has committed it: 8411 naming OSDOV01, whose reference keeps
// the old name while every other reference follows. The reference takes the rename's name at
// whatever opens the database next, and nothing is left noted.
class LeftBehind;

namespace {

struct FollowCase {
    const char *what;
    // Runs after the rename while OSDOV01's commits still fail (nullptr: nothing).
    std::function<void(LeftBehind &)> meanwhile;
    // Opens OSDOV01 once its commits succeed again.
    std::function<void(LeftBehind &)> open;
    const char *followed;   // the name OSDOV01's reference carries then
};

std::vector<FollowCase> &FollowCases();

} // namespace

class LeftBehind : public StorageTest, public ::testing::WithParamInterface<std::size_t> {
public:
    using StorageTest::Create;
    using StorageTest::Logon;
    using StorageTest::Query;
    int32_t Rename(const char *from, const char *to, std::string *named = nullptr)
    {
        QV3_OBJSERVER os = Zeroed<QV3_OBJSERVER>();
        os.cb = sizeof os;
        PUT(os, name, from);
        Block b;
        const int32_t rc = Qv3Adm_ApplyObjServer(m_session, &os, to, 2, 0, &b);
        if (named)
            *named = rc == 8411 && b.kind == 8411 && b.data ? reinterpret_cast<const char *>(b.data) : "";
        Release(b);
        return rc;
    }
    void Release(Block &b)
    {
        Block freed;
        if (b.data)
            Qv3Buf_FreeReply(m_session, reinterpret_cast<void *>(b.data), &freed);
        b.data = 0;
    }
    std::vector<std::string> References(QV3HANDLE h)
    {
        std::vector<std::string> names;
        for (const Bytes &r : Query(h, 11, "").records)
            names.push_back(vltstor::RecordName(11, r.data(), vltstor::Platform::Dov));
        return names;
    }
    // The configured-server list without OSDOV01 (its database is not asked) and as it was.
    void DropDov()
    {
        std::vector<std::pair<std::string, std::string>> kept;
        for (const auto &e : m_list)
            if (e.first != kDov)
                kept.push_back(e);
        WriteServerList(kept);
    }
    void RestoreList() { WriteServerList(m_list); }

    QV3HANDLE m_session = 0;
    QV3HANDLE m_early = 0;   // a session on OSDOV01 opened before the rename
    std::vector<std::pair<std::string, std::string>> m_list;

protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        m_session = LibraryLogon();
        ASSERT_NE(m_session, 0u);
        for (const vltsrv::ServerEntry &e : vltsrv::ConfiguredServers())
            m_list.emplace_back(e.name, e.kind);
        m_early = Logon(kDov);
        ASSERT_NE(m_early, 0u);
    }
    void TearDown() override
    {
        Block off;
        Qv3Ses_Logoff(m_session, 0, &off);
        StorageTest::TearDown();
    }
};

namespace {

std::vector<FollowCase> &FollowCases()
{
    static std::vector<FollowCase> cases = {
        {"a logon", nullptr, [](LeftBehind &t) { EXPECT_NE(t.Logon(kDov), 0u); }, "OSLUR09"},
        {"a change of a session opened before the rename", nullptr,
         [](LeftBehind &t) { EXPECT_EQ(t.Create(t.m_early, 2, MakeRecord(2, "NEWSET", true, 0)), 0); }, "OSLUR09"},
        {"the library server's question before the renamed server is deleted", nullptr,
         [](LeftBehind &t) {
             QV3_OBJSERVER os = Zeroed<QV3_OBJSERVER>();
             os.cb = sizeof os;
             PUT(os, name, "OSLUR09");
             Block b;
             EXPECT_EQ(Qv3Adm_ApplyObjServer(t.m_session, &os, "", 3, 0, &b), 6064);
             ASSERT_EQ(+b.kind, QV3_REPLY_INUSE);
             QV3_INUSE report;
             std::memcpy(&report, reinterpret_cast<const void *>(b.data), sizeof report);
             EXPECT_EQ(Text(report.referrerName, sizeof report.referrerName), "OSLUR09 on OSDOV01");
             t.Release(b);
         },
         "OSLUR09"},
        {"a logon after a further rename made while the server was not listed",
         [](LeftBehind &t) {
             t.DropDov();
             EXPECT_EQ(t.Rename("OSLUR09", "OSLUR10"), 0);
             t.RestoreList();
         },
         [](LeftBehind &t) { EXPECT_NE(t.Logon(kDov), 0u); }, "OSLUR10"},
        {"a logon after the rename was taken back while the server was not listed",
         [](LeftBehind &t) {
             t.DropDov();
             EXPECT_EQ(t.Rename("OSLUR09", kLur), 0);
             t.RestoreList();
         },
         [](LeftBehind &t) { EXPECT_NE(t.Logon(kDov), 0u); }, kLur},
        {"a logon that fails while the commits still fail, then one that succeeds",
         [](LeftBehind &t) {
             int16_t rc = 0;
             EXPECT_EQ(t.Logon(kDov, qv3test::kAdminUser, qv3test::kAdminPassword, &rc), 0u);
             EXPECT_EQ(rc, QV3_SRC_STORE_FAILED);
             // So does a change of the early session: nothing is changed under the old name.
             EXPECT_EQ(t.Create(t.m_early, 2, MakeRecord(2, "NEWSET", true, 0)), QV3_SRC_STORE_FAILED);
             EXPECT_TRUE(t.Query(t.m_early, 2, "NEWSET").records.empty());
         },
         [](LeftBehind &t) { EXPECT_NE(t.Logon(kDov), 0u); }, "OSLUR09"},
    };
    return cases;
}

} // namespace

TEST_P(LeftBehind, AReferenceARenameLeftBehindFollowsItWhenItsServerIsNextOpened)
{
    const FollowCase &c = FollowCases()[GetParam()];
    Sabotage(kDov, "CREATE TABLE no_commit(x INTEGER REFERENCES entity(id) DEFERRABLE INITIALLY DEFERRED);"
                   "CREATE TRIGGER no_commit AFTER UPDATE ON entity WHEN NEW.kind = 11 "
                   "BEGIN INSERT INTO no_commit VALUES(-1); END;");
    std::string named;
    ASSERT_EQ(Rename(kLur, "OSLUR09", &named), 8411);
    EXPECT_EQ(named, kDov);
    EXPECT_TRUE(vltsrv::objservers::IsDefined("OSLUR09"));
    EXPECT_EQ(References(Logon(kKep)), (std::vector<std::string>{kDov, "OSLUR09"}));
    std::vector<std::string> behind = References(m_early);
    EXPECT_TRUE(std::find(behind.begin(), behind.end(), kLur) != behind.end()) << "not yet followed";
    if (c.meanwhile) {
        ASSERT_NO_FATAL_FAILURE(c.meanwhile(*this));
    }
    Sabotage(kDov, "DROP TRIGGER no_commit; DROP TABLE no_commit;");
    ASSERT_NO_FATAL_FAILURE(c.open(*this));
    const std::vector<std::string> now = References(m_early);
    EXPECT_TRUE(std::find(now.begin(), now.end(), c.followed) != now.end()) << c.followed;
    for (const char *gone : {kLur, "OSLUR09", "OSLUR10"}) {
        if (std::string(gone) != c.followed) {
            EXPECT_TRUE(std::find(now.begin(), now.end(), gone) == now.end()) << gone;
        }
    }
    vltsrv::Stmt left(vltsrv::Catalogue().handle(), "SELECT count(*) FROM reference_renames");
    ASSERT_TRUE(left.step());
    EXPECT_EQ(left.i64(0), 0) << "nothing is left to follow";
}

INSTANTIATE_TEST_SUITE_P(OpenedBy, LeftBehind, ::testing::Range<std::size_t>(0, FollowCases().size()),
                         casetable::RowNames(&FollowCases, &FollowCase::what));
