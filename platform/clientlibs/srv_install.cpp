// The library server's installation: the data folder, the catalogue (made with a new
// installation on first use), its format and the configured-server list.
#include "srv_install.h"
#include "srv_passwords.h"
#include "srv_sessions.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vltsrv {

namespace {

std::string g_dirOverride;
// A first start's installation, begun by PrepareInstallation before the catalogue is needed,
// for the data folder, first password and sample setting it was begun with.
struct PreparedInstallation {
    std::string dir;
    std::string adminPassword;
    bool samples = false;
    std::future<void> done;
};
std::unique_ptr<PreparedInstallation> g_prepared;
bool g_testMode = false;
bool g_sampleObjects = true;
std::unique_ptr<Db> g_catalogue;
std::string g_catalogueDir;

Installation &Installer()
{
    static auto *i = new Installation;
    return *i;
}

std::vector<ObjServerSeeder> &Seeders()
{
    static auto *s = new std::vector<ObjServerSeeder>;
    return *s;
}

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
-- pending: 0 a library-server session, 1 a logon waiting for its confirmation, 2 a
-- storage-management session.
CREATE TABLE IF NOT EXISTS sessions(
    handle INTEGER PRIMARY KEY AUTOINCREMENT, user TEXT NOT NULL, pid INTEGER NOT NULL,
    started INTEGER NOT NULL, pending INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS links(
    number INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL, entity TEXT NOT NULL, UNIQUE(server, entity));
-- Renames of object servers that server references are still to follow: one row per object
-- server (by its name in the configured-server list) whose database could not yet store its
-- part of a rename; written with the rename, removed once that database has followed.
CREATE TABLE IF NOT EXISTS reference_renames(
    server TEXT NOT NULL, old TEXT NOT NULL, new TEXT NOT NULL, PRIMARY KEY(server, old)) WITHOUT ROWID;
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

std::string EnvOr(const char *name, const std::string &fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

} // namespace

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

void SetDataDirOverride(const std::string &dir)
{
    CloseAll();
    g_dirOverride = dir;
}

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

void RegisterObjServerSeeder(ObjServerSeeder seeder)
{
    Seeders().push_back(std::move(seeder));
}

static std::vector<std::function<void()>> &CloseHooks()
{
    static auto *h = new std::vector<std::function<void()>>;
    return *h;
}

void RegisterInstallation(Installation installation)
{
    Installer() = std::move(installation);
}

Db *OpenedCatalogue()
{
    return g_catalogue.get();
}

void RegisterCloseHook(std::function<void()> hook)
{
    CloseHooks().push_back(std::move(hook));
}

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
    std::fprintf(stderr, "vltlom: the data folder %s %s\n", dir.c_str(), problem.c_str());
    throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, code};
}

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
    std::error_code ec;
    const fs::path folder(dir);
    if (!fs::exists(folder, ec))
        return;   // made below; a failure there is described then
    if (!fs::is_directory(folder, ec))
        DataFolderFailed(dir, "is not a folder", SQLITE_CANTOPEN);
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        DataFolderFailed(dir, std::string("cannot be written (") + std::strerror(errno) +
                                  "): give its owner write permission, or name another folder in VLT_DATA_DIR",
                         SqliteCodeOfErrno(errno));
    const fs::path stores = folder / "objservers";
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

std::string CatalogueFile()
{
    return DataDir() + "/catalogue.db";
}

namespace {

// The administrator's first password: VLT_ADMIN_PASSWORD, else "PASSWORD".
std::string FirstAdminPassword()
{
    std::string password = NormalisePassword(EnvOr("VLT_ADMIN_PASSWORD", "PASSWORD"));
    if (password.empty() || password.size() > 8) {
        std::fprintf(stderr, "vltlom: VLT_ADMIN_PASSWORD must have 1 to 8 characters; using the default\n");
        password = "PASSWORD";
    }
    return password;
}

// The password hashes of a new installation in `dir` and its first password: the one of the
// moment PrepareInstallation began it for that folder, else the setting's now.
std::map<std::string, std::string> InstallationHashes(const std::string &dir, std::string &adminPassword)
{
    const bool prepared = g_prepared && g_prepared->dir == dir && g_prepared->samples == g_sampleObjects;
    adminPassword = prepared ? g_prepared->adminPassword : FirstAdminPassword();
    const Installation &installation = Installer();
    return installation.passwordHashes ? installation.passwordHashes(adminPassword, g_sampleObjects)
                                       : std::map<std::string, std::string>();
}

// The prepared installation, on its own thread: the catalogue opened (and so made) while the
// program starts up, every entry point waiting meanwhile. A failure is left to the first call
// that needs the catalogue, which tries again and reports it.
void MakePreparedInstallation(const std::string &dir)
{
    auto calls = LockCalls();
    try {
        if (!g_catalogue && DataDir() == dir)
            Catalogue();
    } catch (...) {
    }
}

} // namespace

void PrepareInstallation()
{
    if (g_catalogue || g_prepared || !Installer().passwordHashes)
        return;
    const std::string dir = DataDir();
    std::error_code ec;
    if (fs::exists(dir + "/catalogue.db", ec) || ec)
        return;   // a later start: the installation is there (or the folder cannot be read)
    auto prepared = std::make_unique<PreparedInstallation>();
    prepared->dir = dir;
    prepared->adminPassword = FirstAdminPassword();
    prepared->samples = g_sampleObjects;
    prepared->done = std::async(std::launch::async, MakePreparedInstallation, dir);
    g_prepared = std::move(prepared);
    // A program that ends meanwhile waits for it before its own objects go.
    std::atexit([] {
        if (g_prepared && g_prepared->done.valid())
            g_prepared->done.wait();
    });
}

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
    CloseAll();
    RefuseUnusableDataFolder(dir);
    std::error_code ec;
    MakePrivateFolder(dir, ec);
    if (ec)
        DataFolderFailed(dir, "cannot be made: " + ec.message(), SqliteCodeOfErrno(ec.value()));
    const std::string file = dir + "/catalogue.db";
    CreatePrivateFile(file);
    try {
        g_catalogue = std::make_unique<Db>(file);
    } catch (const ServerError &e) {
        DescribeCatalogueFailure(dir, e.extRc);
        throw;
    }
    g_catalogueDir = dir;
    Db &db = *g_catalogue;
    bool installed = false;
    std::string adminPassword;
    try {
        // A catalogue of a format this program does not know is not touched, not even by the
        // creation of missing tables.
        const int64_t format = CatalogueFormat(db);
        if (format > kCatalogueFormat || format < 0) {
            std::fprintf(stderr,
                         "vltlom: the catalogue in %s has format %lld, which this program does not know "
                         "(it knows format %lld and older): it is not used\n",
                         dir.c_str(), static_cast<long long>(format), static_cast<long long>(kCatalogueFormat));
            throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, SQLITE_FORMAT};
        }
        db.exec(kSchema);
        {
            Stmt st(db.handle(), "SELECT value FROM meta WHERE key='installed'");
            installed = st.step();
        }
        if (!installed) {
            // The demonstration installation, all in one transaction: a process that dies while
            // it is written leaves no half installation behind.
            const Installation &installation = Installer();
            const auto hashes = InstallationHashes(dir, adminPassword);
            Transaction t(db);
            // Another program may have installed it while this one waited for the lock.
            {
                Stmt again(db.handle(), "SELECT value FROM meta WHERE key='installed'");
                installed = again.step();
            }
            if (!installed) {
                if (installation.create)
                    installation.create(db, hashes, g_sampleObjects);
                Stmt(db.handle(), "INSERT INTO meta(key, value) VALUES('installed', '1')").exec();
                SetCatalogueFormat(db);
            }
            t.commit();
        }
        if (installed && format < kCatalogueFormat) {
            Transaction t(db);
            if (CatalogueFormat(db) < kCatalogueFormat)
                SetCatalogueFormat(db);  // format 0 (before formats were counted) is format 1
            t.commit();
        }
        if (!fs::exists(dir + "/servers.conf") && Installer().writeServerList)
            Installer().writeServerList(dir + "/servers.conf");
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
    if (!installed) {
        for (const ServerEntry &e : ConfiguredServers())
            if (e.kind.rfind("VLTOS", 0) == 0)
                for (auto &seed : Seeders())
                    seed(dir, e.name, e.kind.substr(5));
        if (!g_testMode)
            std::fprintf(stderr,
                         "vltlom: created a demonstration installation in %s\n"
                         "vltlom: log on to library server %s as VLTADMIN with the first password %s\n",
                         dir.c_str(), LibraryServerName().c_str(), adminPassword.c_str());
    }
    return db;
}

void CloseAll()
{
    for (auto &hook : CloseHooks())
        hook();
    // Every session of this process ends with the server.
    EndAllSessions(g_catalogue.get());
    g_catalogue.reset();
    g_catalogueDir.clear();
}

std::vector<ServerEntry> ConfiguredServers()
{
    const std::string file = DataDir() + "/servers.conf";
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

std::string LibraryServerName()
{
    for (const ServerEntry &e : ConfiguredServers())
        if (e.kind.rfind("VLTLS", 0) == 0)
            return e.name;
    return {};
}

std::string LibraryServerPlatform()
{
    for (const ServerEntry &e : ConfiguredServers())
        if (e.kind.rfind("VLTLS", 0) == 0)
            return e.kind;
    return {};
}

} // namespace vltsrv
