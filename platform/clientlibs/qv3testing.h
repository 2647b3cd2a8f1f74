// qv3testing.h - test facilities of the client libraries (C++ only).
//
// Inert in normal runs. A test typically does:
//
//     qv3test::TemporaryStore store;            // fresh servers in a temporary folder
//     ... calls through the C entry points or the access layer ...
//     EXPECT_EQ(qv3test::CallsTo("Qv3Adm_AddGroupMember").at(0).arg(1), "GROUP1");
//     qv3test::FailNext("Qv3Adm_QueryUsers", {.result = 6056, .rc = 6056, .reason = 7018});
//     EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
//
// Entry points are named by their function name ("Qv3Adm_QueryPrivSets", "Qv3VOXCreateEntity")
// or by library and ordinal ("VLTADM:42").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv3test {

// The administrator's password in every TemporaryStore.
inline constexpr const char *kAdminUser = "VLTADMIN";
inline constexpr const char *kAdminPassword = "PASSWORD";
// Name of the library server of the demonstration installation.
inline constexpr const char *kLibServer = "VLTLIB01";

struct StoreOptions {
    bool sampleObjects = true;  // the demonstration's sample objects besides the built-ins
};

// A fresh set of servers (library server catalogue, object servers, configuration file) in
// a new temporary folder, with the demonstration installation. The constructor resets the
// call log, the faults and the ledger; the destructor closes the servers (logging every
// open session off) and removes the folder. One at a time.
class TemporaryStore {
public:
    explicit TemporaryStore(StoreOptions options = {});
    ~TemporaryStore();
    TemporaryStore(const TemporaryStore &) = delete;
    TemporaryStore &operator=(const TemporaryStore &) = delete;

    const std::string &dataDir() const { return m_dir; }
    // Closes and reopens the servers on the same folder (as a program restart would).
    void reopen();
    // Path of the library server's catalogue database.
    std::string catalogueFile() const;

private:
    std::string m_dir;
};

// While a TemporaryStore lives, the object servers report four drives (C to F on LUR and KEP
// servers): the root file system and three folders of the store's, read from a mount table
// of its own. UseMountTable reads another one ("" for the machine's own).
void UseMountTable(const std::string &path);

// While a TemporaryStore lives, the library server's clock (password ages, logon delays)
// stands still at the time the store was made and moves on only by `seconds` here.
void AdvanceServerClock(int64_t seconds);
// Passwords verified against a stored hash or the stand-in hash of an unknown user since the
// TemporaryStore was made (a logon of a known and of an unknown user verify one each).
uint64_t PasswordVerifications();

// One argument of a logged call: its name, its decoded value as text ("NULL" for a null
// pointer, texts without quotes, numbers in decimal, records as a summary of their key fields,
// e.g. "QV3_USER{id=CLERK01, newId=, privSet=VIEWER, ...}") and, for record arguments, a copy
// of the record's bytes (sizeof the record; arrays that a record points to are not copied).
struct Arg {
    std::string name;
    std::string value;
    std::vector<uint8_t> bytes;
};

struct Call {
    std::string library;   // "VLTSES", "VLTADM", "VLTBUF", "VLTSTOR", "VLTLOMXT"
    int ordinal = 0;       // 0 for the functions imported by name
    std::string function;  // e.g. "Qv3Adm_QueryPrivSets"
    std::vector<Arg> args; // in the order passed, the result block excluded
    int32_t result = 0;    // the function's result
    bool injected = false; // the result came from an injected fault

    // Value of argument i (0-based), or of the argument named `name`; "" when absent.
    std::string arg(size_t i) const;
    std::string arg(const std::string &name) const;
    const std::vector<uint8_t> &bytes(size_t i) const;
    // "VLTADM#61 Qv3Adm_AddGroupMember(session=1, groupName=G, userName=U, reserved=0) -> 0"
    std::string text() const;
};

// The ordered call log (in memory only: it holds passwords). It keeps the latest
// kMaxLoggedCalls calls, so that a test sorting a long list through the comparison exit
// does not fill the memory.
inline constexpr size_t kMaxLoggedCalls = 100000;
std::vector<Call> CallLog();
std::vector<Call> CallsTo(const std::string &entryPoint);
void ClearCallLog();

// What an injected failure puts into the result block and returns.
struct Fault {
    int32_t result = 0;   // the function's return value
    int32_t rc = 0;       // block rc
    int32_t reason = 0;
    int32_t extRc = 0;
    int16_t kind = 0;
    intptr_t data = 0;    // a number, never a buffer
    intptr_t count = 0;
};

// The next call to the entry point answers the fault without doing anything else.
void FailNext(const std::string &entryPoint, const Fault &fault);
// The nth call from now (1 = the next one) answers the fault.
void FailNth(const std::string &entryPoint, int n, const Fault &fault);
void ClearFaults();
// Number of armed faults not yet triggered.
size_t PendingFaults();

// A failure inside the stores, at the SQLite call itself: the nth SQLite call from now of
// the library server's catalogue or an object server's database (prepare, bind, step or exec,
// 1 = the next) answers `code` instead of running, and so do the `times - 1` calls after it
// (times 2 makes the rollback that follows a failure fail too). ClearFaults disarms it.
void FailStoreCall(int n, int code = 10 /* SQLITE_IOERR */, int times = 1);
// Runs `action` just before the nth SQLite call of the stores from now (as another program
// acting at that moment would); ClearFaults disarms it.
void BeforeStoreCall(int n, std::function<void()> action);
bool StoreCallActionPending();
// Whether the armed store failure fired, and whether it still waits for its call.
bool StoreCallFailed();
bool StoreCallFaultPending();

// The buffer ledger: every reply buffer handed out by a library must be released exactly
// once through the release call (VLTBUF ordinal 14 or Qv3VOXFreeEntityInfo). Releasing
// something that is no reply (a number from the data field, a buffer never handed out)
// or releasing a buffer twice is recorded as a problem; the release then answers an error
// code and frees nothing.
std::vector<std::string> LedgerOutstanding();  // replies not released, with their origin
std::vector<std::string> LedgerProblems();     // double and unknown releases
// True when nothing is outstanding and no problem occurred; else `report` says what.
bool LedgerClean(std::string *report = nullptr);
void ResetLedger();

} // namespace qv3test
