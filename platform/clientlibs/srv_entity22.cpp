// The library server's catalogue objects of type 22: read, the server's number, create and
// update (list and delete: srv_entities.cpp).
#include "srv_entities.h"

#include <algorithm>
#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace entities {

int32_t Read22(Session &, const char *id, QV3_RESULT *b)
{
    StoredRecord r = Require(kKindEntity22, Id(id));
    uint8_t *p = ReplyRecords(b, sizeof(QV3_ENTITY22), 1, "type-22 object");
    if (p)
        std::memcpy(p, r.data.data(), std::min(sizeof(QV3_ENTITY22), r.data.size()));
    return RC_OK;
}

int32_t Value22(Session &, const char *id, QV3_RESULT *b)
{
    StoredRecord r = Require(kKindEntity22, Id(id));
    ReplyNumber(b, Load<QV3_ENTITY22>(r.data).number103);
    return RC_OK;
}

namespace {

// An object's number is 0 to 9999, or -1 for none.
constexpr int16_t kNoNumber = -1, kNumberMax = 9999;

std::vector<uint8_t> Stored22(const QV3_ENTITY22 &rec)
{
    QV3_ENTITY22 r = rec;
    if (r.number103 != kNoNumber && (r.number103 < 0 || r.number103 > kNumberMax))
        Fail(RC_BAD_ARGUMENT);
    RequireAccessList(r);
    const auto *p = reinterpret_cast<const uint8_t *>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

const NamedKind<QV3_ENTITY22, sizeof QV3_ENTITY22::itemName> kType22{
    kKindEntity22, kPrivEntity22, &QV3_ENTITY22::itemName, 80, "identifier of a new type-22 object", Stored22};

} // namespace

int32_t Create22(Session &s, const QV3_ENTITY22 *rec, QV3_RESULT *b)
{
    return CreateNamed(s, kType22, rec, b);
}

int32_t Update22(Session &s, const char *id, const QV3_ENTITY22 *rec)
{
    return UpdateNamed(s, kType22, id, rec);
}

} // namespace entities

} // namespace vltsrv
