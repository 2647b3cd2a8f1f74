// The library server's sessions: opened by a logon, read again at every call, ended by a
// logoff, a deleted user or the closing of the store.
#include "srv_sessions.h"
#include "srv_install.h"
#include "srv_passwords.h"
#include "srv_privileges.h"
#include "srv_records.h"
#include "srv_sqlite.h"

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <unistd.h>

namespace vltsrv {

static std::vector<std::function<void(QV3HANDLE)>> &SessionEndHooks()
{
    static auto *hooks = new std::vector<std::function<void(QV3HANDLE)>>;
    return *hooks;
}

namespace {
std::map<QV3HANDLE, Session> g_sessions;
} // namespace

Session *FindSession(QV3HANDLE h)
{
    if (h == 0)
        return nullptr;
    auto it = g_sessions.find(h);
    return it == g_sessions.end() ? nullptr : &it->second;
}

void RefreshSession(Session &s)
{
    // The sessions table names the user (it follows a rename); a deleted user's sessions are
    // gone from it, and so is a session that a confirmed logon elsewhere ended.
    std::optional<UserInfo> info;
    {
        Stmt st(Catalogue().handle(), "SELECT user FROM sessions WHERE handle=? AND pending=0");
        st.bind(1, s.handle);
        if (st.step())
            info = FindUser(st.str(0));
    }
    if (!info) {
        EndSession(s.handle);
        throw ServerError{RC_NOT_LOGGED_ON};
    }
    s.user = info->id;
    s.privs = info->privs;
}

Session &RequireSession(QV3HANDLE h)
{
    Session *s = FindSession(h);
    if (!s || s->pending)
        throw ServerError{RC_NOT_LOGGED_ON};
    RefreshSession(*s);
    return *s;
}

void RequirePriv(Session &s, int n)
{
    RefreshSession(s);
    if (!PrivGranted(s.privs, n))
        throw ServerError{RC_NOT_AUTHORISED, n};
}

QV3HANDLE OpenSession(const std::string &user, const std::string &privs, const std::string &language, bool pending)
{
    Db &db = Catalogue();
    // Unconfirmed logons and storage sessions of programs that ended are of no use to anyone.
    {
        std::vector<int64_t> stale;
        Stmt st(db.handle(), "SELECT handle, pid FROM sessions WHERE pending<>0 AND pid<>?");
        st.bind(1, static_cast<int64_t>(getpid()));
        while (st.step())
            if (::kill(static_cast<pid_t>(st.i64(1)), 0) != 0 && errno != EPERM)
                stale.push_back(st.i64(0));
        for (int64_t h : stale)
            Stmt(db.handle(), "DELETE FROM sessions WHERE handle=?").bind(1, h).exec();
    }
    Stmt st(db.handle(), "INSERT INTO sessions(user, pid, started, pending) VALUES(?, ?, ?, ?)");
    st.bind(1, user).bind(2, static_cast<int64_t>(getpid())).bind(3, ServerNow())
        .bind(4, pending ? kPendingLogonRow : kLibrarySessionRow).exec();
    QV3HANDLE h = static_cast<QV3HANDLE>(sqlite3_last_insert_rowid(db.handle()));
    g_sessions[h] = Session{h, user, privs, language, pending};
    return h;
}

void ForgetSession(QV3HANDLE h)
{
    g_sessions.erase(h);
}

void RegisterSessionEndHook(std::function<void(QV3HANDLE)> hook)
{
    SessionEndHooks().push_back(std::move(hook));
}

void EndSessionWithoutRow(QV3HANDLE h)
{
    if (!g_sessions.erase(h))
        return;
    for (auto &hook : SessionEndHooks())
        hook(h);
}

void EndSession(QV3HANDLE h)
{
    if (!FindSession(h))
        return;
    EndSessionWithoutRow(h);
    if (Db *db = OpenedCatalogue())
        Stmt(db->handle(), "DELETE FROM sessions WHERE handle=?").bind(1, h).exec();
}

void EndAllSessions(Db *catalogue)
{
    if (catalogue) {
        for (auto &s : g_sessions) {
            for (auto &hook : SessionEndHooks())
                hook(s.first);
            try {
                Stmt(catalogue->handle(), "DELETE FROM sessions WHERE handle=?").bind(1, s.first).exec();
            } catch (const ServerError &) {
                // The row stays; the next logon of the user treats it as a session of an ended program.
            }
        }
    }
    g_sessions.clear();
}

std::optional<UserInfo> FindUser(const std::string &id)
{
    auto rec = GetRecord(kKindUser, id);
    if (!rec || rec->data.size() < sizeof(QV3_USER))
        return std::nullopt;
    QV3_USER u;
    std::memcpy(&u, rec->data.data(), sizeof u);
    UserInfo info;
    info.id = id;
    info.privSet = Trim(VLT_FIELD(u, privSet));
    info.privs = PrivSetPrivileges(info.privSet);
    info.language = "ENU";
    if (auto lang = GetRecord(kKindLanguage, "ENU"); !lang)
        info.language = "";
    return info;
}

int64_t OpenStorageSession(const std::string &id, const std::string &verified)
{
    Db &db = Catalogue();
    Transaction t(db);
    if (!FindUser(id) || StoredPasswordHash(id) != verified)
        return 0;  // deleted or changed since it was checked
    ClearLogonFailures(id);
    Stmt st(db.handle(), "INSERT INTO sessions(user, pid, started, pending) VALUES(?, ?, ?, ?)");
    st.bind(1, id).bind(2, static_cast<int64_t>(getpid())).bind(3, ServerNow()).bind(4, kStorageSessionRow).exec();
    const int64_t row = sqlite3_last_insert_rowid(db.handle());
    t.commit();
    return row;
}

std::optional<UserInfo> StorageSessionUser(int64_t row)
{
    Stmt st(Catalogue().handle(), "SELECT user FROM sessions WHERE handle=? AND pending=?");
    st.bind(1, row).bind(2, kStorageSessionRow);
    if (!st.step())
        return std::nullopt;
    return FindUser(st.str(0));
}

void EndStorageSession(int64_t row)
{
    Db *db = OpenedCatalogue();
    if (!db || !db->handle())
        return;
    try {
        Stmt(db->handle(), "DELETE FROM sessions WHERE handle=? AND pending=?").bind(1, row).bind(2, kStorageSessionRow).exec();
    } catch (const ServerError &) {
        // The row stays until this program has ended (OpenSession removes rows of ended programs).
    }
}

} // namespace vltsrv
