#include "app/SplitCntrDoc.h"

#include "app/ObjServerLink.h"
#include "storage/SAObjServer.h"
#include "model/SAObject.h"
#include "model/SAPrivSet.h"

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

// The kinds whose container classes come with later parts of the system show an empty plain
// container until then (its Refresh reads nothing). Each such line changes to the kind's
// own container class when the kind is added.
BOOL CSASplitCntrDoc::ShowContainer1() { return Show(1, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer2() { return Show(2, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer3() { return Show(3, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer4() { return Show(4, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer7(CSAObjServer *pServer) { return Show(7, new CSAObjectContainer, pServer); }
BOOL CSASplitCntrDoc::ShowContainer8(CSAObjServer *pServer) { return Show(8, new CSAObjectContainer, pServer); }
BOOL CSASplitCntrDoc::ShowContainer9(CSAObjServer *pServer) { return Show(9, new CSAObjectContainer, pServer); }
BOOL CSASplitCntrDoc::ShowContainer10(CSAObjServer *pServer) { return Show(10, new CSAObjectContainer, pServer); }
BOOL CSASplitCntrDoc::ShowContainer12(CSAObjServer *pServer) { return Show(12, new CSAObjectContainer, pServer); }
BOOL CSASplitCntrDoc::ShowContainer13(CSAObjServer *pServer) { return Show(13, new CSAObjectContainer, pServer); }
BOOL CSASplitCntrDoc::ShowContainer14(CSAObjServer *pServer) { return Show(14, new CSAObjectContainer, pServer); }
BOOL CSASplitCntrDoc::ShowContainer17(CSAObjServer *pServer) { return Show(17, new CSAObjectContainer, pServer); }
BOOL CSASplitCntrDoc::ShowContainer19() { return Show(19, new CSAPrivSetContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer21() { return Show(21, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer22() { return Show(22, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer23() { return Show(23, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer24() { return Show(24, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer25() { return Show(25, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer26() { return Show(26, new CSAObjectContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer27() { return Show(27, new CSAObjServerContainer, nullptr); }
BOOL CSASplitCntrDoc::ShowContainer28() { return Show(28, new CSAObjectContainer, nullptr); }

BOOL CSASplitCntrDoc::HasContainerClass(short nType)
{
    switch (nType) {
    case 1: case 2: case 3: case 4: case 7: case 8: case 9: case 10: case 12: case 13: case 14: case 17:
    case 19: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CSASplitCntrDoc::IsServerResident(short nType)
{
    switch (nType) {
    case 7: case 8: case 9: case 10: case 12: case 13: case 14: case 17:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CSASplitCntrDoc::ShowByTypeCode(short nType, CSAObjServer *pServer)
{
    switch (nType) {
    case 1: return ShowContainer1();
    case 2: return ShowContainer2();
    case 3: return ShowContainer3();
    case 4: return ShowContainer4();
    case 7: return ShowContainer7(pServer);
    case 8: return ShowContainer8(pServer);
    case 9: return ShowContainer9(pServer);
    case 10: return ShowContainer10(pServer);
    case 12: return ShowContainer12(pServer);
    case 13: return ShowContainer13(pServer);
    case 14: return ShowContainer14(pServer);
    case 17: return ShowContainer17(pServer);
    case 19: return ShowContainer19();
    case 21: return ShowContainer21();
    case 22: return ShowContainer22();
    case 23: return ShowContainer23();
    case 24: return ShowContainer24();
    case 25: return ShowContainer25();
    case 26: return ShowContainer26();
    case 27: return ShowContainer27();
    case 28: return ShowContainer28();
    default: return FALSE;
    }
}

BOOL CSASplitCntrDoc::ReShow()
{
    if (!HasContainerClass(m_nTypeCode))
        return FALSE;
    // A server-resident kind whose server went with a rebuild of the tree's servers is not
    // read again from a server that no longer exists.
    if (IsServerResident(m_nTypeCode) && !m_pCurrentServer)
        return FALSE;
    return ShowByTypeCode(m_nTypeCode, m_pCurrentServer);
}

BOOL CSASplitCntrDoc::AddItem(CSAObject *pItem)
{
    if (!pItem || !m_pContainer || pItem->GetTypeCode() != m_nTypeCode)
        return 0;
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
