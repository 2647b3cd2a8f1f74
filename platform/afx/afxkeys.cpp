// Key state, key codes, and the application-wide message filter that turns Qt's key and mouse
// events into the MSG records of the PreTranslateMessage walk.
#include "afxwin.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWhatsThis>
#include <QWidget>

// ---------------------------------------------------------------------------------------
// Key state and key codes
namespace {
// Per virtual key 0..255: down is whether the filter last saw it held, toggled flips on each fresh
// press.
struct KeyState {
    bool down[256] = {};
    bool toggled[256] = {};
};
KeyState &keyState()
{
    static KeyState s;
    return s;
}
void noteModifiers(Qt::KeyboardModifiers m)
{
    KeyState &k = keyState();
    // The modifier keys are taken from every key or mouse event's modifiers, overriding what the
    // key events of those keys recorded.
    k.down[VK_SHIFT] = m.testFlag(Qt::ShiftModifier);
    k.down[VK_CONTROL] = m.testFlag(Qt::ControlModifier);
    k.down[VK_MENU] = m.testFlag(Qt::AltModifier);
}
void noteButtons(Qt::MouseButtons b)
{
    KeyState &k = keyState();
    k.down[VK_LBUTTON] = b.testFlag(Qt::LeftButton);
    k.down[VK_RBUTTON] = b.testFlag(Qt::RightButton);
}
}  // namespace

SHORT GetKeyState(int nVirtKey)
{
    // Bit 0x8000 means held and bit 1 toggled: a key pressed an odd number of times and held now
    // gives 0x8001, negative as a SHORT; codes outside 0..255 give 0.
    if (nVirtKey < 0 || nVirtKey > 255)
        return 0;
    const KeyState &k = keyState();
    SHORT r = k.toggled[nVirtKey] ? 1 : 0;
    if (k.down[nVirtKey])
        r = SHORT(r | SHORT(0x8000));
    return r;
}

// No separate asynchronous state is kept; this answers from the same table.
SHORT GetAsyncKeyState(int nVirtKey) { return GetKeyState(nVirtKey); }

int AfxQtKeyToVirtualKey(int key)
{
    // Letters and digits map to their character codes and F1..F12 run in order from VK_F1; keys in
    // none of these cases give 0.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Tab and Backtab both give VK_TAB, Return and Enter both VK_RETURN, so the reverse mapping
    // cannot tell them apart.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
    }
}

int AfxVirtualKeyToQtKey(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= int(VK_F1) && vk <= int(VK_F12))
        return Qt::Key_F1 + (vk - VK_F1);
    // Each code maps back to a single Qt key: VK_TAB to Key_Tab, VK_RETURN to Key_Return; anything
    // else gives 0.
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_HELP: return Qt::Key_Help;
    case VK_APPS: return Qt::Key_Menu;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DIVIDE: return Qt::Key_Slash;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------
// The application-wide filter: Qt key and mouse events -> MSG -> PreTranslateMessage walk.
void AfxContextHelpAt(QWidget *w);

namespace {
class AfxMessageFilter : public QObject {
public:
    // Installed on the application, it sees each object's events before the object; true swallows
    // the event, false lets Qt deliver it.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (auto *w = qobject_cast<QWidget *>(o))
                return onKey(w, static_cast<QKeyEvent *>(e));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (auto *w = qobject_cast<QWidget *>(o))
                return onMouse(w, static_cast<QMouseEvent *>(e));
            break;
        case QEvent::WhatsThis:
            if (auto *w = qobject_cast<QWidget *>(o)) {
                if (CWnd::FromWidgetOrAncestor(w)) {
                    // Context help on a widget that belongs to a CWnd goes to AfxContextHelpAt and
                    // What's This mode ends; other widgets keep Qt's own handling.
                    AfxContextHelpAt(w);
                    QWhatsThis::leaveWhatsThisMode();
                    return true;
                }
            }
            break;
        case QEvent::QueryWhatsThis:
            if (auto *w = qobject_cast<QWidget *>(o))
                if (CWnd::FromWidgetOrAncestor(w)) {
                    // Accepting the query tells Qt the widget has What's This help, so the
                    // WhatsThis event follows for it.
                    e->accept();
                    return true;
                }
            break;
        case QEvent::ShortcutOverride:
            // In the layer's dialogs every key goes the Windows way (PreTranslateMessage, then
            // the dialog keys with their mnemonics), so Qt's own shortcuts stand back.
            if (auto *w = qobject_cast<QWidget *>(o))
                if (w->window() && w->window()->property("afxDialog").toBool()) {
                    // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress to the
                    // widget instead of firing a shortcut.
                    e->accept();
                    return true;
                }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool onKey(QWidget *w, QKeyEvent *ke)
    {
        noteModifiers(ke->modifiers());
        int vk = AfxQtKeyToVirtualKey(ke->key());
        // A character key with no entry in the table, such as '!' (0x21), gets 0xFF so it still
        // makes a message; unmapped keys at 0x100 and above stay 0 and are dropped below.
        if (vk == 0 && ke->key() != 0 && ke->key() < 0x100)
            vk = 0xFF;  // a character without a key code of its own
        bool press = ke->type() == QEvent::KeyPress;
        // This runs for each widget the key is offered to, but only the first sees wasDown false,
        // so toggled flips once per press; auto-repeats flip nothing either.
        if (vk > 0 && vk < 256) {
            bool wasDown = keyState().down[vk];
            keyState().down[vk] = press;
            if (press && !wasDown)
                keyState().toggled[vk] = !keyState().toggled[vk];
        }
        // Only the event's first receiver: Qt offers an unaccepted key to the parents too.
        QWidget *fw = QApplication::focusWidget();
        // The first receiver is the focus widget, or a window when nothing has the focus.
        if (!(w == fw || (!fw && w->isWindow())))
            return false;
        CWnd *target = CWnd::FromWidgetOrAncestor(w);
        if (!target || vk == 0)
            return false;
        bool alt = ke->modifiers().testFlag(Qt::AltModifier);
        MSG msg;
        msg.hwnd = target->GetSafeHwnd();
        msg.message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        msg.wParam = WPARAM(vk);
        // Repeat count 1; the repeat flag is set for auto-repeats and releases, bit 31 for
        // releases.
        LPARAM lp = 1;
        if (alt)
            lp |= AFX_KF_ALTDOWN;
        if (ke->isAutoRepeat() || !press)
            lp |= AFX_KF_REPEAT;
        if (!press)
            lp |= LPARAM(1) << 31;
        msg.lParam = lp;
        msg.time = DWORD(ke->timestamp());
        // Guards against the widget being deleted during the walk: F1 help is sent only if it
        // still exists and still maps to the same CWnd.
        QPointer<QWidget> targetWidget = target->GetWidget();
        if (CWnd::WalkPreTranslateTree(target, &msg))
            return true;
        // F1 that nobody took (dialogs take it themselves) asks for help as Windows does: WM_HELP
        // for the focused window, passed up through its parents until one handles it.
        if (press && vk == VK_F1 && !alt && targetWidget && CWnd::FromWidget(targetWidget) == target) {
            target->SendHelp();
            return true;
        }
        return false;
    }

    // Windows sends DOWN, UP, DBLCLK, UP for a double click; Qt sends a second press before its
    // double-click event. The second press is recognised as Qt does (time and distance).
    bool isSecondPressOfDoubleClick(QMouseEvent *me)
    {
        const QStyleHints *hints = QGuiApplication::styleHints();
        QPoint g = me->globalPosition().toPoint();
        qint64 ts = qint64(me->timestamp());
        // A press counts as second when the same button pressed again within Qt's interval and
        // distance, unless the press before was itself a second; so a third quick click starts a
        // new pair. m_lastPressTs -1 means no press yet.
        bool second = !m_lastWasSecond && m_lastButton == me->button() && m_lastPressTs >= 0 &&
                      ts - m_lastPressTs < hints->mouseDoubleClickInterval() &&
                      (g - m_lastPressPos).manhattanLength() <= hints->mouseDoubleClickDistance();
        m_lastPressTs = ts;
        m_lastPressPos = g;
        m_lastButton = me->button();
        m_lastWasSecond = second;
        return second;
    }
    qint64 m_lastPressTs = -1;
    QPoint m_lastPressPos;
    Qt::MouseButton m_lastButton = Qt::NoButton;
    bool m_lastWasSecond = false;

    bool onMouse(QWidget *w, QMouseEvent *me)
    {
        noteModifiers(me->modifiers());
        noteButtons(me->buttons());
        QPoint pos = me->position().toPoint();
        // When an enabled child that takes the mouse lies under the point, the event already went
        // to that child and is only passed up now, so it is not turned into a message twice.
        if (QWidget *c = w->childAt(pos)) {
            if (c != w && c->isEnabled() && !c->testAttribute(Qt::WA_TransparentForMouseEvents))
                return false;  // passed up from a child that saw it first
        }
        UINT msgNo = 0;
        bool left = me->button() == Qt::LeftButton;
        bool right = me->button() == Qt::RightButton;
        // Only left and right buttons make messages; middle and extra buttons go on to Qt.
        if (!left && !right)
            return false;
        if (me->type() == QEvent::MouseButtonPress && isSecondPressOfDoubleClick(me))
            return false;  // Qt follows it with a double-click event: that one is WM_xBUTTONDBLCLK
        switch (me->type()) {
        case QEvent::MouseButtonPress: msgNo = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN; break;
        case QEvent::MouseButtonRelease: msgNo = left ? WM_LBUTTONUP : WM_RBUTTONUP; break;
        case QEvent::MouseButtonDblClick: msgNo = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK; break;
        default: return false;
        }
        CWnd *target = CWnd::FromWidgetOrAncestor(w);
        if (!target)
            return false;
        // The point is carried from the receiving widget to the target CWnd's widget through their
        // top window, then packed into lParam, x low and y high.
        QPoint p = w->mapTo(target->GetWidget()->window(), pos);
        p = target->GetWidget()->mapFrom(target->GetWidget()->window(), p);
        MSG msg;
        msg.hwnd = target->GetSafeHwnd();
        msg.message = msgNo;
        WPARAM mk = 0;
        // The MK_ flags come from the buttons held after the event, so a left release has
        // MK_LBUTTON clear.
        if (me->buttons().testFlag(Qt::LeftButton))
            mk |= MK_LBUTTON;
        if (me->buttons().testFlag(Qt::RightButton))
            mk |= MK_RBUTTON;
        if (me->modifiers().testFlag(Qt::ShiftModifier))
            mk |= MK_SHIFT;
        if (me->modifiers().testFlag(Qt::ControlModifier))
            mk |= MK_CONTROL;
        msg.wParam = mk;
        msg.lParam = MAKELPARAM(p.x(), p.y());
        msg.time = DWORD(me->timestamp());
        QPoint g = me->globalPosition().toPoint();
        msg.pt.x = g.x();
        msg.pt.y = g.y();
        return CWnd::WalkPreTranslateTree(target, &msg);
    }
};
}  // namespace

void AfxInstallMessageFilter()
{
    static AfxMessageFilter *filter = nullptr;
    // Installed once per process; a call before the QApplication exists does nothing, so a later
    // call can still install it. As a child of qApp the filter is deleted with it.
    if (filter || !qApp)
        return;
    filter = new AfxMessageFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

BOOL CWnd::WalkPreTranslateTree(CWnd *pTarget, MSG *pMsg)
{
    // The message is offered to the target, then to each CWnd above it up to the top-level window,
    // until one returns nonzero.
    for (CWnd *p = pTarget; p;) {
        QPointer<QWidget> w = p->GetWidget();
        if (!w)
            return FALSE;
        if (p->PreTranslateMessage(pMsg))
            return TRUE;
        // A widget deleted while handling the message counts as handled, so the caller never
        // touches it again.
        if (!w)
            return TRUE;  // the window went away while handling it
        if (w->isWindow())
            break;
        // Widgets without a CWnd of their own are skipped on the way up.
        p = FromWidgetOrAncestor(w->parentWidget());
    }
    return FALSE;
}
