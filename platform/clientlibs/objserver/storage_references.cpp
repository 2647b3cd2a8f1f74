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
#include <set>
#include <utility>
#include <vector>

namespace vltstor {

namespace {

[[noreturn]] void StoreFailed(int16_t rc)
{
    throw vltsrv::ServerError{vltsrv::RC_SERVER_ERROR, vltsrv::REASON_STORE_FAILED, rc};
}

// Opens the database of each configured object server that has one (of those in `only`, when
// given) and runs `visit` on it, until it answers true; `visit` may keep the database (it takes
// the pointer).
void ForEachStore(const std::function<bool(const std::string &server, std::unique_ptr<ObjServerStore> &store)> &visit,
                  const std::set<std::string> *only = nullptr)
{
    const std::string dataDir = vltsrv::DataDir();
    for (const vltsrv::ServerEntry &e : vltsrv::ConfiguredServers()) {
        Platform platform;
        if (!platformFromKind(e.kind, platform) || (only && !only->count(e.name))) continue;
        const std::string path = ObjServerDatabase(dataDir, e.name);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        int16_t rc = QV3_SRC_OK;
        std::unique_ptr<ObjServerStore> store = ObjServerStore::open(path, platform, rc);
        if (!store) StoreFailed(rc);
        if (rc = CarryOverReferences(e.name, *store); rc != QV3_SRC_OK) StoreFailed(rc);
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
    std::string server;
    std::unique_ptr<ObjServerStore> store;
    std::unique_ptr<Transaction> transaction;
};

StoreChanges::StoreChanges() = default;

StoreChanges::~StoreChanges()
{
    // Each transaction ends (rolled back unless committed) before its database closes.
    for (auto &open : m_open) open->transaction.reset();
}

std::vector<std::string> StoreChanges::commit()
{
    std::vector<std::string> behind;
    for (auto &open : m_open) {
        if (!open->transaction->commit()) {
            // The catalogue keeps the rename noted for this server: it follows when next opened.
            behind.push_back(open->server);
            continue;
        }
        // Followed: the note goes. A note that cannot be removed now is removed when the server
        // is next opened (its reference no longer carries the old name there).
        try {
            vltsrv::Stmt(vltsrv::Catalogue().handle(), "DELETE FROM reference_renames WHERE server=? AND old=?")
                .bind(1, open->server)
                .bind(2, m_oldName)
                .exec();
        } catch (const vltsrv::ServerError &) {
        }
    }
    return behind;
}

namespace {

// Points the server reference (as stored under oldName) at newName, inside the store's
// transaction when one is open, else in a transaction of its own.
int16_t PointReference(ObjServerStore &store, const StoredEntity &reference, const std::string &oldName,
                       const std::string &newName)
{
    QV3_STORAGEENTITY11 r;
    std::memcpy(&r, reference.record.data(), sizeof r);
    vltsrv::CopyField(r.serverName, sizeof r.serverName, newName);
    const auto *p = reinterpret_cast<const uint8_t *>(&r);
    return store.update(QV3_SENTITY_11, oldName, newName, Bytes(p, p + sizeof r), {});
}

} // namespace

void RenameServerReferences(StoreChanges &changes, const std::string &oldName, const std::string &newName)
{
    changes.m_oldName = oldName;
    ForEachStore([&](const std::string &server, std::unique_ptr<ObjServerStore> &store) {
        StoredEntity reference;
        int16_t rc = store->find(QV3_SENTITY_11, oldName, reference, false);
        if (rc == QV3_SRC_NOT_FOUND) return false;
        if (rc != QV3_SRC_OK) StoreFailed(rc);
        auto open = std::make_unique<StoreChanges::Open>();
        open->server = server;
        open->transaction = std::make_unique<Transaction>(*store);
        if (!open->transaction->ok()) StoreFailed(QV3_SRC_STORE_FAILED);
        if (rc = PointReference(*store, reference, oldName, newName); rc != QV3_SRC_OK) StoreFailed(rc);
        open->store = std::move(store);
        changes.m_open.push_back(std::move(open));
        return false;
    });
    // Noted in the catalogue with the rename (the caller's transaction), after every database
    // was opened: what a database carried over as it was opened was noted by renames committed
    // before. A rename still to be followed somewhere follows this one as well (back to where
    // it began: nothing is left to follow).
    sqlite3 *db = vltsrv::Catalogue().handle();
    vltsrv::Stmt(db, "UPDATE reference_renames SET new=? WHERE new=?").bind(1, newName).bind(2, oldName).exec();
    vltsrv::Stmt(db, "DELETE FROM reference_renames WHERE old=new").exec();
    for (const auto &open : changes.m_open)
        vltsrv::Stmt(db, "INSERT OR REPLACE INTO reference_renames(server, old, new) VALUES(?, ?, ?)")
            .bind(1, open->server)
            .bind(2, oldName)
            .bind(3, newName)
            .exec();
}

void CarryOverNoted()
{
    std::set<std::string> servers;
    {
        vltsrv::Stmt st(vltsrv::Catalogue().handle(), "SELECT DISTINCT server FROM reference_renames");
        while (st.step())
            servers.insert(st.str(0));
    }
    if (!servers.empty())
        ForEachStore([](const std::string &, std::unique_ptr<ObjServerStore> &) { return false; }, &servers);
}

int16_t CarryOverReferences(const std::string &server, ObjServerStore &store)
{
    std::vector<std::pair<std::string, std::string>> renames;
    {
        vltsrv::Stmt st(vltsrv::Catalogue().handle(), "SELECT old, new FROM reference_renames WHERE server=? ORDER BY old");
        st.bind(1, server);
        while (st.step())
            renames.emplace_back(st.str(0), st.str(1));
    }
    for (const auto &[oldName, newName] : renames) {
        // A reference that no longer carries the old name followed already (another program
        // opened the server meanwhile, or the note outlived its change).
        StoredEntity reference;
        int16_t rc = store.find(QV3_SENTITY_11, oldName, reference, false);
        if (rc == QV3_SRC_OK) rc = PointReference(store, reference, oldName, newName);
        if (rc != QV3_SRC_OK && rc != QV3_SRC_NOT_FOUND) return rc;
        vltsrv::Stmt(vltsrv::Catalogue().handle(), "DELETE FROM reference_renames WHERE server=? AND old=? AND new=?")
            .bind(1, server)
            .bind(2, oldName)
            .bind(3, newName)
            .exec();
    }
    return QV3_SRC_OK;
}

} // namespace vltstor
