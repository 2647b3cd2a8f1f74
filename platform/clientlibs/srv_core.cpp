// Core of the client libraries: call scope, call log, fault injection, reply ledger.
#include "srv_core.h"
#include "qv3testing.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <atomic>
#include <type_traits>
#include <unordered_map>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Reply memory kept for the next reply is poisoned, so that the address sanitizer reports a
// reply read after its release as it would for memory given back to the allocator.
#define VLT_REPLY_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VLT_REPLY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VLT_REPLY_POISON(p, n) ((void)(p), (void)(n))
#define VLT_REPLY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vltsrv {

namespace {

std::recursive_mutex g_lock;
bool g_logging = false;
// g_logging or an armed fault, readable without the lock (CallsObserved).
std::atomic<bool> g_observed{false};
// A store-call failure or action is armed, readable without the lock: StoreCallFault runs
// before every SQLite call (each row of a list), and takes the lock only while one is.
std::atomic<bool> g_storeHookArmed{false};

struct ArmedFault {
    std::string entryPoint;
    int remaining;  // calls still to pass before it fires (1 = the next one)
    qv3test::Fault fault;
};

struct State {
    std::deque<qv3test::Call> log;  // the latest kMaxLoggedCalls calls
    std::vector<ArmedFault> faults;
    // Ledger: outstanding replies (address -> origin), released ones kept until reset so
    // that an address is never reused inside one test and a double release is recognised.
    std::unordered_map<void *, std::string> outstanding;
    std::unordered_map<void *, std::string> released;
    std::vector<std::string> problems;
    uint64_t replySerial = 0;
    // An armed store-call failure: calls still to pass before it fires (0 = none armed), its
    // code, and how many calls in a row it fails once it fires.
    int storeCallsToPass = 0;
    int storeFaultCode = 0;
    int storeFaultRepeat = 0;
    bool storeFaultFired = false;
    // Something a test runs just before the nth store call from now (0 = nothing armed).
    int storeCallsBeforeAction = 0;
    std::function<void()> storeAction;
    // The replies handed out by the call that runs now (NULL outside calls).
    std::vector<void *> *callReplies = nullptr;
};

State &state()
{
    static State *s = new State;  // never destroyed: libraries may be called during exit
    return *s;
}

// After the call log was switched or the faults changed (under the lock).
void NoteObserved()
{
    g_observed.store(g_logging || !state().faults.empty(), std::memory_order_release);
}

// After the armed store-call failure or action changed (under the lock).
void NoteStoreHook()
{
    const State &s = state();
    g_storeHookArmed.store(s.storeCallsToPass != 0 || s.storeCallsBeforeAction != 0, std::memory_order_release);
}

std::string Hex(const void *p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

bool Matches(const std::string &key, const qv3test::Call &c)
{
    if (key == c.function)
        return true;
    return c.ordinal != 0 && key == c.library + ":" + std::to_string(c.ordinal);
}

} // namespace

void SetCallLogging(bool on)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    g_logging = on;
    NoteObserved();
}

bool CallsObserved()
{
    return g_observed.load(std::memory_order_acquire);
}

std::recursive_mutex &LibraryLock()
{
    return g_lock;
}

struct CallScope::Impl {
    qv3test::Call call;
};

std::unique_lock<std::recursive_mutex> LockCalls()
{
    return std::unique_lock<std::recursive_mutex>(g_lock);
}

CallScope::CallScope(const EntryPoint &entry, QV3_RESULT *block, bool blockRequired)
    : m_lock(g_lock), m_block(block), m_blockRequired(blockRequired)
{
    // The call is recorded only when someone looks at it (call log, armed faults).
    if (g_logging || !state().faults.empty()) {
        m = new Impl;
        m->call.library = entry.library;
        m->call.ordinal = entry.ordinal;
        m->call.function = entry.function;
    }
}

CallScope::~CallScope()
{
    delete m;
}

void CallScope::reserveArgs(size_t count)
{
    if (m && g_logging)
        m->call.args.reserve(m->call.args.size() + count);
}

CallScope &CallScope::num(std::string_view name, int64_t value)
{
    if (!m || !g_logging)
        return *this;
    m->call.args.push_back({std::string(name), std::to_string(value), {}});
    return *this;
}

CallScope &CallScope::text(std::string_view name, const char *value)
{
    if (!m || !g_logging)
        return *this;
    m->call.args.push_back({std::string(name), value ? ArgText(value) : std::string("NULL"), {}});
    return *this;
}

CallScope &CallScope::ptr(std::string_view name, const void *value)
{
    if (!m || !g_logging)
        return *this;
    m->call.args.push_back({std::string(name), value ? Hex(value) : std::string("NULL"), {}});
    return *this;
}

namespace {

template <size_t N>
std::string F(const char (&field)[N])
{
    return FieldText(field, N);
}

// A readable summary of a record argument, by its size (every record of the library server
// has a size of its own).
std::string Decode(const void *rec, size_t size)
{
    auto as = [&](auto *tag) {
        using R = std::remove_pointer_t<decltype(tag)>;
        R r;
        std::memcpy(&r, rec, sizeof r);
        return r;
    };
    switch (size) {
    case sizeof(QV3_PRIVSET): {
        auto r = as((QV3_PRIVSET *)nullptr);
        return "QV3_PRIVSET{name=" + F(r.name) + ", privs=" + F(r.privs) + "}";
    }
    case sizeof(QV3_USER): {
        auto r = as((QV3_USER *)nullptr);
        return "QV3_USER{id=" + F(r.id) + ", newId=" + F(r.newId) + ", privSet=" + F(r.privSet) +
               ", objServer=" + F(r.objServer) + ", collection=" + F(r.collection) + "}";
    }
    case sizeof(QV3_ENTITY1): {
        auto r = as((QV3_ENTITY1 *)nullptr);
        return "QV3_ENTITY1{number=" + std::to_string(r.number) + ", name=" + F(r.name) + ", text=" + F(r.text) + "}";
    }
    case sizeof(QV3_LIBSRVCONFIG): {
        auto r = as((QV3_LIBSRVCONFIG *)nullptr);
        return "QV3_LIBSRVCONFIG{name=" + F(r.name) + ", language=" + F(r.language) + "}";
    }
    case sizeof(QV3_OBJSERVER): {
        auto r = as((QV3_OBJSERVER *)nullptr);
        return "QV3_OBJSERVER{name=" + F(r.name) + ", value=" + std::to_string(r.value) + ", kind=" +
               std::string(1, r.kind ? r.kind : ' ') + "}";
    }
    case sizeof(QV3_KEYFIELD): {
        auto r = as((QV3_KEYFIELD *)nullptr);
        return "QV3_KEYFIELD{name=" + F(r.name) + ", language=" + F(r.language) + ", dataType=" +
               std::to_string(r.dataType) + "}";
    }
    case sizeof(QV3_ENTITY22): {
        auto r = as((QV3_ENTITY22 *)nullptr);
        return "QV3_ENTITY22{itemName=" + F(r.itemName) + ", accessList=" + F(r.accessList) + "}";
    }
    case sizeof(QV3_ENTITY23): {
        auto r = as((QV3_ENTITY23 *)nullptr);
        return "QV3_ENTITY23{listName=" + F(r.listName) + ", members=" + std::to_string(r.memberCount) + "}";
    }
    case sizeof(QV3_INDEXCLASS): {
        auto r = as((QV3_INDEXCLASS *)nullptr);
        return "QV3_INDEXCLASS{name=" + F(r.name) + ", language=" + F(r.language) + ", classNo=" +
               std::to_string(r.classNo) + ", fields=" + std::to_string(r.fieldCount) + "}";
    }
    case sizeof(QV3_CLASSINDEX): {
        auto r = as((QV3_CLASSINDEX *)nullptr);
        return "QV3_CLASSINDEX{name=" + F(r.name) + ", parts=" + std::to_string(r.partCount) + "}";
    }
    case sizeof(QV3_SEARCH): {
        auto r = as((QV3_SEARCH *)nullptr);
        return "QV3_SEARCH{classNo=" + std::to_string(r.classNo) + "}";
    }
    default:
        return std::to_string(size) + " bytes";
    }
}

} // namespace

CallScope &CallScope::record(std::string_view name, const void *rec, size_t size)
{
    if (!m || !g_logging)
        return *this;
    qv3test::Arg a{std::string(name), rec ? Decode(rec, size) : std::string("NULL"), {}};
    if (rec)
        a.bytes.assign(static_cast<const uint8_t *>(rec), static_cast<const uint8_t *>(rec) + size);
    m->call.args.push_back(std::move(a));
    return *this;
}

namespace {

// The report of a refused delete as the failed call's reply; without memory for it the
// refusal goes without its report.
void ReplyInUse(QV3_RESULT *block, const QV3_INUSE &report)
{
    try {
        void *p = AllocReply(sizeof report, "in-use report");
        std::memcpy(p, &report, sizeof report);
        block->data = reinterpret_cast<intptr_t>(p);
        block->count = 1;
        block->kind = QV3_REPLY_INUSE;
    } catch (const std::bad_alloc &) {
    }
}

} // namespace

void FailInUse(int objectType, std::string_view objectName, int referrerType, std::string_view referrerName,
               int32_t rc)
{
    auto report = std::make_shared<QV3_INUSE>();
    report->cb = sizeof(QV3_INUSE);
    report->objectType = static_cast<int16_t>(objectType);
    report->referrerType = static_cast<int16_t>(referrerType);
    CopyField(report->objectName, sizeof report->objectName, objectName);
    CopyField(report->referrerName, sizeof report->referrerName, referrerName);
    throw ServerError{rc, 0, 0, std::move(report)};
}

int32_t CallScope::run(const std::function<int32_t()> &body)
{
    State &s = state();
    // An armed fault for this entry point counts this call down.
    int firing = -1;
    for (size_t i = 0; m && i < s.faults.size(); ++i) {
        if (!Matches(s.faults[i].entryPoint, m->call))
            continue;
        if (--s.faults[i].remaining == 0 && firing < 0)
            firing = static_cast<int>(i);
    }
    int32_t result;
    if (firing >= 0) {
        qv3test::Fault f = s.faults[firing].fault;
        s.faults.erase(s.faults.begin() + firing);
        NoteObserved();
        if (m_block) {
            m_block->rc = f.rc;
            m_block->reason = f.reason;
            m_block->extRc = f.extRc;
            m_block->kind = f.kind;
            m_block->data = f.data;
            m_block->count = f.count;
        }
        result = f.result;
        m->call.injected = true;  // m is set: faults were armed
    } else if (m_blockRequired && !m_block) {
        result = RC_BAD_ARGUMENT;  // nowhere to answer
    } else {
        // A call that fails on the way takes back the replies it made: the caller never sees
        // them, so nobody else would release them.
        std::vector<void *> made;
        std::vector<void *> *outer = s.callReplies;
        s.callReplies = &made;
        struct Restore {
            State &s;
            std::vector<void *> *outer;
            ~Restore() { s.callReplies = outer; }
        } restore{s, outer};
        auto takeBack = [&] {
            for (void *p : made) {
                auto it = s.outstanding.find(p);
                if (it == s.outstanding.end())
                    continue;
                s.outstanding.erase(it);
                if (m_block && m_block->data == reinterpret_cast<intptr_t>(p)) {
                    m_block->data = 0;
                    m_block->count = 0;
                }
                if (m_block && m_block->count == reinterpret_cast<intptr_t>(p))
                    m_block->count = 0;
                std::free(p);
            }
        };
        try {
            result = body();
            if (m_block && result != RC_OK && m_block->rc == 0)
                m_block->rc = result;
        } catch (const ServerError &e) {
            takeBack();
            result = e.rc;
            if (m_block) {
                m_block->rc = e.rc;
                m_block->reason = e.reason;
                m_block->extRc = e.extRc;
                if (e.inUse)
                    ReplyInUse(m_block, *e.inUse);
            }
        } catch (const std::bad_alloc &) {
            takeBack();
            result = RC_SERVER_ERROR;
            if (m_block) {
                m_block->rc = RC_SERVER_ERROR;
                m_block->reason = REASON_STORE_FAILED;
                m_block->extRc = SQLITE_NOMEM;
            }
        } catch (const std::exception &e) {
            takeBack();
            std::fprintf(stderr, "vltlom: a library call failed: %s\n", e.what());
            result = RC_SERVER_ERROR;
            if (m_block) {
                m_block->rc = RC_SERVER_ERROR;
                m_block->reason = REASON_STORE_FAILED;
            }
        }
    }
    if (m && g_logging) {
        m->call.result = result;
        s.log.push_back(std::move(m->call));
        if (s.log.size() > qv3test::kMaxLoggedCalls)
            s.log.pop_front();
    }
    return result;
}

namespace {

// Enters a buffer just made (malloc'd) in the ledger as an outstanding reply of the call.
void RegisterReply(void *p, const std::string &origin)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    State &s = state();
    s.outstanding[p] = origin + " (reply " + std::to_string(++s.replySerial) + ")";
    if (s.callReplies)
        s.callReplies->push_back(p);
}

} // namespace

// ---- Reply memory ---------------------------------------------------------------------
//
// A large buffer taken from the system comes as pages that are each made on first write (a
// fault and a cleared page apiece), and goes back to the system when it is freed: a list of
// a hundred thousand records spent most of its time so. A released reply's buffer is kept
// instead (the largest few) and the next reply is written into it, into pages that are there
// already. Up to kKeptBytes are kept whatever the machine; a larger buffer (a list of a
// million records) is kept while the machine has room for it: as long as the memory it has
// available is at least as large again, so that keeping it never pushes the machine short.
namespace {

constexpr size_t kKeepFrom = 256 * 1024;        // smaller buffers: the allocator keeps those itself
constexpr size_t kKeptBuffers = 2;
constexpr size_t kKeptBytes = size_t(160) << 20;
size_t g_keptBytesForTests = 0;   // 0: kKeptBytes

struct KeptBuffer {
    void *p;
    size_t bytes;   // usable size
};
std::vector<KeptBuffer> g_kept;   // under g_lock, smallest first
size_t g_keptBytes = 0;
size_t g_availableForTests = 0;   // 0: the machine's own

// The memory the machine has available now (MemAvailable: free, and what its caches would
// give back), or the tests' figure.
size_t AvailableMemory()
{
    if (g_availableForTests)
        return g_availableForTests;
    if (FILE *f = std::fopen("/proc/meminfo", "re")) {
        char line[128];
        unsigned long long kb = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
        std::fclose(f);
        if (found)
            return size_t(kb) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    return pages > 0 && page > 0 ? size_t(pages) * size_t(page) : 0;
}

// The most bytes kept when the largest buffer kept would be `largest`: kKeptBytes, or up to
// its size while the machine has as much again available.
size_t KeptBound(size_t largest)
{
    const size_t kept = g_keptBytesForTests ? g_keptBytesForTests : kKeptBytes;
    if (largest <= kept)
        return kept;
    return std::max(kept, std::min(largest, AvailableMemory() / 2));
}

void FreeKept(const KeptBuffer &k)
{
    VLT_REPLY_UNPOISON(k.p, k.bytes);
    std::free(k.p);
}

KeptBuffer TakeKept(size_t i)
{
    const KeptBuffer k = g_kept[i];
    g_kept.erase(g_kept.begin() + std::ptrdiff_t(i));
    g_keptBytes -= k.bytes;
    VLT_REPLY_UNPOISON(k.p, k.bytes);
    return k;
}

} // namespace

void *TakeReplyMemory(size_t bytes)
{
    if (bytes < kKeepFrom)
        return std::malloc(bytes ? bytes : 1);
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        // The smallest kept buffer that holds the reply; else the largest, grown in place
        // where the allocator can (its pages are kept, only the rest is new).
        for (size_t i = 0; i < g_kept.size(); ++i)
            if (g_kept[i].bytes >= bytes)
                return TakeKept(i).p;
        if (!g_kept.empty()) {
            const KeptBuffer k = TakeKept(g_kept.size() - 1);
            if (void *p = std::realloc(k.p, bytes))
                return p;
            std::free(k.p);
        }
    }
    return std::malloc(bytes);
}

void KeepReplyMemory(void *p)
{
    if (!p)
        return;
    const size_t bytes = malloc_usable_size(p);
    if (bytes < kKeepFrom) {
        std::free(p);
        return;
    }
    std::lock_guard<std::recursive_mutex> g(g_lock);
    const size_t bound = KeptBound(std::max(bytes, g_kept.empty() ? 0 : g_kept.back().bytes));
    if (bytes > bound) {
        std::free(p);
        return;
    }
    VLT_REPLY_POISON(p, bytes);
    auto at = std::find_if(g_kept.begin(), g_kept.end(), [bytes](const KeptBuffer &k) { return k.bytes > bytes; });
    g_kept.insert(at, KeptBuffer{p, bytes});
    g_keptBytes += bytes;
    // The smallest go first: the largest serve every list that fits.
    while (g_kept.size() > kKeptBuffers || g_keptBytes > bound)
        FreeKept(TakeKept(0));
}

void SetAvailableMemoryForTests(size_t bytes)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    g_availableForTests = bytes;
}

void SetKeptReplyBoundForTests(size_t bytes)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    g_keptBytesForTests = bytes;
}

size_t KeptReplyBytes()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return g_keptBytes;
}

void DropKeptReplyMemory()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    while (!g_kept.empty())
        FreeKept(TakeKept(0));
}

void TakePagesForWriting(const uint8_t *from, const uint8_t *to)
{
#ifdef MADV_POPULATE_WRITE
    constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
    constexpr int kPopulateWrite = 23;   // Linux 5.14 and later
#endif
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t a = reinterpret_cast<uintptr_t>(from) & ~(page - 1);
    const uintptr_t b = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (b > a)
        madvise(reinterpret_cast<void *>(a), b - a, kPopulateWrite);
}

void *AllocReply(size_t size, const std::string &origin)
{
    void *p = TakeReplyMemory(size);
    if (!p)
        throw std::bad_alloc();
    std::memset(p, 0, size ? size : 1);
    try {
        RegisterReply(p, origin);
    } catch (...) {
        KeepReplyMemory(p);
        throw;
    }
    return p;
}

void RecordReply::Grow()
{
    // Doubling: a list of n records is moved at most log n times, and a large buffer is
    // remapped by the allocator rather than copied.
    const size_t capacity = m_capacity ? m_capacity * 2 : std::max<size_t>(1, kFirstBytes / m_size);
    if (capacity > SIZE_MAX / m_size)
        throw std::bad_alloc();
    // A tail written in place moves behind the records' new room; it gets no more room.
    void *p = m_data ? std::realloc(m_data, capacity * m_size + m_tailTaken) : TakeReplyMemory(capacity * m_size);
    if (!p)
        throw std::bad_alloc();
    m_data = static_cast<uint8_t *>(p);
    if (m_tailTaken)
        std::memmove(m_data + capacity * m_size, m_data + m_capacity * m_size, m_tailTaken);
    m_capacity = capacity;
    m_tailRoom = m_tailTaken;
    m_tailRefused = true;
}

uint8_t *RecordReply::TakeTail(size_t bytes)
{
    if (m_tailRefused || !m_data || bytes > m_tailRoom - m_tailTaken) {
        m_tailRefused = true;
        return nullptr;
    }
    uint8_t *p = m_data + m_capacity * m_size + m_tailTaken;
    m_tailTaken += bytes;
    return p;
}

void RecordReply::Prepare()
{
    if (m_count == m_capacity)
        Grow();
    m_ready = m_capacity;
    const size_t bytes = m_capacity * m_size;
    if (bytes < kPrepareFrom)
        return;
    // The pages of the next stretch are taken in one call instead of one fault each.
    const size_t from = m_count * m_size;
    const size_t to = std::min(bytes, from + kPrepareStep);
    TakePagesForWriting(m_data + from, m_data + to);
    m_ready = std::max(m_count + 1, to / m_size);
}

uint8_t *RecordReply::NextRecords(size_t count)
{
    if (count > (SIZE_MAX / m_size) - m_count)
        throw std::bad_alloc();
    while (m_capacity - m_count < count)
        Grow();
    uint8_t *first = m_data + m_size * m_count;
    if (m_ready < m_count + count) {
        if (count * m_size >= kPrepareFrom)   // the pages all taken in one call
            TakePagesForWriting(first, first + count * m_size);
        m_ready = m_count + count;
    }
    m_count += count;
    return first;
}

void RecordReply::ReserveRecords(size_t count, size_t tailBytes)
{
    if (m_data || count == 0 || count > (SIZE_MAX - tailBytes) / m_size)
        return;
    if (void *p = TakeReplyMemory(count * m_size + tailBytes)) {
        m_data = static_cast<uint8_t *>(p);
        m_capacity = count;
        m_tailRoom = tailBytes;
    }
}

RecordReply::~RecordReply()
{
    KeepReplyMemory(m_data);
}

uint8_t *RecordReply::Finish(QV3_RESULT *block, const char *origin, const void *tail, size_t tailBytes)
{
    if (!block)
        return nullptr;
    if (m_count == 0) {
        block->data = 0;
        block->count = 0;
        return nullptr;
    }
    // The tail written in place follows the records written (fewer than the room was kept
    // for, when the list shrank meanwhile).
    if (m_tailTaken && m_count != m_capacity)
        std::memmove(m_data + m_count * m_size, m_data + m_capacity * m_size, m_tailTaken);
    const size_t inPlace = m_tailTaken;
    const size_t used = m_count * m_size + inPlace + tailBytes;
    const size_t room = m_capacity * m_size + m_tailRoom;
    // A tail that does not fit grows the buffer; an unused end of more than half is given
    // back (in place: shrinking neither moves nor copies); a smaller one stays with the
    // buffer, to be used again when it is kept.
    if (used > room || used < room / 2) {
        void *p = std::realloc(m_data, used);
        if (!p && used > room)
            throw std::bad_alloc();
        if (p) {
            m_data = static_cast<uint8_t *>(p);
            m_capacity = m_count;
            m_tailRoom = inPlace + tailBytes;
        }
    }
    if (tailBytes)
        std::memcpy(m_data + m_count * m_size + inPlace, tail, tailBytes);
    m_tailTaken = 0;
    RegisterReply(m_data, origin);
    uint8_t *p = m_data;
    m_data = nullptr;
    m_capacity = 0;
    block->data = reinterpret_cast<intptr_t>(p);
    block->count = static_cast<intptr_t>(m_count);
    return p;
}

int32_t ReleaseReply(void *reply)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    State &s = state();
    if (!reply)
        return RC_OK;  // nothing to release
    auto it = s.outstanding.find(reply);
    if (it != s.outstanding.end()) {
        // Under test the buffer is kept until the ledger is reset, so that its address is not
        // handed out again and a second release is recognised; otherwise it is freed now.
        if (g_logging)
            s.released.emplace(reply, it->second);
        else
            KeepReplyMemory(reply);
        s.outstanding.erase(it);
        return RC_OK;
    }
    auto r = s.released.find(reply);
    if (r != s.released.end())
        s.problems.push_back("released twice: " + r->second);
    else
        s.problems.push_back("released something that is no reply buffer: " + Hex(reply) + " (" +
                             std::to_string(reinterpret_cast<intptr_t>(reply)) + ")");
    return RC_BAD_ARGUMENT;
}

uint8_t *ReplyRecords(QV3_RESULT *block, size_t recordSize, size_t count, const char *origin)
{
    if (!block || count == 0) {
        if (block) {
            block->data = 0;
            block->count = 0;
        }
        return nullptr;
    }
    auto *p = static_cast<uint8_t *>(AllocReply(recordSize * count, origin));
    block->data = reinterpret_cast<intptr_t>(p);
    block->count = static_cast<intptr_t>(count);
    return p;
}

void ReplyText(QV3_RESULT *block, const std::string &text, const char *origin)
{
    if (!block)
        return;
    auto *p = static_cast<char *>(AllocReply(text.size() + 1, origin));
    std::memcpy(p, text.c_str(), text.size() + 1);
    block->data = reinterpret_cast<intptr_t>(p);
    block->count = 1;
}

void ReplyNumber(QV3_RESULT *block, intptr_t number)
{
    if (block)
        block->data = number;
}

void CopyField(char *field, size_t width, std::string_view value)
{
    if (width == 0)
        return;
    const size_t n = std::min(value.size(), width - 1);
    if (n)
        std::memcpy(field, value.data(), n);
    std::memset(field + n, 0, width - n);
}

std::string FieldText(const char *field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

std::string ArgText(const char *s, size_t limit)
{
    return s ? std::string(s, strnlen(s, limit)) : std::string();
}

std::string Trim(const std::string &s)
{
    const char *ws = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string Upper(const std::string &s)
{
    std::string r = s;
    for (char &c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

int StoreCallFault()
{
    if (!g_storeHookArmed.load(std::memory_order_acquire))
        return 0;
    std::lock_guard<std::recursive_mutex> g(g_lock);
    State &s = state();
    if (s.storeCallsBeforeAction != 0 && --s.storeCallsBeforeAction == 0) {
        std::function<void()> action = std::move(s.storeAction);
        s.storeAction = nullptr;
        NoteStoreHook();
        action();
    }
    if (s.storeCallsToPass == 0)
        return 0;
    if (--s.storeCallsToPass > 0)
        return 0;
    s.storeFaultFired = true;
    if (--s.storeFaultRepeat > 0)
        s.storeCallsToPass = 1;  // the next call fails as well
    NoteStoreHook();
    return s.storeFaultCode;
}

namespace testing_hooks {

void ResetStoreFault()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    State &s = state();
    s.storeCallsToPass = 0;
    s.storeFaultRepeat = 0;
    s.storeFaultFired = false;
    s.storeCallsBeforeAction = 0;
    s.storeAction = nullptr;
    NoteStoreHook();
}

void ResetCallLog()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    state().log.clear();
}

void ResetFaults()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    state().faults.clear();
    NoteObserved();
}

void ResetLedger()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    State &s = state();
    for (auto &r : s.released)
        std::free(r.first);
    s.released.clear();
    // Outstanding replies may have been freed by their holder with free(): leave them.
    s.outstanding.clear();
    s.problems.clear();
}

} // namespace testing_hooks

} // namespace vltsrv

// ---------------------------------------------------------------------------------------
// qv3testing: call log, faults, ledger
// ---------------------------------------------------------------------------------------
namespace qv3test {

using vltsrv::g_lock;
using vltsrv::NoteObserved;
using vltsrv::NoteStoreHook;
using vltsrv::state;

std::string Call::arg(size_t i) const
{
    return i < args.size() ? args[i].value : std::string();
}

std::string Call::arg(const std::string &name) const
{
    for (const Arg &a : args)
        if (a.name == name)
            return a.value;
    return {};
}

const std::vector<uint8_t> &Call::bytes(size_t i) const
{
    static const std::vector<uint8_t> none;
    return i < args.size() ? args[i].bytes : none;
}

std::string Call::text() const
{
    std::string t = library + (ordinal ? "#" + std::to_string(ordinal) : std::string()) + " " + function + "(";
    for (size_t i = 0; i < args.size(); ++i)
        t += (i ? ", " : "") + args[i].name + "=" + args[i].value;
    t += ") -> " + std::to_string(result);
    if (injected)
        t += " (injected)";
    return t;
}

std::vector<Call> CallLog()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return std::vector<Call>(state().log.begin(), state().log.end());
}

std::vector<Call> CallsTo(const std::string &entryPoint)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    std::vector<Call> r;
    for (const Call &c : state().log)
        if (vltsrv::Matches(entryPoint, c))
            r.push_back(c);
    return r;
}

void ClearCallLog()
{
    vltsrv::testing_hooks::ResetCallLog();
}

void FailNext(const std::string &entryPoint, const Fault &fault)
{
    FailNth(entryPoint, 1, fault);
}

void FailNth(const std::string &entryPoint, int n, const Fault &fault)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    state().faults.push_back({entryPoint, n < 1 ? 1 : n, fault});
    NoteObserved();
}

void ClearFaults()
{
    vltsrv::testing_hooks::ResetFaults();
    vltsrv::testing_hooks::ResetStoreFault();
}

void FailStoreCall(int n, int code, int times)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    auto &s = state();
    s.storeCallsToPass = n < 1 ? 1 : n;
    s.storeFaultCode = code;
    s.storeFaultRepeat = times < 1 ? 1 : times;
    s.storeFaultFired = false;
    NoteStoreHook();
}

void BeforeStoreCall(int n, std::function<void()> action)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    auto &s = state();
    s.storeCallsBeforeAction = n < 1 ? 1 : n;
    s.storeAction = std::move(action);
    NoteStoreHook();
}

bool StoreCallActionPending()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return state().storeCallsBeforeAction != 0;
}

bool StoreCallFailed()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return state().storeFaultFired;
}

bool StoreCallFaultPending()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return state().storeCallsToPass != 0;
}

size_t PendingFaults()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return state().faults.size();
}

std::vector<std::string> LedgerOutstanding()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    std::vector<std::string> r;
    for (auto &o : state().outstanding)
        r.push_back(o.second);
    std::sort(r.begin(), r.end());
    return r;
}

std::vector<std::string> LedgerProblems()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    return state().problems;
}

bool LedgerClean(std::string *report)
{
    std::vector<std::string> out = LedgerOutstanding(), probs = LedgerProblems();
    if (report) {
        report->clear();
        for (auto &o : out)
            *report += "not released: " + o + "\n";
        for (auto &p : probs)
            *report += p + "\n";
    }
    return out.empty() && probs.empty();
}

void ResetLedger()
{
    vltsrv::testing_hooks::ResetLedger();
}

} // namespace qv3test
