// CSplitterFrame: the main window. A frame with a toolbar that holds an editable history
// combo box, a two-pane status bar and a static splitter with the tree view on the left and
// the list view on the right. It carries all main commands, moves the focus between tree,
// list and combo box with Tab, searches the list as the user types into the combo box,
// remembers the object server of the last right-click in the tree (the context server), and
// logs the library-server session off when it is destroyed.
#pragma once

#include "afxctl.h"
#include "afxframe.h"

class CSAObject;
class CSAObjServer;
class CSAObjServerContainer;
class CSASysAdminView;
class CSASplitCntrDoc;
class CSAContainerView;

// The toolbar's combo box (and the find dialog's): with key handling on, Enter adds the text
// to the history and moves to the list, Tab moves to the tree (Shift+Tab to the list).
class CSAHistoryComboBox : public CComboBox {
    DECLARE_MESSAGE_MAP()
public:
    enum : int { MAX_HISTORY = 15 };

    CSAHistoryComboBox();
    ~CSAHistoryComboBox() override;

    BOOL PreTranslateMessage(MSG *pMsg) override;
    // The box's text goes first into the history unless an entry equals it (ignoring case);
    // at most 15 entries are kept.
    void AddComboHistory();
    void SetHandleKeys(BOOL bHandle) { m_bHandleKeys = bHandle; }
    BOOL GetHandleKeys() const { return m_bHandleKeys; }

protected:
    // CBN_SETFOCUS (reflected): the frame's next list search starts after the focused row.
    void OnSetFocusReflect();

    BOOL m_bHandleKeys = FALSE;
};

class CSplitterFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CSplitterFrame)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDR_TOOLBAR = 181,
        IDC_HISTORY_COMBO = 32774,
        HELP_MAIN_WINDOW = 8,
        COMBO_WIDTH = 100,
        COMBO_GAP = 12,
        IDS_TREE_PANE_NAME = 33700,   // accessible names of the two panes
        IDS_LIST_PANE_NAME = 33701,
        IDS_NO_MATCH = 33702,         // the status text of a search in the box that finds nothing
        MSG_NO_MATCH = 2190,          // the same as the Find dialog says it
    };
    // The frame's own commands (the New commands are the kind table's, SA_ID_NEW_*).
    enum : UINT {
        CMD_FIND = 32775,
        CMD_PROPERTIES = 32778,
        CMD_SELECT_ALL = 32780,
        CMD_INVERT_SELECTION = 32781,
        CMD_VIEW_LARGE_ICONS = 32782,
        CMD_VIEW_SMALL_ICONS = 32783,
        CMD_VIEW_LIST = 32784,
        CMD_HELP_TOPICS = 32785,
        CMD_DELETE = 32809,
        CMD_SERVER_CHOICE = 32810,
        CMD_REFRESH = 32815,
    };

    CSplitterFrame();
    ~CSplitterFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    BOOL PreTranslateMessage(MSG *pMsg) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext *pContext) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnHelpInfo(HELPINFO *pHelpInfo) override;
    void OnDestroy() override;
    // Routes the New commands of the kind table to OnNewItem and OnUpdateNewItem.
    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;

    // ---- Accessors ----------------------------------------------------------------------
    CSASysAdminView *GetTreeView() const;
    CSAContainerView *GetListView() const;
    CSASplitCntrDoc *GetListViewDocument() const;
    CSAObjServerContainer *GetObjServerMap() const;
    BOOL HasObjServers() const;
    BOOL IsListViewActive() const;
    CSAObjServer *GetContextServer() const { return m_pContextServer; }
    void SetContextServer(CSAObjServer *pServer) { m_pContextServer = pServer; }
    void EnableHistoryCombo(BOOL bEnable);
    void ActivateListView();
    BOOL BuildTree();
    void SetStatusPaneText(CString strText);
    CSAHistoryComboBox &GetHistoryCombo() { return m_wndHistoryCombo; }
    CStatusBar &GetStatusBar() { return m_wndStatusBar; }
    CToolBar &GetToolBar() { return m_wndToolBar; }
    CSplitterWnd &GetSplitter() { return m_wndSplitter; }

    // ---- The generic New and Copy -------------------------------------------------------
    // Marks the item new and runs its editor; a created item goes to the list (or is
    // deleted when the list shows another kind), anything else is deleted.
    void CreateNewItem(CSAObject *pItem);
    // TRUE when the list shows the item's kind and keeps it (then it is its row's item).
    BOOL AddItemToListView(CSAObject *pItem);
    void CopySelectedItems();
    // The shown kind's editor exists (the kind table's bHasEditor): Copy, like New, stays
    // disabled until then.
    BOOL CanCopyShownKind() const;

    // The New command's item (from the kind table), or NULL until the kind's editor exists
    // (the command then stays disabled).
    static CSAObject *MakeNewCommandItem(UINT nID);
    static BOOL CanMakeNewCommandItem(UINT nID);
    // The New command's own enabling rule (privileges, servers, context), without looking
    // at whether the kind can be made yet.
    BOOL IsNewCommandAllowed(UINT nID) const;

    // The frame's state, visible to the combo box.
    BOOL m_bComboFocused = FALSE;
    // The text in the toolbar's box matches no row of the list (set by each search).
    BOOL m_bComboNoMatch = FALSE;

protected:
    // Commands
    BOOL OnNewItem(UINT nID);
    void OnUpdateNewItem(CCmdUI *pCmdUI);
    void OnFind();
    void OnUpdateFind(CCmdUI *pCmdUI);
    void OnProperties();
    void OnUpdateProperties(CCmdUI *pCmdUI);
    void OnSelectAll();
    void OnUpdateSelectAll(CCmdUI *pCmdUI);
    void OnInvertSelection();
    void OnUpdateInvertSelection(CCmdUI *pCmdUI);
    void OnViewMode(UINT nID);
    void OnUpdateViewMode(CCmdUI *pCmdUI);
    void OnHelpTopics();
    void OnDelete();
    void OnUpdateDelete(CCmdUI *pCmdUI);
    void OnServerChoice();
    void OnRefresh();
    void OnUpdateRefresh(CCmdUI *pCmdUI);
    void OnOpenByName();
    void OnCopy();
    void OnUpdateCopy(CCmdUI *pCmdUI);
    void OnUpdateAppExit(CCmdUI *pCmdUI);
    void OnViewToolbar();
    void OnUpdateViewToolbar(CCmdUI *pCmdUI);
    void OnComboEditChange();
    void OnComboSelEndOk();

    BOOL HasPrivilege(int n) const;
    // A context server of one of the platforms (SA_ON_* bits); without a context, a server
    // of one of them in the tree.
    BOOL PlatformRule(unsigned platforms) const;
    int ListRowCount() const;
    int ListSelectedCount() const;

    // Fields, in this order.
    CSAObjServer *m_pContextServer = nullptr;
    CToolBar m_wndToolBar;
    CSAHistoryComboBox m_wndHistoryCombo;
    CSplitterWnd m_wndSplitter;
    CStatusBar m_wndStatusBar;
};
