// VLTLOMXT - the user exits.
#include "srv_core.h"

#include <cstring>

using namespace vltsrv;

extern "C" {

// The installation's privilege-set check: vetoes nothing.
int32_t Qv3ExitChangeApplPriv(QV3HANDLE session, const char *userId, intptr_t mainWindow, intptr_t sheetWindow,
                              int32_t reserved, const char *privString)
{
    CallScope c(EntryPointOf(__func__), nullptr, false);
    c.args(VLT_ARGS(session, userId, mainWindow, sheetWindow, reserved, privString));
    return c.run([] { return RC_OK; });
}

// A total order of names: byte by byte as unsigned characters, a shorter name before a
// longer one it begins; NULL sorts as the empty name.
static int16_t CompareNames(const char *first, const char *second)
{
    int r = std::strcmp(first ? first : "", second ? second : "");
    return r == 0 ? 1 : (r < 0 ? 2 : 3);
}

// The comparison while calls are observed: logged, and answering an armed fault. Kept out of
// the exit itself, which a sort calls for every comparison and which then sets up nothing.
[[gnu::noinline]] static int16_t ObservedCompareStrings(int32_t reserved, const char *first, const char *second)
{
    CallScope c(EntryPointOf("Qv3ExitCompareStrings"), nullptr, false);
    c.args(VLT_ARGS(reserved, first, second));
    return static_cast<int16_t>(c.run([&] { return CompareNames(first, second); }));
}

int16_t Qv3ExitCompareStrings(int32_t reserved, const char *first, const char *second)
{
    if (CallsObserved()) [[unlikely]]
        return ObservedCompareStrings(reserved, first, second);
    return CompareNames(first, second);
}

} // extern "C"
