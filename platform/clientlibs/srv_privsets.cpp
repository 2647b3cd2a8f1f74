// The library server's privilege sets.
#include "srv_catalog_shared.h"

#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace {

bool IsBuiltinPrivSet(const std::string &name)
{
    return name == "MAXPRIVS" || name == "VLTRESERVED";
}

// The string must end inside its field, with a terminator before `width`, and may hold only '0'
// and '1'. An empty string passes.
bool ValidPrivString(const char *privs, size_t width)
{
    size_t n = strnlen(privs, width);
    if (n >= width)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (privs[i] != '0' && privs[i] != '1')
            return false;
    return true;
}

} // namespace

namespace privsets {

int32_t Query(Session &, const char *name, QV3_RESULT *b)
{
    return ReplyKind(kKindPrivSet, name, sizeof(QV3_PRIVSET), b, "privilege sets", RC_UNKNOWN_PRIVSET);
}

int32_t Create(Session &s, const QV3_PRIVSET *rec)
{
    RequirePriv(s, kPrivPrivSets);
    NeedRecord(rec);
    QV3_PRIVSET r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, name), sizeof r.name - 1, RC_PRIVSET_INVALID);
    if (!ValidPrivString(r.privs, sizeof r.privs))
        Fail(RC_BAD_ARGUMENT);
    VLT_SET(r, name, name);
    VLT_SET(r, description, VLT_FIELD(r, description));
    VLT_SET(r, privs, VLT_FIELD(r, privs));
    Transaction t(Catalogue());
    // The privilege is checked a second time once the transaction is open, so the insert rests on
    // what the session holds in the same change.
    RequirePriv(s, kPrivPrivSets);
    // Checked here so that a duplicate gets RC_PRIVSET_EXISTS rather than the generic RC_EXISTS of
    // InsertRecord.
    if (RecordExists(kKindPrivSet, name))
        Fail(RC_PRIVSET_EXISTS);
    InsertRecord(kKindPrivSet, name, 0, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, const char *name)
{
    RequirePriv(s, kPrivPrivSets);
    Need(name);
    const std::string n = Trim(ArgText(name));
    // The two built-in sets are refused with RC_BUILTIN before any lookup.
    if (IsBuiltinPrivSet(n))
        Fail(RC_BUILTIN);
    if (!RecordExists(kKindPrivSet, n))
        Fail(RC_UNKNOWN_PRIVSET);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivPrivSets);
    // The existence check is repeated inside the transaction because the set may have been deleted
    // between the first check and the transaction's start.
    if (!RecordExists(kKindPrivSet, n))
        Fail(RC_UNKNOWN_PRIVSET);
    // Access-list entries refer to the set by name as well: a set of that name made later
    // would be handed out through them.
    RequireUnnamed(kKindPrivSet, n,
                   {[&] { return UserReferring([&](const QV3_USER &u) { return Trim(VLT_FIELD(u, privSet)) == n; }); },
                    [&] {
                        return AccessListWithEntry([&](const QV3_ACCESSENTRY &e) { return Trim(VLT_FIELD(e, privSet)) == n; });
                    }});
    // This is reached only after RequireUnnamed has been given both tests: users whose privilege
    // set is this one, and access lists with an entry naming it. Both compare the names trimmed.
    DeleteRecord(kKindPrivSet, n);
    t.commit();
    return RC_OK;
}

} // namespace privsets

} // namespace vltsrv
