// The catalogue's generic record table: one row per object of each kind, checked against the
// kind's layout whenever it is read.
#include "srv_records.h"
#include "srv_install.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace vltsrv {

bool RecordExists(int kind, const std::string &key)
{
    // Answers existence only, without reading or checking the record's data.
    Stmt st(Catalogue().handle(), "SELECT 1 FROM records WHERE kind=? AND key=?");
    st.bind(1, kind).bind(2, key);
    return st.step();
}

namespace {

// What a stored record of each kind must look like: a fixed head and, for kinds with an array
// after it, a whole number of array elements.
struct StoredShape {
    int kind;
    const char *name;
    // The size of the fixed part. For kinds with no element size it is the record's whole exact
    // size.
    size_t head;
    size_t element;  // 0: the head alone
    size_t most = 0;  // the most elements the record's count can carry (0: no count)
};

// The type-23 members and the index-class fields follow their record; definitions of kind 2
// are stored like index classes.
const StoredShape kShapes[] = {
    {kKindEntity1, "type-1 object", sizeof(QV3_ENTITY1), 0},
    {kKindKeyField, "key field", sizeof(QV3_KEYFIELD), 0},
    {kKindIndexClass, "index class", sizeof(QV3_INDEXCLASS), sizeof(QV3_INDEXCLASSFIELD)},
    {kKindLibSrvConfig, "library-server configuration", sizeof(QV3_LIBSRVCONFIG), 0},
    {kKindPrivSet, "privilege set", sizeof(QV3_PRIVSET), 0},
    {kKindAccessList, "access list", sizeof(QV3_ACCESSLIST), sizeof(QV3_ACCESSENTRY)},
    {kKindEntity22, "type-22 object", sizeof(QV3_ENTITY22), 0},
    // The members are counted in 16 bits: a list of more could only be answered cut short.
    {kKindEntity23, "type-23 object", sizeof(QV3_ENTITY23), QV3_ENTITY23_MEMBER_SIZE, QV3_ENTITY23_MAX_MEMBERS},
    {kKindUserGroup, "user group", sizeof(QV3_USERGROUP), 0},
    {kKindUser, "user", sizeof(QV3_USER), 0},
    {kKindLanguage, "language", sizeof(QV3_LANGUAGE), 0},
    {kKindObjServer, "object server", sizeof(QV3_OBJSERVER), 0},
    {kKindClassIndex, "class index", sizeof(QV3_CLASSINDEX), sizeof(QV3_CLASSINDEXPART)},
    {kKindIndexClassDefinition2, "index-class definition", sizeof(QV3_INDEXCLASS), sizeof(QV3_INDEXCLASSFIELD)},
};

} // namespace

namespace {

// Whether a record of `size` bytes fits its kind's layout (kinds without one: any size).
bool StoredRecordFits(int kind, size_t size)
{
    // Kinds with no element must match the head exactly. Kinds with an element need the head plus
    // whole elements, and at most `most` of them when `most` is set. For example, a head of 40 and
    // elements of 8 fit 40, 48 and 56, but not 44 or 39. A kind missing from kShapes fits any
    // size.
    for (const StoredShape &shape : kShapes)
        if (shape.kind == kind)
            return shape.element ? size >= shape.head && (size - shape.head) % shape.element == 0 &&
                                       (shape.most == 0 || (size - shape.head) / shape.element <= shape.most)
                                 : size == shape.head;
    return true;
}

} // namespace

void CheckStoredRecord(int kind, const std::string &key, size_t size)
{
    if (StoredRecordFits(kind, size))
        return;
    // A size that does not fit implies the kind is in kShapes, because an unlisted kind always
    // fits. So this loop reaches the throw for the kind's shape.
    for (const StoredShape &shape : kShapes) {
        if (shape.kind != kind)
            continue;
        // A damaged record, or one written by a program with other record layouts: it is never
        // read past its end nor half read.
        if (shape.most != 0 && size >= shape.head && (size - shape.head) % shape.element == 0)
            std::fprintf(stderr, "vltlom: the catalogue's %s record \"%s\" holds %zu entries, more than the %zu its count can carry: it is refused\n",
                         shape.name, key.c_str(), (size - shape.head) / shape.element, shape.most);
        else
            std::fprintf(stderr, "vltlom: the catalogue's %s record \"%s\" has %zu bytes, not %zu%s: it is refused\n",
                         shape.name, key.c_str(), size, shape.head, shape.element ? " and whole entries" : "");
        throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, SQLITE_CORRUPT};
    }
}

std::optional<StoredRecord> GetRecord(int kind, const std::string &key)
{
    Stmt st(Catalogue().handle(), "SELECT key, number, data FROM records WHERE kind=? AND key=?");
    st.bind(1, kind).bind(2, key);
    if (!st.step())
        return std::nullopt;
    StoredRecord r;
    r.key = st.str(0);
    r.number = st.i64(1);
    // The size is checked before the bytes are copied, so a misfitting record throws and nothing
    // of it is returned.
    CheckStoredRecord(kind, r.key, static_cast<size_t>(st.blobSize(2)));
    const auto *p = static_cast<const uint8_t *>(st.blob(2));
    r.data.assign(p, p + st.blobSize(2));
    return r;
}

std::vector<StoredRecord> ListRecords(int kind)
{
    std::vector<StoredRecord> out;
    Stmt st(Catalogue().handle(), "SELECT key, number, data FROM records WHERE kind=? ORDER BY key");
    st.bind(1, kind);
    while (st.step()) {
        StoredRecord r;
        r.key = st.str(0);
        r.number = st.i64(1);
        // Each row is checked before it is kept. One misfitting record throws and discards the
        // whole list read so far.
        CheckStoredRecord(kind, r.key, static_cast<size_t>(st.blobSize(2)));
        const auto *p = static_cast<const uint8_t *>(st.blob(2));
        r.data.assign(p, p + st.blobSize(2));
        out.push_back(std::move(r));
    }
    return out;
}

// Data is column 0 in both queries, so Next reads it at the same index whether or not the key is
// fetched.
RecordCursor::RecordCursor(int kind, bool withKey)
    : m_st(Catalogue().handle(), withKey ? "SELECT data, key, number FROM records WHERE kind=? ORDER BY key"
                                         : "SELECT data FROM records WHERE kind=? ORDER BY key"),
      m_kind(kind), m_withKey(withKey)
{
    m_st.bind(1, kind);
}

bool RecordCursor::Next()
{
    if (!m_st.step())
        return false;
    // The row's place in key order is kept for the key lookup below, in case this row is refused.
    const size_t row = m_read++;
    sqlite3_stmt *st = m_st.handle();
    m_data = static_cast<const uint8_t *>(sqlite3_column_blob(st, 0));
    // SQLite gives a null pointer for an empty blob. The size is then forced to 0, matching the
    // rule that Data() is null when Size() is 0.
    m_size = m_data ? static_cast<size_t>(sqlite3_column_bytes(st, 0)) : 0;
    if (m_withKey) {
        const auto *key = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        m_key = key ? std::string_view(key, static_cast<size_t>(sqlite3_column_bytes(st, 1))) : std::string_view();
        m_number = sqlite3_column_int64(st, 2);
    }
    // The fit depends on the size alone. A run of records with the size last found fitting skips
    // the check. m_checkedSize starts at SIZE_MAX, so the first record is always checked.
    if (m_size != m_checkedSize) {
        if (!StoredRecordFits(m_kind, m_size)) {
            // Refused, naming the record: its key is read only now (the same row of the same
            // snapshot, by its place in key order).
            std::string key(m_key);
            if (!m_withKey) {
                // Without the key columns, the key is fetched by OFFSET of the row counted in
                // m_read, in the same key order. If no row comes back, the message names an empty
                // key.
                Stmt k(Catalogue().handle(), "SELECT key FROM records WHERE kind=? ORDER BY key LIMIT 1 OFFSET ?");
                k.bind(1, m_kind).bind(2, static_cast<int64_t>(row));
                if (k.step())
                    key = k.str(0);
            }
            CheckStoredRecord(m_kind, key, m_size);
        }
        m_checkedSize = m_size;
    }
    return true;
}

void ForEachRecord(int kind, const std::function<void(const std::string &, int64_t, const void *, size_t)> &fn)
{
    Stmt st(Catalogue().handle(), "SELECT key, number, data FROM records WHERE kind=? ORDER BY key");
    st.bind(1, kind);
    while (st.step()) {
        const std::string key = st.str(0);
        // The record is checked before fn sees it. The key is copied, but the blob pointer handed
        // to fn stays valid only until the next step.
        CheckStoredRecord(kind, key, static_cast<size_t>(st.blobSize(2)));
        fn(key, st.i64(1), st.blob(2), static_cast<size_t>(st.blobSize(2)));
    }
}

size_t CountRecords(int kind)
{
    Db &db = Catalogue();
    // The counts cache is asked first. The lambda runs the count(*) query only when no kept count
    // applies to this kind.
    return db.counts().get(db.handle(), kind, [&db, kind] {
        Stmt st(db.handle(), "SELECT count(*) FROM records WHERE kind=?");
        st.bind(1, kind);
        st.step();
        return static_cast<size_t>(st.i64(0));
    });
}

void InsertRecord(int kind, const std::string &key, int64_t number, const void *data, size_t size,
                  const std::string *name)
{
    // The existence check comes first so that a taken key throws RC_EXISTS rather than the insert
    // failing in SQLite.
    if (RecordExists(kind, key))
        throw ServerError{RC_EXISTS};
    Stmt st(Catalogue().handle(), "INSERT INTO records(kind, key, number, name, data) VALUES(?, ?, ?, ?, ?)");
    st.bind(1, kind).bind(2, key).bind(3, number);
    // Without a name, the column is stored as NULL.
    if (name)
        st.bind(4, *name);
    else
        st.bindNull(4);
    st.bindBlob(5, data, size).exec();
}

std::optional<StoredRecord> GetRecordByNumber(int kind, int64_t number)
{
    // When several records share the number, the one with the lowest key is taken. GetRecord then
    // re-reads it by key, which also checks its layout.
    Stmt st(Catalogue().handle(), "SELECT key FROM records WHERE kind=? AND number=? ORDER BY key LIMIT 1");
    st.bind(1, kind).bind(2, number);
    if (!st.step())
        return std::nullopt;
    return GetRecord(kind, st.str(0));
}

void SetRecordName(int kind, const std::string &key, const std::string &name)
{
    Stmt st(Catalogue().handle(), "UPDATE records SET name=? WHERE kind=? AND key=?");
    st.bind(1, name).bind(2, kind).bind(3, key).exec();
}

// Only the key and the data change; the number and name stay. Renaming to the same key skips the
// clash check, so a record can be rewritten in place.
void UpdateRecord(int kind, const std::string &key, const std::string &newKey, const void *data, size_t size)
{
    if (!RecordExists(kind, key))
        throw ServerError{RC_NOT_FOUND};
    if (newKey != key && RecordExists(kind, newKey))
        throw ServerError{RC_EXISTS};
    Stmt st(Catalogue().handle(), "UPDATE records SET key=?, data=? WHERE kind=? AND key=?");
    st.bind(1, newKey).bindBlob(2, data, size).bind(3, kind).bind(4, key).exec();
}

void DeleteRecord(int kind, const std::string &key)
{
    Db &db = Catalogue();
    Stmt st(db.handle(), "DELETE FROM records WHERE kind=? AND key=?");
    st.bind(1, kind).bind(2, key).exec();
    // The changed-row count shows whether a record was there, so no separate existence query is
    // needed.
    if (db.changes() == 0)
        throw ServerError{RC_NOT_FOUND};
}

int64_t NextNumber(int kind)
{
    // coalesce makes an empty kind start at 1. Gaps are not reused: numbers 3 and 7 give 8.
    Stmt st(Catalogue().handle(), "SELECT coalesce(max(number), 0) + 1 FROM records WHERE kind=?");
    st.bind(1, kind);
    st.step();
    return st.i64(0);
}

} // namespace vltsrv
