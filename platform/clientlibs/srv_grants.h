// srv_grants.h - who may hand out and change privileges. Nobody gets more than the caller
// holds: a set is handed out (to a user, or through an access-list entry) only by a caller who
// holds every privilege it grants, and a user, group or access-list entry that holds more than
// the caller is not the caller's to change. The callers read `s.privs` inside the change's
// transaction (RequirePriv reads it again there).
#pragma once

#include "srv_store.h"

#include <string>
#include <vector>

namespace vltsrv {

// The privileges of a user's own set.
std::string UserPrivs(const QV3_USER &u);
// RC_SET_BEYOND_CALLER unless the caller holds every privilege the set grants.
void RequireGrantable(const Session &s, const std::string &privSet);
// RC_HOLDER_BEYOND_CALLER unless the caller holds every privilege of `privs`.
void RequireChangeable(const Session &s, const std::string &privs);
// Names of the sets that access-list entries grant to one user (kind 3) or group (kind 2).
std::vector<std::string> SetsGrantedTo(int32_t kind, const std::string &name);
// A user ID or group name that access-list entries name already (entries outlive a deleted
// user or group) receives their sets when it comes into being: the caller must hold them.
void RequireGrantsGrantable(const Session &s, int32_t kind, const std::string &name);
// A group's members and the sets granted to it: the caller changes or removes them all when
// the group goes away or changes its name.
void RequireGroupChangeable(const Session &s, const std::string &group);
// Deleting or demoting a user who holds every privilege needs another such user: the
// installation never loses its last full administrator.
void RequireAnotherFullAccount(const std::string &id);

} // namespace vltsrv
