// The library server's key fields, index classes, class indexes, extension items and the
// catalogue types 22 and 23.
#include "srv_catalog.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>

namespace vltsrv {

namespace {

using namespace catalog_args;

// Records of kinds addressed by a server-assigned identifier are keyed by it; the name is
// kept unique beside it.
std::string NewIdentifier(int kind)
{
    // Sixteen characters plus the terminator: a kind letter, 'A' for type 22 and 'B' for any other
    // kind, then the kind's next number zero-padded to 15 digits. The number 42 for type 22 gives
    // "A000000000000042".
    char id[17];
    std::snprintf(id, sizeof id, "%c%015lld", kind == kKindEntity22 ? 'A' : 'B',
                  static_cast<long long>(NextNumber(kind)));
    return id;
}

// Upserts one text keyed by kind, number, language and role. Writing the same four again replaces
// the text instead of adding a row, so a name renamed twice in one language keeps a single entry.
void PutText(int kind, int64_t number, const std::string &language, int role, const std::string &text)
{
    Stmt(Catalogue().handle(),
         "INSERT INTO texts(kind, number, language, role, text) VALUES(?, ?, ?, ?, ?) "
         "ON CONFLICT(kind, number, language, role) DO UPDATE SET text=excluded.text")
        .bind(1, kind).bind(2, number).bind(3, language).bind(4, role).bind(5, text).exec();
}

// Removes every text of the record, across all languages and roles. Callers run it inside the same
// transaction that deletes the record.
void DropTexts(int kind, int64_t number)
{
    Stmt(Catalogue().handle(), "DELETE FROM texts WHERE kind=? AND number=?").bind(1, kind).bind(2, number).exec();
}

// Per-language texts as 41-byte language-shaped records, the record's own language first.
int32_t ReplyTexts(int kind, int64_t number, int role, const std::string &ownLanguage, const std::string &ownText,
                   QV3_RESULT *b)
{
    std::vector<QV3_LANGUAGE> recs;
    // The record's own language and text go first, and only when that language is non-empty.
    // Role-1 index-class texts pass an empty own language, so they get only the stored rows.
    if (!ownLanguage.empty()) {
        QV3_LANGUAGE l{};
        VLT_SET(l, code, ownLanguage);
        VLT_SET(l, name, ownText);
        recs.push_back(l);
    }
    Stmt st(Catalogue().handle(), "SELECT language, text FROM texts WHERE kind=? AND number=? AND role=? ORDER BY language");
    st.bind(1, kind).bind(2, number).bind(3, role);
    while (st.step()) {
        // A stored row in the own language is skipped so it isn't listed twice. Own "EN" with
        // stored DE, EN and FR replies EN (own text), DE, FR.
        if (st.str(0) == ownLanguage)
            continue;
        QV3_LANGUAGE l{};
        VLT_SET(l, code, st.str(0));
        VLT_SET(l, name, st.str(1));
        recs.push_back(l);
    }
    // One reply of recs.size() language-shaped records, filled at a stride of
    // sizeof(QV3_LANGUAGE).
    uint8_t *p = ReplyRecords(b, sizeof(QV3_LANGUAGE), recs.size(), "per-language texts");
    for (size_t i = 0; i < recs.size(); ++i)
        std::memcpy(p + i * sizeof(QV3_LANGUAGE), &recs[i], sizeof(QV3_LANGUAGE));
    return RC_OK;
}

} // namespace

// ---- catalogue types 22 and 23 --------------------------------------------------------------

namespace entities {

namespace {

// The identifier is read from at most 17 characters of the argument and trimmed. Need is applied
// to the pointer before it is read.
std::string Id(const char *id)
{
    Need(id);
    return Trim(ArgText(id, 17));
}

// Gives the stored record of that kind and identifier, or fails with RC_NOT_FOUND, so callers use
// the result without their own check.
StoredRecord Require(int kind, const std::string &id)
{
    auto r = GetRecord(kind, id);
    if (!r)
        Fail(RC_NOT_FOUND);
    return std::move(*r);
}

// Normalises a type-23 member list. Each fixed-size slot is trimmed, must name an existing type-22
// object, and is copied padded into one contiguous byte array. A non-zero count with a null
// pointer is RC_BAD_ARGUMENT; a zero count gives an empty array.
std::vector<uint8_t> Members23(const QV3_ENTITY23 &rec)
{
    std::vector<uint8_t> out;
    if (rec.memberCount && !rec.members)
        Fail(RC_BAD_ARGUMENT);
    for (uint16_t i = 0; i < rec.memberCount; ++i) {
        const char *m = rec.members + size_t(i) * QV3_ENTITY23_MEMBER_SIZE;
        std::string id = Trim(FieldText(m, QV3_ENTITY23_MEMBER_SIZE));
        if (!RecordExists(kKindEntity22, id))
            Fail(RC_NOT_FOUND);
        const size_t at = out.size();
        out.resize(at + QV3_ENTITY23_MEMBER_SIZE);
        CopyField(reinterpret_cast<char *>(out.data() + at), QV3_ENTITY23_MEMBER_SIZE, id);
    }
    return out;
}

// rec is taken by value, so the caller's pointer is left alone. The stored blob is the header,
// with members cleared to null and memberCount set from the array length, followed by the member
// slots. Three members give memberCount 3 and a blob of sizeof rec plus three slot sizes.
std::vector<uint8_t> Blob23(QV3_ENTITY23 rec, const std::vector<uint8_t> &members)
{
    rec.members = nullptr;
    rec.memberCount = static_cast<uint16_t>(members.size() / QV3_ENTITY23_MEMBER_SIZE);
    std::vector<uint8_t> out(sizeof rec + members.size());
    std::memcpy(out.data(), &rec, sizeof rec);
    if (!members.empty())
        std::memcpy(out.data() + sizeof rec, members.data(), members.size());
    return out;
}

} // namespace

// Lists all objects of the kind, ordered by name, as identifier/name entries. For these kinds the
// store's key column holds the identifier.
int32_t List(Session &, int kind, QV3_RESULT *b)
{
    // name column: the object's name; key: its identifier.
    std::vector<std::pair<std::string, std::string>> rows;
    Stmt st(Catalogue().handle(), "SELECT key, name FROM records WHERE kind=? ORDER BY name");
    st.bind(1, kind);
    while (st.step())
        rows.emplace_back(st.str(0), st.str(1));
    uint8_t *p = ReplyRecords(b, sizeof(QV3_ENTITYENTRY), rows.size(), kind == kKindEntity22 ? "type-22 list" : "type-23 list");
    for (size_t i = 0; i < rows.size(); ++i) {
        QV3_ENTITYENTRY e{};
        VLT_SET(e, identifier, rows[i].first);
        VLT_SET(e, name, rows[i].second);
        std::memcpy(p + i * sizeof e, &e, sizeof e);
    }
    return RC_OK;
}

int32_t Read22(Session &, const char *id, QV3_RESULT *b)
{
    StoredRecord r = Require(kKindEntity22, Id(id));
    // One reply record; no more than the smaller of the record size and the stored blob size is
    // copied into it.
    uint8_t *p = ReplyRecords(b, sizeof(QV3_ENTITY22), 1, "type-22 object");
    if (p)
        std::memcpy(p, r.data.data(), std::min(sizeof(QV3_ENTITY22), r.data.size()));
    return RC_OK;
}

// The reply is one buffer: the header, then, when withMembers is non-zero, the member slots, with
// members pointing at them inside that same buffer.
int32_t Read23(Session &, const char *id, int32_t withMembers, QV3_RESULT *b)
{
    StoredRecord r = Require(kKindEntity23, Id(id));
    if (!b)
        return RC_OK;
    QV3_ENTITY23 rec = Load<QV3_ENTITY23>(r.data);
    // Member bytes are whatever follows the header in the stored blob. The min yields zero for a
    // blob no longer than the header.
    size_t members = withMembers ? r.data.size() - std::min(r.data.size(), sizeof rec) : 0;
    auto *p = static_cast<uint8_t *>(AllocReply(sizeof rec + members, "type-23 object"));
    // The count is recomputed from the bytes actually returned, so it is 0 when withMembers is 0,
    // even for an object with members.
    rec.memberCount = static_cast<uint16_t>(members / QV3_ENTITY23_MEMBER_SIZE);
    rec.members = members ? reinterpret_cast<char *>(p + sizeof rec) : nullptr;
    std::memcpy(p, &rec, sizeof rec);
    if (members)
        std::memcpy(p + sizeof rec, r.data.data() + sizeof rec, members);
    b->data = reinterpret_cast<intptr_t>(p);
    b->count = 1;
    return RC_OK;
}

int32_t Value22(Session &, const char *id, QV3_RESULT *b)
{
    StoredRecord r = Require(kKindEntity22, Id(id));
    // Only the number103 field of the stored type-22 record is answered.
    ReplyNumber(b, Load<QV3_ENTITY22>(r.data).number103);
    return RC_OK;
}

int32_t Create22(Session &s, const QV3_ENTITY22 *rec, QV3_RESULT *b)
{
    // The privilege is checked before the transaction and again once it is open, so the right is
    // judged as of the write. NameArg cleans the name with a limit of 80, and the name is written
    // back into the record and kept in the name column.
    RequirePriv(s, kPrivEntity22);
    NeedRecord(rec);
    QV3_ENTITY22 r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, itemName), 80);
    VLT_SET(r, itemName, name);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity22);
    // The identifier and the stored number are both taken inside the transaction, under the same
    // write as the insert.
    const std::string id = NewIdentifier(kKindEntity22);
    InsertRecord(kKindEntity22, id, NextNumber(kKindEntity22), &r, sizeof r, &name);
    t.commit();
    // The caller receives the identifier, not the stored number.
    ReplyText(b, id, "identifier of a new type-22 object");
    return RC_OK;
}

int32_t Create23(Session &s, const QV3_ENTITY23 *rec, QV3_RESULT *b)
{
    RequirePriv(s, kPrivEntity23);
    NeedRecord(rec);
    QV3_ENTITY23 r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, listName), 30);
    VLT_SET(r, listName, name);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity23);
    // Members are validated inside the transaction. An unknown type-22 identifier fails the create
    // before anything is inserted.
    std::vector<uint8_t> blob = Blob23(r, Members23(r));
    const std::string id = NewIdentifier(kKindEntity23);
    InsertRecord(kKindEntity23, id, NextNumber(kKindEntity23), blob.data(), blob.size(), &name);
    t.commit();
    ReplyText(b, id, "identifier of a new type-23 object");
    return RC_OK;
}

int32_t Update22(Session &s, const char *id, const QV3_ENTITY22 *rec)
{
    // An empty item name keeps the stored one, and a trimmed name over 80 characters is
    // RC_BAD_NAME. The key stays the identifier; only the data and the name column change.
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity22);
    NeedRecord(rec);
    const std::string key = Id(id);
    StoredRecord old = Require(kKindEntity22, key);
    QV3_ENTITY22 r = *rec;
    std::string name = Trim(VLT_FIELD(r, itemName));
    if (name.empty())
        name = Trim(VLT_FIELD(Load<QV3_ENTITY22>(old.data), itemName));
    if (name.size() > 80)
        Fail(RC_BAD_NAME);
    VLT_SET(r, itemName, name);
    UpdateRecord(kKindEntity22, key, key, &r, sizeof r);
    SetRecordName(kKindEntity22, key, name);
    t.commit();
    return RC_OK;
}

int32_t Update23(Session &s, const char *id, const QV3_ENTITY23 *rec)
{
    // Works as Update22 with a limit of 30. The member list is replaced entirely by the one given,
    // validated as on create.
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity23);
    NeedRecord(rec);
    const std::string key = Id(id);
    StoredRecord old = Require(kKindEntity23, key);
    QV3_ENTITY23 r = *rec;
    std::string name = Trim(VLT_FIELD(r, listName));
    if (name.empty())
        name = Trim(VLT_FIELD(Load<QV3_ENTITY23>(old.data), listName));
    if (name.size() > 30)
        Fail(RC_BAD_NAME);
    VLT_SET(r, listName, name);
    std::vector<uint8_t> blob = Blob23(r, Members23(r));
    UpdateRecord(kKindEntity23, key, key, blob.data(), blob.size());
    SetRecordName(kKindEntity23, key, name);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, int kind, const char *id)
{
    Transaction t(Catalogue());
    // Deleting a type-22 object fails with RC_IN_USE while any type-23 blob lists its identifier.
    // Type-23 objects are deleted without such a check.
    RequirePriv(s, kind == kKindEntity22 ? kPrivEntity22 : kPrivEntity23);
    const std::string key = Id(id);
    Require(kind, key);
    if (kind == kKindEntity22) {
        // A type-22 object listed by a type-23 object stays.
        for (auto &r : ListRecords(kKindEntity23)) {
            // Member slots start right after the header and are read in fixed steps. A trailing
            // partial slot is not read.
            for (size_t off = sizeof(QV3_ENTITY23); off + QV3_ENTITY23_MEMBER_SIZE <= r.data.size();
                 off += QV3_ENTITY23_MEMBER_SIZE)
                if (FieldText(reinterpret_cast<const char *>(r.data.data() + off), QV3_ENTITY23_MEMBER_SIZE) == key)
                    Fail(RC_IN_USE);
        }
    }
    DeleteRecord(kind, key);
    t.commit();
    return RC_OK;
}

} // namespace entities

// ---- key fields -------------------------------------------------------------------------------

namespace keyfields {

namespace {

// Key-field numbers travel as 16-bit values (some calls pass them sign-extended): they are
// compared on their low 16 bits.
int32_t Number16(int32_t number)
{
    // -32767 passed sign-extended is 0xFFFF8001 and becomes 0x8001, equal to 32769 passed
    // unsigned.
    return number & 0xFFFF;
}

StoredRecord Require(int32_t number)
{
    // Lookup is by the record's number, because the key of a key field is its name.
    auto r = GetRecordByNumber(kKindKeyField, Number16(number));
    if (!r)
        Fail(RC_NOT_FOUND);
    return std::move(*r);
}

// Key-field numbers of an index-class definition blob.
std::vector<int> FieldsOf(const std::vector<uint8_t> &blob)
{
    // Field entries follow the index-class header at a stride of sizeof(QV3_INDEXCLASSFIELD). A
    // blob no longer than the header gives an empty list.
    std::vector<int> out;
    for (size_t off = sizeof(QV3_INDEXCLASS); off + sizeof(QV3_INDEXCLASSFIELD) <= blob.size();
         off += sizeof(QV3_INDEXCLASSFIELD)) {
        QV3_INDEXCLASSFIELD f;
        std::memcpy(&f, blob.data() + off, sizeof f);
        out.push_back(f.keyFieldNo);
    }
    return out;
}

std::vector<int16_t> UsedBy(int32_t number)
{
    std::vector<int16_t> classes;
    // Scans every index class and collects the numbers of those whose fields name the key field,
    // compared on 16 bits. The order is that of ListRecords, and a class is added at most once.
    for (auto &r : ListRecords(kKindIndexClass)) {
        auto f = FieldsOf(r.data);
        if (std::find_if(f.begin(), f.end(), [&](int n) { return Number16(n) == Number16(number); }) != f.end())
            classes.push_back(static_cast<int16_t>(r.number));
    }
    return classes;
}

} // namespace

int32_t List(Session &, QV3_RESULT *b)
{
    // Without a result block the store is not read at all.
    if (!b)
        return RC_OK;
    // Streamed from the store straight into the reply's entries, as the records are read.
    RecordReply reply(sizeof(QV3_KEYFIELDENTRY));
    RecordCursor rows(kKindKeyField, true);
    // An entry takes about the room of a stored key field (record and key): room for as many
    // as the catalogue's file could hold is reserved (address space; pages taken as written).
    reply.Reserve(CatalogueBytes());
    while (rows.Next()) {
        // The record's size was checked: it holds a whole QV3_KEYFIELD.
        const char *language = reinterpret_cast<const char *>(rows.Data()) + offsetof(QV3_KEYFIELD, language);
        QV3_KEYFIELDENTRY e{};
        e.number = static_cast<int16_t>(rows.Number());
        // The name is the record's key, cut to leave the last byte of the zero-initialised entry
        // as its terminator.
        std::memcpy(e.name, rows.Key().data(), std::min(rows.Key().size(), sizeof e.name - 1));
        // strnlen bounds the read to the language field, since the stored field need not be
        // terminated.
        std::memcpy(e.text, language, std::min(strnlen(language, sizeof(QV3_KEYFIELD::language)), sizeof e.text - 1));
        std::memcpy(reply.Next(), &e, sizeof e);
    }
    // Finish hands the filled entries over to b.
    reply.Finish(b, "key fields");
    return RC_OK;
}

int32_t QueryOne(Session &, int32_t number, QV3_RESULT *b)
{
    StoredRecord r = Require(number);
    // One reply record, copied as in Read22.
    uint8_t *p = ReplyRecords(b, sizeof(QV3_KEYFIELD), 1, "key field");
    if (p)
        std::memcpy(p, r.data.data(), std::min(sizeof(QV3_KEYFIELD), r.data.size()));
    return RC_OK;
}

int32_t Usage(Session &, int32_t number, QV3_RESULT *b)
{
    // An unknown key field fails first. A known one replies the 16-bit numbers of the classes
    // using it, possibly none.
    Require(number);
    auto classes = UsedBy(number);
    uint8_t *p = ReplyRecords(b, sizeof(int16_t), classes.size(), "key-field usage");
    if (p)
        std::memcpy(p, classes.data(), classes.size() * sizeof(int16_t));
    return RC_OK;
}

int32_t Create(Session &s, const QV3_KEYFIELD *rec, QV3_RESULT *b)
{
    RequirePriv(s, kPrivKeyFields);
    NeedRecord(rec);
    QV3_KEYFIELD k = *rec;
    const std::string name = NameArg(VLT_FIELD(k, name), 32);
    VLT_SET(k, name, name);
    // attrFlag is forced to 1 whatever the caller sent. The name limit is 32.
    k.attrFlag = 1;
    Transaction t(Catalogue());
    RequirePriv(s, kPrivKeyFields);
    // Numbers start at 100, so a lower value from NextNumber is raised to 100. Above 0xFFFF no
    // 16-bit number remains.
    const int64_t number = std::max<int64_t>(NextNumber(kKindKeyField), 100);
    if (number > 0xFFFF)
        Fail(RC_SERVER_ERROR);   // every 16-bit number is taken
    // The name is the record key. The same name is stored as the role-0 text in the record's
    // language, so Names lists it.
    InsertRecord(kKindKeyField, name, number, &k, sizeof k);
    PutText(kKindKeyField, number, VLT_FIELD(k, language), 0, name);
    t.commit();
    ReplyNumber(b, static_cast<intptr_t>(number));
    return RC_OK;
}

// flag 1: the attributes and the name in the record's language change; flag 0 (a key field in
// use, or the copies for further languages): only the name in the record's language.
int32_t Update(Session &s, int32_t number, const QV3_KEYFIELD *rec, int32_t flag)
{
    Transaction t(Catalogue());
    RequirePriv(s, kPrivKeyFields);
    NeedRecord(rec);
    StoredRecord old = Require(number);
    const QV3_KEYFIELD stored = Load<QV3_KEYFIELD>(old.data);
    const std::string name = NameArg(VLT_FIELD(*rec, name), 32);
    const std::string primary = Trim(VLT_FIELD(stored, language));
    std::string language = Trim(VLT_FIELD(*rec, language));
    if (language.empty())
        language = primary;
    // Flag 1 takes the whole record from the caller; flag 0 keeps the stored attributes and takes
    // only the name. Either way cb is reset and the stored primary language is kept.
    QV3_KEYFIELD k = flag ? *rec : stored;
    k.cb = sizeof k;
    k.attrFlag = 1;
    VLT_SET(k, language, primary);
    std::string key = old.key;
    // A name in the primary language renames the key itself; in any other language the key stays
    // and only a text row changes. With primary "EN", language "DE" and name "Preis", the key is
    // unchanged and (number, "DE", 0, "Preis") is written. An empty language counts as the
    // primary.
    if (language == primary) {
        key = name;
        VLT_SET(k, name, name);
    } else {
        VLT_SET(k, name, old.key);
    }
    // While an index class uses the key field its definition stays as it is: only names.
    if (flag && !UsedBy(number).empty() &&
        (k.dataType != stored.dataType || k.subType != stored.subType || k.lowerLimit != stored.lowerLimit ||
         k.upperLimit != stored.upperLimit))
        Fail(RC_IN_USE);
    UpdateRecord(kKindKeyField, old.key, key, &k, sizeof k);
    // Texts are keyed by old.number, which a rename does not change.
    PutText(kKindKeyField, old.number, language, 0, name);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, int32_t number)
{
    Transaction t(Catalogue());
    RequirePriv(s, kPrivKeyFields);
    StoredRecord old = Require(number);
    // Refused with RC_IN_USE while any index class lists the key field. Otherwise its texts are
    // dropped together with the record.
    if (!UsedBy(number).empty())
        Fail(RC_IN_USE);
    DeleteRecord(kKindKeyField, old.key);
    DropTexts(kKindKeyField, old.number);
    t.commit();
    return RC_OK;
}

int32_t Names(Session &, int32_t number, QV3_RESULT *b)
{
    StoredRecord r = Require(number);
    QV3_KEYFIELD k = Load<QV3_KEYFIELD>(r.data);
    // The key doubles as the name in the primary language, so it is the own text.
    return ReplyTexts(kKindKeyField, r.number, 0, Trim(VLT_FIELD(k, language)), r.key, b);
}

} // namespace keyfields

// ---- index classes ----------------------------------------------------------------------------

namespace indexclasses {

namespace {

// Definitions of kind 1 are the classes themselves (kind 3, keyed by name); those of kind 2
// are kept under their class number.
constexpr int kKindDefinition2 = kKindIndexClassDefinition2;

std::string Kind2Key(int32_t number)
{
    char k[16];
    // Class 12 gives "000012". The mask keeps the value in 0..65535, which is at most six digits.
    std::snprintf(k, sizeof k, "%06d", number & 0xFFFF);
    return k;
}

StoredRecord Require(int32_t number)
{
    // Class numbers are matched on their low 16 bits, like key-field numbers.
    auto r = GetRecordByNumber(kKindIndexClass, number & 0xFFFF);
    if (!r)
        Fail(RC_NOT_FOUND);
    return std::move(*r);
}

bool IsSystemClass(int32_t number)
{
    // Classes 4 and 5 cannot be redefined or deleted: Update and Delete fail with RC_BUILTIN, and
    // CheckChange reports it.
    return number == 4 || number == 5;
}

std::vector<uint8_t> Blob(QV3_INDEXCLASS rec)
{
    // A negative count, or a positive count with no fields, is RC_BAD_ARGUMENT. Every field must
    // name an existing key field, and cb is reset per field.
    if (rec.fieldCount < 0 || (rec.fieldCount > 0 && !rec.fields))
        Fail(RC_BAD_ARGUMENT);
    std::vector<uint8_t> out(sizeof rec + size_t(rec.fieldCount) * sizeof(QV3_INDEXCLASSFIELD));
    for (int i = 0; i < rec.fieldCount; ++i) {
        QV3_INDEXCLASSFIELD f = rec.fields[i];
        if (!GetRecordByNumber(kKindKeyField, f.keyFieldNo))
            Fail(RC_NOT_FOUND);
        f.cb = sizeof f;
        std::memcpy(out.data() + sizeof rec + size_t(i) * sizeof f, &f, sizeof f);
    }
    // The stored header keeps no pointer. The fields follow it in the blob.
    rec.fields = nullptr;
    std::memcpy(out.data(), &rec, sizeof rec);
    return out;
}

// A stored definition as a reply: the record, then its fields, the pointer into the buffer.
void ReplyDefinition(const std::vector<uint8_t> &blob, QV3_RESULT *b)
{
    if (!b)
        return;
    auto *p = static_cast<uint8_t *>(AllocReply(blob.size(), "index-class definition"));
    std::memcpy(p, blob.data(), blob.size());
    QV3_INDEXCLASS *rec = reinterpret_cast<QV3_INDEXCLASS *>(p);
    // The count is recomputed from the blob length, so the stored header's fieldCount is not
    // relied on.
    rec->fieldCount = static_cast<int16_t>((blob.size() - sizeof(QV3_INDEXCLASS)) / sizeof(QV3_INDEXCLASSFIELD));
    rec->fields = rec->fieldCount ? reinterpret_cast<QV3_INDEXCLASSFIELD *>(p + sizeof(QV3_INDEXCLASS)) : nullptr;
    b->data = reinterpret_cast<intptr_t>(p);
    b->count = 1;
    b->kind = 1;
}

void ReplyEntries(const std::vector<std::pair<int64_t, QV3_INDEXCLASS>> &classes, QV3_RESULT *b)
{
    // Entries carry the number from the pair, plus the name and text112 from the header.
    uint8_t *p = ReplyRecords(b, sizeof(QV3_INDEXCLASSENTRY), classes.size(), "index classes");
    for (size_t i = 0; i < classes.size(); ++i) {
        QV3_INDEXCLASSENTRY e{};
        e.number = static_cast<int16_t>(classes[i].first);
        VLT_SET(e, name, VLT_FIELD(classes[i].second, name));
        VLT_SET(e, text, VLT_FIELD(classes[i].second, text112));
        std::memcpy(p + i * sizeof e, &e, sizeof e);
    }
}

} // namespace

int32_t List(Session &, QV3_RESULT *b)
{
    std::vector<std::pair<int64_t, QV3_INDEXCLASS>> classes;
    for (auto &r : ListRecords(kKindIndexClass))
        classes.emplace_back(r.number, Load<QV3_INDEXCLASS>(r.data));
    ReplyEntries(classes, b);
    return RC_OK;
}

int32_t ListFor(Session &, int32_t number, QV3_RESULT *b)
{
    Require(number);
    std::vector<std::pair<int64_t, QV3_INDEXCLASS>> classes;
    for (auto &r : ListRecords(kKindDefinition2)) {
        QV3_INDEXCLASS d = Load<QV3_INDEXCLASS>(r.data);
        // Kind-2 definitions are matched to the class by their classNo on 16 bits. Each entry
        // carries the definition record's own number.
        if ((d.classNo & 0xFFFF) == (number & 0xFFFF))
            classes.emplace_back(r.number, d);
    }
    ReplyEntries(classes, b);
    return RC_OK;
}

int32_t QueryDefinition(Session &, int32_t kind, int32_t number, QV3_RESULT *b)
{
    // Kind 1 is the class record; kind 2 prefers the separately stored definition.
    if (kind != 1 && kind != 2)
        Fail(RC_BAD_ARGUMENT);
    if (kind == 1) {
        ReplyDefinition(Require(number).data, b);
        return RC_OK;
    }
    // A class whose definition of kind 2 was never stored separately answers with its own
    // definition (the system reads system class 5 and every edited class that way).
    if (auto r = GetRecord(kKindDefinition2, Kind2Key(number)))
        ReplyDefinition(r->data, b);
    else
        ReplyDefinition(Require(number).data, b);
    return RC_OK;
}

int32_t Probe(Session &, int32_t number)
{
    Require(number);
    return RC_OK;
}

int32_t Create(Session &s, const QV3_INDEXCLASS *rec, QV3_RESULT *b)
{
    RequirePriv(s, kPrivIndexClasses);
    NeedRecord(rec);
    QV3_INDEXCLASS r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, name), 73);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivIndexClasses);
    // Numbers start at 10. Above 0x7FFF the number would not fit classNo, an int16_t.
    const int64_t number = std::max<int64_t>(NextNumber(kKindIndexClass), 10);
    if (number > 0x7FFF)
        Fail(RC_BAD_ARGUMENT);
    r.classNo = static_cast<int16_t>(number);
    VLT_SET(r, name, name);
    std::vector<uint8_t> blob = Blob(r);
    InsertRecord(kKindIndexClass, name, number, blob.data(), blob.size());
    PutText(kKindIndexClass, number, VLT_FIELD(r, language), 0, name);
    // The description is kept as a role-1 text only when it is not blank; the name is always role
    // 0.
    if (!Trim(VLT_FIELD(r, text112)).empty())
        PutText(kKindIndexClass, number, VLT_FIELD(r, language), 1, VLT_FIELD(r, text112));
    t.commit();
    ReplyNumber(b, static_cast<intptr_t>(number));
    return RC_OK;
}

int32_t Update(Session &s, const QV3_INDEXCLASS *rec, int32_t kind, int32_t number, int32_t)
{
    RequirePriv(s, kPrivIndexClasses);
    NeedRecord(rec);
    if (kind != 1 && kind != 2)
        Fail(RC_BAD_ARGUMENT);
    number &= 0xFFFF;
    QV3_INDEXCLASS r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, name), 73);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivIndexClasses);
    // Kind 2 inserts or replaces the separate definition under Kind2Key. The class record and its
    // texts are untouched.
    if (kind == 2) {
        std::vector<uint8_t> blob = Blob(r);
        const std::string key = Kind2Key(number);
        if (RecordExists(kKindDefinition2, key))
            UpdateRecord(kKindDefinition2, key, key, blob.data(), blob.size());
        else
            InsertRecord(kKindDefinition2, key, number, blob.data(), blob.size());
        t.commit();
        return RC_OK;
    }
    StoredRecord old = Require(number);
    QV3_INDEXCLASS stored = Load<QV3_INDEXCLASS>(old.data);
    const std::string language = Trim(VLT_FIELD(r, language));
    // A non-blank description becomes the role-1 text, in the given language or else the stored
    // one.
    if (!Trim(VLT_FIELD(r, text112)).empty())
        PutText(kKindIndexClass, number, language.empty() ? VLT_FIELD(stored, language) : language, 1,
                VLT_FIELD(r, text112));
    // A language other than the stored one only adds a name text. The same or an empty language
    // redefines the class, which is refused for classes 4 and 5.
    if (!language.empty() && language != Trim(VLT_FIELD(stored, language))) {
        PutText(kKindIndexClass, number, language, 0, name);
    } else {
        if (IsSystemClass(number))
            Fail(RC_BUILTIN);
        r.classNo = static_cast<int16_t>(number);
        VLT_SET(r, name, name);
        std::vector<uint8_t> blob = Blob(r);
        // The key becomes the new name. The UPDATE that follows sets the number under that new key
        // to the class number.
        UpdateRecord(kKindIndexClass, old.key, name, blob.data(), blob.size());
        Stmt(Catalogue().handle(), "UPDATE records SET number=? WHERE kind=? AND key=?")
            .bind(1, number).bind(2, kKindIndexClass).bind(3, name).exec();
        PutText(kKindIndexClass, number, VLT_FIELD(stored, language), 0, name);
    }
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, int32_t kind, int32_t number)
{
    RequirePriv(s, kPrivIndexClasses);
    number &= 0xFFFF;
    if (kind != 1 && kind != 2)
        Fail(RC_BAD_ARGUMENT);
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivIndexClasses);
    if (kind == 2) {
        // Kind 2 removes only the separate definition.
        DeleteRecord(kKindDefinition2, Kind2Key(number));
    } else {
        if (IsSystemClass(number))
            Fail(RC_BUILTIN);
        StoredRecord old = Require(number);
        DeleteRecord(kKindIndexClass, old.key);
        DropTexts(kKindIndexClass, number);
        // Class indexes are keyed "number/name" with an unpadded number, so class 12 removes every
        // key matching "12/%".
        Stmt(db.handle(), "DELETE FROM records WHERE kind=? AND key LIKE ?")
            .bind(1, kKindClassIndex).bind(2, std::to_string(number) + "/%").exec();
        if (RecordExists(kKindDefinition2, Kind2Key(number)))
            DeleteRecord(kKindDefinition2, Kind2Key(number));
    }
    t.commit();
    return RC_OK;
}

int32_t CheckChange(Session &, int32_t number, QV3_RESULT *b)
{
    Require(number);
    // The result travels as the reply number, RC_BUILTIN for classes 4 and 5 and 0 otherwise,
    // while the call itself returns RC_OK.
    ReplyNumber(b, IsSystemClass(number & 0xFFFF) ? RC_BUILTIN : 0);
    return RC_OK;
}

int32_t ListIndexes(Session &, int32_t number, QV3_RESULT *b)
{
    Require(number);
    std::vector<StoredRecord> recs;
    Stmt st(Catalogue().handle(), "SELECT key FROM records WHERE kind=? AND key LIKE ? ORDER BY key");
    st.bind(1, kKindClassIndex).bind(2, std::to_string(number & 0xFFFF) + "/%");
    while (st.step())
        if (auto r = GetRecord(kKindClassIndex, st.str(0)))
            recs.push_back(std::move(*r));
    if (!b)
        return RC_OK;
    if (recs.empty()) {
        b->data = 0;
        b->count = 0;
        return RC_OK;
    }
    // Each stored record is a header followed by its parts, so the summed sizes cover exactly all
    // headers plus all parts.
    size_t size = 0;
    for (auto &r : recs)
        size += r.data.size();
    // The index records first (stride sizeof), then the parts of each.
    auto *p = static_cast<uint8_t *>(AllocReply(size, "class indexes"));
    // Parts start after the whole header block. With two indexes of 2 and 0 parts, both parts sit
    // at p plus two header sizes; the first index points there and the second gets null.
    uint8_t *parts = p + recs.size() * sizeof(QV3_CLASSINDEX);
    for (size_t i = 0; i < recs.size(); ++i) {
        QV3_CLASSINDEX ci = Load<QV3_CLASSINDEX>(recs[i].data);
        size_t n = recs[i].data.size() - sizeof ci;
        ci.parts = n ? reinterpret_cast<QV3_CLASSINDEXPART *>(parts) : nullptr;
        std::memcpy(p + i * sizeof ci, &ci, sizeof ci);
        std::memcpy(parts, recs[i].data.data() + sizeof ci, n);
        parts += n;
    }
    b->data = reinterpret_cast<intptr_t>(p);
    b->count = static_cast<intptr_t>(recs.size());
    return RC_OK;
}

int32_t CreateIndex(Session &s, int32_t number, const QV3_CLASSINDEX *rec)
{
    Transaction t(Catalogue());
    RequirePriv(s, kPrivIndexClasses);
    NeedRecord(rec);
    Require(number);
    QV3_CLASSINDEX ci = *rec;
    // The name limit is 18. The key is "class/name", so class 12 and "BYDATE" give "12/BYDATE",
    // and a duplicate name in one class is left to InsertRecord.
    const std::string name = NameArg(VLT_FIELD(ci, name), 18);
    if (ci.partCount < 0 || (ci.partCount > 0 && !ci.parts))
        Fail(RC_BAD_ARGUMENT);
    std::vector<uint8_t> blob(sizeof ci + size_t(ci.partCount) * sizeof(QV3_CLASSINDEXPART));
    for (int i = 0; i < ci.partCount; ++i) {
        QV3_CLASSINDEXPART part = ci.parts[i];
        part.cb = sizeof part;
        std::memcpy(blob.data() + sizeof ci + size_t(i) * sizeof part, &part, sizeof part);
    }
    ci.parts = nullptr;
    VLT_SET(ci, name, name);
    std::memcpy(blob.data(), &ci, sizeof ci);
    InsertRecord(kKindClassIndex, std::to_string(number & 0xFFFF) + "/" + name, number & 0xFFFF, blob.data(),
                 blob.size());
    t.commit();
    return RC_OK;
}

int32_t DeleteIndex(Session &s, int32_t number, const char *name)
{
    Transaction t(Catalogue());
    RequirePriv(s, kPrivIndexClasses);
    Need(name);
    Require(number);
    // The name is trimmed and keyed the same way as CreateIndex builds it.
    DeleteRecord(kKindClassIndex, std::to_string(number & 0xFFFF) + "/" + Trim(ArgText(name)));
    t.commit();
    return RC_OK;
}

int32_t Texts(Session &, int32_t number, int role, QV3_RESULT *b)
{
    StoredRecord r = Require(number);
    // Role 0 lists names, with the class's own language first. Other roles list only the stored
    // texts.
    if (role == 0) {
        QV3_INDEXCLASS c = Load<QV3_INDEXCLASS>(r.data);
        return ReplyTexts(kKindIndexClass, number & 0xFFFF, 0, Trim(VLT_FIELD(c, language)), r.key, b);
    }
    return ReplyTexts(kKindIndexClass, number & 0xFFFF, role, "", "", b);
}

} // namespace indexclasses

// ---- items of the system index classes ---------------------------------------------------------

namespace items {

namespace {

// One open item: the item identifier, its class, the mode, the owning session and the attribute
// values set but not yet written.
struct OpenItem {
    std::string id;
    int32_t classNo = 0;
    int32_t mode = 0;
    QV3HANDLE session = 0;
    std::map<int32_t, std::string> changes;
};

std::map<QV3HANDLE, OpenItem> &OpenItems()
{
    // Allocated once on first use and never destroyed.
    static auto *m = new std::map<QV3HANDLE, OpenItem>;
    return *m;
}

// Pre-incremented on each Open, so the first handle is 0x10001.
QV3HANDLE g_nextItem = 0x10000;

// Items left open by a session are closed without writing when it ends.
const bool g_itemsDropped = (RegisterSessionEndHook([](QV3HANDLE session) {
    auto &open = OpenItems();
    for (auto it = open.begin(); it != open.end();)
        it = it->second.session == session ? open.erase(it) : std::next(it);
}), true);

// A handle owned by another session is treated as unknown, RC_NOT_FOUND.
OpenItem &RequireItem(Session &s, QV3HANDLE h)
{
    auto it = OpenItems().find(h);
    if (it == OpenItems().end() || it->second.session != s.handle)
        Fail(RC_NOT_FOUND);
    return it->second;
}

} // namespace

int32_t Create(Session &s, int32_t classNo, int32_t count, const QV3_ATTRVALUE *attrs, QV3_RESULT *b)
{
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivIndexClasses);
    if (count < 0 || (count > 0 && !attrs))
        Fail(RC_BAD_ARGUMENT);
    // Each attribute record's cb must equal sizeof(QV3_ATTRVALUE); the class must exist.
    for (int32_t i = 0; i < count; ++i)
        if (attrs[i].cb != static_cast<int32_t>(sizeof(QV3_ATTRVALUE)))
            Fail(RC_BAD_ARGUMENT);
    if (!GetRecordByNumber(kKindIndexClass, classNo & 0xFFFF))
        Fail(RC_NOT_FOUND);
    char id[18];
    int64_t serial;
    {
        // The serial starts at the row count plus one and advances until an identifier is free.
        // With 5 items and "X0000000000000006" taken, the loop tries 7 next.
        Stmt st(db.handle(), "SELECT count(*) + 1 FROM items");
        st.step();
        serial = st.i64(0);
    }
    do {
        std::snprintf(id, sizeof id, "X%016lld", static_cast<long long>(serial++));
        Stmt st(db.handle(), "SELECT 1 FROM items WHERE id=?");
        st.bind(1, std::string(id));
        if (!st.step())
            break;
    } while (true);
    Stmt(db.handle(), "INSERT INTO items(id, class) VALUES(?, ?)").bind(1, std::string(id)).bind(2, classNo & 0xFFFF).exec();
    for (int32_t i = 0; i < count; ++i) {
        // Attributes with a null value are not stored.
        if (!attrs[i].value)
            continue;
        Stmt(db.handle(), "INSERT OR REPLACE INTO item_attrs(id, attr, value) VALUES(?, ?, ?)")
            .bind(1, std::string(id)).bind(2, attrs[i].attrNo).bind(3, ArgText(attrs[i].value)).exec();
    }
    t.commit();
    ReplyText(b, id, "identifier of a new item");
    return RC_OK;
}

int32_t Open(Session &s, const char *itemId, int32_t classNo, int32_t mode, QV3_RESULT *b)
{
    Need(itemId);
    const std::string id = Trim(ArgText(itemId, 17));
    Stmt st(Catalogue().handle(), "SELECT 1 FROM items WHERE id=? AND class=?");
    st.bind(1, id).bind(2, classNo & 0xFFFF);
    if (!st.step())
        Fail(RC_NOT_FOUND);
    // The item must exist in that class. A non-zero mode needs the privilege and is what allows
    // Set.
    if (mode != 0)
        RequirePriv(s, kPrivIndexClasses);
    QV3HANDLE h = ++g_nextItem;
    OpenItems()[h] = OpenItem{id, classNo & 0xFFFF, mode, s.handle, {}};
    ReplyNumber(b, h);
    return RC_OK;
}

int32_t Get(Session &s, QV3HANDLE item, int32_t attrNo, QV3_RESULT *b)
{
    OpenItem &it = RequireItem(s, item);
    std::string value;
    // A pending change wins over the stored value. An attribute with neither replies empty text.
    if (auto c = it.changes.find(attrNo); c != it.changes.end()) {
        value = c->second;
    } else {
        Stmt st(Catalogue().handle(), "SELECT value FROM item_attrs WHERE id=? AND attr=?");
        st.bind(1, it.id).bind(2, attrNo);
        if (st.step())
            value = st.str(0);
    }
    ReplyText(b, value, "item attribute");
    return RC_OK;
}

int32_t Set(Session &s, QV3HANDLE item, int32_t attrNo, const char *value)
{
    OpenItem &it = RequireItem(s, item);
    // Items opened with mode 0 are read-only.
    if (it.mode == 0)
        Fail(RC_NOT_AUTHORISED);
    it.changes[attrNo] = ArgText(value);
    return RC_OK;
}

int32_t Close(Session &s, QV3HANDLE item, int32_t discard)
{
    // Copied before the erase, because the erase destroys the map entry the reference points into.
    // The handle is gone even if the write below fails.
    OpenItem it = RequireItem(s, item);
    OpenItems().erase(item);
    if (discard || it.changes.empty())
        return RC_OK;
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivIndexClasses);  // as the user's set is now, not as it was at the opening
    for (auto &c : it.changes)
        Stmt(db.handle(), "INSERT OR REPLACE INTO item_attrs(id, attr, value) VALUES(?, ?, ?)")
            .bind(1, it.id).bind(2, c.first).bind(3, c.second).exec();
    t.commit();
    return RC_OK;
}

int32_t Search(Session &, const QV3_SEARCH *request, QV3_RESULT *b)
{
    NeedRecord(request);
    const std::string query = Trim(ArgText(request->query, 80));
    int attr = 0;
    long long value = 0;
    char tail = 0;
    // Only "A<attr> EQ <number>" with nothing after it is accepted; any trailing character makes
    // sscanf return 3. "A12 EQ 5" gives attr 12 and value 5.
    if (std::sscanf(query.c_str(), "A%d EQ %lld%c", &attr, &value, &tail) != 2)
        Fail(RC_BAD_ARGUMENT);
    Stmt st(Catalogue().handle(),
            "SELECT a.id FROM item_attrs a JOIN items i ON i.id = a.id "
            "WHERE a.attr=? AND a.value=? AND i.class=? ORDER BY a.id LIMIT 1");
    // The value is matched as decimal text, so a stored "5" matches but "05" does not. LIMIT 1
    // answers the lowest matching identifier.
    st.bind(1, attr).bind(2, std::to_string(value)).bind(3, request->classNo & 0xFFFF);
    // No hit is no failure: the reply simply has no data.
    if (st.step())
        ReplyText(b, st.str(0), "found item");
    return RC_OK;
}

} // namespace items

} // namespace vltsrv
