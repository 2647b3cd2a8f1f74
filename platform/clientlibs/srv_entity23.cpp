// The library server's catalogue objects of type 23: ordered lists of type-22 objects, kept as
// their identifiers after the record (list and delete: srv_entities.cpp).
#include "srv_entities.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vltsrv {

using namespace catalog_args;

namespace entities {

namespace {

// A record carries at most as many members as its 16-bit count can say; the store refuses a
// stored list of more (srv_records.cpp) rather than answer it cut short.
static_assert(QV3_ENTITY23_MAX_MEMBERS == std::numeric_limits<decltype(QV3_ENTITY23::memberCount)>::max());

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

std::vector<uint8_t> Stored23(const QV3_ENTITY23 &rec)
{
    QV3_ENTITY23 r = rec;
    RequireAccessList(r);
    return Blob23(r, Members23(r));
}

const NamedKind<QV3_ENTITY23, sizeof QV3_ENTITY23::listName> kType23{
    kKindEntity23, kPrivEntity23, &QV3_ENTITY23::listName, 30, "identifier of a new type-23 object", Stored23};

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
    return CreateNamed(s, kType23, rec, b);
}

int32_t Update23(Session &s, const char *id, const QV3_ENTITY23 *rec)
{
    return UpdateNamed(s, kType23, id, rec);
}

} // namespace entities

} // namespace vltsrv
