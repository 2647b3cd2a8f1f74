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

std::string EntryName(const QV3_ACCESSENTRY &e)
{
    const std::string name = Trim(VLT_FIELD(e, name));
    return e.kind == 3 ? Upper(name) : name;
}

AccessGrants::AccessGrants()
{
    for (const StoredRecord &r : ListRecords(kKindAccessList))
        for (const QV3_ACCESSENTRY &e : DecodeAccessList(r.data).entries) {
            const std::string privs = PrivSetPrivileges(Trim(VLT_FIELD(e, privSet)));
            if (e.kind == 0)
                AddPrivileges(m_everyone, privs);
            else if (e.kind == 3)
                AddPrivileges(m_users[EntryName(e)], privs);
            else if (e.kind == 2)
                AddPrivileges(m_groups[EntryName(e)], privs);
        }
}

std::string AccessGrants::HeldBy(const std::string &userId, const std::string &ownPrivs) const
{
    std::string held = ownPrivs;
    AddPrivileges(held, m_everyone);
    if (auto it = m_users.find(userId); it != m_users.end())
        AddPrivileges(held, it->second);
    if (!m_groups.empty()) {
        Stmt st(Catalogue().handle(), "SELECT grp FROM members WHERE usr=?");
        st.bind(1, userId);
        while (st.step())
            if (auto it = m_groups.find(st.str(0)); it != m_groups.end())
                AddPrivileges(held, it->second);
    }
    return held;
}

std::string HeldPrivileges(const QV3_USER &u)
{
    return AccessGrants().HeldBy(Upper(Trim(VLT_FIELD(u, id))), UserPrivs(u));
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
        for (const QV3_ACCESSENTRY &e : DecodeAccessList(r.data).entries)
            if (e.kind == kind && EntryName(e) == name)
                sets.push_back(Trim(VLT_FIELD(e, privSet)));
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
    std::vector<std::string> members;
    {
        Stmt st(Catalogue().handle(), "SELECT usr FROM members WHERE grp=?");
        st.bind(1, group);
        while (st.step())
            members.push_back(st.str(0));
    }
    const AccessGrants grants;
    for (const std::string &id : members)
        if (auto u = GetRecord(kKindUser, id))
            RequireChangeable(s, grants.HeldBy(id, UserPrivs(Load<QV3_USER>(u->data))));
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
