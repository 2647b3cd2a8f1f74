/*
 * storage_store.cpp - the SQLite database of one object server's storage management.
 */
#include "storage_store.h"
#include "storage_drives.h"
#include "storage_kinds.h"

#include "qv3records.h"
#include "srv_core.h"
#include "srv_store.h"
#include "storage_codes.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace vltstor {

namespace {

/* A prepared statement that finalises itself. A bind that fails makes the statement fail
 * at its step (it never runs with NULL in the place of a value). */
class Stmt {
public:
    Stmt(sqlite3 *db, const char *sql)
    {
        // Without a connection (one that could not be reopened) nothing is prepared.
        int rc = db ? vltsrv::StoreCallFault() : SQLITE_MISUSE;
        m_ok = rc == SQLITE_OK && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK;
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    bool ok() const { return m_ok; }
    void bind(int i, int64_t v)
    {
        int rc = vltsrv::StoreCallFault();
        check(rc ? rc : sqlite3_bind_int64(m_stmt, i, v));
    }
    void bind(int i, const std::string &s)
    {
        int rc = vltsrv::StoreCallFault();
        check(rc ? rc : sqlite3_bind_blob(m_stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT));
    }
    void bind(int i, const Bytes &b)
    {
        int rc = vltsrv::StoreCallFault();
        check(rc ? rc : sqlite3_bind_blob(m_stmt, i, b.data(), int(b.size()), SQLITE_TRANSIENT));
    }
    /* SQLITE_ROW, SQLITE_DONE or an error. */
    int step()
    {
        if (m_bindRc != SQLITE_OK) return m_bindRc;
        int rc = vltsrv::StoreCallFault();
        return rc != SQLITE_OK ? rc : sqlite3_step(m_stmt);
    }
    int64_t integer(int col) { return sqlite3_column_int64(m_stmt, col); }
    int type(int col) { return sqlite3_column_type(m_stmt, col); }
    /* A column's bytes in place (valid until the next step); size in n. */
    const uint8_t *blob(int col, size_t &n)
    {
        const auto *p = static_cast<const uint8_t *>(sqlite3_column_blob(m_stmt, col));
        n = size_t(sqlite3_column_bytes(m_stmt, col));
        return p;
    }
    Bytes bytes(int col)
    {
        const auto *p = static_cast<const uint8_t *>(sqlite3_column_blob(m_stmt, col));
        int n = sqlite3_column_bytes(m_stmt, col);
        return p ? Bytes(p, p + n) : Bytes();
    }
    std::string text(int col)
    {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
        int n = sqlite3_column_bytes(m_stmt, col);
        return p ? std::string(p, size_t(n)) : std::string();
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK && m_bindRc == SQLITE_OK) m_bindRc = rc;
    }

    sqlite3_stmt *m_stmt = nullptr;
    bool m_ok = false;
    int m_bindRc = SQLITE_OK;
};

/* sqlite3_exec, through the store's fault hook. */
int execSql(sqlite3 *db, const char *sql)
{
    if (!db) return SQLITE_MISUSE;  // the connection is gone (it could not be reopened)
    int rc = vltsrv::StoreCallFault();
    return rc != SQLITE_OK ? rc : sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

/* The database's format (SQLite's user version); 0 is a database not yet set up. */
constexpr int64_t kStoreFormat = 1;

const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS entity("
    "  id INTEGER PRIMARY KEY,"
    "  kind INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  record BLOB NOT NULL,"
    "  UNIQUE(kind, name));"
    /* The entities of a number in name order with their records, so that a list reads one
     * run of index pages instead of fetching each entity's row from another place in the
     * file. A database made before it gets it when it is next opened. */
    "CREATE INDEX IF NOT EXISTS entity_listing ON entity(kind, name, record);"
    "CREATE TABLE IF NOT EXISTS step("
    "  owner INTEGER NOT NULL REFERENCES entity(id) ON DELETE CASCADE,"
    "  pos INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  record BLOB NOT NULL,"
    "  PRIMARY KEY(owner, pos));"
    "CREATE TABLE IF NOT EXISTS association("
    "  seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  a INTEGER NOT NULL REFERENCES entity(id) ON DELETE CASCADE,"
    "  b INTEGER NOT NULL REFERENCES entity(id) ON DELETE CASCADE,"
    "  UNIQUE(a, b));"
    "CREATE INDEX IF NOT EXISTS association_b ON association(b);"
    /* The drive table and the setting table belong to the format; neither is read or written
     * any more: the drives reported are the machine's own (storage_drives.h). */
    "CREATE TABLE IF NOT EXISTS drive("
    "  seq INTEGER PRIMARY KEY,"
    "  name BLOB NOT NULL UNIQUE,"
    "  record BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS setting("
    "  key TEXT PRIMARY KEY,"
    "  value INTEGER NOT NULL);";

/* Text of a fixed-width field: up to the first NUL, never past the field. */
std::string fieldText(const char *field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

void putText(char *field, size_t width, const std::string &text)
{
    memset(field, 0, width);
    memcpy(field, text.data(), std::min(text.size(), width - 1));
}

/* The default settings record (entity 8) of a new server. */
Bytes defaultSettings(Platform platform)
{
    QV3_STORAGEENTITY8 r;
    memset(&r, 0, sizeof r);
    r.entity = QV3_SENTITY_8;
    r.cb = int16_t(sizeof r);
    r.maxSize = 2048;
    r.currentSize = 0;
    r.highPercent = 90;
    r.lowPercent = 70;
    putText(r.path, sizeof r.path, platform == Platform::Dov ? "/var/vlt/store" : "\\VLTSTORE\\DATA");
    const auto *p = reinterpret_cast<const uint8_t *>(&r);
    return Bytes(p, p + sizeof r);
}

} // namespace

bool platformFromKind(const std::string &kind, Platform &platform)
{
    if (kind == "VLTOSLUR") platform = Platform::Lur;
    else if (kind == "VLTOSBAZ") platform = Platform::Baz;
    else if (kind == "VLTOSDOV") platform = Platform::Dov;
    else if (kind == "VLTOSKEP") platform = Platform::Kep;
    else return false;
    return true;
}

Transaction::Transaction(ObjServerStore &store) : m_store(store)
{
    if (!m_store.db()) m_store.reset();  // a reset that could not reopen is tried again
    m_resets = m_store.resets();
    sqlite3 *db = m_store.db();
    // Inside a transaction already (a batch of changes), this change is a savepoint of it.
    m_nested = db && sqlite3_get_autocommit(db) == 0;
    m_begun = db && execSql(db, m_nested ? "SAVEPOINT change" : "BEGIN IMMEDIATE") == SQLITE_OK;
}

bool Transaction::live() const
{
    return m_begun && m_store.db() && m_store.resets() == m_resets;
}

Transaction::~Transaction()
{
    // A transaction whose connection was reset meanwhile was rolled back with the closing.
    if (!live() || m_done) return;
    sqlite3 *db = m_store.db();
    if (m_nested && execSql(db, "ROLLBACK TO change") == SQLITE_OK && execSql(db, "RELEASE change") == SQLITE_OK)
        return;
    // A savepoint that cannot be rolled back takes the whole batch with it: the batch's own
    // commit then fails instead of keeping half of this change.
    if (execSql(db, "ROLLBACK") != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
        // A connection left inside its transaction would answer later changes with success
        // and lose them: it starts afresh instead.
        m_store.reset();
    }
}

bool Transaction::commit()
{
    if (!live() || m_done) return false;
    if (execSql(m_store.db(), m_nested ? "RELEASE change" : "COMMIT") != SQLITE_OK) return false;
    m_done = true;
    return true;
}

ObjServerStore::~ObjServerStore()
{
    sqlite3_close_v2(m_db);
}

bool ObjServerStore::exec(const char *sql)
{
    return execSql(m_db, sql) == SQLITE_OK;
}

std::unique_ptr<ObjServerStore> ObjServerStore::open(const std::string &path, Platform platform, int16_t &rc)
{
    std::unique_ptr<ObjServerStore> store(new ObjServerStore(path, platform));
    rc = store->connect();
    if (rc != QV3_SRC_OK) return nullptr;
    rc = store->initialise();
    if (rc != QV3_SRC_OK) return nullptr;
    return store;
}

int16_t ObjServerStore::connect()
{
    vltsrv::CreatePrivateFile(m_path);  // the owner's alone, like its journal files after it
    // Without SQLite's own locking of the connection: a session's connection is used only by
    // the entry points, under the library lock (their CallScope), and the connection that
    // sets up a demonstration store only by the function that opened it; SQLite's mutexes,
    // taken around each step and each column read, would only repeat that.
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return QV3_SRC_STORE_FAILED;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // Foreign keys are a setting of the connection: the cascades of a delete need them.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") || !exec("PRAGMA foreign_keys=ON"))
        return QV3_SRC_STORE_FAILED;
    // An index page keeps an entry of up to a quarter of the page (less its own bytes) in
    // place; the rest of a larger one goes onto an overflow page of its own.
    Stmt pageSize(m_db, "PRAGMA page_size");
    if (pageSize.ok() && pageSize.step() == SQLITE_ROW && pageSize.integer(0) > 512)
        m_indexEntryRoom = (size_t(pageSize.integer(0)) - 12) * 64 / 255 - 23;
    return QV3_SRC_OK;
}

void ObjServerStore::reset() noexcept
{
    // Closing ends whatever transaction the connection was in (SQLite rolls it back).
    fprintf(stderr, "vltlom: the connection to %s is reopened after a failed rollback\n", m_path.c_str());
    ++m_resets;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_counts.clear();
    if (connect() != QV3_SRC_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int16_t ObjServerStore::initialise()
{
    Transaction t(*this);
    if (!t.ok()) return QV3_SRC_STORE_FAILED;
    int64_t version = 0;
    {
        Stmt s(m_db, "PRAGMA user_version");
        if (!s.ok() || s.step() != SQLITE_ROW) return QV3_SRC_STORE_FAILED;
        version = s.integer(0);
    }
    // A database of a format this program does not know is left as it is.
    if (version < 0 || version > kStoreFormat) {
        fprintf(stderr,
                "vltlom: the object server's database %s has format %lld, which this program does not know "
                "(it knows format %lld and older): it is not used\n",
                m_path.c_str(), static_cast<long long>(version), static_cast<long long>(kStoreFormat));
        return QV3_SRC_STORE_FAILED;
    }
    if (!exec(kSchema)) return QV3_SRC_STORE_FAILED;
    if (version == 0) {
        // A new server: its settings record. Its drives are the machine's, read when asked.
        Stmt s(m_db, "INSERT INTO entity(kind, name, record) VALUES(?1, ?2, ?3)");
        if (!s.ok()) return QV3_SRC_STORE_FAILED;
        s.bind(1, int64_t(QV3_SENTITY_8));
        s.bind(2, std::string());
        s.bind(3, defaultSettings(m_platform));
        if (s.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
        static_assert(kStoreFormat == 1, "a new database gets the current format");
        if (!exec("PRAGMA user_version=1")) return QV3_SRC_STORE_FAILED;
    }
    return t.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

int64_t ObjServerStore::entityId(int32_t entity, const std::string &name, int16_t &rc)
{
    Stmt s(m_db, "SELECT id FROM entity WHERE kind = ?1 AND name = ?2");
    if (!s.ok()) {
        rc = QV3_SRC_STORE_FAILED;
        return 0;
    }
    s.bind(1, int64_t(entity));
    s.bind(2, name);
    int r = s.step();
    if (r == SQLITE_ROW) {
        rc = QV3_SRC_OK;
        return s.integer(0);
    }
    rc = r == SQLITE_DONE ? QV3_SRC_NOT_FOUND : QV3_SRC_STORE_FAILED;
    return 0;
}

/* A stored record that does not have its kind's size (damaged, or written with other record
 * layouts) is refused with a message naming it: it is never read past nor half read. */
static bool sizeFits(sqlite3 *db, const char *what, int32_t entity, const std::string &name, size_t size,
                     size_t expected)
{
    if (size == expected) return true;
    fprintf(stderr, "vltlom: %s: the entity-%d %s \"%s\" has %zu bytes, not %zu: it is refused\n",
            sqlite3_db_filename(db, "main"), int(entity), what, name.c_str(), size, expected);
    return false;
}

static bool recordFits(sqlite3 *db, int32_t entity, const StoredEntity &e)
{
    const EntityKind *kind = FindKind(entity);
    return !kind || sizeFits(db, "record", entity, e.name, e.record.size(), kind->size);
}

static bool stepsFit(sqlite3 *db, const StoredEntity &e)
{
    for (const Bytes &step : e.steps)
        if (!sizeFits(db, "step of", QV3_SENTITY_6, e.name, step.size(), sizeof(QV3_STORAGEENTITY6STEP)))
            return false;
    return true;
}

static int16_t readSteps(sqlite3 *db, StoredEntity &e)
{
    Stmt s(db, "SELECT record FROM step WHERE owner = ?1 ORDER BY pos");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, e.id);
    int r;
    while ((r = s.step()) == SQLITE_ROW) e.steps.push_back(s.bytes(0));
    if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    return stepsFit(db, e) ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

int16_t ObjServerStore::query(int32_t entity, const std::string *name, uint32_t maxCount,
                              std::vector<StoredEntity> &out)
{
    out.clear();
    Stmt s(m_db, name ? "SELECT id, name, record FROM entity WHERE kind = ?1 AND name = ?2"
                      : "SELECT id, name, record FROM entity WHERE kind = ?1 ORDER BY name LIMIT ?2");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, int64_t(entity));
    if (name) s.bind(2, *name);
    else s.bind(2, int64_t(maxCount));
    int r;
    while ((r = s.step()) == SQLITE_ROW) {
        StoredEntity e;
        e.id = s.integer(0);
        e.name = s.text(1);
        e.record = s.bytes(2);
        if (!recordFits(m_db, entity, e)) return QV3_SRC_STORE_FAILED;
        out.push_back(std::move(e));
    }
    if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    if (entity != QV3_SENTITY_6 || out.empty()) return QV3_SRC_OK;
    if (name) return readSteps(m_db, out[0]);
    // The steps of all listed entities in one pass, not one statement per entity.
    std::unordered_map<int64_t, StoredEntity *> byId;
    for (auto &e : out) byId[e.id] = &e;
    Stmt st(m_db, "SELECT s.owner, s.record FROM step s JOIN entity e ON e.id = s.owner "
                  "WHERE e.kind = ?1 ORDER BY s.owner, s.pos");
    if (!st.ok()) return QV3_SRC_STORE_FAILED;
    st.bind(1, int64_t(QV3_SENTITY_6));
    while ((r = st.step()) == SQLITE_ROW)
        if (auto it = byId.find(st.integer(0)); it != byId.end()) it->second->steps.push_back(st.bytes(1));
    if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    for (const StoredEntity &e : out)
        if (!stepsFit(m_db, e)) return QV3_SRC_STORE_FAILED;
    return QV3_SRC_OK;
}

int16_t ObjServerStore::list(int32_t entity, vltsrv::RecordReply &reply, Bytes &steps)
{
    const EntityKind *kind = FindKind(entity);
    if (!kind) return QV3_SRC_ENTITY_UNKNOWN;
    // The entities are counted first (from the index of names, not their records; a count
    // made before while the store has not changed since is taken again), so that the reply
    // is made as large as they need, neither grown as they come nor the size of the whole
    // file; the steps get the room the last list's steps took.
    {
        bool counted = true;
        const size_t n = m_counts.get(m_db, entity, [&]() -> size_t {
            Stmt count(m_db, "SELECT count(*) FROM entity WHERE kind = ?1");
            if (count.ok())
                count.bind(1, int64_t(entity));
            if (!count.ok() || count.step() != SQLITE_ROW) {
                counted = false;
                return 0;
            }
            return size_t(std::max<int64_t>(count.integer(0), 0));
        });
        if (!counted) {
            m_counts.clear();
            return QV3_SRC_STORE_FAILED;
        }
        reply.ReserveRecords(n, steps.size());
    }
    steps.clear();
    if (entity == QV3_SENTITY_6) return listWithSteps(reply, steps);
    if (!listedInIndex(kind->size)) return listFromTable(entity, kind->size, reply);
    Stmt s(m_db, "SELECT name, record FROM entity INDEXED BY entity_listing WHERE kind = ?1 ORDER BY name");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, int64_t(entity));
    int r;
    while ((r = s.step()) == SQLITE_ROW) {
        size_t recordSize = 0;
        const uint8_t *record = s.blob(1, recordSize);
        if (recordSize != kind->size) {
            sizeFits(m_db, "record", entity, s.text(0), recordSize, kind->size);
            return QV3_SRC_STORE_FAILED;
        }
        memcpy(reply.Next(), record, recordSize);
    }
    return r == SQLITE_DONE ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

bool ObjServerStore::listedInIndex(size_t recordSize) const
{
    return recordSize + kIndexEntryOverhead <= m_indexEntryRoom;
}

namespace {

/* The reads of one list see the same entities: a read transaction around them, unless the
 * caller's transaction holds the connection already. */
class ReadSnapshot {
public:
    explicit ReadSnapshot(sqlite3 *db) : m_db(db)
    {
        m_own = db && sqlite3_get_autocommit(db) != 0;
        m_ok = db && (!m_own || execSql(db, "BEGIN") == SQLITE_OK);
    }
    ~ReadSnapshot()
    {
        if (m_own && m_ok && execSql(m_db, "COMMIT") != SQLITE_OK) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;
    bool ok() const { return m_ok; }

private:
    sqlite3 *m_db;
    bool m_own = false, m_ok = false;
};

} // namespace

// Records too large for an entry of the listing index (whose entry would then spill onto an
// overflow page, two pages read per record) are read from the table, where each fills a page
// of its own: the index of names gives each entity's place in name order, then one pass over
// the table in its own order writes each record into its place in the reply.
int16_t ObjServerStore::listFromTable(int32_t entity, size_t size, vltsrv::RecordReply &reply)
{
    ReadSnapshot snapshot(m_db);
    if (!snapshot.ok()) return QV3_SRC_STORE_FAILED;
    std::vector<std::pair<int64_t, size_t>> places;   // (id, place in name order), by id
    {
        Stmt names(m_db, "SELECT id FROM entity WHERE kind = ?1 ORDER BY name");
        if (!names.ok()) return QV3_SRC_STORE_FAILED;
        names.bind(1, int64_t(entity));
        int r;
        while ((r = names.step()) == SQLITE_ROW) places.emplace_back(names.integer(0), places.size());
        if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    }
    if (places.empty()) return QV3_SRC_OK;
    std::sort(places.begin(), places.end());
    uint8_t *records = reply.NextRecords(places.size());
    Stmt s(m_db, "SELECT id, name, record FROM entity NOT INDEXED WHERE kind = ?1");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, int64_t(entity));
    auto at = places.begin();
    size_t written = 0;
    int r;
    while ((r = s.step()) == SQLITE_ROW) {
        const int64_t id = s.integer(0);
        if (at == places.end() || at->first != id)   // the table's order is mostly that of the ids
            at = std::lower_bound(places.begin(), places.end(), std::make_pair(id, size_t(0)));
        if (at == places.end() || at->first != id) return QV3_SRC_STORE_FAILED;
        size_t recordSize = 0;
        const uint8_t *record = s.blob(2, recordSize);
        if (recordSize != size) {
            sizeFits(m_db, "record", entity, s.text(1), recordSize, size);
            return QV3_SRC_STORE_FAILED;
        }
        memcpy(records + at->second * size, record, size);
        ++at;
        ++written;
    }
    return r == SQLITE_DONE && written == places.size() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

// The step lists in name order, each followed by its steps in one joined read: each record
// goes into the reply with its step count, and its steps onto `steps`, the record's step
// pointer holding their place there + 1 (PlaceSteps makes it an address once the steps
// follow the records).
int16_t ObjServerStore::listWithSteps(vltsrv::RecordReply &reply, Bytes &steps)
{
    constexpr size_t kSize = sizeof(QV3_STORAGEENTITY6), kStep = sizeof(QV3_STORAGEENTITY6STEP);
    // Names are unique per entity number, so the order is that of the names and, within a
    // list, of the steps; it is spelt out as the listing index's own order (name, record,
    // id), so that SQLite sees each list's steps come from their index in place and sorts
    // nothing.
    Stmt s(m_db, "SELECT e.id, e.name, e.record, t.record FROM entity e INDEXED BY entity_listing "
                 "LEFT JOIN step t ON t.owner = e.id WHERE e.kind = ?1 ORDER BY e.name, e.record, e.id, t.pos");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, int64_t(QV3_SENTITY_6));
    int64_t owner = 0;
    uint8_t *record = nullptr;
    uint16_t stepCount = 0;
    auto close = [&] {
        if (!record) return;
        memcpy(record + offsetof(QV3_STORAGEENTITY6, stepCount), &stepCount, sizeof stepCount);
        Qv3SetPtr(record + offsetof(QV3_STORAGEENTITY6, steps),
                  stepCount ? intptr_t(steps.size() - stepCount * kStep + 1) : 0);
    };
    int r;
    while ((r = s.step()) == SQLITE_ROW) {
        if (!record || s.integer(0) != owner) {
            close();
            owner = s.integer(0);
            size_t recordSize = 0;
            const uint8_t *stored = s.blob(2, recordSize);
            if (recordSize != kSize) {
                sizeFits(m_db, "record", QV3_SENTITY_6, s.text(1), recordSize, kSize);
                return QV3_SRC_STORE_FAILED;
            }
            record = reply.Next();
            memcpy(record, stored, kSize);
            stepCount = 0;
        }
        if (s.type(3) == SQLITE_NULL) continue;   // a list without steps
        size_t stepSize = 0;
        const uint8_t *step = s.blob(3, stepSize);
        if (stepSize != kStep) {
            sizeFits(m_db, "step of", QV3_SENTITY_6, s.text(1), stepSize, kStep);
            return QV3_SRC_STORE_FAILED;
        }
        steps.insert(steps.end(), step, step + kStep);
        ++stepCount;
    }
    close();
    return r == SQLITE_DONE ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

int16_t ObjServerStore::find(int32_t entity, const std::string &name, StoredEntity &out, bool withSteps)
{
    Stmt s(m_db, "SELECT id, name, record FROM entity WHERE kind = ?1 AND name = ?2");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, int64_t(entity));
    s.bind(2, name);
    int r = s.step();
    if (r == SQLITE_DONE) return QV3_SRC_NOT_FOUND;
    if (r != SQLITE_ROW) return QV3_SRC_STORE_FAILED;
    out = StoredEntity();
    out.id = s.integer(0);
    out.name = s.text(1);
    out.record = s.bytes(2);
    if (!recordFits(m_db, entity, out)) return QV3_SRC_STORE_FAILED;
    if (withSteps) return readSteps(m_db, out);
    return QV3_SRC_OK;
}

static int16_t writeSteps(sqlite3 *db, int64_t owner, const std::vector<Bytes> &steps)
{
    Stmt del(db, "DELETE FROM step WHERE owner = ?1");
    if (!del.ok()) return QV3_SRC_STORE_FAILED;
    del.bind(1, owner);
    if (del.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    int64_t pos = 0;
    for (const Bytes &step : steps) {
        Stmt ins(db, "INSERT INTO step(owner, pos, name, record) VALUES(?1, ?2, ?3, ?4)");
        if (!ins.ok()) return QV3_SRC_STORE_FAILED;
        QV3_STORAGEENTITY6STEP st;
        memcpy(&st, step.data(), sizeof st);
        ins.bind(1, owner);
        ins.bind(2, pos++);
        ins.bind(3, fieldText(st.entityName, sizeof st.entityName));
        ins.bind(4, step);
        if (ins.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    }
    return QV3_SRC_OK;
}

int16_t ObjServerStore::create(int32_t entity, const std::string &name, const Bytes &record,
                               const std::vector<Bytes> &steps, NamedEntity *problem)
{
    Transaction t(*this);
    if (!t.ok()) return QV3_SRC_STORE_FAILED;
    int16_t rc;
    entityId(entity, name, rc);
    if (rc == QV3_SRC_OK) return QV3_SRC_DUPLICATE;
    if (rc != QV3_SRC_NOT_FOUND) return rc;
    NamedEntity missing;
    rc = checkNames(entity, record, steps, missing);
    if (rc != QV3_SRC_OK) {
        if (problem) *problem = missing;
        return rc;
    }
    Stmt s(m_db, "INSERT INTO entity(kind, name, record) VALUES(?1, ?2, ?3)");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, int64_t(entity));
    s.bind(2, name);
    s.bind(3, record);
    if (s.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    if (entity == QV3_SENTITY_6) {
        rc = writeSteps(m_db, sqlite3_last_insert_rowid(m_db), steps);
        if (rc != QV3_SRC_OK) return rc;
    }
    return t.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

// Records that name another entity of the same server keep that name in a field of their own:
// a collection its storage group and step list, a volume its storage class and storage area,
// a referring storage class its server reference, a step its storage class.
// A rename carries over to them in the renaming transaction, so that none is left naming an
// entity that no longer exists under that name.
struct NameReference {
    int32_t named;      // the entity number renamed
    int32_t referring;  // the entity number whose records name it
    size_t offset;
    size_t width;
};
#define VLT_NAME_REFERENCE(named, referring, Record, field) \
    NameReference{named, referring, offsetof(Record, field), sizeof(Record::field)}
const NameReference kNameReferences[] = {
    VLT_NAME_REFERENCE(QV3_SENTITY_2, QV3_SENTITY_1, QV3_STORAGEENTITY1, entity2Name),
    VLT_NAME_REFERENCE(QV3_SENTITY_6, QV3_SENTITY_1, QV3_STORAGEENTITY1, entity6Name),
    VLT_NAME_REFERENCE(QV3_SENTITY_3, QV3_SENTITY_4, QV3_STORAGEENTITY4, entity3Name),
    VLT_NAME_REFERENCE(QV3_SENTITY_5, QV3_SENTITY_4, QV3_STORAGEENTITY4, entity5Name),
    VLT_NAME_REFERENCE(QV3_SENTITY_11, QV3_SENTITY_3, QV3_STORAGEENTITY3, entity11Name),
};
// (A referring storage class also names a collection, but one that the library server registers
// for the server its server reference names: that collection lives on the other server.)
#undef VLT_NAME_REFERENCE

static bool namesField(const uint8_t *record, size_t offset, size_t width, const std::string &name)
{
    std::string text = fieldText(reinterpret_cast<const char *>(record + offset), width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text == name;
}

static int16_t renameReferences(sqlite3 *db, int32_t entity, const std::string &oldName, const std::string &newName)
{
    for (const NameReference &ref : kNameReferences) {
        if (ref.named != entity) continue;
        const EntityKind *kind = FindKind(ref.referring);
        std::vector<std::pair<int64_t, Bytes>> changed;
        {
            Stmt s(db, "SELECT id, name, record FROM entity WHERE kind = ?1");
            if (!s.ok()) return QV3_SRC_STORE_FAILED;
            s.bind(1, int64_t(ref.referring));
            int r;
            while ((r = s.step()) == SQLITE_ROW) {
                Bytes record = s.bytes(2);
                if (kind && !sizeFits(db, "record", ref.referring, s.text(1), record.size(), kind->size))
                    return QV3_SRC_STORE_FAILED;
                if (record.size() < ref.offset + ref.width || !namesField(record.data(), ref.offset, ref.width, oldName))
                    continue;
                putText(reinterpret_cast<char *>(record.data() + ref.offset), ref.width, newName);
                changed.emplace_back(s.integer(0), std::move(record));
            }
            if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
        }
        for (const auto &[id, record] : changed) {
            Stmt u(db, "UPDATE entity SET record = ?2 WHERE id = ?1");
            if (!u.ok()) return QV3_SRC_STORE_FAILED;
            u.bind(1, id);
            u.bind(2, record);
            if (u.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
        }
    }
    if (entity != QV3_SENTITY_3) return QV3_SRC_OK;
    // The steps of the step lists name their storage class in their record and in the row.
    constexpr size_t kStep = sizeof(QV3_STORAGEENTITY6STEP);
    constexpr size_t kOffset = offsetof(QV3_STORAGEENTITY6STEP, entityName);
    constexpr size_t kWidth = sizeof(QV3_STORAGEENTITY6STEP::entityName);
    std::vector<std::pair<int64_t, Bytes>> changed;   // by the step's rowid
    {
        Stmt s(db, "SELECT rowid, record FROM step WHERE name = ?1");
        if (!s.ok()) return QV3_SRC_STORE_FAILED;
        s.bind(1, oldName);
        int r;
        while ((r = s.step()) == SQLITE_ROW) {
            Bytes step = s.bytes(1);
            if (!sizeFits(db, "step naming", QV3_SENTITY_3, oldName, step.size(), kStep)) return QV3_SRC_STORE_FAILED;
            putText(reinterpret_cast<char *>(step.data() + kOffset), kWidth, newName);
            changed.emplace_back(s.integer(0), std::move(step));
        }
        if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    }
    for (const auto &[rowid, step] : changed) {
        Stmt u(db, "UPDATE step SET name = ?2, record = ?3 WHERE rowid = ?1");
        if (!u.ok()) return QV3_SRC_STORE_FAILED;
        u.bind(1, rowid);
        u.bind(2, newName);
        u.bind(3, step);
        if (u.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    }
    return QV3_SRC_OK;
}

int16_t ObjServerStore::update(int32_t entity, const std::string &oldName, const std::string &newName,
                               const Bytes &record, const std::vector<Bytes> &steps, NamedEntity *problem)
{
    Transaction t(*this);
    if (!t.ok()) return QV3_SRC_STORE_FAILED;
    int16_t rc;
    int64_t id = entityId(entity, oldName, rc);
    if (rc != QV3_SRC_OK) return rc;
    if (newName != oldName) {
        entityId(entity, newName, rc);
        if (rc == QV3_SRC_OK) return QV3_SRC_DUPLICATE;
        if (rc != QV3_SRC_NOT_FOUND) return rc;
    }
    NamedEntity missing;
    rc = checkNames(entity, record, steps, missing);
    if (rc != QV3_SRC_OK) {
        if (problem) *problem = missing;
        return rc;
    }
    Stmt s(m_db, "UPDATE entity SET name = ?2, record = ?3 WHERE id = ?1");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, id);
    s.bind(2, newName);
    s.bind(3, record);
    if (s.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    if (entity == QV3_SENTITY_6) {
        rc = writeSteps(m_db, id, steps);
        if (rc != QV3_SRC_OK) return rc;
    }
    if (newName != oldName) {
        rc = renameReferences(m_db, entity, oldName, newName);
        if (rc != QV3_SRC_OK) return rc;
    }
    return t.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

int16_t ObjServerStore::remove(int32_t entity, const std::string &name, NamedEntity *problem)
{
    Transaction t(*this);
    if (!t.ok()) return QV3_SRC_STORE_FAILED;
    int16_t rc;
    int64_t id = entityId(entity, name, rc);
    if (rc != QV3_SRC_OK) return rc;
    NamedEntity by;
    rc = findReferrer(entity, name, by);
    if (rc != QV3_SRC_OK) {
        if (problem) *problem = by;
        return rc;
    }
    // Its steps and associations go with it (foreign keys cascade).
    Stmt s(m_db, "DELETE FROM entity WHERE id = ?1");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, id);
    if (s.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    return t.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

int16_t ObjServerStore::exists(int32_t entity, const std::string &name, int32_t kind, bool &found)
{
    found = false;
    StoredEntity e;
    int16_t rc = find(entity, name, e, false);
    if (rc == QV3_SRC_NOT_FOUND) return QV3_SRC_OK;
    if (rc != QV3_SRC_OK) return rc;
    if (kind != 0 && entity == QV3_SENTITY_3) {
        QV3_STORAGEENTITY3 r;
        memcpy(&r, e.record.data(), sizeof r);
        found = r.kind == kind;
    } else {
        found = true;
    }
    return QV3_SRC_OK;
}

/* A name field of a record, blanks around it removed. */
static std::string nameIn(const Bytes &record, size_t offset, size_t width)
{
    return vltsrv::Trim(fieldText(reinterpret_cast<const char *>(record.data() + offset), width));
}
#define VLT_NAME_IN(record, Record, field) nameIn(record, offsetof(Record, field), sizeof(Record::field))

int16_t ObjServerStore::checkNames(int32_t entity, const Bytes &record, const std::vector<Bytes> &steps,
                                   NamedEntity &missing)
{
    struct Named {
        int32_t entity;
        std::string name;
        int32_t kind;   // of a storage class: 1 or 2, 0 either
    };
    std::vector<Named> named;
    switch (entity) {
    case QV3_SENTITY_1:
        named.push_back({QV3_SENTITY_2, VLT_NAME_IN(record, QV3_STORAGEENTITY1, entity2Name), 0});
        named.push_back({QV3_SENTITY_6, VLT_NAME_IN(record, QV3_STORAGEENTITY1, entity6Name), 0});
        break;
    case QV3_SENTITY_3: {
        int32_t kind;
        memcpy(&kind, record.data() + offsetof(QV3_STORAGEENTITY3, kind), sizeof kind);
        if (kind == 2) named.push_back({QV3_SENTITY_11, VLT_NAME_IN(record, QV3_STORAGEENTITY3, entity11Name), 0});
        break;
    }
    case QV3_SENTITY_4: {
        named.push_back({QV3_SENTITY_3, VLT_NAME_IN(record, QV3_STORAGEENTITY4, entity3Name), 1});
        std::string area = VLT_NAME_IN(record, QV3_STORAGEENTITY4, entity5Name);
        if (!area.empty()) named.push_back({QV3_SENTITY_5, area, 0});
        break;
    }
    case QV3_SENTITY_6:
        for (size_t i = 0; i < steps.size(); ++i) {
            QV3_STORAGEENTITY6STEP st;
            memcpy(&st, steps[i].data(), sizeof st);
            named.push_back({QV3_SENTITY_3, vltsrv::Trim(fieldText(st.entityName, sizeof st.entityName)),
                             i + 1 == steps.size() ? 0 : 1});
        }
        break;
    default:
        break;
    }
    for (const Named &n : named) {
        bool found = false;
        if (!n.name.empty()) {
            int16_t rc = exists(n.entity, n.name, n.kind, found);
            if (rc != QV3_SRC_OK) return rc;
        }
        if (!found) {
            missing = {n.entity, n.name};
            return QV3_SRC_NAMES_NOTHING;
        }
    }
    return QV3_SRC_OK;
}
#undef VLT_NAME_IN

int16_t ObjServerStore::findReferrer(int32_t entity, const std::string &name, NamedEntity &by)
{
    for (const NameReference &ref : kNameReferences) {
        if (ref.named != entity) continue;
        const EntityKind *kind = FindKind(ref.referring);
        Stmt s(m_db, "SELECT name, record FROM entity WHERE kind = ?1");
        if (!s.ok()) return QV3_SRC_STORE_FAILED;
        s.bind(1, int64_t(ref.referring));
        int r;
        while ((r = s.step()) == SQLITE_ROW) {
            size_t size = 0;
            const uint8_t *record = s.blob(1, size);
            if (kind && !sizeFits(m_db, "record", ref.referring, s.text(0), size, kind->size))
                return QV3_SRC_STORE_FAILED;
            if (ref.referring == QV3_SENTITY_3) {
                // Only a referring storage class names a server reference.
                int32_t classKind;
                memcpy(&classKind, record + offsetof(QV3_STORAGEENTITY3, kind), sizeof classKind);
                if (classKind != 2) continue;
            }
            if (namesField(record, ref.offset, ref.width, name)) {
                by = {ref.referring, s.text(0)};
                return QV3_SRC_IN_USE;
            }
        }
        if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    }
    if (entity == QV3_SENTITY_3) {
        Stmt s(m_db, "SELECT e.name FROM step st JOIN entity e ON e.id = st.owner WHERE st.name = ?1 "
                     "ORDER BY e.name LIMIT 1");
        if (!s.ok()) return QV3_SRC_STORE_FAILED;
        s.bind(1, name);
        int r = s.step();
        if (r == SQLITE_ROW) {
            by = {QV3_SENTITY_6, s.text(0)};
            return QV3_SRC_IN_USE;
        }
        if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    }
    return QV3_SRC_OK;
}

int16_t ObjServerStore::classesNaming(const std::string &reference, std::vector<StoredEntity> &out)
{
    out.clear();
    std::vector<StoredEntity> classes;
    if (int16_t rc = query(QV3_SENTITY_3, nullptr, UINT32_MAX, classes); rc != QV3_SRC_OK) return rc;
    for (StoredEntity &e : classes) {
        QV3_STORAGEENTITY3 c;
        memcpy(&c, e.record.data(), sizeof c);
        if (c.kind == 2 && vltsrv::Trim(fieldText(c.entity11Name, sizeof c.entity11Name)) == reference)
            out.push_back(std::move(e));
    }
    return QV3_SRC_OK;
}

int16_t ObjServerStore::associate(int32_t e1, const std::string &n1, int32_t e2, const std::string &n2)
{
    Transaction t(*this);
    if (!t.ok()) return QV3_SRC_STORE_FAILED;
    int16_t rc;
    int64_t a = entityId(e1, n1, rc);
    if (rc != QV3_SRC_OK) return rc;
    int64_t b = entityId(e2, n2, rc);
    if (rc != QV3_SRC_OK) return rc;
    {
        Stmt s(m_db, "SELECT a FROM association WHERE (a = ?1 AND b = ?2) OR (a = ?2 AND b = ?1)");
        if (!s.ok()) return QV3_SRC_STORE_FAILED;
        s.bind(1, a);
        s.bind(2, b);
        int r = s.step();
        if (r == SQLITE_ROW) return s.integer(0) == a ? QV3_SRC_ALREADY_ASSOCIATED : QV3_SRC_ALREADY_IN_STATE;
        if (r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    }
    Stmt ins(m_db, "INSERT INTO association(a, b) VALUES(?1, ?2)");
    if (!ins.ok()) return QV3_SRC_STORE_FAILED;
    ins.bind(1, a);
    ins.bind(2, b);
    if (ins.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    return t.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

int16_t ObjServerStore::disassociate(int32_t e1, const std::string &n1, int32_t e2, const std::string &n2)
{
    Transaction t(*this);
    if (!t.ok()) return QV3_SRC_STORE_FAILED;
    int16_t rc;
    int64_t a = entityId(e1, n1, rc);
    if (rc == QV3_SRC_NOT_FOUND) return QV3_SRC_ALREADY_IN_STATE; // an entity gone has no links
    if (rc != QV3_SRC_OK) return rc;
    int64_t b = entityId(e2, n2, rc);
    if (rc == QV3_SRC_NOT_FOUND) return QV3_SRC_ALREADY_IN_STATE;
    if (rc != QV3_SRC_OK) return rc;
    Stmt s(m_db, "DELETE FROM association WHERE (a = ?1 AND b = ?2) OR (a = ?2 AND b = ?1)");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, a);
    s.bind(2, b);
    if (s.step() != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    if (sqlite3_changes(m_db) == 0) return QV3_SRC_NOT_ASSOCIATED;
    return t.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

int16_t ObjServerStore::associated(int32_t e1, const std::string &n1, int32_t e2, uint32_t maxCount,
                                   std::vector<std::string> &names)
{
    names.clear();
    int16_t rc;
    int64_t id = entityId(e1, n1, rc);
    if (rc != QV3_SRC_OK) return rc;
    Stmt s(m_db,
           "SELECT e.name FROM association s JOIN entity e ON e.id = (CASE WHEN s.a = ?1 THEN s.b ELSE s.a END) "
           "WHERE (s.a = ?1 OR s.b = ?1) AND e.kind = ?2 ORDER BY s.seq LIMIT ?3");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, id);
    s.bind(2, int64_t(e2));
    s.bind(3, int64_t(maxCount));
    int r;
    while ((r = s.step()) == SQLITE_ROW) names.push_back(s.text(0));
    return r == SQLITE_DONE ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

int16_t ObjServerStore::validate(int32_t e1, const std::string &n1, int32_t e2, const std::string &n2, bool &valid)
{
    valid = false;
    int16_t rc;
    int64_t a = entityId(e1, n1, rc);
    if (rc != QV3_SRC_OK) return rc;
    int64_t b = entityId(e2, n2, rc);
    if (rc != QV3_SRC_OK) return rc;
    if (e1 == QV3_SENTITY_6 && e2 == QV3_SENTITY_2) {
        // An entity 2 serves an entity 6 when it is associated with an entity 3 that one of
        // the entity 6's steps names.
        Stmt s(m_db,
               "SELECT 1 FROM step st JOIN entity e3 ON e3.kind = 3 AND e3.name = st.name "
               "JOIN association s ON (s.a = ?2 AND s.b = e3.id) OR (s.b = ?2 AND s.a = e3.id) "
               "WHERE st.owner = ?1 LIMIT 1");
        if (!s.ok()) return QV3_SRC_STORE_FAILED;
        s.bind(1, a);
        s.bind(2, b);
        int r = s.step();
        if (r != SQLITE_ROW && r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
        valid = r == SQLITE_ROW;
        return QV3_SRC_OK;
    }
    // Any other pair is valid when the two are associated.
    Stmt s(m_db, "SELECT 1 FROM association WHERE (a = ?1 AND b = ?2) OR (a = ?2 AND b = ?1)");
    if (!s.ok()) return QV3_SRC_STORE_FAILED;
    s.bind(1, a);
    s.bind(2, b);
    int r = s.step();
    if (r != SQLITE_ROW && r != SQLITE_DONE) return QV3_SRC_STORE_FAILED;
    valid = r == SQLITE_ROW;
    return QV3_SRC_OK;
}

int16_t ObjServerStore::driveMask(int32_t &mask)
{
    mask = DriveLetterMask(MachineDrives());
    return QV3_SRC_OK;
}

int16_t ObjServerStore::driveRecords(std::vector<Bytes> &records)
{
    records.clear();
    for (const MachineDrive &drive : MachineDrives())
        records.push_back(DriveRecord(drive));
    return QV3_SRC_OK;
}

} // namespace vltstor
