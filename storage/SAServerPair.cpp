/*
 * Server pairs live entirely in the library server's registrations. Create and Delete set or
 * remove the link of m_strEntityName under m_strServerName, and Reread rebuilds the whole pair
 * list to find this pair again by name. CSAServerPairContainer::LoadPairs builds that list by
 * loading every object server, then asking the library server, server by server, for its
 * registered storage-entity-1 names. Each name becomes one pair, named by PairName, so a re-read
 * finds a pair only if its name was built the same way.
 */
#include "storage/SAServerPair.h"

#include "access/SAApiContext.h"
#include "storage/SAObjServer.h"
#include "storage/SAServerPairDlg.h"

#include <memory>

// ---- CSAServerPair ---------------------------------------------------------------------------

CSAServerPair::CSAServerPair()
{
    m_nTypeCode = SA_TYPE_SERVERPAIR;
}

CSAServerPair::CSAServerPair(int nImage, LPCTSTR pszName) : CSAServerPair()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

CString CSAServerPair::PairName(const CString &strServer, const CString &strEntity)
{
    // For example, server "SRV1" and name "COLL.A" give "SRV1 COLL.A", the name LoadPairs gives a
    // listed pair and Reread searches for.
    return strServer + " " + strEntity;
}

CSAObject *CSAServerPair::NewLike()
{
    return EditAsCopy(new CSAServerPair);
}

void CSAServerPair::CopyFrom(const CSAObject *pSource)
{
    CSAStorageEntity1::CopyFrom(pSource);
    // The base copies the entity name; the server name is copied only when the source is itself a
    // pair.
    if (auto *pPair = dynamic_cast<const CSAServerPair *>(pSource))
        m_strServerName = pPair->m_strServerName;
}

int CSAServerPair::Create()
{
    CSAApiContext ctx;
    // Only the library-server link is set; unlike CSAStorageEntity1::Create, nothing is created on
    // the object server.
    return MarkCreated(ctx.SetStorageEntity1Link(m_strServerName, m_strEntityName, CSAApiContext::ACTION_CREATE));
}

int CSAServerPair::Delete()
{
    CSAApiContext ctx;
    return ctx.RemoveStorageEntity1Link(m_strServerName, m_strEntityName);
}

int CSAServerPair::Reread()
{
    auto pPairs = std::make_unique<CSAServerPairContainer>();
    const int rc = pPairs->LoadPairs();
    if (rc != 0)
        return rc;
    // A pair whose registration has vanished meanwhile is not found here, so the editor does not
    // open on it.
    auto *pFound = dynamic_cast<CSAServerPair *>(pPairs->FindByName(m_strName));
    if (pFound == NULL)
        return ShowNotFound();
    // pFound comes from pPairs, which is released on return, so its values are copied now.
    CopyFrom(pFound);
    return 0;
}

int CSAServerPair::Edit(CWnd *pParent)
{
    return EditWith<CSAServerPairDlg>(pParent, &CSAServerPair::Reread);
}

// ---- CSAServerPairContainer ------------------------------------------------------------------

int CSAServerPairContainer::Refresh()
{
    ReloadIcons();
    LoadPairs();
    // The load's return code is not passed on; Refresh answers 1 either way.
    return 1;
}

BOOL CSAServerPairContainer::LoadIcons()
{
    return LoadIconsOf({CSAServerPair::ICON_SERVERPAIR});
}

int CSAServerPairContainer::LoadLinked(const CString &)
{
    return LoadPairs();
}

int CSAServerPairContainer::LoadPairs()
{
    auto pServers = std::make_unique<CSAObjServerContainer>();
    const int rc = pServers->Load();
    if (rc != 0)
        return rc;
    pServers->ForEachItem([this](const CString &, CSAObject *pServer) {
        // A server whose list fails has shown its message and gives no pairs.
        CSAStorageEntity1Container names;
        // The qualified call runs the storage-entity-1 query of names registered for this server;
        // its code is ignored, and a failure leaves names empty.
        names.CSAStorageEntity1Container::LoadLinked(pServer->GetName());
        names.ForEachItem([this, pServer](const CString &, CSAObject *pEntity) {
            // The image number is 0. Server and entity name are stored apart, because Create and
            // Delete use them, not the joined name.
            auto *pPair = new CSAServerPair(0, CSAServerPair::PairName(pServer->GetName(), pEntity->GetName()));
            pPair->m_strServerName = pServer->GetName();
            pPair->m_strEntityName = pEntity->GetName();
            Add(pPair);
        });
    });
    return 0;
}
