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

} // namespace entities

} // namespace vltsrv
