// Listing N objects of a kind from the embedded library server into the main window's sorted
// list pane (the document's show operation: the query, the items, the rows, the sort with the
// user exit, the rows' size that the layout takes from the widest name), beside the bare cost
// of reading the same N records from SQLite and sorting their names, both timed in the same
// iteration so that a busy machine weighs on both alike.
//
// Every kind that can be listed has one row in kListedKinds. Each (kind, N) benchmark reports
// list_ms and bare_ms (per iteration), their ratio, and peak_MB: the process's peak resident
// memory while that case ran (the peak is reset before the case starts). At the end a table
// gives the medians per kind and N and the growth of the list time and of the bare time from
// 10,000 to 100,000.
// A kind that cannot have 100,000 objects (languages: one per three-character code) runs at
// its largest count and a tenth and a hundredth of it; its growth is over its last tenfold.
//
//     build/mainwin_bench                                  (every kind, 1,000 to 100,000)
//     build/mainwin_bench --benchmark_filter='privsets'    (one kind)
//     build/mainwin_bench --benchmark_filter='reply'       (the server's reply beside the bare read)
//     build/mainwin_bench --benchmark_filter='parts'       (the steps of a show, one by one)
//     build/mainwin_bench --benchmark_filter='after/'      (what the user does next with the list)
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
#include "library/SALibServerConfigDefinition.h"
#include "afxseams.h"
#include "afxtest.h"
#include "model/SAObject.h"
#include "qv3api.h"
#include "qv3testing.h"
#include "srv_core.h"
#include "storage/SAObjServer.h"
#include "storage/storage_session.h"
#include "storage/storage_store.h"
#include "storage_codes.h"

#include <QApplication>
#include <QListView>
#include <malloc.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- memory ----------------------------------------------------------------------------

// The peak resident set (VmHWM) is set back to the current one, so that each case reports
// its own peak.
void ResetPeakMemory()
{
    malloc_trim(0);   // what earlier cases freed goes back to the system first
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;   // kB
    return 0;
}

// ---- the kinds -------------------------------------------------------------------------

// Where a kind's records are kept: the library server's catalogue (records table, keyed by
// kind and key) or the object server's own store (entity table, keyed by entity and name).
enum class Source { Catalogue, ObjServer };

// The object server whose store holds the storage entities of the benchmark.
constexpr const char *kObjServer = "OSKEP01";

// One kind that the list pane shows: its type code, and how its records are stored (the
// records table's kind, the record's size, where its name lies) so that the benchmark can
// store N of them and read them back bare.
struct ListedKind {
    const char *label;
    short typeCode;
    int storeKind;
    size_t recordSize;       // the stored record (an access list's with its entries)
    size_t nameOffset;
    size_t nameWidth;
    void (*initRecord)(void *record, int number);   // fields besides the name (the name is set after)
    QV3_RESULT *(*query)(CSAApiContext &ctx, CSAObjServer *pServer);   // the kind's list query
    Source source = Source::Catalogue;
    const char *nameFormat = "OBJ%07d";   // the name of object `number`
    int maxCount = 100000;                // the most objects the kind can have (the largest N)
    size_t keyOffset = SIZE_MAX;          // the record's key when not its name (SIZE_MAX: the name),
    size_t keyWidth = 0;                  // stored with the name in the name column
};

template <typename Record>
using RecordInit = void (*)(Record &, int number);

template <typename Record, size_t N>
ListedKind Kind(const char *label, short typeCode, char (Record::*name)[N],
                QV3_RESULT *(*query)(CSAApiContext &, CSAObjServer *), RecordInit<Record> init,
                size_t recordSize = sizeof(Record))
{
    static RecordInit<Record> s_init = init;
    alignas(Record) static unsigned char probe[sizeof(Record)];
    const size_t offset = size_t(reinterpret_cast<unsigned char *>(&(reinterpret_cast<Record *>(probe)->*name)) - probe);
    return {label, typeCode, typeCode, recordSize, offset, N,
            [](void *r, int number) { s_init(*static_cast<Record *>(r), number); }, query};
}

template <typename Record, size_t N>
ListedKind Kind(const char *label, short typeCode, char (Record::*name)[N], QV3_RESULT *(*query)(CSAApiContext &),
                void (*init)(Record &))
{
    static void (*s_init)(Record &) = init;
    static QV3_RESULT *(*s_query)(CSAApiContext &) = query;
    return Kind<Record, N>(label, typeCode, name, [](CSAApiContext &c, CSAObjServer *) { return s_query(c); },
                           [](Record &r, int) { s_init(r); });
}

ListedKind With(ListedKind k, void (*change)(ListedKind &))
{
    change(k);
    return k;
}

// A language code: three letters or digits (36^3 codes).
constexpr const char kCodeLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kLanguageCodes = 36 * 36 * 36;

// Two entries of an access list follow its stored record: a group and everyone.
struct StoredAccessList {
    QV3_ACCESSLIST head;
    QV3_ACCESSENTRY entries[2];
};
static_assert(sizeof(StoredAccessList) == sizeof(QV3_ACCESSLIST) + 2 * sizeof(QV3_ACCESSENTRY));

// Adding a kind to the benchmark is one row here.
const std::vector<ListedKind> kListedKinds = {
    Kind("privsets", SA_TYPE_PRIVSET, &QV3_PRIVSET::name, +[](CSAApiContext &c) { return c.QueryPrivSets(nullptr); },
         +[](QV3_PRIVSET &r) { r.cb = sizeof r; std::strcpy(r.privs, "1000000000"); }),
    Kind("objservers", SA_TYPE_OBJSERVER, &QV3_OBJSERVER::name, +[](CSAApiContext &c) { return c.QueryObjServers(); },
         +[](QV3_OBJSERVER &r) { r.cb = sizeof r; r.kind = 'A'; std::strcpy(r.code, "X1"); }),
    Kind("keyfields", SA_TYPE_KEYFIELD, &QV3_KEYFIELD::name, +[](CSAApiContext &c) { return c.QueryKeyFields(); },
         +[](QV3_KEYFIELD &r) {
        r.cb = sizeof r;
        r.dataType = 2;
        r.lowerLimit = 1;
        r.upperLimit = 8;
        std::strcpy(r.language, "ENU");
    }),
    // Index classes are listed through the session library; their definitions carry no key
    // fields here.
    Kind("indexclasses", SA_TYPE_INDEXCLASS, &QV3_INDEXCLASS::name,
         +[](CSAApiContext &) { return CSASession().ListIndexClasses(1); },
         +[](QV3_INDEXCLASS &r) { r.cb = sizeof r; std::strcpy(r.language, "ENU"); }),
    Kind("users", SA_TYPE_USER, &QV3_USER::id, +[](CSAApiContext &c) { return c.QueryUsers(""); },
         +[](QV3_USER &r) { r.cb = sizeof r; std::strcpy(r.privSet, "VIEWER"); }),
    Kind("usergroups", SA_TYPE_USERGROUP, &QV3_USERGROUP::name,
         +[](CSAApiContext &c) { return c.QueryUserGroups(""); }, +[](QV3_USERGROUP &r) { r.cb = sizeof r; }),
    // Languages are keyed by their three-character code, so that there can be no more of them
    // than codes: 36^3 = 46,656 of letters and digits (the built-in ENU is one of them and
    // stays as it is). The name (unique as well) is kept in the name column.
    With(Kind<QV3_LANGUAGE, 33>(
             "languages", SA_TYPE_LANGUAGE, &QV3_LANGUAGE::name,
             +[](CSAApiContext &c, CSAObjServer *) { return c.QueryLanguages(); },
             +[](QV3_LANGUAGE &r, int number) {
                 r.code[0] = kCodeLetters[number / (36 * 36) % 36];
                 r.code[1] = kCodeLetters[number / 36 % 36];
                 r.code[2] = kCodeLetters[number % 36];
             }),
         +[](ListedKind &k) {
             k.maxCount = kLanguageCodes;
             k.keyOffset = offsetof(QV3_LANGUAGE, code);
             k.keyWidth = sizeof QV3_LANGUAGE::code;
         }),
    // Names of type-1 objects have at most 8 characters; their 16-bit numbers repeat past
    // 32,767 (as the server's own numbering does), the names alone are the key.
    With(Kind<QV3_ENTITY1, 9>("entity1", SA_TYPE_ENTITY1, &QV3_ENTITY1::name,
                              +[](CSAApiContext &c, CSAObjServer *) { return c.QueryEntity1List(); },
                              +[](QV3_ENTITY1 &r, int number) {
                                  r.cb = sizeof r;
                                  r.number = int16_t(number % 32767 + 1);
                                  std::strcpy(r.text, "Type-1 object of the benchmark");
                              }),
         +[](ListedKind &k) { k.nameFormat = "E%07d"; }),
    Kind("configs", SA_TYPE_LIBSERVERCONFIG, &QV3_LIBSRVCONFIG::name,
         +[](CSAApiContext &c) { return c.QueryLibServerConfigs(); },
         +[](QV3_LIBSRVCONFIG &r) { r = CSALibServerConfigDefinition().BuildLibServerConfigRecord(); }),
    // Each access list is stored with its entries (a group and everyone) after its record.
    Kind<QV3_ACCESSLIST, 18>(
        "accesslists", SA_TYPE_ACCESSLIST, &QV3_ACCESSLIST::name,
        +[](CSAApiContext &c, CSAObjServer *) { return c.QueryAccessLists(nullptr); },
        +[](QV3_ACCESSLIST &r, int) {
            auto &stored = reinterpret_cast<StoredAccessList &>(r);
            r.cb = sizeof r;
            std::strcpy(r.description, "Access list of the benchmark");
            r.entryCount = 2;
            for (QV3_ACCESSENTRY &e : stored.entries)
                e.cb = sizeof e;
            stored.entries[0].kind = 2;
            std::strcpy(stored.entries[0].name, "CLERKS");
            std::strcpy(stored.entries[0].privSet, "VIEWER");
            stored.entries[1].kind = 0;
            std::strcpy(stored.entries[1].privSet, "VIEWER");
        },
        sizeof(StoredAccessList)),
    // Storage entities 1 are listed from the object server's own store.
    With(Kind<QV3_STORAGEENTITY1, 45>(
             "sentity1", SA_TYPE_STORAGEENTITY1, &QV3_STORAGEENTITY1::name,
             +[](CSAApiContext &c, CSAObjServer *pServer) { return c.QueryStorageEntity1(pServer, ""); },
             +[](QV3_STORAGEENTITY1 &r, int) {
                 r.entity = QV3_SENTITY_1;
                 r.cb = sizeof r;
                 std::strcpy(r.entity2Name, "DOCSET01");
                 std::strcpy(r.entity6Name, "PLAN01");
             }),
         +[](ListedKind &k) {
             k.source = Source::ObjServer;
             k.storeKind = QV3_SENTITY_1;
         }),
    // Storage areas: names of at most 8 characters.
    With(Kind<QV3_STORAGEENTITY5, 9>(
             "sentity5", SA_TYPE_STORAGEENTITY5, &QV3_STORAGEENTITY5::name,
             +[](CSAApiContext &c, CSAObjServer *pServer) { return c.QueryStorageEntity5(pServer, ""); },
             +[](QV3_STORAGEENTITY5 &r, int) {
                 r.entity = QV3_SENTITY_5;
                 r.cb = sizeof r;
                 r.kind = 1;
                 r.driveMask = 0x0C;
                 r.option = 1;
                 std::memcpy(r.code, "STD", 3);
                 std::strcpy(r.text, "Storage area of the benchmark");
             }),
         +[](ListedKind &k) {
             k.source = Source::ObjServer;
             k.storeKind = QV3_SENTITY_5;
             k.nameFormat = "S%07d";
         }),
    // Server references: each names another object server.
    With(Kind<QV3_STORAGEENTITY11, 27>(
             "sentity11", SA_TYPE_STORAGEENTITY11, &QV3_STORAGEENTITY11::serverName,
             +[](CSAApiContext &c, CSAObjServer *pServer) { return c.QueryStorageEntity11(pServer, ""); },
             +[](QV3_STORAGEENTITY11 &r, int) {
                 r.entity = QV3_SENTITY_11;
                 r.cb = sizeof r;
             }),
         +[](ListedKind &k) {
             k.source = Source::ObjServer;
             k.storeKind = QV3_SENTITY_11;
             k.nameFormat = "OS%07d";
         }),
    // Storage classes of the first kind: names of at most 8 characters.
    With(Kind<QV3_STORAGEENTITY3, 9>(
             "sentity3", SA_TYPE_STORAGEENTITY3, &QV3_STORAGEENTITY3::name,
             +[](CSAApiContext &c, CSAObjServer *pServer) { return c.QueryStorageEntity3(pServer, ""); },
             +[](QV3_STORAGEENTITY3 &r, int) {
                 r.entity = QV3_SENTITY_3;
                 r.cb = sizeof r;
                 r.kind = 1;
             }),
         +[](ListedKind &k) {
             k.source = Source::ObjServer;
             k.storeKind = QV3_SENTITY_3;
             k.nameFormat = "C%07d";
         }),
    // Step lists, stored without steps: the list reads the records only.
    With(Kind<QV3_STORAGEENTITY6, 9>(
             "sentity6", SA_TYPE_STORAGEENTITY6, &QV3_STORAGEENTITY6::name,
             +[](CSAApiContext &c, CSAObjServer *pServer) { return c.QueryStorageEntity6(pServer, ""); },
             +[](QV3_STORAGEENTITY6 &r, int) {
                 r.entity = QV3_SENTITY_6;
                 r.cb = sizeof r;
                 r.setting1 = -1;
                 std::strcpy(r.code, "STD");
             }),
         +[](ListedKind &k) {
             k.source = Source::ObjServer;
             k.storeKind = QV3_SENTITY_6;
             k.nameFormat = "P%07d";
         }),
};

const int kSizes[] = {1000, 10000, 100000};

// The sizes for a kind: 1,000 to 100,000, or for a kind that cannot have that many, its
// largest count and a tenth and a hundredth of it.
int SizeFor(const ListedKind &k, int n)
{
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
    static void NameObject(const ListedKind &k, int i, int count, std::vector<unsigned char> &record)
    {
        std::fill(record.begin(), record.end(), 0);
        const int number = int((long long)i * 7919 % count);
        k.initRecord(record.data(), number);
        char *name = reinterpret_cast<char *>(record.data() + k.nameOffset);
        std::snprintf(name, k.nameWidth, k.nameFormat, number);
    }
    bool StoreInCatalogue(const ListedKind &k, int count)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open(store->catalogueFile().c_str(), &db) != SQLITE_OK)
            return false;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO records(kind, key, number, data, name) VALUES(?, ?, 0, ?, ?)", -1, &st,
                           nullptr);
        std::vector<unsigned char> record(k.recordSize);
        for (int i = 0; i < count; ++i) {
            NameObject(k, i, count, record);
            const char *name = reinterpret_cast<char *>(record.data() + k.nameOffset);
            sqlite3_bind_int(st, 1, k.storeKind);
            if (k.keyOffset == SIZE_MAX) {
                sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
                sqlite3_bind_null(st, 4);
            } else {
                const char *key = reinterpret_cast<char *>(record.data() + k.keyOffset);
                sqlite3_bind_text(st, 2, key, int(strnlen(key, k.keyWidth)), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 4, name, -1, SQLITE_TRANSIENT);
            }
            sqlite3_bind_blob(st, 3, record.data(), int(record.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);   // a key the installation already has (a built-in) keeps its record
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
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        int16_t rc = 0;
        auto server = vltstor::ObjServerStore::open(file, vltstor::Platform::Kep, rc);
        if (!server)
            return false;
        vltstor::Transaction all(*server);
        std::vector<unsigned char> record(k.recordSize);
        for (int i = 0; i < count; ++i) {
            NameObject(k, i, count, record);
            const char *name = reinterpret_cast<char *>(record.data() + k.nameOffset);
            if (server->create(k.storeKind, name, vltstor::Bytes(record.begin(), record.end()), {}) != QV3_SRC_OK)
                return false;
        }
        return all.commit();
    }
    bool Open(const ListedKind &k, int count)
    {
        Close();
        store = std::make_unique<qv3test::TemporaryStore>(qv3test::StoreOptions{.sampleObjects = false});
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
// store, whose entity table is read in its own order), each copied out, and (bSort) their
// names sorted. Returns the number of names.
size_t BareReadAndSort(sqlite3 *db, const ListedKind &k, bool bSort = true)
{
    std::vector<std::string> names;
    std::vector<unsigned char> record(k.recordSize);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       k.source == Source::ObjServer ? "SELECT name, record FROM entity NOT INDEXED WHERE kind=?"
                                                     : "SELECT key, data FROM records WHERE kind=?",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, k.storeKind);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const void *data = sqlite3_column_blob(st, 1);
        std::memcpy(record.data(), data, std::min(record.size(), size_t(sqlite3_column_bytes(st, 1))));
        const char *name = reinterpret_cast<const char *>(record.data() + k.nameOffset);
        names.emplace_back(name, strnlen(name, k.nameWidth));
    }
    sqlite3_finalize(st);
    if (bSort)
        std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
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
    // A first show checks the rows: one per listed name, in the user exit's order.
    ShowInListPane(*inst);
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

    ResetPeakMemory();
    double listTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        BareReadAndSort(db, *k);
        auto t1 = std::chrono::steady_clock::now();
        ShowInListPane(*inst);
        auto t2 = std::chrono::steady_clock::now();
        bareTotal += Seconds(t1 - t0);
        listTotal += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    sqlite3_close(db);
    const double iterations = double(state.iterations());
    const double peak = PeakMegabytes();
    state.counters["list_ms"] = 1000 * listTotal / iterations;
    state.counters["bare_ms"] = 1000 * bareTotal / iterations;
    state.counters["ratio"] = bareTotal > 0 ? listTotal / bareTotal : 0;
    state.counters["peak_MB"] = peak;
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
    double replyTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        BareReadAndSort(db, *k, false);
        auto t1 = std::chrono::steady_clock::now();
        CSAApiContext ctx;
        QV3_RESULT *pResult = k->query(ctx, inst->pServer);
        if (pResult == nullptr || pResult->count < state.range(0)) {
            state.SkipWithError("the query did not answer every record");
            break;
        }
        if (k->source == Source::ObjServer)
            ctx.FreeStorageResult(pResult, k->storeKind);
        else
            ctx.FreeResult(pResult);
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
    std::printf("\n%-12s %8s %5s %10s %10s %7s %8s %11s %11s\n", "kind", "N", "runs", "list ms", "bare ms", "ratio",
                "peak MB", "growth 10k", "bare growth");
    for (const ListedKind &k : kListedKinds)
        for (int size : kSizes) {
            const int n = SizeFor(k, size);
            auto it = g_samples.find({k.label, n});
            if (it == g_samples.end())
                continue;
            const Summary s = Summarize(it->second);
            // The growth of the list time from a tenth of the count, beside that of the bare
            // read and sort (which shows what the machine's caches make of the larger count).
            char growth[32] = "", bareGrowth[32] = "";
            auto small = g_samples.find({k.label, n / 10});
            if (size == 100000 && small != g_samples.end()) {
                const Summary tenth = Summarize(small->second);
                if (tenth.list > 0)
                    std::snprintf(growth, sizeof growth, "%.1fx", s.list / tenth.list);
                if (tenth.bare > 0)
                    std::snprintf(bareGrowth, sizeof bareGrowth, "%.1fx", s.bare / tenth.bare);
            }
            std::printf("%-12s %8d %5d %10.1f %10.1f %7.2f %8.1f %11s %11s\n", k.label, n, s.runs, s.list, s.bare,
                        s.bare > 0 ? s.list / s.bare : 0, s.peak, growth, bareGrowth);
        }
    std::printf("(medians over the repetitions; list and bare timed side by side in each iteration)\n");
}

// ---- what an administrator does next with a long list (after/) --------------------------

// The operations on a shown list of N user groups, each as the user does it in the main
// window: select a row and open Properties (then Cancel), delete one object, create one,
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
};
const AfterCase kAfterCases[] = {
    {"properties", AfterOp::Properties}, {"delete", AfterOp::Delete},
    {"create", AfterOp::Create},         {"rename", AfterOp::Rename},
    {"refresh", AfterOp::Refresh},       {"find", AfterOp::Find},
    {"view_large", AfterOp::ViewLargeIcons}, {"view_small", AfterOp::ViewSmallIcons},
    {"view_list", AfterOp::ViewList},    {"end_key", AfterOp::EndKey},
};

const ListedKind &UserGroups()
{
    for (const ListedKind &k : kListedKinds)
        if (k.typeCode == SA_TYPE_USERGROUP)
            return k;
    std::abort();
}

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

void BM_After(benchmark::State &state, const AfterCase *c)
{
    const ListedKind &k = UserGroups();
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
    g_afterSamples[{c->label, n}].push_back(ms);
}

void PrintAfterTable()
{
    if (g_afterSamples.empty())
        return;
    std::printf("\n%-12s %10s %10s %8s\n", "operation", "10k ms", "100k ms", "growth");
    for (const AfterCase &c : kAfterCases) {
        auto small = g_afterSamples.find({c.label, 10000});
        auto large = g_afterSamples.find({c.label, 100000});
        const double a = small != g_afterSamples.end() ? Median(small->second) : 0;
        const double b = large != g_afterSamples.end() ? Median(large->second) : 0;
        char growth[32] = "";
        if (a > 0 && b > 0)
            std::snprintf(growth, sizeof growth, "%.1fx", b / a);
        std::printf("%-12s %10.2f %10.2f %8s\n", c.label, a, b, growth);
    }
    std::printf("(user groups; medians over the repetitions of one operation up to its paint)\n");
}

void RegisterBenchmarks()
{
    for (const ListedKind &k : kListedKinds) {
        auto *b = benchmark::RegisterBenchmark((std::string("list/") + k.label).c_str(), BM_List, &k);
        for (int n : kSizes)
            b->Arg(SizeFor(k, n));
        b->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (const ListedKind &k : kListedKinds)
        benchmark::RegisterBenchmark((std::string("reply/") + k.label).c_str(), BM_Reply, &k)
            ->Arg(SizeFor(k, 10000))
            ->Arg(SizeFor(k, 100000))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (const ListedKind &k : kListedKinds) {
        benchmark::RegisterBenchmark((std::string("parts/refresh/") + k.label).c_str(), BM_PartRefreshContainer, &k)
            ->Arg(SizeFor(k, 10000))
            ->Arg(SizeFor(k, 100000))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("parts/fill_sort/") + k.label).c_str(), BM_PartFillAndSortRows, &k)
            ->Arg(SizeFor(k, 10000))
            ->Arg(SizeFor(k, 100000))
            ->Unit(benchmark::kMillisecond);
    }
    for (const AfterCase &c : kAfterCases)
        benchmark::RegisterBenchmark((std::string("after/") + c.label).c_str(), BM_After, &c)
            ->Arg(10000)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    HINSTANCE hMessages = LoadLibrary("vltmsg.dll");
    HINSTANCE hResources = LoadLibrary("vltlom.dll");
    if (!hMessages || !hResources) {
        std::fprintf(stderr, "vltmsg.dll and vltlom.dll must lie beside the benchmark\n");
        return 1;
    }
    AfxSetMessageLibrary(hMessages);
    AfxSetResourceHandle(hResources);
    RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_installation.Close();
    PrintTable();
    PrintAfterTable();
    return 0;
}
