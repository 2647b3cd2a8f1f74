// The embedded library server's store.
#include "srv_store.h"
#include "srv_demo.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vltsrv {

// ---- SQLite ------------------------------------------------------------------------------

void StoreFailed(sqlite3 *db, int code)
{
    // Writes SQLite's message to standard error only when a connection is given, then always
    // throws; callers such as Stmt::step rely on it never returning.
    if (db)
        std::fprintf(stderr, "vltlom: catalogue error %d: %s\n", code, sqlite3_errmsg(db));
    throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, code};
}

// Every SQLite call in this class first asks StoreCallFault; a nonzero answer takes the place of
// SQLite's result and fails in the same way, so no statement is prepared.
Stmt::Stmt(sqlite3 *db, const char *sql) : m_db(db)
{
    int rc = StoreCallFault();
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr);
    if (rc != SQLITE_OK)
        StoreFailed(db, rc);
}

// Finalising releases the statement and its bound values; any pointer got from blob() or the
// column functions is invalid afterwards.
Stmt::~Stmt()
{
    sqlite3_finalize(m_st);
}

// A bind that fails would leave NULL in its place: the statement must not run.
void Stmt::checkBind(int rc)
{
    if (rc != SQLITE_OK)
        StoreFailed(m_db, rc);
}

Stmt &Stmt::bind(int i, int64_t v)
{
    // Each bind returns the statement, so its parameters, counted from 1 as in SQLite, can be
    // chained before step() or exec().
    int rc = StoreCallFault();
    checkBind(rc ? rc : sqlite3_bind_int64(m_st, i, v));
    return *this;
}

Stmt &Stmt::bind(int i, const std::string &v)
{
    int rc = StoreCallFault();
    // SQLITE_TRANSIENT makes SQLite copy the text, so `v` may go away before the statement runs;
    // the explicit length keeps embedded NUL bytes.
    checkBind(rc ? rc : sqlite3_bind_text(m_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
}

Stmt &Stmt::bindBlob(int i, const void *p, size_t n)
{
    int rc = StoreCallFault();
    // A null pointer would bind SQL NULL, which the NOT NULL data column of records refuses; ""
    // binds an empty blob instead.
    checkBind(rc ? rc : sqlite3_bind_blob(m_st, i, p ? p : "", static_cast<int>(n), SQLITE_TRANSIENT));
    return *this;
}

Stmt &Stmt::bindNull(int i)
{
    int rc = StoreCallFault();
    checkBind(rc ? rc : sqlite3_bind_null(m_st, i));
    return *this;
}

// Returns true for each row and false at the end. A result equal to SQLITE_CONSTRAINT, such as a
// second (kind, key) or a second non-null name of a kind, becomes RC_EXISTS instead of a store
// failure.
bool Stmt::step()
{
    int rc = StoreCallFault();
    if (rc == SQLITE_OK)
        rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    if (rc == SQLITE_CONSTRAINT)
        throw ServerError{RC_EXISTS};
    // Any other result is a store failure; StoreFailed does not return, so no value is returned
    // here.
    StoreFailed(m_db, rc);
}

// Runs an INSERT, UPDATE or DELETE to its end; any rows a statement yields are passed over.
void Stmt::exec()
{
    while (step()) {
    }
}

int64_t Stmt::i64(int col) const
{
    return sqlite3_column_int64(m_st, col);
}

// The text is read before its byte count so that the count is that of the text form. A NULL column
// gives an empty string, the same as '': isNull tells them apart.
std::string Stmt::str(int col) const
{
    const unsigned char *t = sqlite3_column_text(m_st, col);
    return t ? std::string(reinterpret_cast<const char *>(t), sqlite3_column_bytes(m_st, col)) : std::string();
}

bool Stmt::isNull(int col) const
{
    return sqlite3_column_type(m_st, col) == SQLITE_NULL;
}

// The pointer holds only until the next step or the finalising; GetRecord copies the bytes, and
// ForEachRecord hands them on within the row.
const void *Stmt::blob(int col) const
{
    return sqlite3_column_blob(m_st, col);
}

int Stmt::blobSize(int col) const
{
    return sqlite3_column_bytes(m_st, col);
}

// The path is kept so that reset() reopens the same file; a failed opening is thrown as a store
// failure with SQLite's code.
Db::Db(const std::string &path) : m_path(path)
{
    int rc = open();
    if (rc != SQLITE_OK)
        StoreFailed(nullptr, rc);
}

int Db::open()
{
    // Without SQLite's own locking of the connection: every use of the catalogue's connection
    // runs under the library lock (the entry points' CallScope), so that SQLite's mutexes,
    // taken around each step and each column read, would only repeat it.
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    // A failed opening may still leave a handle behind: it is closed, and a null handle is the
    // sign that there is no connection.
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return rc;
    }
    // Locks held by other programs are waited for up to five seconds before a call answers busy.
    sqlite3_busy_timeout(m_db, 5000);
    // Switching a new file to WAL answers "busy" at once (without the busy handler) while
    // another program creates it: wait for it a while.
    for (int attempt = 0;; ++attempt) {
        int wal = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (wal == SQLITE_OK)
            break;
        // The mask keeps SQLite's primary code, so extended busy codes count as busy too. Attempts
        // 0 to 100 make 101 tries with 100 sleeps of 50 ms between them, about five seconds,
        // before the code is returned.
        if ((wal & 0xFF) != SQLITE_BUSY || attempt == 100) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return wal;
        }
        sqlite3_sleep(50);
    }
    // foreign_keys holds only for the connection that sets it, so it is set at every opening,
    // including the one done by reset().
    rc = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    return rc;
}

// noexcept because the transaction's destructor calls it: the result of open() is not thrown, and
// a failed reopening leaves handle() null for Catalogue() to try again.
void Db::reset() noexcept
{
    // Closing ends whatever transaction the connection was in (SQLite rolls it back); a
    // statement still open elsewhere keeps the old connection alive until it is finalised.
    std::fprintf(stderr, "vltlom: the catalogue's connection is reopened after a failed rollback\n");
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    open();
}

Db::~Db()
{
    sqlite3_close_v2(m_db);
}

// sqlite3_exec runs every statement of a text separated by semicolons, as kSchema needs; SQLite's
// message string is freed, and the failure is thrown with its code.
void Db::exec(const char *sql)
{
    int rc = StoreCallFault();
    if (rc == SQLITE_OK) {
        char *err = nullptr;
        rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
        sqlite3_free(err);
    }
    if (rc != SQLITE_OK)
        StoreFailed(m_db, rc);
}

// Rows changed by the most recent INSERT, UPDATE or DELETE on this connection; DeleteRecord reads
// it to tell a missing key from a deleted one.
int64_t Db::changes() const
{
    return sqlite3_changes(m_db);
}

// BEGIN IMMEDIATE takes the write lock at once, waiting under the busy timeout, so a change cannot
// fail at its first write after reads already made; plain BEGIN defers every lock to the first
// read.
Transaction::Transaction(Db &db, bool write) : m_db(db)
{
    m_db.exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

// Runs when the scope is left, also by an exception: an uncommitted transaction is rolled back.
Transaction::~Transaction()
{
    if (m_done)
        return;
    // A nonzero StoreCallFault answer counts as a failed rollback, exactly as a failed ROLLBACK
    // would.
    int rc = StoreCallFault();
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // A connection left inside its transaction would answer later changes with success and
    // lose them, or refuse every change: it starts afresh instead.
    if (rc != SQLITE_OK && m_db.handle() && !sqlite3_get_autocommit(m_db.handle()))
        m_db.reset();
}

// m_done is set only after COMMIT succeeded; when COMMIT throws, the destructor still rolls the
// transaction back.
void Transaction::commit()
{
    m_db.exec("COMMIT");
    m_done = true;
}

// ---- installation ------------------------------------------------------------------------

static std::vector<std::function<void(QV3HANDLE)>> &SessionEndHooks()
{
    // Allocated once and never freed, so the list stays usable while other static objects are
    // destroyed at exit.
    static auto *hooks = new std::vector<std::function<void(QV3HANDLE)>>;
    return *hooks;
}

namespace {

// When not empty, it wins over every environment variable in DataDir().
std::string g_dirOverride;
// Test mode makes password hashing as cheap as libsodium allows and leaves out the installation
// notice.
bool g_testMode = false;
// Passed to the demonstration installation, both to its password hashes and to its contents.
bool g_sampleObjects = true;
// The one open connection, with the folder it was opened for; Catalogue() replaces both when
// DataDir() names another folder.
std::unique_ptr<Db> g_catalogue;
std::string g_catalogueDir;
// The sessions of this process by handle; the handle is the rowid of the session's row in the
// sessions table.
std::map<QV3HANDLE, Session> g_sessions;

// Never freed, like the other hook lists, so seeders registered by static objects stay valid.
std::vector<ObjServerSeeder> &Seeders()
{
    static auto *s = new std::vector<ObjServerSeeder>;
    return *s;
}

// Every table is made IF NOT EXISTS, so the schema runs at each opening. Names are unique per kind
// only where set; AUTOINCREMENT keeps a deleted session's handle, or a link's number, from being
// given out again.
const char *kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS records(
    kind INTEGER NOT NULL, key TEXT NOT NULL, number INTEGER NOT NULL DEFAULT 0, name TEXT,
    data BLOB NOT NULL, PRIMARY KEY(kind, key)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS records_number ON records(kind, number);
CREATE UNIQUE INDEX IF NOT EXISTS records_name ON records(kind, name) WHERE name IS NOT NULL;
CREATE TABLE IF NOT EXISTS passwords(
    user TEXT PRIMARY KEY, hash TEXT NOT NULL, changed INTEGER NOT NULL, by_admin INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS logon_failures(user TEXT PRIMARY KEY, count INTEGER NOT NULL, last INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS members(grp TEXT NOT NULL, usr TEXT NOT NULL, PRIMARY KEY(grp, usr)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS members_usr ON members(usr);
CREATE TABLE IF NOT EXISTS sessions(
    handle INTEGER PRIMARY KEY AUTOINCREMENT, user TEXT NOT NULL, pid INTEGER NOT NULL,
    started INTEGER NOT NULL, pending INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS links(
    number INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL, entity TEXT NOT NULL, UNIQUE(server, entity));
CREATE TABLE IF NOT EXISTS items(id TEXT PRIMARY KEY, class INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS item_attrs(
    id TEXT NOT NULL, attr INTEGER NOT NULL, value TEXT NOT NULL, PRIMARY KEY(id, attr)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS item_attrs_value ON item_attrs(attr, value);
CREATE TABLE IF NOT EXISTS texts(
    kind INTEGER NOT NULL, number INTEGER NOT NULL, language TEXT NOT NULL, role INTEGER NOT NULL, text TEXT NOT NULL,
    PRIMARY KEY(kind, number, language, role)) WITHOUT ROWID;
)SQL";

// The catalogue's format: what its tables and records look like. Format 0 is a catalogue
// written before the format was recorded; its layout is that of format 1.
constexpr int64_t kCatalogueFormat = 1;

// The format lives in SQLite's user_version, which is 0 in a new file and in catalogues written
// before formats were recorded.
int64_t CatalogueFormat(Db &db)
{
    Stmt st(db.handle(), "PRAGMA user_version");
    return st.step() ? st.i64(0) : 0;
}

void SetCatalogueFormat(Db &db)
{
    db.exec("PRAGMA user_version=1");
    static_assert(kCatalogueFormat == 1, "the statement above writes the current format");
}

// An unset or empty variable both give the fallback.
std::string EnvOr(const char *name, const std::string &fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

} // namespace

// Order: the override, VLT_DATA_DIR, XDG_DATA_HOME plus "/vltlom", HOME plus
// "/.local/share/vltlom", and "." in place of an unset or empty HOME. With only HOME="/h" set, the
// result is "/h/.local/share/vltlom".
std::string DataDir()
{
    if (!g_dirOverride.empty())
        return g_dirOverride;
    if (const char *v = std::getenv("VLT_DATA_DIR"); v && *v)
        return v;
    if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/vltlom";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/vltlom";
}

// Everything open for the old folder ends first, so the next Catalogue() opens the new folder
// afresh.
void SetDataDirOverride(const std::string &dir)
{
    CloseAll();
    g_dirOverride = dir;
}

// Applies from the next password hash on; nothing open is closed.
void SetTestMode(bool on)
{
    g_testMode = on;
}

bool TestMode()
{
    return g_testMode;
}

void SetSampleObjects(bool on)
{
    g_sampleObjects = on;
}

bool SampleObjects()
{
    return g_sampleObjects;
}

// Seeders run only when Catalogue() makes a new installation, once for each object server of its
// list.
void RegisterObjServerSeeder(ObjServerSeeder seeder)
{
    Seeders().push_back(std::move(seeder));
}

// Close hooks run at the start of CloseAll, before any session ends and while the connection is
// still open.
static std::vector<std::function<void()>> &CloseHooks()
{
    static auto *h = new std::vector<std::function<void()>>;
    return *h;
}

void RegisterCloseHook(std::function<void()> hook)
{
    CloseHooks().push_back(std::move(hook));
}

// lexically_normal keeps a trailing '/', which leaves the path with an empty file name: "a/b/" is
// taken as "a/b". The parent folders are made with the default permissions; only the last one gets
// 0700.
void MakePrivateFolder(const std::string &dir, std::error_code &ec)
{
    ec.clear();
    fs::path path = fs::path(dir).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();  // written with a trailing '/'
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    if (ec)
        return;
    // The folder itself is the owner's alone; one that exists keeps what its owner chose.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        ec.assign(errno, std::generic_category());
}

// O_CREAT without O_TRUNC leaves an existing catalogue as it is; a failure to create is not
// reported here but when SQLite opens the file.
void CreatePrivateFile(const std::string &path)
{
    // Created readable and writable by the owner only; SQLite gives a database's journal
    // files the database's own permissions.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// A fault of the data folder itself: said in words on standard error, naming the folder and
// the problem, and answered as a store failure whose extended code names the problem as a
// SQLite result code (READONLY: not writable, FULL, CORRUPT: damaged, NOTFOUND: catalogue missing).
[[noreturn]] static void DataFolderFailed(const std::string &dir, const std::string &problem, int code)
{
    // Always throws, after saying the folder and the problem in words.
    std::fprintf(stderr, "vltlom: the data folder %s %s\n", dir.c_str(), problem.c_str());
    throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, code};
}

// ENOSPC and EDQUOT give SQLITE_FULL; EACCES, EPERM and EROFS give SQLITE_READONLY; any other
// errno gives SQLITE_CANTOPEN.
static int SqliteCodeOfErrno(int e)
{
    if (e == ENOSPC || e == EDQUOT)
        return SQLITE_FULL;
    if (e == EACCES || e == EPERM || e == EROFS)
        return SQLITE_READONLY;
    return SQLITE_CANTOPEN;
}

// Before the catalogue is opened: a folder that cannot be written, and a folder that holds
// object-server stores but lost its catalogue (a new demonstration installation is made only
// in an empty folder, never beside the old stores).
static void RefuseUnusableDataFolder(const std::string &dir)
{
    // Errors of the filesystem calls land in `ec`, which makes them answer false instead of
    // throwing.
    std::error_code ec;
    const fs::path folder(dir);
    if (!fs::exists(folder, ec))
        return;   // made below; a failure there is described then
    if (!fs::is_directory(folder, ec))
        DataFolderFailed(dir, "is not a folder", SQLITE_CANTOPEN);
    // Write and search permission are both needed to create files in the folder; errno is read in
    // the same expression as the failed access call.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        DataFolderFailed(dir, std::string("cannot be written (") + std::strerror(errno) +
                                  "): give its owner write permission, or name another folder in VLT_DATA_DIR",
                         SqliteCodeOfErrno(errno));
    const fs::path stores = folder / "objservers";
    // Refused only when all three hold: no catalogue.db, an objservers folder, and something in
    // it; an empty objservers folder lets a new installation go ahead.
    if (!fs::exists(folder / "catalogue.db", ec) && fs::is_directory(stores, ec) && !fs::is_empty(stores, ec))
        DataFolderFailed(dir,
                         "holds object-server stores (objservers) but its catalogue, catalogue.db, is missing: "
                         "restore catalogue.db, or name an empty folder in VLT_DATA_DIR for a new demonstration "
                         "installation",
                         SQLITE_NOTFOUND);
}

// A store failure while the catalogue is opened or made, said in words with the folder.
static void DescribeCatalogueFailure(const std::string &dir, int code)
{
    // The mask keeps the primary code, so an extended code such as a READONLY variant is described
    // the same way; other codes add nothing to what StoreFailed already printed.
    switch (code & 0xFF) {
    case SQLITE_FULL:
        std::fprintf(stderr, "vltlom: the data folder %s is full: make room on its disk\n", dir.c_str());
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        std::fprintf(stderr, "vltlom: the data folder %s holds a damaged catalogue (catalogue.db)\n", dir.c_str());
        break;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        std::fprintf(stderr, "vltlom: the data folder %s cannot be written\n", dir.c_str());
        break;
    default:
        break;
    }
}

// The same file that Catalogue() opens for the current DataDir().
std::string CatalogueFile()
{
    return DataDir() + "/catalogue.db";
}

// DataDir() is read at every call, so an override or a changed environment moves to the other
// folder at the next call, ending this process's sessions in the old one.
Db &Catalogue()
{
    std::string dir = DataDir();
    if (g_catalogue && g_catalogueDir == dir) {
        // A connection reset that could not reopen is tried again.
        if (!g_catalogue->handle())
            g_catalogue->reset();
        if (!g_catalogue->handle())
            StoreFailed(nullptr, SQLITE_CANTOPEN);
        return *g_catalogue;
    }
    // Whatever was open for another folder ends before the new one is looked at.
    CloseAll();
    RefuseUnusableDataFolder(dir);
    std::error_code ec;
    MakePrivateFolder(dir, ec);
    if (ec)
        DataFolderFailed(dir, "cannot be made: " + ec.message(), SqliteCodeOfErrno(ec.value()));
    const std::string file = dir + "/catalogue.db";
    // Created before SQLite sees it, so the catalogue and, through it, its journal files are the
    // owner's alone.
    CreatePrivateFile(file);
    try {
        // A failure of the opening itself is described in words and thrown again, leaving no
        // connection behind.
        g_catalogue = std::make_unique<Db>(file);
    } catch (const ServerError &e) {
        DescribeCatalogueFailure(dir, e.extRc);
        throw;
    }
    // Recorded only once the connection is open, so a failed opening is tried again from the start
    // at the next call.
    g_catalogueDir = dir;
    Db &db = *g_catalogue;
    bool installed = false;
    std::string adminPassword;
    try {
        // A catalogue of a format this program does not know is not touched, not even by the
        // creation of missing tables.
        const int64_t format = CatalogueFormat(db);
        // Checked before the schema runs, so an unknown format is never touched by the creation of
        // tables.
        if (format > kCatalogueFormat || format < 0) {
            std::fprintf(stderr,
                         "vltlom: the catalogue in %s has format %lld, which this program does not know "
                         "(it knows format %lld and older): it is not used\n",
                         dir.c_str(), static_cast<long long>(format), static_cast<long long>(kCatalogueFormat));
            throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, SQLITE_FORMAT};
        }
        // Adds any missing table or index to a catalogue of a known format; existing ones are left
        // as they are.
        db.exec(kSchema);
        {
            Stmt st(db.handle(), "SELECT value FROM meta WHERE key='installed'");
            installed = st.step();
        }
        if (!installed) {
            // The demonstration installation, all in one transaction: a process that dies while
            // it is written leaves no half installation behind.
            adminPassword = NormalisePassword(EnvOr("VLT_ADMIN_PASSWORD", "PASSWORD"));
            if (adminPassword.empty() || adminPassword.size() > 8) {
                std::fprintf(stderr, "vltlom: VLT_ADMIN_PASSWORD must have 1 to 8 characters; using the default\n");
                adminPassword = "PASSWORD";
            }
            const auto hashes = DemoPasswordHashes(adminPassword, g_sampleObjects);
            // BEGIN IMMEDIATE: a second program installing at the same time waits here for the
            // first.
            Transaction t(db);
            // Another program may have installed it while this one waited for the lock.
            {
                Stmt again(db.handle(), "SELECT value FROM meta WHERE key='installed'");
                installed = again.step();
            }
            // Only the program that finds no 'installed' row inside the lock writes the
            // installation, its marker and its format.
            if (!installed) {
                CreateDemoInstallation(db, hashes, g_sampleObjects);
                Stmt(db.handle(), "INSERT INTO meta(key, value) VALUES('installed', '1')").exec();
                SetCatalogueFormat(db);
            }
            // Committed also when another program had installed meanwhile; nothing was written
            // then.
            t.commit();
        }
        // A format-0 catalogue gets format 1 recorded; the format is read again inside the lock,
        // as another program may have recorded it first.
        if (installed && format < kCatalogueFormat) {
            Transaction t(db);
            if (CatalogueFormat(db) < kCatalogueFormat)
                SetCatalogueFormat(db);  // format 0 (before formats were counted) is format 1
            t.commit();
        }
        // The server list is written only when missing; an existing list is kept as its owner left
        // it.
        if (!fs::exists(dir + "/servers.conf"))
            WriteDemoServerList(dir + "/servers.conf");
    } catch (const ServerError &e) {
        DescribeCatalogueFailure(dir, e.extRc);
        g_catalogue.reset();
        g_catalogueDir.clear();
        throw;
    } catch (...) {
        g_catalogue.reset();
        g_catalogueDir.clear();
        throw;
    }
    // Only after an installation made by this call: each server whose kind begins with "VLTOS" is
    // given to every seeder with the rest of its kind, so "VLTOSX" gives "X".
    if (!installed) {
        for (const ServerEntry &e : ConfiguredServers())
            if (e.kind.rfind("VLTOS", 0) == 0)
                for (auto &seed : Seeders())
                    seed(dir, e.name, e.kind.substr(5));
        // The notice names the first administrator password as chosen above.
        if (!g_testMode)
            std::fprintf(stderr,
                         "vltlom: created a demonstration installation in %s\n"
                         "vltlom: log on to library server %s as VLTADMIN with the first password %s\n",
                         dir.c_str(), LibraryServerName().c_str(), adminPassword.c_str());
    }
    return db;
}

// Order: the close hooks, then for each session its end hooks and the deletion of its row, then
// the forgetting of all sessions and the closing of the connection. Without an open connection the
// sessions are only forgotten.
void CloseAll()
{
    for (auto &hook : CloseHooks())
        hook();
    if (g_catalogue) {
        // Every session of this process ends with the server.
        for (auto &s : g_sessions) {
            for (auto &hook : SessionEndHooks())
                hook(s.first);
            // A failed deletion does not stop the others.
            try {
                Stmt(g_catalogue->handle(), "DELETE FROM sessions WHERE handle=?").bind(1, s.first).exec();
            } catch (const ServerError &) {
                // The row stays; the next logon of the user treats it as a session of an ended program.
            }
        }
    }
    g_sessions.clear();
    g_catalogue.reset();
    g_catalogueDir.clear();
}

// Each line is trimmed; blank lines and lines starting with '#' are skipped; the first two words
// are the name and the kind, further words are ignored, and a line with one word is dropped. The
// file is read again at every call.
std::vector<ServerEntry> ConfiguredServers()
{
    const std::string file = DataDir() + "/servers.conf";
    // A missing list is made with the installation; a catalogue already open for this folder does
    // not write it again.
    if (!fs::exists(file))
        Catalogue();  // creates the installation and its list
    std::ifstream in(file);
    std::vector<ServerEntry> r;
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        ServerEntry e;
        if (ls >> e.name >> e.kind)
            r.push_back(e);
    }
    return r;
}

// The first entry whose kind begins with "VLTLS"; empty when there is none.
std::string LibraryServerName()
{
    for (const ServerEntry &e : ConfiguredServers())
        if (e.kind.rfind("VLTLS", 0) == 0)
            return e.name;
    return {};
}

// The whole kind of that same first "VLTLS" entry, or empty.
std::string LibraryServerPlatform()
{
    for (const ServerEntry &e : ConfiguredServers())
        if (e.kind.rfind("VLTLS", 0) == 0)
            return e.kind;
    return {};
}

// ---- passwords ---------------------------------------------------------------------------

std::string NormalisePassword(const std::string &password)
{
    // Hashing and verifying both normalise, so " secret " and "SECRET" are the same password.
    return Upper(Trim(password));
}

// sodium_init answers below 0 only when it fails; repeated calls are allowed. The hash string,
// with its parameters, is written NUL-terminated into `out`.
std::string HashPassword(const std::string &password)
{
    if (sodium_init() < 0)
        throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, -1};
    char out[crypto_pwhash_STRBYTES];
    const std::string p = NormalisePassword(password);
    unsigned long long ops = g_testMode ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = g_testMode ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, p.data(), p.size(), ops, mem) != 0)
        throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, -2};
    return out;
}

namespace {
// Tests stop the clock (g_clockStopped) and move it with AdvanceServerClock.
bool g_clockStopped = false;
// The stopped clock's time, in seconds like time().
int64_t g_clockTime = 0;
// Counts the verifications that reached libsodium since the clock was last stopped or started.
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

// Seconds since the epoch, or the stopped test clock.
int64_t ServerNow()
{
    return g_clockStopped ? g_clockTime : static_cast<int64_t>(std::time(nullptr));
}

// No delay below kFreeLogonFailures failures, then 1, 2, 4, ... seconds up to kMaxLogonDelay: at
// kFreeLogonFailures + 3 failures the delay is 8 (or the cap, when smaller). From 9 doublings on
// the cap is returned without shifting.
int64_t LogonDelay(int64_t failures)
{
    if (failures < kFreeLogonFailures)
        return 0;
    const int64_t doublings = failures - kFreeLogonFailures;
    return doublings >= 9 ? kMaxLogonDelay : std::min<int64_t>(int64_t(1) << doublings, kMaxLogonDelay);
}

// Empty when the user has no password row.
std::string StoredPasswordHash(const std::string &id)
{
    Stmt st(Catalogue().handle(), "SELECT hash FROM passwords WHERE user=?");
    st.bind(1, id);
    return st.step() ? st.str(0) : std::string();
}

// Order: a pending delay refuses without any password check; then the password is verified; a
// failure is counted in a write transaction. Acceptance hands back the hash checked, for
// OpenStorageSession to compare later, and forgets no failure: that is left to the caller.
LogonCheck CheckLogonPassword(const std::string &id, const std::string &password, std::string *verified)
{
    // Wrong passwords older than a day are forgotten.
    constexpr int64_t kForgetAfter = 86400;
    Db &db = Catalogue();
    const int64_t now = ServerNow();
    {
        Stmt st(db.handle(), "SELECT count, last FROM logon_failures WHERE user=?");
        st.bind(1, id);
        // Refused as Delayed while the last failure is less than a day old and its delay has not
        // run out: with a delay of 4 and a last failure at 1000, a try at 1003 is Delayed and one
        // at 1004 is checked. Nothing is counted for it.
        if (st.step() && now - st.i64(1) < kForgetAfter && now < st.i64(1) + LogonDelay(st.i64(0)))
            return LogonCheck::Delayed;
    }
    const std::string hash = StoredPasswordHash(id);
    // Hashes of the parameters HashPassword uses, of a password nobody knows: an unknown user
    // is checked against one of them, so that the answer takes as long as for a known user.
    static const char *const kStandIn =
        "$argon2id$v=19$m=65536,t=2,p=1$IEOFAENc/pdtOvnYZwL7/Q$tIpn3ITzCyqAor71C3uV5gfNoY4011zSe7QSObzz/hg";
    static const char *const kStandInTest =
        "$argon2id$v=19$m=8,t=1,p=1$BbQZYo9gFSCN1HwWNhCBog$XcqqvzvuSuCe/ZpDherIdQHJmywPEqODY9cEGvQX3rQ";
    // A user without a password is verified against a fixed hash of the same cost, whose result is
    // ignored: only a stored hash can accept.
    const bool matches = VerifyPassword(hash.empty() ? (g_testMode ? kStandInTest : kStandIn) : hash, password);
    if (matches && !hash.empty()) {
        if (verified)
            *verified = hash;
        return LogonCheck::Accepted;
    }
    // Unknown IDs are counted as well, so the answer does not tell a known user from an unknown
    // one; an empty ID is never recorded.
    if (!id.empty()) {
        Transaction t(db);
        // Failures older than a day are removed for every user before this one is counted.
        Stmt(db.handle(), "DELETE FROM logon_failures WHERE last<?").bind(1, now - kForgetAfter).exec();
        // The first failure inserts count 1; each later one adds 1 and moves `last` to now.
        Stmt(db.handle(), "INSERT INTO logon_failures(user, count, last) VALUES(?, 1, ?) "
                          "ON CONFLICT(user) DO UPDATE SET count=count+1, last=excluded.last")
            .bind(1, id).bind(2, now).exec();
        t.commit();
    }
    return LogonCheck::Refused;
}

// Runs in the caller's transaction; it opens none of its own.
void ClearLogonFailures(const std::string &id)
{
    Stmt(Catalogue().handle(), "DELETE FROM logon_failures WHERE user=?").bind(1, id).exec();
}

namespace testing_hooks {
// Moves only the stopped clock; ServerNow() does not read it while the clock runs.
void AdvanceServerClock(int64_t seconds)
{
    g_clockTime += seconds;
}
uint64_t PasswordVerifications()
{
    return g_verifications;
}
// Both stopping and restarting set the stopped time to the real time and the verification count to
// 0.
void StopServerClock(bool stop)
{
    g_clockStopped = stop;
    g_clockTime = static_cast<int64_t>(std::time(nullptr));
    g_verifications = 0;
}
} // namespace testing_hooks

// ---- privileges --------------------------------------------------------------------------

bool PrivGranted(const std::string &privs, int n)
{
    // Privilege n is granted by a '1' at position n; a shorter string denies it, so "0101" grants
    // 1 and 3 and nothing else.
    return n >= 0 && n < kMaxPrivileges && static_cast<size_t>(n) < privs.size() && privs[n] == '1';
}

// True when every privilege granted by `privs` is granted by `holder` as well; an empty `privs`
// always is.
bool PrivsWithin(const std::string &privs, const std::string &holder)
{
    for (int n = 0; n < kMaxPrivileges; ++n)
        if (PrivGranted(privs, n) && !PrivGranted(holder, n))
            return false;
    return true;
}

// Needs a '1' at each of the kMaxPrivileges positions.
bool GrantsEveryPrivilege(const std::string &privs)
{
    for (int n = 0; n < kMaxPrivileges; ++n)
        if (!PrivGranted(privs, n))
            return false;
    return true;
}

// A missing privilege set, or a record shorter than its head, gives the empty string, which grants
// nothing.
std::string PrivSetPrivileges(const std::string &setName)
{
    auto ps = GetRecord(kKindPrivSet, setName);
    if (!ps || ps->data.size() < sizeof(QV3_PRIVSET))
        return {};
    QV3_PRIVSET p;
    std::memcpy(&p, ps->data.data(), sizeof p);
    return VLT_FIELD(p, privs);
}

// Pads with '0' up to n, sets '1' at n and ends the string after it when it grew. "01" with n = 4
// becomes "01001"; the buffer must hold n + 2 characters.
bool PrivGrant(char *privs, int n)
{
    if (!privs || n < 0 || n >= kMaxPrivileges)
        return false;
    size_t len = strnlen(privs, kMaxPrivileges);
    for (size_t i = len; i < static_cast<size_t>(n); ++i)
        privs[i] = '0';
    privs[n] = '1';
    if (static_cast<size_t>(n) >= len)
        privs[n + 1] = '\0';
    return true;
}

// ---- sessions ----------------------------------------------------------------------------

Session *FindSession(QV3HANDLE h)
{
    // Handle 0 is never given: SQLite's rowids start at 1.
    if (h == 0)
        return nullptr;
    auto it = g_sessions.find(h);
    return it == g_sessions.end() ? nullptr : &it->second;
}

// Runs inside the caller's transaction when there is one. A pending row is not matched, and a
// missing row or user ends the session in this process before RC_NOT_LOGGED_ON is thrown.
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

// A pending logon is refused before the catalogue is read.
Session &RequireSession(QV3HANDLE h)
{
    Session *s = FindSession(h);
    if (!s || s->pending)
        throw ServerError{RC_NOT_LOGGED_ON};
    RefreshSession(*s);
    return *s;
}

// The privileges are read again first, so a set changed by another program applies here at once.
void RequirePriv(Session &s, int n)
{
    RefreshSession(s);
    if (!PrivGranted(s.privs, n))
        throw ServerError{RC_NOT_AUTHORISED, n};
}

// Rows of pending logons whose program is gone are removed first: kill with signal 0 only tests
// the process, and EPERM means it exists under another owner, so only ESRCH-like failures count as
// gone. The rows are gathered before any is deleted, while the select still steps.
QV3HANDLE OpenSession(const std::string &user, const std::string &privs, const std::string &language, bool pending)
{
    Db &db = Catalogue();
    // Unconfirmed logons of programs that ended are of no use to anyone.
    {
        std::vector<int64_t> stale;
        Stmt st(db.handle(), "SELECT handle, pid FROM sessions WHERE pending=1 AND pid<>?");
        st.bind(1, static_cast<int64_t>(getpid()));
        while (st.step())
            if (::kill(static_cast<pid_t>(st.i64(1)), 0) != 0 && errno != EPERM)
                stale.push_back(st.i64(0));
        for (int64_t h : stale)
            Stmt(db.handle(), "DELETE FROM sessions WHERE handle=?").bind(1, h).exec();
    }
    Stmt st(db.handle(), "INSERT INTO sessions(user, pid, started, pending) VALUES(?, ?, ?, ?)");
    st.bind(1, user).bind(2, static_cast<int64_t>(getpid())).bind(3, ServerNow())
        .bind(4, pending ? 1 : 0).exec();
    // Read right after the insert, on the same connection, before any other insert can change it.
    QV3HANDLE h = static_cast<QV3HANDLE>(sqlite3_last_insert_rowid(db.handle()));
    // The privileges stay as the caller gave them until RefreshSession reads them again.
    g_sessions[h] = Session{h, user, privs, language, pending};
    return h;
}

// No end hooks run and no row is deleted.
void ForgetSession(QV3HANDLE h)
{
    g_sessions.erase(h);
}

void RegisterSessionEndHook(std::function<void(QV3HANDLE)> hook)
{
    SessionEndHooks().push_back(std::move(hook));
}

// The entry is erased before the hooks run, so a hook that ends the same handle again returns at
// once; the row is deleted only while the catalogue is open.
void EndSession(QV3HANDLE h)
{
    if (!g_sessions.erase(h))
        return;
    for (auto &hook : SessionEndHooks())
        hook(h);
    if (g_catalogue)
        Stmt(g_catalogue->handle(), "DELETE FROM sessions WHERE handle=?").bind(1, h).exec();
}

// The record is copied into a QV3_USER before its fields are read, so the blob's alignment does
// not matter. The language is "ENU" when a language record of that key exists, else empty.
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

// Delayed and Refused both answer false; an accepted password forgets the user's failures in a
// transaction of its own.
bool CheckUserPassword(const std::string &id, const std::string &password)
{
    if (CheckLogonPassword(id, password) != LogonCheck::Accepted)
        return false;
    Db &db = Catalogue();
    Transaction t(db);
    ClearLogonFailures(id);
    t.commit();
    return true;
}

// ---- generic records ---------------------------------------------------------------------

bool RecordExists(int kind, const std::string &key)
{
    // Reads the key alone; the data blob is not checked here.
    Stmt st(Catalogue().handle(), "SELECT 1 FROM records WHERE kind=? AND key=?");
    st.bind(1, kind).bind(2, key);
    return st.step();
}

namespace {

// What a stored record of each kind must look like: a fixed head and, for kinds with an array
// after it, a whole number of array elements.
struct StoredShape {
    // The record kind the shape applies to.
    int kind;
    const char *name;
    size_t head;
    size_t element;  // 0: the head alone
};

// The type-23 members and the index-class fields follow their record; definitions of kind 2
// are stored like index classes.
const StoredShape kShapes[] = {
    {kKindEntity1, "type-1 object", sizeof(QV3_ENTITY1), 0},
    {kKindKeyField, "key field", sizeof(QV3_KEYFIELD), 0},
    {kKindIndexClass, "index class", sizeof(QV3_INDEXCLASS), sizeof(QV3_INDEXCLASSFIELD)},
    {kKindLibSrvConfig, "library-server configuration", sizeof(QV3_LIBSRVCONFIG), 0},
    {kKindPrivSet, "privilege set", sizeof(QV3_PRIVSET), 0},
    {kKindAccessList, "access list", sizeof(QV3_ACCESSLIST), sizeof(QV3_ACCESSENTRY)},
    {kKindEntity22, "type-22 object", sizeof(QV3_ENTITY22), 0},
    {kKindEntity23, "type-23 object", sizeof(QV3_ENTITY23), QV3_ENTITY23_MEMBER_SIZE},
    {kKindUserGroup, "user group", sizeof(QV3_USERGROUP), 0},
    {kKindUser, "user", sizeof(QV3_USER), 0},
    {kKindLanguage, "language", sizeof(QV3_LANGUAGE), 0},
    {kKindObjServer, "object server", sizeof(QV3_OBJSERVER), 0},
    {kKindClassIndex, "class index", sizeof(QV3_CLASSINDEX), sizeof(QV3_CLASSINDEXPART)},
    {kKindIndexClassDefinition2, "index-class definition", sizeof(QV3_INDEXCLASS), sizeof(QV3_INDEXCLASSFIELD)},
};

} // namespace

namespace {

// Whether a record of `size` bytes fits its kind's layout (kinds without one: any size).
bool StoredRecordFits(int kind, size_t size)
{
    // With a head of 40 and elements of 12, sizes 40, 52 and 64 fit while 46 and 28 do not; a kind
    // without elements needs its exact head size, and a kind not listed fits at any size.
    for (const StoredShape &shape : kShapes)
        if (shape.kind == kind)
            return shape.element ? size >= shape.head && (size - shape.head) % shape.element == 0
                                 : size == shape.head;
    return true;
}

} // namespace

// Returns for a fitting size; otherwise the kind is listed, so the loop always throws.
void CheckStoredRecord(int kind, const std::string &key, size_t size)
{
    if (StoredRecordFits(kind, size))
        return;
    for (const StoredShape &shape : kShapes) {
        if (shape.kind != kind)
            continue;
        // A damaged record, or one written by a program with other record layouts: it is never
        // read past its end nor half read.
        std::fprintf(stderr, "vltlom: the catalogue's %s record \"%s\" has %zu bytes, not %zu%s: it is refused\n",
                     shape.name, key.c_str(), size, shape.head, shape.element ? " and whole entries" : "");
        // SQLITE_CORRUPT as the extended code tells this refusal from a failed SQLite call.
        throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, SQLITE_CORRUPT};
    }
}

// The size is checked before any byte is copied, so a short record never reaches its reader.
std::optional<StoredRecord> GetRecord(int kind, const std::string &key)
{
    Stmt st(Catalogue().handle(), "SELECT key, number, data FROM records WHERE kind=? AND key=?");
    st.bind(1, kind).bind(2, key);
    if (!st.step())
        return std::nullopt;
    StoredRecord r;
    r.key = st.str(0);
    r.number = st.i64(1);
    CheckStoredRecord(kind, r.key, static_cast<size_t>(st.blobSize(2)));
    const auto *p = static_cast<const uint8_t *>(st.blob(2));
    r.data.assign(p, p + st.blobSize(2));
    return r;
}

// Ordered by key; every record of the kind is copied into memory at once.
std::vector<StoredRecord> ListRecords(int kind)
{
    std::vector<StoredRecord> out;
    Stmt st(Catalogue().handle(), "SELECT key, number, data FROM records WHERE kind=? ORDER BY key");
    st.bind(1, kind);
    while (st.step()) {
        StoredRecord r;
        r.key = st.str(0);
        r.number = st.i64(1);
        CheckStoredRecord(kind, r.key, static_cast<size_t>(st.blobSize(2)));
        const auto *p = static_cast<const uint8_t *>(st.blob(2));
        r.data.assign(p, p + st.blobSize(2));
        out.push_back(std::move(r));
    }
    return out;
}

// Without the key, only the data column is selected.
RecordCursor::RecordCursor(int kind, bool withKey)
    : m_st(Catalogue().handle(), withKey ? "SELECT data, key, number FROM records WHERE kind=? ORDER BY key"
                                         : "SELECT data FROM records WHERE kind=? ORDER BY key"),
      m_kind(kind), m_withKey(withKey)
{
    m_st.bind(1, kind);
}

// The data pointer and the key view hold until the next call or the cursor's end. A size already
// found to fit is not checked again, so records of one size are checked once.
bool RecordCursor::Next()
{
    if (!m_st.step())
        return false;
    const size_t row = m_read++;
    sqlite3_stmt *st = m_st.handle();
    m_data = static_cast<const uint8_t *>(sqlite3_column_blob(st, 0));
    m_size = m_data ? static_cast<size_t>(sqlite3_column_bytes(st, 0)) : 0;
    if (m_withKey) {
        const auto *key = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        m_key = key ? std::string_view(key, static_cast<size_t>(sqlite3_column_bytes(st, 1))) : std::string_view();
        m_number = sqlite3_column_int64(st, 2);
    }
    if (m_size != m_checkedSize) {
        if (!StoredRecordFits(m_kind, m_size)) {
            // Refused, naming the record: its key is read only now (the same row of the same
            // snapshot, by its place in key order).
            std::string key(m_key);
            if (!m_withKey) {
                // The key is found by its place in the same key order, counting rows from 0.
                Stmt k(Catalogue().handle(), "SELECT key FROM records WHERE kind=? ORDER BY key LIMIT 1 OFFSET ?");
                k.bind(1, m_kind).bind(2, static_cast<int64_t>(row));
                if (k.step())
                    key = k.str(0);
            }
            CheckStoredRecord(m_kind, key, m_size);
        }
        m_checkedSize = m_size;
    }
    return true;
}

// Page count times page size: the main file's size, without its write-ahead log; a negative
// product gives 0.
size_t CatalogueBytes()
{
    Stmt st(Catalogue().handle(), "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
    return st.step() ? static_cast<size_t>(std::max<int64_t>(st.i64(0), 0)) : 0;
}

// The data pointer given to fn holds only during that call.
void ForEachRecord(int kind, const std::function<void(const std::string &, int64_t, const void *, size_t)> &fn)
{
    Stmt st(Catalogue().handle(), "SELECT key, number, data FROM records WHERE kind=? ORDER BY key");
    st.bind(1, kind);
    while (st.step()) {
        const std::string key = st.str(0);
        CheckStoredRecord(kind, key, static_cast<size_t>(st.blobSize(2)));
        fn(key, st.i64(1), st.blob(2), static_cast<size_t>(st.blobSize(2)));
    }
}

// count(*) always gives one row, so the step's answer is not needed.
size_t CountRecords(int kind)
{
    Stmt st(Catalogue().handle(), "SELECT count(*) FROM records WHERE kind=?");
    st.bind(1, kind);
    st.step();
    return static_cast<size_t>(st.i64(0));
}

// An existing key gives RC_EXISTS before the insert; a name another record of the kind holds is
// refused by the unique index, which step also turns into RC_EXISTS. A null name is outside that
// index.
void InsertRecord(int kind, const std::string &key, int64_t number, const void *data, size_t size,
                  const std::string *name)
{
    if (RecordExists(kind, key))
        throw ServerError{RC_EXISTS};
    Stmt st(Catalogue().handle(), "INSERT INTO records(kind, key, number, name, data) VALUES(?, ?, ?, ?, ?)");
    st.bind(1, kind).bind(2, key).bind(3, number);
    if (name)
        st.bind(4, *name);
    else
        st.bindNull(4);
    st.bindBlob(5, data, size).exec();
}

// Numbers need not be unique: of several records with the number, the one with the lowest key is
// returned.
std::optional<StoredRecord> GetRecordByNumber(int kind, int64_t number)
{
    Stmt st(Catalogue().handle(), "SELECT key FROM records WHERE kind=? AND number=? ORDER BY key LIMIT 1");
    st.bind(1, kind).bind(2, number);
    if (!st.step())
        return std::nullopt;
    return GetRecord(kind, st.str(0));
}

// A missing key changes no row and raises no error.
void SetRecordName(int kind, const std::string &key, const std::string &name)
{
    Stmt st(Catalogue().handle(), "UPDATE records SET name=? WHERE kind=? AND key=?");
    st.bind(1, name).bind(2, kind).bind(3, key).exec();
}

// The number and the name stay as they were; a new key already used by the kind gives RC_EXISTS.
void UpdateRecord(int kind, const std::string &key, const std::string &newKey, const void *data, size_t size)
{
    if (!RecordExists(kind, key))
        throw ServerError{RC_NOT_FOUND};
    if (newKey != key && RecordExists(kind, newKey))
        throw ServerError{RC_EXISTS};
    Stmt st(Catalogue().handle(), "UPDATE records SET key=?, data=? WHERE kind=? AND key=?");
    st.bind(1, newKey).bindBlob(2, data, size).bind(3, kind).bind(4, key).exec();
}

// Zero changed rows means the key was not there.
void DeleteRecord(int kind, const std::string &key)
{
    Db &db = Catalogue();
    Stmt st(db.handle(), "DELETE FROM records WHERE kind=? AND key=?");
    st.bind(1, kind).bind(2, key).exec();
    if (db.changes() == 0)
        throw ServerError{RC_NOT_FOUND};
}

// One above the highest number of the kind, 1 for an empty kind: numbers 3 and 7 give 8. Nothing
// is reserved, so two calls before an insert return the same number unless the caller holds a
// write transaction.
int64_t NextNumber(int kind)
{
    Stmt st(Catalogue().handle(), "SELECT coalesce(max(number), 0) + 1 FROM records WHERE kind=?");
    st.bind(1, kind);
    st.step();
    return st.i64(0);
}

} // namespace vltsrv
