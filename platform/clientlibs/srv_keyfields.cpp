// The library server's key fields.
#include "srv_catalog_shared.h"
#include "srv_install.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace keyfields {

namespace {

// Key-field numbers travel as 16-bit values (some calls pass them sign-extended): they are
// compared on their low 16 bits.
int32_t Number16(int32_t number)
{
    return number & 0xFFFF;
}

StoredRecord Require(int32_t number)
{
    auto r = GetRecordByNumber(kKindKeyField, Number16Arg(number));
    if (!r)
        Fail(RC_NOT_FOUND);
    return std::move(*r);
}

// Key-field numbers of an index-class definition blob.
std::vector<int> FieldsOf(const std::vector<uint8_t> &blob)
{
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
    for (auto &r : ListRecords(kKindIndexClass)) {
        auto f = FieldsOf(r.data);
        if (std::find_if(f.begin(), f.end(), [&](int n) { return Number16(n) == Number16(number); }) != f.end())
            classes.push_back(static_cast<int16_t>(r.number));
    }
    return classes;
}

// The first index class that names the key field: in its definition, in a definition of kind 2
// (reported as the kind-2 class it stands for) or in one of its class indexes (reported as the
// class that holds the index).
MaybeReferrer ClassNaming(int32_t number)
{
    const auto names = [&](const std::vector<int> &fields) {
        return std::any_of(fields.begin(), fields.end(), [&](int n) { return Number16(n) == Number16(number); });
    };
    for (const int kind : {int(kKindIndexClass), int(kKindIndexClassDefinition2)})
        for (const StoredRecord &r : ListRecords(kind))
            if (names(FieldsOf(r.data)))
                return Referrer{kKindIndexClass, Trim(VLT_FIELD(Load<QV3_INDEXCLASS>(r.data), name))};
    for (const StoredRecord &r : ListRecords(kKindClassIndex)) {
        std::vector<int> parts;
        for (size_t off = sizeof(QV3_CLASSINDEX); off + sizeof(QV3_CLASSINDEXPART) <= r.data.size();
             off += sizeof(QV3_CLASSINDEXPART)) {
            QV3_CLASSINDEXPART p;
            std::memcpy(&p, r.data.data() + off, sizeof p);
            parts.push_back(p.keyFieldNo);
        }
        if (names(parts)) {
            const auto cls = GetRecordByNumber(kKindIndexClass, r.number);
            return Referrer{kKindIndexClass, cls ? cls->key : r.key};
        }
    }
    return std::nullopt;
}

// A key field's limits fit its data type: lengths of type 1 from 1 up to 3984 (264 on a BAZ
// library server), one length of type 2 up to 254 (its lower limit always 1), short-integer
// values of type 3, ordered values of type 4, and digits of type 6 from 1 to 14 with at most as
// many decimals (1 or more). Types 7, 8 and 9 have no limits. Any other type is refused.
void RequireFittingLimits(const QV3_KEYFIELD &k)
{
    const int32_t lower = k.lowerLimit, upper = k.upperLimit;
    bool fits = true;
    switch (k.dataType) {
    case 1:
        fits = 1 <= lower && lower <= upper && upper <= (LibraryServerPlatform() == "VLTLSBAZ" ? 264 : 3984);
        break;
    case 2:
        fits = lower == 1 && 1 <= upper && upper <= 254;
        break;
    case 3:
        fits = -32768 <= lower && lower <= upper && upper <= 32767;
        break;
    case 4:
        fits = lower <= upper;
        break;
    case 6:
        fits = 1 <= lower && lower <= upper && upper <= 14;
        break;
    case 7:
    case 8:
    case 9:
        break;
    default:
        Fail(RC_KEYFIELD_TYPE);
    }
    if (!fits)
        Fail(k.dataType == 1 || k.dataType == 2 ? RC_KEYFIELD_LENGTH : RC_KEYFIELD_VALUES);
}

} // namespace

int32_t List(Session &, QV3_RESULT *b)
{
    if (!b)
        return RC_OK;
    // Streamed from the store straight into the reply's entries, as the records are read,
    // into a reply as large as the key fields counted first (from an index, not their pages).
    Transaction t(Catalogue(), false);  // the count and the rows from one snapshot
    RecordReply reply(sizeof(QV3_KEYFIELDENTRY));
    reply.ReserveRecords(CountRecords(kKindKeyField));
    RecordCursor rows(kKindKeyField, true);
    while (rows.Next()) {
        // The record's size was checked: it holds a whole QV3_KEYFIELD.
        const char *language = reinterpret_cast<const char *>(rows.Data()) + offsetof(QV3_KEYFIELD, language);
        QV3_KEYFIELDENTRY e{};
        e.number = static_cast<int16_t>(rows.Number());
        std::memcpy(e.name, rows.Key().data(), std::min(rows.Key().size(), sizeof e.name - 1));
        std::memcpy(e.text, language, std::min(strnlen(language, sizeof(QV3_KEYFIELD::language)), sizeof e.text - 1));
        std::memcpy(reply.Next(), &e, sizeof e);
    }
    t.commit();
    reply.Finish(b, "key fields");
    return RC_OK;
}

int32_t QueryOne(Session &, int32_t number, QV3_RESULT *b)
{
    StoredRecord r = Require(number);
    uint8_t *p = ReplyRecords(b, sizeof(QV3_KEYFIELD), 1, "key field");
    if (p)
        std::memcpy(p, r.data.data(), std::min(sizeof(QV3_KEYFIELD), r.data.size()));
    return RC_OK;
}

int32_t Usage(Session &, int32_t number, QV3_RESULT *b)
{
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
    RequireFittingLimits(k);
    const std::string name = NameArg(VLT_FIELD(k, name), 32);
    VLT_SET(k, name, name);
    k.attrFlag = 1;
    Transaction t(Catalogue());
    RequirePriv(s, kPrivKeyFields);
    RequireLanguage(Trim(VLT_FIELD(k, language)));
    const int64_t number = std::max<int64_t>(NextNumber(kKindKeyField), 100);
    if (number > 0xFFFF)
        Fail(RC_SERVER_ERROR);   // every 16-bit number is taken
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
    else
        RequireLanguage(language);
    QV3_KEYFIELD k = flag ? *rec : stored;
    k.cb = sizeof k;
    k.attrFlag = 1;
    VLT_SET(k, language, primary);
    std::string key = old.key;
    if (language == primary) {
        key = name;
        VLT_SET(k, name, name);
    } else {
        VLT_SET(k, name, old.key);
    }
    // A changed definition must fit its data type (one stored before is kept as it is); while an
    // index class uses the key field its definition stays as it is: only names.
    const bool changed = k.dataType != stored.dataType || k.lowerLimit != stored.lowerLimit ||
                         k.upperLimit != stored.upperLimit;
    if (flag && changed)
        RequireFittingLimits(k);
    if (flag && !UsedBy(number).empty() && (changed || k.subType != stored.subType))
        Fail(RC_IN_USE);
    UpdateRecord(kKindKeyField, old.key, key, &k, sizeof k);
    PutText(kKindKeyField, old.number, language, 0, name);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, int32_t number)
{
    Transaction t(Catalogue());
    RequirePriv(s, kPrivKeyFields);
    StoredRecord old = Require(number);
    // Also named by number in the classes' extension items (their reference and first pages).
    const std::string text = std::to_string(Number16(number));
    RequireUnnamed(kKindKeyField, old.key,
                   {[&] { return ClassNaming(number); }, [&] { return ClassExtensionNaming(4, {11}, text); },
                    [&] { return ClassExtensionNaming(5, {1}, text); }});
    DeleteRecord(kKindKeyField, old.key);
    DropTexts(kKindKeyField, old.number);
    t.commit();
    return RC_OK;
}

int32_t Names(Session &, int32_t number, QV3_RESULT *b)
{
    StoredRecord r = Require(number);
    QV3_KEYFIELD k = Load<QV3_KEYFIELD>(r.data);
    return ReplyTexts(kKindKeyField, r.number, 0, Trim(VLT_FIELD(k, language)), r.key, b);
}

} // namespace keyfields

} // namespace vltsrv
