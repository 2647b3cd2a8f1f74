// The library server's SQLite access: statements, the connection and its transactions.
#include "srv_sqlite.h"

#include <sqlite3.h>

#include <cstdio>

namespace vltsrv {

void StoreFailed(sqlite3 *db, int code)
{
    if (db)
        std::fprintf(stderr, "vltlom: catalogue error %d: %s\n", code, sqlite3_errmsg(db));
    throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, code};
}

Stmt::Stmt(sqlite3 *db, const char *sql) : m_db(db)
{
    // A connection that could not be reopened after a reset is gone: nothing is prepared on it.
    if (!db)
        StoreFailed(nullptr, SQLITE_CANTOPEN);
    int rc = StoreCallFault();
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr);
    if (rc != SQLITE_OK)
        StoreFailed(db, rc);
}

Stmt::~Stmt()
{
    sqlite3_finalize(m_st);
}

// A bind that fails would leave NULL in its place: the statement must not run.
void Stmt::checkBind(int rc)
{
    if (rc != SQLITE_OK)
        StoreFailed(m_db, rc);
}

Stmt &Stmt::bind(int i, int64_t v)
{
    int rc = StoreCallFault();
    checkBind(rc ? rc : sqlite3_bind_int64(m_st, i, v));
    return *this;
}

Stmt &Stmt::bind(int i, const std::string &v)
{
    int rc = StoreCallFault();
    checkBind(rc ? rc : sqlite3_bind_text(m_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
}

Stmt &Stmt::bindBlob(int i, const void *p, size_t n)
{
    int rc = StoreCallFault();
    checkBind(rc ? rc : sqlite3_bind_blob(m_st, i, p ? p : "", static_cast<int>(n), SQLITE_TRANSIENT));
    return *this;
}

Stmt &Stmt::bindNull(int i)
{
    int rc = StoreCallFault();
    checkBind(rc ? rc : sqlite3_bind_null(m_st, i));
    return *this;
}

bool Stmt::step()
{
    int rc = StoreCallFault();
    if (rc == SQLITE_OK)
        rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    if (rc == SQLITE_CONSTRAINT)
        throw ServerError{RC_EXISTS};
    StoreFailed(m_db, rc);
}

void Stmt::exec()
{
    while (step()) {
    }
}

int64_t Stmt::i64(int col) const
{
    return sqlite3_column_int64(m_st, col);
}

std::string Stmt::str(int col) const
{
    const unsigned char *t = sqlite3_column_text(m_st, col);
    return t ? std::string(reinterpret_cast<const char *>(t), sqlite3_column_bytes(m_st, col)) : std::string();
}

bool Stmt::isNull(int col) const
{
    return sqlite3_column_type(m_st, col) == SQLITE_NULL;
}

const void *Stmt::blob(int col) const
{
    return sqlite3_column_blob(m_st, col);
}

int Stmt::blobSize(int col) const
{
    return sqlite3_column_bytes(m_st, col);
}

size_t KeptCounts::get(sqlite3 *db, int64_t what, const std::function<size_t()> &count)
{
    // The data version is read through its pragma, which also begins the read (a version
    // read before the snapshot began could miss a commit made just before it).
    int64_t version = -1;
    sqlite3_stmt *st = nullptr;
    if (db && sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (version < 0)
        return count();   // nothing to know a change by: counted every time
    // Inside a write of its own the connection sees changes that may yet be rolled back:
    // what it counts there is not kept.
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE)
        return count();
    const int64_t own = sqlite3_total_changes64(db);
    auto it = m_counts.find(what);
    if (it != m_counts.end() && it->second.dataVersion == version && it->second.ownChanges == own)
        return it->second.count;
    const size_t n = count();
    m_counts[what] = Kept{version, own, n};
    return n;
}

Db::Db(const std::string &path) : m_path(path)
{
    int rc = open();
    if (rc != SQLITE_OK)
        StoreFailed(nullptr, rc);
}

int Db::open()
{
    // Without SQLite's own locking of the connection: every use of the catalogue's connection
    // runs under the library lock (the entry points' CallScope), so that SQLite's mutexes,
    // taken around each step and each column read, would only repeat it.
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return rc;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // Switching a new file to WAL answers "busy" at once (without the busy handler) while
    // another program creates it: wait for it a while.
    for (int attempt = 0;; ++attempt) {
        int wal = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (wal == SQLITE_OK)
            break;
        if ((wal & 0xFF) != SQLITE_BUSY || attempt == 100) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return wal;
        }
        sqlite3_sleep(50);
    }
    rc = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    return rc;
}

void Db::reset() noexcept
{
    // Closing ends whatever transaction the connection was in (SQLite rolls it back); a
    // statement still open elsewhere keeps the old connection alive until it is finalised.
    std::fprintf(stderr, "vltlom: the catalogue's connection is reopened after a failed rollback\n");
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_counts.clear();
    open();
}

Db::~Db()
{
    sqlite3_close_v2(m_db);
}

void Db::exec(const char *sql)
{
    if (!m_db)
        StoreFailed(nullptr, SQLITE_CANTOPEN);
    int rc = StoreCallFault();
    if (rc == SQLITE_OK) {
        char *err = nullptr;
        rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
        sqlite3_free(err);
    }
    if (rc != SQLITE_OK)
        StoreFailed(m_db, rc);
}

int64_t Db::changes() const
{
    return sqlite3_changes(m_db);
}

Transaction::Transaction(Db &db, bool write) : m_db(db)
{
    m_db.exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    // A connection closed meanwhile took the transaction with it.
    if (m_done || !m_db.handle())
        return;
    int rc = StoreCallFault();
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // A connection left inside its transaction would answer later changes with success and
    // lose them, or refuse every change: it starts afresh instead.
    if (rc != SQLITE_OK && m_db.handle() && !sqlite3_get_autocommit(m_db.handle()))
        m_db.reset();
}

void Transaction::commit()
{
    m_db.exec("COMMIT");
    m_done = true;
}

} // namespace vltsrv
