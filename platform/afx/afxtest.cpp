/*
 * Runs the scripts that tests queue for modal dialogs and sheets, and injects user input into
 * them. Scripts wait in one queue, keyed by exact class or by template number. When a modal window
 * starts, AfxTestModalHook takes the matching entry out of the queue and posts it to run once the
 * window's event loop turns. The script drives the window through CModalDriver, which finds
 * controls and sends key and mouse events through Qt's window-system entry points, so they pass
 * the same event handling as real input. Every problem goes to AfxTestReportFailure.
 */
#include "afxtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWhatsThis>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>

// The window-system entry points that Qt's own test library uses to inject input.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString &text, bool autorep, ushort count);
QT_END_NAMESPACE

void AfxContextHelpAt(QWidget *w);

// ---------------------------------------------------------------------------------------
// Failure reporting
static AFX_TEST_FAILURE_REPORTER g_reporter = nullptr;
void AfxTestSetFailureReporter(AFX_TEST_FAILURE_REPORTER pfn) { g_reporter = pfn; }

// With a reporter installed this returns and the caller carries on, so each caller still returns a
// harmless value after reporting. Without one, the program stops here.
void AfxTestReportFailure(const std::string &message)
{
    if (g_reporter) {
        g_reporter(message.c_str());
        return;
    }
    std::fprintf(stderr, "test seam failure: %s\n", message.c_str());
    std::abort();
}

// ---------------------------------------------------------------------------------------
// Scripts
namespace {
// An entry with type set matches only a window of exactly that class; otherwise templateId must
// match. The script gets the driver and the window itself.
struct Entry {
    UINT templateId = 0;
    std::optional<std::type_index> type;
    std::function<void(CModalDriver &, CWnd &)> script;
};
// A function-local static is built on first use, so scripts can be queued before anything else in
// this file has run.
std::deque<Entry> &queue()
{
    static std::deque<Entry> q;
    return q;
}

// typeid names are implementation-defined and may be mangled; they are used only in failure texts.
std::string describe(CWnd *pWnd, UINT nIDTemplate)
{
    std::string s = typeid(*pWnd).name();
    if (nIDTemplate)
        s += " (template " + std::to_string(nIDTemplate) + ")";
    return s;
}

// A window that is neither dialog nor sheet counts as ending, so the hook neither reports it as
// left open nor tries to end it.
bool isEnding(CWnd *pWnd)
{
    if (auto *d = dynamic_cast<CDialog *>(pWnd))
        return d->IsEnding();
    if (auto *s = dynamic_cast<CPropertySheet *>(pWnd))
        return s->IsEnding();
    return true;
}

// Does nothing for other window types; isEnding reports those as ending, so the hook never calls
// this for them.
void endWith(CWnd *pWnd, int n)
{
    if (auto *d = dynamic_cast<CDialog *>(pWnd))
        d->EndDialog(n);
    else if (auto *s = dynamic_cast<CPropertySheet *>(pWnd))
        s->EndDialog(n);
}
}  // namespace

// Template scripts do not need the window, so the wrapper drops it and keeps one entry shape for
// both kinds.
void AfxTestExpectModal(UINT nIDTemplate, AfxModalScript script)
{
    Entry e;
    e.templateId = nIDTemplate;
    e.script = [script](CModalDriver &d, CWnd &) { script(d); };
    queue().push_back(std::move(e));
}

void AfxTestExpectModalOf(std::type_index type, std::function<void(CModalDriver &, CWnd &)> script)
{
    Entry e;
    e.type = type;
    e.script = std::move(script);
    queue().push_back(std::move(e));
}

int AfxTestPendingModalScripts() { return int(queue().size()); }
void AfxTestDropModalScripts() { queue().clear(); }

// Matching takes two passes: an exact class match anywhere in the queue wins first, then a
// template match among untyped entries. With a queue of [template 100 → A, class CFoo → B], a CFoo
// dialog with template 100 runs B and leaves A queued. Among several matches the earliest queued
// one wins.
AfxModalHookResult AfxTestModalHook(CWnd *pWnd, UINT nIDTemplate)
{
    auto &q = queue();
    auto it = std::find_if(q.begin(), q.end(), [&](const Entry &e) { return e.type && *e.type == typeid(*pWnd); });
    if (it == q.end() && nIDTemplate)
        it = std::find_if(q.begin(), q.end(), [&](const Entry &e) { return !e.type && e.templateId == nIDTemplate; });
    if (it == q.end()) {
        AfxTestReportFailure("modal window " + describe(pWnd, nIDTemplate) + " opened without a script");
        return AfxModalHookResult::NoScript;
    }
    // The script is moved out before erase, because erase invalidates it.
    auto script = std::move(it->script);
    q.erase(it);
    // QPointer turns null if the widget is destroyed before the posted call runs. Using it as the
    // singleShot context also drops the call in that case.
    QPointer<QWidget> w = pWnd->GetWidget();
    // A zero-delay timer fires only once the modal loop processes events, so the caller can return
    // Scheduled and enter its loop first.
    QTimer::singleShot(0, w, [pWnd, w, script, nIDTemplate]() {
        if (!w)
            return;
        // Key events go to the focus window (see keyWindow), so the dialog is activated and the
        // activation is processed before the script types.
        w->activateWindow();
        QCoreApplication::processEvents();
        // processEvents may have closed the window, or the widget may no longer belong to pWnd.
        if (!w || CWnd::FromWidget(w) != pWnd)
            return;
        CModalDriver driver(pWnd);
        // Exceptions are caught so none escapes into Qt's event loop. The window is still checked
        // afterwards and ended if it is open.
        try {
            script(driver, *pWnd);
        } catch (const std::exception &e) {
            AfxTestReportFailure("the script of " + describe(pWnd, nIDTemplate) + " threw: " + e.what());
        } catch (...) {
            AfxTestReportFailure("the script of " + describe(pWnd, nIDTemplate) + " threw");
        }
        // Ending with IDCANCEL lets the modal loop return, so a script that forgets to close its
        // window does not hang the test.
        if (w && CWnd::FromWidget(w) == pWnd && !isEnding(pWnd)) {
            AfxTestReportFailure("the script of " + describe(pWnd, nIDTemplate) + " ended without closing it");
            endWith(pWnd, IDCANCEL);
        }
    });
    return AfxModalHookResult::Scheduled;
}

// ---------------------------------------------------------------------------------------
// Input
namespace {
// A made-up event clock. Each click adds 1, so the two presses of a double click are 1 apart. Each
// call then adds 5000, so clicks from separate calls are too far apart to pair up.
int g_timestamp = 1000;

// An open popup (such as a combo box list) takes keys before the focus window. The active modal
// window and then the active window come next.
QWindow *keyWindow()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    if (QWindow *f = QGuiApplication::focusWindow())
        return f;
    if (QWidget *m = QApplication::activeModalWidget())
        return m->windowHandle();
    if (QWidget *a = QApplication::activeWindow())
        return a->windowHandle();
    return nullptr;
}

// The release goes to whichever window takes keys after the press, because the press may have
// opened or closed a window (Escape or Enter ending a dialog).
void sendKeyRaw(int key, Qt::KeyboardModifiers mods, const QString &text, bool repeat)
{
    QWindow *w = keyWindow();
    if (!w) {
        AfxTestReportFailure("no window takes keys");
        return;
    }
    qt_handleKeyEvent(w, QEvent::KeyPress, key, mods, text, repeat, 1);
    if (QWindow *w2 = keyWindow())
        qt_handleKeyEvent(w2, QEvent::KeyRelease, key, mods, text, repeat, 1);
    QCoreApplication::processEvents();
}
}  // namespace

// Letters, digits, space, Return, Tab, Escape and Backspace carry text only without Ctrl and Alt,
// so Ctrl or Alt combinations arrive as bare key codes. For example, 'A' without Shift gives the
// text "a", and with Shift "A". Shift+Tab becomes Key_Backtab, as Qt reports it.
void AfxTestSendKey(UINT vk, Qt::KeyboardModifiers mods, bool repeat)
{
    int key = AfxVirtualKeyToQtKey(int(vk));
    if (!key) {
        AfxTestReportFailure("no key for virtual-key code " + std::to_string(vk));
        return;
    }
    QString text;
    bool shift = mods.testFlag(Qt::ShiftModifier);
    if (vk == VK_TAB && shift)
        key = Qt::Key_Backtab;
    if (!mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)) {
        // Digits keep their own character even with Shift.
        if (vk >= 'A' && vk <= 'Z')
            text = QChar(shift ? char(vk) : char(vk - 'A' + 'a'));
        else if (vk >= '0' && vk <= '9')
            text = QChar(char(vk));
        else if (vk == VK_SPACE)
            text = QStringLiteral(" ");
        else if (vk == VK_RETURN)
            text = QStringLiteral("\r");
        else if (vk == VK_TAB)
            text = QStringLiteral("\t");
        else if (vk == VK_ESCAPE)
            text = QString(QChar(0x1b));
        else if (vk == VK_BACK)
            text = QString(QChar(0x08));
    }
    sendKeyRaw(key, mods, text, repeat);
}

// A null widget is ignored without a failure. Events go to the top-level QWindow, so the position
// is mapped into that window's coordinates.
void AfxTestClickAt(QWidget *w, const QPoint &pos, Qt::KeyboardModifiers mods, bool dbl, Qt::MouseButton button)
{
    if (!w)
        return;
    QWidget *top = w->window();
    QWindow *win = top->windowHandle();
    if (!win || !top->isVisible()) {
        AfxTestReportFailure("a click on a window that is not shown");
        return;
    }
    // A click on a window the window manager has not activated activates it first.
    if (!QApplication::activePopupWidget() && QApplication::activeWindow() != top) {
        top->activateWindow();
        QCoreApplication::processEvents();
    }
    QPointF local = w->mapTo(top, pos);
    QPointF global = w->mapToGlobal(pos);
    int clicks = dbl ? 2 : 1;
    for (int i = 0; i < clicks; ++i) {
        // The press or release can destroy the window (a click on OK ends the dialog). QPointer
        // stops the release and any second click from reaching a deleted window.
        QPointer<QWindow> pw = win;
        qt_handleMouseEvent(pw, local, global, button, button, QEvent::MouseButtonPress, mods, g_timestamp);
        if (pw)
            qt_handleMouseEvent(pw, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease, mods, g_timestamp);
        g_timestamp += 1;
        QCoreApplication::processEvents();
        if (!pw)
            break;
    }
    g_timestamp += 5000;  // the next click is no double click
}

// ---------------------------------------------------------------------------------------
// CModalDriver
CWnd *CModalDriver::FindItem(int nID) const
{
    if (!m_pWnd)
        return nullptr;
    if (CWnd *c = m_pWnd->GetDlgItem(nID))
        return c;
    if (auto *sheet = dynamic_cast<CPropertySheet *>(m_pWnd))
        if (CPropertyPage *p = sheet->GetActivePage())
            if (CWnd *c = p->GetDlgItem(nID))
                return c;
    for (CWnd *c : AfxGetDialogControls(m_pWnd))
        if (c->GetDlgCtrlID() == nID)
            return c;
    return nullptr;
}

CWnd *CModalDriver::Item(int nID) const
{
    CWnd *c = FindItem(nID);
    if (!c)
        AfxTestReportFailure("control " + std::to_string(nID) + " not found");
    return c;
}

// Where a user clicks a control: its middle.
static QPoint clickPoint(QWidget *w) { return w->rect().center(); }

void CModalDriver::Click(int nID, Qt::KeyboardModifiers mods)
{
    if (CWnd *c = Item(nID))
        AfxTestClickAt(c->GetWidget(), clickPoint(c->GetWidget()), mods);
}

void CModalDriver::DoubleClick(int nID)
{
    if (CWnd *c = Item(nID))
        AfxTestClickAt(c->GetWidget(), clickPoint(c->GetWidget()), Qt::NoModifier, true);
}

// Each character is sent as one key, read as Latin-1. Uppercase letters add Shift, and the key
// code is the uppercase code point. For example, "Ab" sends key 65 with Shift and text "A", then
// key 66 with text "b". Other characters go out with their own code point and no modifier.
void CModalDriver::TypeKeys(const char *text)
{
    for (const char *p = text ? text : ""; *p; ++p) {
        QChar ch = QChar::fromLatin1(*p);
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (ch.isLetter() && ch.isUpper())
            mods |= Qt::ShiftModifier;
        int key = ch.toUpper().unicode();
        if (*p == ' ')
            key = Qt::Key_Space;
        sendKeyRaw(key, mods, QString(ch), false);
    }
}

// In an editable combo box the click goes to its line edit, so the text field gets focus. Ctrl+A
// then selects all, and an empty text clears it with Delete.
void CModalDriver::Type(int nID, const char *text)
{
    CWnd *c = Item(nID);
    if (!c)
        return;
    QWidget *w = c->GetWidget();
    QPoint at = w->rect().center();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        if (combo->lineEdit())
            at = combo->lineEdit()->geometry().center();
    AfxTestClickAt(w, at);
    Key('A', false, true);
    if (!text || !*text)
        Key(VK_DELETE);
    else
        TypeKeys(text);
}

void CModalDriver::Key(UINT vk, bool shift, bool ctrl, bool alt, bool repeat)
{
    Qt::KeyboardModifiers mods;
    if (shift)
        mods |= Qt::ShiftModifier;
    if (ctrl)
        mods |= Qt::ControlModifier;
    if (alt)
        mods |= Qt::AltModifier;
    AfxTestSendKey(vk, mods, repeat);
}

// Scrolling first keeps the item's rectangle inside the viewport, which is where items are drawn
// and clicks are taken.
void CModalDriver::ClickListItem(int nID, int nIndex, Qt::KeyboardModifiers mods)
{
    CWnd *c = Item(nID);
    auto *lw = c ? qobject_cast<QListWidget *>(c->GetWidget()) : nullptr;
    if (!lw || nIndex < 0 || nIndex >= lw->count()) {
        AfxTestReportFailure("no entry " + std::to_string(nIndex) + " in list " + std::to_string(nID));
        return;
    }
    lw->scrollToItem(lw->item(nIndex));
    AfxTestClickAt(lw->viewport(), lw->visualItemRect(lw->item(nIndex)).center(), mods);
}

void CModalDriver::DoubleClickListItem(int nID, int nIndex)
{
    CWnd *c = Item(nID);
    auto *lw = c ? qobject_cast<QListWidget *>(c->GetWidget()) : nullptr;
    if (!lw || nIndex < 0 || nIndex >= lw->count()) {
        AfxTestReportFailure("no entry " + std::to_string(nIndex) + " in list " + std::to_string(nID));
        return;
    }
    lw->scrollToItem(lw->item(nIndex));
    AfxTestClickAt(lw->viewport(), lw->visualItemRect(lw->item(nIndex)).center(), Qt::NoModifier, true);
}

// A disabled or hidden combo box is left alone without a failure, just as a user could not use it.
void CModalDriver::ChooseComboItem(int nID, int nIndex)
{
    CWnd *c = Item(nID);
    auto *combo = c ? qobject_cast<QComboBox *>(c->GetWidget()) : nullptr;
    if (!combo || nIndex < 0 || nIndex >= combo->count()) {
        AfxTestReportFailure("no entry " + std::to_string(nIndex) + " in combo box " + std::to_string(nID));
        return;
    }
    if (!combo->isEnabled() || !combo->isVisible())
        return;
    // An editable combo box gets focus by a click in its line edit. A non-editable one gets focus
    // directly, because a click on it opens its list.
    if (!combo->hasFocus() && !(combo->lineEdit() && combo->lineEdit()->hasFocus())) {
        QPoint at = combo->lineEdit() ? combo->lineEdit()->geometry().center() : QPoint(2, combo->height() / 2);
        if (combo->lineEdit())
            AfxTestClickAt(combo, at);
        else
            combo->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    // F4 opens the list, the entry is made current in the popup's view, and Enter commits it, so
    // the combo box sends the same signals as after a user's choice.
    AfxTestSendKey(VK_F4, Qt::NoModifier);
    if (!QApplication::activePopupWidget()) {
        AfxTestReportFailure("the list of combo box " + std::to_string(nID) + " did not open");
        return;
    }
    combo->view()->setCurrentIndex(combo->model()->index(nIndex, combo->modelColumn(), combo->rootModelIndex()));
    AfxTestSendKey(VK_RETURN, Qt::NoModifier);
}

// Takes the first entry equal to text, ignoring case; an empty or null text matches only an empty
// entry.
BOOL CModalDriver::ChooseComboText(int nID, const char *text)
{
    CWnd *c = Item(nID);
    auto *combo = c ? qobject_cast<QComboBox *>(c->GetWidget()) : nullptr;
    if (!combo)
        return FALSE;
    QString t = CString(text ? text : "").ToQString();
    for (int i = 0; i < combo->count(); ++i)
        if (QString::compare(combo->itemText(i), t, Qt::CaseInsensitive) == 0) {
            ChooseComboItem(nID, i);
            return TRUE;
        }
    return FALSE;
}

// Up means an up or right arrow button. When no button matches, nothing happens and no failure is
// reported.
void CModalDriver::ClickSpin(int nID, bool up)
{
    CWnd *c = Item(nID);
    if (!c)
        return;
    for (QToolButton *b : c->GetWidget()->findChildren<QToolButton *>()) {
        bool isUp = b->arrowType() == Qt::UpArrow || b->arrowType() == Qt::RightArrow;
        if (isUp == up) {
            AfxTestClickAt(b, b->rect().center());
            return;
        }
    }
}

// Uses the first QTabBar found below the window.
void CModalDriver::ClickTab(int nPage)
{
    QTabBar *tb = m_pWnd && m_pWnd->GetWidget() ? m_pWnd->GetWidget()->findChild<QTabBar *>() : nullptr;
    if (!tb || nPage < 0 || nPage >= tb->count()) {
        AfxTestReportFailure("no tab " + std::to_string(nPage));
        return;
    }
    AfxTestClickAt(tb, tb->tabRect(nPage).center());
}

// nID 0 targets the window itself. The window must have the caption help style, or the failure is
// reported.
void CModalDriver::ContextHelp(int nID)
{
    CWnd *c = nID ? Item(nID) : m_pWnd;
    if (!c)
        return;
    if (!(m_pWnd->GetExStyle() & WS_EX_CONTEXTHELP)) {
        AfxTestReportFailure("the window has no caption help button");
        return;
    }
    // The caption button puts the application in context-help mode; the next click asks
    // for help on the control under the mouse.
    QWhatsThis::enterWhatsThisMode();
    AfxTestClickAt(c->GetWidget(), clickPoint(c->GetWidget()));
    // If the click left the application in context-help mode, the mode is ended here and help is
    // asked for the clicked control directly.
    if (QWhatsThis::inWhatsThisMode()) {
        QWhatsThis::leaveWhatsThisMode();
        AfxContextHelpAt(c->GetWidget());
    }
}

CString CModalDriver::Text(int nID) const
{
    CString s;
    if (CWnd *c = Item(nID))
        c->GetWindowText(s);
    return s;
}

BOOL CModalDriver::Enabled(int nID) const
{
    CWnd *c = Item(nID);
    return c && c->GetWidget()->isEnabled() ? TRUE : FALSE;
}

BOOL CModalDriver::Visible(int nID) const
{
    CWnd *c = Item(nID);
    return c && c->IsWindowVisible() ? TRUE : FALSE;
}

// Asks the control's parent, so a control on a sheet page is asked of its page and not of the
// sheet.
int CModalDriver::Checked(int nID) const
{
    CWnd *c = Item(nID);
    return c ? int(c->GetParent()->IsDlgButtonChecked(nID)) : 0;
}

// Controls that are neither list widgets nor combo boxes give an empty vector.
std::vector<CString> CModalDriver::Items(int nID) const
{
    std::vector<CString> out;
    CWnd *c = Item(nID);
    if (!c)
        return out;
    if (auto *lw = qobject_cast<QListWidget *>(c->GetWidget()))
        for (int i = 0; i < lw->count(); ++i)
            out.push_back(CString::FromQString(lw->item(i)->text()));
    else if (auto *cb = qobject_cast<QComboBox *>(c->GetWidget()))
        for (int i = 0; i < cb->count(); ++i)
            out.push_back(CString::FromQString(cb->itemText(i)));
    return out;
}

std::vector<int> CModalDriver::Selection(int nID) const
{
    std::vector<int> out;
    CWnd *c = Item(nID);
    if (!c)
        return out;
    if (auto *lw = qobject_cast<QListWidget *>(c->GetWidget())) {
        for (int i = 0; i < lw->count(); ++i)
            if (lw->item(i)->isSelected())
                out.push_back(i);
    } else if (auto *cb = qobject_cast<QComboBox *>(c->GetWidget())) {
        if (cb->currentIndex() >= 0)
            out.push_back(cb->currentIndex());
    }
    return out;
}

// Gives 0 when nothing has focus or the focus lies outside this window and its children.
int CModalDriver::FocusID() const
{
    CWnd *f = CWnd::GetFocus();
    if (!f || !m_pWnd || (f != m_pWnd && !m_pWnd->IsChild(f)))
        return 0;
    return f->GetDlgCtrlID();
}
