// storage_references.cpp - the library server's questions to the object servers' databases.
#include "storage_references.h"

#include "qv3records.h"
#include "srv_store.h"
#include "storage_codes.h"
#include "storage_kinds.h"
#include "storage_session.h"
#include "storage_store.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace vltstor {

namespace {

[[noreturn]] void StoreFailed(int16_t rc)
{
    throw vltsrv::ServerError{vltsrv::RC_SERVER_ERROR, vltsrv::REASON_STORE_FAILED, rc};
}

// Opens the database of each configured object server that has one and runs `visit` on it, until
// it answers true; `visit` may keep the database (it takes the pointer).
void ForEachStore(const std::function<bool(const std::string &server, std::unique_ptr<ObjServerStore> &store)> &visit)
{
    const std::string dataDir = vltsrv::DataDir();
    for (const vltsrv::ServerEntry &e : vltsrv::ConfiguredServers()) {
        Platform platform;
        if (!platformFromKind(e.kind, platform)) continue;
        const std::string path = ObjServerDatabase(dataDir, e.name);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        int16_t rc = QV3_SRC_OK;
        std::unique_ptr<ObjServerStore> store = ObjServerStore::open(path, platform, rc);
        if (!store) StoreFailed(rc);
        if (visit(e.name, store)) return;
    }
}

// Whether the store keeps an entity of the number and name (a store failure throws).
bool Keeps(ObjServerStore &store, int32_t entity, const std::string &name)
{
    StoredEntity found;
    int16_t rc = store.find(entity, name, found, false);
    if (rc == QV3_SRC_NOT_FOUND) return false;
    if (rc != QV3_SRC_OK) StoreFailed(rc);
    return true;
}

} // namespace

std::optional<bool> KeepsCollection(const std::string &server, const std::string &collection)
{
    std::optional<bool> kept;
    ForEachStore([&](const std::string &name, std::unique_ptr<ObjServerStore> &store) {
        if (name != server) return false;
        kept = Keeps(*store, QV3_SENTITY_1, collection);
        return true;
    });
    return kept;
}

std::optional<ServerEntity> ReferenceToServer(const std::string &server)
{
    std::optional<ServerEntity> found;
    ForEachStore([&](const std::string &name, std::unique_ptr<ObjServerStore> &store) {
        if (name == server || !Keeps(*store, QV3_SENTITY_11, server)) return false;
        found = ServerEntity{name, ObjectTypeOf(QV3_SENTITY_11), server};
        return true;
    });
    return found;
}

std::optional<ServerEntity> ClassNamingCollection(const std::string &server, const std::string &collection)
{
    std::optional<ServerEntity> found;
    ForEachStore([&](const std::string &name, std::unique_ptr<ObjServerStore> &store) {
        std::vector<StoredEntity> classes;
        if (int16_t rc = store->classesNaming(server, classes); rc != QV3_SRC_OK) StoreFailed(rc);
        for (const StoredEntity &c : classes) {
            QV3_STORAGEENTITY3 r;
            std::memcpy(&r, c.record.data(), sizeof r);
            if (vltsrv::Trim(std::string(r.entity1Name, strnlen(r.entity1Name, sizeof r.entity1Name))) == collection) {
                found = ServerEntity{name, ObjectTypeOf(QV3_SENTITY_3), c.name};
                return true;
            }
        }
        return false;
    });
    return found;
}

struct StoreChanges::Open {
    std::unique_ptr<ObjServerStore> store;
    std::unique_ptr<Transaction> transaction;
};

StoreChanges::StoreChanges() = default;

StoreChanges::~StoreChanges()
{
    // Each transaction ends (rolled back unless committed) before its database closes.
    for (auto &open : m_open) open->transaction.reset();
}

bool StoreChanges::commit()
{
    bool all = true;
    for (auto &open : m_open)
        if (!open->transaction->commit()) all = false;
    return all;
}

void RenameServerReferences(StoreChanges &changes, const std::string &oldName, const std::string &newName)
{
    ForEachStore([&](const std::string &, std::unique_ptr<ObjServerStore> &store) {
        StoredEntity reference;
        int16_t rc = store->find(QV3_SENTITY_11, oldName, reference, false);
        if (rc == QV3_SRC_NOT_FOUND) return false;
        if (rc != QV3_SRC_OK) StoreFailed(rc);
        auto open = std::make_unique<StoreChanges::Open>();
        open->transaction = std::make_unique<Transaction>(*store);
        if (!open->transaction->ok()) StoreFailed(QV3_SRC_STORE_FAILED);
        QV3_STORAGEENTITY11 r;
        std::memcpy(&r, reference.record.data(), sizeof r);
        vltsrv::CopyField(r.serverName, sizeof r.serverName, newName);
        const auto *p = reinterpret_cast<const uint8_t *>(&r);
        rc = store->update(QV3_SENTITY_11, oldName, newName, Bytes(p, p + sizeof r), {});
        if (rc != QV3_SRC_OK) StoreFailed(rc);
        open->store = std::move(store);
        changes.m_open.push_back(std::move(open));
        return false;
    });
}

} // namespace vltstor
