// store_snapshot.h - what a store holds, read through a connection of its own (so only what
// was committed counts), and the means to put a store back to an earlier state through the
// server's own connection (so the server's sessions stay).
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <string>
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
// order; "" when the file cannot be read. `saltFree` shows of each password only that it
// is there (a hash is salted afresh each time, and carries the time of the change).
inline std::string CommittedContent(const std::string &file, bool saltFree = false)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    std::vector<std::string> tables;
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name<>'sessions' ORDER BY name",
                           -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    std::string out;
    for (const std::string &t : tables) {
        std::string sql = "SELECT * FROM \"" + t + "\"";
        if (saltFree && t == "passwords")
            sql = "SELECT user, hash <> '', by_admin FROM passwords";
        if (t == "sqlite_sequence")
            sql += " WHERE name<>'sessions'";
        sql += " ORDER BY 1, 2";
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            // Tables of one column order by their only column.
            sqlite3_finalize(st);
            st = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" ORDER BY 1").c_str(), -1, &st, nullptr);
        }
        out += "[" + t + "]\n";
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto *p = static_cast<const unsigned char *>(sqlite3_column_blob(st, c));
                const size_t n = p ? size_t(sqlite3_column_bytes(st, c)) : 0;
                // Written in place: the walks read a store thousands of times.
                static const char hex[] = "0123456789abcdef";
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
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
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
// (the server's) is left inside a write transaction.
inline bool WritableFromOutside(const std::string &file)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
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
