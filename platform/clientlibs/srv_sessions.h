// srv_sessions.h - the library server's sessions and the user data they are read from.
#pragma once

#include "srv_core.h"

#include <functional>
#include <optional>
#include <string>

namespace vltsrv {

class Db;

struct Session {
    QV3HANDLE handle = 0;
    std::string user;
    std::string privs;     // the user's privilege string, as last read from the catalogue
    std::string language;
    bool pending = false;  // logon waiting for a confirmation (7213/7214)
};
// The session of a handle, its user and privileges read again from the catalogue (a changed
// set applies at the next call, by any program); throws RC_NOT_LOGGED_ON for 0, unknown or
// ended handles, and ends the session of a user who was deleted.
Session &RequireSession(QV3HANDLE h);
Session *FindSession(QV3HANDLE h);
// Reads the session's user and privileges again (inside a change: within its transaction).
void RefreshSession(Session &s);
// Reads the session's privileges again and throws RC_NOT_AUTHORISED unless they hold privilege n.
void RequirePriv(Session &s, int n);
QV3HANDLE OpenSession(const std::string &user, const std::string &privs, const std::string &language,
                      bool pending);
// Forgets a session just opened whose transaction did not commit (no end hooks, no row).
void ForgetSession(QV3HANDLE h);
void EndSession(QV3HANDLE h);
// Ends a session in this program whose row a committed change removed already (no store call).
void EndSessionWithoutRow(QV3HANDLE h);
// Called with the handle of every session that ends (logoff, confirmation, CloseAll).
void RegisterSessionEndHook(std::function<void(QV3HANDLE)> hook);

// User data the storage-management library needs.
struct UserInfo {
    std::string id;
    std::string privSet;
    std::string privs;
    std::string language;
};
std::optional<UserInfo> FindUser(const std::string &id);

// The rows of the catalogue's sessions table, by their column "pending".
enum : int64_t { kLibrarySessionRow = 0, kPendingLogonRow = 1, kStorageSessionRow = 2 };

// Storage-management sessions have a row of their own kind in the sessions table (which the
// logon's checks pass over), so that they follow the user they were opened for through
// renames and end with the user's deletion, as the library server's sessions do.
// The storage logon's change once CheckLogonPassword accepted `verified` for `id`: in one
// transaction the user's wrong passwords are forgotten and the session's row is added; its
// handle, or 0 when the user or the password changed since the check. A store failure is
// thrown with nothing changed.
int64_t OpenStorageSession(const std::string &id, const std::string &verified);
// The user of a storage session as the catalogue holds it now, whatever the ID became;
// nullopt when the user was deleted (and the row with it).
std::optional<UserInfo> StorageSessionUser(int64_t row);
// Removes a storage session's row; a failure leaves it to the clean-up of ended programs.
void EndStorageSession(int64_t row);
// Called by CloseAll: every session of this process ends (with `catalogue`, its end hooks
// run and its row goes; without, it is only forgotten).
void EndAllSessions(Db *catalogue);

} // namespace vltsrv
