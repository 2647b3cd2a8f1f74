// Common controls: the tree control and the list control (image lists: afximagelist.h).
//
// The list control is a model/view list (one Qt model over a vector of rows; no widget per
// row; uniform item sizes, in the list modes as wide as the widest text), so that a hundred
// thousand rows fill, sort and scroll quickly.
// The tree control sits on a QTreeWidget. Both report their notifications to the owner as
// WM_NOTIFY messages (first offered to the control's own class, reflection), and both report
// selection changes made by code as well as those made by the user.
#pragma once

#include "afximagelist.h"
#include "afxstr.h"
#include "afxtypes.h"
#include "afxwin.h"

#include <memory>

class QListView;
class QTreeWidget;
class QTreeWidgetItem;

// ---------------------------------------------------------------------------------------
// Notification codes of the tree and list controls.
enum : int {
    LVN_FIRST = -100,
    LVN_ITEMCHANGING = -100,
    LVN_ITEMCHANGED = -101,
    LVN_INSERTITEM = -102,
    LVN_DELETEITEM = -103,
    LVN_DELETEALLITEMS = -104,
    LVN_KEYDOWN = -155,
    TVN_FIRST = -400,
    TVN_SELCHANGING = -401,
    TVN_SELCHANGED = -402,
    TVN_ITEMEXPANDING = -405,
    TVN_ITEMEXPANDED = -406,
    TVN_DELETEITEM = -409,
    TVN_KEYDOWN = -412,
};

// ---------------------------------------------------------------------------------------
// List control
enum : DWORD {
    LVS_ICON = 0x0000,
    LVS_REPORT = 0x0001,
    LVS_SMALLICON = 0x0002,
    LVS_LIST = 0x0003,
    LVS_TYPEMASK = 0x0003,
    LVS_SINGLESEL = 0x0004,
    LVS_SHOWSELALWAYS = 0x0008,
    LVS_SORTASCENDING = 0x0010,
    LVS_SORTDESCENDING = 0x0020,
    LVS_SHAREIMAGELISTS = 0x0040,
    LVS_NOLABELWRAP = 0x0080,
    LVS_AUTOARRANGE = 0x0100,
    LVS_EDITLABELS = 0x0200,
};

enum : UINT {
    LVIF_TEXT = 0x0001,
    LVIF_IMAGE = 0x0002,
    LVIF_PARAM = 0x0004,
    LVIF_STATE = 0x0008,
    LVIS_FOCUSED = 0x0001,
    LVIS_SELECTED = 0x0002,
    LVIS_CUT = 0x0004,
    LVIS_DROPHILITED = 0x0008,
    LVNI_ALL = 0x0000,
    LVNI_FOCUSED = 0x0001,
    LVNI_SELECTED = 0x0002,
    LVFI_PARAM = 0x0001,
    LVFI_STRING = 0x0002,
    LVFI_PARTIAL = 0x0008,
    LVFI_WRAP = 0x0020,
    LVSIL_NORMAL = 0,
    LVSIL_SMALL = 1,
    LVSIL_STATE = 2,
};

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    LPTSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};
typedef LVITEM *LPLVITEM;

struct LVFINDINFO {
    UINT flags = 0;
    LPCTSTR psz = nullptr;
    LPARAM lParam = 0;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};
typedef NMLISTVIEW *LPNMLISTVIEW;

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};
typedef NMITEMACTIVATE *LPNMITEMACTIVATE;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};
typedef NMLVKEYDOWN *LPNMLVKEYDOWN;

typedef int (*PFNLVCOMPARE)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

class AfxListEngine;

class CListCtrl : public CWnd {
public:
    CListCtrl();
    ~CListCtrl() override;

    // Creates the control as a child of pParentWnd with the given styles (WS_* and LVS_*).
    BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    // Rows
    int GetItemCount() const;
    void SetItemCount(int nItems);   // room for nItems rows (no rows are made)
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(const LVITEM *pItem);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();

    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    BOOL GetItem(LVITEM *pItem) const;
    BOOL SetItem(const LVITEM *pItem);
    int GetItemImage(int nItem) const;

    // States: LVIS_SELECTED and LVIS_FOCUSED. nItem -1 sets the state of every row.
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetSelectedCount() const;
    int GetNextItem(int nItem, int nFlags) const;
    int GetSelectionMark() const;

    int FindItem(LVFINDINFO *pFindInfo, int nStart = -1) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    BOOL RedrawItems(int nFirst, int nLast);
    BOOL Update(int nItem);
    BOOL Arrange(UINT nCode);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // Rectangle of a row in the control's client area (FALSE when the row is not laid out).
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    // Row under a point of the control's client area, -1 when none.
    int HitTest(CPoint pt, UINT *pFlags = nullptr) const;

    CImageList *SetImageList(CImageList *pImageList, int nImageListType);
    CImageList *GetImageList(int nImageListType) const;

    // The Qt view (for the frame and tests).
    QListView *GetListView() const;
    // The view follows the LVS_* bits of the window style (ModifyStyle applies them).
    void ApplyStyle();
    void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) override;
    // A right button press on the control, after NM_RCLICK went to the owner.
    virtual void OnControlRButtonDown(UINT nFlags, CPoint point);

protected:
    // Makes the widget (a child of parentWidget) without binding it.
    void CreateEngine(QWidget *parentWidget);
    // The engine of the widget this control shows: its own, or the one of a control it
    // took over (a dialog template's control subclassed by a member).
    AfxListEngine *E() const;
    AfxListEngine *Engine() const;
    friend class CListView;
    friend CWnd *AfxCreateListControl(DWORD dwStyle, int nID, QWidget *parent);
    template <class, class, class> friend struct AfxEngineCtrl;
    friend class AfxListEngine;
    friend class AfxListWidget;
    friend unsigned long long AfxTestListWork(const CListCtrl &list);
    friend unsigned long long AfxTestListSizeHints(const CListCtrl &list);
    friend unsigned long long AfxTestListShapedTexts(const CListCtrl &list);

private:
    std::unique_ptr<AfxListEngine> m_engine;
};

// ---------------------------------------------------------------------------------------
// Tree control
struct _TREEITEM;
typedef _TREEITEM *HTREEITEM;

#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD)))

enum : DWORD {
    TVS_HASBUTTONS = 0x0001,
    TVS_HASLINES = 0x0002,
    TVS_LINESATROOT = 0x0004,
    TVS_EDITLABELS = 0x0008,
    TVS_DISABLEDRAGDROP = 0x0010,
    TVS_SHOWSELALWAYS = 0x0020,
};

enum : UINT {
    TVIF_TEXT = 0x0001,
    TVIF_IMAGE = 0x0002,
    TVIF_PARAM = 0x0004,
    TVIF_STATE = 0x0008,
    TVIF_HANDLE = 0x0010,
    TVIF_SELECTEDIMAGE = 0x0020,
    TVIF_CHILDREN = 0x0040,
    TVIS_SELECTED = 0x0002,
    TVIS_BOLD = 0x0010,
    TVIS_EXPANDED = 0x0020,
    TVIS_EXPANDEDONCE = 0x0040,
    TVE_COLLAPSE = 0x0001,
    TVE_EXPAND = 0x0002,
    TVE_TOGGLE = 0x0003,
    TVC_UNKNOWN = 0x0000,
    TVC_BYMOUSE = 0x0001,
    TVC_BYKEYBOARD = 0x0002,
    TVGN_ROOT = 0x0000,
    TVGN_NEXT = 0x0001,
    TVGN_PREVIOUS = 0x0002,
    TVGN_PARENT = 0x0003,
    TVGN_CHILD = 0x0004,
    TVGN_FIRSTVISIBLE = 0x0005,
    TVGN_NEXTVISIBLE = 0x0006,
    TVGN_PREVIOUSVISIBLE = 0x0007,
    TVGN_DROPHILITE = 0x0008,
    TVGN_CARET = 0x0009,
    TVHT_NOWHERE = 0x0001,
    TVHT_ONITEMICON = 0x0002,
    TVHT_ONITEMLABEL = 0x0004,
    TVHT_ONITEM = 0x0046,
    TVHT_ONITEMINDENT = 0x0008,
    TVHT_ONITEMBUTTON = 0x0010,
    TVHT_ONITEMRIGHT = 0x0020,
    TVSIL_NORMAL = 0,
    TVSIL_STATE = 2,
};

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPTSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};

struct TVINSERTSTRUCT {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEM item;
};

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEW *LPNMTREEVIEW;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

class AfxTreeEngine;

class CTreeCtrl : public CWnd {
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                         UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(const TVINSERTSTRUCT *pInsert);
    // Deletes the item with its subtree (TVI_ROOT: everything).
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();

    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemImage(HTREEITEM hItem, int &nImage, int &nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    BOOL GetItem(TVITEM *pItem) const;
    BOOL SetItem(TVITEM *pItem);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    UINT GetCount() const;

    // Navigation
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;

    // Selection (TVN_SELCHANGED follows, also for these calls) and expansion.
    BOOL SelectItem(HTREEITEM hItem);
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL EnsureVisible(HTREEITEM hItem);
    HTREEITEM HitTest(CPoint pt, UINT *pFlags = nullptr) const;

    CImageList *SetImageList(CImageList *pImageList, int nImageListType);
    CImageList *GetImageList(int nImageListType) const;

    QTreeWidget *GetTreeWidget() const;
    // Rectangle of an item in the control's client area (for tests that click on items).
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    void ApplyStyle();
    void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) override;
    // A right button press on the control, after NM_RCLICK went to the owner.
    virtual void OnControlRButtonDown(UINT nFlags, CPoint point);

protected:
    void CreateEngine(QWidget *parentWidget);
    AfxTreeEngine *E() const;
    friend class CTreeView;
    friend CWnd *AfxCreateTreeControl(DWORD dwStyle, int nID, QWidget *parent);
    template <class, class, class> friend struct AfxEngineCtrl;
    friend class AfxTreeEngine;
    friend class AfxTreeWidget;

private:
    std::unique_ptr<AfxTreeEngine> m_engine;
};

// Factories of the two controls for dialog templates ("SysTreeView32", "SysListView32"):
// the widget with its handle object, owned by the widget.
CWnd *AfxCreateTreeControl(DWORD dwStyle, int nID, QWidget *parent);
CWnd *AfxCreateListControl(DWORD dwStyle, int nID, QWidget *parent);
// Registers both with the dialog templates (done once; also at start-up).
void AfxRegisterCommonControls();

// Test seams: act on the controls as a user does, with real mouse events (the control
// must be shown). A row or item out of sight is scrolled into view first. nItem -1 / hItem
// NULL click empty space below the rows. FALSE when there is nothing to click.
BOOL AfxTestClickListItem(CListCtrl &list, int nItem, Qt::KeyboardModifiers mods = Qt::NoModifier);
BOOL AfxTestDoubleClickListItem(CListCtrl &list, int nItem);
BOOL AfxTestRightClickListItem(CListCtrl &list, int nItem);
// What a list control did since it was made, for tests of its cost: rows moved, scanned or
// measured by inserts, removals, sorts (one per callback call), and width and selection
// passes; and the row sizes its view asked for.
unsigned long long AfxTestListWork(const CListCtrl &list);
unsigned long long AfxTestListSizeHints(const CListCtrl &list);
// Texts the list control shaped whole to find its widest text (since its font was set).
unsigned long long AfxTestListShapedTexts(const CListCtrl &list);
BOOL AfxTestClickTreeItem(CTreeCtrl &tree, HTREEITEM hItem);
BOOL AfxTestDoubleClickTreeItem(CTreeCtrl &tree, HTREEITEM hItem);
BOOL AfxTestRightClickTreeItem(CTreeCtrl &tree, HTREEITEM hItem);

// Handles of tree items are the Qt items.
QTreeWidgetItem *AfxTreeItemFromHandle(HTREEITEM h);
HTREEITEM AfxTreeHandleFromItem(QTreeWidgetItem *item);
