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
// The storage-management logon's check: CheckLogonPassword, and a success forgets the
// wrong passwords.
bool CheckUserPassword(const std::string &id, const std::string &password);
// Called by CloseAll: every session of this process ends (with `catalogue`, its end hooks
// run and its row goes; without, it is only forgotten).
void EndAllSessions(Db *catalogue);

} // namespace vltsrv
