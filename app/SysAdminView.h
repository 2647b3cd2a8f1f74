// CSASysAdminView: the left pane of the main window, a tree of the kinds of administered
// object built after the logon from the user's privileges, with a subtree of the object
// servers and, under each server, its nine kinds of storage entity. Each item carries its
// object type code as item data (a server item its CSAObjServer). Opening an item makes the
// document show that kind's container; the right-button menu offers the item's New command.
// The tree owns the container of object servers the whole system uses (GetServers).
#pragma once

#include "afxframe.h"

class CSAObjServer;
class CSAObjServerContainer;
class CSASplitCntrDoc;
class CSplitterFrame;
class CMenu;

class CSASysAdminView : public CTreeView {
    DECLARE_DYNCREATE(CSASysAdminView)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDR_CONTEXT_MENU = 189,
        ICON_ITEM = 185,
        ICON_CURRENT = 184,
        ICON_STORAGE_SETTINGS = 158,
        STRING_SERVERS = 33043,
        MSG_NO_OBJSERVER = 4620,
    };
    // Item data of the tree's own nodes.
    enum : DWORD_PTR { DATA_GROUP = 0, DATA_NO_SERVERS = 5, DATA_STORAGE_SETTINGS = 11 };

    CSASysAdminView();
    ~CSASysAdminView() override;

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

    // Builds the tree for the logged-on user; 0 when the session holds no privilege set.
    BOOL BuildTree();
    // Rebuilds the object-server subtree with fresh server objects; 0 or the failed load's
    // return code.
    int RebuildServerTree();
    // The nine kind items under one server item.
    void AddServerChildren(HTREEITEM hServer);
    CSAObjServerContainer *GetServers() const { return m_pServers; }
    // The open action of the selected item.
    void OpenItem();
    void MarkCurrentItem();
    // Shows the context menu for a click at point (client coordinates).
    void ShowContextMenu(CPoint point);
    // Prepares the tree popup of menu 189 for a click at point; returns the popup to show.
    CMenu *AdaptContextMenu(CMenu *pMenu, CPoint point);

    HTREEITEM GetCurrentItem() const { return m_hCurrent; }
    DWORD_PTR GetSelectedData() const { return m_dwSelectedData; }
    CSASplitCntrDoc *GetDocument() const;

protected:
    void CreateTreeImages();
    HTREEITEM InsertTreeItem(UINT nStringId, DWORD_PTR dwData, HTREEITEM hParent, HTREEITEM hAfter = TVI_LAST);
    CSplitterFrame *GetMainFrame() const;
    BOOL IsInServerSubtree(HTREEITEM hItem) const;
    void AfterServerRebuild(const CString &strCurrentServer, BOOL bHadServer, BOOL bCurrentWasServerKind);

    void OnDblClk(NMHDR *pNMHDR, LRESULT *pResult);
    void OnSelChanged(NMHDR *pNMHDR, LRESULT *pResult);
    void OnReturn(NMHDR *pNMHDR, LRESULT *pResult);
    void OnItemExpanding(NMHDR *pNMHDR, LRESULT *pResult);
    void OnSetFocusNotify(NMHDR *pNMHDR, LRESULT *pResult);
    void OnKillFocusNotify(NMHDR *pNMHDR, LRESULT *pResult);

    // Fields, in this order.
    CMenu *m_pContextMenu = nullptr;            // owned: menu 189, loaded on the first right-click
    CSAObjServerContainer *m_pServers = nullptr; // owned: the servers shown in the tree
    DWORD_PTR m_dwSelectedData = 0;             // item data of the item last reported selected
    HTREEITEM m_hCurrent = nullptr;             // the item whose container the list shows
    CTreeCtrl *m_pTree = nullptr;               // the view's own tree control
    CImageList m_imageList;                     // the tree's images
    HTREEITEM m_hServerRoot = nullptr;          // the server item or group of the last build
};
