/*
 * Helpers that load the tree's object servers, test them for a platform, run the empty server
 * choice and attach a server to a prototype.
 */
#include "app/ObjServerLink.h"

#include "model/SAObject.h"
#include "storage/SAObjServer.h"
#include "storage/SAObjServerChoiceDlg.h"
#include "storage/SAStorageEntityBase.h"

CSAObjServerContainer *SALoadTreeServers(int &rc)
{
    auto *pServers = new CSAObjServerContainer;
    rc = pServers->Load();
    if (rc == 0)
        rc = pServers->DropUnknownPlatforms();
    if (rc != 0) {
        // Nothing is built from a failed load; the container stays, empty, so that the
        // document's server is looked up in it (and not found).
        pServers->RemoveAll();
        return pServers;
    }
    // The BAZ and LUR servers are dropped only from a load that fully succeeded.
    pServers->DropBazServers();
    pServers->DropLurServers();
    return pServers;
}

BOOL SAServersHavePlatform(CSAObjServerContainer *pServers, short nPlatform)
{
    if (!pServers)
        return FALSE;
    switch (nPlatform) {
    case SA_PLATFORM_LUR: return pServers->HasLurServer();
    case SA_PLATFORM_DOV: return pServers->HasDovServer();
    case SA_PLATFORM_KEP: return pServers->HasKepServer();
    // Any platform other than these three counts as absent.
    default: return FALSE;
    }
}

BOOL SARunEmptyServerChoice()
{
    CSAObjServerChoiceDlg dlg(nullptr);
    dlg.DoModal();
    return TRUE;
}

int SAAttachServer(CSAObject *pItem, CSAObjServer *pServer)
{
    auto *pEntity = dynamic_cast<CSAStorageEntityBase *>(pItem);
    if (!pEntity || !pServer)
        return -1;
    // The server is attached even when its logon fails, and the caller reads the return code to
    // decide whether to go on.
    int rc = pServer->EnsureStorageLogon();
    pEntity->m_pServer = pServer;
    return rc;
}
