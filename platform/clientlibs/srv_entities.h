// What the library server's files of the catalogue objects of types 22 and 23 share: both
// kinds are keyed by an identifier that the server assigns.
#pragma once

#include "srv_catalog_shared.h"

#include <string>

namespace vltsrv::entities {

// A new identifier of the kind: its letter and the kind's next number.
std::string NewIdentifier(int kind);
// The identifier argument, trimmed (a missing one fails the call).
std::string Id(const char *id);
// The stored record of that identifier; fails the call with RC_NOT_FOUND when there is none.
StoredRecord Require(int kind, const std::string &id);

} // namespace vltsrv::entities
