/*
 * Maps a server-kind text to a platform: the prefix must open the text and the rest must equal one
 * platform name exactly; anything else gives SA_PLATFORM_NONE.
 */
#include "access/SAPlatform.h"

#include <cstring>

SAPlatform SAPlatformOfKind(const CString &strKind, const char *pszPrefix)
{
    static const struct {
        const char *pszName;
        SAPlatform nPlatform;
    } kPlatforms[] = {
        {"LUR", SA_PLATFORM_LUR},
        {"BAZ", SA_PLATFORM_BAZ},
        {"DOV", SA_PLATFORM_DOV},
        {"KEP", SA_PLATFORM_KEP},
    };
    const int nPrefix = int(std::strlen(pszPrefix));
    if (strKind.Left(nPrefix) != pszPrefix)
        return SA_PLATFORM_NONE;
    // "VLTOSBAZ" with prefix "VLTOS" leaves "BAZ", giving SA_PLATFORM_BAZ; "VLTOSBAZX" matches
    // nothing.
    const CString strName = strKind.Mid(nPrefix);
    for (const auto &platform : kPlatforms) {
        if (strName == platform.pszName)
            return platform.nPlatform;
    }
    return SA_PLATFORM_NONE;
}
