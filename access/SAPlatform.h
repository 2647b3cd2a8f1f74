// The platforms a server runs on, one enumeration for the library server and the object
// servers: the library server names its own as "VLTLS<platform>" (its platform query), the
// configured-server list names an object server's as the server kind "VLTOS<platform>".
#pragma once

#include "afxstr.h"

enum SAPlatform : short {
    SA_PLATFORM_NONE = -1,   // not known: not in the list, not assigned yet, or another name
    SA_PLATFORM_LUR = 0,
    SA_PLATFORM_BAZ = 1,
    SA_PLATFORM_DOV = 2,
    SA_PLATFORM_KEP = 3,
};

// The platform a server kind names: the prefix ("VLTLS" or "VLTOS") followed by exactly LUR,
// BAZ, DOV or KEP; SA_PLATFORM_NONE for any other text.
SAPlatform SAPlatformOfKind(const CString &strKind, const char *pszPrefix);
