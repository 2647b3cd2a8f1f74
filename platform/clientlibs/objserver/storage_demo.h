// storage_demo.h - the sample storage entities of the demonstration installation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vltstor {

// Creates the sample entities of every kind in the database of object server `serverName`
// (kind "VLTOSLUR", "VLTOSDOV", ... or just "DOV"); `otherServers` are the installation's
// object servers, named by the server's entities 11; `defined` whether the library server
// defines the server (and so registers its sample collections). Entities that exist already are
// kept. Returns a storage return code.
int16_t SeedDemoStorage(const std::string &dataDir, const std::string &serverName, const std::string &kind,
                        const std::vector<std::string> &otherServers, bool defined = true);

} // namespace vltstor
