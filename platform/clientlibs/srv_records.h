// srv_records.h - the catalogue's generic record table: one row per object of each kind.
#pragma once

#include "srv_sqlite.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vltsrv {

// Kind numbers are the system's object type codes.
enum : int {
    kKindEntity1 = 1,
    kKindKeyField = 2,
    kKindIndexClass = 3,
    kKindLibSrvConfig = 4,
    kKindPrivSet = 19,
    kKindAccessList = 21,
    kKindEntity22 = 22,
    kKindEntity23 = 23,
    kKindUserGroup = 24,
    kKindUser = 25,
    kKindLanguage = 26,
    kKindObjServer = 27,
    kKindClassIndex = 103,  // class indexes of one index class: key "<class>/<name>"
    kKindIndexClassDefinition2 = 203,  // index-class definitions of kind 2: key the class number
};
// Every record read from the catalogue is checked against its kind's layout (size, or head
// and whole array entries); a record that does not fit is refused with a message naming the
// kind and key (6288, extended code SQLITE_CORRUPT).
void CheckStoredRecord(int kind, const std::string &key, size_t size);
struct StoredRecord {
    std::string key;   // name or identifier
    int64_t number = 0;
    std::vector<uint8_t> data;
};
bool RecordExists(int kind, const std::string &key);
std::optional<StoredRecord> GetRecord(int kind, const std::string &key);
std::vector<StoredRecord> ListRecords(int kind);
// The records of a kind, counted from the index of their numbers (a count made before is
// answered again while the catalogue has not changed since: KeptCounts).
size_t CountRecords(int kind);
// The records of a kind in key order, read without copies: the data (and with `withKey`, the
// key and number) of the current record stay valid until the next call of Next. Each record
// is checked against its kind's layout like every record read (CheckStoredRecord).
class RecordCursor {
public:
    RecordCursor(int kind, bool withKey);
    bool Next();  // false after the last record
    const uint8_t *Data() const { return m_data; }  // NULL when Size() is 0
    size_t Size() const { return m_size; }
    std::string_view Key() const { return m_key; }
    int64_t Number() const { return m_number; }

private:
    Stmt m_st;
    int m_kind;
    bool m_withKey;
    size_t m_read = 0;                // records read so far
    size_t m_checkedSize = SIZE_MAX;  // a size that fits the kind (the check depends on it alone)
    const uint8_t *m_data = nullptr;
    size_t m_size = 0;
    std::string_view m_key;
    int64_t m_number = 0;
};
// Calls fn(key, number, data, size) for every record of the kind in key order, without copies.
void ForEachRecord(int kind, const std::function<void(const std::string &, int64_t, const void *, size_t)> &fn);
// Each throws RC_EXISTS / RC_NOT_FOUND as fits; they run inside the caller's transaction.
// `name`, when given, must be unique within the kind as well (kinds keyed by identifier).
void InsertRecord(int kind, const std::string &key, int64_t number, const void *data, size_t size,
                  const std::string *name = nullptr);
std::optional<StoredRecord> GetRecordByNumber(int kind, int64_t number);
void SetRecordName(int kind, const std::string &key, const std::string &name);
void UpdateRecord(int kind, const std::string &key, const std::string &newKey, const void *data, size_t size);
void DeleteRecord(int kind, const std::string &key);
int64_t NextNumber(int kind);  // one more than the highest number of that kind (1 when none)

} // namespace vltsrv
