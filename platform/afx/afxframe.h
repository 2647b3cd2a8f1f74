// Application, document/view and frame: CWinApp, document templates, CDocument, CView
// (with the tree and list views), CFrameWnd with its control bars (toolbar, status bar),
// the static splitter, command routing and the update-UI passes.
//
// Command routing: a command (menu, accelerator, toolbar, context menu) goes to the frame,
// which offers it to the active view, the view to its document, the document to its
// template; then the frame's own map; then the application. Update-UI uses the same route:
// a command with an ON_UPDATE_COMMAND_UI rule gets it; one with a handler and no rule is
// enabled; one without a handler is disabled. Menus run the pass when they open, toolbars
// on idle.
#pragma once

#include "afxcmn.h"
#include "afxcoll.h"
#include "afxmenu.h"
#include "afxstr.h"
#include "afxtypes.h"
#include "afxwin.h"

#include <QIcon>
#include <QPointer>
#include <functional>
#include <vector>

class QMainWindow;
class QSplitter;
class QToolBar;
class QStatusBar;
class QLabel;
class QAction;

// Window IDs and strings of the framework.
enum : UINT {
    AFX_IDW_PANE_FIRST = 0xE900,
    AFX_IDW_PANE_LAST = 0xE9FF,
    AFX_IDW_TOOLBAR = 0xE800,        // 59392
    AFX_IDW_STATUS_BAR = 0xE801,     // 59393
    AFX_IDS_IDLEMESSAGE = 0xE001,    // 57345: the status bar's text when nothing else shows
    ID_SEPARATOR = 0,
    ID_EDIT_COPY = 0xE122,           // 57634
    ID_VIEW_TOOLBAR = 0xE800,
    ID_VIEW_STATUS_BAR = 0xE801,
};


struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    DWORD style = 0;
    LPCTSTR lpszName = nullptr;
    LPCTSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
typedef CREATESTRUCT *LPCREATESTRUCT;

// What a frame or view is created with.
struct CCreateContext {
    const CRuntimeClass *m_pNewViewClass = nullptr;
    CDocument *m_pCurrentDoc = nullptr;
    CDocTemplate *m_pNewDocTemplate = nullptr;
    CView *m_pLastView = nullptr;
    CFrameWnd *m_pCurrentFrame = nullptr;
};

// ---------------------------------------------------------------------------------------
class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    CDocTemplate *GetDocTemplate() const { return m_pDocTemplate; }
    const CString &GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    BOOL IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views
    void AddView(CView *pView);
    void RemoveView(CView *pView);
    POSITION GetFirstViewPosition() const;
    CView *GetNextView(POSITION &rPosition) const;
    // Every view but pSender gets OnUpdate(pSender, lHint, pHint).
    void UpdateAllViews(CView *pSender, LPARAM lHint = 0, CObject *pHint = nullptr);

    virtual BOOL OnNewDocument();
    virtual void DeleteContents() {}
    virtual void OnCloseDocument();
    virtual void OnChangedViewList();

    // Own map, then the template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;

    BOOL m_bAutoDelete = TRUE;   // deleted when its last view goes

protected:
    friend class CDocTemplate;
    CDocTemplate *m_pDocTemplate = nullptr;
    std::vector<CView *> m_viewList;
    CString m_strTitle;
    BOOL m_bModified = FALSE;
    BOOL m_bClosing = FALSE;
};

// ---------------------------------------------------------------------------------------
class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument *GetDocument() const { return m_pDocument; }
    CFrameWnd *GetParentFrame() const;

    // Makes the view's window as a child of pParentWnd and joins the context's document.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                        CWnd *pParentWnd, UINT nID, CCreateContext *pContext = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT &cs);

    virtual void OnInitialUpdate();     // the first update: OnUpdate(NULL, 0, NULL)
    virtual void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint);
    virtual void OnActivateView(BOOL bActivate, CView *pActivateView, CView *pDeactiveView);
    // A right button press in the view (after the control's own handling).
    virtual void OnRButtonDown(UINT nFlags, CPoint point);

    // Own map, then the document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
    // Notifications of the view's own control are first looked up as reflected ones in the
    // view's map (ON_NOTIFY_REFLECT), as when the view is the control.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;
    void PostNcDestroy() override;   // views delete themselves

    // The widget that shows the view (a tree or list view: its control's widget).
    virtual QWidget *CreateViewWidget(QWidget *parent);
    // The control inside a tree or list view (NULL for a plain view).
    virtual CWnd *GetViewControl() const { return nullptr; }
    // Control styles given to the view go to its control too.
    void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) override;

protected:
    friend class CDocument;
    friend class CFrameWnd;
    CDocument *m_pDocument = nullptr;
    DWORD m_dwCreateStyle = 0;   // the style the view is being created with
};

// Controls used inside views: they pass right clicks on to their view.
// Controls used inside views: they pass right clicks on to their view, and their
// control styles (the low 16 bits: TVS_*, LVS_*) are kept the same as the view's, so that
// either window's GetStyle/ModifyStyle can be used for them.
class AfxViewTreeCtrl : public CTreeCtrl {
public:
    CView *m_pView = nullptr;
    void OnControlRButtonDown(UINT nFlags, CPoint point) override;
    void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) override;
};
class AfxViewListCtrl : public CListCtrl {
public:
    CView *m_pView = nullptr;
    void OnControlRButtonDown(UINT nFlags, CPoint point) override;
    void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) override;
};

class CTreeView : public CView {
    DECLARE_DYNAMIC(CTreeView)
public:
    CTreeView();
    ~CTreeView() override;
    CTreeCtrl &GetTreeCtrl() const { return const_cast<AfxViewTreeCtrl &>(m_tree); }
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    QWidget *CreateViewWidget(QWidget *parent) override;
    CWnd *GetViewControl() const override { return &GetTreeCtrl(); }

private:
    AfxViewTreeCtrl m_tree;
};

class CListView : public CView {
    DECLARE_DYNAMIC(CListView)
public:
    CListView();
    ~CListView() override;
    CListCtrl &GetListCtrl() const { return const_cast<AfxViewListCtrl &>(m_list); }
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    QWidget *CreateViewWidget(QWidget *parent) override;
    CWnd *GetViewControl() const override { return &GetListCtrl(); }

private:
    AfxViewListCtrl m_list;
};

// ---------------------------------------------------------------------------------------
// Control bars
enum : UINT {
    CBRS_ALIGN_TOP = 0x1000,
    CBRS_ALIGN_BOTTOM = 0x4000,
    CBRS_TOP = 0x2000 | 0x1000,
    CBRS_BOTTOM = 0x2000 | 0x4000,
    CBRS_TOOLTIPS = 0x0010,
    CBRS_FLYBY = 0x0020,
    CBRS_SIZE_DYNAMIC = 0x0040,
    CBRS_GRIPPER = 0x00400000,
    TBSTYLE_FLAT = 0x0800,
    TBBS_BUTTON = 0x0000,
    TBBS_SEPARATOR = 0x0001,
    TBBS_CHECKBOX = 0x0002,
    TBBS_DISABLED = 0x0400,
    TBBS_CHECKED = 0x0800,
    SBPS_NORMAL = 0x0000,
    SBPS_NOBORDERS = 0x0100,
    SBPS_POPOUT = 0x0200,
    SBPS_DISABLED = 0x0400,
    SBPS_STRETCH = 0x0800,
};

class CControlBar : public CWnd {
public:
    // Runs the update-UI pass of the bar's commands with pTarget as the route's start.
    virtual void OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) = 0;
    CFrameWnd *GetDockingFrame() const { return m_pFrame; }
    // Notifications of controls on the bar (a toolbar's combo box) go on to the frame when
    // neither the control (reflection) nor the bar handles them.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;

protected:
    CFrameWnd *m_pFrame = nullptr;
};

class CToolBar : public CControlBar {
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd *pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd *pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    // Buttons from TOOLBAR resource nID: images are the icons numbered like the commands,
    // tool tips and status prompts the strings numbered like them ("prompt\ntooltip").
    BOOL LoadToolBar(UINT nIDResource);
    BOOL SetButtons(const UINT *lpIDArray, int nIDCount);

    int GetCount() const;
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    void GetButtonInfo(int nIndex, UINT &nID, UINT &nStyle, int &iImage) const;
    // A TBBS_SEPARATOR of width iImage; with a command ID other than 0 the separator is a
    // place for a control: a child window of the toolbar with that control ID sits in it.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    UINT GetButtonStyle(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;

    void OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) override;

    QToolBar *GetToolBarWidget() const;
    // The action of a button (tests, tool tips); NULL for separators.
    QAction *GetButtonAction(int nIndex) const;
    // Places child controls into their separators (runs by itself after a child is added).
    void PlaceChildControls();

private:
    struct Button {
        UINT id = 0;
        UINT style = 0;
        int image = 0;
        QAction *action = nullptr;      // command button or the separator's action
        QWidget *holder = nullptr;      // place of a control
    };
    void Rebuild();
    void ClickButton(UINT id);
    std::vector<Button> m_buttons;
    QObject *m_filter = nullptr;
};

class CStatusBar : public CControlBar {
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd *pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd *pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per entry; ID_SEPARATOR panes have no text of their own. Pane 0 is the
    // message pane and stretches.
    BOOL SetIndicators(const UINT *lpIDArray, int nIDCount);
    int GetCount() const { return int(m_panes.size()); }
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT &nID, UINT &nStyle, int &cxWidth) const;
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;

    void OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) override;
    QStatusBar *GetStatusBarWidget() const;

private:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        CString text;
        QLabel *label = nullptr;
    };
    void Layout();
    std::vector<Pane> m_panes;
};

// ---------------------------------------------------------------------------------------
// A static splitter: rows x columns panes made once (this system: one row, two columns).
class CSplitterWnd : public CWnd {
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    BOOL CreateStatic(CWnd *pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    // A pane made from a run-time class (a view joins the context's document).
    virtual BOOL CreateView(int row, int col, const CRuntimeClass *pViewClass, SIZE sizeInit, CCreateContext *pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    CWnd *GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd *pWnd, int *pRow, int *pCol) const;
    int IdFromRowCol(int row, int col) const { return int(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    // The active pane is the frame's active view: setting it activates and focuses it.
    virtual void SetActivePane(int row, int col, CWnd *pWnd = nullptr);
    virtual CWnd *GetActivePane(int *pRow = nullptr, int *pCol = nullptr);
    void RecalcLayout();
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetColumnInfo(int col, int &cxCur, int &cxMin) const;
    // The user dragged a bar of row: the columns keep the widths the user gave them.
    void OnUserMovedBar(QSplitter *row);

    QSplitter *GetSplitterWidget() const;

private:
    int m_nRows = 0, m_nCols = 0;
    std::vector<std::pair<CWnd *, QPointer<QWidget>>> m_panes;   // row-major
    std::vector<int> m_colWidths;
    std::vector<char> m_userSized;    // per column: the user moved its splitter bar
    std::vector<QSplitter *> m_rows;  // one horizontal splitter per row inside a vertical one
};

// ---------------------------------------------------------------------------------------
class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the frame window: title, menu, accelerators and icon from resource nIDResource
    // (each when present), then OnCreate and OnCreateClient.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW, CWnd *pParentWnd = nullptr,
                           CCreateContext *pContext = nullptr);
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT &rect = CRect(0, 0, 0, 0), CWnd *pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext *pContext = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT &cs);
    // -1 stops the creation.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Makes the client: by default one view of the context's view class.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext *pContext);
    CView *CreateView(CCreateContext *pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // Views and documents
    virtual CView *GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView *pViewNew, BOOL bNotify = TRUE);
    virtual CDocument *GetActiveDocument();
    // OnInitialUpdate of every view of the frame (first the active one's document); shows
    // the frame when bMakeVisible.
    void InitialUpdateFrame(CDocument *pDoc, BOOL bMakeVisible);

    // Layout after bars were shown or hidden.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void ShowControlBar(CControlBar *pBar, BOOL bShow, BOOL bDelay);
    CWnd *GetMessageBar();
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);   // the prompt part of string nID

    CMenu *GetMenu() { return m_menu.m_hMenu ? &m_menu : nullptr; }
    HACCEL GetAccelTable() const { return m_hAccelTable; }
    BOOL LoadAccelTable(UINT nIDResource);

    // Routing: active view (-> document -> template), own map, application.
    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
    // Accelerators of the frame, after the base's handling.
    BOOL PreTranslateMessage(MSG *pMsg) override;
    void OnClose() override;
    void PostNcDestroy() override;   // frames made by templates delete themselves

    // The update-UI pass of the bars (idle) and of one menu (when it opens).
    virtual void OnIdleUpdateCmdUI();
    void UpdateMenuCommands(CMenu *pMenu);

    QMainWindow *GetMainWindowWidget() const;
    // Control bars of the frame (registered by their Create).
    void AddControlBar(CControlBar *pBar);
    void RemoveControlBar(CControlBar *pBar);
    const std::vector<CControlBar *> &GetControlBars() const { return m_bars; }

    BOOL m_bAutoMenuEnable = TRUE;   // commands without a handler are disabled

protected:
    friend class CView;
    CView *m_pViewActive = nullptr;
    UINT m_nIDHelp = 0;

private:
    void BuildMenuBar();
    CMenu m_menu;
    HACCEL m_hAccelTable = nullptr;
    std::vector<CControlBar *> m_bars;
};

// ---------------------------------------------------------------------------------------
class CDocTemplate : public CCmdTarget {
public:
    ~CDocTemplate() override;

    UINT GetResourceID() const { return m_nIDResource; }
    virtual CDocument *OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual CDocument *CreateNewDocument();
    virtual CFrameWnd *CreateNewFrame(CDocument *pDoc, CFrameWnd *pOther);
    virtual void InitialUpdateFrame(CFrameWnd *pFrame, CDocument *pDoc, BOOL bMakeVisible = TRUE);
    virtual void AddDocument(CDocument *pDoc);
    virtual void RemoveDocument(CDocument *pDoc);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument *GetNextDoc(POSITION &rPos) const = 0;

protected:
    CDocTemplate(UINT nIDResource, const CRuntimeClass *pDocClass, const CRuntimeClass *pFrameClass,
                 const CRuntimeClass *pViewClass);
    UINT m_nIDResource;
    const CRuntimeClass *m_pDocClass;
    const CRuntimeClass *m_pFrameClass;
    const CRuntimeClass *m_pViewClass;
};

class CMultiDocTemplate : public CDocTemplate {
public:
    CMultiDocTemplate(UINT nIDResource, const CRuntimeClass *pDocClass, const CRuntimeClass *pFrameClass,
                      const CRuntimeClass *pViewClass);
    ~CMultiDocTemplate() override;
    // With no path: a new document in a new frame (OnNewDocument, then the initial update).
    CDocument *OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void AddDocument(CDocument *pDoc) override;
    void RemoveDocument(CDocument *pDoc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument *GetNextDoc(POSITION &rPos) const override;

private:
    std::vector<CDocument *> m_docList;
};

// ---------------------------------------------------------------------------------------
class CWinApp : public CCmdTarget {
    DECLARE_MESSAGE_MAP()
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    CWnd *m_pMainWnd = nullptr;
    CString m_strAppName;
    CString m_strHelpFilePath;
    const char *m_pszAppName = nullptr;      // points into m_strAppName
    const char *m_pszHelpFilePath = nullptr; // points into m_strHelpFilePath
    CWnd *GetMainWnd() const { return m_pMainWnd; }

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop; returns the exit code (ExitInstance's result).
    virtual int Run();
    // Idle work: the toolbar's update-UI pass. TRUE asks for more idle time.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG *pMsg);

    void AddDocTemplate(CDocTemplate *pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate *GetNextDocTemplate(POSITION &pos) const;

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    void LoadStdProfileSettings(UINT nMaxMRU = 4) { (void)nMaxMRU; }
    void Enable3dControlsStatic() {}
    void Enable3dControls() {}
    void SetHelpFilePath(LPCTSTR lpszPath);
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // Framework handlers the system's map may name.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnHelpFinder();

    // The exit code of the last Run.
    int m_nExitCode = 0;

private:
    std::vector<CDocTemplate *> m_templates;
};

CWinApp *AfxGetApp();
// Whether a frame object still exists (control bars ask before they talk to theirs).
bool AfxIsLiveFrame(const CFrameWnd *pFrame);
CWnd *AfxGetMainWnd();
BOOL AfxEnableControlContainer();

// Freed memory stays with the process for its next use instead of going back to the system
// at once: a large block (32 MB or more: the items, index and rows of a list of a million
// objects) comes from the heap like any other rather than from a mapping of its own, and the
// heap gives back what is free at its end only beyond half of the memory the machine has
// available when this is called (at most 2 GB). The next list of that size then writes into
// pages that are there already; with a mapping of its own each block came as fresh pages,
// each made on first write (a fault and a cleared page apiece), and a second list of a
// million objects spent most of its time so. Called by AfxWinMain first; without effect
// where the allocator is not the C library's own (the sanitizers'). Returns whether the
// allocator took the settings.
bool AfxKeepFreedMemory();

// The program's entry: InitApplication and InitInstance of the application object; when
// InitInstance returns FALSE the main window (if any) is destroyed, ExitInstance runs and its
// result is returned; otherwise Run. A QApplication is made when there is none. Freed memory
// is kept for reuse first (AfxKeepFreedMemory).
int AfxWinMain(int argc, char **argv);
// SIGTERM, SIGINT and SIGHUP end the program as File > Exit does: the modal windows are
// cancelled, then the main window closes (its destruction does the clean-up). Installed
// once by AfxWinMain; the signal handler itself only writes to a pipe.
void AfxInstallEndSignals();
// The end a signal began belongs to the run it ended: when the run is over (AfxWinMain calls
// this before it returns), an end sequence still running stops and a signal not yet handled
// is dropped, so that nothing closes the windows of a later run.
void AfxFinishEndSignals();

// ---------------------------------------------------------------------------------------
// Test seams
struct AfxCommandState {
    BOOL bEnabled = FALSE;
    int nCheck = 0;          // 0 unchecked, 1 checked, 2 indeterminate
    BOOL bHasHandler = FALSE;
    BOOL bHasUpdateRule = FALSE;
};
// The enabled and checked state that the update-UI pass gives command nID in pFrame
// (the same pass a menu runs when it opens).
AfxCommandState AfxTestCommandState(CFrameWnd *pFrame, UINT nID);
// Runs command nID as a user would choose it from a menu: nothing happens when its update
// rule disables it (or no handler exists). TRUE when a handler ran.
BOOL AfxTestRunCommand(CFrameWnd *pFrame, UINT nID);
// Opens sub-menu nPos of the frame's menu as a user would (its update-UI pass runs) and
// returns it, so that tests can read the entries' states.
CMenu *AfxTestOpenMenu(CFrameWnd *pFrame, int nPos);
