// srv_grants.h - who may hand out and change privileges. Nobody gets more than the caller
// holds: a set is handed out (to a user, or through an access-list entry) only by a caller who
// holds every privilege it grants, and a user, group or access-list entry that holds more than
// the caller is not the caller's to change. The callers read `s.privs` inside the change's
// transaction (RequirePriv reads it again there).
#pragma once

#include "srv_store.h"

#include <map>
#include <string>
#include <vector>

namespace vltsrv {

// The privileges of a user's own set.
std::string UserPrivs(const QV3_USER &u);

// What access lists grant, read once: to everyone, to user IDs and to groups. Entries name
// users by ID in any case (IDs are upper-case) and groups by their name as it is.
class AccessGrants {
public:
    AccessGrants();
    // Everything a user holds: the privileges of the user's own set, and of every set that
    // entries grant to the ID, to a group the user belongs to, or to everyone.
    std::string HeldBy(const std::string &userId, const std::string &ownPrivs) const;

private:
    std::string m_everyone;
    std::map<std::string, std::string> m_users;
    std::map<std::string, std::string> m_groups;
};
// Everything a stored user holds (AccessGrants::HeldBy with the user's own set).
std::string HeldPrivileges(const QV3_USER &u);
// The user's name in an access-list entry as the server compares it: an upper-case user ID
// (kind 3), a group's name as it is (kind 2).
std::string EntryName(const QV3_ACCESSENTRY &e);
// RC_SET_BEYOND_CALLER unless the caller holds every privilege the set grants.
void RequireGrantable(const Session &s, const std::string &privSet);
// RC_HOLDER_BEYOND_CALLER unless the caller holds every privilege of `privs`.
void RequireChangeable(const Session &s, const std::string &privs);
// Names of the sets that access-list entries grant to one user (kind 3) or group (kind 2).
std::vector<std::string> SetsGrantedTo(int32_t kind, const std::string &name);
// A user ID or group name that access-list entries name already (entries outlive a deleted
// user or group) receives their sets when it comes into being: the caller must hold them.
void RequireGrantsGrantable(const Session &s, int32_t kind, const std::string &name);
// A group's members (with everything they hold) and the sets granted to it: the caller
// changes or removes them all when the group goes away or changes its name.
void RequireGroupChangeable(const Session &s, const std::string &group);
// Deleting or demoting a user who holds every privilege needs another such user: the
// installation never loses its last full administrator.
void RequireAnotherFullAccount(const std::string &id);

} // namespace vltsrv
