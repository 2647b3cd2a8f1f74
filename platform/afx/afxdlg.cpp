// CDialog: dialogs made from templates, modal and modeless, their keys, and dialog data exchange.
#include "afxdlgimpl.h"
#include "afxcmn.h"
#include "afxres.h"
#include "afxsvc.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// The 52 letters' total advance divided by 26 is twice the average width, and (x + 1) / 2 rounds
// it half up: a total of 364 pixels gives 14, then 15 / 2 = 7. The height is the font's line
// height.
CSize AfxGetDialogBaseUnits(const QFont &font)
{
    QFontMetrics fm(font);
    int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((cx / 26 + 1) / 2, fm.height());
}

// Makes a control from a registered class with a placeholder 10 by 10 rectangle;
// CreateFromTemplate sets its real geometry afterwards. When the parent has no window object or
// Create fails, the object is deleted and null is returned.
template <class T> static CWnd *makeCommonControl(const AfxDlgItemTemplate &item, QWidget *parent)
{
    CWnd *parentWnd = CWnd::FromWidget(parent);
    auto *ctl = new T;
    if (!parentWnd || !ctl->Create(item.style, CRect(0, 0, 10, 10), parentWnd, UINT(item.id))) {
        delete ctl;
        return nullptr;
    }
    AfxMakeAutoHandle(ctl);
    return ctl;
}

// Width goes in the low word and height in the high word, both from the application font.
LONG GetDialogBaseUnits()
{
    CSize b = AfxGetDialogBaseUnits(QApplication::font());
    return MAKELONG(b.cx, b.cy);
}

// The map is a function-local static, so it exists before its first use by a registration or a
// lookup. Keys are lower-case class names; two tree and list entries are present from the start.
static std::map<std::string, AfxControlFactory> &controlFactories()
{
    static std::map<std::string, AfxControlFactory> m = {
        {"systreeview32", &makeCommonControl<CTreeCtrl>},
        {"syslistview32", &makeCommonControl<CListCtrl>},
    };
    return m;
}

// The name is lower-cased so lookups ignore case; registering the same name again replaces the
// earlier factory, and a null name registers under the empty key.
void AfxRegisterControlClass(const char *className, AfxControlFactory factory)
{
    CString key(className ? className : "");
    key.MakeLower();
    controlFactories()[key.str()] = std::move(factory);
}

// ---------------------------------------------------------------------------------------
// Hooks
static AFX_MODAL_LOOP_HOOK g_modalLoopHook = nullptr;
static AFX_MODAL_TEST_HOOK g_modalTestHook = nullptr;
void AfxSetModalLoopHook(AFX_MODAL_LOOP_HOOK pfn) { g_modalLoopHook = pfn; }
// Enter suspends the wait cursor before the hook sees true; leave calls the hook first and then
// resumes the cursor, the mirror order.
void AfxModalLoopEnter()
{
    AfxSuspendWaitCursor();
    if (g_modalLoopHook)
        g_modalLoopHook(true);
}
void AfxModalLoopLeave()
{
    if (g_modalLoopHook)
        g_modalLoopHook(false);
    AfxResumeWaitCursor();
}
void AfxSetModalTestHook(AFX_MODAL_TEST_HOOK pfn) { g_modalTestHook = pfn; }
AFX_MODAL_TEST_HOOK AfxGetModalTestHook() { return g_modalTestHook; }

static AFX_DDX_MESSAGE_HANDLER g_ddxMessage = nullptr;
void AfxSetDdxMessageHandler(AFX_DDX_MESSAGE_HANDLER pfn) { g_ddxMessage = pfn; }

// A handler set with AfxSetDdxMessageHandler replaces the message box, so validation messages can
// be captured without a modal box.
static void ddxMessage(CWnd *pDlg, const CString &text)
{
    if (g_ddxMessage)
        g_ddxMessage(pDlg, text);
    else
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------------------
// Window classes of dialogs and pages
AfxDialogWindow::AfxDialogWindow(QWidget *parent) : QDialog(parent) { setProperty("afxDialog", true); }

// Keys go to QWidget rather than QDialog, so Qt's own Enter and Escape handling never runs; dialog
// keys are left to HandleDialogKey.
void AfxDialogWindow::keyPressEvent(QKeyEvent *e) { QWidget::keyPressEvent(e); }  // no Qt dialog keys

// The Qt close is ignored and OnClose decides; CDialog::OnClose turns it into an IDCANCEL click,
// so the window closes only if that command ends the dialog.
void AfxDialogWindow::closeEvent(QCloseEvent *e)
{
    e->ignore();
    if (CWnd *w = CWnd::FromWidget(this))
        w->OnClose();
}

// Qt's reject, from Escape or the window manager, takes the same OnClose route instead of hiding
// the dialog.
void AfxDialogWindow::reject()
{
    if (CWnd *w = CWnd::FromWidget(this))
        w->OnClose();
}

namespace {
class PageWindow : public QWidget {
public:
    explicit PageWindow(QWidget *parent) : QWidget(parent) {}
};

// Class names match without regard to case. For an unknown name known is cleared and Static is
// returned only as a filler that callers must not use.
AfxControlKind kindOf(const AfxDlgItemTemplate &item, bool &known)
{
    known = true;
    CString cls = item.className;
    cls.MakeLower();
    if (cls == "static")
        return AfxControlKind::Static;
    if (cls == "button")
        return AfxControlKind::Button;
    if (cls == "edit")
        return AfxControlKind::Edit;
    if (cls == "listbox")
        return AfxControlKind::ListBox;
    if (cls == "combobox")
        return AfxControlKind::ComboBox;
    if (cls == "msctls_updown32")
        return AfxControlKind::SpinButton;
    known = false;
    return AfxControlKind::Static;
}

// A label's text as shown: without the mnemonic mark.
QString shownText(const QLabel *label)
{
    // Each & not followed by another & is removed, then any remaining && becomes &: "&File &&
    // Edit" loses its first & and the second of the pair, giving "File & Edit".
    QString text = label->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text;
}

// A label's text as a name: as shown, without a closing colon.
QString nameOfLabel(const QLabel *label)
{
    // "Hours:" with trailing spaces becomes "Hours"; the second trim drops a space that stood
    // before the colon.
    QString name = shownText(label).trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

// Fields laid out as a table (a label heading each column, maybe one beginning each row, e.g.
// a day's hours and minutes) have no label of their own: each edit field or combo box takes
// its row's and its column's names ("Monday Hours"), or its column's alone. The column heading
// is the nearest label over the field's middle, when it names no control and starts right of
// the row's label: an instruction line over a labelled row heads nothing, nor does anything
// above it. A field named by some other label keeps that name.
void nameTableCells(const std::vector<CWnd *> &made)
{
    std::vector<QLabel *> labels;
    for (CWnd *c : made)
        if (auto *l = qobject_cast<QLabel *>(c->GetWidget()))
            labels.push_back(l);
    // A note on a field's line (the range after a number, say) belongs to that field: it heads
    // no column, so the field under it is not read with the note's words.
    auto besideAField = [&made](const QLabel *l) {
        // A label is beside a field when some edit field or combo box ends left of the label and
        // the label's vertical middle lies within that field's height.
        const QRect g = l->geometry();
        for (CWnd *c : made) {
            QWidget *f = c->GetWidget();
            if (!qobject_cast<QLineEdit *>(f) && !qobject_cast<QComboBox *>(f))
                continue;
            const QRect fg = f->geometry();
            if (fg.right() < g.left() && g.center().y() >= fg.top() && g.center().y() <= fg.bottom())
                return true;
        }
        return false;
    };
    for (CWnd *c : made) {
        QWidget *w = c->GetWidget();
        // Only focusable edit fields and combo boxes with no accessible name yet are named here;
        // names set earlier, as from a buddy label, are kept.
        if ((!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w)) || w->focusPolicy() == Qt::NoFocus
            || !w->accessibleName().isEmpty())
            continue;
        const QRect r = w->geometry();
        QLabel *row = nullptr;
        // The row label is the one ending left of the field with its vertical middle inside the
        // field; among several, the one reaching furthest right, the nearest, wins.
        for (QLabel *l : labels) {
            const QRect g = l->geometry();
            if (g.right() < r.left() && g.center().y() >= r.top() && g.center().y() <= r.bottom()
                && (!row || g.right() > row->geometry().right()))
                row = l;
        }
        if (row && nameOfLabel(row).isEmpty())
            continue;  // a row label the dialog fills in names the field
        QLabel *column = nullptr;  // the nearest label over the field's middle
        for (QLabel *l : labels) {
            const QRect g = l->geometry();
            // Column candidates end above the field's top and span its horizontal middle; the
            // lowest of them, nearest the field, wins.
            if (g.bottom() >= r.top() || r.center().x() < g.left() || r.center().x() > g.right())
                continue;
            if (besideAField(l))
                continue;
            if (!column || g.bottom() > column->geometry().bottom())
                column = l;
        }
        // A label that names no control has its window as buddy (to show its mnemonic).
        if (!column || (column->buddy() && column->buddy() != column->parentWidget())
            || (row && column->geometry().left() <= row->geometry().right()) || nameOfLabel(column).isEmpty())
            continue;
        // A field that some label other than its row label names as buddy already has a name
        // source and is left alone.
        bool namedElsewhere = false;
        for (QLabel *l : labels)
            namedElsewhere = namedElsewhere || (l->buddy() == w && l != row);
        if (namedElsewhere)
            continue;
        // A row label "Monday" and a column label "Hours:" give "Monday Hours"; with no row label
        // the column name "Hours" stands alone.
        w->setAccessibleName(row ? nameOfLabel(row) + QLatin1Char(' ') + nameOfLabel(column) : nameOfLabel(column));
    }
}

}  // namespace

// The product is taken in 64 bits so it cannot overflow, and half of c is added away from zero to
// round: (10, 7, 4) gives (70 + 2) / 4 = 18, (-10, 7, 4) gives -18. A zero divisor gives 0.
int AfxMulDiv(int a, int b, int c) { return c ? int((static_cast<long long>(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c) : 0; }

// The template is loaded, a top-level dialog or child page is built and attached, each control is
// made and placed, then labels get buddies and table cells get names. Any control that cannot be
// made destroys the whole window and answers FALSE.
BOOL CDialog::CreateFromTemplate(QWidget *parent, BOOL bChild)
{
    AfxDlgTemplate tpl;
    CString err;
    if (!AfxLoadDialogTemplate(m_nIDTemplate, tpl, err)) {
        qWarning("%s", err.GetString());
        return FALSE;
    }
    QWidget *w = bChild ? static_cast<QWidget *>(new PageWindow(parent)) : static_cast<QWidget *>(new AfxDialogWindow(parent));
    QFont f = QApplication::font();
    if (tpl.fontSize > 0)
        f.setPointSize(tpl.fontSize);
    w->setFont(f);
    CSize base = AfxGetDialogBaseUnits(f);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height: with base 7 by 16, 200 by 100 units become 350 by 200 pixels.
    auto px = [&](int d) { return AfxMulDiv(d, base.cx, 4); };
    auto py = [&](int d) { return AfxMulDiv(d, base.cy, 8); };
    w->resize(px(tpl.cx), py(tpl.cy));
    // Pages get WS_EX_CONTROLPARENT, and DS_CONTEXTHELP becomes WS_EX_CONTEXTHELP so the window
    // flags below can show the help button.
    DWORD exStyle = tpl.exStyle | (bChild ? WS_EX_CONTROLPARENT : DWORD(0));
    if (tpl.style & DS_CONTEXTHELP)
        exStyle |= WS_EX_CONTEXTHELP;
    AfxSetWidgetStyle(w, tpl.style, exStyle);
    if (!bChild) {
        // With CustomizeWindowHint only the listed buttons appear: a title bar, plus the close and
        // system menu only for WS_SYSMENU.
        Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (tpl.style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (exStyle & WS_EX_CONTEXTHELP)
            flags |= Qt::WindowContextHelpButtonHint;
        w->setWindowFlags(flags);
        w->setWindowTitle(tpl.caption.ToQString());
    }
    if (!Attach(w, TRUE)) {
        delete w;
        return FALSE;
    }
    std::vector<CWnd *> made;
    for (const AfxDlgItemTemplate &item : tpl.items) {
        bool known = false;
        AfxControlKind kind = kindOf(item, known);
        CWnd *ctl = nullptr;
        if (known) {
            ctl = AfxCreateControl(kind, item.style, item.exStyle, item.text, item.id, w);
        } else {
            CString key = item.className;
            key.MakeLower();
            AfxRegisterCommonControls();   // the tree and list controls (afxcmn)
            auto it = controlFactories().find(key.str());
            // A class with no factory aborts the dialog: DestroyWindow removes what was built so
            // far and FALSE is returned.
            if (it == controlFactories().end()) {
                qWarning("dialog template %u: control class \"%s\" is not available", m_nIDTemplate,
                         item.className.GetString());
                DestroyWindow();
                return FALSE;
            }
            ctl = it->second(item, w);
            // Factory-made controls get the template's style and ID here; the standard kinds got
            // them inside AfxCreateControl.
            if (ctl && ctl->GetWidget()) {
                AfxSetWidgetStyle(ctl->GetWidget(), item.style, item.exStyle);
                AfxSetWidgetCtrlID(ctl->GetWidget(), item.id);
            }
        }
        if (!ctl || !ctl->GetWidget()) {
            qWarning("dialog template %u: control %d could not be made", m_nIDTemplate, item.id);
            DestroyWindow();
            return FALSE;
        }
        QWidget *cw = ctl->GetWidget();
        int h = py(item.cy);
        // A combo box's template height includes its drop-down list, so the box itself is cut down
        // to its size hint.
        if (kind == AfxControlKind::ComboBox && known)
            h = std::min(h, cw->sizeHint().height());  // the template height includes the list
        int cx = item.cx, cy = h;
        // An SS_ICON static with zero width is set to 32 by 32 pixels, not converted from dialog
        // units.
        if (kind == AfxControlKind::Static && known && (item.style & SS_TYPEMASK) == SS_ICON && item.cx == 0) {
            cx = 32;
            cy = 32;
            cw->setGeometry(px(item.x), py(item.y), cx, cy);
        } else {
            cw->setGeometry(px(item.x), py(item.y), px(cx), cy);
        }
        // UDS_AUTOBUDDY pairs the spin with the control made just before it in template order; a
        // spin that comes first gets no buddy.
        if (kind == AfxControlKind::SpinButton && known && (item.style & UDS_AUTOBUDDY) && !made.empty())
            static_cast<CSpinButtonCtrl *>(ctl)->SetBuddy(made.back());
        made.push_back(ctl);
    }
    // Labels show their mnemonic and point at the control they name (the next one).
    for (size_t i = 0; i < made.size(); ++i) {
        // Labels with SS_NOPREFIX take part in no buddy pairing.
        auto *label = qobject_cast<QLabel *>(made[i]->GetWidget());
        if (!label || (made[i]->GetStyle() & SS_NOPREFIX))
            continue;
        // A label without a mnemonic names only a control right after it: an instruction line
        // followed by the control's own label names nothing.
        const bool mnemonic = label->text().contains(QRegularExpression(QStringLiteral("&[^&]")));
        for (size_t j = i + 1; j < made.size(); ++j) {
            QWidget *named = made[j]->GetWidget();
            if (!mnemonic && qobject_cast<QLabel *>(named))
                break;
            // Nor does it name a control wholly left of it: the last heading of a table is
            // followed by the first field of the first row.
            if (!mnemonic && named->geometry().right() < label->geometry().left())
                break;
            // The first later control that takes focus becomes the buddy; controls without focus,
            // such as group boxes and statics, are passed over.
            if (named->focusPolicy() != Qt::NoFocus) {
                label->setBuddy(named);
                const QString name = shownText(label);
                // Lists and trees take no name from their buddy label: give it to them.
                if (qobject_cast<QAbstractItemView *>(named) && named->accessibleName().isEmpty())
                    named->setAccessibleName(name);
                // Nor does the edit field of a combo box, which holds the focus while the box
                // has it: a screen reader would read an unnamed text field.
                if (auto *combo = qobject_cast<QComboBox *>(named))
                    if (QLineEdit *edit = combo->lineEdit(); edit && edit->accessibleName().isEmpty())
                        edit->setAccessibleName(name);
                break;
            }
        }
    }
    // Table naming runs after the buddy pass because it reads the labels' buddies to find labels
    // that already name a control.
    nameTableCells(made);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CDialog
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// The help ID starts as the template ID.
CDialog::CDialog(UINT nIDTemplate, CWnd *pParentWnd) : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    // A dialog object dying with its window still open destroys that window first.
    if (GetWidget())
        DestroyWindow();
}

// The owner is the explicit parent, else the current modal window, else the nearest window object
// above the active window, else none.
CWnd *AfxDefaultDialogOwner(CWnd *pParent)
{
    if (pParent)
        return pParent;
    if (CWnd *m = AfxGetModalWindow())
        return m;
    if (QWidget *aw = QApplication::activeWindow())
        return CWnd::FromWidgetOrAncestor(aw);
    return nullptr;
}

// The tab order is walked from its first item, passing over read-only single- and multi-line
// edits; on coming round to the first item again it gives null, so a dialog whose items are all
// read-only has no first focus item.
CWnd *AfxFirstFocusItem(CWnd *pDlg)
{
    CWnd *first = pDlg ? pDlg->GetNextDlgTabItem(nullptr, FALSE) : nullptr;
    for (CWnd *c = first; c;) {
        QWidget *w = c->GetWidget();
        auto *line = qobject_cast<QLineEdit *>(w);
        auto *multi = qobject_cast<QPlainTextEdit *>(w);
        if (!(line && line->isReadOnly()) && !(multi && multi->isReadOnly()))
            return c;
        c = pDlg->GetNextDlgTabItem(c, FALSE);
        if (c == first)
            break;
    }
    return nullptr;
}

static CWnd *firstTabStop(CWnd *pDlg)
{
    CWnd *first = AfxFirstFocusItem(pDlg);
    // When every tab item is read-only the first one still receives focus.
    return first ? first : pDlg->GetNextDlgTabItem(nullptr, FALSE);
}

void AfxShowModalWindow(QWidget *w, CWnd *owner)
{
    w->setWindowModality(Qt::ApplicationModal);
    // A dialog or sheet is as large as its template makes it: without a sizing border it can
    // be neither resized nor maximized (the window manager then offers no maximize button).
    if (!(AfxGetWidgetStyle(w) & WS_THICKFRAME)) {
        w->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
        w->setFixedSize(w->size());
    }
    // The window is centred on the owner's top-level frame; with no owner widget it keeps the
    // place Qt gives it.
    if (owner && owner->GetWidget()) {
        QRect area = owner->GetWidget()->window()->frameGeometry();
        QRect g(QPoint(0, 0), w->size());
        g.moveCenter(area.center());
        w->move(g.topLeft());
    }
    w->show();
    w->activateWindow();
}

void AfxActivateOwnerAfterModal(QWidget *ownerWindow)
{
    // The owner is held through a QPointer, so it is reactivated only if it still exists and is
    // visible.
    if (ownerWindow && ownerWindow->isVisible())
        ownerWindow->activateWindow();
}

// Runs the loop of a modal window that OnInitDialog has not ended yet; returns when ended.
void AfxRunModalLoop(CWnd *pWnd, UINT nIDTemplate, void *&loopSlot, BOOL &ended,
                     const std::function<void(int)> &endWith)
{
    // A test hook answering NoScript ends the dialog with IDCANCEL and no loop runs; any other
    // answer lets the real loop run.
    AFX_MODAL_TEST_HOOK hook = AfxGetModalTestHook();
    AfxModalHookResult r = hook ? hook(pWnd, nIDTemplate) : AfxModalHookResult::NotActive;
    if (r == AfxModalHookResult::NoScript) {
        endWith(IDCANCEL);
        return;
    }
    // OnInitDialog or the hook may already have ended the dialog, in which case no loop is
    // entered.
    if (ended)
        return;
    QEventLoop loop;
    // The slot points at the local loop only while it runs, so EndDialog can exit it and a later
    // EndDialog never reaches a finished loop.
    loopSlot = &loop;
    loop.exec(QEventLoop::DialogExec);
    loopSlot = nullptr;
}

// Answers -1 when the object already has a window or the template cannot be built; otherwise the
// value given to EndDialog, or -1 if the loop ended without one.
INT_PTR CDialog::DoModal()
{
    if (GetWidget())
        return -1;
    CWnd *owner = AfxDefaultDialogOwner(m_pParentWnd);
    m_bEnded = FALSE;
    m_nModalResult = -1;
    QWidget *ownerWidget = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
    // The owner window may be destroyed while the dialog runs, so it is tracked through a
    // QPointer.
    QPointer<QWidget> ownerWindow = ownerWidget;
    if (!CreateFromTemplate(ownerWidget, FALSE))
        return -1;
    SetOwner(owner);
    AfxPushModalWindow(this);
    AfxModalLoopEnter();
    // OnInitDialog may destroy the window itself; the QPointer then turns null and nothing is
    // shown.
    QPointer<QWidget> w = GetWidget();
    BOOL focusFirst = OnInitDialog();
    if (!m_bEnded && w) {
        AfxShowModalWindow(w, owner);
        if (focusFirst)
            if (CWnd *first = firstTabStop(this))
                GotoDlgCtrl(first);
        AfxRunModalLoop(this, m_nIDTemplate, m_pLoop, m_bEnded, [this](int n) { EndDialog(n); });
    }
    // Leaving and popping undo entering and pushing in reverse order, before the window is
    // destroyed.
    AfxModalLoopLeave();
    AfxPopModalWindow(this);
    int result = m_nModalResult;
    if (GetWidget())
        DestroyWindow();
    AfxActivateOwnerAfterModal(ownerWindow);
    return result;
}

// A modeless dialog is shown only if its template has WS_VISIBLE; TRUE is answered even when
// OnInitDialog ended or destroyed it.
BOOL CDialog::Create(UINT nIDTemplate, CWnd *pParentWnd)
{
    if (GetWidget())
        return FALSE;
    m_nIDTemplate = nIDTemplate;
    if (!m_nIDHelp)
        m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
    CWnd *owner = AfxDefaultDialogOwner(pParentWnd);
    m_bEnded = FALSE;
    if (!CreateFromTemplate(owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr, FALSE))
        return FALSE;
    SetOwner(owner);
    BOOL focusFirst = OnInitDialog();
    if (GetWidget() && (GetStyle() & WS_VISIBLE)) {
        GetWidget()->show();
        if (focusFirst)
            if (CWnd *first = firstTabStop(this))
                GotoDlgCtrl(first);
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    // Loading puts the member data into the controls before the dialog is shown.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed validation leaves the dialog open; the failing control already holds the focus.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Closing is sent as an IDCANCEL click through OnCommand, so the message map runs OnCancel or
// whatever handles that ID.
void CDialog::OnClose() { OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

void CDialog::DoDataExchange(CDataExchange *) {}

// No window gives FALSE. A CUserException, thrown by a missing control or by Fail, stops the
// exchange, leaving later controls unexchanged, and gives FALSE.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!GetWidget())
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException &) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    // A page ends its sheet.
    if (GetWidget() && !GetWidget()->isWindow()) {
        // A page's widget is not a window; if its parent is a property sheet, ending the page ends
        // the sheet.
        if (auto *sheet = dynamic_cast<CPropertySheet *>(GetParent())) {
            sheet->EndDialog(nResult);
            return;
        }
    }
    // The result is stored before the loop exits so DoModal reads it after the loop returns.
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    // A running modal loop is exited; otherwise a top-level window that is not the current modal
    // one is only hidden.
    if (m_pLoop)
        static_cast<QEventLoop *>(m_pLoop)->exit(0);
    else if (GetWidget() && GetWidget()->isWindow() && AfxGetModalWindow() != this)
        GetWidget()->hide();  // a modeless dialog hides; its owner destroys it
}

void CDialog::GotoDlgCtrl(CWnd *pWndCtrl)
{
    if (!pWndCtrl || !pWndCtrl->GetWidget())
        return;
    QWidget *w = pWndCtrl->GetWidget();
    // Tab reason plus select-all make focus by code look like tabbing in: an edit or editable
    // combo shows all its text selected.
    w->setFocus(Qt::TabFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(w))
        if (c->lineEdit())
            c->lineEdit()->selectAll();
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // The same unit conversion as the template, using the dialog's own font, or the application
    // font before the window exists.
    CSize base = AfxGetDialogBaseUnits(GetWidget() ? GetWidget()->font() : QApplication::font());
    lpRect->left = AfxMulDiv(lpRect->left, base.cx, 4);
    lpRect->right = AfxMulDiv(lpRect->right, base.cx, 4);
    lpRect->top = AfxMulDiv(lpRect->top, base.cy, 8);
    lpRect->bottom = AfxMulDiv(lpRect->bottom, base.cy, 8);
}

void CDialog::NextDlgCtrl()
{
    // Backward is FALSE here and TRUE in PrevDlgCtrl; with no next item the focus stays.
    if (CWnd *n = GetNextDlgTabItem(GetFocus(), FALSE))
        GotoDlgCtrl(n);
}

void CDialog::PrevDlgCtrl()
{
    if (CWnd *n = GetNextDlgTabItem(GetFocus(), TRUE))
        GotoDlgCtrl(n);
}

void CDialog::SetDefID(UINT nID)
{
    m_nDefID = nID;
    // Only push buttons with that ID are marked default and the rest are cleared; with ID 0 no
    // button matches unless one has ID 0.
    for (CWnd *c : AfxGetDialogControls(this))
        if (auto *pb = qobject_cast<QPushButton *>(c->GetWidget()))
            pb->setDefault(UINT(c->GetDlgCtrlID()) == nID);
}

CWnd *CDialog::GetDefaultButton() const
{
    // An ID set through SetDefID wins; otherwise the first push button with BS_DEFPUSHBUTTON in
    // control order.
    if (m_nDefID)
        return GetDlgItem(int(m_nDefID));
    for (CWnd *c : AfxGetDialogControls(this))
        if (qobject_cast<QPushButton *>(c->GetWidget()) && (c->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return c;
    return nullptr;
}

DWORD CDialog::GetDefID() const
{
    if (CWnd *b = GetDefaultButton())
        return DWORD(MAKELONG(b->GetDlgCtrlID(), DC_HASDEFID));
    // DC_HASDEFID is always in the high word; IDOK stands in when no default button exists.
    return DWORD(MAKELONG(IDOK, DC_HASDEFID));
}

BOOL CDialog::PreTranslateMessage(MSG *pMsg)
{
    // A page's widget is not a window, so a page never handles dialog keys here.
    if (!GetWidget() || !GetWidget()->isWindow())
        return FALSE;
    return HandleDialogKey(this, pMsg);
}

// ---------------------------------------------------------------------------------------
// Dialog keys
static CString mnemonicOf(CWnd *c)
{
    CString t;
    c->GetWindowText(t);
    // The first single & gives the mnemonic, upper-cased: "Save &As" gives "A", "A&&B" none. A
    // trailing & has nothing after it and is ignored.
    for (int i = 0; i + 1 < t.GetLength(); ++i) {
        if (t[i] != '&')
            continue;
        if (t[i + 1] == '&') {
            ++i;
            continue;
        }
        return CString(char(std::toupper(static_cast<unsigned char>(t[i + 1]))), 1);
    }
    return CString();
}

static bool isButtonWidget(CWnd *c) { return c && qobject_cast<QAbstractButton *>(c->GetWidget()); }

static bool isPushButton(CWnd *c) { return c && qobject_cast<QPushButton *>(c->GetWidget()); }

static bool isAutoRadio(CWnd *c)
{
    return c && qobject_cast<QRadioButton *>(c->GetWidget()) && (c->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

static void clickControl(CWnd *c)
{
    // A disabled button ignores the click and sends nothing.
    if (auto *b = qobject_cast<QAbstractButton *>(c->GetWidget()))
        if (b->isEnabled())
            b->click();
}

static void gotoCtrl(CWnd *pDlg, CWnd *c)
{
    // A CDialog also selects edit text on arrival; other windows just move the focus.
    if (auto *d = dynamic_cast<CDialog *>(pDlg))
        d->GotoDlgCtrl(c);
    else if (c && c->GetWidget())
        c->GetWidget()->setFocus(Qt::TabFocusReason);
}

static CWnd *defaultButtonOf(CWnd *pDlg)
{
    if (auto *d = dynamic_cast<CDialog *>(pDlg))
        if (CWnd *b = d->GetDefaultButton())
            return b;
    // A window that is no CDialog, or has no default button, falls back to the control with ID
    // IDOK.
    return pDlg->GetDlgItem(IDOK);
}

// Answers TRUE when the key was used as a dialog key; FALSE lets it go on to the focused control.
BOOL CDialog::HandleDialogKey(CWnd *pDlg, MSG *pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)
        return FALSE;
    int vk = int(pMsg->wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = pMsg->message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    CWnd *focus = CWnd::GetFocus();
    // Focus outside this dialog counts as none, so Tab starts from the first item.
    if (focus && focus != pDlg && !pDlg->IsChild(focus))
        focus = nullptr;
    switch (vk) {
    case VK_TAB: {
        // Ctrl+Tab and Alt+Tab pass through, for controls or the system to use.
        if (ctrl || alt)
            return FALSE;
        CWnd *next = pDlg->GetNextDlgTabItem(focus, shift ? TRUE : FALSE);
        // Tabbing into a radio group lands on its checked, enabled, unhidden button; with none
        // checked the button the tab order gave is kept.
        if (next && qobject_cast<QRadioButton *>(next->GetWidget())) {
            // Into a group of radio buttons: to its checked one.
            for (CWnd *g : AfxGetDialogGroup(next))
                if (auto *r = qobject_cast<QRadioButton *>(g->GetWidget()))
                    if (r->isChecked() && r->isEnabled() && !r->isHidden()) {
                        next = g;
                        break;
                    }
        }
        if (next)
            gotoCtrl(pDlg, next);
        // Tab is consumed even when no item can take the focus.
        return TRUE;
    }
    case VK_RETURN: {
        // A multi-line edit with ES_WANTRETURN keeps Enter for a new line.
        if (focus && (focus->GetStyle() & ES_WANTRETURN) && qobject_cast<QPlainTextEdit *>(focus->GetWidget()))
            return FALSE;
        // A focused push button takes Enter over the default button.
        CWnd *button = isPushButton(focus) ? focus : defaultButtonOf(pDlg);
        if (button) {
            // A disabled or hidden button swallows Enter without a command.
            if (!button->IsWindowEnabled() || !button->GetWidget()->isVisibleTo(pDlg->GetWidget()))
                return TRUE;
            pDlg->OnCommand(MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
        } else {
            // With no button at all Enter still sends an IDOK click, with no control handle.
            pDlg->OnCommand(MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        return TRUE;
    }
    case VK_ESCAPE: {
        CWnd *cancel = pDlg->GetDlgItem(IDCANCEL);
        // A disabled Cancel swallows Escape; a dialog without a Cancel control still gets
        // IDCANCEL, with no handle.
        if (cancel && !cancel->IsWindowEnabled())
            return TRUE;
        pDlg->OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? reinterpret_cast<LPARAM>(cancel->GetSafeHwnd()) : 0);
        return TRUE;
    }
    case VK_F1: {
        HELPINFO info;
        info.iContextType = HELPINFO_WINDOW;
        // Help is asked for the focused control, or for the dialog itself when nothing inside has
        // focus.
        CWnd *item = focus ? focus : pDlg;
        info.iCtrlId = item->GetDlgCtrlID();
        info.hItemHandle = item->GetSafeHwnd();
        pDlg->OnHelpInfo(&info);
        return TRUE;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        // Arrows move only between buttons of a group; with any other control focused, or with Alt
        // or Ctrl, they go to the control.
        if (!isButtonWidget(focus) || alt || ctrl)
            return FALSE;
        CWnd *next = pDlg->GetNextDlgGroupItem(focus, vk == VK_LEFT || vk == VK_UP);
        if (next && next != focus) {
            gotoCtrl(pDlg, next);
            // Moving onto an auto radio button clicks it, so an arrow key also checks it.
            if (isAutoRadio(next))
                clickControl(next);
        }
        return TRUE;
    }
    default:
        break;
    }
    // Mnemonics: Alt+key anywhere; a plain key while a button has the focus.
    bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (letter && !ctrl && (alt || isButtonWidget(focus))) {
        std::vector<CWnd *> all = AfxGetDialogControls(pDlg);
        int n = int(all.size());
        // The search starts after the focused control and wraps, so pressing the same key again
        // moves to the next control with that mnemonic.
        int start = 0;
        for (int i = 0; i < n; ++i)
            if (all[size_t(i)] == focus)
                start = i + 1;
        CString key(char(vk), 1);
        for (int k = 0; k < n; ++k) {
            CWnd *c = all[size_t((start + k) % n)];
            QWidget *w = c->GetWidget();
            if (!w || w->isHidden() || !w->isEnabled() || mnemonicOf(c) != key)
                continue;
            // A label or group box sends the focus to the next visible, enabled, focusable control
            // after it in the same wrapping order.
            if (qobject_cast<QLabel *>(w) || (c->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX) {
                // A label: the next control that takes the focus.
                for (int j = 1; j < n; ++j) {
                    CWnd *t = all[size_t((start + k + j) % n)];
                    QWidget *tw = t->GetWidget();
                    if (tw && !tw->isHidden() && tw->isEnabled() && tw->focusPolicy() != Qt::NoFocus &&
                        !qobject_cast<QLabel *>(tw)) {
                        gotoCtrl(pDlg, t);
                        break;
                    }
                }
            } else if (isButtonWidget(c)) {
                gotoCtrl(pDlg, c);
                // A button is focused and clicked in one go, as Alt plus its letter presses it.
                clickControl(c);
            } else {
                gotoCtrl(pDlg, c);
            }
            return TRUE;
        }
        // An unmatched Alt+key is swallowed; a plain key on a button goes on to the button.
        return alt ? TRUE : FALSE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// Data exchange
CWnd *CDataExchange::PrepareCtrl(int nIDC)
{
    // A missing control throws without any message box; only a warning is logged.
    CWnd *c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!c) {
        qWarning("dialog data exchange: control %d does not exist", nIDC);
        throw CUserException();
    }
    // The control is recorded so Fail and DDV_MaxChars act on it; the edit flag is reset and
    // PrepareEditCtrl sets it again.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return c;
}

CWnd *CDataExchange::PrepareEditCtrl(int nIDC)
{
    CWnd *c = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return c;
}

void CDataExchange::Fail()
{
    // When saving, the failing control gets the focus with its edit text selected; Fail always
    // throws, and UpdateData catches it.
    if (m_bSaveAndValidate && m_pDlgWnd && m_idLastControl) {
        if (CWnd *c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            c->SetFocus();
            if (auto *e = qobject_cast<QLineEdit *>(c->GetWidget()))
                e->selectAll();
        }
    }
    throw CUserException();
}

void DDX_Text(CDataExchange *pDX, int nIDC, CString &value)
{
    CWnd *c = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        c->GetWindowText(value);
    else
        c->SetWindowText(value);
}

// Loading formats the value with fmt. Saving trims, then the whole text must parse in base 10
// within T's range: " 42 " gives 42, while "4x", an empty field and "3000000000" for int fail.
template <typename T>
static void ddxNumber(CDataExchange *pDX, int nIDC, T &value, bool isSigned, const char *fmt, const char *msg)
{
    CWnd *c = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        CString s;
        s.Format(fmt, value);
        c->SetWindowText(s);
        return;
    }
    CString s;
    c->GetWindowText(s);
    s.Trim();
    const char *p = s.GetString();
    errno = 0;
    char *end = nullptr;
    bool ok = *p != '\0';
    long long v = 0;
    unsigned long long u = 0;
    if (ok && isSigned) {
        v = std::strtoll(p, &end, 10);
        ok = end && *end == '\0' && errno == 0 && v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
             v <= static_cast<long long>(std::numeric_limits<T>::max());
    } else if (ok) {
        // A leading minus is rejected before strtoull, which would otherwise turn "-1" into the
        // largest unsigned value.
        ok = *p != '-';
        u = std::strtoull(p, &end, 10);
        ok = ok && end && *end == '\0' && errno == 0 && u <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
    }
    // On failure the message comes first, then Fail throws, so value keeps its old content.
    if (!ok) {
        ddxMessage(pDX->m_pDlgWnd, msg);
        pDX->Fail();
    }
    value = isSigned ? static_cast<T>(v) : static_cast<T>(u);
}

void DDX_Text(CDataExchange *pDX, int nIDC, int &value) { ddxNumber(pDX, nIDC, value, true, "%d", "Enter a whole number."); }
void DDX_Text(CDataExchange *pDX, int nIDC, UINT &value)
{
    ddxNumber(pDX, nIDC, value, false, "%u", "Enter a whole number that is not negative.");
}
void DDX_Text(CDataExchange *pDX, int nIDC, long &value) { ddxNumber(pDX, nIDC, value, true, "%ld", "Enter a whole number."); }

void DDX_Check(CDataExchange *pDX, int nIDC, int &value)
{
    CWnd *c = pDX->PrepareCtrl(nIDC);
    // Saving reads the check state through the dialog; loading passes value straight to
    // CheckDlgButton.
    if (pDX->m_bSaveAndValidate)
        value = int(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
    else
        pDX->m_pDlgWnd->CheckDlgButton(c->GetDlgCtrlID(), UINT(value));
}

// Radios are counted from the control nIDC to the end of its group, and other controls are not
// counted: in a group A, B, C starting at A, value 1 means B.
void DDX_Radio(CDataExchange *pDX, int nIDC, int &value)
{
    CWnd *first = pDX->PrepareCtrl(nIDC);
    std::vector<CWnd *> group = AfxGetDialogGroup(first);
    auto it = std::find(group.begin(), group.end(), first);
    int index = 0;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    for (; it != group.end(); ++it) {
        auto *r = qobject_cast<QRadioButton *>((*it)->GetWidget());
        if (!r)
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (r->isChecked() && value == -1)
                value = index;
        } else {
            // Loading checks only the radio at index value; -1 or an index past the last radio
            // unchecks them all.
            r->setChecked(index == value);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl)
{
    // An object already bound to a window is skipped, so calling this on every UpdateData binds it
    // only once.
    if (rControl.GetSafeHwnd())
        return;
    CWnd *c = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(c->GetSafeHwnd())) {
        qWarning("dialog data exchange: control %d is bound to another object", nIDC);
        throw CUserException();
    }
}

void DDX_CBString(CDataExchange *pDX, int nIDC, CString &value)
{
    auto *c = static_cast<CComboBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
        return;
    }
    // Loading selects the first entry starting with the text, ignoring case; the text is written
    // into the field when no entry matches or the box is not a drop-down list.
    if (c->SelectString(-1, value) == CB_ERR || (c->GetStyle() & CBS_TYPEMASK) != CBS_DROPDOWNLIST)
        c->SetWindowText(value);
}

void DDX_CBStringExact(CDataExchange *pDX, int nIDC, CString &value)
{
    auto *c = static_cast<CComboBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
        return;
    }
    int i = c->FindStringExact(-1, value);
    // Only an entry whose whole text matches is selected; a drop-down list with no match is left
    // as it was.
    if (i != CB_ERR)
        c->SetCurSel(i);
    else if ((c->GetStyle() & CBS_TYPEMASK) != CBS_DROPDOWNLIST)
        c->SetWindowText(value);
}

void DDX_CBIndex(CDataExchange *pDX, int nIDC, int &index)
{
    auto *c = static_cast<CComboBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

void DDX_LBString(CDataExchange *pDX, int nIDC, CString &value)
{
    auto *c = static_cast<CListBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        // Saving with nothing selected gives an empty string.
        int i = c->GetCurSel();
        if (i == LB_ERR)
            value.Empty();
        else
            c->GetText(i, value);
    } else if (c->SelectString(-1, value) == LB_ERR) {
        // Loading selects by prefix, as SelectString does, and clears the selection when no entry
        // matches.
        c->SetCurSel(-1);
    }
}

void DDX_LBIndex(CDataExchange *pDX, int nIDC, int &index)
{
    auto *c = static_cast<CListBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

void DDV_MaxChars(CDataExchange *pDX, const CString &value, int nChars)
{
    // Loading sets the typing limit on the control last prepared, so this call must follow that
    // control's DDX. Only objects that are CEdit or CComboBox, such as ones bound through
    // DDX_Control, get the limit.
    if (!pDX->m_bSaveAndValidate) {
        if (CWnd *c = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl)) {
            if (auto *e = dynamic_cast<CEdit *>(c))
                e->LimitText(nChars);
            else if (auto *cb = dynamic_cast<CComboBox *>(c))
                cb->LimitText(nChars);
        }
        return;
    }
    // Saving fails when the text is longer than nChars, with Fail throwing after the message.
    if (value.GetLength() > nChars) {
        CString msg;
        msg.Format("Enter no more than %d characters.", nChars);
        ddxMessage(pDX->m_pDlgWnd, msg);
        pDX->Fail();
    }
}

template <typename T> static void ddvRange(CDataExchange *pDX, T value, T lo, T hi, const char *fmt)
{
    // The range check is inclusive and runs only when saving: value 5 with range 1 to 4 shows
    // "Enter a whole number from 1 to 4." and throws through Fail.
    if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi))
        return;
    CString msg;
    msg.Format(fmt, lo, hi);
    ddxMessage(pDX->m_pDlgWnd, msg);
    pDX->Fail();
}

void DDV_MinMaxInt(CDataExchange *pDX, int value, int minVal, int maxVal)
{
    ddvRange(pDX, value, minVal, maxVal, "Enter a whole number from %d to %d.");
}
void DDV_MinMaxUInt(CDataExchange *pDX, UINT value, UINT minVal, UINT maxVal)
{
    ddvRange(pDX, value, minVal, maxVal, "Enter a whole number from %u to %u.");
}
void DDV_MinMaxLong(CDataExchange *pDX, long value, long minVal, long maxVal)
{
    ddvRange(pDX, value, minVal, maxVal, "Enter a whole number from %ld to %ld.");
}
