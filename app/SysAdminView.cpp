#include "app/SysAdminView.h"

#include "access/SAMessage.h"
#include "access/session.h"
#include "afxmenu.h"
#include "afxres.h"
#include "afxsvc.h"
#include "app/ContainerView.h"
#include "app/ObjServerLink.h"
#include "storage/SAObjServer.h"
#include "app/SplitCntrDoc.h"
#include "app/SplitterFrame.h"
#include "app/app.h"
#include "model/SAObject.h"
#include "model/SAPrivSet.h"

IMPLEMENT_DYNCREATE(CSASysAdminView, CTreeView)

BEGIN_MESSAGE_MAP(CSASysAdminView, CTreeView)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(NM_RETURN, OnReturn)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
    ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusNotify)
    ON_NOTIFY_REFLECT(NM_KILLFOCUS, OnKillFocusNotify)
END_MESSAGE_MAP()

namespace {

// The kinds of storage entity under each server item, in their order.
const struct {
    UINT nString;
    DWORD_PTR dwType;
} kServerKinds[] = {
    {33150, 9}, {33143, 12}, {33147, 10}, {33145, 14}, {33144, 13}, {33148, 7}, {33151, 17}, {33149, 8}, {33142, 11},
};

// The first entry of the tree popup for a hit item, and whether the item's server becomes
// the frame's context server. 12 and 14 show a popup of their own (nCommand 0).
struct ContextEntry {
    DWORD_PTR dwData;
    UINT nCommand;
    int nPopup;        // sub-menu of menu 189 shown instead of the tree popup, or -1
    BOOL bContext;
};
const ContextEntry kContextEntries[] = {
    {1, 32803, -1, FALSE},  {2, 32801, -1, FALSE},  {3, 32802, -1, FALSE},  {4, 32800, -1, FALSE},
    {7, 32796, -1, TRUE},   {8, 32799, -1, TRUE},   {10, 32808, -1, TRUE},  {12, 0, 3, TRUE},
    {13, 32795, -1, TRUE},  {14, 0, 2, TRUE},       {17, 32797, -1, TRUE},  {19, 32806, -1, FALSE},
    {21, 32807, -1, FALSE}, {22, 32804, -1, FALSE}, {23, 32805, -1, FALSE}, {24, 32773, -1, FALSE},
    {25, 32772, -1, FALSE}, {26, 32811, -1, FALSE}, {27, 32813, -1, FALSE}, {28, 32812, -1, FALSE},
};
const UINT kNoNewCommand = 32816;

} // namespace

CSASysAdminView::CSASysAdminView() { m_pTree = &GetTreeCtrl(); }

CSASysAdminView::~CSASysAdminView()
{
    delete m_pContextMenu;
    m_pContextMenu = nullptr;
    delete m_pServers;
    m_pServers = nullptr;
}

BOOL CSASysAdminView::PreCreateWindow(CREATESTRUCT &cs)
{
    cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER;
    return CTreeView::PreCreateWindow(cs);
}

CSASplitCntrDoc *CSASysAdminView::GetDocument() const
{
    return dynamic_cast<CSASplitCntrDoc *>(CTreeView::GetDocument());
}

CSplitterFrame *CSASysAdminView::GetMainFrame() const
{
    if (auto *pFrame = dynamic_cast<CSplitterFrame *>(GetParentFrame()))
        return pFrame;
    return dynamic_cast<CSplitterFrame *>(AfxGetMainWnd());
}

void CSASysAdminView::CreateTreeImages()
{
    m_imageList.DeleteImageList();
    m_imageList.Create(16, 16, ILC_MASK, 0, 8);
    m_imageList.AddResourceIcon(ICON_ITEM);
    m_imageList.AddResourceIcon(ICON_CURRENT);
    m_imageList.AddResourceIcon(ICON_STORAGE_SETTINGS);
}

HTREEITEM CSASysAdminView::InsertTreeItem(UINT nStringId, DWORD_PTR dwData, HTREEITEM hParent, HTREEITEM hAfter)
{
    return GetTreeCtrl().InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, LoadResString(nStringId),
                                    0, 0, 0, 0, LPARAM(dwData), hParent, hAfter);
}

BOOL CSASysAdminView::BuildTree()
{
    CreateTreeImages();
    ModifyStyle(0, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_DISABLEDRAGDROP);
    GetTreeCtrl().SetImageList(&m_imageList, TVSIL_NORMAL);
    CSAPrivSet *pPrivs = theApp.m_pSession ? theApp.m_pSession->GetPrivileges() : nullptr;
    if (!pPrivs)
        return 0;

    CWaitCursor wait;
    if (pPrivs->HasPriv110())
        RebuildServerTree();

    // A kind item goes under its group when the group was inserted, else at the root.
    auto kind = [&](UINT nString, DWORD_PTR dwType, BOOL bGranted, HTREEITEM hGroup) {
        if (bGranted)
            InsertTreeItem(nString, dwType, hGroup ? hGroup : TVI_ROOT);
    };

    BOOL b112 = pPrivs->HasPriv112() != 0;
    HTREEITEM hGroup = b112 ? InsertTreeItem(33133, DATA_GROUP, TVI_ROOT) : nullptr;
    kind(33149, 4, b112, hGroup);
    kind(33084, 26, b112, hGroup);
    kind(33087, 27, b112, hGroup);
    kind(33085, 28, b112, hGroup);

    BOOL b107 = pPrivs->HasPriv107() != 0, b108 = pPrivs->HasPriv108() != 0, b111 = pPrivs->HasPriv111() != 0;
    hGroup = (int(b107) + int(b108) + int(b111) >= 2) ? InsertTreeItem(33626, DATA_GROUP, TVI_ROOT) : nullptr;
    kind(33045, 2, b107, hGroup);
    kind(33047, 3, b108, hGroup);
    kind(33058, 1, b111, hGroup);

    BOOL b105 = pPrivs->HasPriv105() != 0, b106 = pPrivs->HasPriv106() != 0;
    hGroup = (b105 && b106) ? InsertTreeItem(33625, DATA_GROUP, TVI_ROOT) : nullptr;
    kind(33036, 22, b105, hGroup);
    kind(33038, 23, b106, hGroup);

    BOOL b103 = pPrivs->HasPriv103() != 0, b104 = pPrivs->HasPriv104() != 0;
    hGroup = (b103 && b104) ? InsertTreeItem(33521, DATA_GROUP, TVI_ROOT) : nullptr;
    kind(33051, 19, b103, hGroup);
    kind(33053, 21, b104, hGroup);

    kind(33052, 25, pPrivs->HasPriv101() != 0, nullptr);
    kind(33056, 24, pPrivs->HasPriv102() != 0, nullptr);
    return 1;
}

BOOL CSASysAdminView::IsInServerSubtree(HTREEITEM hItem) const
{
    CTreeCtrl &tree = GetTreeCtrl();
    for (HTREEITEM h = hItem; h; h = tree.GetParentItem(h))
        if (h == m_hServerRoot)
            return TRUE;
    return FALSE;
}

int CSASysAdminView::RebuildServerTree()
{
    CTreeCtrl &tree = GetTreeCtrl();
    tree.SetRedraw(FALSE);
    CSASplitCntrDoc *pDoc = GetDocument();
    CSplitterFrame *pFrame = GetMainFrame();

    CString strCurrentServer;
    BOOL bHadServer = FALSE;
    BOOL bCurrentWasServerKind = FALSE;
    if (m_pServers) {
        if (pDoc && pDoc->GetCurrentServer()) {
            strCurrentServer = pDoc->GetCurrentServer()->GetName();
            bHadServer = TRUE;
        }
        // Nothing may keep pointing into the old servers or their items: the frame's context
        // server, the document's server and the current tree item go before the servers do.
        if (pFrame)
            pFrame->SetContextServer(nullptr);
        if (pDoc)
            pDoc->SetCurrentServer(nullptr);
        if (m_hCurrent && IsInServerSubtree(m_hCurrent)) {
            m_hCurrent = nullptr;
            bCurrentWasServerKind = TRUE;
        }
        if (m_hServerRoot) {
            tree.DeleteItem(m_hServerRoot);
            m_hServerRoot = nullptr;
        }
        delete m_pServers;
        m_pServers = nullptr;
    }

    int rc = 0;
    m_pServers = SALoadTreeServers(rc);
    CSAObjectContainer *pServers = m_pServers;
    if (rc == 0 && pServers) {
        int n = pServers->GetCount();
        HTREEITEM hGroup = nullptr;
        if (n != 1) {
            hGroup = InsertTreeItem(STRING_SERVERS, n == 0 ? DATA_NO_SERVERS : DATA_GROUP, TVI_ROOT, TVI_FIRST);
            m_hServerRoot = hGroup;
        }
        CString strSuffix = " " + LoadResString(STRING_SERVERS);
        pServers->ForEachItem([&](const CString &, CSAObject *pServer) {
            CString strText = pServer->GetName();
            if (n == 1)
                strText += strSuffix;
            HTREEITEM hServer = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, strText, 0,
                                                0, 0, 0, reinterpret_cast<LPARAM>(pServer),
                                                n == 1 ? TVI_ROOT : hGroup, n == 1 ? TVI_FIRST : TVI_LAST);
            if (n == 1)
                m_hServerRoot = hServer;
            AddServerChildren(hServer);
        });
    }
    AfterServerRebuild(strCurrentServer, bHadServer, bCurrentWasServerKind);
    tree.SetRedraw(TRUE);
    return rc;
}

void CSASysAdminView::AfterServerRebuild(const CString &strCurrentServer, BOOL bHadServer,
                                         BOOL bCurrentWasServerKind)
{
    CSASplitCntrDoc *pDoc = GetDocument();
    if (!pDoc)
        return;
    if (bHadServer)
        pDoc->SetCurrentServer(static_cast<CSAObjServer *>(m_pServers->FindByName(strCurrentServer)));
    if (!CSASplitCntrDoc::IsServerResident(pDoc->GetTypeCode()) || !pDoc->GetContainer())
        return;
    // The shown container belongs to an old server: show it again on the new server of the
    // same name, or release it when that server is gone.
    CSAObjServer *pServer = pDoc->GetCurrentServer();
    short nType = pDoc->GetTypeCode();
    if (pServer) {
        pDoc->ReShow();
        if (bCurrentWasServerKind) {
            CTreeCtrl &tree = GetTreeCtrl();
            auto markIn = [&](HTREEITEM hServer) {
                for (HTREEITEM h = tree.GetChildItem(hServer); h; h = tree.GetNextSiblingItem(h))
                    if (tree.GetItemData(h) == DWORD_PTR(nType)) {
                        m_hCurrent = h;
                        tree.SetItemImage(h, 1, 1);
                    }
            };
            for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
                if (tree.GetItemData(h) == reinterpret_cast<DWORD_PTR>(pServer))
                    markIn(h);
                else if (h == m_hServerRoot)
                    for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c))
                        if (tree.GetItemData(c) == reinterpret_cast<DWORD_PTR>(pServer))
                            markIn(c);
            }
        }
    } else {
        pDoc->ReleaseContainer();
        pDoc->SetTypeCode(0);
        pDoc->UpdateAllViews(nullptr, 0);
    }
    if (CSplitterFrame *pFrame = GetMainFrame())
        pFrame->EnableHistoryCombo(pDoc->GetContainer() && pDoc->GetContainer()->GetCount() > 0);
}

void CSASysAdminView::AddServerChildren(HTREEITEM hServer)
{
    for (const auto &k : kServerKinds) {
        HTREEITEM h = InsertTreeItem(k.nString, k.dwType, hServer);
        if (k.dwType == DATA_STORAGE_SETTINGS)
            GetTreeCtrl().SetItemImage(h, 2, 2);
    }
}

void CSASysAdminView::MarkCurrentItem()
{
    CTreeCtrl &tree = GetTreeCtrl();
    if (m_hCurrent)
        tree.SetItemImage(m_hCurrent, 0, 0);
    m_hCurrent = tree.GetSelectedItem();
    if (m_hCurrent)
        tree.SetItemImage(m_hCurrent, 1, 1);
}

void CSASysAdminView::OpenItem()
{
    CWaitCursor wait;
    CTreeCtrl &tree = GetTreeCtrl();
    CSASplitCntrDoc *pDoc = GetDocument();
    HTREEITEM hSelected = tree.GetSelectedItem();
    CSAObjServer *pServer = nullptr;
    if (HTREEITEM hParent = hSelected ? tree.GetParentItem(hSelected) : nullptr)
        pServer = reinterpret_cast<CSAObjServer *>(tree.GetItemData(hParent));

    DWORD_PTR dwData = m_dwSelectedData;
    if (dwData <= 28 && CSASplitCntrDoc::HasContainerClass(short(dwData))) {
        if (pDoc) {
            short nType = short(dwData);
            pDoc->ShowByTypeCode(nType, CSASplitCntrDoc::IsServerResident(nType) ? pServer : nullptr);
            MarkCurrentItem();
        }
    } else if (dwData == DATA_NO_SERVERS) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(MSG_NO_OBJSERVER);
    } else if (dwData == DATA_STORAGE_SETTINGS) {
        // The storage-settings dialog of the server comes with the storage kinds; until then
        // this node opens nothing.
    }
    if (CSplitterFrame *pFrame = GetMainFrame())
        pFrame->EnableHistoryCombo(pDoc && pDoc->GetContainer() && pDoc->GetContainer()->GetCount() > 0);
}

void CSASysAdminView::OnDblClk(NMHDR *, LRESULT *pResult)
{
    OpenItem();
    *pResult = 0;
}

void CSASysAdminView::OnSelChanged(NMHDR *pNMHDR, LRESULT *pResult)
{
    auto *pInfo = reinterpret_cast<NMTREEVIEW *>(pNMHDR);
    m_dwSelectedData = pInfo->itemNew.hItem ? GetTreeCtrl().GetItemData(pInfo->itemNew.hItem) : 0;
    *pResult = 0;
}

void CSASysAdminView::OnReturn(NMHDR *, LRESULT *pResult)
{
    CTreeCtrl &tree = GetTreeCtrl();
    HTREEITEM hSelected = tree.GetSelectedItem();
    if (hSelected && tree.ItemHasChildren(hSelected))
        tree.Expand(hSelected, TVE_TOGGLE);
    else
        OpenItem();
    *pResult = 1;
}

void CSASysAdminView::OnItemExpanding(NMHDR *pNMHDR, LRESULT *pResult)
{
    auto *pInfo = reinterpret_cast<NMTREEVIEW *>(pNMHDR);
    *pResult = 0;
    HTREEITEM hItem = pInfo->itemNew.hItem;
    if (!hItem || GetTreeCtrl().GetItemData(hItem) != DATA_NO_SERVERS)
        return;
    if (!(GetTreeCtrl().GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(MSG_NO_OBJSERVER);
    }
}

void CSASysAdminView::OnSetFocusNotify(NMHDR *, LRESULT *pResult)
{
    if (theApp.m_pListView)
        theApp.m_pListView->SetShowSelAlways(FALSE);
    *pResult = 0;
}

void CSASysAdminView::OnKillFocusNotify(NMHDR *, LRESULT *pResult)
{
    if (theApp.m_pListView)
        theApp.m_pListView->SetShowSelAlways(TRUE);
    *pResult = 0;
}

void CSASysAdminView::OnRButtonDown(UINT nFlags, CPoint point)
{
    CTreeView::OnRButtonDown(nFlags, point);
    ShowContextMenu(point);
}

void CSASysAdminView::ShowContextMenu(CPoint point)
{
    if (!m_pContextMenu) {
        m_pContextMenu = new CMenu;
        if (!m_pContextMenu->LoadMenu(IDR_CONTEXT_MENU)) {
            delete m_pContextMenu;
            m_pContextMenu = nullptr;
            return;
        }
    }
    CMenu *pPopup = AdaptContextMenu(m_pContextMenu, point);
    if (!pPopup)
        return;
    CPoint screen = point;
    GetTreeCtrl().ClientToScreen(&screen);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
}

CMenu *CSASysAdminView::AdaptContextMenu(CMenu *pMenu, CPoint point)
{
    CMenu *pPopup = pMenu ? pMenu->GetSubMenu(1) : nullptr;
    if (!pPopup)
        return nullptr;
    CTreeCtrl &tree = GetTreeCtrl();
    CSplitterFrame *pFrame = GetMainFrame();
    UINT nFlags = 0;
    HTREEITEM hHit = tree.HitTest(point, &nFlags);
    CString strLabel;
    pPopup->GetMenuString(0, strLabel, MF_BYPOSITION);
    if (strLabel.GetLength() > 256)
        strLabel = strLabel.Left(256);

    if (hHit) {
        tree.SelectItem(hHit);
        CSAObjServer *pServer = nullptr;
        if (HTREEITEM hParent = tree.GetParentItem(hHit))
            pServer = reinterpret_cast<CSAObjServer *>(tree.GetItemData(hParent));
        DWORD_PTR dwData = tree.GetItemData(hHit);
        const ContextEntry *pEntry = nullptr;
        for (const auto &e : kContextEntries)
            if (e.dwData == dwData)
                pEntry = &e;
        if (pEntry && pEntry->bContext && pFrame)
            pFrame->SetContextServer(pServer);
        if (pEntry && pEntry->nPopup >= 0)
            return pMenu->GetSubMenu(pEntry->nPopup);
        pPopup->RemoveMenu(0, MF_BYPOSITION);
        pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, pEntry ? pEntry->nCommand : kNoNewCommand, strLabel);
        return pPopup;
    }

    // No item hit: the entry cascades into the main menu's New sub-menu, which finds its
    // object server without a context.
    CMenu *pNew = nullptr;
    if (pFrame && pFrame->GetMenu())
        if (CMenu *pFirst = pFrame->GetMenu()->GetSubMenu(0))
            pNew = pFirst->GetSubMenu(1);
    pPopup->RemoveMenu(0, MF_BYPOSITION);
    if (pNew)
        pPopup->InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(pNew->GetSafeHmenu()), strLabel);
    else
        pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, kNoNewCommand, strLabel);
    if (pFrame)
        pFrame->SetContextServer(nullptr);
    return pPopup;
}
