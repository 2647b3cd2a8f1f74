// The library server's catalogue objects of type 1.
#include "srv_catalog_shared.h"

namespace vltsrv {

using namespace catalog_args;

namespace entity1 {

int32_t List(Session &, QV3_RESULT *b)
{
    return ReplyKind(kKindEntity1, nullptr, sizeof(QV3_ENTITY1), b, "type-1 objects");
}

int32_t Create(Session &s, const QV3_ENTITY1 *rec)
{
    RequirePriv(s, kPrivEntity1);
    NeedRecord(rec);
    QV3_ENTITY1 r = *rec;
    const std::string n = NameArg(VLT_FIELD(r, name), 8);
    VLT_SET(r, name, n);
    VLT_SET(r, text, VLT_FIELD(r, text));
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity1);
    if (r.number == 0)
        r.number = static_cast<int16_t>(NextNumber(kKindEntity1));
    InsertRecord(kKindEntity1, n, r.number, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Update(Session &s, const QV3_ENTITY1 *rec)
{
    RequirePriv(s, kPrivEntity1);
    NeedRecord(rec);
    const std::string n = Trim(VLT_FIELD(*rec, name));
    // Read and written in one transaction: a change of another program in between is kept.
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity1);
    auto stored = GetRecord(kKindEntity1, n);
    if (!stored)
        Fail(RC_NOT_FOUND);
    QV3_ENTITY1 r = Load<QV3_ENTITY1>(stored->data);
    VLT_SET(r, text, VLT_FIELD(*rec, text));
    UpdateRecord(kKindEntity1, n, n, &r, sizeof r);
    t.commit();
    return RC_OK;
}

} // namespace entity1

} // namespace vltsrv
