/*
 * Fills and runs the main window's tree. BuildTree lays out the kinds from the SAKinds table that
 * the session's privileges allow, and RebuildServerTree replaces the server subtree with servers
 * from SALoadTreeServers, owned in m_pServers. Item data tells what an item is (a kind's type
 * code, a server pointer or a DATA_ node value), and OpenItem, AdaptContextMenu and
 * AfterServerRebuild branch on it. OnSelChanged caches the selected item's data for OpenItem, and
 * m_hCurrent marks with image 1 the item whose container the document shows. A rebuild detaches
 * the frame, document and m_hCurrent from the old servers before deleting them, then reattaches by
 * server name.
 */
#include "app/SysAdminView.h"

#include "access/SAMessage.h"
#include "access/SASession.h"
#include "afxmenu.h"
#include "afxres.h"
#include "afxsvc.h"
#include "app/ContainerView.h"
#include "app/ObjServerLink.h"
#include "app/SAKinds.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity8Dlg.h"
#include "app/SplitCntrDoc.h"
#include "app/SplitterFrame.h"
#include "app/SysAdminApp.h"
#include "model/SAObject.h"
#include "model/SAPrivSet.h"

// Lets the document template create this view from RUNTIME_CLASS(CSASysAdminView) when it builds
// the frame.
IMPLEMENT_DYNCREATE(CSASysAdminView, CTreeView)

BEGIN_MESSAGE_MAP(CSASysAdminView, CTreeView)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(NM_RETURN, OnReturn)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
    ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusNotify)
    ON_NOTIFY_REFLECT(NM_KILLFOCUS, OnKillFocusNotify)
END_MESSAGE_MAP()

static_assert(CSASysAdminView::DATA_NO_SERVERS == DWORD_PTR(SA_TYPE_NO_OBJSERVERS));
// Both asserts keep the tree's own node values equal to those type codes; changing either side
// stops the build rather than letting the two drift apart.
static_assert(CSASysAdminView::DATA_STORAGE_SETTINGS == DWORD_PTR(SA_TYPE_STORAGESETTINGS));

namespace {

// The kind of a tree item's data (server items carry a pointer, group items 0); NULL for
// the tree's own nodes.
const SAKind *KindOfData(DWORD_PTR dwData)
{
    // Linear search in table order: the first kind with that type code wins, and no match gives
    // NULL, which OpenItem and AdaptContextMenu treat as "not a kind".
    for (const SAKind &k : SAKinds())
        if (DWORD_PTR(k.nType) == dwData)
            return &k;
    return nullptr;
}

} // namespace

CSASysAdminView::CSASysAdminView() { m_pTree = &GetTreeCtrl(); }

// Frees the two owned objects: the lazily loaded context menu and the server container whose
// servers the server items' data points at.
CSASysAdminView::~CSASysAdminView()
{
    delete m_pContextMenu;
    m_pContextMenu = nullptr;
    delete m_pServers;
    m_pServers = nullptr;
}

BOOL CSASysAdminView::PreCreateWindow(CREATESTRUCT &cs)
{
    // Adds to the style the frame asks for rather than replacing it.
    cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER;
    return CTreeView::PreCreateWindow(cs);
}

CSASplitCntrDoc *CSASysAdminView::GetDocument() const
{
    // NULL when the view's document is not a CSASplitCntrDoc; every caller here checks for that.
    return dynamic_cast<CSASplitCntrDoc *>(CTreeView::GetDocument());
}

CSplitterFrame *CSASysAdminView::GetMainFrame() const
{
    // The enclosing splitter frame when there is one, else the application's main window if that
    // is a splitter frame, else NULL.
    if (auto *pFrame = dynamic_cast<CSplitterFrame *>(GetParentFrame()))
        return pFrame;
    return dynamic_cast<CSplitterFrame *>(AfxGetMainWnd());
}

void CSASysAdminView::CreateTreeImages()
{
    // Dropping the old list first lets a second build start from an empty list. The add order
    // fixes the indexes used elsewhere by number: 0 plain item, 1 current item, 2 storage
    // settings.
    m_imageList.DeleteImageList();
    m_imageList.Create(16, 16, ILC_MASK, 0, 8);
    m_imageList.AddResourceIcon(ICON_ITEM);
    m_imageList.AddResourceIcon(ICON_CURRENT);
    m_imageList.AddResourceIcon(ICON_STORAGE_SETTINGS);
}

HTREEITEM CSASysAdminView::InsertTreeItem(UINT nStringId, DWORD_PTR dwData, HTREEITEM hParent, HTREEITEM hAfter)
{
    // Every item inserted here starts with image 0 in both states; dwData goes into lParam and
    // comes back through GetItemData.
    return GetTreeCtrl().InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, LoadResString(nStringId),
                                    0, 0, 0, 0, LPARAM(dwData), hParent, hAfter);
}

BOOL CSASysAdminView::BuildTree()
{
    // Images and styles are set even when the check below finds no privilege set, which leaves the
    // tree empty and returns 0.
    CreateTreeImages();
    ModifyStyle(0, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_DISABLEDRAGDROP);
    GetTreeCtrl().SetImageList(&m_imageList, TVSIL_NORMAL);
    CSAPrivSet *pPrivs = theApp.m_pSession ? theApp.m_pSession->GetPrivileges() : nullptr;
    if (!pPrivs)
        return 0;

    CWaitCursor wait;
    // The server subtree goes in first and only with SA_PRIV_STORAGE; without it m_pServers stays
    // NULL, so GetServers returns NULL.
    if (pPrivs->HasPrivNumber(SA_PRIV_STORAGE))
        RebuildServerTree();

    // The kinds outside the server subtree, in the table's order. A group item goes before
    // its first kind when at least two of its kinds are shown; a kind goes under its group
    // when the group was inserted, else at the root.
    auto shown = [&](const SAKind &k) {
        // A kind with SA_PRIV_NONE needs no privilege and is always shown.
        return k.nTreePrivilege == SA_PRIV_NONE || pPrivs->HasPrivNumber(k.nTreePrivilege) != 0;
    };
    std::span<const SAKind> kinds = SAKinds();
    HTREEITEM hGroup = nullptr;
    const SAKind *pPrevious = nullptr;
    for (const SAKind &k : kinds) {
        if (k.group == SATreeGroup::Servers)
            continue;
        // A group run ends when the previous non-server kind belongs to another group, so a group
        // split into two runs in the table gets a group item for each run. Server kinds are
        // skipped before pPrevious is set and do not break a run.
        if (!pPrevious || pPrevious->group != k.group) {
            hGroup = nullptr;
            if (UINT nGroupString = SATreeGroupString(k.group)) {
                // Counts over the whole table, not just this run. For a group of A, B and C where
                // only A and C pass shown(), nShown is 2: the group item goes in before A and both
                // sit under it. With only C shown there is no group item and C goes at the root.
                int nShown = 0;
                for (const SAKind &other : kinds)
                    if (other.group == k.group && shown(other))
                        ++nShown;
                if (nShown >= 2)
                    hGroup = InsertTreeItem(nGroupString, DATA_GROUP, TVI_ROOT);
            }
        }
        pPrevious = &k;
        // pPrevious advances even for hidden kinds, so a hidden kind still marks where its group's
        // run stands.
        if (shown(k))
            InsertTreeItem(k.nTreeString, DWORD_PTR(k.nType), hGroup ? hGroup : TVI_ROOT);
    }
    return 1;
}

// Walks from the item itself up through its ancestors; with m_hServerRoot NULL nothing matches,
// because the walk stops at NULL.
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
    // Drawing stays off for the whole rebuild; the single exit below turns it back on.
    tree.SetRedraw(FALSE);
    CSASplitCntrDoc *pDoc = GetDocument();
    CSplitterFrame *pFrame = GetMainFrame();

    CString strCurrentServer;
    BOOL bHadServer = FALSE;
    BOOL bCurrentWasServerKind = FALSE;
    // Only when an earlier build exists. The current server is kept by name, since the new server
    // objects replace the old ones.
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
        // DeleteItem below removes that item, so its handle is dropped here; the flag lets
        // AfterServerRebuild mark the same kind under the new server.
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
    // rc receives the load's result; on nonzero rc nothing is inserted and m_hServerRoot stays
    // NULL.
    m_pServers = SALoadTreeServers(rc);
    CSAObjectContainer *pServers = m_pServers;
    if (rc == 0 && pServers) {
        int n = pServers->GetCount();
        HTREEITEM hGroup = nullptr;
        // Layout by count: no servers gives one DATA_NO_SERVERS group item with no children; one
        // server gives the server item itself at the root, labelled "name" plus a space and the
        // STRING_SERVERS text; two or more give a DATA_GROUP item with the servers under it. In
        // every case the subtree goes first at the root.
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
    // Runs even when the load failed, so the document still gets its server looked up and its
    // container refreshed or released.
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
    // FindByName gives NULL when no new server has the old name, which sends the code below to the
    // release branch.
    if (bHadServer)
        pDoc->SetCurrentServer(static_cast<CSAObjServer *>(m_pServers->FindByName(strCurrentServer)));
    // Kinds not held on a server keep their container untouched.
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
            // The server item is a root when there was one server, or a child of m_hServerRoot
            // when there were several; both places are searched by pointer.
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
        // The server is gone: type code 0 and the views refresh to an empty list.
        pDoc->ReleaseContainer();
        pDoc->SetTypeCode(0);
        pDoc->UpdateAllViews(nullptr, 0);
    }
    // The history combo is enabled only when the shown container holds at least one object.
    if (CSplitterFrame *pFrame = GetMainFrame())
        pFrame->EnableHistoryCombo(pDoc->GetContainer() && pDoc->GetContainer()->GetCount() > 0);
}

// The server kinds in table order, then that server's storage-settings item with image 2. OpenItem
// finds the server through each child's parent.
void CSASysAdminView::AddServerChildren(HTREEITEM hServer)
{
    for (const SAKind &k : SAKinds())
        if (k.group == SATreeGroup::Servers)
            InsertTreeItem(k.nTreeString, DWORD_PTR(k.nType), hServer);
    // Last, the server's storage settings, with their own image.
    HTREEITEM h = InsertTreeItem(SA_STR_TREE_STORAGESETTINGS, DATA_STORAGE_SETTINGS, hServer);
    GetTreeCtrl().SetItemImage(h, 2, 2);
}

void CSASysAdminView::MarkCurrentItem()
{
    CTreeCtrl &tree = GetTreeCtrl();
    // Only one item carries image 1: the old current item goes back to 0 first. With no selection,
    // m_hCurrent becomes NULL.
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
    // The parent's data read as a server pointer: a group parent (DATA_GROUP, 0) gives NULL, and
    // root items have no parent.
    if (HTREEITEM hParent = hSelected ? tree.GetParentItem(hSelected) : nullptr)
        pServer = reinterpret_cast<CSAObjServer *>(tree.GetItemData(hParent));

    // Acts on the data cached by OnSelChanged, not on a fresh read of the selected item.
    DWORD_PTR dwData = m_dwSelectedData;
    if (const SAKind *pKind = KindOfData(dwData)) {
        if (pDoc) {
            // Only server-resident kinds get the server; other kinds open with NULL.
            pDoc->ShowByTypeCode(pKind->nType, pKind->bServerResident ? pServer : nullptr);
            MarkCurrentItem();
        }
    } else if (dwData == DATA_NO_SERVERS) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(MSG_NO_OBJSERVER);
    } else if (dwData == DATA_STORAGE_SETTINGS) {
        // The list pane empties (the tree's current item stays); then the server's
        // storage settings open.
        if (pDoc) {
            pDoc->ReleaseContainer();
            pDoc->UpdateAllViews(nullptr, 0);
        }
        if (pServer) {
            CSAStorageEntity8Dlg dlg(this);
            dlg.m_pServer = pServer;
            dlg.DoModal();
        }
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
    // A notification without a new item leaves 0, the DATA_GROUP value.
    m_dwSelectedData = pInfo->itemNew.hItem ? GetTreeCtrl().GetItemData(pInfo->itemNew.hItem) : 0;
    *pResult = 0;
}

void CSASysAdminView::OnReturn(NMHDR *, LRESULT *pResult)
{
    CTreeCtrl &tree = GetTreeCtrl();
    HTREEITEM hSelected = tree.GetSelectedItem();
    // An item with children toggles open or shut; a leaf opens as on a double-click. The result 1
    // reports the key handled.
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
    // The message comes only when the item is not yet expanded, so collapsing is silent; *pResult
    // 0 lets the expansion go ahead.
    if (!(GetTreeCtrl().GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(MSG_NO_OBJSERVER);
    }
}

void CSASysAdminView::OnSetFocusNotify(NMHDR *, LRESULT *pResult)
{
    // The list keeps its selection visible while the tree lacks the focus and hides it once the
    // tree takes the focus.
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
    // The base handler runs first; the menu then opens at the click point in client coordinates.
    CTreeView::OnRButtonDown(nFlags, point);
    ShowContextMenu(point);
}

void CSASysAdminView::ShowContextMenu(CPoint point)
{
    if (!m_pContextMenu) {
        m_pContextMenu = new CMenu;
        // A failed load frees the menu, so the next right-click tries again.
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
    // The main window owns the popup, so the chosen command goes to it.
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
}

CMenu *CSASysAdminView::AdaptContextMenu(CMenu *pMenu, CPoint point)
{
    // Sub-menu 1 is the tree popup, whose entry 0 is replaced on each call.
    CMenu *pPopup = pMenu ? pMenu->GetSubMenu(1) : nullptr;
    if (!pPopup)
        return nullptr;
    CTreeCtrl &tree = GetTreeCtrl();
    CSplitterFrame *pFrame = GetMainFrame();
    UINT nFlags = 0;
    HTREEITEM hHit = tree.HitTest(point, &nFlags);
    CString strLabel;
    // The label is read before entry 0 is removed, so it carries over through every later
    // replacement of the cached menu.
    pPopup->GetMenuString(0, strLabel, MF_BYPOSITION);
    if (strLabel.GetLength() > 256)
        strLabel = strLabel.Left(256);

    if (hHit) {
        // Selecting the hit item sends TVN_SELCHANGED, which updates m_dwSelectedData.
        tree.SelectItem(hHit);
        CSAObjServer *pServer = nullptr;
        if (HTREEITEM hParent = tree.GetParentItem(hHit))
            pServer = reinterpret_cast<CSAObjServer *>(tree.GetItemData(hParent));
        DWORD_PTR dwData = tree.GetItemData(hHit);
        // A kind with New commands: one of them, or a sub-menu of several, and for a kind on
        // an object server that server becomes the frame's context. Anything else (a group,
        // a server, its storage settings, a kind never created here): the entry without a
        // handler.
        const SAKind *pKind = KindOfData(dwData);
        int nCommands = pKind ? pKind->NewCommandCount() : 0;
        // With no New command the frame's context server is left as it was.
        if (nCommands > 0 && pKind->bServerResident && pFrame)
            pFrame->SetContextServer(pServer);
        // Several commands: the kind's own sub-menu, and the tree popup stays unchanged.
        if (nCommands > 1)
            return pMenu->GetSubMenu(pKind->nContextPopup);
        pPopup->RemoveMenu(0, MF_BYPOSITION);
        pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, nCommands == 1 ? pKind->newCommands[0].nID : SA_ID_NO_NEW_COMMAND,
                           strLabel);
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
        pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, SA_ID_NO_NEW_COMMAND, strLabel);
    // A click off any item clears any context server left from an earlier click.
    if (pFrame)
        pFrame->SetContextServer(nullptr);
    return pPopup;
}
