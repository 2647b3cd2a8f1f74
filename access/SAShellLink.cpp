// The registered shell of the application (see SAShellLink.h).
#include "access/SAShellLink.h"

namespace {

CSAShellLink *g_pShellLink = nullptr;

} // namespace

CSAShellLink *SAGetShellLink()
{
    return g_pShellLink;
}

CSAShellLink *SASetShellLink(CSAShellLink *pLink)
{
    CSAShellLink *pOld = g_pShellLink;
    g_pShellLink = pLink;
    return pOld;
}
