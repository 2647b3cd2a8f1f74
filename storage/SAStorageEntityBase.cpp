/*
 * Gives every item stored on an object server its server. GetObjServer tries the item's own
 * server, then the tree's right-clicked server, then the one server passing a platform filter, and
 * otherwise asks the user; it logs the server on before returning it. PassesFilter and
 * FilterObjServersByPlatform narrow the tree's servers by platform code. NameSlotsToArray turns a
 * storage-management reply of fixed-size name slots into strings.
 */
#include "storage/SAStorageEntityBase.h"

#include "access/SAShellLink.h"
#include "afxcoll.h"
#include "qv3records.h"
#include "storage/SAObjServer.h"
#include "storage/SAObjServerChoiceDlg.h"

#include <cstring>

CSAStorageEntityBase::CSAStorageEntityBase() = default;

CSAStorageEntityBase::~CSAStorageEntityBase() = default;

CSAObject *CSAStorageEntityBase::NewLike()
{
    return NULL;
}

void CSAStorageEntityBase::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    // The server is copied only when the source is itself a storage entity; otherwise the current
    // one stays.
    if (auto *pEntity = dynamic_cast<const CSAStorageEntityBase *>(pSource))
        m_pServer = pEntity->m_pServer;
}

int CSAStorageEntityBase::Create()
{
    return 0;
}

int CSAStorageEntityBase::Delete()
{
    return 0;
}

int CSAStorageEntityBase::Edit(CWnd *)
{
    return -1;
}

BOOL CSAStorageEntityBase::PassesFilter(const CSAObjServer *pServer, WORD wFilter)
{
    switch (wFilter) {
    case FILTER_ALL: return TRUE;
    case FILTER_LUR: return pServer->IsLurPlatform();
    case FILTER_DOV: return pServer->IsDovPlatform();
    case FILTER_DOV_KEP: return pServer->IsDovPlatform() || pServer->IsKepPlatform();
    case FILTER_LUR_KEP: return pServer->IsLurPlatform() || pServer->IsKepPlatform();
    // An unknown filter code admits no server.
    default: return FALSE;
    }
}

CSAObjServerContainer *CSAStorageEntityBase::FilterObjServersByPlatform(CSAObjServerContainer *pServers,
                                                                       WORD wFilter)
{
    // A container is always returned, and it is empty when pServers is NULL or nothing passes.
    auto *pFiltered = new CSAObjServerContainer;
    if (pServers != NULL) {
        pServers->ForEachItem([&](const CString &, CSAObject *pItem) {
            auto *pServer = static_cast<CSAObjServer *>(pItem);
            if (PassesFilter(pServer, wFilter))
                pFiltered->Add(pServer);
        });
    }
    return pFiltered;
}

CSAObjServer *CSAStorageEntityBase::GetObjServer(WORD wFilter)
{
    // The server an item is given is logged on first: a server that nothing has logged on
    // yet would make every storage call a silent no-op, and the item would be reported as
    // saved although nothing was sent.
    auto loggedOn = [](CSAObjServer *pServer) -> CSAObjServer * {
        return pServer->EnsureStorageLogon() == 0 ? pServer : NULL;
    };

    // A server already set is reused without checking it against the filter.
    if (m_pServer != NULL)
        return loggedOn(m_pServer);

    CSAShellLink *pShell = SAGetShellLink();
    if (CSAObjServer *pContext = pShell != NULL ? pShell->GetContextServer() : NULL) {
        // The right-clicked server is taken whatever its platform.
        if (loggedOn(pContext) == NULL)
            return NULL;
        m_pServer = pContext;
        return m_pServer;
    }

    CSAObjServerContainer *pServers = pShell != NULL ? pShell->GetObjServers() : NULL;
    CSAObjServerContainer *pTemporary = NULL;
    // A temporary filtered container replaces the tree's container only when a filter applies.
    if (wFilter != FILTER_ALL && pServers != NULL) {
        pTemporary = FilterObjServersByPlatform(pServers, wFilter);
        pServers = pTemporary;
    }

    CSAObjServer *pResult = NULL;
    // Exactly one candidate is taken without asking; none or several go to the choice dialog,
    // whose choice is read back from m_pServer.
    if (pServers != NULL && pServers->GetCount() == 1) {
        CSAObjServer *pOnly = NULL;
        pServers->ForEachItem([&](const CString &, CSAObject *pItem) { pOnly = static_cast<CSAObjServer *>(pItem); });
        if (loggedOn(pOnly) != NULL) {
            m_pServer = pOnly;
            pResult = pOnly;
        }
    } else {
        CSAObjServerChoiceDlg dlg(NULL);
        dlg.m_pItem = this;
        dlg.m_pServers = pServers;
        if (dlg.DoModal() == IDOK)
            pResult = m_pServer;
    }

    if (pTemporary != NULL) {
        // The servers belong to the tree's container.
        pTemporary->CMap<CString, LPCSTR, CObject *, CObject *>::RemoveAll();
        delete pTemporary;
    }
    return pResult;
}

CStringArray *CSAStorageEntityBase::NameSlotsToArray(const QV3_RESULT *pResult)
{
    if (pResult == NULL)
        return NULL;
    const intptr_t data = pResult->data;
    const intptr_t count = pResult->count;
    if (data == 0 || count <= 0)
        return NULL;
    auto *pNames = new CStringArray;
    const auto *pSlots = reinterpret_cast<const char *>(data);
    for (intptr_t i = 0; i < count; ++i)
        pNames->Add(AfxReadField(pSlots + i * NAME_SLOT_SIZE, NAME_SLOT_SIZE));
    return pNames;
}
