// Property sheets and their pages.
#include "afxdlgimpl.h"
#include "afxres.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QWheelEvent>
#include <algorithm>

// ---------------------------------------------------------------------------------------
// Property pages
CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) { Construct(nIDTemplate, nIDCaption); }

// The help ID follows the template ID. A nonzero caption sets PSP_USETITLE and loads the title
// text, which GetTitle then prefers over the template's caption; a zero caption leaves dwFlags as
// it was.
void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    m_nIDTemplate = nIDTemplate;
    m_nIDHelp = nIDTemplate;
    m_nIDCaption = nIDCaption;
    m_psp.pszTemplate = nIDTemplate;
    if (nIDCaption) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = LoadResString(nIDCaption);
    }
}

// The first activation after CreatePage skips UpdateData(FALSE), because OnInitDialog has just
// filled the controls; each later activation pushes the member values back into the controls.
BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// A FALSE result (data that fails validation) makes SetActivePage and ApplyAll keep this page
// shown.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// ApplyAll treats FALSE from an override as a failed apply that keeps the sheet open; this default
// always succeeds.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
// DoCancel calls OnReset on every page that has a widget, so by default each created page gets
// OnCancel.
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
BOOL CPropertyPage::PreTranslateMessage(MSG *) { return FALSE; }

// The flag is stored as exactly TRUE or FALSE, and the sheet then recomputes the Apply button from
// all created pages.
void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bModified = bChanged ? TRUE : FALSE;
    if (m_pSheet)
        m_pSheet->PageModified();
}

// Uses the caption set by Construct when it is present and non-empty, otherwise the dialog
// template's caption; a template that cannot be loaded gives an empty title.
CString CPropertyPage::GetTitle() const
{
    if ((m_psp.dwFlags & PSP_USETITLE) && !m_psp.pszTitle.IsEmpty())
        return m_psp.pszTitle;
    AfxDlgTemplate tpl;
    CString err;
    if (AfxLoadDialogTemplate(m_nIDTemplate, tpl, err))
        return tpl.caption;
    return CString();
}

// ---------------------------------------------------------------------------------------
// Property sheets
namespace {
// The tab bar never changes its own current tab. Clicks and Left/Right keys go through
// onUserSelect so that the sheet can refuse the switch, and wheel events are swallowed so
// scrolling cannot flip pages.
class SheetTabBar : public QTabBar {
public:
    explicit SheetTabBar(QWidget *parent) : QTabBar(parent) { setDrawBase(true); }
    std::function<void(int)> onUserSelect;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        int i = tabAt(e->position().toPoint());
        // Only a left click on a different tab asks for a switch. The event is accepted in every
        // case, so QTabBar never moves the current tab itself.
        if (e->button() == Qt::LeftButton && i >= 0 && i != currentIndex() && onUserSelect)
            onUserSelect(i);
        e->accept();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        int n = count();
        if (n > 0 && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && onUserSelect) {
            // The index wraps around: with n = 3 and tab 0 current, Left gives ((0 - 1) % 3 + 3) %
            // 3 = 2, and Right on tab 2 gives 0.
            onUserSelect(((currentIndex() + (e->key() == Qt::Key_Right ? 1 : -1)) % n + n) % n);
            e->accept();
            return;
        }
        QTabBar::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent *e) override { e->accept(); }
};
}  // namespace

enum : int { AFX_IDC_TAB_CONTROL = 12320 };

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd *pParentWnd, UINT iSelectPage)
{
    Construct(LoadResString(nIDCaption), pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

// Tears down the window when the sheet object dies while its window still exists.
CPropertySheet::~CPropertySheet()
{
    if (GetWidget())
        DestroyWindow();
}

// A null caption becomes empty. The start page is stored unchecked; OnInitDialog falls back to
// page 0 when it is out of range.
void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption ? pszCaption : "";
    m_psh.pszCaption = m_strCaption;
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

// Only the PSH_PROPTITLE bit of nStyle reaches dwFlags. With that bit, "Disk" becomes "Properties
// for Disk". A sheet that is open retitles its window at once.
void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    CString t = lpszText ? lpszText : "";
    m_psh.dwFlags = (m_psh.dwFlags & ~DWORD(PSH_PROPTITLE)) | (nStyle & PSH_PROPTITLE);
    m_strCaption = (nStyle & PSH_PROPTITLE) ? CString("Properties for ") + t : t;
    m_psh.pszCaption = m_strCaption;
    if (GetWidget())
        GetWidget()->setWindowTitle(m_strCaption.ToQString());
}

// Null and duplicate pages are ignored. A tab is added here only while the sheet window exists;
// otherwise DoModal adds tabs for all pages. The page itself is created only when it is first
// shown.
void CPropertySheet::AddPage(CPropertyPage *pPage)
{
    if (!pPage || std::find(m_pages.begin(), m_pages.end(), pPage) != m_pages.end())
        return;
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    if (auto *tb = static_cast<QTabBar *>(m_pTabBar))
        tb->addTab(pPage->GetTitle().ToQString());
}

void CPropertySheet::RemovePage(CPropertyPage *pPage) { RemovePage(GetPageIndex(pPage)); }

// Out-of-range indices do nothing. The page's window is destroyed and the page leaves
// m_creationOrder, so PageModified no longer counts it. On a live sheet, removing the active page
// shows the page now at its index, or the last page; removing an earlier page shifts m_nActive
// down, so active 3 with page 1 removed becomes active 2.
void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage *page = m_pages[size_t(nPage)];
    bool wasActive = nPage == m_nActive;
    m_pages.erase(m_pages.begin() + nPage);
    if (auto *tb = static_cast<QTabBar *>(m_pTabBar)) {
        QSignalBlocker b(tb);
        tb->removeTab(nPage);
    }
    if (page->GetWidget())
        page->DestroyWindow();
    m_creationOrder.erase(std::remove(m_creationOrder.begin(), m_creationOrder.end(), page), m_creationOrder.end());
    page->m_pSheet = nullptr;
    if (!GetWidget())
        return;
    if (wasActive) {
        m_nActive = -1;
        if (!m_pages.empty())
            ShowPage(std::min(nPage, GetPageCount() - 1));
    } else if (m_nActive > nPage) {
        --m_nActive;
    }
}

// Any index outside the list gives null, including -1 from GetPageIndex or from a sheet that has
// shown no page yet.
CPropertyPage *CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage *pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

// Before the window exists, the "active" page is the requested start page. Afterwards it is
// m_nActive, which stays -1 (no page) until the first ShowPage.
CPropertyPage *CPropertySheet::GetActivePage() const
{
    return GetWidget() ? GetPage(m_nActive) : GetPage(int(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const { return GetWidget() ? m_nActive : int(m_psh.nStartPage); }

BOOL CPropertySheet::SetActivePage(CPropertyPage *pPage) { return SetActivePage(GetPageIndex(pPage)); }

// Without a window this only records the start page. With one, choosing the current page does
// nothing; otherwise the current page's OnKillActive must succeed before the switch, so a page
// with invalid data stays shown.
BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!GetWidget()) {
        m_psh.nStartPage = UINT(nPage);
        return TRUE;
    }
    if (nPage == m_nActive)
        return TRUE;
    if (CPropertyPage *cur = GetPage(m_nActive))
        if (!cur->OnKillActive())
            return FALSE;
    ShowPage(nPage);
    return TRUE;
}

// Builds the page's widget inside the page area, filling it and hidden, and resets the
// first-activation and modified flags. It then records the creation order and runs OnInitDialog.
// If the template cannot be created, it returns FALSE and the page stays without a widget.
BOOL CPropertySheet::CreatePage(CPropertyPage *pPage)
{
    pPage->m_pSheet = this;
    pPage->m_bFirstSetActive = TRUE;
    pPage->m_bModified = FALSE;
    if (!pPage->CreateFromTemplate(m_pPageArea, TRUE))
        return FALSE;
    QWidget *w = pPage->GetWidget();
    w->setGeometry(QRect(QPoint(0, 0), m_pPageArea->size()));
    w->hide();
    m_creationOrder.push_back(pPage);
    pPage->OnInitDialog();
    return TRUE;
}

// Creates the page on its first showing, hides the old page, moves the tab with its signals
// blocked, shows the new page and calls its OnSetActive. Focus moves to the new page's first item
// only when focus was inside the old page or nothing had focus, so focus on the tab bar or a
// button stays where it is.
void CPropertySheet::ShowPage(int nPage)
{
    CPropertyPage *page = GetPage(nPage);
    if (!page)
        return;
    if (!page->GetWidget() && !CreatePage(page))
        return;
    if (m_bEnded && !page->GetWidget())
        return;
    QWidget *fw = QApplication::focusWidget();
    CPropertyPage *old = GetPage(m_nActive);
    bool focusInOld = old && old->GetWidget() && fw && old->GetWidget()->isAncestorOf(fw);
    if (old && old != page && old->GetWidget())
        old->GetWidget()->hide();
    m_nActive = nPage;
    if (auto *tb = static_cast<QTabBar *>(m_pTabBar)) {
        QSignalBlocker b(tb);
        tb->setCurrentIndex(nPage);
    }
    if (page->GetWidget())
        page->GetWidget()->show();
    page->OnSetActive();
    if ((focusInOld || !QApplication::focusWidget()) && page->GetWidget())
        if (CWnd *first = AfxFirstFocusItem(page))
            first->GetWidget()->setFocus(Qt::TabFocusReason);
}

// The page area takes the size of the largest page template, each converted from dialog units with
// its own font: width = cx * base.cx / 4, height = cy * base.cy / 8. For example, cx 200 with a
// base width of 8 gives 400 pixels. Pages whose template fails to load are skipped.
void CPropertySheet::LayoutSheet()
{
    QWidget *w = GetWidget();
    const int margin = 7;
    QSize page(0, 0);
    for (CPropertyPage *p : m_pages) {
        AfxDlgTemplate tpl;
        CString err;
        if (!AfxLoadDialogTemplate(p->GetTemplateID(), tpl, err))
            continue;
        QFont f = QApplication::font();
        if (tpl.fontSize > 0)
            f.setPointSize(tpl.fontSize);
        CSize base = AfxGetDialogBaseUnits(f);
        page = page.expandedTo(QSize(AfxMulDiv(tpl.cx, base.cx, 4), AfxMulDiv(tpl.cy, base.cy, 8)));
    }
    auto *tb = static_cast<QTabBar *>(m_pTabBar);
    // Every tab in view, as a sheet whose tabs do not fit in one row shows them all (in
    // rows): a tab row wider than the pages widens the sheet, so that no tab hides behind
    // scroll arrows.
    page.setWidth(std::max(page.width(), tb->sizeHint().width()));
    int tabH = tb->sizeHint().height();
    tb->setGeometry(margin, margin, page.width(), tabH);
    m_pPageArea->setGeometry(margin, margin + tabH, page.width(), page.height());
    int y = margin + tabH + page.height() + margin;
    // Buttons are 75 by 23 pixels with 6 pixels between them.
    int bw = 75, bh = 23, gap = 6;
    std::vector<CWnd *> buttons;
    for (int id : {int(IDOK), int(IDCANCEL), int(ID_APPLY_NOW), int(IDHELP)})
        if (CWnd *b = GetDlgItem(id))
            buttons.push_back(b);
    // Buttons are placed right to left, ending at the page area's right edge, in the fixed order
    // OK, Cancel, Apply, Help; a missing button leaves no gap. With all four buttons, a margin of
    // 7 and a page width of 400, Help starts at x = 332, Apply at 251, Cancel at 170 and OK at 89.
    int x = margin + page.width();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        x -= bw;
        (*it)->GetWidget()->setGeometry(x, y, bw, bh);
        x -= gap;
    }
    const QSize size(margin + page.width() + margin, y + bh + margin);
    // A window whose minimum size equals its maximum size would ignore resize(), so its fixed size
    // is replaced instead.
    if (w->minimumSize() == w->maximumSize())
        w->setFixedSize(size);   // shown already: the sheet keeps a fixed size
    else
        w->resize(size);
}

// Returns -1 when the sheet is already running, has no pages, or any page template fails to load.
// OnInitDialog shows the start page before the window appears. If that ended the dialog or
// destroyed the window, the modal loop is skipped. The result is the ID given to EndDialog, or -1
// when none was given. The window and child pointers are cleared afterwards, so DoModal can run
// again.
INT_PTR CPropertySheet::DoModal()
{
    if (GetWidget() || m_pages.empty())
        return -1;
    for (CPropertyPage *p : m_pages) {
        AfxDlgTemplate tpl;
        CString err;
        if (!AfxLoadDialogTemplate(p->GetTemplateID(), tpl, err)) {
            qWarning("%s", err.GetString());
            return -1;
        }
    }
    CWnd *owner = AfxDefaultDialogOwner(m_pParentWnd);
    m_bEnded = FALSE;
    m_nModalResult = -1;
    m_nActive = -1;
    m_creationOrder.clear();
    QWidget *ownerWidget = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
    // The owner may be destroyed while the sheet runs; the QPointer then hands null to
    // AfxActivateOwnerAfterModal.
    QPointer<QWidget> ownerWindow = ownerWidget;
    auto *w = new AfxDialogWindow(ownerWidget);
    w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint);
    w->setWindowTitle(m_strCaption.ToQString());
    AfxSetWidgetStyle(w, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_CONTROLPARENT);
    Attach(w, TRUE);
    SetOwner(owner);

    auto *tb = new SheetTabBar(w);
    tb->setFocusPolicy(Qt::TabFocus);
    AfxSetWidgetStyle(tb, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0);
    AfxSetWidgetCtrlID(tb, AFX_IDC_TAB_CONTROL);
    m_pTabBar = tb;
    for (CPropertyPage *p : m_pages)
        tb->addTab(p->GetTitle().ToQString());
    // Tab clicks and arrow keys go through SetActivePage, so the current page's OnKillActive can
    // refuse the switch.
    tb->onUserSelect = [this](int i) { SetActivePage(i); };
    m_pPageArea = new QWidget(w);
    AfxSetWidgetStyle(m_pPageArea, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    const DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    AfxCreateControl(AfxControlKind::Button, bs | BS_DEFPUSHBUTTON | WS_GROUP, 0, "OK", IDOK, w);
    AfxCreateControl(AfxControlKind::Button, bs, 0, "Cancel", IDCANCEL, w);
    // Apply exists unless PSH_NOAPPLYNOW is set, and it starts disabled until a page reports a
    // change through SetModified.
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
        CWnd *apply = AfxCreateControl(AfxControlKind::Button, bs, 0, "&Apply", ID_APPLY_NOW, w);
        apply->EnableWindow(FALSE);
    }
    if (m_psh.dwFlags & PSH_HASHELP)
        AfxCreateControl(AfxControlKind::Button, bs, 0, "Help", IDHELP, w);
    LayoutSheet();

    AfxPushModalWindow(this);
    AfxModalLoopEnter();
    // The guard becomes null when OnInitDialog destroys the window.
    QPointer<QWidget> guard = w;
    OnInitDialog();
    if (!m_bEnded && guard) {
        AfxShowModalWindow(w, owner);
        CPropertyPage *page = GetActivePage();
        // Focus goes to the first item of the active page, else the first item of the sheet, else
        // the first tab stop.
        CWnd *first = page ? AfxFirstFocusItem(page) : nullptr;
        if (!first)
            first = AfxFirstFocusItem(this);
        if (!first)
            first = GetNextDlgTabItem(nullptr, FALSE);
        if (first)
            first->GetWidget()->setFocus(Qt::TabFocusReason);
        AfxRunModalLoop(this, 0, m_pLoop, m_bEnded, [this](int n) { EndDialog(n); });
    }
    AfxModalLoopLeave();
    AfxPopModalWindow(this);
    int result = m_nModalResult;
    if (GetWidget())
        DestroyWindow();
    m_pTabBar = nullptr;
    m_pPageArea = nullptr;
    m_nActive = -1;
    AfxActivateOwnerAfterModal(ownerWindow);
    return result;
}

BOOL CPropertySheet::OnInitDialog()
{
    int start = int(m_psh.nStartPage);
    if (start < 0 || start >= GetPageCount())
        start = 0;
    ShowPage(start);
    return TRUE;
}

// Called before the loop starts (for example from OnInitDialog), this only sets m_bEnded, which
// makes DoModal skip the loop.
void CPropertySheet::EndDialog(int nEndID)
{
    m_nModalResult = nEndID;
    m_bEnded = TRUE;
    if (m_pLoop)
        static_cast<QEventLoop *>(m_pLoop)->exit(0);
}

// Once Cancel is disabled, OnClose ignores requests to close the window.
void CPropertySheet::CancelToClose()
{
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->SetWindowText("Close");
    if (CWnd *cancel = GetDlgItem(IDCANCEL))
        cancel->EnableWindow(FALSE);
}

// Apply is enabled while any created page is flagged as modified. A flag set before the page was
// created is not counted, and CreatePage clears it.
void CPropertySheet::PageModified()
{
    CWnd *apply = GetDlgItem(ID_APPLY_NOW);
    if (!apply)
        return;
    bool any = false;
    for (CPropertyPage *p : m_creationOrder)
        any = any || p->m_bModified;
    apply->EnableWindow(any);
}

// The active page must first pass OnKillActive. Each created page then gets OnApply in sheet
// order, over a copy of the list so that removals during OnApply do not disturb the loop. When
// every page succeeds, all flags are cleared, Apply is disabled, and the sheet either closes with
// IDOK or re-activates the current page so its controls are reloaded.
BOOL CPropertySheet::ApplyAll(BOOL bClose)
{
    if (CPropertyPage *cur = GetActivePage())
        if (!cur->OnKillActive())
            return FALSE;
    for (CPropertyPage *p : std::vector<CPropertyPage *>(m_pages)) {
        if (!p->GetWidget())
            continue;  // never shown in this run: nothing to apply
        const int nActiveBefore = m_nActive;
        if (!p->OnApply()) {
            // The sheet stays open; a page that failed becomes the shown one, unless it showed
            // a page of its own choice (the page with what is to be corrected).
            int i = GetPageIndex(p);
            if (m_nActive != nActiveBefore)
                return FALSE;
            // Calling OnSetActive on the page already shown reloads its controls from its data.
            if (i >= 0 && i != m_nActive)
                ShowPage(i);
            else if (CPropertyPage *cur = GetActivePage())
                cur->OnSetActive();
            return FALSE;
        }
        // A page whose OnApply ended the dialog stops the loop, and the remaining pages are not
        // applied.
        if (m_bEnded)
            return TRUE;
    }
    for (CPropertyPage *p : m_pages)
        p->m_bModified = FALSE;
    PageModified();
    if (bClose)
        EndDialog(IDOK);
    else if (CPropertyPage *cur = GetActivePage())
        cur->OnSetActive();
    return TRUE;
}

// The active page's OnQueryCancel can veto. Otherwise every created page gets OnReset before the
// sheet closes with IDCANCEL.
void CPropertySheet::DoCancel()
{
    if (CPropertyPage *cur = GetActivePage())
        if (!cur->OnQueryCancel())
            return;
    for (CPropertyPage *p : std::vector<CPropertyPage *>(m_pages))
        if (p->GetWidget())
            p->OnReset();
    EndDialog(IDCANCEL);
}

// The base handler gets the first chance. Here only BN_CLICKED from the four sheet buttons is
// handled: OK applies and closes, Apply applies and stays open.
BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDOK:
        ApplyAll(TRUE);
        return TRUE;
    case IDCANCEL:
        DoCancel();
        return TRUE;
    case ID_APPLY_NOW:
        ApplyAll(FALSE);
        return TRUE;
    case IDHELP:
        SendHelp();
        return TRUE;
    default:
        return FALSE;
    }
}

// The window's close request acts as a Cancel click, and is ignored while Cancel is disabled
// (after CancelToClose).
void CPropertySheet::OnClose()
{
    CWnd *cancel = GetDlgItem(IDCANCEL);
    if (cancel && !cancel->IsWindowEnabled())
        return;
    OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Ctrl+Tab and Ctrl+PageDown go to the next page, Ctrl+Shift+Tab and Ctrl+PageUp to the previous
// one, wrapping around: with 4 pages on page 0, a step of -1 gives page 3. The key is consumed
// even when OnKillActive refuses the switch. All other keys get the dialog's key handling.
BOOL CPropertySheet::PreTranslateMessage(MSG *pMsg)
{
    if (pMsg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetPageCount() > 0) {
        int vk = int(pMsg->wParam);
        int step = 0;
        if (vk == VK_TAB)
            step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        else if (vk == VK_NEXT)
            step = 1;
        else if (vk == VK_PRIOR)
            step = -1;
        if (step) {
            int n = GetPageCount();
            SetActivePage(((m_nActive + step) % n + n) % n);
            return TRUE;
        }
    }
    return CDialog::HandleDialogKey(this, pMsg);
}
