// The library server's configurations.
#include "srv_catalog_shared.h"

namespace vltsrv {

using namespace catalog_args;

namespace configs {

int32_t Query(Session &, QV3_RESULT *b)
{
    return ReplyKind(kKindLibSrvConfig, nullptr, sizeof(QV3_LIBSRVCONFIG), b, "library-server configurations");
}

int32_t Create(Session &s, const QV3_LIBSRVCONFIG *rec)
{
    RequirePriv(s, kPrivServers);
    NeedRecord(rec);
    QV3_LIBSRVCONFIG r = *rec;
    const std::string n = NameArg(VLT_FIELD(r, name), 16);
    VLT_SET(r, name, n);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivServers);
    InsertRecord(kKindLibSrvConfig, n, 0, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Update(Session &s, const QV3_LIBSRVCONFIG *rec)
{
    RequirePriv(s, kPrivServers);
    NeedRecord(rec);
    QV3_LIBSRVCONFIG r = *rec;
    const std::string n = Trim(VLT_FIELD(r, name));
    if (n == "TALCONFIG")
        Fail(RC_TALCONFIG);
    VLT_SET(r, name, n);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivServers);
    if (!RecordExists(kKindLibSrvConfig, n))
        Fail(RC_CONFIG_NOT_FOUND);
    UpdateRecord(kKindLibSrvConfig, n, n, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, const char *name)
{
    RequirePriv(s, kPrivServers);
    Need(name);
    const std::string n = Trim(ArgText(name));
    if (n == "TALCONFIG")
        Fail(RC_TALCONFIG);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivServers);
    if (!RecordExists(kKindLibSrvConfig, n))
        Fail(RC_CONFIG_NOT_FOUND);
    DeleteRecord(kKindLibSrvConfig, n);
    t.commit();
    return RC_OK;
}

} // namespace configs

} // namespace vltsrv
