// The library server's configurations. The built-in "TALCONFIG" is never changed nor
// deleted. A configuration names its language and, when its first choice is 3, an access
// list: both must exist when it is written, so that no configuration names what is gone (a
// language or an access list that configurations name is not deleted).
#include "srv_catalog_shared.h"

namespace vltsrv {

using namespace catalog_args;

namespace configs {

namespace {

constexpr const char *kBuiltIn = "TALCONFIG";
constexpr int32_t kChoiceAccessList = 3;

// The record as it is stored: the name trimmed, the texts trimmed and ended within their
// fields (a client's record may lack the ends), the access-list name only where the first
// choice names one. The kept text is stored as sent, up to its end.
QV3_LIBSRVCONFIG Normalised(const QV3_LIBSRVCONFIG &rec, const std::string &name)
{
    QV3_LIBSRVCONFIG r = rec;
    VLT_SET(r, name, name);
    VLT_SET(r, keptText, VLT_FIELD(rec, keptText));
    VLT_SET(r, language, Upper(Trim(VLT_FIELD(rec, language))));
    const bool namesList = static_cast<int16_t>(rec.choice64) == kChoiceAccessList;
    VLT_SET(r, accessList, namesList ? Trim(VLT_FIELD(rec, accessList)) : std::string());
    return r;
}

// What the record names exists; called inside the writing transaction.
void RequireNamedObjects(const QV3_LIBSRVCONFIG &r)
{
    if (!RecordExists(kKindLanguage, VLT_FIELD(r, language)))
        Fail(RC_CONFIG_LANGUAGE);
    if (static_cast<int16_t>(r.choice64) == kChoiceAccessList && !RecordExists(kKindAccessList, VLT_FIELD(r, accessList)))
        Fail(RC_CONFIG_ACCESSLIST);
}

} // namespace

} // namespace configs

MaybeReferrer catalog_args::ConfigurationNamingAccessList(const std::string &list)
{
    for (const StoredRecord &stored : ListRecords(kKindLibSrvConfig)) {
        const auto r = Load<QV3_LIBSRVCONFIG>(stored.data);
        if (static_cast<int16_t>(r.choice64) == configs::kChoiceAccessList && Trim(VLT_FIELD(r, accessList)) == list)
            return Referrer{kKindLibSrvConfig, stored.key};
    }
    return std::nullopt;
}

namespace configs {

int32_t Query(Session &, QV3_RESULT *b)
{
    return ReplyKind(kKindLibSrvConfig, nullptr, sizeof(QV3_LIBSRVCONFIG), b, "library-server configurations");
}

int32_t Create(Session &s, const QV3_LIBSRVCONFIG *rec)
{
    RequirePriv(s, kPrivServers);
    NeedRecord(rec);
    const std::string n = NameArg(VLT_FIELD(*rec, name), 16);
    const QV3_LIBSRVCONFIG r = Normalised(*rec, n);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivServers);
    if (RecordExists(kKindLibSrvConfig, n))
        Fail(RC_EXISTS);
    RequireNamedObjects(r);
    InsertRecord(kKindLibSrvConfig, n, 0, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Update(Session &s, const QV3_LIBSRVCONFIG *rec)
{
    RequirePriv(s, kPrivServers);
    NeedRecord(rec);
    const std::string n = Trim(VLT_FIELD(*rec, name));
    if (n == kBuiltIn)
        Fail(RC_TALCONFIG);
    const QV3_LIBSRVCONFIG r = Normalised(*rec, n);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivServers);
    if (!RecordExists(kKindLibSrvConfig, n))
        Fail(RC_CONFIG_NOT_FOUND);
    RequireNamedObjects(r);
    UpdateRecord(kKindLibSrvConfig, n, n, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, const char *name)
{
    RequirePriv(s, kPrivServers);
    Need(name);
    const std::string n = Trim(ArgText(name));
    if (n == kBuiltIn)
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
