// CSAContainerView: the right pane of the main window, a list control with one row per item
// of the document's container (the name as text, the item's number as image, the item as
// item data), sorted by the user-exit string comparison. It reports the selected item to the
// document, opens an item on double-click or Enter, deletes the selected items on the Delete
// key, shows the list context menu, and offers the selection and search operations of the
// main-frame commands. The application keeps a pointer to it (theApp.m_pListView).
#pragma once

#include "afxframe.h"

#include <vector>

class CSAObject;
class CSASplitCntrDoc;
class CSAObjectContainer;
class CMenu;

class CSAContainerView : public CListView {
    DECLARE_DYNCREATE(CSAContainerView)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDR_CONTEXT_MENU = 189 };

    CSAContainerView();
    ~CSAContainerView() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

    CSASplitCntrDoc *GetDocument() const;

    // The view type bits: 0 large icons, 2 small icons, 3 list.
    void SetViewMode(int nMode);
    int GetViewMode() const;
    // LVS_SHOWSELALWAYS on or off; the bit tells that the list is the active pane.
    void SetShowSelAlways(BOOL bOn);
    // Selects the first row after the search start (the focused row when bFromFocused)
    // whose name begins with strText, else the first from the top. FALSE when none (or no
    // container).
    BOOL FindItemByPrefix(CString strText, BOOL bFromFocused);
    // A new plain container of the selected rows' items (not owned by it): its user empties
    // it with SAEmptyWithoutDeleting before deleting it.
    CSAObjectContainer *NewSelectionContainer();
    void SetAllSelected(int nState);
    void DeselectAll();
    void InvertSelection();
    // Selects the rows of these items alone; the first of them gets the focus and is
    // scrolled into view. Items without a row are passed over.
    void SelectItems(const std::vector<CSAObject *> &items);
    int GetFocusedIndex() const;
    void OpenSelectedItem();
    BOOL CanDeleteItems();
    BOOL CanCopyItems();
    void RefreshByTypeCode();
    void RunDeleteDialog();
    void ShowContextMenu(CPoint point);

    // The user-exit comparison of two rows' items: 0 equal, -1 first before second, else 1.
    static int CompareItemNames(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    // CompareItemNames that also sets the bool lParamTie points to when the names are equal.
    static int CompareNotingTies(LPARAM lParam1, LPARAM lParam2, LPARAM lParamTie);

    int GetCurrent() const { return m_nCurrent; }
    int GetSearchStart() const { return m_nSearchStart; }

protected:
    void OnItemChanged(NMHDR *pNMHDR, LRESULT *pResult);
    void OnOpenNotify(NMHDR *pNMHDR, LRESULT *pResult);
    void OnSetFocusNotify(NMHDR *pNMHDR, LRESULT *pResult);
    void OnKeyDown(NMHDR *pNMHDR, LRESULT *pResult);

    // Fields, in this order.
    int m_nCurrent = -1;             // list index of the selected item
    int m_nSearchStart = -1;         // FindItemByPrefix searches after this row
    CMenu *m_pPopupMenu = nullptr;   // owned: menu 189, loaded on the first right-click
};

// Empties a container that does not own its items (a selection container) without
// deleting them.
void SAEmptyWithoutDeleting(CSAObjectContainer *pContainer);
