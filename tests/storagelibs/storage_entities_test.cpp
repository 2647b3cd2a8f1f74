// storage_entities_test.cpp - query, create, update, delete of every entity number through the
// C entry points, with the reply layouts the system reads.
#include "storagelibs_fixture.h"

#include <algorithm>
#include <map>
#include <set>

using namespace stortest;

namespace {

struct Platform {
    const char *server;
    bool dov;
    bool kep;
};
const Platform kPlatforms[] = {{kDov, true, false}, {kKep, false, true}, {kLur, false, false}};

// The record as the server keeps it: the same bytes as sent (all test names are trimmed).
void ExpectSameRecord(const Bytes &sent, const Bytes &got, int32_t entity)
{
    ASSERT_EQ(got.size(), sent.size());
    Bytes a = sent, b = got;
    if (entity == 6) {  // the step address differs: it points into the reply
        std::memset(a.data() + offsetof(QV3_STORAGEENTITY6, steps), 0, sizeof(intptr_t));
        std::memset(b.data() + offsetof(QV3_STORAGEENTITY6, steps), 0, sizeof(intptr_t));
    }
    EXPECT_EQ(a, b) << "entity " << entity;
}

} // namespace

// Create, read back, rename, update, delete for each named entity number on each platform.
TEST_F(StorageTest, EveryEntityNumberRoundTripsOnEveryPlatform)
{
    // Server references name object servers that the library server defines.
    DefineObjServer("OSREMOTE9");
    DefineObjServer("OSREMOTE8");
    for (const Platform &p : kPlatforms) {
        QV3HANDLE h = Logon(p.server);
        ASSERT_NE(h, 0) << p.server;
        for (int32_t e : kNamedEntities) {
            SCOPED_TRACE(std::string(p.server) + " entity " + std::to_string(e));
            const std::string name = e == 4 && p.dov ? "/test/vol a" : e == 11 ? "OSREMOTE9" : "TNEW1";
            const std::string renamed = e == 4 && p.dov ? "/test/vol b" : e == 11 ? "OSREMOTE8" : "TNEW2";
            Bytes rec = MakeRecord(e, name, p.dov, 1);
            ASSERT_EQ(Create(h, e, rec), 0);
            EXPECT_EQ(Create(h, e, rec), QV3_SRC_DUPLICATE);

            Reply one = Query(h, e, name.c_str());
            ASSERT_EQ(+one.rc, 0);
            ASSERT_EQ(one.records.size(), 1u);
            ExpectSameRecord(rec, one.records[0], e);

            // A rename travels in the record, the call is addressed by the old name.
            Bytes changed = MakeRecord(e, renamed, p.dov, 2);
            ASSERT_EQ(Update(h, e, name.c_str(), changed), 0);
            Reply after = Query(h, e, renamed.c_str());
            ASSERT_EQ(after.records.size(), 1u);
            ExpectSameRecord(changed, after.records[0], e);
            Reply old = Query(h, e, name.c_str());
            EXPECT_TRUE(old.records.empty());
            // A KEP server answers an unknown name with an empty reply, the others with 9978.
            EXPECT_EQ(+old.rc, p.kep ? 0 : QV3_SRC_NO_ENTITIES);

            EXPECT_EQ(Update(h, e, name.c_str(), changed), QV3_SRC_NOT_FOUND);
            ASSERT_EQ(Delete(h, e, renamed.c_str()), 0);
            EXPECT_EQ(Delete(h, e, renamed.c_str()), QV3_SRC_NOT_FOUND);
        }
        Block b;
        EXPECT_EQ(Qv3VOXLogoffTIKU(h, &b), 0);
    }
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

TEST_F(StorageTest, QueryAllListsEveryEntityOrderedByNameWithRecordStride)
{
    QV3HANDLE h = Logon(kLur);
    for (const char *n : {"ZETA", "ALPHA", "MIKE"}) ASSERT_EQ(Create(h, 5, MakeRecord(5, n, false, 0)), 0);
    // Read the raw reply: records one after the other, sizeof the record apart, name at 25.
    Block b;
    ASSERT_EQ(Qv3VOXQueryEntityInfo(h, 5, "", 0xFFFF, 0, 0, &b), 0);
    ASSERT_NE(Val(b.data), 0);
    std::vector<std::string> names;
    const auto *base = reinterpret_cast<const char *>(b.data);
    for (intptr_t i = 0; i < b.count; ++i) names.push_back(base + i * sizeof(QV3_STORAGEENTITY5) + 25);
    EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "DISK01", "DISK02", "MIKE", "OPTIC01", "ZETA"}));
    Block scratch;
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 5, &scratch), 0);
    // A count limits the reply.
    EXPECT_EQ(Query(h, 5, nullptr, 2).records.size(), 2u);
}

// Volumes' records are too large for an entry of the listing index: they are read from the
// table, whose order is that of their creation, and still come in name order, each record as
// it is read by its name, on a server with short names and on one with long ones.
TEST_F(StorageTest, VolumesAreListedInNameOrderEachAsReadByItsName)
{
    for (const char *server : {kKep, kDov}) {
        SCOPED_TRACE(server);
        const bool dov = server == kDov;
        QV3HANDLE h = Logon(server);
        ASSERT_NE(h, 0u);
        for (const char *n : {"ZVOL", "AVOL", "MVOL", "BVOL"})
            ASSERT_EQ(Create(h, 4, MakeRecord(4, dov ? std::string("/v/") + n : n, dov, n[0])), 0);
        const Reply all = Query(h, 4, nullptr, 0xFFFF);
        ASSERT_EQ(+all.rc, 0);
        ASSERT_GE(all.records.size(), 4u);
        std::vector<std::string> names;
        for (const Bytes &r : all.records) {
            QV3_STORAGEENTITY4 v;
            std::memcpy(&v, r.data(), sizeof v);
            names.push_back(dov ? Text(v.longName, sizeof v.longName) : Text(v.shortName, sizeof v.shortName));
            const Reply one = Query(h, 4, names.back().c_str());
            ASSERT_EQ(one.records.size(), 1u) << names.back();
            EXPECT_EQ(one.records[0], r) << names.back();
        }
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        for (const char *n : {"ZVOL", "AVOL", "MVOL", "BVOL"})
            EXPECT_EQ(std::count(names.begin(), names.end(), dov ? std::string("/v/") + n : n), 1) << n;
        Block b;
        EXPECT_EQ(Qv3VOXLogoffTIKU(h, &b), 0);
    }
}

TEST_F(StorageTest, EmptyQueryAnswers9978WithoutData)
{
    QV3HANDLE h = Logon(kDov);
    // Configurations: nothing names them.
    Reply all = Query(h, 7, "");
    ASSERT_FALSE(all.records.empty());
    for (const Bytes &r : all.records) {
        QV3_OBJSERVERCONFIG e;
        std::memcpy(&e, r.data(), sizeof e);
        ASSERT_EQ(Delete(h, 7, e.name), 0);
    }
    Reply none = Query(h, 7, "");
    EXPECT_EQ(+none.rc, QV3_SRC_NO_ENTITIES);
    EXPECT_EQ(none.blockRc, QV3_SRC_NO_ENTITIES);
    EXPECT_FALSE(none.hadData);
    EXPECT_EQ(+none.count, 0);
    // NULL asks for all as well.
    EXPECT_EQ(Query(h, 7, nullptr, 0xFFFF).rc, QV3_SRC_NO_ENTITIES);
}

TEST_F(StorageTest, Entity6StepsTravelWithTheRecordAndPointIntoTheReply)
{
    QV3HANDLE h = Logon(kKep);
    std::vector<QV3_STORAGEENTITY6STEP> steps(3);
    for (int i = 0; i < 3; ++i) {
        steps[i] = Zeroed<QV3_STORAGEENTITY6STEP>();
        steps[i].value = i == 2 ? 0 : 10 * (i + 1);
        PUT(steps[i], entityName, std::string(i == 2 ? "HANDOFF" : i == 1 ? "GROUP02" : "GROUP01"));
    }
    ASSERT_EQ(Create(h, 6, MakeRecord(6, "PLANX", false, 0, &steps)), 0);
    std::vector<QV3_STORAGEENTITY6STEP> fewer(steps.begin(), steps.begin() + 1);
    ASSERT_EQ(Create(h, 6, MakeRecord(6, "PLANY", false, 0, &fewer)), 0);

    Block b;
    ASSERT_EQ(Qv3VOXQueryEntityInfo(h, 6, nullptr, 0xFFFF, 0, 0, &b), 0);
    const auto *base = reinterpret_cast<const uint8_t *>(b.data);
    size_t total = 0;
    bool sawX = false;
    for (intptr_t i = 0; i < b.count; ++i) {
        QV3_STORAGEENTITY6 r;
        std::memcpy(&r, base + i * sizeof(QV3_STORAGEENTITY6), sizeof r);  // stride is sizeof
        EXPECT_EQ(Val(r.cb), int16_t(sizeof(QV3_STORAGEENTITY6)));
        total += r.stepCount;
        if (Text(r.name, sizeof r.name) != "PLANX") continue;
        sawX = true;
        ASSERT_EQ(Val(r.stepCount), 3);
        // The steps lie inside the reply, after the records.
        const auto *s = reinterpret_cast<const uint8_t *>(r.steps);
        EXPECT_GE(s, base + b.count * sizeof(QV3_STORAGEENTITY6));
        for (int k = 0; k < 3; ++k) {
            QV3_STORAGEENTITY6STEP st;
            std::memcpy(&st, s + k * sizeof st, sizeof st);
            EXPECT_EQ(Val(st.value), Val(steps[k].value));
            EXPECT_EQ(Text(st.entityName, 9), Text(steps[k].entityName, 9));
        }
    }
    EXPECT_TRUE(sawX);
    EXPECT_GE(total, 4u);
    Block scratch;
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 6, &scratch), 0);

    // An update replaces the steps; a count without an array is refused.
    ASSERT_EQ(Update(h, 6, "PLANX", MakeRecord(6, "PLANX", false, 0, &fewer)), 0);
    EXPECT_EQ(Query(h, 6, "PLANX").steps.at(0).size(), 1u);
    Bytes broken = MakeRecord(6, "PLANZ", false, 0);
    uint16_t two = 2;
    std::memcpy(broken.data() + offsetof(QV3_STORAGEENTITY6, stepCount), &two, sizeof two);
    EXPECT_EQ(Create(h, 6, broken), QV3_SRC_STEPS_INVALID);
    EXPECT_EQ(Query(h, 6, "PLANZ").records.size(), 0u);
}

TEST_F(StorageTest, Entity8IsOneRecordWithoutNameAndKeepsTheCurrentSize)
{
    QV3HANDLE h = Logon(kDov);
    Reply before = Query(h, 8, nullptr, 1);
    ASSERT_EQ(before.rc, 0);
    ASSERT_EQ(before.records.size(), 1u);
    QV3_STORAGEENTITY8 old;
    std::memcpy(&old, before.records[0].data(), sizeof old);

    Bytes rec = MakeRecord(8, "", true, 3);
    ASSERT_EQ(Update(h, 8, nullptr, rec), 0);
    Reply after = Query(h, 8, nullptr, 1);
    ASSERT_EQ(after.records.size(), 1u);
    QV3_STORAGEENTITY8 now;
    std::memcpy(&now, after.records[0].data(), sizeof now);
    EXPECT_EQ(Val(now.maxSize), 103.0);
    EXPECT_EQ(Val(now.highPercent), 83);
    EXPECT_EQ(Val(now.flag), 1);
    EXPECT_EQ(Text(now.path, sizeof now.path), "/srv/store3");
    EXPECT_EQ(Val(now.currentSize), Val(old.currentSize));  // the server's own figure, not the caller's

    EXPECT_EQ(Create(h, 8, rec), QV3_SRC_NOT_ALLOWED);
    EXPECT_EQ(Delete(h, 8, ""), QV3_SRC_NOT_ALLOWED);
}

TEST_F(StorageTest, Entity4NameLivesInLongNameOnDovAndShortNameElsewhere)
{
    QV3HANDLE dov = Logon(kDov), kep = Logon(kKep);
    Bytes d = MakeRecord(4, "/data/volume with a long name", true, 0);
    ASSERT_EQ(Create(dov, 4, d), 0);
    EXPECT_EQ(Query(dov, 4, "/data/volume with a long name").records.size(), 1u);
    Bytes k = MakeRecord(4, "KEPVOL", false, 0);
    ASSERT_EQ(Create(kep, 4, k), 0);
    EXPECT_EQ(Query(kep, 4, "KEPVOL").records.size(), 1u);
    // On KEP the long name is just another text: it names nothing.
    EXPECT_TRUE(Query(kep, 4, "long name 0").records.empty());
}

TEST_F(StorageTest, RefusedRecordsAndNamesChangeNothing)
{
    QV3HANDLE h = Logon(kLur);
    struct Case {
        const char *what;
        int32_t entity;
        std::function<void(Bytes &)> spoil;
        int16_t rc;
    };
    const Case cases[] = {
        {"size field", 5, [](Bytes &r) { r[offsetof(QV3_STORAGEENTITY5, cb)] = 42; }, QV3_SRC_RECORD_INVALID},
        {"entity field", 2, [](Bytes &r) { r[0] = 3; }, QV3_SRC_RECORD_INVALID},
        {"entity 11 size first", 11, [](Bytes &r) { r[0] = 0; }, QV3_SRC_RECORD_INVALID},
        {"blank name", 7, [](Bytes &r) { Put(reinterpret_cast<char *>(r.data()) + 96, 17, "   "); }, QV3_SRC_NAME_MISSING},
        {"empty name", 1, [](Bytes &r) { r[10] = 0; }, QV3_SRC_NAME_MISSING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = Query(h, c.entity, nullptr, 0xFFFF).records.size();
        Bytes rec = MakeRecord(c.entity, "BADREC", false, 0);
        c.spoil(rec);
        EXPECT_EQ(Create(h, c.entity, rec), c.rc);
        EXPECT_EQ(Query(h, c.entity, nullptr, 0xFFFF).records.size(), before);
    }
    EXPECT_EQ(Create(h, 5, {}), QV3_SRC_RECORD_INVALID);  // NULL record
    EXPECT_EQ(Create(h, 9, MakeRecord(5, "X", false, 0)), QV3_SRC_ENTITY_UNKNOWN);
    EXPECT_EQ(Query(h, 12, nullptr).rc, QV3_SRC_ENTITY_UNKNOWN);
    EXPECT_EQ(Update(h, 5, "  ", MakeRecord(5, "X", false, 0)), QV3_SRC_NAME_MISSING);
    EXPECT_EQ(Delete(h, 5, nullptr), QV3_SRC_NAME_MISSING);
    // A rename onto another entity's name is refused and leaves both as they were.
    ASSERT_EQ(Create(h, 5, MakeRecord(5, "ONE", false, 0)), 0);
    ASSERT_EQ(Create(h, 5, MakeRecord(5, "TWO", false, 0)), 0);
    EXPECT_EQ(Update(h, 5, "ONE", MakeRecord(5, "TWO", false, 9)), QV3_SRC_DUPLICATE);
    EXPECT_EQ(Query(h, 5, "ONE").records.size(), 1u);
    EXPECT_EQ(Query(h, 5, "TWO").records.at(0), MakeRecord(5, "TWO", false, 0));
}

TEST_F(StorageTest, NamesAreKeptTrimmedAndLookedUpTrimmed)
{
    QV3HANDLE h = Logon(kLur);
    ASSERT_EQ(Create(h, 2, MakeRecord(2, "  SPACED  ", false, 0)), 0);
    Reply r = Query(h, 2, " SPACED ");
    ASSERT_EQ(r.records.size(), 1u);
    QV3_STORAGEENTITY2 e;
    std::memcpy(&e, r.records[0].data(), sizeof e);
    EXPECT_EQ(Text(e.name, sizeof e.name), "SPACED");
    // Names compare exactly otherwise: another case is another name.
    EXPECT_EQ(Query(h, 2, "spaced").rc, QV3_SRC_NO_ENTITIES);
}

// A rename carries over to the records that name the renamed entity: a collection still names
// its storage group and step list, a volume its storage class and storage area, a referring
// storage class its server reference, a step its storage class. Records naming another entity
// keep their name.
TEST_F(StorageTest, ARenameCarriesOverToTheRecordsThatNameTheEntity)
{
    struct NameField {
        size_t offset, width;
    };
    const std::map<int32_t, NameField> ownName = {
        {1, {offsetof(QV3_STORAGEENTITY1, name), sizeof(QV3_STORAGEENTITY1::name)}},
        {2, {offsetof(QV3_STORAGEENTITY2, name), sizeof(QV3_STORAGEENTITY2::name)}},
        {3, {offsetof(QV3_STORAGEENTITY3, name), sizeof(QV3_STORAGEENTITY3::name)}},
        {5, {offsetof(QV3_STORAGEENTITY5, name), sizeof(QV3_STORAGEENTITY5::name)}},
        {11, {offsetof(QV3_STORAGEENTITY11, serverName), sizeof(QV3_STORAGEENTITY11::serverName)}},
    };
    const NameField e1Group{offsetof(QV3_STORAGEENTITY1, entity2Name), sizeof(QV3_STORAGEENTITY1::entity2Name)};
    const NameField e1Plan{offsetof(QV3_STORAGEENTITY1, entity6Name), sizeof(QV3_STORAGEENTITY1::entity6Name)};
    const NameField e4Class{offsetof(QV3_STORAGEENTITY4, entity3Name), sizeof(QV3_STORAGEENTITY4::entity3Name)};
    const NameField e4Area{offsetof(QV3_STORAGEENTITY4, entity5Name), sizeof(QV3_STORAGEENTITY4::entity5Name)};
    const NameField e3Server{offsetof(QV3_STORAGEENTITY3, entity11Name), sizeof(QV3_STORAGEENTITY3::entity11Name)};
    auto fieldOf = [](const Bytes &record, NameField f) {
        return Text(reinterpret_cast<const char *>(record.data() + f.offset), f.width);
    };
    struct Case {
        const char *server;
        int32_t entity;
        std::string oldName, newName;
        int32_t referring;
        const char *naming, *other;   // a record naming the entity, and one naming another
        NameField field;
    };
    const std::string partner = [&] {
        const QV3HANDLE h = Logon(kKep);
        const Reply r = Query(h, 3, "HANDOFF");
        return r.records.empty() ? std::string() : fieldOf(r.records[0], e3Server);
    }();
    ASSERT_FALSE(partner.empty());
    // The server reference is pointed at another defined server that registers the referring
    // class's collection too.
    DefineObjServer("OSRENAMED");
    Register("OSRENAMED", "DWX.CLLCT001");
    const Case cases[] = {
        {kKep, 2, "DOCSET02", "DOCSETR2", 1, "DWX.CLLCT002", "DWX.CLLCT001", e1Group},
        {kKep, 6, "PLAN02", "PLANR2", 1, "DWX.CLLCT002", "DWX.CLLCT001", e1Plan},
        {kKep, 3, "GROUP02", "GROUPR2", 4, "VOL003", "VOL001", e4Class},
        {kDov, 5, "DISK01", "DISKR1", 4, "/dev/dsk/c0t1d0", "/dev/dsk/c0t2d0", e4Area},
        {kKep, 11, partner, "OSRENAMED", 3, "HANDOFF", "GROUP01", e3Server},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.entity) + " " + c.oldName);
        const QV3HANDLE h = Logon(c.server);
        ASSERT_NE(h, 0u);
        const Reply before = Query(h, c.entity, c.oldName.c_str());
        ASSERT_EQ(before.records.size(), 1u);
        const std::string otherBefore = fieldOf(Query(h, c.referring, c.other).records.at(0), c.field);
        ASSERT_EQ(fieldOf(Query(h, c.referring, c.naming).records.at(0), c.field), c.oldName);
        std::vector<QV3_STORAGEENTITY6STEP> steps;
        Bytes renamed;
        if (c.entity == 6) {
            steps = before.steps.at(0);
            renamed = MakeRecord(6, c.newName, false, 1, &steps);
        } else {
            renamed = before.records[0];
            const NameField f = ownName.at(c.entity);
            Put(reinterpret_cast<char *>(renamed.data() + f.offset), f.width, c.newName);
        }
        ASSERT_EQ(Update(h, c.entity, c.oldName.c_str(), renamed), 0);
        EXPECT_EQ(fieldOf(Query(h, c.referring, c.naming).records.at(0), c.field), c.newName);
        EXPECT_EQ(fieldOf(Query(h, c.referring, c.other).records.at(0), c.field), otherBefore);
    }
    // The steps of both step lists named GROUP02, now GROUPR2; GROUP01 stays.
    const QV3HANDLE h = Logon(kKep);
    std::vector<std::string> named;
    for (const char *plan : {"PLAN01", "PLANR2"}) {
        const Reply r = Query(h, 6, plan);
        ASSERT_EQ(r.steps.size(), 1u) << plan;
        for (const QV3_STORAGEENTITY6STEP &st : r.steps[0])
            named.push_back(Text(st.entityName, sizeof st.entityName));
    }
    EXPECT_NE(std::find(named.begin(), named.end(), "GROUPR2"), named.end());
    EXPECT_NE(std::find(named.begin(), named.end(), "GROUP01"), named.end());
    EXPECT_EQ(std::find(named.begin(), named.end(), "GROUP02"), named.end());
}
