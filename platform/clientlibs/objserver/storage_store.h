/*
 * storage_store.h - the database of one object server's storage management.
 *
 * Each object server keeps its storage entities in a SQLite database of its own. Entities of
 * every number share one table, keyed by (entity number, name); the steps of entity 6, the
 * associations between entities and the drives the server reports have tables of their own.
 * Every change runs in one transaction: it is written completely or not at all.
 */
#ifndef STORAGE_STORE_H
#define STORAGE_STORE_H

#include "srv_sqlite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace vltsrv {
class RecordReply;
}

namespace vltstor {

using Bytes = std::vector<uint8_t>;

/* Platform of an object server, as the configured-server list names it. */
enum class Platform { Lur = 0, Baz = 1, Dov = 2, Kep = 3 };

/* Parses the platform part of a configured server kind ("VLTOSDOV"); false when unknown. */
bool platformFromKind(const std::string &kind, Platform &platform);

/* One stored entity: its record as kept (name field normalised) and, for entity 6, its steps
 * (each a 25-byte step record). */
struct StoredEntity {
    int64_t id = 0;
    std::string name;
    Bytes record;
    std::vector<Bytes> steps;
};

/* An entity of the server by its number and name: what a record names, or what names another. */
struct NamedEntity {
    int32_t entity = 0;
    std::string name;
};

class ObjServerStore {
public:
    ~ObjServerStore();
    ObjServerStore(const ObjServerStore &) = delete;
    ObjServerStore &operator=(const ObjServerStore &) = delete;

    /* Opens (creating when missing) the database at path. On failure returns nullptr and
     * sets rc to a storage return code. A new database gets the server's default
     * equipment: the settings record (entity 8) and its drives. */
    static std::unique_ptr<ObjServerStore> open(const std::string &path, Platform platform, int16_t &rc);

    Platform platform() const { return m_platform; }

    /* All entities of a number (name empty) or the one of that name, ordered by name, at most
     * maxCount of them. A missing table row is not an error here: the result is empty. */
    int16_t query(int32_t entity, const std::string *name, uint32_t maxCount, std::vector<StoredEntity> &out);
    int16_t find(int32_t entity, const std::string &name, StoredEntity &out, bool withSteps);
    /* All entities of a number as query gives them (every one, ordered by name, each record
     * checked), their records written into reply, counted first so that the reply is as large
     * as they need. The steps of step lists (entity 6) go onto `steps`, which comes with the
     * steps of the list before (their size is the room the reply keeps for them), and each
     * record's step pointer holds their place there + 1 (PlaceSteps). */
    int16_t list(int32_t entity, vltsrv::RecordReply &reply, Bytes &steps);

    /* A record names only entities of the server that exist (checkNames): a create or update
     * whose record names one that does not is refused with QV3_SRC_NAMES_NOTHING, and `problem`
     * (when given) says which. An entity that another one names is not deleted: QV3_SRC_IN_USE,
     * `problem` the first that names it. */
    int16_t create(int32_t entity, const std::string &name, const Bytes &record, const std::vector<Bytes> &steps,
                   NamedEntity *problem = nullptr);
    /* Replaces the record (and steps) of the entity called oldName; the record's name may differ. */
    int16_t update(int32_t entity, const std::string &oldName, const std::string &newName, const Bytes &record,
                   const std::vector<Bytes> &steps, NamedEntity *problem = nullptr);
    int16_t remove(int32_t entity, const std::string &name, NamedEntity *problem = nullptr);

    /* The names a record of the entity number (with its steps) carries where an entity of this
     * server is meant: a collection its storage group and step list, a volume its storage class
     * (one of kind 1) and its storage area when it has one, a referring storage class (kind 2)
     * its server reference, a step list each step's storage class (of kind 1; the last, its final
     * entry, may be of kind 2). QV3_SRC_NAMES_NOTHING with the first that names nothing in
     * `missing`, else QV3_SRC_OK (or a store failure). */
    int16_t checkNames(int32_t entity, const Bytes &record, const std::vector<Bytes> &steps, NamedEntity &missing);
    /* The first entity of this server that names the entity (a step list for a storage class
     * that one of its steps names): QV3_SRC_IN_USE with it in `by`, QV3_SRC_OK when none does. */
    int16_t findReferrer(int32_t entity, const std::string &name, NamedEntity &by);
    /* The referring storage classes (kind 2) that name the server reference. */
    int16_t classesNaming(const std::string &reference, std::vector<StoredEntity> &out);

    /* Associations: stored in the order given, found in either order. */
    int16_t associate(int32_t e1, const std::string &n1, int32_t e2, const std::string &n2);
    int16_t disassociate(int32_t e1, const std::string &n1, int32_t e2, const std::string &n2);
    int16_t associated(int32_t e1, const std::string &n1, int32_t e2, uint32_t maxCount,
                       std::vector<std::string> &names);
    int16_t validate(int32_t e1, const std::string &n1, int32_t e2, const std::string &n2, bool &valid);

    /* Drives: the machine's file systems (storage_drives.h), as a letter mask (LUR, KEP) or
     * as drive records in the entity-4 layout (DOV); nothing of them is stored. */
    int16_t driveMask(int32_t &mask);
    int16_t driveRecords(std::vector<Bytes> &records);

    /* The connection (NULL after a reset that could not reopen it). */
    sqlite3 *db() const { return m_db; }
    /* How many times the connection was reset: a transaction begun before a reset is gone. */
    uint64_t resets() const { return m_resets; }
    /* Closes and reopens the connection: after a failed rollback nothing may stay inside
     * a transaction. */
    void reset() noexcept;

private:
    ObjServerStore(const std::string &path, Platform platform) : m_path(path), m_platform(platform) {}
    int16_t listWithSteps(vltsrv::RecordReply &reply, Bytes &steps);
    int16_t listFromTable(int32_t entity, size_t size, vltsrv::RecordReply &reply);
    /* Whether a list of records of this size is read through the listing index (each
     * record in its entry) rather than from the table: while the entry fits in its page. */
    bool listedInIndex(size_t recordSize) const;
    int16_t connect();
    int16_t initialise();
    int64_t entityId(int32_t entity, const std::string &name, int16_t &rc);
    /* Whether an entity of the number and name exists (a storage class also of the kind
     * wanted, 0 for either). */
    int16_t exists(int32_t entity, const std::string &name, int32_t kind, bool &found);
    bool exec(const char *sql);

    std::string m_path;
    sqlite3 *m_db = nullptr;
    vltsrv::KeptCounts m_counts;   // of this connection (emptied when it is reopened)
    /* The bytes an entry of an index keeps in its page (the rest overflows), and what an
     * entry of the listing index holds besides the record (its header, number, name, id). */
    size_t m_indexEntryRoom = 1002;   // that of 4096-byte pages
    static constexpr size_t kIndexEntryOverhead = 64;
    uint64_t m_resets = 0;
    Platform m_platform;
};

/* A write transaction: rolled back unless committed. Opened inside another transaction (a batch
 * of changes) it is a savepoint of that one, so each change still stands or falls as a whole. */
class Transaction {
public:
    explicit Transaction(ObjServerStore &store);
    ~Transaction();
    bool ok() const { return m_begun; }
    bool commit();

private:
    /* Whether the transaction is still the connection's: no reset (of a failed savepoint's
     * rollback, say) has closed it and rolled it back meanwhile. */
    bool live() const;

    ObjServerStore &m_store;
    uint64_t m_resets = 0;  // the store's resets when it began
    bool m_begun = false;
    bool m_nested = false;
    bool m_done = false;
};

} // namespace vltstor

#endif
