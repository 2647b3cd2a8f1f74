// srv_demo.h - the demonstration installation created on the first run.
#pragma once

#include "srv_store.h"

#include <map>

namespace vltsrv {

// The password hashes of the demonstration's users by user ID: the administrator's first
// password and, with `samples`, random passwords of the sample users. Made before the
// installation's transaction (hashing takes long).
std::map<std::string, std::string> DemoPasswordHashes(const std::string &adminPassword, bool samples);
// Fills a new catalogue (inside the caller's transaction): the built-in privilege sets
// "MAXPRIVS" and "VLTRESERVED", the configuration "TALCONFIG", the language "ENU", the
// system index classes 4 and 5 with their extension key fields, the object-server
// definitions of the configured object servers, and the administrator "VLTADMIN" with
// the password of `hashes`; with `samples`, some sample objects of every kind.
void CreateDemoInstallation(Db &db, const std::map<std::string, std::string> &hashes, bool samples);
// Writes the configured-server list of the demonstration installation.
void WriteDemoServerList(const std::string &path);
// Whether the demonstration's catalogue defines that object server (some are only configured).
bool DemoDefinesObjServer(const std::string &name);

} // namespace vltsrv
