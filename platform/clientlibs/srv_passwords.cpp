// The library server's passwords: hashing, the logon's check and its wrong-password count.
#include "srv_passwords.h"
#include "srv_install.h"
#include "srv_sqlite.h"

#include <sodium.h>

#include <algorithm>
#include <ctime>
#include <future>

namespace vltsrv {

std::string NormalisePassword(const std::string &password)
{
    return Upper(Trim(password));
}

std::string HashPassword(const std::string &password)
{
    if (sodium_init() < 0)
        throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, -1};
    char out[crypto_pwhash_STRBYTES];
    const std::string p = NormalisePassword(password);
    unsigned long long ops = TestMode() ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = TestMode() ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, p.data(), p.size(), ops, mem) != 0)
        throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, -2};
    return out;
}

std::map<std::string, std::string> HashPasswordsSideBySide(const std::map<std::string, std::string> &passwords,
                                                           const std::function<std::string(const std::string &)> &hash)
{
    std::map<std::string, std::future<std::string>> pending;
    for (const auto &[user, password] : passwords)
        pending[user] = std::async(std::launch::async, hash, password);
    std::map<std::string, std::string> hashes;
    for (auto &[user, made] : pending)
        hashes[user] = made.get();
    return hashes;
}

namespace {
// Tests stop the clock (g_clockStopped) and move it with AdvanceServerClock.
bool g_clockStopped = false;
int64_t g_clockTime = 0;
uint64_t g_verifications = 0;
} // namespace

bool VerifyPassword(const std::string &hash, const std::string &password)
{
    if (sodium_init() < 0)
        return false;
    ++g_verifications;
    const std::string p = NormalisePassword(password);
    return crypto_pwhash_str_verify(hash.c_str(), p.data(), p.size()) == 0;
}

int64_t ServerNow()
{
    return g_clockStopped ? g_clockTime : static_cast<int64_t>(std::time(nullptr));
}

int64_t LogonDelay(int64_t failures)
{
    if (failures < kFreeLogonFailures)
        return 0;
    const int64_t doublings = failures - kFreeLogonFailures;
    return doublings >= 9 ? kMaxLogonDelay : std::min<int64_t>(int64_t(1) << doublings, kMaxLogonDelay);
}

std::string StoredPasswordHash(const std::string &id)
{
    Stmt st(Catalogue().handle(), "SELECT hash FROM passwords WHERE user=?");
    st.bind(1, id);
    return st.step() ? st.str(0) : std::string();
}

LogonCheck CheckLogonPassword(const std::string &id, const std::string &password, std::string *verified)
{
    // Wrong passwords older than a day are forgotten.
    constexpr int64_t kForgetAfter = 86400;
    Db &db = Catalogue();
    // The check of the delay, the password's verification and the count of a wrong one are
    // one change: the logons of other programs wait for it, so that each of them sees every
    // wrong password counted before it and none slips in between a check and its count.
    Transaction t(db);
    const int64_t now = ServerNow();
    bool found = false;
    int64_t count = 0, last = 0;
    {
        Stmt st(db.handle(), "SELECT count, last FROM logon_failures WHERE user=?");
        st.bind(1, id);
        if ((found = st.step())) {
            count = st.i64(0);
            last = st.i64(1);
        }
    }
    if (found && last > now) {
        // Stamped in the future (the clock was set back): the wait counts from now.
        Stmt(db.handle(), "UPDATE logon_failures SET last=? WHERE user=?").bind(1, now).bind(2, id).exec();
        last = now;
    }
    if (found && now - last < kForgetAfter && now < last + LogonDelay(count)) {
        t.commit();
        return LogonCheck::Delayed;
    }
    const std::string hash = StoredPasswordHash(id);
    // Hashes of the parameters HashPassword uses, of a password nobody knows: an unknown user
    // is checked against one of them, so that the answer takes as long as for a known user.
    static const char *const kStandIn =
        "$argon2id$v=19$m=65536,t=2,p=1$IEOFAENc/pdtOvnYZwL7/Q$tIpn3ITzCyqAor71C3uV5gfNoY4011zSe7QSObzz/hg";
    static const char *const kStandInTest =
        "$argon2id$v=19$m=8,t=1,p=1$BbQZYo9gFSCN1HwWNhCBog$XcqqvzvuSuCe/ZpDherIdQHJmywPEqODY9cEGvQX3rQ";
    const bool matches = VerifyPassword(hash.empty() ? (TestMode() ? kStandInTest : kStandIn) : hash, password);
    if (matches && !hash.empty()) {
        t.commit();
        if (verified)
            *verified = hash;
        return LogonCheck::Accepted;
    }
    if (!id.empty()) {
        Stmt(db.handle(), "DELETE FROM logon_failures WHERE last<?").bind(1, now - kForgetAfter).exec();
        Stmt(db.handle(), "INSERT INTO logon_failures(user, count, last) VALUES(?, 1, ?) "
                          "ON CONFLICT(user) DO UPDATE SET count=count+1, last=excluded.last")
            .bind(1, id).bind(2, now).exec();
    }
    t.commit();
    return LogonCheck::Refused;
}

void ClearLogonFailures(const std::string &id)
{
    Stmt(Catalogue().handle(), "DELETE FROM logon_failures WHERE user=?").bind(1, id).exec();
}

namespace testing_hooks {
void AdvanceServerClock(int64_t seconds)
{
    g_clockTime += seconds;
}
uint64_t PasswordVerifications()
{
    return g_verifications;
}
void StopServerClock(bool stop)
{
    g_clockStopped = stop;
    g_clockTime = static_cast<int64_t>(std::time(nullptr));
    g_verifications = 0;
}
} // namespace testing_hooks

void StoreUserPasswordHash(const std::string &user, const std::string &hash, bool byAdmin)
{
    Stmt st(Catalogue().handle(),
            "INSERT INTO passwords(user, hash, changed, by_admin) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(user) DO UPDATE SET hash=excluded.hash, changed=excluded.changed, by_admin=excluded.by_admin");
    st.bind(1, user).bind(2, hash).bind(3, ServerNow()).bind(4, byAdmin ? 1 : 0).exec();
}

} // namespace vltsrv
