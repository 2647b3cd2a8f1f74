// Spin buttons (up-down controls).
#include "afxctlimpl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

using namespace afxctl;

namespace {
// ---------------------------------------------------------------------------------------
// Spin button (up-down control)
class SpinWidget : public QWidget {
public:
    // Two auto-repeating arrow buttons: side by side with UDS_HORZ (left/down first), otherwise
    // stacked with up on top. Neither the widget nor its buttons take focus, so the keyboard can
    // only step through the buddy's event filter.
    SpinWidget(DWORD style, QWidget *parent) : QWidget(parent), m_style(style)
    {
        auto *lay = (style & UDS_HORZ) ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                       : static_cast<QBoxLayout *>(new QVBoxLayout(this));
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        m_up = new QToolButton(this);
        m_down = new QToolButton(this);
        m_up->setArrowType((style & UDS_HORZ) ? Qt::RightArrow : Qt::UpArrow);
        m_down->setArrowType((style & UDS_HORZ) ? Qt::LeftArrow : Qt::DownArrow);
        // The arrows show no text: a screen reader says their direction.
        m_up->setAccessibleName((style & UDS_HORZ) ? QStringLiteral("Right") : QStringLiteral("Up"));
        m_down->setAccessibleName((style & UDS_HORZ) ? QStringLiteral("Left") : QStringLiteral("Down"));
        m_up->setFocusPolicy(Qt::NoFocus);
        m_down->setFocusPolicy(Qt::NoFocus);
        m_up->setAutoRepeat(true);
        m_down->setAutoRepeat(true);
        if (style & UDS_HORZ) {
            lay->addWidget(m_down);
            lay->addWidget(m_up);
        } else {
            lay->addWidget(m_up);
            lay->addWidget(m_down);
        }
        QObject::connect(m_up, &QToolButton::clicked, [this]() { step(true); });
        QObject::connect(m_down, &QToolButton::clicked, [this]() { step(false); });
        setFocusPolicy(Qt::NoFocus);
    }

    // True when UDS_SETBUDDYINT asks the spin to read and write the buddy's text as a number.
    bool setBuddyNumberEnabled() const { return m_style & UDS_SETBUDDYINT; }
    // Base 16 gives "0x" and at least four upper-case hex digits of the value's bits, so 255
    // becomes "0x00FF". Base 10 puts a comma every three digits unless UDS_NOTHOUSANDS is set, so
    // -1234567 becomes "-1,234,567". The magnitude is taken in 64 bits, so INT_MIN does not
    // overflow.
    QString format(int v) const
    {
        if (m_base == 16)
            return QStringLiteral("0x%1").arg(uint(v), 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
        QString s = QString::number(v < 0 ? -qint64(v) : qint64(v));
        if (!(m_style & UDS_NOTHOUSANDS))
            for (int i = int(s.size()) - 3; i > 0; i -= 3)
                s.insert(i, QLatin1Char(','));
        return v < 0 ? QLatin1Char('-') + s : s;
    }
    // The buddy's number; false when its text is no number.
    bool readBuddy(int &v) const
    {
        // Commas are removed before parsing. In base 16 the prefix decides the radix: "0x" means
        // hex, a leading 0 means octal, anything else is decimal. Values outside int fail.
        if (!m_buddy || !setBuddyNumberEnabled())
            return false;
        CWnd *b = CWnd::FromWidget(m_buddy);
        CString text;
        if (b)
            b->GetWindowText(text);
        QString t = text.ToQString().trimmed();
        t.remove(QLatin1Char(','));
        bool ok = false;
        qlonglong n = m_base == 16 ? t.toLongLong(&ok, 0) : t.toLongLong(&ok, 10);
        if (!ok || n < INT_MIN || n > INT_MAX)
            return false;
        v = int(n);
        return true;
    }
    // Replaces the buddy's text with m_pos in the current base; nothing happens without a buddy or
    // without UDS_SETBUDDYINT.
    void writeBuddy()
    {
        if (!m_buddy || !setBuddyNumberEnabled())
            return;
        if (CWnd *b = CWnd::FromHandle(CWnd::HandleOf(m_buddy)))
            b->SetWindowText(c(format(m_pos)));
    }
    // These normalise a reversed range: the default 100..0 gives lo 0 and hi 100.
    int lo() const { return std::min(m_lower, m_upper); }
    int hi() const { return std::max(m_lower, m_upper); }
    // Starts from the buddy's number when it can be read, else from m_pos. Up increases the value
    // when upper >= lower; in an inverted range such as the default 100..0, up goes from 5 to 4. A
    // step past an end wraps with UDS_WRAP, otherwise it stops at the end. The parent receives
    // UDN_DELTAPOS and may change iDelta, or cancel by returning nonzero.
    void step(bool up)
    {
        if (!isEnabled())
            return;
        int cur = m_pos;
        int fromBuddy;
        if (readBuddy(fromBuddy))
            cur = fromBuddy;
        int delta = (up == (m_upper >= m_lower)) ? 1 : -1;
        int next = cur + delta;
        if (next < lo() || next > hi()) {
            if (m_style & UDS_WRAP)
                next = next < lo() ? hi() : lo();
            else
                next = std::clamp(next, lo(), hi());
        }
        // Stops only when the value cannot move and the buddy already agrees with m_pos; a stale
        // m_pos still goes through the notification and is brought in line with the buddy.
        if (next == cur && cur == m_pos)
            return;
        NMUPDOWN nm;
        nm.hdr.code = UINT(UDN_DELTAPOS);
        nm.iPos = cur;
        nm.iDelta = next - cur;
        if (CWnd *self = CWnd::FromHandle(CWnd::HandleOf(this)))
            if (self->NotifyParent(&nm.hdr) != 0)
                return;
        m_pos = std::clamp(cur + nm.iDelta, lo(), hi());
        writeBuddy();
    }
    // The filter is removed from the previous buddy. UDS_ARROWKEYS lets Up and Down in the buddy
    // step the spin. Right or left alignment puts the spin on that edge of the buddy and takes its
    // width (16 if it has none yet) from the buddy: a buddy at x 10 with width 100 becomes 84
    // wide, with the spin at x 94.
    void attachBuddy(QWidget *buddy)
    {
        if (m_buddy)
            m_buddy->removeEventFilter(this);
        m_buddy = buddy;
        if (!buddy)
            return;
        if (m_style & UDS_ARROWKEYS)
            buddy->installEventFilter(this);
        if (m_style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
            QRect g = buddy->geometry();
            int w = width() > 0 ? width() : 16;
            if (m_style & UDS_ALIGNRIGHT) {
                setGeometry(g.right() + 1 - w, g.top(), w, g.height());
                buddy->setGeometry(g.left(), g.top(), g.width() - w, g.height());
            } else {
                setGeometry(g.left(), g.top(), w, g.height());
                buddy->setGeometry(g.left() + w, g.top(), g.width() - w, g.height());
            }
        }
    }
    // Only Up and Down presses in the buddy are consumed; every other event passes on.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_buddy && e->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(e);
            if (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down) {
                step(ke->key() == Qt::Key_Up);
                return true;
            }
        }
        return false;
    }

    DWORD m_style;
    QToolButton *m_up;
    QToolButton *m_down;
    QPointer<QWidget> m_buddy;
    int m_lower = 100;  // the Windows default range runs from 100 down to 0
    int m_upper = 0;
    int m_pos = 0;
    int m_base = 10;
};
}  // namespace

QWidget *afxctl::newSpinWidget(DWORD style, QWidget *parent) { return new SpinWidget(style, parent); }

// ---------------------------------------------------------------------------------------
// CSpinButtonCtrl
namespace {
SpinWidget *spOf(const CSpinButtonCtrl *p) { return widgetOf<SpinWidget>(p); }
}

// UDS_AUTOBUDDY takes the window before this control (GW_HWNDPREV) as the buddy, if there is one.
BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    if (!createOwned(this, AfxControlKind::SpinButton, "", dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (dwStyle & UDS_AUTOBUDDY)
        if (CWnd *prev = GetWindow(GW_HWNDPREV))
            SetBuddy(prev);
    return TRUE;
}

// Returns the previous buddy, or null when there was none or the control has no widget; a null
// argument only detaches.
CWnd *CSpinButtonCtrl::SetBuddy(CWnd *pWndBuddy)
{
    auto *w = spOf(this);
    if (!w)
        return nullptr;
    CWnd *old = w->m_buddy ? CWnd::FromHandle(CWnd::HandleOf(w->m_buddy)) : nullptr;
    w->attachBuddy(pWndBuddy ? pWndBuddy->GetWidget() : nullptr);
    return old;
}

CWnd *CSpinButtonCtrl::GetBuddy() const
{
    auto *w = spOf(this);
    return w && w->m_buddy ? CWnd::FromHandle(CWnd::HandleOf(w->m_buddy)) : nullptr;
}

// The range may be inverted. The stored position is clamped into it, but the buddy's text is not
// rewritten.
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    if (auto *w = spOf(this)) {
        w->m_lower = nLower;
        w->m_upper = nUpper;
        w->m_pos = std::clamp(w->m_pos, w->lo(), w->hi());
    }
}

// The upper bound goes in the low word and the lower bound in the high word, each cut to 16 bits:
// the default 100..0 gives 0x00640000.
DWORD CSpinButtonCtrl::GetRange() const
{
    int lo = 0, hi = 0;
    GetRange32(lo, hi);
    return DWORD(MAKELONG(hi, lo));
}

void CSpinButtonCtrl::GetRange32(int &lower, int &upper) const
{
    auto *w = spOf(this);
    lower = w ? w->m_lower : 0;
    upper = w ? w->m_upper : 0;
}

// The returned old position comes from GetPos32, so it can first be taken from the buddy's text.
// The new position is clamped and written to the buddy.
int CSpinButtonCtrl::SetPos(int nPos)
{
    auto *w = spOf(this);
    if (!w)
        return 0;
    int old = GetPos32();
    w->m_pos = std::clamp(nPos, w->lo(), w->hi());
    w->writeBuddy();
    return old;
}

// With a numeric buddy its text wins: a valid number in range becomes m_pos, while unreadable or
// out-of-range text sets the error flag and returns the last stored position.
int CSpinButtonCtrl::GetPos32(BOOL *lpbError) const
{
    auto *w = spOf(this);
    if (lpbError)
        *lpbError = FALSE;
    if (!w)
        return 0;
    if (w->m_buddy && w->setBuddyNumberEnabled()) {
        int v = 0;
        if (!w->readBuddy(v) || v < w->lo() || v > w->hi()) {
            if (lpbError)
                *lpbError = TRUE;
            return w->m_pos;
        }
        w->m_pos = v;
    }
    return w->m_pos;
}

// Returns a 16-bit value: the low word holds the position and the high word is 1 on error, so an
// error at position 5 gives 0x10005. Without an error, -1 reads as 65535.
int CSpinButtonCtrl::GetPos() const
{
    BOOL err = FALSE;
    int p = GetPos32(&err);
    return err ? int(MAKELONG(p, 1)) : int(static_cast<WORD>(p));
}

// Only bases 10 and 16 are accepted; any other value returns 0 and leaves the base unchanged. The
// buddy's text keeps its old form until the next write.
int CSpinButtonCtrl::SetBase(int nBase)
{
    auto *w = spOf(this);
    if (!w || (nBase != 10 && nBase != 16))
        return 0;
    int old = w->m_base;
    w->m_base = nBase;
    return old;
}

UINT CSpinButtonCtrl::GetBase() const
{
    auto *w = spOf(this);
    return w ? UINT(w->m_base) : 0;
}

// Goes through the button's own click, so it runs the same step() as a mouse click; it is ignored
// while the control is disabled.
void CSpinButtonCtrl::ClickArrow(BOOL bUp)
{
    auto *w = spOf(this);
    if (!w || !w->isEnabled())
        return;
    (bUp ? w->m_up : w->m_down)->click();
}
