#include "app/ObjServerLink.h"

#include "model/SAObject.h"

#if SA_HAVE_OBJSERVERS
#include "storage/SAObjServer.h"
#if __has_include("storage/SAStorageEntityBase.h") && __has_include("storage/SAObjServerChoiceDlg.h")
#include "storage/SAObjServerChoiceDlg.h"
#include "storage/SAStorageEntityBase.h"
#define SA_HAVE_STORAGE_BASE 1
#else
#define SA_HAVE_STORAGE_BASE 0
#endif
#endif

#if SA_HAVE_OBJSERVERS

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
    pServers->DropBazServers();
    pServers->DropLurServers();
    return pServers;
}

void SADeleteServers(CSAObjServerContainer *pServers) { delete pServers; }

CSAObjectContainer *SAServersAsContainer(CSAObjServerContainer *pServers) { return pServers; }

CSAObjServer *SAFindServer(CSAObjServerContainer *pServers, const CString &strName)
{
    return pServers ? static_cast<CSAObjServer *>(pServers->FindByName(strName)) : nullptr;
}

CString SAServerName(CSAObjServer *pServer) { return pServer ? pServer->GetName() : CString(); }

short SAServerPlatform(CSAObjServer *pServer) { return pServer ? pServer->m_nPlatform : short(-1); }

BOOL SAServersHavePlatform(CSAObjServerContainer *pServers, short nPlatform)
{
    if (!pServers)
        return FALSE;
    switch (nPlatform) {
    case SA_PLATFORM_LUR: return pServers->HasLurServer();
    case SA_PLATFORM_DOV: return pServers->HasDovServer();
    case SA_PLATFORM_KEP: return pServers->HasKepServer();
    default: return FALSE;
    }
}

CSAObjectContainer *SANewObjServerListContainer() { return new CSAObjServerContainer; }
CSAObject *SANewObjServerItem() { return new CSAObjServer; }
CSAObject *SANewObjServerPrototype() { return new CSAObjServer; }

#if SA_HAVE_STORAGE_BASE
BOOL SAHasServerChoice() { return TRUE; }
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
    int rc = pServer->EnsureStorageLogon();
    pEntity->m_pServer = pServer;
    return rc;
}
#else
BOOL SAHasServerChoice() { return FALSE; }
BOOL SARunEmptyServerChoice() { return FALSE; }
int SAAttachServer(CSAObject *, CSAObjServer *) { return -1; }
#endif

#else // the object-server classes are not part of the build

CSAObjServerContainer *SALoadTreeServers(int &rc)
{
    rc = 0;
    return nullptr;
}
void SADeleteServers(CSAObjServerContainer *) {}
CSAObjectContainer *SAServersAsContainer(CSAObjServerContainer *) { return nullptr; }
CSAObjServer *SAFindServer(CSAObjServerContainer *, const CString &) { return nullptr; }
CString SAServerName(CSAObjServer *) { return CString(); }
short SAServerPlatform(CSAObjServer *) { return -1; }
BOOL SAServersHavePlatform(CSAObjServerContainer *, short) { return FALSE; }
CSAObjectContainer *SANewObjServerListContainer() { return new CSAObjectContainer; }
CSAObject *SANewObjServerItem() { return nullptr; }
CSAObject *SANewObjServerPrototype() { return nullptr; }
BOOL SAHasServerChoice() { return FALSE; }
BOOL SARunEmptyServerChoice() { return FALSE; }
int SAAttachServer(CSAObject *, CSAObjServer *) { return -1; }

#endif
