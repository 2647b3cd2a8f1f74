// srv_core.h - the core shared by the five client libraries (library vltsrv): return codes,
// the call scope every entry point runs in (call log, fault injection, error handling),
// the reply-buffer ledger and the result-block helpers.
#pragma once

#include "qv3api.h"
#include "srv_entrypoints.h"

#include <array>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vltsrv {

// Return codes and reasons of this implementation (see README.md, "Return codes").
enum : int32_t {
    RC_OK = 0,
    // logon
    RC_LOGON_FAILED = 3016,          // reason says why
    REASON_BAD_CREDENTIALS = 3010,   // unknown user ID or wrong password
    REASON_BAD_NEW_PASSWORD = 3011,  // new password empty, too long or equal to the old one
    REASON_PASSWORD_EXPIRED = 3012,  // password expired: log on with a password change
    REASON_NO_PRIVSET = 3013,        // the user's privilege set does not exist any more
    REASON_NO_LOGON_PRIV = 3020,     // the user's set does not grant "Log on to the library server"
    REASON_NO_PASSWORD_PRIV = 3021,  // a password change: the set does not grant "Change own password"
    RC_PASSWORD_EXPIRES_SOON = 3355, // logged on; the password expires within the warning period
    RC_PASSWORD_SET_BY_ADMIN = 3356, // logged on; the password was set by an administrator
    RC_ALREADY_LOGGED_ON = 7213,     // the user is logged on in another running program
    RC_STALE_SESSION = 7214,         // a previous session of the user was never logged off
    RC_UNKNOWN_SERVER = 6056,        // with reason 7018: the library server is not known here
    REASON_UNKNOWN_SERVER = 7018,
    REASON_LOGON_DELAYED = 6235,     // with 3016: wrong passwords for the user; wait before trying again
    // general
    RC_NOT_LOGGED_ON = 6051,         // zero, unknown or logged-off session handle
    RC_BAD_ARGUMENT = 6052,          // missing or malformed argument (NULL, record size, action)
    RC_BAD_NAME = 6053,              // empty, too long or otherwise unusable name
    RC_NOT_FOUND = 6054,             // no object of that name or identifier
    RC_EXISTS = 6057,                // an object of that kind and name exists already
    RC_NOT_AUTHORISED = 6062,        // the logged-on user lacks the privilege
    RC_IN_USE = 6064,                // the object is still referred to
    RC_KEYFIELD_TYPE = 7021,         // the key field's data type is not one of its eight
    RC_KEYFIELD_LENGTH = 7023,       // the key field's lengths do not fit its data type
    RC_KEYFIELD_VALUES = 7025,       // the key field's value limits do not fit its data type
    RC_INDEXCLASS_ACCESSLIST = 7076, // the index class names an access list that does not exist
    RC_INDEXCLASS_OBJSERVER = 7078,  // the index class's first object server is not defined
    RC_SET_BEYOND_CALLER = 6289,     // the privilege set grants a privilege the caller lacks
    RC_HOLDER_BEYOND_CALLER = 8361,  // the user, group or access-list entry holds a privilege the caller lacks
    RC_LAST_FULL_ACCOUNT = 8368,     // the last user holding every privilege: not deleted, not demoted
    RC_NOT_SUPPORTED = 6100,         // the function is not supported by this server
    RC_BUFFER_TOO_SMALL = 8175,      // ListServers: data = number of configured servers
    RC_BUILTIN = 8179,               // built-in object: cannot be deleted or changed
    RC_UNKNOWN_PRIVSET = 8415,       // QueryPrivSets: no privilege set of that name
    RC_SERVER_ERROR = 6288,          // the server's store failed; reason 8635, extRc = store code
    REASON_STORE_FAILED = 8635,
    // codes that name the field at fault (the editors put the focus there)
    RC_USER_ID_INVALID = 6243,       // user ID: 1 to 8 letters, digits, $ # @
    RC_PASSWORD_INVALID = 6245,      // password: 1 to 8 characters
    RC_USER_ID_EXISTS = 8405,        // user ID taken (create, rename)
    RC_PRIVSET_INVALID = 8403,       // privilege set unknown, or its name unusable
    RC_USER_OBJSERVER = 8408,        // the user's object server is not defined
    RC_USER_COLLECTION = 8409,       // the user's collection is not registered for that server
    RC_NO_COLLECTION = 8410,         // registration: the object server keeps no collection of that name
    RC_PRIVSET_EXISTS = 8125,        // privilege-set name taken
    RC_LANGUAGE_NAME_INVALID = 8184, // language name: 1 to 32 characters
    RC_LANGUAGE_NAME_EXISTS = 8185,  // language name taken
    RC_LANGUAGE_CODE_INVALID = 8186, // a new language's code: three letters
    RC_LANGUAGE_IN_USE = 7639,       // the language still has texts or is an object's own
    RC_CONFIG_NOT_FOUND = 8128,      // no library-server configuration of that name
    RC_CONFIG_LANGUAGE = 7637,       // the configuration names a language that does not exist
    RC_CONFIG_ACCESSLIST = 7366,     // the configuration names an access list that does not exist
    RC_TALCONFIG = 8131,             // TALCONFIG is built in: not changed, not deleted
    RC_OBJSERVER_NOT_FOUND = 8183,   // no object server of that name
    RC_OBJSERVER_EXISTS = 8488,      // object-server name taken
    // An object server's rename is stored, but server references of other object servers could not
    // take the new name yet: they take it when their servers are next opened (the block's reply
    // names those servers, kind QV3_REPLY_REFERENCES_BEHIND).
    RC_REFERENCES_BEHIND = 8411,
};

// Thrown inside a call scope: becomes the call's return code and the block's fields. A
// refusal that says what still names the object carries that report (a QV3_INUSE record), which
// becomes the block's reply (kind QV3_REPLY_INUSE) once every reply the call made was taken back.
struct ServerError {
    int32_t rc;
    int32_t reason = 0;
    int32_t extRc = 0;
    std::shared_ptr<const QV3_INUSE> inUse = {};
};

[[noreturn]] inline void Fail(int32_t rc, int32_t reason = 0, int32_t extRc = 0)
{
    throw ServerError{rc, reason, extRc};
}

// Refuses a delete (RC_IN_USE unless another code is given) because something still names the
// object: the object's type code and name, and the type code and name of the first object
// found naming it (referrer type 0: the caller's own logon). Names longer than the report's
// fields are cut there.
[[noreturn]] void FailInUse(int objectType, std::string_view objectName, int referrerType,
                            std::string_view referrerName, int32_t rc = RC_IN_USE);

// Every entry point runs in one CallScope: it holds the library lock, logs the call with its
// decoded arguments, answers an injected fault instead of running, and turns a ServerError
// (or any other exception) into the return code and the block's rc/reason/extRc.
// The lock every entry point holds while it runs.
std::recursive_mutex &LibraryLock();

// True while calls are logged or a fault is armed. Entry points that touch no server state
// and are called very often (the user exit's name comparison, which a sort calls n log n
// times, and the privilege-string helper) answer without a CallScope otherwise.
bool CallsObserved();

// The names of an argument list, written as one text ("session, name, reserved") and split
// while the library is compiled; a text that is not N plain names stops the build.
template <size_t N>
struct ArgNames {
    std::array<std::string_view, N> names{};

    consteval ArgNames(const char *text)
    {
        std::string_view t(text);
        size_t count = 0;
        while (true) {
            while (!t.empty() && t.front() == ' ')
                t.remove_prefix(1);
            size_t len = 0;
            while (len < t.size() && (t[len] == '_' || (t[len] >= 'a' && t[len] <= 'z') ||
                                      (t[len] >= 'A' && t[len] <= 'Z') || (len && t[len] >= '0' && t[len] <= '9')))
                ++len;
            if (len == 0 || count == N)
                throw "the argument names are not one plain name per value";
            names[count++] = t.substr(0, len);
            t.remove_prefix(len);
            while (!t.empty() && t.front() == ' ')
                t.remove_prefix(1);
            if (t.empty())
                break;
            if (t.front() != ',')
                throw "the argument names are not one plain name per value";
            t.remove_prefix(1);
        }
        if (count != N)
            throw "the argument names are not one plain name per value";
    }
};

// `c.args(VLT_ARGS(session, name, reserved))` logs the parameters under their own names.
#define VLT_ARGS(...) #__VA_ARGS__, __VA_ARGS__

class CallScope {
public:
    // `entry` is the function's row of the entry-point table: EntryPointOf(__func__).
    // A call that takes a result block is refused with 6052 when the block is NULL;
    // `blockRequired` false for the calls without one (or with an optional scratch block).
    CallScope(const EntryPoint &entry, QV3_RESULT *block, bool blockRequired = true);
    ~CallScope();
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

    CallScope &num(std::string_view name, int64_t value);
    CallScope &text(std::string_view name, const char *value);   // NULL allowed
    CallScope &ptr(std::string_view name, const void *value);    // logged as NULL or an address
    // A record argument: its bytes are copied into the log (NULL allowed).
    CallScope &record(std::string_view name, const void *rec, size_t size);

    // Several arguments, each logged by its type: integers as num, character pointers as
    // text, a pointer to a record as that one record, any other pointer as ptr. A record
    // argument that is an array, or whose size depends on another argument, is logged with
    // record() instead.
    template <class... A>
    CallScope &args(std::type_identity_t<ArgNames<sizeof...(A)>> names, const A &...values)
    {
        reserveArgs(sizeof...(A));
        size_t i = 0;
        (arg(names.names[i++], values), ...);
        return *this;
    }

    // Runs `body` unless a fault is armed; returns and logs the function result.
    int32_t run(const std::function<int32_t()> &body);

    QV3_RESULT *block() const { return m_block; }

private:
    // Room in the logged call for `count` more arguments (nothing while calls are not logged).
    void reserveArgs(size_t count);
    template <class T>
    void arg(std::string_view name, const T &value)
    {
        if constexpr (std::is_same_v<T, const char *> || std::is_same_v<T, char *>)
            text(name, value);
        else if constexpr (std::is_integral_v<T>)
            num(name, static_cast<int64_t>(value));
        else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>)
            record(name, value, sizeof *value);
        else if constexpr (std::is_pointer_v<T>)
            ptr(name, value);
        else
            static_assert(std::is_pointer_v<T>, "an argument of a type the call log does not know");
    }

    struct Impl;
    std::unique_lock<std::recursive_mutex> m_lock;
    Impl *m = nullptr;  // only while calls are logged or faults armed
    QV3_RESULT *m_block;
    bool m_blockRequired;
};

// The lock every entry point holds while it runs (CallScope): work of the libraries' own that
// runs on a thread of its own takes it too, so that no call runs meanwhile.
std::unique_lock<std::recursive_mutex> LockCalls();

// Reply buffers. Every buffer that a library hands out in a block's data (or the logon
// information in its count) comes from AllocReply and is given back through ReleaseReply.
// Zero-filled.
void *AllocReply(size_t size, const std::string &origin);
// 0 when released; RC_BAD_ARGUMENT for something that is no outstanding reply (recorded
// in the ledger, nothing freed).
int32_t ReleaseReply(void *reply);

// Memory for a reply of `bytes`: a buffer kept from a reply released before when one holds
// it (its pages are there already), else a new one; NULL when there is none. Its bytes are
// undefined. KeepReplyMemory takes back a buffer from TakeReplyMemory (or malloc): a large
// one is kept for the next reply (the largest two, up to 160 MB; more, up to the largest's
// size, while the machine has as much again available), a small one freed.
void *TakeReplyMemory(size_t bytes);
void KeepReplyMemory(void *p);
// Bytes kept for the next reply (for tests), and every kept buffer given back.
size_t KeptReplyBytes();
void DropKeptReplyMemory();
// Tests: the memory the machine is taken to have available (0: its own, read when needed).
void SetAvailableMemoryForTests(size_t bytes);
// Tests: the bytes kept whatever the machine (0: 160 MB), so that the rule is shown with
// buffers a tenth of the size.
void SetKeptReplyBoundForTests(size_t bytes);

// Asks the system to take the pages of [from, to) (those wholly or partly inside, from the one
// holding `from` up to the one holding `to`) for writing now, in one call instead of one fault
// per page. An older system refuses the request: its pages are then taken as they are written.
void TakePagesForWriting(const uint8_t *from, const uint8_t *to);

// A reply of fixed-size records whose number is known only at its end (a list streamed from
// the store): each record is written in turn into one buffer that grows as needed, and Finish
// makes the buffer the block's reply. A reply never finished is freed with its builder.
class RecordReply {
public:
    explicit RecordReply(size_t recordSize) : m_size(recordSize ? recordSize : 1) {}
    ~RecordReply();
    RecordReply(const RecordReply &) = delete;
    RecordReply &operator=(const RecordReply &) = delete;

    // The place of the next record. Its bytes are undefined: the caller writes every one.
    uint8_t *Next()
    {
        if (m_count == m_ready)
            Prepare();
        return m_data + m_size * m_count++;
    }
    size_t Count() const { return m_count; }
    // The places of the next `count` records, one after the other, to be written in any
    // order. Their bytes are undefined: the caller writes every one.
    uint8_t *NextRecords(size_t count);
    // Room for exactly `count` records (and `tailBytes` after them, for Finish's tail), for
    // a list that counted its records first: the reply is then as large as its records and
    // is neither grown nor cut. Without it the buffer grows as records come.
    void ReserveRecords(size_t count, size_t tailBytes = 0);
    // The place for `bytes` more of the tail written in place, in the room ReserveRecords
    // kept after the records; NULL when that room is used up (or none was kept), and from
    // then on: the rest of the tail is the caller's, given to Finish, which puts it after
    // what was written in place. Its bytes are undefined: the caller writes every one.
    uint8_t *TakeTail(size_t bytes);
    // Makes the records, followed by the tail written in place and then the tailBytes at
    // tail (data the records point into), the block's reply (in the ledger; count 0 leaves
    // data NULL) and returns them; a NULL block gets nothing.
    uint8_t *Finish(QV3_RESULT *block, const char *origin, const void *tail = nullptr, size_t tailBytes = 0);

private:
    static constexpr size_t kFirstBytes = 64 * 1024;
    // A large reply takes its pages a stretch at a time ahead of the records written.
    static constexpr size_t kPrepareFrom = 1024 * 1024;
    static constexpr size_t kPrepareStep = 256 * 1024;
    void Prepare();
    void Grow();
    size_t m_size;
    uint8_t *m_data = nullptr;
    size_t m_count = 0;
    size_t m_capacity = 0;
    size_t m_ready = 0;  // records whose room is prepared (at most m_capacity)
    size_t m_tailRoom = 0;  // bytes after the m_capacity records, for the tail
    size_t m_tailTaken = 0;    // of them written in place (TakeTail)
    bool m_tailRefused = false;   // TakeTail found no room once: the rest comes to Finish
};

// Block helpers (the block may be NULL: then nothing is written).
// Allocates count records of recordSize bytes, zero-filled, as the block's reply.
// count 0 leaves data NULL. Returns the buffer.
uint8_t *ReplyRecords(QV3_RESULT *block, size_t recordSize, size_t count, const char *origin);
// A NUL-terminated text as the block's reply.
void ReplyText(QV3_RESULT *block, const std::string &text, const char *origin);
// A number in the data field (never released).
void ReplyNumber(QV3_RESULT *block, intptr_t number);

// Bounded copy into a fixed record field: at most width-1 bytes and a NUL, rest zero-filled.
void CopyField(char *field, size_t width, std::string_view value);
// A record text field as string (up to its NUL or its width).
std::string FieldText(const char *field, size_t width);
// Caller text (NUL-terminated, NULL allowed -> ""), read at most `limit` bytes.
std::string ArgText(const char *s, size_t limit = 4096);
std::string Trim(const std::string &s);
std::string Upper(const std::string &s);

#define VLT_FIELD(rec, f) vltsrv::FieldText((rec).f, sizeof((rec).f))
#define VLT_SET(rec, f, v) vltsrv::CopyField((rec).f, sizeof((rec).f), (v))

// The call log is kept only while logging is on (tests): it holds passwords and would grow
// without bound in a normal run.
void SetCallLogging(bool on);

// Every SQLite call of the stores (prepare, bind, step, exec; catalogue and object servers)
// asks this first: 0 runs the call, any other value is the SQLite code it answers instead
// (a failure a test armed with qv3test::FailStoreCall).
int StoreCallFault();

// Test hooks (used by qv3testing.cpp).
namespace testing_hooks {
void ResetCallLog();
void ResetFaults();
void ResetLedger();
void ResetStoreFault();
} // namespace testing_hooks

} // namespace vltsrv
