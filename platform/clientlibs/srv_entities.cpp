// The library server's catalogue objects of types 22 and 23, addressed by identifier.
#include "srv_catalog_shared.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace {

// Records of kinds addressed by a server-assigned identifier are keyed by it; the name is
// kept unique beside it.
std::string NewIdentifier(int kind)
{
    char id[17];
    std::snprintf(id, sizeof id, "%c%015lld", kind == kKindEntity22 ? 'A' : 'B',
                  static_cast<long long>(NextNumber(kind)));
    return id;
}

} // namespace

namespace entities {

namespace {

std::string Id(const char *id)
{
    Need(id);
    return Trim(ArgText(id, 17));
}

StoredRecord Require(int kind, const std::string &id)
{
    auto r = GetRecord(kind, id);
    if (!r)
        Fail(RC_NOT_FOUND);
    return std::move(*r);
}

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
    uint8_t *p = ReplyRecords(b, sizeof(QV3_ENTITY22), 1, "type-22 object");
    if (p)
        std::memcpy(p, r.data.data(), std::min(sizeof(QV3_ENTITY22), r.data.size()));
    return RC_OK;
}

int32_t Read23(Session &, const char *id, int32_t withMembers, QV3_RESULT *b)
{
    StoredRecord r = Require(kKindEntity23, Id(id));
    if (!b)
        return RC_OK;
    QV3_ENTITY23 rec = Load<QV3_ENTITY23>(r.data);
    size_t members = withMembers ? r.data.size() - std::min(r.data.size(), sizeof rec) : 0;
    auto *p = static_cast<uint8_t *>(AllocReply(sizeof rec + members, "type-23 object"));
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
    ReplyNumber(b, Load<QV3_ENTITY22>(r.data).number103);
    return RC_OK;
}

int32_t Create22(Session &s, const QV3_ENTITY22 *rec, QV3_RESULT *b)
{
    RequirePriv(s, kPrivEntity22);
    NeedRecord(rec);
    QV3_ENTITY22 r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, itemName), 80);
    VLT_SET(r, itemName, name);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity22);
    const std::string id = NewIdentifier(kKindEntity22);
    InsertRecord(kKindEntity22, id, NextNumber(kKindEntity22), &r, sizeof r, &name);
    t.commit();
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
    std::vector<uint8_t> blob = Blob23(r, Members23(r));
    const std::string id = NewIdentifier(kKindEntity23);
    InsertRecord(kKindEntity23, id, NextNumber(kKindEntity23), blob.data(), blob.size(), &name);
    t.commit();
    ReplyText(b, id, "identifier of a new type-23 object");
    return RC_OK;
}

int32_t Update22(Session &s, const char *id, const QV3_ENTITY22 *rec)
{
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
    RequirePriv(s, kind == kKindEntity22 ? kPrivEntity22 : kPrivEntity23);
    const std::string key = Id(id);
    Require(kind, key);
    if (kind == kKindEntity22) {
        // A type-22 object listed by a type-23 object stays.
        for (auto &r : ListRecords(kKindEntity23)) {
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

} // namespace vltsrv
