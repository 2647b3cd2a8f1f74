// The server kinds that name a platform, for the library server ("VLTLS...") and the object
// servers ("VLTOS..."): only the exact names count.
#include "access/SAPlatform.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
    const char *pszKind;
    const char *pszPrefix;
    SAPlatform nExpected;
};

const KindCase kKinds[] = {
    {"VLTLSLUR", "VLTLS", SA_PLATFORM_LUR},
    {"VLTLSBAZ", "VLTLS", SA_PLATFORM_BAZ},
    {"VLTLSDOV", "VLTLS", SA_PLATFORM_DOV},
    {"VLTLSKEP", "VLTLS", SA_PLATFORM_KEP},
    {"VLTOSLUR", "VLTOS", SA_PLATFORM_LUR},
    {"VLTOSBAZ", "VLTOS", SA_PLATFORM_BAZ},
    {"VLTOSDOV", "VLTOS", SA_PLATFORM_DOV},
    {"VLTOSKEP", "VLTOS", SA_PLATFORM_KEP},
    // An object server's kind is no library server's platform, and the other way round.
    {"VLTOSDOV", "VLTLS", SA_PLATFORM_NONE},
    {"VLTLSKEP", "VLTOS", SA_PLATFORM_NONE},
    // Anything but the exact name: other platforms, case, extra or missing letters.
    {"VLTOSXYZ", "VLTOS", SA_PLATFORM_NONE},
    {"VLTOSdov", "VLTOS", SA_PLATFORM_NONE},
    {"vltosDOV", "VLTOS", SA_PLATFORM_NONE},
    {"VLTOSDOVX", "VLTOS", SA_PLATFORM_NONE},
    {"VLTOSDO", "VLTOS", SA_PLATFORM_NONE},
    {" VLTOSDOV", "VLTOS", SA_PLATFORM_NONE},
    {"VLTOS", "VLTOS", SA_PLATFORM_NONE},
    {"", "VLTOS", SA_PLATFORM_NONE},
};

TEST(PlatformOfKind, OnlyTheExactKindNamesAPlatform)
{
    for (const KindCase &c : kKinds)
        EXPECT_EQ(SAPlatformOfKind(CString(c.pszKind), c.pszPrefix), c.nExpected)
            << "kind \"" << c.pszKind << "\" with prefix " << c.pszPrefix;
}

}  // namespace
