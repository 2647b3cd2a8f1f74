// srv_install.h - the library server's installation: the data folder, the catalogue (made with a
// new installation on first use) and the configured-server list.
#pragma once

#include "srv_sqlite.h"

#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace vltsrv {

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
// Begins a first start's installation (the catalogue with its password hashes, which take
// long, and the object servers' stores) on a thread of its own, when the data folder holds no
// catalogue yet; every entry point called meanwhile waits for it. Nothing on a later start.
void PrepareInstallation();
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

// The catalogue when it is open (NULL otherwise): for what must not open it (ending sessions).
Db *OpenedCatalogue();

// What a new installation holds: whoever provides it registers it (the demonstration
// installation does), so that the store itself knows nothing of its contents.
struct Installation {
    // The password hashes of its users by user ID, with the administrator's first password;
    // made before the installation's transaction (hashing takes long).
    std::function<std::map<std::string, std::string>(const std::string &adminPassword, bool samples)> passwordHashes;
    // Fills the new catalogue inside the installation's transaction.
    std::function<void(Db &db, const std::map<std::string, std::string> &hashes, bool samples)> create;
    // Writes the configured-server list (the file's path).
    std::function<void(const std::string &path)> writeServerList;
};
void RegisterInstallation(Installation installation);

} // namespace vltsrv
