// Who may hand out and change privileges.
#include "srv_catalog_shared.h"
#include "srv_grants.h"

#include <algorithm>
#include <cstring>

namespace vltsrv {

using namespace catalog_args;

std::string UserPrivs(const QV3_USER &u)
{
    return PrivSetPrivileges(Trim(VLT_FIELD(u, privSet)));
}

void RequireGrantable(const Session &s, const std::string &privSet)
{
    if (!PrivsWithin(PrivSetPrivileges(privSet), s.privs))
        Fail(RC_SET_BEYOND_CALLER);
}

void RequireChangeable(const Session &s, const std::string &privs)
{
    if (!PrivsWithin(privs, s.privs))
        Fail(RC_HOLDER_BEYOND_CALLER);
}

// Names of the sets that access-list entries grant to one user (kind 3) or group (kind 2).
std::vector<std::string> SetsGrantedTo(int32_t kind, const std::string &name)
{
    std::vector<std::string> sets;
    for (const StoredRecord &r : ListRecords(kKindAccessList))
        for (const QV3_ACCESSENTRY &e : DecodeAccessList(r.data).entries) {
            std::string who = Trim(VLT_FIELD(e, name));
            if (kind == 3)
                who = Upper(who);
            if (e.kind == kind && who == name)
                sets.push_back(Trim(VLT_FIELD(e, privSet)));
        }
    return sets;
}

// A user ID or group name that access-list entries name already (entries outlive a deleted
// user or group) receives their sets when it comes into being: the caller must hold them.
void RequireGrantsGrantable(const Session &s, int32_t kind, const std::string &name)
{
    for (const std::string &set : SetsGrantedTo(kind, name))
        RequireGrantable(s, set);
}

// A group's members and the sets granted to it: the caller changes or removes them all when
// the group goes away or changes its name.
void RequireGroupChangeable(const Session &s, const std::string &group)
{
    Stmt st(Catalogue().handle(), "SELECT usr FROM members WHERE grp=?");
    st.bind(1, group);
    while (st.step())
        if (auto u = GetRecord(kKindUser, st.str(0)))
            RequireChangeable(s, UserPrivs(Load<QV3_USER>(u->data)));
    for (const std::string &set : SetsGrantedTo(2, group))
        RequireChangeable(s, PrivSetPrivileges(set));
}

// Deleting or demoting a user who holds every privilege needs another such user: the
// installation never loses its last full administrator.
void RequireAnotherFullAccount(const std::string &id)
{
    bool other = false;
    ForEachRecord(kKindUser, [&](const std::string &key, int64_t, const void *data, size_t size) {
        if (other || key == id)
            return;
        QV3_USER u{};
        std::memcpy(&u, data, std::min(sizeof u, size));
        other = GrantsEveryPrivilege(UserPrivs(u));
    });
    if (!other)
        Fail(RC_LAST_FULL_ACCOUNT);
}

} // namespace vltsrv
