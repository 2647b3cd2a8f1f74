// storage_fixture.cpp - helpers of the storage-management tests.
#include "storagelibs_fixture.h"

#include "srv_store.h"
#include "objserver/storage_session.h"


#include <fstream>

namespace stortest {

// Gives the byte size of one returned record, which is the stride Query copies at. Entity 7 uses
// the object-server configuration struct. Any other unlisted number gives 0, so Query would then
// count b.count records but copy each one as empty.
size_t RecordSize(int32_t entity)
{
    switch (entity) {
    case 1: return sizeof(QV3_STORAGEENTITY1);
    case 2: return sizeof(QV3_STORAGEENTITY2);
    case 3: return sizeof(QV3_STORAGEENTITY3);
    case 4: return sizeof(QV3_STORAGEENTITY4);
    case 5: return sizeof(QV3_STORAGEENTITY5);
    case 6: return sizeof(QV3_STORAGEENTITY6);
    case 7: return sizeof(QV3_OBJSERVERCONFIG);
    case 8: return sizeof(QV3_STORAGEENTITY8);
    case 11: return sizeof(QV3_STORAGEENTITY11);
    default: return 0;
    }
}

// Each case starts from a zeroed struct, so unset fields and padding are all zero and two records
// built alike compare equal byte for byte. Text goes in through PUT, which keeps at most width-1
// bytes and ends with a NUL. `variant % 2` picks between two names that exist on the servers:
// variant 0 gives DOCSET01 and PLAN01, variant 3 gives DOCSET02 and PLAN02. An unknown entity
// number gives an empty record, which Create sends as a null pointer.
Bytes MakeRecord(int32_t entity, const std::string &name, bool dov, int variant,
                 std::vector<QV3_STORAGEENTITY6STEP> *steps)
{
    const std::string v = std::to_string(variant);
    switch (entity) {
    case 1: {
        auto r = Zeroed<QV3_STORAGEENTITY1>();
        r.entity = 1;
        r.cb = sizeof r;
        PUT(r, name, name);
        // The storage group and step list of the demonstration's servers (a record names only
        // entities that exist).
        PUT(r, entity2Name, "DOCSET0" + std::to_string(1 + variant % 2));
        PUT(r, entity6Name, "PLAN0" + std::to_string(1 + variant % 2));
        return AsBytes(r);
    }
    case 2: {
        auto r = Zeroed<QV3_STORAGEENTITY2>();
        r.entity = 2;
        r.cb = sizeof r;
        PUT(r, name, name);
        return AsBytes(r);
    }
    case 3: {
        auto r = Zeroed<QV3_STORAGEENTITY3>();
        r.entity = 3;
        r.cb = sizeof r;
        // Of kind 1: a referring class (kind 2) names a server reference of its own server.
        r.kind = 1;
        r.value = 1000 + variant;
        PUT(r, name, name);
        PUT(r, entity11Name, "OTHER" + v);
        PUT(r, entity1Name, "COLL.X" + v);
        PUT(r, text8, "T8-" + v);
        PUT(r, text10, "TEXT10-" + v);
        return AsBytes(r);
    }
    case 4: {
        auto r = Zeroed<QV3_STORAGEENTITY4>();
        r.entity = 4;
        r.cb = sizeof r;
        // `dov` decides which name field carries `name`. On an OSDOV01-style server a volume is
        // read by its long name, for example "/dev/dsk/c0t2d0". Otherwise the short name carries
        // it, and the long name gets a filler text.
        if (dov) {
            PUT(r, longName, name);
            PUT(r, shortName, "short" + v);
        } else {
            PUT(r, shortName, name);
            PUT(r, longName, "long name " + v);
        }
        PUT(r, text255, "text255 " + v);
        PUT(r, longText, "long text " + v);
        // This is a negative value that moves with the variant: variant 0 stores -2 and variant 1
        // stores -3.
        r.word2 = int16_t(-2 - variant);
        PUT(r, entity5Name, "DISK0" + std::to_string(1 + variant % 2));
        r.value1 = 11 + variant;
        r.value2 = 22 + variant;
        r.value3 = 33 + variant;
        r.value4 = 44 + variant;
        // Variant 0 stores 1024.5 and variant 2 stores 3073.5.
        r.capacity = 1024.5 * (variant + 1);
        r.kind = 99;
        r.word1 = 1;
        r.letter = variant % 2 ? 'F' : 'U';
        PUT(r, text128, "text128 " + v);
        PUT(r, text9, "TEXT9" + v);
        PUT(r, entity3Name, "GROUP0" + std::to_string(1 + variant % 2));
        return AsBytes(r);
    }
    case 5: {
        auto r = Zeroed<QV3_STORAGEENTITY5>();
        r.entity = 5;
        r.cb = sizeof r;
        // Each variant shifts the two-bit pattern: variant 0 gives 0x0C and variant 1 gives 0x18.
        r.driveMask = 0x0C << variant;
        r.option = 1;
        std::memcpy(r.code, "CODE12345", 9);  // all nine bytes, no NUL
        r.kind = 1;
        PUT(r, name, name);
        PUT(r, text, "text " + v);
        PUT(r, longText, "long text " + v);
        return AsBytes(r);
    }
    case 6: {
        auto r = Zeroed<QV3_STORAGEENTITY6>();
        r.entity = 6;
        r.cb = sizeof r;
        r.setting1 = -1;
        r.setting2 = 2 + variant;
        r.setting3 = 3 + variant;
        PUT(r, name, name);
        PUT(r, code, "CODE" + v);
        if (steps) {
            // Only the address of the caller's vector goes into the record, as an integer. The
            // vector must stay alive and unmoved until the call that takes this record returns.
            r.steps = reinterpret_cast<intptr_t>(steps->data());
            r.stepCount = uint16_t(steps->size());
        }
        return AsBytes(r);
    }
    case 7: {
        auto r = Zeroed<QV3_OBJSERVERCONFIG>();
        r.entity = 7;
        r.cb = sizeof r;
        r.value4 = 4 + variant;
        r.configNumber = int16_t(5 + variant);
        r.timeout1 = 600000;
        r.timeout2 = -1;
        r.timeout3 = 30000 + variant;
        r.timeout4 = 45000;
        r.duration1 = 60;
        r.duration2 = 30;
        r.duration3 = 15;
        r.value1 = 50;
        r.value2 = int16_t(51 + variant);
        // The hour and minute are copied as two bytes each with no NUL. The minutes differ per
        // day: day 3 with variant 1 gives 301.
        for (int d = 0; d < 7; ++d) {
            std::memcpy(r.days[d].hh, "07", 2);
            std::memcpy(r.days[d].mm, "30", 2);
            r.days[d].minutes = int16_t(100 * d + variant);
        }
        r.value92 = 100;
        PUT(r, name, name);
        PUT(r, text, "configuration " + v);
        r.value194 = 194;
        r.value198 = 24;
        r.value200 = 200;
        r.value204 = 24;
        r.value206 = 10;
        r.value208 = 208 + variant;
        return AsBytes(r);
    }
    case 8: {
        auto r = Zeroed<QV3_STORAGEENTITY8>();
        r.entity = 8;
        r.cb = sizeof r;
        r.flag = 1;
        r.maxSize = 100.0 + variant;
        r.currentSize = 123456789.0;  // the server keeps its own
        r.highPercent = uint16_t(80 + variant % 20);   // a threshold stays a percentage
        r.lowPercent = 40;
        // The path form follows the platform: variant 0 gives "/srv/store0" for dov and "\STORE0"
        // otherwise.
        PUT(r, path, dov ? "/srv/store" + v : "\\STORE" + v);
        return AsBytes(r);
    }
    case 11: {
        auto r = Zeroed<QV3_STORAGEENTITY11>();
        r.cb = sizeof r;
        r.entity = 11;
        PUT(r, serverName, name);
        return AsBytes(r);
    }
    default:
        return {};
    }
}

// The handle is returned only when the logon code is 0, so a refused logon reads as 0 even if h
// was written. The code itself goes to *rc when asked for, so a test can check why it was refused.
QV3HANDLE StorageTest::Logon(const char *server, const char *user, const char *password, int16_t *rc)
{
    Block b;
    QV3HANDLE h = 0;
    int16_t r = Qv3VOXLogonTIKU(user, password, server, &h, &b);
    if (rc) *rc = r;
    return r == 0 ? h : 0;
}

QV3HANDLE StorageTest::LibraryLogon()
{
    char srv[9] = "VLTLIB01", usr[9] = "VLTADMIN", pw[9] = "PASSWORD";
    Block logon;
    // The block's data carries the session handle, and its count carries the reply buffer's
    // address.
    const int32_t rc = Qv3Ses_Logon(srv, "", usr, pw, nullptr, 0, 0, 1, 0, &logon);
    EXPECT_EQ(rc, 0) << "the administrator's logon to the library server";
    if (rc != 0)
        return 0;
    const QV3HANDLE session = QV3HANDLE(logon.data);
    Block freed;
    // The logon reply buffer is released at once, so the buffer ledger that LedgerClean checks
    // stays balanced.
    Qv3Buf_FreeReply(session, reinterpret_cast<void *>(logon.count), &freed);
    return session;
}

Reply StorageTest::Query(QV3HANDLE h, int32_t entity, const char *name, int32_t count)
{
    // With no count given, a read by a non-empty name, or of entity 8, asks for 1 record, and a
    // listing asks for 0xFFFF. For example, Query(h, 4, "/dev/dsk/c0t2d0") asks for 1 and Query(h,
    // 5, nullptr) asks for 0xFFFF. An empty name counts as no name.
    if (count < 0) count = (name && *name) || entity == 8 ? 1 : 0xFFFF;
    Block b;
    Reply r;
    r.rc = Qv3VOXQueryEntityInfo(h, entity, name, count, 0, 0, &b);
    r.blockRc = b.rc;
    r.count = b.count;
    r.hadData = b.data != 0;
    if (b.data) {
        const auto *p = reinterpret_cast<const uint8_t *>(b.data);
        size_t size = RecordSize(entity);
        for (intptr_t i = 0; i < b.count; ++i) {
            const uint8_t *rec = p + size_t(i) * size;
            r.records.emplace_back(rec, rec + size);
            // An entity 6 record holds only a pointer to its steps inside the library's buffer.
            // The steps are copied here, before that buffer is released below.
            if (entity == 6) {
                QV3_STORAGEENTITY6 e;
                std::memcpy(&e, rec, sizeof e);
                std::vector<QV3_STORAGEENTITY6STEP> steps(e.stepCount);
                if (e.stepCount)
                    std::memcpy(steps.data(), reinterpret_cast<const void *>(e.steps),
                                e.stepCount * sizeof(QV3_STORAGEENTITY6STEP));
                r.steps.push_back(std::move(steps));
            }
        }
        Block scratch;
        // Releasing the buffer right after the copy leaves each Reply independent of library
        // memory. A failed release fails the test, but the copied reply is still returned.
        EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), entity, &scratch), 0);
    }
    return r;
}

Reply StorageTest::Associated(QV3HANDLE h, int32_t entity, const char *name, int32_t other)
{
    Block b;
    Reply r;
    r.rc = Qv3VOXQueryAssociatedEntityInfo(h, entity, name, other, 0xFFFF, 0, &b);
    r.blockRc = b.rc;
    r.count = b.count;
    r.hadData = b.data != 0;
    if (b.data) {
        // An association reply is an array of fixed-width name slots, not records. Text stops at
        // the first NUL or at the slot's width.
        const auto *nameSlots = reinterpret_cast<const QV3_NAMESLOT *>(b.data);
        for (intptr_t i = 0; i < b.count; ++i) r.names.push_back(Text(nameSlots[i].name, sizeof nameSlots[i].name));
        Block scratch;
        EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 0, &scratch), 0);
    }
    return r;
}

int16_t StorageTest::Create(QV3HANDLE h, int32_t entity, const Bytes &record)
{
    Block b;
    // An empty record is passed as a null pointer.
    return Qv3VOXCreateEntity(h, entity, record.empty() ? nullptr : record.data(), 0, &b);
}

int16_t StorageTest::Update(QV3HANDLE h, int32_t entity, const char *name, const Bytes &record)
{
    Block b;
    return Qv3VOXUpdateEntity(h, entity, name, record.empty() ? nullptr : record.data(), 0, 0, &b);
}

int16_t StorageTest::Delete(QV3HANDLE h, int32_t entity, const char *name)
{
    Block b;
    return Qv3VOXDeleteEntity(h, entity, name, 0, &b);
}

int16_t StorageTest::Associate(QV3HANDLE h, int32_t e1, const char *n1, int32_t e2, const char *n2)
{
    Block b;
    return Qv3VOXAssociateEntity(h, e1, n1, e2, n2, 0, &b);
}

int16_t StorageTest::Disassociate(QV3HANDLE h, int32_t e1, const char *n1, int32_t e2, const char *n2)
{
    Block b;
    return Qv3VOXDisassociateEntity(h, e1, n1, e2, n2, 0, &b);
}

int StorageTest::Validate(QV3HANDLE h, int32_t e1, const char *n1, int32_t e2, const char *n2, int16_t *rc)
{
    Block b;
    int16_t r = Qv3VOXValidateEntities(h, e1, n1, e2, n2, 1, 0, &b);
    if (rc) *rc = r;
    // On success the result arrives in the block's data field and is narrowed to int. A value of
    // -1 marks failure, and the code itself goes to *rc.
    return r == 0 ? int(b.data) : -1;
}

void StorageTest::AddUser(const std::string &id, const std::string &password, const std::vector<int> &withheld)
{
    std::string privs = vltsrv::AllPrivileges();
    // Each withheld number is a character index into the string from AllPrivileges, and that
    // character is set to '0'.
    for (int n : withheld) privs[size_t(n)] = '0';
    // Each user gets its own privilege set, named "NO" followed by the id. It is inserted before
    // the user record that names it.
    const std::string set = "NO" + id;
    QV3_PRIVSET ps{};
    ps.cb = sizeof ps;
    PUT(ps, name, set);
    PUT(ps, privs, privs);
    vltsrv::InsertRecord(vltsrv::kKindPrivSet, set, 0, &ps, sizeof ps);
    QV3_USER u{};
    u.cb = sizeof u;
    PUT(u, id, id);
    PUT(u, privSet, set);
    vltsrv::InsertRecord(vltsrv::kKindUser, id, 0, &u, sizeof u);
    vltsrv::StoreUserPasswordHash(id, vltsrv::HashPassword(password), false);
}

void StorageTest::DefineObjServer(const std::string &name)
{
    QV3_OBJSERVER o{};
    o.cb = sizeof o;
    o.kind = ' ';
    PUT(o, name, name);
    vltsrv::InsertRecord(vltsrv::kKindObjServer, name, 0, &o, sizeof o);
}

void StorageTest::Register(const std::string &server, const std::string &collection)
{
    // The row goes straight into the catalogue's links table, so neither the server nor the
    // collection is checked to exist.
    vltsrv::Stmt(vltsrv::Catalogue().handle(), "INSERT INTO links(server, entity) VALUES(?, ?)")
        .bind(1, server)
        .bind(2, collection)
        .exec();
}

void StorageTest::Configure(const std::string &name, const std::string &kind)
{
    vltsrv::ConfiguredServers();  // the installation exists
    AddServerEntry(name, kind);
}

std::string StorageTest::DatabaseOf(const std::string &server) const
{
    // The path comes from the fixture store's data directory and the server name. Tests open this
    // same file with sqlite and look for it in error messages.
    return vltstor::ObjServerDatabase(m_store->dataDir(), server);
}

void StorageTest::Sabotage(const std::string &server, const char *trigger)
{
    // The trigger text is handed on unchanged to ChangeObjServerOutside for this server's
    // database.
    ChangeObjServerOutside(server, trigger);
}

} // namespace stortest
