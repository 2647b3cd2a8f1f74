#include "app/SplitterFrame.h"

#include "access/SAMessage.h"
#include "access/SASession.h"
#include "afxres.h"
#include "afxsvc.h"
#include "app/ContainerView.h"
#include "app/FindDlg.h"
#include "app/ObjServerLink.h"
#include "storage/SAObjServer.h"
#include "app/OpenDlg.h"
#include "app/SplitCntrDoc.h"
#include "app/SAKinds.h"
#include "app/SysAdminView.h"
#include "app/SysAdminApp.h"
#include "model/SAObject.h"
#include "model/SAPrivSet.h"

#include <QListView>
#include <QTreeWidget>

// ---------------------------------------------------------------------------------------
// CSAHistoryComboBox

BEGIN_MESSAGE_MAP(CSAHistoryComboBox, CComboBox)
    ON_CONTROL_REFLECT(CBN_SETFOCUS, OnSetFocusReflect)
END_MESSAGE_MAP()

CSAHistoryComboBox::CSAHistoryComboBox() = default;
CSAHistoryComboBox::~CSAHistoryComboBox() = default;

BOOL CSAHistoryComboBox::PreTranslateMessage(MSG *pMsg)
{
    if (m_bHandleKeys && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_TAB)) {
        if (pMsg->lParam & KF_REPEAT_BIT)
            return TRUE;
        auto *pFrame = dynamic_cast<CSplitterFrame *>(AfxGetMainWnd());
        if (pMsg->wParam == VK_RETURN) {
            // A text that matches no row is said so, as Find says it; the box keeps the focus.
            if (pFrame && pFrame->m_bComboNoMatch) {
                CSAMessage msg;
                msg.SetStyle(MB_ICONINFORMATION);
                msg.ShowId(CSplitterFrame::MSG_NO_MATCH);
                return TRUE;
            }
            AddComboHistory();
            if (pFrame)
                pFrame->ActivateListView();
        } else if (pFrame) {
            pFrame->GetSplitter().SetActivePane(0, GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
        }
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

void CSAHistoryComboBox::AddComboHistory()
{
    CString strText;
    GetWindowText(strText);
    // An entry equal to the text, ignoring case, stays where it is; the text is not added.
    if (FindStringExact(-1, strText) != CB_ERR)
        return;
    InsertString(0, strText);
    SetCurSel(0);
    if (GetCount() > MAX_HISTORY)
        DeleteString(UINT(GetCount() - 1));
}

void CSAHistoryComboBox::OnSetFocusReflect()
{
    if (auto *pFrame = dynamic_cast<CSplitterFrame *>(AfxGetMainWnd()))
        pFrame->m_bComboFocused = TRUE;
}

// ---------------------------------------------------------------------------------------
// CSplitterFrame

IMPLEMENT_DYNCREATE(CSplitterFrame, CFrameWnd)

// The New commands are not in the message map: OnCmdMsg routes every command of the kind
// table to OnNewItem and OnUpdateNewItem.
BEGIN_MESSAGE_MAP(CSplitterFrame, CFrameWnd)
    ON_COMMAND(CMD_FIND, OnFind)
    ON_UPDATE_COMMAND_UI(CMD_FIND, OnUpdateFind)
    ON_COMMAND(CMD_PROPERTIES, OnProperties)
    ON_UPDATE_COMMAND_UI(CMD_PROPERTIES, OnUpdateProperties)
    ON_COMMAND(CMD_SELECT_ALL, OnSelectAll)
    ON_UPDATE_COMMAND_UI(CMD_SELECT_ALL, OnUpdateSelectAll)
    ON_COMMAND(CMD_INVERT_SELECTION, OnInvertSelection)
    ON_UPDATE_COMMAND_UI(CMD_INVERT_SELECTION, OnUpdateInvertSelection)
    ON_COMMAND_RANGE(CMD_VIEW_LARGE_ICONS, CMD_VIEW_LIST, OnViewMode)
    ON_UPDATE_COMMAND_UI_RANGE(CMD_VIEW_LARGE_ICONS, CMD_VIEW_LIST, OnUpdateViewMode)
    ON_COMMAND(CMD_HELP_TOPICS, OnHelpTopics)
    ON_COMMAND(CMD_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(CMD_DELETE, OnUpdateDelete)
    ON_COMMAND(CMD_SERVER_CHOICE, OnServerChoice)
    ON_COMMAND(CMD_REFRESH, OnRefresh)
    ON_UPDATE_COMMAND_UI(CMD_REFRESH, OnUpdateRefresh)
    ON_COMMAND(ID_FILE_OPEN, OnOpenByName)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopy)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateAppExit)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewToolbar)
    ON_CBN_EDITCHANGE(IDC_HISTORY_COMBO, OnComboEditChange)
    ON_CBN_SELENDOK(IDC_HISTORY_COMBO, OnComboSelEndOk)
END_MESSAGE_MAP()

CSplitterFrame::CSplitterFrame() = default;

CSplitterFrame::~CSplitterFrame()
{
    // Destroying the main window ends the library-server session.
    if (theApp.m_pSession) {
        theApp.m_pSession->Logoff();
        delete theApp.m_pSession;
        theApp.m_pSession = nullptr;
    }
    theApp.m_pListView = nullptr;
}

void CSplitterFrame::OnDestroy()
{
    // The list pane goes with the window; nobody may reach it through the application.
    theApp.m_pListView = nullptr;
    CFrameWnd::OnDestroy();
}

BOOL CSplitterFrame::PreCreateWindow(CREATESTRUCT &cs) { return CFrameWnd::PreCreateWindow(cs); }

int CSplitterFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 2))
        return -1;

    // A toolbar that cannot be made leaves the window without it.
    if (m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                              CRect(0, 0, 0, 0), UINT(-1)) &&
        m_wndToolBar.LoadToolBar(IDR_TOOLBAR) && m_wndToolBar.GetCount() > 5) {
        m_wndToolBar.SetButtonInfo(4, IDC_HISTORY_COMBO, TBBS_SEPARATOR, COMBO_WIDTH);
        m_wndToolBar.SetButtonInfo(5, ID_SEPARATOR, TBBS_SEPARATOR, COMBO_GAP);
        m_wndToolBar.SetButtonInfo(3, ID_SEPARATOR, TBBS_SEPARATOR, COMBO_GAP);
        CRect rect;
        m_wndToolBar.GetItemRect(4, &rect);
        rect.top = 3;
        rect.bottom = 103;
        if (m_wndHistoryCombo.Create(WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | CBS_DROPDOWN,
                                     rect, &m_wndToolBar, IDC_HISTORY_COMBO)) {
            m_wndHistoryCombo.SetHandleKeys(TRUE);
            EnableHistoryCombo(FALSE);
        }
    }
    return 0;
}

BOOL CSplitterFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext *pContext)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CSASysAdminView), CSize(175, 50), pContext) ||
        !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CSAContainerView), CSize(0, 0), pContext))
        return FALSE;
    m_wndSplitter.SetActivePane(0, 0);
    theApp.m_pListView = dynamic_cast<CSAContainerView *>(m_wndSplitter.GetPane(0, 1));
    // No label names the two panes: they carry names of their own for screen readers.
    if (CSASysAdminView *pTree = GetTreeView())
        pTree->GetTreeCtrl().GetTreeWidget()->setAccessibleName(LoadResString(IDS_TREE_PANE_NAME).ToQString());
    if (theApp.m_pListView)
        theApp.m_pListView->GetListCtrl().GetListView()->setAccessibleName(LoadResString(IDS_LIST_PANE_NAME).ToQString());
    return TRUE;
}

BOOL CSplitterFrame::PreTranslateMessage(MSG *pMsg)
{
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_TAB)
        return CFrameWnd::PreTranslateMessage(pMsg);
    if (pMsg->lParam & KF_REPEAT_BIT)
        return TRUE;
    BOOL bShift = GetKeyState(VK_SHIFT) < 0;
    // The combo box takes part only while the user can reach it: enabled, and on a shown
    // toolbar (a hidden toolbar's combo box would take the focus out of sight).
    BOOL bCombo = m_wndHistoryCombo.GetSafeHwnd() && m_wndHistoryCombo.IsWindowEnabled()
                  && m_wndHistoryCombo.IsWindowVisible();
    int nRow = 0, nCol = -1;
    m_wndSplitter.GetActivePane(&nRow, &nCol);
    if (nCol == 0) {
        if (bShift && bCombo)
            m_wndHistoryCombo.SetFocus();
        else
            m_wndSplitter.SetActivePane(0, 1);
    } else {
        if (!bShift && bCombo)
            m_wndHistoryCombo.SetFocus();
        else
            m_wndSplitter.SetActivePane(0, 0);
    }
    return TRUE;
}

BOOL CSplitterFrame::OnHelpInfo(HELPINFO *)
{
    WinHelp(HELP_MAIN_WINDOW, HELP_CONTEXT);
    return TRUE;
}

// ---- Accessors --------------------------------------------------------------------------

CSASysAdminView *CSplitterFrame::GetTreeView() const
{
    return dynamic_cast<CSASysAdminView *>(m_wndSplitter.GetPane(0, 0));
}

CSAContainerView *CSplitterFrame::GetListView() const
{
    return dynamic_cast<CSAContainerView *>(m_wndSplitter.GetPane(0, 1));
}

CSASplitCntrDoc *CSplitterFrame::GetListViewDocument() const
{
    CSAContainerView *pList = GetListView();
    return pList ? pList->GetDocument() : nullptr;
}

CSAObjServerContainer *CSplitterFrame::GetObjServerMap() const
{
    CSASysAdminView *pTree = GetTreeView();
    return pTree ? pTree->GetServers() : nullptr;
}

BOOL CSplitterFrame::HasObjServers() const
{
    CSAObjectContainer *pServers = GetObjServerMap();
    return pServers && pServers->GetCount() > 0;
}

BOOL CSplitterFrame::IsListViewActive() const
{
    return theApp.m_pListView && (theApp.m_pListView->GetStyle() & LVS_SHOWSELALWAYS) != 0;
}

void CSplitterFrame::EnableHistoryCombo(BOOL bEnable)
{
    if (m_wndHistoryCombo.GetSafeHwnd())
        m_wndHistoryCombo.EnableWindow(bEnable);
}

void CSplitterFrame::ActivateListView()
{
    if (m_wndSplitter.GetPane(0, 1))
        m_wndSplitter.SetActivePane(0, 1);
}

BOOL CSplitterFrame::BuildTree()
{
    CSASysAdminView *pTree = GetTreeView();
    return pTree ? pTree->BuildTree() : FALSE;
}

void CSplitterFrame::SetStatusPaneText(CString strText)
{
    if (m_wndStatusBar.GetCount() < 2)
        return;
    m_wndStatusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_STRETCH, 75);
    m_wndStatusBar.SetPaneText(1, strText);
}

// ---- New, copy --------------------------------------------------------------------------

void CSplitterFrame::CreateNewItem(CSAObject *pItem)
{
    if (!pItem)
        return;
    pItem->SetNew(1);
    pItem->Edit(nullptr);
    if (pItem->IsNew()) {
        delete pItem;
        return;
    }
    // Created: shown selected, in view, when its kind is listed.
    if (AddItemToListView(pItem))
        if (CSAContainerView *pList = GetListView())
            pList->SelectItems({pItem});
}

BOOL CSplitterFrame::AddItemToListView(CSAObject *pItem)
{
    CSASplitCntrDoc *pDoc = GetListViewDocument();
    if (pDoc && pDoc->GetTypeCode() == pItem->GetTypeCode() && pDoc->AddItem(pItem))
        return TRUE;
    delete pItem;   // on the server, shown when its kind is opened
    return FALSE;
}

void CSplitterFrame::CopySelectedItems()
{
    CSAContainerView *pList = GetListView();
    if (!pList)
        return;
    CSAObjectContainer *pSelection = pList->NewSelectionContainer();
    std::vector<CSAObject *> items;
    pSelection->ForEachItem([&](const CString &, CSAObject *pItem) { items.push_back(pItem); });
    SAEmptyWithoutDeleting(pSelection);
    delete pSelection;
    std::vector<CSAObject *> copies;
    for (CSAObject *pItem : items) {
        // A copy that fails or is cancelled leaves nothing; the next item is copied.
        if (CSAObject *pCopy = pItem->NewLike())
            if (AddItemToListView(pCopy))
                copies.push_back(pCopy);
    }
    // The copies made are the selection, the first of them in view. A refill may have
    // replaced a same-named entry: only items still in the list are selected.
    if (!copies.empty())
        pList->SelectItems(copies);
}

CSAObject *CSplitterFrame::MakeNewCommandItem(UINT nID)
{
    // A kind's New command makes its item once its editor runs (the kind table's
    // bHasEditor); until then it makes nothing and stays disabled.
    return SAMakeNewCommandItem(nID);
}

BOOL CSplitterFrame::CanMakeNewCommandItem(UINT nID)
{
    const SAKind *pKind = SAFindNewCommand(nID);
    return pKind && SAKindHasEditor(pKind->nType);
}

BOOL CSplitterFrame::HasPrivilege(int n) const
{
    CSAPrivSet *pPrivs = theApp.m_pSession ? theApp.m_pSession->GetPrivileges() : nullptr;
    if (!pPrivs)
        return FALSE;
    return pPrivs->HasPrivNumber(n) != 0;
}

BOOL CSplitterFrame::PlatformRule(unsigned platforms) const
{
    auto wanted = [&](short nPlatform) { return nPlatform >= 0 && nPlatform < 32 && (platforms & (1u << nPlatform)); };
    if (m_pContextServer)
        return wanted(m_pContextServer->m_nPlatform);
    if (!HasObjServers())
        return FALSE;
    for (short p : {SA_PLATFORM_LUR, SA_PLATFORM_DOV, SA_PLATFORM_KEP})
        if (wanted(p) && SAServersHavePlatform(GetObjServerMap(), p))
            return TRUE;
    return FALSE;
}

BOOL CSplitterFrame::IsNewCommandAllowed(UINT nID) const
{
    const SANewCommand *pCommand = nullptr;
    const SAKind *pKind = SAFindNewCommand(nID, &pCommand);
    if (!pKind)
        return FALSE;
    CSAPrivSet *pPrivs = theApp.m_pSession ? theApp.m_pSession->GetPrivileges() : nullptr;
    if (!SAKindPrivilegeGranted(*pKind, pPrivs))
        return FALSE;
    if (!pKind->bServerResident)
        return TRUE;
    // A server kind's command needs an object server in the tree; a command for some
    // platforms needs the context server of one of them (without a context: a server of
    // one of them in the tree).
    return pCommand->platforms == SA_ON_ANY_SERVER ? HasObjServers() : PlatformRule(pCommand->platforms);
}

BOOL CSplitterFrame::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    if ((nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) && SAFindNewCommand(nID)) {
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pEntry = nullptr;
            return TRUE;
        }
        if (nCode == CN_COMMAND)
            return OnNewItem(nID);
        if (auto *pCmdUI = static_cast<CCmdUI *>(pExtra))
            OnUpdateNewItem(pCmdUI);
        return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CSplitterFrame::OnNewItem(UINT nID)
{
    if (!IsNewCommandAllowed(nID))
        return TRUE;
    CreateNewItem(MakeNewCommandItem(nID));
    return TRUE;
}

void CSplitterFrame::OnUpdateNewItem(CCmdUI *pCmdUI)
{
    pCmdUI->Enable(CanMakeNewCommandItem(pCmdUI->m_nID) && IsNewCommandAllowed(pCmdUI->m_nID));
}

// ---- List commands ----------------------------------------------------------------------

int CSplitterFrame::ListRowCount() const
{
    return theApp.m_pListView ? theApp.m_pListView->GetListCtrl().GetItemCount() : 0;
}

int CSplitterFrame::ListSelectedCount() const
{
    return theApp.m_pListView ? int(theApp.m_pListView->GetListCtrl().GetSelectedCount()) : 0;
}

void CSplitterFrame::OnFind()
{
    CSAFindDlg dlg;
    dlg.DoModal();
}

void CSplitterFrame::OnUpdateFind(CCmdUI *pCmdUI) { pCmdUI->Enable(theApp.m_pListView && ListRowCount() > 0); }

void CSplitterFrame::OnProperties()
{
    if (theApp.m_pListView)
        theApp.m_pListView->OpenSelectedItem();
}

void CSplitterFrame::OnUpdateProperties(CCmdUI *pCmdUI)
{
    pCmdUI->Enable(IsListViewActive() && ListSelectedCount() > 0);
}

void CSplitterFrame::OnSelectAll()
{
    if (theApp.m_pListView)
        theApp.m_pListView->SetAllSelected(LVIS_SELECTED);
}

void CSplitterFrame::OnUpdateSelectAll(CCmdUI *pCmdUI) { pCmdUI->Enable(IsListViewActive() && ListRowCount() > 0); }

void CSplitterFrame::OnInvertSelection()
{
    if (theApp.m_pListView)
        theApp.m_pListView->InvertSelection();
}

void CSplitterFrame::OnUpdateInvertSelection(CCmdUI *pCmdUI) { pCmdUI->Enable(ListRowCount() > 0); }

static int ViewModeOf(UINT nID)
{
    return nID == CSplitterFrame::CMD_VIEW_LARGE_ICONS ? 0 : nID == CSplitterFrame::CMD_VIEW_SMALL_ICONS ? 2 : 3;
}

void CSplitterFrame::OnViewMode(UINT nID)
{
    int nMode = ViewModeOf(nID);
    if (theApp.m_pListView && theApp.m_pListView->GetViewMode() != nMode)
        theApp.m_pListView->SetViewMode(nMode);
}

void CSplitterFrame::OnUpdateViewMode(CCmdUI *pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetRadio(theApp.m_pListView && theApp.m_pListView->GetViewMode() == ViewModeOf(pCmdUI->m_nID));
}

void CSplitterFrame::OnHelpTopics() { theApp.WinHelp(0, HELP_FINDER); }

void CSplitterFrame::OnDelete()
{
    if (theApp.m_pListView)
        theApp.m_pListView->RunDeleteDialog();
}

void CSplitterFrame::OnUpdateDelete(CCmdUI *pCmdUI)
{
    pCmdUI->Enable(theApp.m_pListView && theApp.m_pListView->CanDeleteItems() && IsListViewActive() &&
                   ListSelectedCount() > 0);
}

void CSplitterFrame::OnServerChoice() { SARunEmptyServerChoice(); }

void CSplitterFrame::OnRefresh()
{
    if (theApp.m_pListView)
        theApp.m_pListView->RefreshByTypeCode();
}

// Refresh reads the shown kind again: it is enabled whenever a kind is shown, also while the
// tree keeps the focus right after the kind was opened there (F5 follows the same rule).
void CSplitterFrame::OnUpdateRefresh(CCmdUI *pCmdUI)
{
    CSASplitCntrDoc *pDoc = GetListViewDocument();
    pCmdUI->Enable(theApp.m_pListView && pDoc && pDoc->CanReShow());
}

void CSplitterFrame::OnOpenByName()
{
    CSAOpenDlg dlg;
    dlg.DoModal();
}

BOOL CSplitterFrame::CanCopyShownKind() const
{
    // A copy runs the kind's editor: like New, Copy waits for the kind's editor.
    CSASplitCntrDoc *pDoc = GetListViewDocument();
    return pDoc && SAKindHasEditor(pDoc->GetTypeCode());
}

void CSplitterFrame::OnCopy()
{
    if (CanCopyShownKind())
        CopySelectedItems();
}

void CSplitterFrame::OnUpdateCopy(CCmdUI *pCmdUI)
{
    pCmdUI->Enable(theApp.m_pListView && theApp.m_pListView->CanCopyItems() && IsListViewActive() &&
                   ListSelectedCount() > 0 && theApp.m_pListView->GetDocument() && CanCopyShownKind());
}

// Opening the menu that holds Exit forgets the tree's server; Exit keeps the framework's
// state.
void CSplitterFrame::OnUpdateAppExit(CCmdUI *) { SetContextServer(nullptr); }

void CSplitterFrame::OnViewToolbar()
{
    if (!m_wndToolBar.GetSafeHwnd())
        return;
    m_wndToolBar.ShowWindow(m_wndToolBar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
    RecalcLayout();
}

void CSplitterFrame::OnUpdateViewToolbar(CCmdUI *pCmdUI)
{
    pCmdUI->SetCheck(m_wndToolBar.GetSafeHwnd() && m_wndToolBar.IsWindowVisible());
}

void CSplitterFrame::OnComboEditChange()
{
    CSAContainerView *pList = GetListView();
    if (!pList)
        return;
    CString strText;
    m_wndHistoryCombo.GetWindowText(strText);
    const BOOL bFound = pList->FindItemByPrefix(strText, m_bComboFocused);
    m_bComboFocused = FALSE;
    // A search that finds nothing says so in the status bar, and Enter then says it as Find
    // does; an empty box searches for nothing.
    m_bComboNoMatch = !bFound && !strText.IsEmpty();
    if (m_bComboNoMatch) {
        CString strMessage;
        strMessage.FormatMessage(LoadResString(IDS_NO_MATCH), strText.GetString());
        SetMessageText(strMessage);
    } else {
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    }
}

void CSplitterFrame::OnComboSelEndOk()
{
    int nSel = m_wndHistoryCombo.GetCurSel();
    if (nSel >= 0) {
        CString strText;
        m_wndHistoryCombo.GetLBText(nSel, strText);
        m_wndHistoryCombo.SetWindowText(strText);
    }
    OnComboEditChange();
}
