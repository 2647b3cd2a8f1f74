// The library server's catalogue objects of type 23: ordered lists of type-22 objects, kept as
// their identifiers after the record (list and delete: srv_entities.cpp).
#include "srv_entities.h"

#include <algorithm>
#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace entities {

namespace {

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

} // namespace entities

} // namespace vltsrv
