// The registered shell of the application (see SAShellLink.h).
#include "access/SAShellLink.h"

#include <utility>

namespace {

CSAShellLink *g_pShellLink = nullptr;

} // namespace

CSAShellLink *SAGetShellLink()
{
    return g_pShellLink;
}

CSAShellLink *SASetShellLink(CSAShellLink *pLink)
{
    return std::exchange(g_pShellLink, pLink);
}
