// srv_demo.h - the demonstration installation created on the first run.
#pragma once

#include "srv_store.h"

namespace vltsrv {

// Fills a new catalogue (inside the caller's transaction): the built-in privilege sets
// "MAXPRIVS" and "VLTRESERVED", the configuration "TALCONFIG", the language "ENU", the
// system index classes 4 and 5 with their extension key fields, the object-server
// definitions of the configured object servers, and the administrator "VLTADMIN" with
// the given first password; with `samples`, some sample objects of every kind.
void CreateDemoInstallation(Db &db, const std::string &adminPassword, bool samples);
// Writes the configured-server list of the demonstration installation.
void WriteDemoServerList(const std::string &path);

// Privilege strings.
std::string AllPrivileges();          // 400 times '1'
std::string Privileges(std::initializer_list<int> granted);

// Record helpers shared with the administration library.
void StoreUserPassword(const std::string &user, const std::string &password, bool byAdmin);

} // namespace vltsrv
