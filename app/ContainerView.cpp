/*
 * Shows the document's current object container as a list control and passes the user's selection
 * back to the document. OnUpdate rebuilds every row from the container, with each row's item data
 * holding the object pointer, and clears the document's selection. OnItemChanged then keeps the
 * document's selection and m_nCurrent in step with the list. Opening a row hands the item to the
 * document's editor and re-keys the row if the item came back renamed. The Delete key leads to the
 * delete dialog, and a right click leads to a popup menu whose commands go to the main window.
 */
#include "app/ContainerView.h"

#include "access/SAApiContext.h"
#include "afxmenu.h"
#include "afxsvc.h"
#include "app/DeleteItemsDlg.h"
#include "app/SplitCntrDoc.h"
#include "model/SAObject.h"

IMPLEMENT_DYNCREATE(CSAContainerView, CListView)

BEGIN_MESSAGE_MAP(CSAContainerView, CListView)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnOpenNotify)
    ON_NOTIFY_REFLECT(NM_RETURN, OnOpenNotify)
    ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusNotify)
    ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeyDown)
END_MESSAGE_MAP()

void SAEmptyWithoutDeleting(CSAObjectContainer *pContainer)
{
    // Calls the CMap base's RemoveAll by its qualified name, so only the map's entries go and the
    // objects themselves stay.
    if (pContainer)
        pContainer->CMap<CString, LPCSTR, CObject *, CObject *>::RemoveAll();
}

CSAContainerView::CSAContainerView() = default;

CSAContainerView::~CSAContainerView()
{
    // Created on the first right click in ShowContextMenu and owned by the view.
    delete m_pPopupMenu;
    m_pPopupMenu = nullptr;
}

BOOL CSAContainerView::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    return CListView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CSAContainerView::PreCreateWindow(CREATESTRUCT &cs)
{
    cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER;
    return CListView::PreCreateWindow(cs);
}

CSASplitCntrDoc *CSAContainerView::GetDocument() const
{
    // Null when the view's document is not a CSASplitCntrDoc; every caller here tests the result.
    return dynamic_cast<CSASplitCntrDoc *>(CListView::GetDocument());
}

void CSAContainerView::OnInitialUpdate()
{
    // 3 is LVS_LIST in the list-view type bits. The styles are set before the base call, which
    // fills the list through OnUpdate.
    SetViewMode(3);
    SetShowSelAlways(TRUE);
    CListView::OnInitialUpdate();
}

void CSAContainerView::OnUpdate(CView *, LPARAM, CObject *)
{
    CListCtrl &list = GetListCtrl();
    list.DeleteAllItems();
    // Rows are made anew and sorted again: a selection reported before no longer names a
    // row, and its item may be gone with the container.
    m_nCurrent = -1;
    CSASplitCntrDoc *pDoc = GetDocument();
    // The selection is cleared first, even when there is no container to show.
    if (pDoc)
        pDoc->SetSelection(-1, nullptr);
    CSAObjectContainer *pContainer = pDoc ? pDoc->GetContainer() : nullptr;
    if (!pContainer)
        return;
    list.SetItemCount(pContainer->GetCount());
    list.SetImageList(pContainer->GetLargeImageList(), LVSIL_NORMAL);
    list.SetImageList(pContainer->GetSmallImageList(), LVSIL_SMALL);
    int nRow = 0;
    // Each row's text is its map key, its image is the object's number, and its item data is the
    // object pointer; the comparators and the selection code read that pointer back.
    auto addRow = [&](const CString &strKey, CSAObject *pItem) {
        list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, nRow++, strKey, 0, 0, pItem->GetNumber(),
                        reinterpret_cast<LPARAM>(pItem));
    };
    // The rows are the map's entries in its walk order, sorted with the user exit. Where the
    // exit calls no two names equal, that sorted order is the same whatever order the rows
    // start in, so they start in the order the server answered, which most lists come in
    // already: the sort then confirms it with one comparison per row. Where the sort meets
    // two names the exit calls equal, their order is the walk's: the rows are made again in
    // the walk's order and sorted once more.
    if (pContainer->ForEachItemInReplyOrder(addRow)) {
        bool bTie = false;
        // bTie goes to the sort by address, and CompareNotingTies sets it on any equal pair.
        list.SortItems(&CompareNotingTies, reinterpret_cast<DWORD_PTR>(&bTie));
        if (!bTie)
            return;
        list.DeleteAllItems();
        nRow = 0;
    }
    pContainer->ForEachItem(addRow);
    list.SortItems(&CSAContainerView::CompareItemNames, 0);
}

int CSAContainerView::CompareNotingTies(LPARAM lParam1, LPARAM lParam2, LPARAM lParamTie)
{
    const int nOrder = CompareItemNames(lParam1, lParam2, 0);
    if (nOrder == 0)
        *reinterpret_cast<bool *>(lParamTie) = true;
    return nOrder;
}

int CSAContainerView::CompareItemNames(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    auto *p1 = reinterpret_cast<CSAObject *>(lParam1);
    auto *p2 = reinterpret_cast<CSAObject *>(lParam2);
    // CompareStrings' answers map to the sort's: 1 gives 0 (equal), 2 gives -1 (first sorts
    // first), and any other answer gives 1.
    int nAnswer = CSAApiContext::CompareStrings(p1->GetName(), p2->GetName());
    if (nAnswer == 1)
        return 0;
    if (nAnswer == 2)
        return -1;
    return 1;
}

void CSAContainerView::SetViewMode(int nMode)
{
    // Only the low two bits of nMode are used; for example 7 gives 3, the list style.
    ModifyStyle(LVS_TYPEMASK, DWORD(nMode & 3));
}

int CSAContainerView::GetViewMode() const { return int(GetStyle() & LVS_TYPEMASK); }

void CSAContainerView::SetShowSelAlways(BOOL bOn)
{
    if (bOn)
        ModifyStyle(0, LVS_SHOWSELALWAYS);
    else
        ModifyStyle(LVS_SHOWSELALWAYS, 0);
    // Repaints at once so the change to the selection display is seen.
    GetListCtrl().Invalidate();
}

BOOL CSAContainerView::FindItemByPrefix(CString strText, BOOL bFromFocused)
{
    CSASplitCntrDoc *pDoc = GetDocument();
    if (!pDoc || !pDoc->GetContainer())
        return 0;
    // Without bFromFocused the search continues after the last start kept in m_nSearchStart; with
    // it, the search starts after the focused row, or from the top when none is focused.
    if (bFromFocused)
        m_nSearchStart = GetFocusedIndex();
    CListCtrl &list = GetListCtrl();
    LVFINDINFO info;
    info.flags = LVFI_STRING | LVFI_PARTIAL;
    info.psz = strText;
    int nFound = list.FindItem(&info, m_nSearchStart);
    if (nFound < 0)
        nFound = list.FindItem(&info, -1);
    if (nFound < 0)
        return 0;
    DeselectAll();
    list.SetItemState(nFound, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(nFound, FALSE);
    return 1;
}

CSAObjectContainer *CSAContainerView::NewSelectionContainer()
{
    // The new container belongs to the caller and gets each selected row's object, in row order.
    auto *pSelection = new CSAObjectContainer;
    CListCtrl &list = GetListCtrl();
    int nCount = list.GetItemCount();
    for (int i = 0; i < nCount; ++i)
        if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            pSelection->Add(reinterpret_cast<CSAObject *>(list.GetItemData(i)));
    return pSelection;
}

void CSAContainerView::SetAllSelected(int nState)
{
    CListCtrl &list = GetListCtrl();
    int nCount = list.GetItemCount();
    // Only the LVIS_SELECTED bit of nState counts: any value with it selects every row, and any
    // other value deselects every row.
    UINT nNew = (UINT(nState) & LVIS_SELECTED) ? UINT(LVIS_SELECTED) : 0u;
    for (int i = 0; i < nCount; ++i)
        list.SetItemState(i, nNew, LVIS_SELECTED);
}

void CSAContainerView::DeselectAll() { SetAllSelected(0); }

void CSAContainerView::InvertSelection()
{
    CListCtrl &list = GetListCtrl();
    int nCount = list.GetItemCount();
    for (int i = 0; i < nCount; ++i) {
        UINT nState = list.GetItemState(i, LVIS_SELECTED);
        list.SetItemState(i, (nState & LVIS_SELECTED) ? 0u : UINT(LVIS_SELECTED), LVIS_SELECTED);
    }
}

void CSAContainerView::SelectItems(const std::vector<CSAObject *> &items)
{
    CListCtrl &list = GetListCtrl();
    DeselectAll();
    bool bFirst = true;
    for (CSAObject *pItem : items) {
        LVFINDINFO info;
        info.flags = LVFI_PARAM;
        info.lParam = reinterpret_cast<LPARAM>(pItem);
        // Searches the whole list for the row holding this pointer; objects without a row are
        // skipped, and the first one found takes the focus.
        const int nRow = list.FindItem(&info, -1);
        if (nRow < 0)
            continue;
        if (bFirst) {
            // The focus mark moves with the first row: no other row keeps it.
            for (int nFocused = GetFocusedIndex(); nFocused >= 0; nFocused = GetFocusedIndex())
                list.SetItemState(nFocused, 0, LVIS_FOCUSED);
            list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            list.EnsureVisible(nRow, FALSE);
            bFirst = false;
        } else {
            list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
}

int CSAContainerView::GetFocusedIndex() const
{
    // A linear scan that returns the first focused row, or -1 when none is focused or the list is
    // empty.
    CListCtrl &list = GetListCtrl();
    int nCount = list.GetItemCount();
    for (int i = 0; i < nCount; ++i)
        if (list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED)
            return i;
    return -1;
}

void CSAContainerView::OpenSelectedItem()
{
    CWaitCursor wait;
    // Repaints the list before the editor opens.
    GetListCtrl().UpdateWindow();
    CSASplitCntrDoc *pDoc = GetDocument();
    if (!pDoc)
        return;
    CSAObject *pItem = pDoc->GetCurrentItem();
    int nRow = m_nCurrent;
    // The row text captured here is the key the item was added under, which RekeyItem needs to
    // find its entry.
    CString strOldKey = (pItem && nRow >= 0) ? GetListCtrl().GetItemText(nRow, 0) : CString();
    pDoc->EditCurrentItem(this);
    // The editor may have renamed the item: the row and the container follow its name, so
    // that a later delete or refill finds it under that name.
    if (pDoc->GetCurrentItem() && pDoc->GetCurrentItem() == pItem && nRow >= 0 &&
        nRow < GetListCtrl().GetItemCount() &&
        reinterpret_cast<CSAObject *>(GetListCtrl().GetItemData(nRow)) == pItem) {
        pDoc->RekeyItem(pItem, strOldKey);
        GetListCtrl().SetItemText(nRow, 0, pItem->GetName());
    }
}

BOOL CSAContainerView::CanDeleteItems()
{
    CSASplitCntrDoc *pDoc = GetDocument();
    // Returns 0 when there is no document or container.
    return pDoc && pDoc->GetContainer() ? pDoc->GetContainer()->CanDelete() : 0;
}

BOOL CSAContainerView::CanCopyItems()
{
    CSASplitCntrDoc *pDoc = GetDocument();
    return pDoc && pDoc->GetContainer() ? pDoc->GetContainer()->CanCopy() : 0;
}

void CSAContainerView::RefreshByTypeCode()
{
    if (CSASplitCntrDoc *pDoc = GetDocument())
        pDoc->ReShow();
}

void CSAContainerView::RunDeleteDialog()
{
    CSADeleteItemsDlg dlg;
    dlg.DoModal();
}

void CSAContainerView::OnItemChanged(NMHDR *pNMHDR, LRESULT *pResult)
{
    auto *pInfo = reinterpret_cast<NMLISTVIEW *>(pNMHDR);
    *pResult = 0;
    CSASplitCntrDoc *pDoc = GetDocument();
    // An iItem of -1 is a change to all items at once and is ignored.
    if (!pDoc || pInfo->iItem < 0)
        return;
    BOOL bWas = (pInfo->uOldState & LVIS_SELECTED) != 0;
    BOOL bIs = (pInfo->uNewState & LVIS_SELECTED) != 0;
    // Selecting any row makes it current, even among several selected rows. Deselecting clears the
    // current item only when that row was the document's selected one.
    if (bIs) {
        pDoc->SetSelection(pInfo->iItem, reinterpret_cast<CSAObject *>(GetListCtrl().GetItemData(pInfo->iItem)));
        m_nCurrent = pInfo->iItem;
    } else if (bWas && pInfo->iItem == pDoc->GetSelected()) {
        pDoc->SetSelection(-1, nullptr);
        m_nCurrent = -1;
    }
}

void CSAContainerView::OnOpenNotify(NMHDR *, LRESULT *pResult)
{
    *pResult = 0;
    OpenSelectedItem();
}

void CSAContainerView::OnSetFocusNotify(NMHDR *, LRESULT *pResult)
{
    *pResult = 0;
    CListCtrl &list = GetListCtrl();
    // Gives the first row the focus mark when no row has it, so keyboard moves start there.
    if (GetFocusedIndex() < 0 && list.GetItemCount() > 0)
        list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CSAContainerView::OnKeyDown(NMHDR *pNMHDR, LRESULT *pResult)
{
    auto *pKey = reinterpret_cast<NMLVKEYDOWN *>(pNMHDR);
    *pResult = 0;
    // The dialog opens only when the container allows deleting and at least one row is selected.
    if (pKey->wVKey == VK_DELETE && CanDeleteItems() && GetListCtrl().GetSelectedCount() > 0)
        RunDeleteDialog();
}

void CSAContainerView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The base runs first so the click can select the row before the menu shows.
    CListView::OnRButtonDown(nFlags, point);
    ShowContextMenu(point);
}

void CSAContainerView::ShowContextMenu(CPoint point)
{
    // The menu is loaded once and kept. A failed load leaves the pointer null, so the next click
    // tries again.
    if (!m_pPopupMenu) {
        m_pPopupMenu = new CMenu;
        if (!m_pPopupMenu->LoadMenu(IDR_CONTEXT_MENU)) {
            delete m_pPopupMenu;
            m_pPopupMenu = nullptr;
            return;
        }
    }
    CMenu *pPopup = m_pPopupMenu->GetSubMenu(0);
    if (!pPopup)
        return;
    // The point arrives in the list's client coordinates and is turned into screen coordinates;
    // the menu's commands go to the main window.
    GetListCtrl().ClientToScreen(&point);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}
