// storage_session.cpp - storage-management logons and the object servers' database files.
#include "storage_session.h"

#include "srv_store.h"
#include "storage_codes.h"
#include "storage_references.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace vltstor {

namespace {

struct Sessions {
    std::map<QV3HANDLE, std::unique_ptr<StorageSession>> open;
    // Handles are never reused, so a handle that was logged off stays invalid.
    QV3HANDLE next = 0x5F000001;
};

Sessions &sessions()
{
    static Sessions *s = new Sessions;  // never destroyed: the library may be called during exit
    return *s;
}

} // namespace

bool StorageSession::MayChange() const
{
    return vltsrv::PrivGranted(privs, kStoragePrivilege);
}

std::string ObjServerDatabase(const std::string &dataDir, const std::string &objServer)
{
    // Letters, digits, '-', '_' and '.' stay; every other byte becomes %XX, so that no name
    // can leave the folder or collide with another.
    static const char hex[] = "0123456789ABCDEF";
    std::string file;
    for (unsigned char c : objServer) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || (c == '.' && !file.empty());
        if (plain) {
            file += char(c);
        } else {
            file += '%';
            file += hex[c >> 4];
            file += hex[c & 15];
        }
    }
    return (std::filesystem::path(dataDir) / "objservers" / (file + ".sqlite")).string();
}

int16_t Logon(const std::string &userId, const std::string &password, const std::string &objServer,
              QV3HANDLE &handle)
{
    handle = 0;
    std::string dataDir;
    std::optional<vltsrv::UserInfo> user;
    std::string kind;
    std::string verified;
    try {
        // The library server decides who may log on, with the same user ID and password.
        std::string id = vltsrv::Upper(vltsrv::Trim(userId));
        if (id.empty() || vltsrv::CheckLogonPassword(id, password, &verified) != vltsrv::LogonCheck::Accepted)
            return QV3_SRC_LOGON_REFUSED;
        user = vltsrv::FindUser(id);
        if (!user) return QV3_SRC_LOGON_REFUSED;
        for (const vltsrv::ServerEntry &e : vltsrv::ConfiguredServers())
            if (e.name == objServer && e.kind.compare(0, 5, "VLTOS") == 0) kind = e.kind;
        dataDir = vltsrv::DataDir();
    } catch (const vltsrv::ServerError &) {
        return QV3_SRC_LIBSERVER_FAILED;
    }
    Platform platform;
    if (objServer.empty() || kind.empty() || !platformFromKind(kind, platform)) return QV3_SRC_SERVER_UNKNOWN;

    std::error_code ec;
    vltsrv::MakePrivateFolder((std::filesystem::path(dataDir) / "objservers").string(), ec);
    if (ec) return QV3_SRC_STORE_FAILED;
    int16_t rc = QV3_SRC_OK;
    std::unique_ptr<ObjServerStore> store = ObjServerStore::open(ObjServerDatabase(dataDir, objServer), platform, rc);
    if (!store) return rc;
    // A rename of an object server that this database could not follow when it was made is
    // carried over first, whatever becomes of the logon: nobody works on a server reference
    // under a name that is gone.
    try {
        rc = CarryOverReferences(objServer, *store);
    } catch (const vltsrv::ServerError &) {
        return QV3_SRC_LIBSERVER_FAILED;
    }
    if (rc != QV3_SRC_OK) return rc;

    // Last, the library server's change (the wrong passwords forgotten, the session's row):
    // a logon that answers a failure has changed nothing there.
    auto s = std::make_unique<StorageSession>();
    try {
        s->catalogueRow = vltsrv::OpenStorageSession(user->id, verified);
    } catch (const vltsrv::ServerError &) {
        return QV3_SRC_LIBSERVER_FAILED;
    }
    if (!s->catalogueRow) return QV3_SRC_LOGON_REFUSED;
    Sessions &all = sessions();
    s->handle = all.next++;
    s->objServer = objServer;
    s->userId = user->id;
    s->privs = user->privs;
    s->store = std::move(store);
    handle = s->handle;
    all.open[handle] = std::move(s);
    return QV3_SRC_OK;
}

int16_t Logoff(QV3HANDLE handle)
{
    Sessions &all = sessions();
    auto it = all.open.find(handle);
    if (it == all.open.end()) return QV3_SRC_NOT_LOGGED_ON;
    vltsrv::EndStorageSession(it->second->catalogueRow);
    all.open.erase(it);
    return QV3_SRC_OK;
}

StorageSession *OpenSession(QV3HANDLE handle)
{
    Sessions &all = sessions();
    auto it = all.open.find(handle);
    return it == all.open.end() ? nullptr : it->second.get();
}

StorageSession *Session(QV3HANDLE handle)
{
    Sessions &all = sessions();
    auto it = all.open.find(handle);
    if (it == all.open.end())
        return nullptr;
    StorageSession *s = it->second.get();
    // The privileges of the session's user as the library server holds them now: a reduced
    // set applies at the next call, a renamed user's session goes on, and a deleted user's
    // session ends (a new user of the same ID is somebody else).
    try {
        std::optional<vltsrv::UserInfo> user = vltsrv::StorageSessionUser(s->catalogueRow);
        if (!user) {
            all.open.erase(it);
            return nullptr;
        }
        s->userId = user->id;
        s->privs = user->privs;
        s->catalogueFailed = false;
    } catch (const vltsrv::ServerError &) {
        s->privs.clear();  // not known now: nothing may be changed
        s->catalogueFailed = true;
    }
    return s;
}

void LogoffAll()
{
    for (auto &open : sessions().open)
        vltsrv::EndStorageSession(open.second->catalogueRow);
    sessions().open.clear();
}

namespace {
// When the library server's stores close (program end, tests, a change of data folder), the
// object servers' sessions end with them.
const bool g_closeHook = (vltsrv::RegisterCloseHook(LogoffAll), true);
} // namespace

} // namespace vltstor
