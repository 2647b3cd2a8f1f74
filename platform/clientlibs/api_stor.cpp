// VLTSTOR - the storage-management library: the C entry points Qv3VOX*.
//
// Each entry point runs in a call scope (call log, fault injection, return code into the
// result block) and works on the object server of its logon handle. Return codes are the
// 16-bit codes of storage_codes.h.
#include "qv3api.h"
#include "srv_core.h"
#include "storage_codes.h"
#include "objserver/storage_kinds.h"
#include "objserver/storage_references.h"
#include "objserver/storage_session.h"
#include "srv_catalog.h"
#include "srv_store.h"

#include <cstring>
#include <new>
#include <optional>

using namespace vltstor;

namespace {

// A count of 0xFFFF (or none) asks for every entity.
constexpr int32_t kAll = 0xFFFF;

uint32_t Limit(int32_t count)
{
    return (count <= 0 || count >= kAll) ? UINT32_MAX : uint32_t(count);
}

// Storage codes are 16-bit; the call scope works in 32 bits.
int16_t Run(vltsrv::CallScope &scope, const std::function<int16_t()> &body)
{
    return int16_t(scope.run([&]() -> int32_t {
        try {
            return body();
        } catch (const std::bad_alloc &) {
            return QV3_SRC_NO_MEMORY;
        }
    }));
}

void ClearReply(QV3_RESULT *b)
{
    if (b) {
        b->data = 0;
        b->count = 0;
    }
}

// Name argument as the key: NULL is "", blanks around it removed.
std::string Key(const char *name)
{
    return vltsrv::Trim(vltsrv::ArgText(name, 1024));
}

int16_t CheckChange(StorageSession *s)
{
    if (!s) return QV3_SRC_NOT_LOGGED_ON;
    if (s->catalogueFailed) return QV3_SRC_LIBSERVER_FAILED;  // the privileges could not be read
    return s->MayChange() ? QV3_SRC_OK : QV3_SRC_NO_PRIVILEGE;
}

// A change runs while it holds the library server's catalogue, which keeps the user's privilege
// set, for writing: the privileges are read under that lock, so that a set reduced by another
// program before the change is written refuses it, and none is reduced until the change is
// written (the library server's own changes hold the same lock). The catalogue itself is only
// read: the lock ends without a change to it.
int16_t RunChange(QV3HANDLE handle, const std::function<int16_t(StorageSession *)> &change)
{
    // A rename of an object server that this server's references are still to follow is carried
    // over before the change (a session opened before the rename would make it under the old
    // name), outside the lock: what it forgets in the catalogue is committed.
    if (StorageSession *open = OpenSession(handle)) {
        try {
            if (int16_t rc = CarryOverReferences(open->objServer, *open->store); rc != QV3_SRC_OK) return rc;
        } catch (const vltsrv::ServerError &) {
            return QV3_SRC_LIBSERVER_FAILED;
        }
    }
    std::optional<vltsrv::Transaction> lock;
    try {
        lock.emplace(vltsrv::Catalogue());
    } catch (const vltsrv::ServerError &) {
        return Session(handle) ? QV3_SRC_LIBSERVER_FAILED : QV3_SRC_NOT_LOGGED_ON;
    }
    StorageSession *s = Session(handle);
    if (int16_t rc = CheckChange(s); rc != QV3_SRC_OK) return rc;
    try {
        return change(s);
    } catch (const vltsrv::ServerError &e) {
        if (e.inUse) throw;   // a refused delete with its report of what names the entity
        // What the change reads of the catalogue (the object servers it defines, the
        // collections it registers) could not be read: nothing was changed.
        return QV3_SRC_LIBSERVER_FAILED;
    }
}

// Associations exist between these entity numbers only (in either order).
bool PairAllowed(int32_t e1, int32_t e2)
{
    auto is = [&](int32_t a, int32_t b) { return (e1 == a && e2 == b) || (e1 == b && e2 == a); };
    return is(QV3_SENTITY_3, QV3_SENTITY_5) || is(QV3_SENTITY_2, QV3_SENTITY_4) || is(QV3_SENTITY_2, QV3_SENTITY_3);
}

// The two entities of an association or disassociation: known numbers of a pair that may be
// associated, and two names (trimmed, into k1 and k2).
int16_t PairKeys(int32_t entity1, const char *name1, int32_t entity2, const char *name2, std::string &k1,
                 std::string &k2)
{
    if (!FindKind(entity1) || !FindKind(entity2)) return QV3_SRC_ENTITY_UNKNOWN;
    if (!PairAllowed(entity1, entity2)) return QV3_SRC_PAIR_NOT_ALLOWED;
    k1 = Key(name1);
    k2 = Key(name2);
    return k1.empty() || k2.empty() ? QV3_SRC_NAME_MISSING : QV3_SRC_OK;
}

// The object type code of a registration of a collection (a server pair).
constexpr int kServerPair = 28;

// A refusal that concerns another object: the block's reason is that object's type code (what
// the record names and does not exist, or what still names the entity).
int16_t Refuse(QV3_RESULT *b, int16_t rc, int objectType)
{
    if (b) b->reason = objectType;
    return rc;
}

int16_t Refuse(QV3_RESULT *b, int16_t rc, const NamedEntity &other)
{
    return Refuse(b, rc, ObjectTypeOf(other.entity));
}

// What a record names beyond its own server, checked against the library server's catalogue
// (the change holds it): a server reference names an object server that the library server
// defines, never its own; a referring storage class a collection that the library server
// registers for the server its server reference names.
int16_t CheckNamesBeyond(StorageSession &s, int32_t entity, const Bytes &record, QV3_RESULT *b)
{
    if (entity == QV3_SENTITY_11) {
        const std::string server = RecordName(entity, record.data(), s.store->platform());
        if (server == s.objServer || !vltsrv::objservers::IsDefined(server))
            return Refuse(b, QV3_SRC_NAMES_NOTHING, vltsrv::kKindObjServer);
    }
    if (entity == QV3_SENTITY_3) {
        QV3_STORAGEENTITY3 r;
        memcpy(&r, record.data(), sizeof r);
        if (r.kind != 2) return QV3_SRC_OK;
        auto text = [](const char *field, size_t width) { return vltsrv::Trim(std::string(field, strnlen(field, width))); };
        const std::string server = text(r.entity11Name, sizeof r.entity11Name);
        const std::string collection = text(r.entity1Name, sizeof r.entity1Name);
        // The server reference itself is the object server's own (checkNames reports it missing).
        StoredEntity reference;
        const int16_t rc = server.empty() ? QV3_SRC_NOT_FOUND : s.store->find(QV3_SENTITY_11, server, reference, false);
        if (rc == QV3_SRC_NOT_FOUND) return QV3_SRC_OK;
        if (rc != QV3_SRC_OK) return rc;
        if (collection.empty() || !vltsrv::objservers::IsLinked(server, collection))
            return Refuse(b, QV3_SRC_NAMES_NOTHING, ObjectTypeOf(QV3_SENTITY_1));
    }
    return QV3_SRC_OK;
}

// A collection that the library server registers for this server (a server pair) keeps its
// name: deregister it first.
int16_t CheckUnregistered(StorageSession &s, int32_t entity, const std::string &name, QV3_RESULT *b)
{
    if (entity == QV3_SENTITY_1 && vltsrv::objservers::IsLinked(s.objServer, name))
        return Refuse(b, QV3_SRC_IN_USE, kServerPair);
    return QV3_SRC_OK;
}

// A server reference pointed at another server keeps the referring storage classes that name it
// only when each one's collection is registered for that server too.
int16_t CheckReferenceMove(StorageSession &s, const std::string &oldName, const std::string &newName, QV3_RESULT *b)
{
    std::vector<StoredEntity> classes;
    if (int16_t rc = s.store->classesNaming(oldName, classes); rc != QV3_SRC_OK) return rc;
    for (const StoredEntity &c : classes) {
        QV3_STORAGEENTITY3 r;
        memcpy(&r, c.record.data(), sizeof r);
        const std::string collection = vltsrv::Trim(std::string(r.entity1Name, strnlen(r.entity1Name, sizeof r.entity1Name)));
        if (!vltsrv::objservers::IsLinked(newName, collection)) return Refuse(b, QV3_SRC_IN_USE, ObjectTypeOf(QV3_SENTITY_3));
    }
    return QV3_SRC_OK;
}

} // namespace

extern "C" {

QV3API int16_t Qv3VOXLogonTIKU(const char *userId, const char *password, const char *objServer, QV3HANDLE *handle,
                               QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(userId, password, objServer, handle));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        if (!handle) return QV3_SRC_ARGUMENT_MISSING;
        *handle = 0;
        if (!userId || !password || !objServer) return QV3_SRC_ARGUMENT_MISSING;
        QV3HANDLE h = 0;
        int16_t rc = Logon(vltsrv::ArgText(userId, 64), vltsrv::ArgText(password, 256),
                           vltsrv::Trim(vltsrv::ArgText(objServer, 256)), h);
        if (rc == QV3_SRC_OK) *handle = h;
        return rc;
    });
}

QV3API int16_t Qv3VOXLogoffTIKU(QV3HANDLE handle, QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(handle));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        return Logoff(handle);
    });
}

QV3API int16_t Qv3VOXFreeEntityInfo(void *data, int32_t entity, QV3_RESULT *scratch)
{
    // The scratch block is optional: a release without one still releases.
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), scratch, false);
    scope.args(VLT_ARGS(data, entity));
    return Run(scope, [&]() -> int16_t {
        if (!data) return QV3_SRC_OK;
        // The ledger recognises our replies; anything else (a number from the data field, a
        // reply released before) is refused and nothing is freed.
        if (vltsrv::ReleaseReply(data) != vltsrv::RC_OK) return QV3_SRC_BUFFER_UNKNOWN;
        return QV3_SRC_OK;
    });
}

QV3API int16_t Qv3VOXQueryEntityInfo(QV3HANDLE handle, int32_t entity, const char *name, int32_t count,
                                     int32_t reserved1, int32_t reserved2, QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(handle, entity, name, count, reserved1, reserved2));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        StorageSession *s = Session(handle);
        if (!s) return QV3_SRC_NOT_LOGGED_ON;
        const EntityKind *kind = FindKind(entity);
        if (!kind) return QV3_SRC_ENTITY_UNKNOWN;
        std::string key = kind->named ? Key(name) : std::string();
        bool one = !kind->named || !key.empty();
        if (!one && Limit(count) == UINT32_MAX) {
            // Every entity of the number: the records go from the store straight into the
            // reply, a step list's steps after all the records.
            vltsrv::RecordReply reply(kind->size);
            static thread_local Bytes steps;   // kept from one list to the next
            if (int16_t rc = s->store->list(entity, reply, steps); rc != QV3_SRC_OK) return rc;
            if (reply.Count() == 0) return QV3_SRC_NO_ENTITIES;
            const size_t listed = reply.Count();
            uint8_t *records = reply.Finish(result, "Qv3VOXQueryEntityInfo", steps.data(), steps.size());
            if (records && entity == QV3_SENTITY_6) PlaceSteps(records, listed);
            return QV3_SRC_OK;
        }
        std::vector<StoredEntity> found;
        int16_t rc = s->store->query(entity, one ? &key : nullptr, Limit(count), found);
        if (rc != QV3_SRC_OK) return rc;
        if (found.empty()) {
            // Entity 8 may simply not be set up; a KEP server answers a name it does not
            // know with an empty reply; every other miss is 9978.
            if (!kind->named) return QV3_SRC_OK;
            if (one && s->store->platform() == Platform::Kep) return QV3_SRC_OK;
            return QV3_SRC_NO_ENTITIES;
        }
        if (result) {
            size_t size = ReplySize(entity, found);
            auto *buf = static_cast<uint8_t *>(vltsrv::AllocReply(size, "Qv3VOXQueryEntityInfo"));
            FillReply(entity, found, buf);
            result->data = reinterpret_cast<intptr_t>(buf);
            result->count = intptr_t(found.size());
        }
        return QV3_SRC_OK;
    });
}

QV3API int16_t Qv3VOXCreateEntity(QV3HANDLE handle, int32_t entity, const void *record, int32_t reserved,
                                  QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    const EntityKind *kind = FindKind(entity);
    scope.args(VLT_ARGS(handle, entity)).record("record", record, kind ? kind->size : 0).args(VLT_ARGS(reserved));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        return RunChange(handle, [&](StorageSession *s) -> int16_t {
            if (!kind) return QV3_SRC_ENTITY_UNKNOWN;
            if (!kind->creatable) return QV3_SRC_NOT_ALLOWED;
            Bytes stored;
            std::vector<Bytes> steps;
            std::string name;
            if (int16_t rc = TakeRecord(entity, record, s->store->platform(), stored, steps, name); rc != QV3_SRC_OK)
                return rc;
            if (int16_t rc = CheckNamesBeyond(*s, entity, stored, result); rc != QV3_SRC_OK) return rc;
            NamedEntity missing;
            int16_t rc = s->store->create(entity, name, stored, steps, &missing);
            return rc == QV3_SRC_NAMES_NOTHING ? Refuse(result, rc, missing) : rc;
        });
    });
}

QV3API int16_t Qv3VOXUpdateEntity(QV3HANDLE handle, int32_t entity, const char *name, const void *record,
                                  int32_t reserved1, int32_t reserved2, QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    const EntityKind *kind = FindKind(entity);
    scope.args(VLT_ARGS(handle, entity, name)).record("record", record, kind ? kind->size : 0)
        .args(VLT_ARGS(reserved1, reserved2));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        return RunChange(handle, [&](StorageSession *s) -> int16_t {
            if (!kind) return QV3_SRC_ENTITY_UNKNOWN;
            Bytes stored;
            std::vector<Bytes> steps;
            std::string newName;
            if (int16_t rc = TakeRecord(entity, record, s->store->platform(), stored, steps, newName); rc != QV3_SRC_OK)
                return rc;
            if (!kind->named) {
                // The settings: the current size is the server's own and stays as it is; it is
                // read and the record written in one transaction.
                Transaction t(*s->store);
                if (!t.ok()) return QV3_SRC_STORE_FAILED;
                StoredEntity old;
                int16_t rc = s->store->find(entity, std::string(), old, false);
                if (rc == QV3_SRC_OK && old.record.size() == sizeof(QV3_STORAGEENTITY8))
                    memcpy(stored.data() + offsetof(QV3_STORAGEENTITY8, currentSize),
                           old.record.data() + offsetof(QV3_STORAGEENTITY8, currentSize), sizeof(double));
                else if (rc != QV3_SRC_NOT_FOUND && rc != QV3_SRC_OK)
                    return rc;
                if (rc == QV3_SRC_NOT_FOUND) {
                    double zero = 0;
                    memcpy(stored.data() + offsetof(QV3_STORAGEENTITY8, currentSize), &zero, sizeof zero);
                    rc = s->store->create(entity, std::string(), stored, steps);
                } else {
                    rc = s->store->update(entity, std::string(), std::string(), stored, steps);
                }
                if (rc != QV3_SRC_OK) return rc;
                return t.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
            }
            std::string oldName = Key(name);
            if (oldName.empty()) return QV3_SRC_NAME_MISSING;
            if (int16_t rc = CheckNamesBeyond(*s, entity, stored, result); rc != QV3_SRC_OK) return rc;
            // What the checks read and the change are one transaction.
            Transaction t(*s->store);
            if (!t.ok()) return QV3_SRC_STORE_FAILED;
            if (newName != oldName) {
                if (int16_t rc = CheckUnregistered(*s, entity, oldName, result); rc != QV3_SRC_OK) return rc;
                if (entity == QV3_SENTITY_11)
                    if (int16_t rc = CheckReferenceMove(*s, oldName, newName, result); rc != QV3_SRC_OK) return rc;
            }
            NamedEntity missing;
            int16_t rc = s->store->update(entity, oldName, newName, stored, steps, &missing);
            if (rc != QV3_SRC_OK) return rc == QV3_SRC_NAMES_NOTHING ? Refuse(result, rc, missing) : rc;
            return t.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
        });
    });
}

QV3API int16_t Qv3VOXDeleteEntity(QV3HANDLE handle, int32_t entity, const char *name, int32_t reserved,
                                  QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(handle, entity, name, reserved));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        return RunChange(handle, [&](StorageSession *s) -> int16_t {
            const EntityKind *kind = FindKind(entity);
            if (!kind) return QV3_SRC_ENTITY_UNKNOWN;
            if (!kind->creatable) return QV3_SRC_NOT_ALLOWED;
            std::string key = Key(name);
            if (key.empty()) return QV3_SRC_NAME_MISSING;
            // A refused delete reports what still names the entity.
            if (entity == QV3_SENTITY_1 && vltsrv::objservers::IsLinked(s->objServer, key))
                vltsrv::FailInUse(ObjectTypeOf(entity), key, kServerPair, s->objServer + " " + key, QV3_SRC_IN_USE);
            NamedEntity by;
            int16_t rc = s->store->remove(entity, key, &by);
            if (rc == QV3_SRC_IN_USE)
                vltsrv::FailInUse(ObjectTypeOf(entity), key, ObjectTypeOf(by.entity), by.name, QV3_SRC_IN_USE);
            return rc;
        });
    });
}

QV3API int16_t Qv3VOXValidateEntities(QV3HANDLE handle, int32_t entity, const char *name1, int32_t n,
                                      const char *name2, int32_t one, int32_t reserved, QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(handle, entity, name1, n, name2, one, reserved));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        StorageSession *s = Session(handle);
        if (!s) return QV3_SRC_NOT_LOGGED_ON;
        if (!FindKind(entity) || !FindKind(n)) return QV3_SRC_ENTITY_UNKNOWN;
        std::string k1 = Key(name1), k2 = Key(name2);
        if (k1.empty() || k2.empty()) return QV3_SRC_NAME_MISSING;
        bool valid = false;
        int16_t rc = s->store->validate(entity, k1, n, k2, valid);
        if (rc != QV3_SRC_OK) return rc;
        vltsrv::ReplyNumber(result, valid ? 1 : 0);
        return QV3_SRC_OK;
    });
}

QV3API int16_t Qv3VOXQueryDriveInfo(QV3HANDLE handle, QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(handle));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        StorageSession *s = Session(handle);
        if (!s) return QV3_SRC_NOT_LOGGED_ON;
        switch (s->store->platform()) {
        case Platform::Lur:
        case Platform::Kep: {
            // The drive letters as a mask in the data field (a number, never released).
            int32_t mask = 0;
            int16_t rc = s->store->driveMask(mask);
            if (rc != QV3_SRC_OK) return rc;
            vltsrv::ReplyNumber(result, mask);
            return QV3_SRC_OK;
        }
        case Platform::Dov: {
            std::vector<Bytes> drives;
            int16_t rc = s->store->driveRecords(drives);
            if (rc != QV3_SRC_OK) return rc;
            uint8_t *buf = vltsrv::ReplyRecords(result, sizeof(QV3_STORAGEENTITY4), drives.size(),
                                                "Qv3VOXQueryDriveInfo");
            for (size_t i = 0; buf && i < drives.size(); ++i)
                memcpy(buf + i * sizeof(QV3_STORAGEENTITY4), drives[i].data(),
                       std::min(drives[i].size(), sizeof(QV3_STORAGEENTITY4)));
            return QV3_SRC_OK;
        }
        case Platform::Baz:
            break;
        }
        return QV3_SRC_NOT_ALLOWED;
    });
}

QV3API int16_t Qv3VOXAssociateEntity(QV3HANDLE handle, int32_t entity1, const char *name1, int32_t entity2,
                                     const char *name2, int32_t reserved, QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(handle, entity1, name1, entity2, name2, reserved));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        return RunChange(handle, [&](StorageSession *s) -> int16_t {
            std::string k1, k2;
            if (int16_t rc = PairKeys(entity1, name1, entity2, name2, k1, k2); rc != QV3_SRC_OK) return rc;
            return s->store->associate(entity1, k1, entity2, k2);
        });
    });
}

QV3API int16_t Qv3VOXDisassociateEntity(QV3HANDLE handle, int32_t entity1, const char *name1, int32_t entity2,
                                        const char *name2, int32_t reserved, QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(handle, entity1, name1, entity2, name2, reserved));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        return RunChange(handle, [&](StorageSession *s) -> int16_t {
            std::string k1, k2;
            if (int16_t rc = PairKeys(entity1, name1, entity2, name2, k1, k2); rc != QV3_SRC_OK) return rc;
            return s->store->disassociate(entity1, k1, entity2, k2);
        });
    });
}

QV3API int16_t Qv3VOXQueryAssociatedEntityInfo(QV3HANDLE handle, int32_t entity, const char *name,
                                               int32_t associatedEntity, int32_t count, int32_t reserved,
                                               QV3_RESULT *result)
{
    vltsrv::CallScope scope(vltsrv::EntryPointOf(__func__), result);
    scope.args(VLT_ARGS(handle, entity, name, associatedEntity, count, reserved));
    return Run(scope, [&]() -> int16_t {
        ClearReply(result);
        StorageSession *s = Session(handle);
        if (!s) return QV3_SRC_NOT_LOGGED_ON;
        if (!FindKind(entity) || !FindKind(associatedEntity)) return QV3_SRC_ENTITY_UNKNOWN;
        if (!PairAllowed(entity, associatedEntity)) return QV3_SRC_PAIR_NOT_ALLOWED;
        std::string key = Key(name);
        if (key.empty()) return QV3_SRC_NAME_MISSING;
        std::vector<std::string> names;
        int16_t rc = s->store->associated(entity, key, associatedEntity, Limit(count), names);
        if (rc != QV3_SRC_OK) return rc;
        // One 1024-byte slot per associated entity, in the order the links were made.
        uint8_t *buf = vltsrv::ReplyRecords(result, sizeof(QV3_NAMESLOT), names.size(),
                                            "Qv3VOXQueryAssociatedEntityInfo");
        for (size_t i = 0; buf && i < names.size(); ++i) {
            auto *slot = reinterpret_cast<QV3_NAMESLOT *>(buf + i * sizeof(QV3_NAMESLOT));
            vltsrv::CopyField(slot->name, sizeof slot->name, names[i]);
        }
        return QV3_SRC_OK;
    });
}

} // extern "C"
