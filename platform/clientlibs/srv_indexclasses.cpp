// The library server's index classes, their definitions and class indexes.
#include "srv_catalog_shared.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vltsrv {

using namespace catalog_args;

namespace indexclasses {

namespace {

// Definitions of kind 1 are the classes themselves (kind 3, keyed by name); those of kind 2
// are kept under their class number.
constexpr int kKindDefinition2 = kKindIndexClassDefinition2;

std::string Kind2Key(int32_t number)
{
    char k[16];
    std::snprintf(k, sizeof k, "%06d", number & 0xFFFF);
    return k;
}

StoredRecord Require(int32_t number)
{
    auto r = GetRecordByNumber(kKindIndexClass, number & 0xFFFF);
    if (!r)
        Fail(RC_NOT_FOUND);
    return std::move(*r);
}

bool IsSystemClass(int32_t number)
{
    return number == 4 || number == 5;
}

std::vector<uint8_t> Blob(QV3_INDEXCLASS rec)
{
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
    rec.fields = nullptr;
    std::memcpy(out.data(), &rec, sizeof rec);
    return out;
}

// A class or a kind-2 class is stored only with an access list that exists: one that names
// none or a missing one would stand for nothing (checked inside the writing transaction).
void RequireAccessList(const QV3_INDEXCLASS &r)
{
    if (!RecordExists(kKindAccessList, Trim(VLT_FIELD(r, accessList))))
        Fail(RC_INDEXCLASS_ACCESSLIST);
}

// The first object server of a class or kind-2 class (the first pair of its object-server page,
// by name) is one the catalogue defines, or none: a name that stands for no server would keep
// nothing on the server side and open the page with that pair empty. Checked inside the
// writing transaction.
void RequireFirstServer(const QV3_INDEXCLASS &r)
{
    const std::string server = Trim(VLT_FIELD(r, text157));
    if (!server.empty() && !RecordExists(kKindObjServer, server))
        Fail(RC_INDEXCLASS_OBJSERVER);
}

// A stored definition as a reply: the record, then its fields, the pointer into the buffer.
void ReplyDefinition(const std::vector<uint8_t> &blob, QV3_RESULT *b)
{
    if (!b)
        return;
    auto *p = static_cast<uint8_t *>(AllocReply(blob.size(), "index-class definition"));
    std::memcpy(p, blob.data(), blob.size());
    QV3_INDEXCLASS *rec = reinterpret_cast<QV3_INDEXCLASS *>(p);
    rec->fieldCount = static_cast<int16_t>((blob.size() - sizeof(QV3_INDEXCLASS)) / sizeof(QV3_INDEXCLASSFIELD));
    rec->fields = rec->fieldCount ? reinterpret_cast<QV3_INDEXCLASSFIELD *>(p + sizeof(QV3_INDEXCLASS)) : nullptr;
    b->data = reinterpret_cast<intptr_t>(p);
    b->count = 1;
    b->kind = 1;
}

// A class index as stored: its head, then its parts. The parts are those that follow the head
// (the record's size was checked); a head that counts others is damaged and refused, so that
// no caller walks past the reply.
QV3_CLASSINDEX CheckedIndexHead(const StoredRecord &r)
{
    QV3_CLASSINDEX ci = Load<QV3_CLASSINDEX>(r.data);
    const size_t parts = (r.data.size() - std::min(r.data.size(), sizeof ci)) / sizeof(QV3_CLASSINDEXPART);
    if (ci.partCount < 0 || static_cast<size_t>(ci.partCount) != parts) {
        std::fprintf(stderr, "vltlom: the catalogue's class index record \"%s\" counts %d parts but holds %zu: it is refused\n",
                     r.key.c_str(), int(ci.partCount), parts);
        throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, SQLITE_CORRUPT};
    }
    return ci;
}

void ReplyEntries(const std::vector<std::pair<int64_t, QV3_INDEXCLASS>> &classes, QV3_RESULT *b)
{
    uint8_t *p = ReplyRecords(b, sizeof(QV3_INDEXCLASSENTRY), classes.size(), "index classes");
    for (size_t i = 0; i < classes.size(); ++i) {
        QV3_INDEXCLASSENTRY e{};
        e.number = static_cast<int16_t>(classes[i].first);
        VLT_SET(e, name, VLT_FIELD(classes[i].second, name));
        VLT_SET(e, text, VLT_FIELD(classes[i].second, text112));
        std::memcpy(p + i * sizeof e, &e, sizeof e);
    }
}

// Whether another kind-2 class of the class already has that name: the kind-2 classes of one
// class are told apart by their names.
bool Kind2NameTaken(int32_t classNo, const std::string &name, int32_t except)
{
    for (const StoredRecord &d : ListRecords(kKindDefinition2)) {
        const QV3_INDEXCLASS c = Load<QV3_INDEXCLASS>(d.data);
        if ((c.classNo & 0xFFFF) == (classNo & 0xFFFF) && (d.number & 0xFFFF) != (except & 0xFFFF) &&
            (d.number & 0xFFFF) != (classNo & 0xFFFF) && Trim(VLT_FIELD(c, name)) == name)
            return true;
    }
    return false;
}

// The attribute that holds a class's number in the items of a system class: the key field
// of the first entry of that class's definition (system class 5: its kind-2 definition), else
// the installation's fixed number.
int32_t NumberAttribute(int32_t systemClass, int32_t fixed)
{
    std::optional<StoredRecord> r;
    if (systemClass == 5)
        r = GetRecord(kKindDefinition2, Kind2Key(systemClass));
    if (!r)
        r = GetRecordByNumber(kKindIndexClass, systemClass);
    if (!r || r->data.size() < sizeof(QV3_INDEXCLASS) + sizeof(QV3_INDEXCLASSFIELD))
        return fixed;
    QV3_INDEXCLASSFIELD f{};
    std::memcpy(&f, r->data.data() + sizeof(QV3_INDEXCLASS), sizeof f);
    return f.keyFieldNo;
}

// The extension items of a deleted class (in system classes 4 and 5) go with it: a class
// made later under the same number starts without the values of the one deleted.
void DropExtensionItems(int32_t number)
{
    Db &db = Catalogue();
    for (const auto &[systemClass, fixed] : {std::pair<int32_t, int32_t>{4, 12}, {5, 33}}) {
        std::vector<std::string> ids;
        Stmt st(db.handle(), "SELECT a.id FROM item_attrs a JOIN items i ON i.id = a.id "
                             "WHERE i.class=? AND a.attr=? AND a.value=?");
        st.bind(1, systemClass).bind(2, NumberAttribute(systemClass, fixed)).bind(3, std::to_string(number & 0xFFFF));
        while (st.step())
            ids.push_back(st.str(0));
        for (const std::string &id : ids) {
            Stmt(db.handle(), "DELETE FROM item_attrs WHERE id=?").bind(1, id).exec();
            Stmt(db.handle(), "DELETE FROM items WHERE id=?").bind(1, id).exec();
        }
    }
}

} // namespace

int32_t List(Session &, QV3_RESULT *b)
{
    if (!b)
        return RC_OK;
    // Streamed from the store straight into the reply's entries, as the records are read,
    // into a reply as large as the classes counted first (from an index, not their pages).
    Transaction t(Catalogue(), false);  // the count and the rows from one snapshot
    RecordReply reply(sizeof(QV3_INDEXCLASSENTRY));
    reply.ReserveRecords(CountRecords(kKindIndexClass));
    RecordCursor rows(kKindIndexClass, true);
    // The record's fields, bounded to the entry's (the record's size was checked: it holds a
    // whole QV3_INDEXCLASS).
    auto copy = [&rows](char *to, size_t width, size_t from, size_t fromWidth) {
        const char *field = reinterpret_cast<const char *>(rows.Data()) + from;
        CopyField(to, width, std::string_view(field, strnlen(field, fromWidth)));
    };
    while (rows.Next()) {
        auto *e = reinterpret_cast<QV3_INDEXCLASSENTRY *>(reply.Next());
        std::memset(e, 0, offsetof(QV3_INDEXCLASSENTRY, name));
        e->number = static_cast<int16_t>(rows.Number());
        copy(e->name, sizeof e->name, offsetof(QV3_INDEXCLASS, name), sizeof(QV3_INDEXCLASS::name));
        copy(e->text, sizeof e->text, offsetof(QV3_INDEXCLASS, text112), sizeof(QV3_INDEXCLASS::text112));
    }
    t.commit();
    reply.Finish(b, "index classes");
    return RC_OK;
}

int32_t ListFor(Session &, int32_t number, QV3_RESULT *b)
{
    number = Number16Arg(number);
    Require(number);
    std::vector<std::pair<int64_t, QV3_INDEXCLASS>> classes;
    for (auto &r : ListRecords(kKindDefinition2)) {
        QV3_INDEXCLASS d = Load<QV3_INDEXCLASS>(r.data);
        if ((d.classNo & 0xFFFF) == (number & 0xFFFF))
            classes.emplace_back(r.number, d);
    }
    ReplyEntries(classes, b);
    return RC_OK;
}

int32_t QueryDefinition(Session &, int32_t kind, int32_t number, QV3_RESULT *b)
{
    number = Number16Arg(number);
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
    number = Number16Arg(number);
    Require(number);
    return RC_OK;
}

// A number that neither a class nor a kind-2 class has: classes and kind-2 classes share one
// range, since a kind-2 class is read, listed and deleted by its own number.
static int64_t FreeNumber()
{
    int64_t number = std::max<int64_t>(NextNumber(kKindIndexClass), 10);
    while (GetRecordByNumber(kKindIndexClass, number) || RecordExists(kKindDefinition2, Kind2Key(int32_t(number))))
        ++number;
    if (number > 0x7FFF)
        Fail(RC_BAD_ARGUMENT);
    return number;
}

// classNo 0 creates a class; a class's number creates a kind-2 class of that class, listed
// for it and kept under a number of its own.
int32_t Create(Session &s, const QV3_INDEXCLASS *rec, int32_t classNo, QV3_RESULT *b)
{
    RequirePriv(s, kPrivIndexClasses);
    NeedRecord(rec);
    QV3_INDEXCLASS r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, name), 73);
    if (classNo != 0)
        classNo = Number16Arg(classNo);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivIndexClasses);
    RequireLanguage(Trim(VLT_FIELD(r, language)));
    if (classNo != 0) {
        Require(classNo);
        if (Kind2NameTaken(classNo, name, 0))
            Fail(RC_EXISTS);
    }
    RequireAccessList(r);
    RequireFirstServer(r);
    const int64_t number = FreeNumber();
    VLT_SET(r, name, name);
    if (classNo != 0) {
        r.classNo = static_cast<int16_t>(classNo & 0xFFFF);
        r.kind2ClassNo = static_cast<int16_t>(number);
        std::vector<uint8_t> blob = Blob(r);
        InsertRecord(kKindDefinition2, Kind2Key(int32_t(number)), number, blob.data(), blob.size());
        PutText(kKindDefinition2, number, VLT_FIELD(r, language), 0, name);
        t.commit();
        ReplyNumber(b, static_cast<intptr_t>(number));
        return RC_OK;
    }
    r.classNo = static_cast<int16_t>(number);
    std::vector<uint8_t> blob = Blob(r);
    InsertRecord(kKindIndexClass, name, number, blob.data(), blob.size());
    PutText(kKindIndexClass, number, VLT_FIELD(r, language), 0, name);
    if (!Trim(VLT_FIELD(r, text112)).empty())
        PutText(kKindIndexClass, number, VLT_FIELD(r, language), 1, VLT_FIELD(r, text112));
    t.commit();
    ReplyNumber(b, static_cast<intptr_t>(number));
    return RC_OK;
}

int32_t Update(Session &s, const QV3_INDEXCLASS *rec, int32_t kind, int32_t number, int32_t flag)
{
    RequirePriv(s, kPrivIndexClasses);
    NeedRecord(rec);
    if (kind != 1 && kind != 2)
        Fail(RC_BAD_ARGUMENT);
    number = Number16Arg(number);
    QV3_INDEXCLASS r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, name), 73);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivIndexClasses);
    if (kind == 2) {
        const std::string key = Kind2Key(number);
        auto stored = GetRecord(kKindDefinition2, key);
        // A definition of kind 2 is a kind-2 class's (stored under its number) or a class's own
        // (under the class's number), and belongs to a class that exists: numbers that name
        // neither are refused as the create refuses them.
        if (!stored)
            Require(number);
        r.classNo = static_cast<int16_t>(Number16Arg(r.classNo));
        Require(r.classNo);
        std::vector<uint8_t> blob = Blob(r);
        const std::string language = Trim(VLT_FIELD(r, language));
        if (!language.empty())
            RequireLanguage(language);
        // Flag 0 in another language names the kind-2 class in that language: the definition
        // stays as it is.
        if (stored && flag == 0 && !language.empty() &&
            language != Trim(VLT_FIELD(Load<QV3_INDEXCLASS>(stored->data), language))) {
            PutText(kKindDefinition2, number, language, 0, name);
            t.commit();
            return RC_OK;
        }
        if (Kind2NameTaken(r.classNo, name, number))
            Fail(RC_EXISTS);
        RequireAccessList(r);
        RequireFirstServer(r);
        if (stored)
            UpdateRecord(kKindDefinition2, key, key, blob.data(), blob.size());
        else
            InsertRecord(kKindDefinition2, key, number, blob.data(), blob.size());
        t.commit();
        return RC_OK;
    }
    StoredRecord old = Require(number);
    QV3_INDEXCLASS stored = Load<QV3_INDEXCLASS>(old.data);
    const std::string language = Trim(VLT_FIELD(r, language));
    if (!language.empty())
        RequireLanguage(language);
    if (!Trim(VLT_FIELD(r, text112)).empty())
        PutText(kKindIndexClass, number, language.empty() ? VLT_FIELD(stored, language) : language, 1,
                VLT_FIELD(r, text112));
    if (!language.empty() && language != Trim(VLT_FIELD(stored, language))) {
        PutText(kKindIndexClass, number, language, 0, name);
    } else {
        if (IsSystemClass(number))
            Fail(RC_BUILTIN);
        RequireAccessList(r);
        RequireFirstServer(r);
        r.classNo = static_cast<int16_t>(number);
        VLT_SET(r, name, name);
        std::vector<uint8_t> blob = Blob(r);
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
    number = Number16Arg(number);
    if (kind != 1 && kind != 2)
        Fail(RC_BAD_ARGUMENT);
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivIndexClasses);
    if (kind == 2) {
        DeleteRecord(kKindDefinition2, Kind2Key(number));
        DropTexts(kKindDefinition2, number);
        // A kind-2 class's extension items go with it; a class's own definition of kind 2 has
        // none of its own: the class's items stay with the class.
        if (!GetRecordByNumber(kKindIndexClass, number))
            DropExtensionItems(number);
    } else {
        if (IsSystemClass(number))
            Fail(RC_BUILTIN);
        StoredRecord old = Require(number);
        // Another class's reference page names it by number.
        RequireUnnamed(kKindIndexClass, old.key,
                       {[&] { return ClassExtensionNaming(4, {12}, std::to_string(number), number); }});
        DeleteRecord(kKindIndexClass, old.key);
        DropTexts(kKindIndexClass, number);
        DropExtensionItems(number);
        Stmt(db.handle(), "DELETE FROM records WHERE kind=? AND key LIKE ?")
            .bind(1, kKindClassIndex).bind(2, std::to_string(number) + "/%").exec();
        // Its own kind-2 definition and the kind-2 classes listed for it go with it.
        for (const StoredRecord &d : ListRecords(kKindDefinition2)) {
            if (d.key == Kind2Key(number) || (Load<QV3_INDEXCLASS>(d.data).classNo & 0xFFFF) == number) {
                DeleteRecord(kKindDefinition2, d.key);
                DropTexts(kKindDefinition2, d.number);
                DropExtensionItems(int32_t(d.number));
            }
        }
    }
    t.commit();
    return RC_OK;
}

int32_t CheckChange(Session &, int32_t number, QV3_RESULT *b)
{
    number = Number16Arg(number);
    Require(number);
    ReplyNumber(b, IsSystemClass(number & 0xFFFF) ? RC_BUILTIN : 0);
    return RC_OK;
}

int32_t ListIndexes(Session &, int32_t number, QV3_RESULT *b)
{
    number = Number16Arg(number);
    Require(number);
    std::vector<StoredRecord> recs;
    Stmt st(Catalogue().handle(), "SELECT key FROM records WHERE kind=? AND key LIKE ? ORDER BY key");
    st.bind(1, kKindClassIndex).bind(2, std::to_string(number & 0xFFFF) + "/%");
    while (st.step())
        if (auto r = GetRecord(kKindClassIndex, st.str(0)))
            recs.push_back(std::move(*r));
    std::vector<QV3_CLASSINDEX> heads;
    for (const StoredRecord &r : recs)
        heads.push_back(CheckedIndexHead(r));
    if (!b)
        return RC_OK;
    if (recs.empty()) {
        b->data = 0;
        b->count = 0;
        return RC_OK;
    }
    size_t size = 0;
    for (auto &r : recs)
        size += r.data.size();
    // The index records first (stride sizeof), then the parts of each.
    auto *p = static_cast<uint8_t *>(AllocReply(size, "class indexes"));
    uint8_t *parts = p + recs.size() * sizeof(QV3_CLASSINDEX);
    for (size_t i = 0; i < recs.size(); ++i) {
        QV3_CLASSINDEX ci = heads[i];
        size_t n = recs[i].data.size() - sizeof ci;
        ci.parts = n ? reinterpret_cast<QV3_CLASSINDEXPART *>(parts) : nullptr;
        std::memcpy(p + i * sizeof ci, &ci, sizeof ci);
        std::memcpy(parts, recs[i].data.data() + sizeof ci, n);
        parts += n;
    }
    b->data = reinterpret_cast<intptr_t>(p);
    b->count = static_cast<intptr_t>(recs.size());
    b->kind = 1;   // records present
    return RC_OK;
}

int32_t CreateIndex(Session &s, int32_t number, const QV3_CLASSINDEX *rec)
{
    number = Number16Arg(number);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivIndexClasses);
    NeedRecord(rec);
    const StoredRecord cls = Require(number);
    QV3_CLASSINDEX ci = *rec;
    const std::string name = NameArg(VLT_FIELD(ci, name), 18);
    if (ci.partCount < 0 || (ci.partCount > 0 && !ci.parts))
        Fail(RC_BAD_ARGUMENT);
    // An index is made of the class's own key fields, each once.
    std::vector<int> fields;
    for (size_t off = sizeof(QV3_INDEXCLASS); off + sizeof(QV3_INDEXCLASSFIELD) <= cls.data.size();
         off += sizeof(QV3_INDEXCLASSFIELD)) {
        QV3_INDEXCLASSFIELD f;
        std::memcpy(&f, cls.data.data() + off, sizeof f);
        fields.push_back(f.keyFieldNo & 0xFFFF);
    }
    std::vector<uint8_t> blob(sizeof ci + size_t(ci.partCount) * sizeof(QV3_CLASSINDEXPART));
    std::vector<int> used;
    for (int i = 0; i < ci.partCount; ++i) {
        QV3_CLASSINDEXPART part = ci.parts[i];
        const int field = part.keyFieldNo & 0xFFFF;
        if (std::find(fields.begin(), fields.end(), field) == fields.end() ||
            std::find(used.begin(), used.end(), field) != used.end())
            Fail(RC_BAD_ARGUMENT);
        used.push_back(field);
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
    number = Number16Arg(number);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivIndexClasses);
    Need(name);
    Require(number);
    DeleteRecord(kKindClassIndex, std::to_string(number & 0xFFFF) + "/" + Trim(ArgText(name)));
    t.commit();
    return RC_OK;
}

int32_t Texts(Session &, int32_t number, int role, QV3_RESULT *b)
{
    number = Number16Arg(number);
    // The names of a kind-2 class (a number no class has): its name in the language of its
    // definition, then the names given to it in the other languages.
    if (role == 0 && !GetRecordByNumber(kKindIndexClass, number & 0xFFFF))
        if (auto d = GetRecord(kKindDefinition2, Kind2Key(number))) {
            QV3_INDEXCLASS c = Load<QV3_INDEXCLASS>(d->data);
            return ReplyTexts(kKindDefinition2, number & 0xFFFF, 0, Trim(VLT_FIELD(c, language)),
                              Trim(VLT_FIELD(c, name)), b);
        }
    StoredRecord r = Require(number);
    if (role == 0) {
        QV3_INDEXCLASS c = Load<QV3_INDEXCLASS>(r.data);
        return ReplyTexts(kKindIndexClass, number & 0xFFFF, 0, Trim(VLT_FIELD(c, language)), r.key, b);
    }
    return ReplyTexts(kKindIndexClass, number & 0xFFFF, role, "", "", b);
}

} // namespace indexclasses

MaybeReferrer catalog_args::ClassExtensionNaming(int systemClass, std::initializer_list<int> positions,
                                                 const std::string &value, int64_t exceptClass)
{
    const int32_t first = indexclasses::NumberAttribute(systemClass, systemClass == 4 ? 12 : 33);
    for (const int position : positions) {
        Stmt st(Catalogue().handle(), "SELECT n.value FROM item_attrs a JOIN items i ON i.id = a.id "
                                      "JOIN item_attrs n ON n.id = a.id AND n.attr = ? "
                                      "WHERE i.class = ? AND a.attr = ? AND a.value = ? AND n.value <> ? "
                                      "ORDER BY a.id LIMIT 1");
        st.bind(1, first).bind(2, systemClass).bind(3, first + position).bind(4, value).bind(5, std::to_string(exceptClass));
        if (!st.step())
            continue;
        const int64_t number = std::atoll(st.str(0).c_str());
        if (auto cls = GetRecordByNumber(kKindIndexClass, number))
            return Referrer{kKindIndexClass, cls->key};
        if (auto def = GetRecordByNumber(kKindIndexClassDefinition2, number))
            return Referrer{kKindIndexClass, Trim(VLT_FIELD(Load<QV3_INDEXCLASS>(def->data), name))};
        return Referrer{kKindIndexClass, st.str(0)};
    }
    return std::nullopt;
}

namespace {

// The first stored index class or kind-2 class for which `test` holds.
MaybeReferrer IndexClassWhere(const std::function<bool(const QV3_INDEXCLASS &)> &test)
{
    for (const int kind : {int(kKindIndexClass), int(kKindIndexClassDefinition2)})
        for (const StoredRecord &stored : ListRecords(kind)) {
            const QV3_INDEXCLASS c = Load<QV3_INDEXCLASS>(stored.data);
            if (test(c))
                return Referrer{kKindIndexClass, Trim(VLT_FIELD(c, name))};
        }
    return std::nullopt;
}

} // namespace

MaybeReferrer catalog_args::IndexClassNamingAccessList(const std::string &list)
{
    return IndexClassWhere([&](const QV3_INDEXCLASS &c) { return Trim(VLT_FIELD(c, accessList)) == list; });
}

MaybeReferrer catalog_args::IndexClassNamingServer(const std::string &server)
{
    return IndexClassWhere([&](const QV3_INDEXCLASS &c) { return Trim(VLT_FIELD(c, text157)) == server; });
}

void catalog_args::RenameFirstServer(const std::string &from, const std::string &to)
{
    for (const int kind : {int(kKindIndexClass), int(kKindIndexClassDefinition2)})
        for (StoredRecord &stored : ListRecords(kind)) {
            QV3_INDEXCLASS c = Load<QV3_INDEXCLASS>(stored.data);
            if (Trim(VLT_FIELD(c, text157)) != from)
                continue;
            if (to.size() >= sizeof c.text157)
                Fail(RC_BAD_NAME);
            VLT_SET(c, text157, to);
            std::memcpy(stored.data.data(), &c, std::min(sizeof c, stored.data.size()));
            UpdateRecord(kind, stored.key, stored.key, stored.data.data(), stored.data.size());
        }
}

MaybeReferrer catalog_args::IndexClassNamingRegistration(const std::string &server, const std::string &collection,
                                                          int64_t number)
{
    if (auto r = IndexClassWhere([&](const QV3_INDEXCLASS &c) {
            return Trim(VLT_FIELD(c, text157)) == server && Trim(VLT_FIELD(c, text112)) == collection;
        }))
        return r;
    return ClassExtensionNaming(4, {2, 4, 6}, std::to_string(number));
}

} // namespace vltsrv
