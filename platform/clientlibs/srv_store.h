// srv_store.h - the embedded library server's store: data folder, SQLite catalogue,
// configured-server list, sessions, passwords, privileges and the generic record table.
#pragma once

#include "srv_core.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vltsrv {

// ---- SQLite access -----------------------------------------------------------------------
class Stmt {
public:
    Stmt(sqlite3 *db, const char *sql);
    ~Stmt();
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    Stmt &bind(int i, int64_t v);
    Stmt &bind(int i, const std::string &v);
    Stmt &bindBlob(int i, const void *p, size_t n);
    Stmt &bindNull(int i);
    bool step();  // true while a row is available
    void exec();  // steps to the end
    int64_t i64(int col) const;
    std::string str(int col) const;
    bool isNull(int col) const;
    const void *blob(int col) const;
    int blobSize(int col) const;
    sqlite3_stmt *handle() const { return m_st; }

private:
    void checkBind(int rc);
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

class Db {
public:
    explicit Db(const std::string &path);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
    void exec(const char *sql);
    sqlite3 *handle() const { return m_db; }
    int64_t changes() const;
    // Closes and reopens the connection (after a failed rollback); handle() is NULL when
    // the reopening failed.
    void reset() noexcept;

private:
    int open();
    std::string m_path;
    sqlite3 *m_db = nullptr;
};

// One change = one transaction (BEGIN IMMEDIATE .. COMMIT); rolled back unless committed.
class Transaction {
public:
    // write: BEGIN IMMEDIATE (one change); else BEGIN (a consistent read snapshot).
    explicit Transaction(Db &db, bool write = true);
    ~Transaction();
    void commit();

private:
    Db &m_db;
    bool m_done = false;
};

// Throws ServerError(RC_SERVER_ERROR, REASON_STORE_FAILED, code) for a failed SQLite call.
[[noreturn]] void StoreFailed(sqlite3 *db, int code);

// ---- data folder and installation ---------------------------------------------------------
// $VLT_DATA_DIR, else $XDG_DATA_HOME/vltlom, else ~/.local/share/vltlom (or the test override).
std::string DataDir();
void SetDataDirOverride(const std::string &dir);  // "" removes the override
// Tests: minimum password-hashing work factor, no message on creation.
void SetTestMode(bool on);
bool TestMode();
// Whether the demonstration's sample objects are created with a new installation.
void SetSampleObjects(bool on);
bool SampleObjects();

// The data folder and its files are the owner's alone: a folder created here gets 0700 (its
// parents the usual permissions), a file 0600.
void MakePrivateFolder(const std::string &dir, std::error_code &ec);
void CreatePrivateFile(const std::string &path);  // creates it empty when missing

// The catalogue (opened on first use; a missing installation is created first).
Db &Catalogue();
// Closes every database and forgets every session (the next call reopens).
void CloseAll();
std::string CatalogueFile();

// The configured-server list ("servers.conf" in the data folder): name and kind.
struct ServerEntry {
    std::string name;
    std::string kind;  // e.g. "VLTLSDOV", "VLTOSKEP"
};
std::vector<ServerEntry> ConfiguredServers();
// The library server of this installation (the configured "VLTLS" entry).
std::string LibraryServerName();
std::string LibraryServerPlatform();  // e.g. "VLTLSDOV"

// Object-server seeding of the demonstration installation: each registered function is
// called for each object server created, inside no transaction of the catalogue.
using ObjServerSeeder = std::function<void(const std::string &dataDir, const std::string &serverName,
                                           const std::string &platform)>;
void RegisterObjServerSeeder(ObjServerSeeder seeder);
// Called by CloseAll: the object servers end their own sessions with the library server's.
void RegisterCloseHook(std::function<void()> hook);

// ---- passwords ---------------------------------------------------------------------------
std::string HashPassword(const std::string &password);
bool VerifyPassword(const std::string &hash, const std::string &password);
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
// Checks the password (no transaction may be open: a wrong one is counted in a change of its
// own). `hash`, when given, receives the stored hash that was verified, so that the logon can
// make sure in its own transaction that it did not change meanwhile.
LogonCheck CheckLogonPassword(const std::string &id, const std::string &password, std::string *hash = nullptr);
// The user's stored password hash ("" when none).
std::string StoredPasswordHash(const std::string &id);
// A successful logon forgets the user's wrong passwords (inside the logon's transaction).
void ClearLogonFailures(const std::string &id);

// ---- privileges --------------------------------------------------------------------------
inline constexpr int kMaxPrivileges = 400;
bool PrivGranted(const std::string &privs, int n);
// Whether `privs` grants nothing that `holder` does not grant as well.
bool PrivsWithin(const std::string &privs, const std::string &holder);
// Whether `privs` grants every privilege, 0 to 399.
bool GrantsEveryPrivilege(const std::string &privs);
// The privilege string of the stored set of that name ("" when there is none).
std::string PrivSetPrivileges(const std::string &setName);
// Grants n in a 401-byte string in place, padding with '0'; false when n is out of range.
bool PrivGrant(char *privs, int n);

// ---- sessions ----------------------------------------------------------------------------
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

// Test hooks (used by qv3testing).
namespace testing_hooks {
void AdvanceServerClock(int64_t seconds);
uint64_t PasswordVerifications();
// Stops the clock at the real time (or lets it run again) and resets the count.
void StopServerClock(bool stop);
} // namespace testing_hooks

// ---- the generic record table per kind ----------------------------------------------------
// Kind numbers are the system's object type codes.
enum : int {
    kKindEntity1 = 1,
    kKindKeyField = 2,
    kKindIndexClass = 3,
    kKindLibSrvConfig = 4,
    kKindPrivSet = 19,
    kKindAccessList = 21,
    kKindEntity22 = 22,
    kKindEntity23 = 23,
    kKindUserGroup = 24,
    kKindUser = 25,
    kKindLanguage = 26,
    kKindObjServer = 27,
    kKindClassIndex = 103,  // class indexes of one index class: key "<class>/<name>"
    kKindIndexClassDefinition2 = 203,  // index-class definitions of kind 2: key the class number
};
// Every record read from the catalogue is checked against its kind's layout (size, or head
// and whole array entries); a record that does not fit is refused with a message naming the
// kind and key (6288, extended code SQLITE_CORRUPT).
void CheckStoredRecord(int kind, const std::string &key, size_t size);
struct StoredRecord {
    std::string key;   // name or identifier
    int64_t number = 0;
    std::vector<uint8_t> data;
};
bool RecordExists(int kind, const std::string &key);
std::optional<StoredRecord> GetRecord(int kind, const std::string &key);
std::vector<StoredRecord> ListRecords(int kind);
size_t CountRecords(int kind);
// The records of a kind in key order, read without copies: the data (and with `withKey`, the
// key and number) of the current record stay valid until the next call of Next. Each record
// is checked against its kind's layout like every record read (CheckStoredRecord).
class RecordCursor {
public:
    RecordCursor(int kind, bool withKey);
    bool Next();  // false after the last record
    const uint8_t *Data() const { return m_data; }  // NULL when Size() is 0
    size_t Size() const { return m_size; }
    std::string_view Key() const { return m_key; }
    int64_t Number() const { return m_number; }

private:
    Stmt m_st;
    int m_kind;
    bool m_withKey;
    size_t m_read = 0;                // records read so far
    size_t m_checkedSize = SIZE_MAX;  // a size that fits the kind (the check depends on it alone)
    const uint8_t *m_data = nullptr;
    size_t m_size = 0;
    std::string_view m_key;
    int64_t m_number = 0;
};
// The size of the catalogue's file in this snapshot (its pages): no list of stored records
// takes more room than that.
size_t CatalogueBytes();
// Calls fn(key, number, data, size) for every record of the kind in key order, without copies.
void ForEachRecord(int kind, const std::function<void(const std::string &, int64_t, const void *, size_t)> &fn);
// Each throws RC_EXISTS / RC_NOT_FOUND as fits; they run inside the caller's transaction.
// `name`, when given, must be unique within the kind as well (kinds keyed by identifier).
void InsertRecord(int kind, const std::string &key, int64_t number, const void *data, size_t size,
                  const std::string *name = nullptr);
std::optional<StoredRecord> GetRecordByNumber(int kind, int64_t number);
void SetRecordName(int kind, const std::string &key, const std::string &name);
void UpdateRecord(int kind, const std::string &key, const std::string &newKey, const void *data, size_t size);
void DeleteRecord(int kind, const std::string &key);
int64_t NextNumber(int kind);  // one more than the highest number of that kind (1 when none)

} // namespace vltsrv
