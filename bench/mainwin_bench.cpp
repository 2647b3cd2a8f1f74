// Listing N objects of a kind from the embedded library server into the main window's sorted
// list pane (the document's show operation: the query, the items, the rows, the sort with the
// user exit, the rows' size that the layout takes from the widest name), beside the bare cost
// of reading the same N records from SQLite and sorting their names, both timed in the same
// iteration so that a busy machine weighs on both alike.
//
// Every kind of the kind table whose container declares what it lists is benchmarked (see
// "the kinds" below); a kind added with its own files is measured with nothing added here.
// Each (kind, N) benchmark reports list_ms and bare_ms (per iteration), their ratio, and
// peak_MB: the process's peak resident memory while that case ran (the peak is reset before
// the case starts, the memory earlier cases kept given back first). At the end a table gives
// the medians per kind and N and the growth of the list time and of the bare time from
// 10,000 to 100,000.
// A kind that cannot have 100,000 objects (languages: one per three-character code) runs at
// its largest count and a tenth and a hundredth of it; its growth is over its last tenfold.
//
// With --million (asked for only: a million objects of a kind take minutes to store and
// gigabytes of memory and disk) the list and the reply run at 1,000,000 too, for every kind
// that can have that many; each case then also reports reply_MB, the reply's own size, and
// base_MB, the process's memory when the case began, beside its peak; a list case also reports
// show_peak_MB, the peak while the list was shown (the bare reads between the shows left out).
//
// Conditions: every timed case first runs its operation once untimed (a warm-up: the first
// show, reply or operation of a case pays for the process's first allocations of its size),
// so that a case measures what a user who lists the kind again sees. For numbers free of
// what earlier cases left in the process, run each case in its own process:
// bench/each_case.py runs one or two builds of this benchmark so, side by side.
//
//     build/mainwin_bench                                  (every kind, 1,000 to 100,000)
//     build/mainwin_bench --benchmark_filter='list/privilege_sets'    (one kind)
//     build/mainwin_bench --benchmark_filter='reply'       (the server's reply beside the bare read)
//     build/mainwin_bench --benchmark_filter='parts'       (the steps of a show, one by one)
//     build/mainwin_bench --benchmark_filter='after/'      (what the user does next with the list)
//     build/mainwin_bench --million --benchmark_filter='^(list|reply)/volumes/1000000/'
// The reply, the steps and the operations after the show run at 10,000 and 100,000, so that
// the growth of each can be seen; the operations have a table of their own at the end.
#include "access/SAApiContext.h"
#include "access/SASession.h"
#include "afxres.h"
#include "app/ContainerView.h"
#include "app/SAKinds.h"
#include "app/SplitCntrDoc.h"
#include "app/SplitterFrame.h"
#include "app/SysAdminApp.h"
#include "app/SysAdminView.h"
#include "afxseams.h"
#include "afxtest.h"
#include "model/SAObject.h"
#include "qv3api.h"
#include "qv3testing.h"
#include "srv_core.h"
#include "storage/SAObjServer.h"
#include "objserver/storage_session.h"
#include "objserver/storage_store.h"
#include "storage_codes.h"

#include <QApplication>
#include <QListView>
#include <malloc.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- memory ----------------------------------------------------------------------------

// The peak resident set (VmHWM) is set back to the current one.
void RestartPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The same after what earlier cases kept is given back, so that each case reports its own peak.
void ResetPeakMemory()
{
    vltsrv::DropKeptReplyMemory();   // what earlier cases kept and freed goes back to the system first
    AfxMapBlockStore::Drop();
    malloc_trim(0);
    RestartPeakMemory();
}

// A figure of /proc/self/status in MB (VmHWM: the peak resident set; VmRSS: the current one).
double StatusMegabytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtod(line.c_str() + length + 1, nullptr) / 1024.0;   // kB
    return 0;
}

double PeakMegabytes()
{
    return StatusMegabytes("VmHWM");
}

double ResidentMegabytes()
{
    return StatusMegabytes("VmRSS");
}

// ---- the kinds -------------------------------------------------------------------------
//
// The kinds are those of the kind table (app/SAKinds) whose container declares what it lists
// (model/SAListing.h: its record, name field and query); nothing here names a kind. The N
// objects of a kind are copies of one that the demonstration installation holds, stored
// straight into the store under new names: at the start the benchmark lists each kind once
// through its query and finds the first object listed in the store by its name, and so
// learns where the store keeps the kind and how a stored object of it looks.

// Where a kind's records are kept: the library server's catalogue (records table, keyed by
// kind and key) or the object server's own store (entity table, keyed by entity and name).
enum class Source { Catalogue, ObjServer };

// The object server whose store holds the storage entities of the benchmark.
constexpr const char *kObjServer = "OSKEP01";

struct ListedKind {
    std::string label;        // the tree's text of the kind, in lower case
    short typeCode = 0;
    const SAListing *listing = nullptr;
    Source source = Source::Catalogue;
    int storeKind = 0;        // the records table's kind, or the entity number
    // The stored object copied: its bytes (and an object server's steps), its number column.
    std::vector<unsigned char> sample;
    std::vector<vltstor::Bytes> steps;
    int64_t number = 0;
    bool nameColumn = false;  // the catalogue keeps the name in a column of its own
    // Where the stored bytes hold the name (SIZE_MAX: nowhere, the key holds it) and, for a
    // kind keyed by a code of its own rather than its name (languages), that code.
    size_t nameAt = SIZE_MAX;
    size_t keyAt = SIZE_MAX, keyLength = 0;
    const char *nameFormat = "OBJ%07d";   // the name of object `number`
    int maxCount = 1000000;               // the most objects the kind can have (the largest N)
};

std::vector<ListedKind> g_kinds;

// A code of the given length made of letters and digits, the number's (36^length codes).
std::string CodeOf(int number, size_t length)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string code(length, 'A');
    for (size_t i = length; i-- > 0; number /= 36)
        code[i] = kLetters[number % 36];
    return code;
}

// Where `text` stands in the bytes as a field's text (followed by a NUL or the end).
size_t FindText(const std::vector<unsigned char> &bytes, const std::string &text)
{
    if (text.empty())
        return SIZE_MAX;
    for (size_t i = 0; i + text.size() <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, text.data(), text.size()) == 0 &&
            (i + text.size() == bytes.size() || bytes[i + text.size()] == 0))
            return i;
    return SIZE_MAX;
}

// The kind's label: the tree's text in lower case, words joined by '_'.
std::string LabelOf(const SAKind &row)
{
    std::string label;
    const CString strText = LoadResString(row.nTreeString);
    for (const char *p = strText.GetString(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c))
            label += char(std::tolower(c));
        else if (!label.empty() && label.back() != '_')
            label += '_';
    }
    while (!label.empty() && label.back() == '_')
        label.pop_back();
    return label.empty() ? "type" + std::to_string(row.nType) : label;
}

// Learns every listed kind from the demonstration installation (see above). A kind whose
// list gives no object, or whose object the store does not show plainly, is left out and
// said so on standard error.
bool LearnKinds()
{
    qv3test::TemporaryStore store;   // with the sample objects
    vltsrv::SetCallLogging(false);
    theApp.m_pSession = new CSASession;
    auto end = [] {
        delete theApp.m_pSession;   // logs off
        theApp.m_pSession = nullptr;
    };
    if (theApp.m_pSession->Logon(qv3test::kAdminUser, qv3test::kAdminPassword, "", qv3test::kLibServer, FALSE) != 0)
        return end(), false;
    std::set<std::string> labels;
    {
        CSAObjServer server(0, kObjServer);
        server.SetPlatformFromKind("VLTOSKEP");
        CSAObjServer::EnsureStorageLogon(&server);
        int16_t rc = 0;
        auto objects = vltstor::ObjServerStore::open(vltstor::ObjServerDatabase(store.dataDir(), kObjServer),
                                                     vltstor::Platform::Kep, rc);
        sqlite3 *db = nullptr;
        sqlite3_open(store.catalogueFile().c_str(), &db);
        for (const SAKind &row : SAKinds()) {
            std::unique_ptr<CSAObjectContainer> pContainer(SAMakeContainer(row.nType));
            const SAListing *l = pContainer ? pContainer->GetListing() : nullptr;
            if (!l)
                continue;
            ListedKind k;
            k.label = LabelOf(row);
            if (!labels.insert(k.label).second)
                k.label += "_" + std::to_string(row.nType);
            k.typeCode = row.nType;
            k.listing = l;
            std::string first;
            intptr_t count = 0;
            {
                CSAApiContext ctx;
                QV3_RESULT *pResult = l->pfnQuery(ctx, l->nStorageEntity ? &server : nullptr);
                if (pResult && pResult->data && pResult->count > 0) {
                    first = AfxReadTrimmedField(reinterpret_cast<const char *>(pResult->data) + l->nNameOffset,
                                                l->nNameWidth)
                                .GetString();
                    count = pResult->count;
                }
                if (l->nStorageEntity)
                    ctx.FreeStorageResult(pResult, l->nStorageEntity);
                else
                    ctx.FreeResult(pResult);
            }
            if (first.empty()) {
                std::fprintf(stderr, "mainwin_bench: %s: the installation lists no object to copy; left out\n",
                             k.label.c_str());
                continue;
            }
            std::string key;
            if (l->nStorageEntity) {
                k.source = Source::ObjServer;
                k.storeKind = l->nStorageEntity;
                vltstor::StoredEntity stored;
                if (!objects || objects->find(k.storeKind, first, stored, true) != QV3_SRC_OK) {
                    std::fprintf(stderr, "mainwin_bench: %s: %s not found in the store; left out\n", k.label.c_str(),
                                 first.c_str());
                    continue;
                }
                k.sample.assign(stored.record.begin(), stored.record.end());
                k.steps = stored.steps;
            } else {
                // The object of that name (or key) among the kinds of the store that hold as many
                // objects as the list gave; the kind of the type code where several do.
                sqlite3_stmt *st = nullptr;
                sqlite3_prepare_v2(db,
                                   "SELECT kind, key, number, name, data FROM records WHERE (key=?1 OR name=?1) AND kind IN "
                                   "(SELECT kind FROM records GROUP BY kind HAVING count(*)=?2) ORDER BY kind<>?3",
                                   -1, &st, nullptr);
                sqlite3_bind_text(st, 1, first.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(st, 2, count);
                sqlite3_bind_int(st, 3, row.nType);
                const bool found = sqlite3_step(st) == SQLITE_ROW;
                if (found) {
                    k.storeKind = sqlite3_column_int(st, 0);
                    key = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
                    k.number = sqlite3_column_int64(st, 2);
                    k.nameColumn = sqlite3_column_type(st, 3) != SQLITE_NULL;
                    const auto *data = static_cast<const unsigned char *>(sqlite3_column_blob(st, 4));
                    k.sample.assign(data, data + sqlite3_column_bytes(st, 4));
                }
                sqlite3_finalize(st);
                if (!found) {
                    std::fprintf(stderr, "mainwin_bench: %s: %s not found in the catalogue; left out\n",
                                 k.label.c_str(), first.c_str());
                    continue;
                }
                if (key != first) {   // keyed by a code of its own: as many objects as codes
                    k.keyAt = FindText(k.sample, key);
                    k.keyLength = key.size();
                    double codes = 1;
                    for (size_t i = 0; i < key.size(); ++i)
                        codes *= 36;
                    k.maxCount = int(std::min<double>(codes, 1000000));
                }
            }
            k.nameAt = FindText(k.sample, first);
            if (l->nNameWidth <= 10)   // room for eight characters, not for ten
                k.nameFormat = "O%07d";
            g_kinds.push_back(std::move(k));
        }
        sqlite3_close(db);
    }
    end();
    return !g_kinds.empty();
}

// The sizes listed: 1,000 to 100,000, and 1,000,000 when asked for (--million).
constexpr int kMillion = 1000000;
std::vector<int> g_sizes = {1000, 10000, 100000};

// The sizes for a kind: 1,000 to 100,000, or for a kind that cannot have that many, its
// largest count and a tenth and a hundredth of it; a million only for a kind that can have
// that many (0: not run).
int SizeFor(const ListedKind &k, int n)
{
    if (n > 100000)
        return k.maxCount >= n ? n : 0;
    return k.maxCount >= 100000 ? n : int((long long)k.maxCount * n / 100000);
}

// ---- the installation ------------------------------------------------------------------

// The servers with N objects of one kind besides the built-in ones, the session and the
// main window. One at a time (the servers' store is one at a time).
struct Installation {
    const ListedKind *kind = nullptr;
    int n = -1;
    std::unique_ptr<qv3test::TemporaryStore> store;
    CMultiDocTemplate *pTemplate = nullptr;
    CSplitterFrame *pFrame = nullptr;
    std::unique_ptr<CSAObjServer> pOwnServer;   // the object server when the tree lists none
    CSAObjServer *pServer = nullptr;            // the object server of a server-resident kind

    ~Installation() { Close(); }
    void Close()
    {
        pServer = nullptr;
        pOwnServer.reset();   // logs its storage session off
        if (pFrame)
            pFrame->DestroyWindow();   // logs the session off and deletes it
        pFrame = nullptr;
        theApp.m_pMainWnd = nullptr;
        delete pTemplate;
        pTemplate = nullptr;
        store.reset();
        kind = nullptr;
        n = -1;
    }
    // The file that holds the kind's records.
    std::string Database(const ListedKind &k) const
    {
        return k.source == Source::ObjServer ? vltstor::ObjServerDatabase(store->dataDir(), kObjServer)
                                             : store->catalogueFile();
    }
    // The stored bytes of object i of count: the sample's, under the name (and key) of
    // object `number`, the objects' numbers in a scattered order.
    static void NameObject(const ListedKind &k, int i, int count, std::vector<unsigned char> &bytes, char *name,
                           size_t nameSize, std::string &key)
    {
        const int number = int((long long)i * 7919 % count);
        bytes = k.sample;
        std::snprintf(name, nameSize, k.nameFormat, number);
        if (k.nameAt != SIZE_MAX)
            std::memcpy(bytes.data() + k.nameAt, name,
                        std::min({std::strlen(name) + 1, k.listing->nNameWidth, bytes.size() - k.nameAt}));
        key = name;
        if (k.keyLength) {
            key = CodeOf(number, k.keyLength);
            if (k.keyAt != SIZE_MAX)
                std::memcpy(bytes.data() + k.keyAt, key.data(), key.size());
        }
    }
    bool StoreInCatalogue(const ListedKind &k, int count)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open(store->catalogueFile().c_str(), &db) != SQLITE_OK)
            return false;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO records(kind, key, number, data, name) VALUES(?, ?, ?, ?, ?)", -1, &st,
                           nullptr);
        std::vector<unsigned char> bytes;
        std::string key;
        char name[64];
        for (int i = 0; i < count; ++i) {
            NameObject(k, i, count, bytes, name, std::min(sizeof name, k.listing->nNameWidth), key);
            sqlite3_bind_int(st, 1, k.storeKind);
            sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, k.number);
            sqlite3_bind_blob(st, 4, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
            if (k.nameColumn)
                sqlite3_bind_text(st, 5, name, -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, 5);
            sqlite3_step(st);   // a key the installation already has (a sample's code) keeps its object
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return true;
    }
    bool StoreInObjServer(const ListedKind &k, int count)
    {
        const std::string file = Database(k);
        int16_t rc = 0;
        auto server = vltstor::ObjServerStore::open(file, vltstor::Platform::Kep, rc);
        if (!server)
            return false;
        vltstor::Transaction all(*server);
        std::vector<unsigned char> bytes;
        std::string key;
        char name[64];
        for (int i = 0; i < count; ++i) {
            NameObject(k, i, count, bytes, name, std::min(sizeof name, k.listing->nNameWidth), key);
            if (server->create(k.storeKind, name, vltstor::Bytes(bytes.begin(), bytes.end()), k.steps) != QV3_SRC_OK)
                return false;
        }
        return all.commit();
    }
    bool Open(const ListedKind &k, int count)
    {
        Close();
        store = std::make_unique<qv3test::TemporaryStore>();   // with the sample objects copied
        vltsrv::SetCallLogging(false);   // the test store logs every call; a normal run does not
        if (!(k.source == Source::ObjServer ? StoreInObjServer(k, count) : StoreInCatalogue(k, count)))
            return false;

        theApp.m_pSession = new CSASession;
        if (theApp.m_pSession->Logon(qv3test::kAdminUser, qv3test::kAdminPassword, "", qv3test::kLibServer, FALSE) != 0)
            return false;
        pTemplate = new CMultiDocTemplate(128, RUNTIME_CLASS(CSASplitCntrDoc), RUNTIME_CLASS(CSplitterFrame),
                                          RUNTIME_CLASS(CSASysAdminView));
        pFrame = dynamic_cast<CSplitterFrame *>(theApp.CreateMainFrame(pTemplate));
        theApp.m_pMainWnd = pFrame;
        if (!pFrame || !pFrame->BuildTree())
            return false;
        if (k.source == Source::ObjServer) {
            CSAObjServerContainer *pServers = pFrame->GetObjServerMap();
            pServer = pServers ? dynamic_cast<CSAObjServer *>(pServers->FindByName(kObjServer)) : nullptr;
            if (!pServer) {
                pOwnServer = std::make_unique<CSAObjServer>(0, kObjServer);
                pOwnServer->SetPlatformFromKind("VLTOSKEP");
                pServer = pOwnServer.get();
            }
            if (CSAObjServer::EnsureStorageLogon(pServer) != 0)
                return false;
        }
        kind = &k;
        n = count;
        return true;
    }
};

Installation g_installation;   // closed by main while the application object still lives

Installation *InstallationWith(const ListedKind &k, int n)
{
    Installation &inst = g_installation;
    if ((inst.kind != &k || inst.n != n) && !inst.Open(k, n))
        inst.Close();
    return inst.kind == &k && inst.n == n ? &inst : nullptr;
}

// ---- the two measurements --------------------------------------------------------------

// The bare cost: the kind's N records read from SQLite (the catalogue, or the object server's
// store, whose entity table is read in its own order, with the steps of each), each copied
// out, and (bSort) their
// names sorted (each name read from the record, or from the key where the record holds none).
// Returns the number of names.
size_t BareReadAndSort(sqlite3 *db, const ListedKind &k, bool bSort = true)
{
    std::vector<std::string> names;
    std::vector<unsigned char> record(std::max(k.sample.size(), k.listing->nRecordSize));
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       k.source == Source::ObjServer ? "SELECT name, record FROM entity NOT INDEXED WHERE kind=?"
                                                     : "SELECT key, data FROM records WHERE kind=?",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, k.storeKind);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const void *data = sqlite3_column_blob(st, 1);
        std::memcpy(record.data(), data, std::min(record.size(), size_t(sqlite3_column_bytes(st, 1))));
        if (k.nameAt != SIZE_MAX) {
            const char *name = reinterpret_cast<const char *>(record.data() + k.nameAt);
            names.emplace_back(name, strnlen(name, k.listing->nNameWidth));
        } else {
            names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
    }
    sqlite3_finalize(st);
    if (!k.steps.empty()) {
        // Entities with steps of their own (step lists): their steps are read and copied too.
        sqlite3_prepare_v2(db, "SELECT t.record FROM step t JOIN entity e ON e.id = t.owner WHERE e.kind=?", -1, &st,
                           nullptr);
        sqlite3_bind_int(st, 1, k.storeKind);
        while (sqlite3_step(st) == SQLITE_ROW)
            std::memcpy(record.data(), sqlite3_column_blob(st, 0),
                        std::min(record.size(), size_t(sqlite3_column_bytes(st, 0))));
        sqlite3_finalize(st);
    }
    if (bSort)
        std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
    benchmark::DoNotOptimize(record.data());
    return names.size();
}

// The list: the document's show operation, then what stands between it and the first paint
// (the rows' size, which the list takes from the widest name, and the posted work).
void ShowInListPane(Installation &inst)
{
    CSASplitCntrDoc *pDoc = inst.pFrame->GetListViewDocument();
    pDoc->ShowByTypeCode(inst.kind->typeCode, inst.pServer);
    CListCtrl &list = inst.pFrame->GetListView()->GetListCtrl();
    benchmark::DoNotOptimize(list.GetCountPerPage());
    QApplication::processEvents();
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void FreeReply(const ListedKind &k, CSAApiContext &ctx, QV3_RESULT *pResult)
{
    if (k.listing->nStorageEntity)
        ctx.FreeStorageResult(pResult, k.listing->nStorageEntity);
    else
        ctx.FreeResult(pResult);
}

// The reply's own size in MB: the buffer of the kind's list reply (its records and what
// follows them), from one query; 0 when the query answers nothing.
double ReplyMegabytes(Installation &inst)
{
    CSAApiContext ctx;
    QV3_RESULT *pResult = inst.kind->listing->pfnQuery(ctx, inst.pServer);
    const double bytes =
        pResult && pResult->data ? double(malloc_usable_size(reinterpret_cast<void *>(pResult->data))) : 0;
    FreeReply(*inst.kind, ctx, pResult);
    return bytes / (1024.0 * 1024.0);
}

// One run of a case: Google Benchmark runs a case a few times to find its iteration count,
// then once per repetition with that count; the table takes the runs of the final count.
struct Run {
    long long iterations;
    double list, bare, peak;
};
std::map<std::pair<std::string, int>, std::vector<Run>> g_samples;

void BM_List(benchmark::State &state, const ListedKind *k)
{
    const int n = int(state.range(0));
    Installation *inst = InstallationWith(*k, n);
    if (!inst) {
        state.SkipWithError("installation failed");
        return;
    }
    sqlite3 *db = nullptr;
    sqlite3_open(inst->Database(*k).c_str(), &db);
    const double replyMB = ReplyMegabytes(*inst);
    ResetPeakMemory();
    const double baseMB = ResidentMegabytes();
    // A first show (the warm-up) checks the rows: one per listed name, in the user exit's order.
    ShowInListPane(*inst);
    // The peak of the shows alone (the first and the timed ones), the bare reads between them
    // left out: memory kept from a show (the reply's, the items of the list shown) is still
    // resident while the bare read runs, so the case's peak holds both.
    double showPeak = PeakMegabytes();
    size_t nBare = BareReadAndSort(db, *k);
    CListCtrl &list = inst->pFrame->GetListView()->GetListCtrl();
    bool sorted = true;
    for (int i = 1; i < list.GetItemCount(); ++i)
        if (std::strcmp(list.GetItemText(i - 1, 0), list.GetItemText(i, 0)) > 0)
            sorted = false;
    if (list.GetItemCount() < n || size_t(list.GetItemCount()) > nBare || !sorted) {
        state.SkipWithError("the list does not show the kind's objects in order");
        sqlite3_close(db);
        return;
    }

    double listTotal = 0, bareTotal = 0, casePeak = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        BareReadAndSort(db, *k);
        auto tBare = std::chrono::steady_clock::now();
        // The peak restarts for the show; the case's peak is the higher of the two.
        casePeak = std::max(casePeak, PeakMegabytes());
        RestartPeakMemory();
        auto t1 = std::chrono::steady_clock::now();
        ShowInListPane(*inst);
        auto t2 = std::chrono::steady_clock::now();
        showPeak = std::max(showPeak, PeakMegabytes());
        bareTotal += Seconds(tBare - t0);
        listTotal += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    sqlite3_close(db);
    const double iterations = double(state.iterations());
    const double peak = std::max(casePeak, PeakMegabytes());
    state.counters["list_ms"] = 1000 * listTotal / iterations;
    state.counters["bare_ms"] = 1000 * bareTotal / iterations;
    state.counters["ratio"] = bareTotal > 0 ? listTotal / bareTotal : 0;
    state.counters["peak_MB"] = peak;
    state.counters["show_peak_MB"] = showPeak;
    state.counters["base_MB"] = baseMB;
    state.counters["reply_MB"] = replyMB;
    state.SetItemsProcessed(state.iterations() * n);
    g_samples[{k->label, n}].push_back({state.iterations(), 1000 * listTotal / iterations, 1000 * bareTotal / iterations, peak});
}

// The server's reply: the kind's list query through the access layer (and the block freed),
// beside the bare read of the same records without the sort.
void BM_Reply(benchmark::State &state, const ListedKind *k)
{
    Installation *inst = InstallationWith(*k, int(state.range(0)));
    if (!inst) {
        state.SkipWithError("installation failed");
        return;
    }
    sqlite3 *db = nullptr;
    sqlite3_open(inst->Database(*k).c_str(), &db);
    auto release = [k](CSAApiContext &ctx, QV3_RESULT *pResult) { FreeReply(*k, ctx, pResult); };
    const double replyMB = ReplyMegabytes(*inst);
    ResetPeakMemory();
    const double baseMB = ResidentMegabytes();
    {
        // The warm-up: one reply and one bare read untimed.
        BareReadAndSort(db, *k, false);
        CSAApiContext ctx;
        release(ctx, k->listing->pfnQuery(ctx, inst->pServer));
    }
    double replyTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        BareReadAndSort(db, *k, false);
        auto t1 = std::chrono::steady_clock::now();
        CSAApiContext ctx;
        QV3_RESULT *pResult = k->listing->pfnQuery(ctx, inst->pServer);
        if (pResult == nullptr || pResult->count < state.range(0)) {
            state.SkipWithError("the query did not answer every record");
            break;
        }
        release(ctx, pResult);
        auto t2 = std::chrono::steady_clock::now();
        bareTotal += Seconds(t1 - t0);
        replyTotal += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    sqlite3_close(db);
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["reply_ms"] = 1000 * replyTotal / iterations;
    state.counters["bare_read_ms"] = 1000 * bareTotal / iterations;
    state.counters["ratio"] = bareTotal > 0 ? replyTotal / bareTotal : 0;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["base_MB"] = baseMB;
    state.counters["reply_MB"] = replyMB;
}

// ---- the steps of a show, one by one (for profiling) -----------------------------------

// The container's refresh alone: the query, one item per record, the reserved names dropped
// (and the container's destruction).
void BM_PartRefreshContainer(benchmark::State &state, const ListedKind *k)
{
    Installation *inst = InstallationWith(*k, int(state.range(0)));
    if (!inst) {
        state.SkipWithError("installation failed");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<CSAObjectContainer> pContainer(SAMakeContainer(k->typeCode));
        pContainer->m_pServer = inst->pServer;
        pContainer->Refresh();
        benchmark::DoNotOptimize(pContainer->GetCount());
    }
}

// The list pane's refill alone (rows, image lists, the sort with the user exit, the rows'
// size) over a shown container.
void BM_PartFillAndSortRows(benchmark::State &state, const ListedKind *k)
{
    Installation *inst = InstallationWith(*k, int(state.range(0)));
    if (!inst) {
        state.SkipWithError("installation failed");
        return;
    }
    CSASplitCntrDoc *pDoc = inst->pFrame->GetListViewDocument();
    pDoc->ShowByTypeCode(k->typeCode, inst->pServer);
    CListCtrl &list = inst->pFrame->GetListView()->GetListCtrl();
    for (auto _ : state) {
        pDoc->UpdateAllViews(nullptr, 0);
        benchmark::DoNotOptimize(list.GetCountPerPage());
        QApplication::processEvents();
    }
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Summary {
    double list = 0, bare = 0, peak = 0;
    int runs = 0;
};

Summary Summarize(const std::vector<Run> &runs)
{
    long long final = 0;
    for (const Run &r : runs)
        final = std::max(final, r.iterations);
    std::vector<double> list, bare;
    Summary s;
    for (const Run &r : runs)
        if (r.iterations == final) {
            list.push_back(r.list);
            bare.push_back(r.bare);
            s.peak = std::max(s.peak, r.peak);
            ++s.runs;
        }
    s.list = Median(list);
    s.bare = Median(bare);
    return s;
}

void PrintTable()
{
    if (g_samples.empty())
        return;
    std::printf("\n%-20s %8s %5s %10s %10s %7s %8s %11s %11s\n", "kind", "N", "runs", "list ms", "bare ms", "ratio",
                "peak MB", "growth", "bare growth");
    for (const ListedKind &k : g_kinds)
        for (int size : g_sizes) {
            const int n = SizeFor(k, size);
            auto it = g_samples.find({k.label, n});
            if (it == g_samples.end())
                continue;
            const Summary s = Summarize(it->second);
            // The growth of the list time from a tenth of the count, beside that of the bare
            // read and sort (which shows what the machine's caches make of the larger count).
            char growth[32] = "", bareGrowth[32] = "";
            auto small = g_samples.find({k.label, n / 10});
            if (size >= 100000 && small != g_samples.end()) {
                const Summary tenth = Summarize(small->second);
                if (tenth.list > 0)
                    std::snprintf(growth, sizeof growth, "%.1fx", s.list / tenth.list);
                if (tenth.bare > 0)
                    std::snprintf(bareGrowth, sizeof bareGrowth, "%.1fx", s.bare / tenth.bare);
            }
            std::printf("%-20s %8d %5d %10.1f %10.1f %7.2f %8.1f %11s %11s\n", k.label.c_str(), n, s.runs, s.list, s.bare,
                        s.bare > 0 ? s.list / s.bare : 0, s.peak, growth, bareGrowth);
        }
    std::printf("(medians over the repetitions; list and bare timed side by side in each iteration; the growth is\n"
                " that from a tenth of the count)\n");
}

// ---- what an administrator does next with a long list (after/) --------------------------

// The operations on a shown list of N user groups (and, for those that are the same for every
// kind, of N privilege sets), each as the user does it in the main window: select a row and open Properties (then Cancel), delete one object, create one,
// rename one, Refresh, type into the toolbar's Find in List box, switch the view, scroll to
// the end (End) and repaint. Each case reports op_ms, the time of one operation until the
// rows are laid out and the visible ones painted (Find: the whole ten-character name typed
// key by key, each key a search); a case that changes the objects puts them back between
// its timed runs, so that every run sees N objects. The list shows no columns (the list
// and report styles are shown as a list), so there is no header to sort by.
enum class AfterOp { Properties, Delete, Create, Rename, Refresh, Find, ViewLargeIcons, ViewSmallIcons, ViewList, EndKey };

struct AfterCase {
    const char *label;
    AfterOp op;
    bool bAnyKind = false;   // the same for every kind (no dialog of the kind's own)
};
const AfterCase kAfterCases[] = {
    {"properties", AfterOp::Properties}, {"delete", AfterOp::Delete},
    {"create", AfterOp::Create},         {"rename", AfterOp::Rename},
    {"refresh", AfterOp::Refresh, true},       {"find", AfterOp::Find, true},
    {"view_large", AfterOp::ViewLargeIcons, true}, {"view_small", AfterOp::ViewSmallIcons, true},
    {"view_list", AfterOp::ViewList, true},    {"end_key", AfterOp::EndKey, true},
};

// The kinds of the operations: user groups for all, privilege sets for those of any kind.
constexpr short kAfterKinds[] = {SA_TYPE_USERGROUP, SA_TYPE_PRIVSET};

const ListedKind *KindOf(short nType)
{
    for (const ListedKind &k : g_kinds)
        if (k.typeCode == nType)
            return &k;
    return nullptr;
}

struct AfterRun {
    const AfterCase *pCase;
    const ListedKind *pKind;
};
std::vector<AfterRun> g_afterRuns;   // registered: kept for the program's run

// The user group dialog's template and its name field.
constexpr UINT kGroupDialog = 1271;
constexpr int kGroupName = 1272;
constexpr UINT kDeleteDialog = 180;

// The list settled and painted as the screen shows it: the posted work done and the rows
// laid out to the last (the view lays them out a batch at a time, one batch per turn of the
// event loop), then the visible rows painted.
void Repaint(CListCtrl &list)
{
    QListView *view = list.GetListView();
    QApplication::processEvents();
    for (int turn = 0; turn < 100000 && list.GetItemCount() > 0; ++turn) {
        const QModelIndex last = view->model()->index(list.GetItemCount() - 1, 0);
        if (view->visualRect(last).isValid())
            break;
        QApplication::processEvents();
    }
    view->viewport()->repaint();
}

int RowOf(CListCtrl &list, const char *name)
{
    LVFINDINFO info;
    info.flags = LVFI_STRING;
    info.psz = name;
    return list.FindItem(&info, -1);
}

// Selects the kind's item in the tree and opens it, as a double-click does.
bool OpenInTree(Installation &inst, short nType)
{
    CSASysAdminView *pTree = inst.pFrame->GetTreeView();
    CTreeCtrl &tree = pTree->GetTreeCtrl();
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM h) -> HTREEITEM {
        for (; h; h = tree.GetNextSiblingItem(h)) {
            if (tree.GetItemData(h) == DWORD_PTR(nType))
                return h;
            if (HTREEITEM c = find(tree.GetChildItem(h)))
                return c;
        }
        return nullptr;
    };
    HTREEITEM h = find(tree.GetRootItem());
    if (!h)
        return false;
    tree.SelectItem(h);
    pTree->OpenItem();
    return true;
}

// Selects the row as a click does (the list active, the row scrolled into view).
bool ClickRow(Installation &inst, const char *name)
{
    CListCtrl &list = inst.pFrame->GetListView()->GetListCtrl();
    int row = RowOf(list, name);
    if (row < 0)
        return false;
    inst.pFrame->ActivateListView();
    const bool clicked = AfxTestClickListItem(list, row);
    return clicked && (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED);
}

// Creates the group through New (its dialog takes the name, then OK).
bool CreateGroup(Installation &inst, const char *name)
{
    std::string text = name;
    AfxTestExpectModal(kGroupDialog, [text](CModalDriver &d) {
        d.Type(kGroupName, text.c_str());
        d.PressOK();
    });
    AfxTestRunCommand(inst.pFrame, SA_ID_NEW_USERGROUP);
    return AfxTestPendingModalScripts() == 0;
}

// Deletes the selected rows through Delete (its dialog, then OK).
bool DeleteSelected(Installation &inst)
{
    AfxTestExpectModal(kDeleteDialog, [](CModalDriver &d) { d.PressOK(); });
    AfxTestRunCommand(inst.pFrame, CSplitterFrame::CMD_DELETE);
    return AfxTestPendingModalScripts() == 0;
}

bool RenameGroup(Installation &inst, const char *from, const char *to)
{
    if (!ClickRow(inst, from))
        return false;
    std::string text = to;
    AfxTestExpectModal(kGroupDialog, [text](CModalDriver &d) {
        d.Type(kGroupName, text.c_str());
        d.PressOK();
    });
    AfxTestRunCommand(inst.pFrame, CSplitterFrame::CMD_PROPERTIES);
    return AfxTestPendingModalScripts() == 0;
}

std::map<std::pair<std::string, int>, std::vector<double>> g_afterSamples;

void BM_After(benchmark::State &state, const AfterRun *r)
{
    const AfterCase *c = r->pCase;
    const ListedKind &k = *r->pKind;
    const int n = int(state.range(0));
    Installation *inst = InstallationWith(k, n);
    if (!inst) {
        state.SkipWithError("installation failed");
        return;
    }
    CSplitterFrame *pFrame = inst->pFrame;
    CListCtrl &list = pFrame->GetListView()->GetListCtrl();
    // The window is on the screen, as the user sees it, and the kind is opened in the tree.
    if (!pFrame->IsWindowVisible())
        pFrame->ShowWindow(SW_SHOW);
    pFrame->GetWidget()->activateWindow();
    if (!OpenInTree(*inst, k.typeCode)) {
        state.SkipWithError("the tree has no item of the kind");
        return;
    }
    pFrame->ActivateListView();
    AfxTestRunCommand(pFrame, CSplitterFrame::CMD_VIEW_LIST);
    Repaint(list);
    // A name in the middle of the sorted list; the names of the objects that are created,
    // deleted and renamed, as short as the editor takes them (eight characters), sort
    // between the listed names next to it ("OBJ00050" before "OBJ0005000").
    char middle[16], added[16], renamed[16];
    std::snprintf(middle, sizeof middle, "OBJ%07d", n / 2);
    std::snprintf(added, sizeof added, "OBJ%05d", n / 2 / 100);
    std::snprintf(renamed, sizeof renamed, "OBJ%05d", n / 2 / 100 + 1);
    if (list.GetItemCount() < n || RowOf(list, middle) < 0) {
        state.SkipWithError("the list does not show the objects");
        return;
    }
    // Message boxes are recorded, not shown: an operation that shows one has failed.
    CAfxRecorder recorder;
    std::string why;
    auto fail = [&](const char *what) {
        AfxTestDropModalScripts();
        why = what;
        for (const CAfxRecorder::MessageBox &m : recorder.messageBoxes)
            why += std::string(" / message: ") + m.text.GetString();
        state.SkipWithError(why.c_str());
    };

    double total = 0;
    double worstKey = 0;   // Find: the slowest key
    for (auto _ : state) {
        double seconds = 0;
        auto t0 = std::chrono::steady_clock::now();
        switch (c->op) {
        case AfterOp::Properties: {
            if (!ClickRow(*inst, middle))
                return fail("no row to select");
            AfxTestExpectModal(kGroupDialog, [](CModalDriver &d) { d.PressCancel(); });
            AfxTestRunCommand(pFrame, CSplitterFrame::CMD_PROPERTIES);
            if (AfxTestPendingModalScripts() != 0)
                return fail("Properties opened no dialog");
            Repaint(list);
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            break;
        }
        case AfterOp::Delete: {
            if (!CreateGroup(*inst, added))   // made first, untimed
                return fail("the object to delete could not be made");
            Repaint(list);
            const int rows = list.GetItemCount();
            t0 = std::chrono::steady_clock::now();
            if (!ClickRow(*inst, added) || !DeleteSelected(*inst))
                return fail("the delete did not run");
            Repaint(list);
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            if (RowOf(list, added) >= 0 || list.GetItemCount() != rows - 1)
                return fail("the deleted row is still listed");
            break;
        }
        case AfterOp::Create: {
            if (!CreateGroup(*inst, added))
                return fail("the create did not run");
            Repaint(list);
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            const int row = RowOf(list, added);
            if (row < 1 || row + 1 >= list.GetItemCount() || std::strcmp(list.GetItemText(row - 1, 0), added) >= 0 ||
                std::strcmp(list.GetItemText(row + 1, 0), added) <= 0)
                return fail("the new row is not in its sorted place");
            if (!ClickRow(*inst, added) || !DeleteSelected(*inst))   // gone again, untimed
                return fail("the new object could not be deleted");
            break;
        }
        case AfterOp::Rename: {
            if (RowOf(list, added) < 0 && RowOf(list, renamed) < 0 && !CreateGroup(*inst, added))
                return fail("the object to rename could not be made");
            Repaint(list);
            const char *from = RowOf(list, added) >= 0 ? added : renamed;
            const char *to = from == added ? renamed : added;
            t0 = std::chrono::steady_clock::now();
            if (!RenameGroup(*inst, from, to))
                return fail("the rename did not run");
            Repaint(list);
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            if (RowOf(list, to) < 0 || RowOf(list, from) >= 0)
                return fail("the renamed row is not listed under its new name");
            break;
        }
        case AfterOp::Refresh:
            AfxTestRunCommand(pFrame, CSplitterFrame::CMD_REFRESH);
            Repaint(list);
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            if (list.GetItemCount() < n)
                return fail("the refreshed list lacks rows");
            break;
        case AfterOp::Find: {
            // Typed key by key into the Find in List box; each key searches the list.
            // The box is clicked and its text selected (typed empty), then each key is timed
            // up to its paint as well: a person notices each key.
            CModalDriver driver(&pFrame->GetToolBar());
            driver.Type(CSplitterFrame::IDC_HISTORY_COMBO, "");
            for (const char *p = middle; *p; ++p) {
                const auto k0 = std::chrono::steady_clock::now();
                const char key[2] = {*p, 0};
                driver.TypeKeys(key);
                Repaint(list);
                worstKey = std::max(worstKey, Seconds(std::chrono::steady_clock::now() - k0));
            }
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            const int row = RowOf(list, middle);
            if (list.GetSelectedCount() != 1 || !(list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
                return fail("the typed name is not the selected row");
            break;
        }
        case AfterOp::ViewLargeIcons:
        case AfterOp::ViewSmallIcons:
        case AfterOp::ViewList: {
            const UINT nID = c->op == AfterOp::ViewLargeIcons   ? CSplitterFrame::CMD_VIEW_LARGE_ICONS
                             : c->op == AfterOp::ViewSmallIcons ? CSplitterFrame::CMD_VIEW_SMALL_ICONS
                                                                : CSplitterFrame::CMD_VIEW_LIST;
            // From another view each time (untimed), then to this one.
            const UINT nOther =
                nID == CSplitterFrame::CMD_VIEW_LIST ? CSplitterFrame::CMD_VIEW_SMALL_ICONS : CSplitterFrame::CMD_VIEW_LIST;
            AfxTestRunCommand(pFrame, nOther);
            Repaint(list);
            t0 = std::chrono::steady_clock::now();
            AfxTestRunCommand(pFrame, nID);
            Repaint(list);
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            break;
        }
        case AfterOp::EndKey: {
            list.SetFocus();
            QApplication::processEvents();
            AfxTestSendKey(VK_HOME, Qt::NoModifier);
            Repaint(list);
            t0 = std::chrono::steady_clock::now();
            AfxTestSendKey(VK_END, Qt::NoModifier);
            Repaint(list);
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            if (!(list.GetItemState(list.GetItemCount() - 1, LVIS_SELECTED) & LVIS_SELECTED))
                return fail("End did not select the last row");
            break;
        }
        }
        if (!recorder.messageBoxes.empty())
            return fail("a message was shown");
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double ms = 1000 * total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["op_ms"] = ms;
    if (c->op == AfterOp::Find)
        state.counters["worst_key_ms"] = 1000 * worstKey;
    g_afterSamples[{k.label + " " + c->label, n}].push_back(ms);
}

void PrintAfterTable()
{
    if (g_afterSamples.empty())
        return;
    std::printf("\n%-28s %10s %10s %8s\n", "operation", "10k ms", "100k ms", "growth");
    for (const AfterRun &r : g_afterRuns) {
        const std::string label = r.pKind->label + " " + r.pCase->label;
        auto small = g_afterSamples.find({label, 10000});
        auto large = g_afterSamples.find({label, 100000});
        if (small == g_afterSamples.end() && large == g_afterSamples.end())
            continue;
        const double a = small != g_afterSamples.end() ? Median(small->second) : 0;
        const double b = large != g_afterSamples.end() ? Median(large->second) : 0;
        char growth[32] = "";
        if (a > 0 && b > 0)
            std::snprintf(growth, sizeof growth, "%.1fx", b / a);
        std::printf("%-28s %10.2f %10.2f %8s\n", label.c_str(), a, b, growth);
    }
    std::printf("(medians over the repetitions of one operation up to its paint, each case after a warm-up)\n");
}

void RegisterBenchmarks()
{
    for (const ListedKind &k : g_kinds) {
        auto *b = benchmark::RegisterBenchmark((std::string("list/") + k.label).c_str(), BM_List, &k);
        for (int size : g_sizes)
            if (const int n = SizeFor(k, size))
                b->Arg(n);
        b->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (const ListedKind &k : g_kinds) {
        auto *b = benchmark::RegisterBenchmark((std::string("reply/") + k.label).c_str(), BM_Reply, &k);
        for (int size : g_sizes)
            if (const int n = size >= 10000 ? SizeFor(k, size) : 0)
                b->Arg(n);
        b->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (const ListedKind &k : g_kinds) {
        benchmark::RegisterBenchmark((std::string("parts/refresh/") + k.label).c_str(), BM_PartRefreshContainer, &k)
            ->Arg(SizeFor(k, 10000))
            ->Arg(SizeFor(k, 100000))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("parts/fill_sort/") + k.label).c_str(), BM_PartFillAndSortRows, &k)
            ->Arg(SizeFor(k, 10000))
            ->Arg(SizeFor(k, 100000))
            ->Unit(benchmark::kMillisecond);
    }
    for (short nType : kAfterKinds)
        if (const ListedKind *pKind = KindOf(nType))
            for (const AfterCase &c : kAfterCases)
                if (c.bAnyKind || nType == SA_TYPE_USERGROUP)
                    g_afterRuns.push_back({&c, pKind});
    for (const AfterRun &r : g_afterRuns) {
        const std::string name = "after/" + (r.pKind->typeCode == SA_TYPE_USERGROUP ? "" : r.pKind->label + "/") + r.pCase->label;
        benchmark::RegisterBenchmark(name.c_str(), BM_After, &r)
            ->Arg(10000)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // --million (ours, taken out before the benchmark library reads the rest): the list and
    // the reply at 1,000,000 as well.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--million") == 0) {
            g_sizes.push_back(kMillion);
            std::copy(argv + i + 1, argv + argc + 1, argv + i);   // with the closing NULL
            --argc;
            --i;
        }
    AfxKeepFreedMemory();   // as the program does at its start (AfxWinMain)
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    AfxSetModalTestHook(&AfxTestModalHook);   // the benchmarks drive their dialogs by scripts
    HINSTANCE hMessages = LoadLibrary("vltmsg.dll");
    HINSTANCE hResources = LoadLibrary("vltlom.dll");
    if (!hMessages || !hResources) {
        std::fprintf(stderr, "vltmsg.dll and vltlom.dll must lie beside the benchmark\n");
        return 1;
    }
    AfxSetMessageLibrary(hMessages);
    AfxSetResourceHandle(hResources);
    if (!LearnKinds()) {
        std::fprintf(stderr, "mainwin_bench: no kind could be learnt from the demonstration installation\n");
        return 1;
    }
    RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_installation.Close();
    PrintTable();
    PrintAfterTable();
    return 0;
}
