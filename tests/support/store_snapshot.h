// store_snapshot.h - what a store holds, read through a connection of its own (so only what
// was committed counts), and the means to put a store back to an earlier state through the
// server's own connection (so the server's sessions stay).
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace storetest {

// Text as CommittedContent shows it (hexadecimal bytes), to look for a value.
inline std::string Hex(const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Every table of the database file (but the library server's sessions) as text, rows in
// order, read again and again through one read-only connection of its own, kept with its
// statements from one read to the next: the store walks read a store thousands of times, and
// a fresh connection parses the whole schema and compiles every statement anew each time.
// Each read is one read transaction and shows the content committed when it began. SQLite
// changes a connection's data version whenever any other connection has committed to the
// file since it last looked (PRAGMA data_version), and a commit is the only way the committed
// content changes: a read that finds the same data version as the one before (and the same
// file) answers the text that one read, exactly what reading every table again would give.
// When the schema has changed (a restore writes every page back and marks it changed) the
// statements are compiled again, as on a fresh connection.
class ContentReader {
public:
    // `saltFree` shows of each password only that it is there (a hash is salted afresh each
    // time, and carries the time of the change).
    explicit ContentReader(std::string file, bool saltFree = false) : m_file(std::move(file)), m_saltFree(saltFree) {}
    ~ContentReader() { close(); }
    ContentReader(const ContentReader &) = delete;
    ContentReader &operator=(const ContentReader &) = delete;

    // The content as text; "" when the file cannot be read.
    std::string operator()()
    {
        // Another file in its place (removed and made again) is read through a connection of
        // its own: the kept one still reads the file it opened.
        struct stat now {};
        const bool there = ::stat(m_file.c_str(), &now) == 0;
        if (m_db && (!there || now.st_dev != m_dev || now.st_ino != m_ino))
            close();
        if (!m_db) {
            if (!there || sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
                close();
                return {};
            }
            m_dev = now.st_dev;
            m_ino = now.st_ino;
        }
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            close();
            return {};
        }
        // The first statement begins the read transaction.
        const int64_t data = pragma(m_dataVersion, "PRAGMA data_version");
        if (m_read && data == m_data && data != -1) {
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            return m_content;
        }
        const int64_t schema = pragma(m_schemaVersion, "PRAGMA schema_version");
        if (schema != m_schema) {
            forget();
            m_schema = schema;
        }
        if (!m_tables)
            sqlite3_prepare_v3(m_db,
                               "SELECT name FROM sqlite_master WHERE type='table' AND name<>'sessions' ORDER BY name",
                               -1, SQLITE_PREPARE_PERSISTENT, &m_tables, nullptr);
        std::vector<std::string> tables;
        while (m_tables && sqlite3_step(m_tables) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(m_tables, 0)));
        if (m_tables)
            sqlite3_reset(m_tables);
        std::string out;
        out.reserve(m_content.size());
        for (const std::string &t : tables) {
            sqlite3_stmt *&st = m_rows[t];
            if (!st)
                st = PrepareRows(m_db, t, m_saltFree);
            AppendTable(out, t, st);
            if (st)
                sqlite3_reset(st);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        m_content = out;
        m_data = data;
        m_read = true;
        return out;
    }

    // The statement that reads a table's rows in order (null when it cannot be compiled).
    static sqlite3_stmt *PrepareRows(sqlite3 *db, const std::string &t, bool saltFree)
    {
        std::string sql = "SELECT * FROM \"" + t + "\"";
        if (saltFree && t == "passwords")
            sql = "SELECT user, hash <> '', by_admin FROM passwords";
        if (t == "sqlite_sequence")
            sql += " WHERE name<>'sessions'";
        sql += " ORDER BY 1, 2";
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            // Tables of one column order by their only column.
            sqlite3_finalize(st);
            st = nullptr;
            sqlite3_prepare_v3(db, ("SELECT * FROM \"" + t + "\" ORDER BY 1").c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                               &st, nullptr);
        }
        return st;
    }

    // A table's heading and its rows, each value in hexadecimal bytes, written in place.
    static void AppendTable(std::string &out, const std::string &t, sqlite3_stmt *st)
    {
        static const char hex[] = "0123456789abcdef";
        out += "[" + t + "]\n";
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto *p = static_cast<const unsigned char *>(sqlite3_column_blob(st, c));
                const size_t n = p ? size_t(sqlite3_column_bytes(st, c)) : 0;
                const size_t at = out.size();
                out.resize(at + (c ? 1 : 0) + 2 * n);
                char *w = out.data() + at;
                if (c)
                    *w++ = '|';
                for (const unsigned char *b = p, *end = p + n; b != end; ++b) {
                    *w++ = hex[*b >> 4];
                    *w++ = hex[*b & 15];
                }
            }
            out += '\n';
        }
    }

private:
    // A pragma's number through a statement kept for it; -1 when it cannot be read.
    int64_t pragma(sqlite3_stmt *&st, const char *sql)
    {
        if (!st)
            sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        int64_t value = -1;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int64(st, 0);
        if (st)
            sqlite3_reset(st);
        return value;
    }
    void forget()
    {
        sqlite3_finalize(m_tables);
        m_tables = nullptr;
        for (auto &[name, st] : m_rows)
            sqlite3_finalize(st);
        m_rows.clear();
    }
    void close()
    {
        forget();
        sqlite3_finalize(m_dataVersion);
        sqlite3_finalize(m_schemaVersion);
        m_dataVersion = m_schemaVersion = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
        m_schema = -1;
        m_read = false;
    }

    std::string m_file;
    bool m_saltFree;
    sqlite3 *m_db = nullptr;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    sqlite3_stmt *m_dataVersion = nullptr, *m_schemaVersion = nullptr, *m_tables = nullptr;
    std::map<std::string, sqlite3_stmt *> m_rows;
    int64_t m_schema = -1;
    // The last read: its text and the data version it was read at.
    bool m_read = false;
    int64_t m_data = -1;
    std::string m_content;
};

// The same content read once, through a connection opened for the read.
inline std::string CommittedContent(const std::string &file, bool saltFree = false)
{
    return ContentReader(file, saltFree)();
}

// The first line in which two contents differ ("" when they are the same), for a short report.
inline std::string FirstDifference(const std::string &a, const std::string &b)
{
    if (a == b)
        return {};
    const size_t i = size_t(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    auto line = [&](const std::string &s) {
        size_t from = s.rfind('\n', i ? i - 1 : 0);
        from = from == std::string::npos || i == 0 ? 0 : from + 1;
        size_t to = s.find('\n', i);
        return s.substr(from, (to == std::string::npos ? s.size() : to) - from).substr(0, 160);
    };
    // The table the line belongs to.
    size_t head = a.rfind("\n[", i);
    std::string table = head == std::string::npos ? a.substr(0, a.find('\n')) : a.substr(head + 1, a.find('\n', head + 1) - head - 1);
    return table + " expected " + line(b) + " got " + line(a);
}

// Whether another connection can take the write lock at once: false while some connection
// (the server's) is left inside a write transaction. The probe keeps its connection from one
// look to the next (a walk looks after every step); each look begins and ends a write
// transaction of its own, as a connection opened for it would.
class WriteLockProbe {
public:
    explicit WriteLockProbe(std::string file) : m_file(std::move(file)) {}
    ~WriteLockProbe() { sqlite3_close(m_db); }
    WriteLockProbe(const WriteLockProbe &) = delete;
    WriteLockProbe &operator=(const WriteLockProbe &) = delete;

    bool operator()()
    {
        if (!m_db && sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return false;
        }
        return sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    std::string m_file;
    sqlite3 *m_db = nullptr;
};

inline bool WritableFromOutside(const std::string &file)
{
    return WriteLockProbe(file)();
}

// A copy of a connection's database in memory, and its way back into that connection.
class Saved {
public:
    explicit Saved(sqlite3 *from)
    {
        sqlite3_open(":memory:", &m_copy);
        Copy(from, m_copy);
    }
    ~Saved() { sqlite3_close(m_copy); }
    Saved(const Saved &) = delete;
    Saved &operator=(const Saved &) = delete;
    bool restoreInto(sqlite3 *to) const { return Copy(m_copy, to); }

private:
    static bool Copy(sqlite3 *from, sqlite3 *to)
    {
        sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
        if (!b)
            return false;
        sqlite3_backup_step(b, -1);
        return sqlite3_backup_finish(b) == SQLITE_OK;
    }
    sqlite3 *m_copy = nullptr;
};

} // namespace storetest
