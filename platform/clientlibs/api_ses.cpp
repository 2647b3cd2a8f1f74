// VLTSES - the session library: logon, logoff, platform, and the item and index-class
// reads of the library server.
#include "srv_catalog.h"
#include "srv_store.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace vltsrv;

namespace {

// Reads a decimal setting from the environment. Unset, empty, trailing text, negative or 100000
// and above all give the fallback: "30" gives 30, while "30d" or "-1" give the fallback.
int EnvInt(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    if (!v || !*v)
        return fallback;
    char *end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (end && *end == '\0' && n >= 0 && n < 100000) ? static_cast<int>(n) : fallback;
}

// Signal 0 sends nothing and only tests whether the process exists. EPERM means it exists under
// another user, so it still counts as running. A pid of 0 or less is rejected first, because kill
// would then address process groups.
bool ProcessAlive(int64_t pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A session opened inside a logon's transaction lives only when the transaction commits:
// a failed commit forgets the session again (and passes the failure on).
void CommitWithSession(Transaction &t, QV3HANDLE h)
{
    try {
        t.commit();
    } catch (...) {
        // The session is forgotten before the failure goes on, so a rolled-back logon leaves no
        // open handle behind.
        ForgetSession(h);
        throw;
    }
}

// Sessions of `user` held by other programs: 7213 when one of them still runs, 7214 when
// only sessions of ended programs remain, 0 when there are none.
int32_t OtherSessions(const std::string &user)
{
    // Pending sessions and this program's own sessions are left out. Only committed sessions of
    // other programs count.
    Stmt st(Catalogue().handle(), "SELECT pid FROM sessions WHERE user=? AND pending=0 AND pid<>?");
    st.bind(1, user).bind(2, static_cast<int64_t>(getpid()));
    int32_t rc = 0;
    while (st.step())
        rc = ProcessAlive(st.i64(0)) ? RC_ALREADY_LOGGED_ON : (rc ? rc : RC_STALE_SESSION);
    return rc;
}

// On success, b->data carries the session handle and b->count carries the logon-information reply.
// On the other-sessions refusal, b->data carries a pending handle.
int32_t Logon(const char *libServer, const char *userId, const char *password, const char *newPassword,
              QV3_RESULT *b)
{
    if (!b || !libServer || !userId || !password)
        Fail(RC_BAD_ARGUMENT);
    // Server and user are trimmed and upper-cased, so case and surrounding blanks do not matter.
    // The password is taken as given.
    const std::string server = Upper(Trim(ArgText(libServer, 9)));
    const std::string user = Upper(Trim(ArgText(userId, 9)));
    const std::string pw = ArgText(password, 9);
    if (server != Upper(LibraryServerName()))
        Fail(RC_UNKNOWN_SERVER, REASON_UNKNOWN_SERVER);
    // The password is checked, and a new one hashed, before the catalogue is locked.
    std::string verified;
    // `verified` keeps the stored hash the check accepted. It is compared again once the
    // transaction is open, to catch a change in between.
    switch (CheckLogonPassword(user, pw, &verified)) {
    case LogonCheck::Accepted:
        break;
    case LogonCheck::Delayed:
        Fail(RC_LOGON_FAILED, REASON_LOGON_DELAYED);
    case LogonCheck::Refused:
        Fail(RC_LOGON_FAILED, REASON_BAD_CREDENTIALS);
    }
    std::string newHash;
    if (newPassword) {
        const std::string np = NormalisePassword(ArgText(newPassword, 9));
        // The new password must be 1 to 8 characters once normalised, and must differ from the old
        // one normalised the same way.
        if (np.empty() || np.size() > 8 || np == NormalisePassword(pw))
            Fail(RC_LOGON_FAILED, REASON_BAD_NEW_PASSWORD);
        newHash = HashPassword(np);
    }

    // One transaction: the password changes only with a logon that succeeds.
    Db &db = Catalogue();
    // From here until a commit everything is one transaction. A failure before a commit leaves the
    // password, the failure count and the sessions untouched.
    Transaction t(db);
    auto info = FindUser(user);
    if (!info || StoredPasswordHash(user) != verified)
        Fail(RC_LOGON_FAILED, REASON_BAD_CREDENTIALS);  // deleted or changed since it was checked
    if (info->privs.empty())
        Fail(RC_LOGON_FAILED, REASON_NO_PRIVSET);
    // The user's set must grant the logon, and a password change the change of one's own
    // password: refused, nothing changes (the password stays as it was).
    if (!PrivGranted(info->privs, kPrivLogon))
        Fail(RC_LOGON_FAILED, REASON_NO_LOGON_PRIV);
    if (newPassword && !PrivGranted(info->privs, kPrivChangeOwnPassword))
        Fail(RC_LOGON_FAILED, REASON_NO_PASSWORD_PRIV);
    // Failures are cleared only after the privilege checks. A user without the logon privilege
    // keeps the recorded failures.
    ClearLogonFailures(user);
    int64_t changed = 0;
    bool byAdmin = false;
    {
        // Without a passwords row, `changed` stays 0 and `byAdmin` stays false, so a maximum age
        // counts from time 0.
        Stmt st(db.handle(), "SELECT changed, by_admin FROM passwords WHERE user=?");
        st.bind(1, user);
        if (st.step()) {
            changed = st.i64(0);
            byAdmin = st.i64(1) != 0;
        }
    }
    const int maxDays = EnvInt("VLT_PASSWORD_MAX_DAYS", 0);
    const int warnDays = EnvInt("VLT_PASSWORD_WARN_DAYS", 7);
    const int64_t now = ServerNow();
    int daysLeft = -1;
    if (maxDays > 0)
        daysLeft = static_cast<int>((changed + int64_t(maxDays) * 86400 - now) / 86400);
    // An expired password is refused only when no new one is given. A logon that changes the
    // password goes on.
    if (!newPassword && maxDays > 0 && now >= changed + int64_t(maxDays) * 86400) {
        t.commit();  // the wrong passwords are forgotten: the password was right
        Fail(RC_LOGON_FAILED, REASON_PASSWORD_EXPIRED);
    }

    // The pending session is committed although the logon is refused, so ConfirmLogon can find it.
    // The new hash computed above is dropped.
    if (int32_t other = OtherSessions(user)) {
        // The user confirms with ConfirmLogon on this pending handle, then logs on again
        // (with the password change, if any: it was not made).
        QV3HANDLE pending = OpenSession(user, info->privs, info->language, true);
        CommitWithSession(t, pending);
        b->data = pending;
        Fail(other);
    }

    // With a change, the admin flag no longer applies, and the days left restart at the full
    // maximum.
    if (!newHash.empty()) {
        StoreUserPasswordHash(user, newHash, false);
        byAdmin = false;
        daysLeft = maxDays > 0 ? maxDays : -1;
    }
    // The reply is made before the logon is stored: nothing can fail once it is.
    auto *li = static_cast<QV3_LOGONINFO *>(AllocReply(sizeof(QV3_LOGONINFO), "logon information of " + user));
    li->cb = sizeof *li;
    VLT_SET(*li, userId, user);
    VLT_SET(*li, language, info->language);
    VLT_SET(*li, privSetName, info->privSet);
    VLT_SET(*li, privs, info->privs);
    li->daysLeft = daysLeft;
    QV3HANDLE h = 0;
    try {
        h = OpenSession(user, info->privs, info->language, false);
        CommitWithSession(t, h);
    } catch (...) {
        ReleaseReply(li);
        throw;
    }
    b->data = h;
    // The logon information is a library reply. Qv3Buf_FreeReply gives it back through
    // ReleaseReply.
    b->count = reinterpret_cast<intptr_t>(li);
    // An admin-set password is reported before a near expiry. With no maximum age, daysLeft is -1
    // and never warns.
    if (byAdmin)
        return RC_PASSWORD_SET_BY_ADMIN;
    if (daysLeft >= 0 && daysLeft <= warnDays)
        return RC_PASSWORD_EXPIRES_SOON;
    return RC_OK;
}

// This works only on a pending handle, and the user must be the one it was opened for. The
// password is checked as in Logon.
int32_t ConfirmLogon(QV3HANDLE h, const char *userId, const char *password)
{
    Session *s = FindSession(h);
    if (!s || !s->pending)
        Fail(RC_NOT_LOGGED_ON);
    const std::string user = Upper(Trim(ArgText(userId, 9)));
    if (user != s->user)
        Fail(RC_LOGON_FAILED, REASON_BAD_CREDENTIALS);
    std::string verified;
    switch (CheckLogonPassword(user, ArgText(password, 9), &verified)) {
    case LogonCheck::Accepted:
        break;
    case LogonCheck::Delayed:
        Fail(RC_LOGON_FAILED, REASON_LOGON_DELAYED);
    case LogonCheck::Refused:
        Fail(RC_LOGON_FAILED, REASON_BAD_CREDENTIALS);
    }
    // One transaction: the other programs' sessions and this pending one end together.
    Db &db = Catalogue();
    Transaction t(db);
    // The password is re-read under the lock, so a password changed since the check is refused.
    if (StoredPasswordHash(user) != verified)
        Fail(RC_LOGON_FAILED, REASON_BAD_CREDENTIALS);
    ClearLogonFailures(user);
    // Sessions of this program and rows whose pending value is kStorageSessionRow are kept. Every
    // other program's session of the user goes.
    Stmt(db.handle(), "DELETE FROM sessions WHERE user=? AND pid<>? AND pending<>?")
        .bind(1, user).bind(2, static_cast<int64_t>(getpid())).bind(3, kStorageSessionRow).exec();
    Stmt(db.handle(), "DELETE FROM sessions WHERE handle=?").bind(1, h).exec();
    t.commit();
    // Its row went with the change: nothing is left to fail once the confirmation is stored.
    EndSessionWithoutRow(h);
    return RC_OK;
}

} // namespace

extern "C" {

// reserved1 and option1 to option4 are only logged. Logon does not see them.
int32_t Qv3Ses_Logon(const char *libServer, const char *reserved1, const char *userId, const char *password,
                     const char *newPassword, int32_t option1, int32_t option2, int32_t option3, int32_t option4,
                     QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(libServer, reserved1, userId, password, newPassword, option1, option2, option3, option4));
    return c.run([&] { return Logon(libServer, userId, password, newPassword, result); });
}

int32_t Qv3Ses_Logoff(QV3HANDLE session, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved));
    // FindSession also accepts pending handles, so logging off discards a pending session as well.
    // An unknown handle gets RC_NOT_LOGGED_ON.
    return c.run([&] {
        if (!FindSession(session))
            Fail(RC_NOT_LOGGED_ON);
        EndSession(session);
        return RC_OK;
    });
}

int32_t Qv3Ses_CloseItem(QV3HANDLE session, QV3HANDLE item, int32_t discard, int32_t reserved,
                         QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, item, discard, reserved));
    return c.run([&] { return items::Close(RequireSession(session), item, discard); });
}

int32_t Qv3Ses_CreateItem(QV3HANDLE session, int32_t one, int32_t classNo, int32_t attrCount,
                          const QV3_ATTRVALUE *attrs, int32_t mode, int32_t reserved,
                          QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    // The attribute array is logged as raw bytes only when it is present and its count is
    // positive. Otherwise its size is 0. The arguments one, mode and reserved are only logged.
    c.args(VLT_ARGS(session, one, classNo, attrCount))
        .record("attrs", attrs, attrs && attrCount > 0 ? sizeof(QV3_ATTRVALUE) * static_cast<size_t>(attrCount) : 0)
        .args(VLT_ARGS(mode, reserved));
    return c.run([&] { return items::Create(RequireSession(session), classNo, attrCount, attrs, result); });
}

int32_t Qv3Ses_QueryKeyField(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved,
                             QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, keyFieldNo, reserved));
    // RequireSession runs inside the scope, so an unknown handle fails through the same return
    // path as the call itself.
    return c.run([&] { return keyfields::QueryOne(RequireSession(session), keyFieldNo, result); });
}

int32_t Qv3Ses_ListClassIndexes(QV3HANDLE session, int32_t classNo, int32_t reserved,
                                QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, classNo, reserved));
    return c.run([&] { return indexclasses::ListIndexes(RequireSession(session), classNo, result); });
}

int32_t Qv3Ses_QueryIndexClassDefinition(QV3HANDLE session, int32_t definitionKind, int32_t classNo,
                                         int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, definitionKind, classNo, reserved));
    return c.run([&] { return indexclasses::QueryDefinition(RequireSession(session), definitionKind, classNo, result); });
}

int32_t Qv3Ses_ProbeIndexClass(QV3HANDLE session, int32_t classNo, int32_t reserved,
                               QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, classNo, reserved));
    return c.run([&] { return indexclasses::Probe(RequireSession(session), classNo); });
}

int32_t Qv3Ses_ListIndexClasses(QV3HANDLE session, int32_t selector, int32_t reserved,
                                QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, selector, reserved));
    // The selector is logged but not passed on. Every call lists through the same
    // indexclasses::List.
    return c.run([&] { return indexclasses::List(RequireSession(session), result); });
}

int32_t Qv3Ses_ListIndexClassesFor(QV3HANDLE session, int32_t classNo, int32_t reserved,
                                   QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, classNo, reserved));
    return c.run([&] { return indexclasses::ListFor(RequireSession(session), classNo, result); });
}

int32_t Qv3Ses_OpenItem(QV3HANDLE session, const char *itemId, int32_t classNo, int32_t mode, int32_t reserved,
                        QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, itemId, classNo, mode, reserved));
    return c.run([&] { return items::Open(RequireSession(session), itemId, classNo, mode, result); });
}

int32_t Qv3Ses_GetItemAttribute(QV3HANDLE session, QV3HANDLE item, int32_t attrNo, int32_t reserved,
                                QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, item, attrNo, reserved));
    return c.run([&] { return items::Get(RequireSession(session), item, attrNo, result); });
}

int32_t Qv3Ses_SearchItems(QV3HANDLE session, int32_t reserved1, int32_t reserved2, int32_t a1, int32_t a2,
                           int32_t a3, int32_t a4, int32_t a5, int32_t a6, const QV3_SEARCH *request, int32_t after,
                           int32_t reserved3, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    // The query text of the request is logged separately and a null request logs no text. a1 to a6
    // and after are only logged.
    c.args(VLT_ARGS(session, reserved1, reserved2, a1, a2, a3, a4, a5, a6, request))
        .text("query", request ? request->query : nullptr).args(VLT_ARGS(after, reserved3));
    return c.run([&] { return items::Search(RequireSession(session), request, result); });
}

int32_t Qv3Ses_SetItemAttribute(QV3HANDLE session, QV3HANDLE item, int32_t attrNo, const char *value,
                                int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, item, attrNo, value, reserved));
    return c.run([&] { return items::Set(RequireSession(session), item, attrNo, value); });
}

int32_t Qv3Ses_QueryPlatform(QV3HANDLE session, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved));
    return c.run([&] {
        // The session only has to exist. The platform text is the server's, whatever the user.
        RequireSession(session);
        ReplyText(result, LibraryServerPlatform(), "platform of the library server");
        return RC_OK;
    });
}

int32_t Qv3Ses_ConfirmLogon(QV3HANDLE session, const char *userId, const char *password, int32_t reserved,
                            QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, userId, password, reserved));
    // The entry point only wraps ConfirmLogon; reserved is logged and ignored.
    return c.run([&] { return ConfirmLogon(session, userId, password); });
}

} // extern "C"
