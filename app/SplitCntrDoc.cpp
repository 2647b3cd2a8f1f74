#include "app/SplitCntrDoc.h"

#include "app/SAKinds.h"
#include "model/SAObject.h"
#include "storage/SAStorageEntityBase.h"

IMPLEMENT_DYNCREATE(CSASplitCntrDoc, CDocument)

CSASplitCntrDoc::CSASplitCntrDoc() = default;

CSASplitCntrDoc::~CSASplitCntrDoc()
{
    delete m_pContainer;
    m_pContainer = nullptr;
}

BOOL CSASplitCntrDoc::OnNewDocument() { return CDocument::OnNewDocument() ? 1 : 0; }

void CSASplitCntrDoc::EditCurrentItem(CWnd *pParent)
{
    if (m_pCurrentItem)
        m_pCurrentItem->Edit(pParent);
}

void CSASplitCntrDoc::ReleaseContainer()
{
    delete m_pContainer;
    m_pContainer = nullptr;
    m_pCurrentItem = nullptr;
    m_nSelected = -1;
}

BOOL CSASplitCntrDoc::Show(short nType, CSAObjectContainer *pContainer, CSAObjServer *pServer)
{
    ReleaseContainer();
    if (IsServerResident(nType)) {
        m_pCurrentServer = pServer;
        pContainer->m_pServer = pServer;
    }
    m_pContainer = pContainer;
    m_pContainer->Refresh();   // a failure has been shown; the container stays as it came
    SetTypeCode(nType);
    UpdateAllViews(nullptr, 0);
    return 1;
}

// The show family, one per kind as the tree names them; each reads its kind's row.
BOOL CSASplitCntrDoc::ShowContainer1() { return ShowByTypeCode(SA_TYPE_ENTITY1, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer2() { return ShowByTypeCode(SA_TYPE_KEYFIELD, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer3() { return ShowByTypeCode(SA_TYPE_INDEXCLASS, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer4() { return ShowByTypeCode(SA_TYPE_LIBSERVERCONFIG, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer7(CSAObjServer *pServer) { return ShowByTypeCode(SA_TYPE_STORAGEENTITY1, pServer); }
BOOL CSASplitCntrDoc::ShowContainer8(CSAObjServer *pServer) { return ShowByTypeCode(SA_TYPE_OBJSERVERCONFIG, pServer); }
BOOL CSASplitCntrDoc::ShowContainer9(CSAObjServer *pServer) { return ShowByTypeCode(SA_TYPE_STORAGEENTITY5, pServer); }
BOOL CSASplitCntrDoc::ShowContainer10(CSAObjServer *pServer) { return ShowByTypeCode(SA_TYPE_STORAGEENTITY6, pServer); }
BOOL CSASplitCntrDoc::ShowContainer12(CSAObjServer *pServer) { return ShowByTypeCode(SA_TYPE_STORAGEENTITY3, pServer); }
BOOL CSASplitCntrDoc::ShowContainer13(CSAObjServer *pServer) { return ShowByTypeCode(SA_TYPE_STORAGEENTITY2, pServer); }
BOOL CSASplitCntrDoc::ShowContainer14(CSAObjServer *pServer) { return ShowByTypeCode(SA_TYPE_STORAGEENTITY4, pServer); }
BOOL CSASplitCntrDoc::ShowContainer17(CSAObjServer *pServer) { return ShowByTypeCode(SA_TYPE_STORAGEENTITY11, pServer); }
BOOL CSASplitCntrDoc::ShowContainer19() { return ShowByTypeCode(SA_TYPE_PRIVSET, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer21() { return ShowByTypeCode(SA_TYPE_ACCESSLIST, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer22() { return ShowByTypeCode(SA_TYPE_ENTITY22, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer23() { return ShowByTypeCode(SA_TYPE_ENTITY23, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer24() { return ShowByTypeCode(SA_TYPE_USERGROUP, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer25() { return ShowByTypeCode(SA_TYPE_USER, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer26() { return ShowByTypeCode(SA_TYPE_LANGUAGE, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer27() { return ShowByTypeCode(SA_TYPE_OBJSERVER, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer28() { return ShowByTypeCode(SA_TYPE_SERVERPAIR, nullptr); }

BOOL CSASplitCntrDoc::HasContainerClass(short nType) { return SAFindKind(nType) != nullptr; }

BOOL CSASplitCntrDoc::IsServerResident(short nType) { return SAKindIsServerResident(nType); }

BOOL CSASplitCntrDoc::ShowByTypeCode(short nType, CSAObjServer *pServer)
{
    CSAObjectContainer *pContainer = SAMakeContainer(nType);
    if (!pContainer)
        return FALSE;
    return Show(nType, pContainer, pServer);
}

BOOL CSASplitCntrDoc::CanReShow() const
{
    // A server-resident kind whose server went with a rebuild of the tree's servers is not
    // read again from a server that no longer exists.
    return HasContainerClass(m_nTypeCode) && !(IsServerResident(m_nTypeCode) && !m_pCurrentServer);
}

BOOL CSASplitCntrDoc::ReShow()
{
    if (!CanReShow())
        return FALSE;
    return ShowByTypeCode(m_nTypeCode, m_pCurrentServer);
}

BOOL CSASplitCntrDoc::AddItem(CSAObject *pItem)
{
    if (!pItem || !m_pContainer || pItem->GetTypeCode() != m_nTypeCode)
        return 0;
    // An object of a server-resident kind joins only the list of its own object server: made
    // on another server (the right-clicked one), a row here would stand for an object this
    // server does not keep, and a same-named row would be replaced by it.
    if (IsServerResident(m_nTypeCode)) {
        auto *pEntity = dynamic_cast<CSAStorageEntityBase *>(pItem);
        if (!pEntity || pEntity->m_pServer != m_pContainer->m_pServer)
            return 0;
    }
    m_pContainer->Add(pItem);
    UpdateAllViews(nullptr, 0);
    return 1;
}

BOOL CSASplitCntrDoc::RemoveItemByName(CString strName)
{
    if (strName.IsEmpty() || !m_pContainer)
        return 0;
    CSAObject *pItem = m_pContainer->FindByName(strName);
    if (!pItem)
        return 0;
    // The item is deleted with its entry: the document must not keep pointing at it.
    if (pItem == m_pCurrentItem) {
        m_pCurrentItem = nullptr;
        m_nSelected = -1;
    }
    return m_pContainer->RemoveByName(strName);
}

BOOL CSASplitCntrDoc::RekeyItem(CSAObject *pItem, const CString &strOldKey)
{
    if (!pItem || !m_pContainer || pItem->GetName() == strOldKey)
        return FALSE;
    CObject *pStored = nullptr;
    if (!m_pContainer->Lookup(strOldKey, pStored) || pStored != pItem)
        return FALSE;
    m_pContainer->RemoveKey(strOldKey);   // the entry only; the item lives on
    // A stale entry under the new name (the server allows one object per name) goes.
    if (CSAObject *pOther = m_pContainer->FindByName(pItem->GetName()); pOther && pOther != pItem)
        RemoveItemByName(pItem->GetName());
    m_pContainer->Add(pItem);
    return TRUE;
}

CImageList *CSASplitCntrDoc::GetLargeImageList()
{
    return m_pContainer ? m_pContainer->GetLargeImageList() : nullptr;
}

CImageList *CSASplitCntrDoc::GetSmallImageList()
{
    return m_pContainer ? m_pContainer->GetSmallImageList() : nullptr;
}
