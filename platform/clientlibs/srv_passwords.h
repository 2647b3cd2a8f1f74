// srv_passwords.h - the library server's passwords: hashing, the logon's check with its
// wrong-password count, and the server's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vltsrv {

std::string HashPassword(const std::string &password);
bool VerifyPassword(const std::string &hash, const std::string &password);
// The hashes of several passwords (by user ID), made side by side, each on a thread of its
// own: each takes its own time and memory, none waits for another. `hash` is HashPassword
// but for tests.
std::map<std::string, std::string> HashPasswordsSideBySide(
    const std::map<std::string, std::string> &passwords,
    const std::function<std::string(const std::string &)> &hash = HashPassword);
// Passwords are compared trimmed and upper-cased (the session keeps them that way).
std::string NormalisePassword(const std::string &password);

// The library server's clock in seconds: the real time, or the stopped clock of a test.
int64_t ServerNow();

// A logon's password check. Unknown and known users take the same time (an unknown user's
// password is checked against a stand-in hash). Wrong passwords are counted per user ID:
// after kFreeLogonFailures of them, each further attempt must wait a delay that doubles with
// every wrong password up to kMaxLogonDelay; the account is never locked for good.
enum class LogonCheck { Accepted, Refused, Delayed };
inline constexpr int kFreeLogonFailures = 3;
inline constexpr int64_t kMaxLogonDelay = 300;  // seconds
// Seconds a user must wait after `failures` wrong passwords in a row.
int64_t LogonDelay(int64_t failures);
// Checks the password in a change of its own (no transaction may be open), in which a wrong
// one is counted. `hash`, when given, receives the stored hash that was verified, so that the
// logon can make sure in its own transaction that it did not change meanwhile.
LogonCheck CheckLogonPassword(const std::string &id, const std::string &password, std::string *hash = nullptr);
// The user's stored password hash ("" when none).
std::string StoredPasswordHash(const std::string &id);
// A successful logon forgets the user's wrong passwords (inside the logon's transaction).
void ClearLogonFailures(const std::string &id);
// Stores the password hash of a user (HashPassword, made before the change's transaction).
void StoreUserPasswordHash(const std::string &user, const std::string &hash, bool byAdmin);

// Test hooks (used by qv3testing).
namespace testing_hooks {
void AdvanceServerClock(int64_t seconds);
uint64_t PasswordVerifications();
// Stops the clock at the real time (or lets it run again) and resets the count.
void StopServerClock(bool stop);
} // namespace testing_hooks

} // namespace vltsrv
