// srv_sqlite.h - the library server's SQLite access: statements, the connection and its
// transactions; a failed call becomes a store failure.
#pragma once

#include "srv_core.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace vltsrv {

class Stmt {
public:
    Stmt(sqlite3 *db, const char *sql);
    ~Stmt();
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    Stmt &bind(int i, int64_t v);
    Stmt &bind(int i, const std::string &v);
    Stmt &bindBlob(int i, const void *p, size_t n);
    Stmt &bindNull(int i);
    bool step();  // true while a row is available
    void exec();  // steps to the end
    int64_t i64(int col) const;
    std::string str(int col) const;
    bool isNull(int col) const;
    const void *blob(int col) const;
    int blobSize(int col) const;
    sqlite3_stmt *handle() const { return m_st; }

private:
    void checkBind(int rc);
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

// Counts of a connection's rows, kept while its database stays as it was: a list counts its
// rows to size its reply, and the same list asked again with nothing changed meanwhile needs
// no second count. A change is seen by the database's data version (it changes with every
// commit of another connection) and by the connection's own count of changed rows (every
// insert, update and delete of its own); a count made inside a write of its own is not kept.
class KeptCounts {
public:
    // The count kept for `what` when nothing changed since it was made, else count() made
    // now (and kept). Begins the connection's read first: inside a transaction the answer is
    // that of the transaction's snapshot.
    size_t get(sqlite3 *db, int64_t what, const std::function<size_t()> &count);
    void clear() { m_counts.clear(); }

private:
    struct Kept {
        int64_t dataVersion, ownChanges;
        size_t count;
    };
    std::unordered_map<int64_t, Kept> m_counts;
};

class Db {
public:
    explicit Db(const std::string &path);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
    void exec(const char *sql);
    sqlite3 *handle() const { return m_db; }
    int64_t changes() const;
    // Closes and reopens the connection (after a failed rollback); handle() is NULL when
    // the reopening failed.
    void reset() noexcept;
    // The counts kept for this connection (emptied when it is reopened).
    KeptCounts &counts() { return m_counts; }

private:
    int open();
    KeptCounts m_counts;
    std::string m_path;
    sqlite3 *m_db = nullptr;
};

// One change = one transaction (BEGIN IMMEDIATE .. COMMIT); rolled back unless committed.
class Transaction {
public:
    // write: BEGIN IMMEDIATE (one change); else BEGIN (a consistent read snapshot).
    explicit Transaction(Db &db, bool write = true);
    ~Transaction();
    void commit();

private:
    Db &m_db;
    bool m_done = false;
};

// Throws ServerError(RC_SERVER_ERROR, REASON_STORE_FAILED, code) for a failed SQLite call.
[[noreturn]] void StoreFailed(sqlite3 *db, int code);

} // namespace vltsrv
