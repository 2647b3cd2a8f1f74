// Buttons and static controls: push buttons, check boxes, radio buttons, group boxes and labels.
#include "afxctlimpl.h"
#include "afxradioacc.h"
#include "afxres.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace afxctl;

namespace {
// ---------------------------------------------------------------------------------------
// Buttons
class PushButtonWidget : public QPushButton {
public:
    // Auto-default is switched off so that a button becomes the dialog's default only through the
    // BS_DEFPUSHBUTTON type, and every click reaches the owner as BN_CLICKED.
    PushButtonWidget(DWORD style, QWidget *parent) : QPushButton(parent)
    {
        setAutoDefault(false);
        setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        QObject::connect(this, &QPushButton::clicked, [this]() { notify(this, BN_CLICKED); });
    }
};

class CheckBoxWidget : public QCheckBox {
public:
    // m_type keeps only the BS_TYPEMASK bits, so nextCheckState can tell automatic from
    // owner-driven boxes; only the two 3-state types allow the partial state.
    CheckBoxWidget(DWORD style, QWidget *parent) : QCheckBox(parent), m_type(style & BS_TYPEMASK)
    {
        setTristate(m_type == BS_3STATE || m_type == BS_AUTO3STATE);
        QObject::connect(this, &QCheckBox::clicked, [this]() { notify(this, BN_CLICKED); });
    }
    DWORD m_type;

protected:
    // As in Windows, the whole rectangle of the control takes the click, not only box and text.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    // Qt calls this on a click before it emits clicked, so the owner's BN_CLICKED handler already
    // sees the new state. BS_AUTO3STATE cycles Unchecked, Checked, PartiallyChecked, then back to
    // Unchecked.
    void nextCheckState() override
    {
        if (m_type == BS_AUTOCHECKBOX)
            setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        else if (m_type == BS_AUTO3STATE)
            setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                                                        : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                                                      : Qt::Unchecked);
        // BS_CHECKBOX / BS_3STATE: the owner sets the state.
    }
};

// What a screen reader hears of a radio button. The dialog's own groups replace Qt's
// exclusivity (auto-exclusive off), and Qt then reports a checkable button as a check box:
// this reports it as the radio button it is, with its text, checked state and press action.
class RadioAccessible : public AfxRadioButtonAccessible {
public:
    explicit RadioAccessible(QRadioButton *b) : AfxRadioButtonAccessible(b) {}
    // An accessible name set on the widget wins; only when it is empty is the name built from the
    // caption.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        QString name = widget()->accessibleName();
        if (!name.isEmpty()) return name;
        // The text without its mnemonic marks: "&&" is an ampersand, a single '&' goes.
        const QString raw = button()->text();
        // A '&' with a character after it is dropped and that character is kept, so "A && &B"
        // yields "A & B". A lone trailing '&' is skipped.
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QLatin1Char('&') && i + 1 < raw.size()) ++i;
            else if (raw[i] == QLatin1Char('&')) continue;
            name += raw[i];
        }
        return name;
    }
};

// Declared ahead so the RadioWidget constructor can install the factory, which itself needs the
// complete RadioWidget type.
QAccessibleInterface *radioAccessibleFactory(const QString &, QObject *o);

class RadioWidget : public QRadioButton {
public:
    RadioWidget(DWORD style, QWidget *parent) : QRadioButton(parent), m_auto((style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
    {
        // The static initializer runs only once, on the first RadioWidget built, so the factory is
        // installed once per process.
        static const bool installed = (QAccessible::installFactory(&radioAccessibleFactory), true);
        (void)installed;
        // Grouping comes from the dialog's groups, not from sharing a parent, so Qt must not
        // uncheck siblings on its own.
        setAutoExclusive(false);
        QObject::connect(this, &QRadioButton::clicked, [this]() { notify(this, BN_CLICKED); });
    }
    bool m_auto;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    // Runs before clicked is emitted. A non-automatic radio button keeps its state and leaves the
    // change to the owner. An automatic one checks itself and then clears only the automatic
    // RadioWidgets of its dialog group; other controls in the group keep their state.
    void nextCheckState() override
    {
        if (!m_auto)
            return;
        setChecked(true);
        // The other automatic radio buttons of the group lose their check.
        CWnd *self = CWnd::FromWidget(this);
        for (CWnd *o : AfxGetDialogGroup(self))
            if (o != self)
                if (auto *r = dynamic_cast<RadioWidget *>(o->GetWidget()))
                    if (r->m_auto)
                        r->setChecked(false);
    }
};

// Returning nullptr for any other object lets Qt fall back to its other factories and default
// interfaces.
QAccessibleInterface *radioAccessibleFactory(const QString &, QObject *o)
{
    if (auto *r = dynamic_cast<RadioWidget *>(o)) return new RadioAccessible(r);
    return nullptr;
}

class GroupBoxWidget : public QGroupBox {
public:
    explicit GroupBoxWidget(QWidget *parent) : QGroupBox(parent) {}
};

// ---------------------------------------------------------------------------------------
class StaticWidget : public QLabel {
public:
    // Only the left, center and right text types wrap words. The frame types get a sunken box.
    // SS_SUNKEN is applied later, so it replaces that box with a sunken panel. Plain text keeps
    // captions from being read as rich-text markup.
    StaticWidget(DWORD style, QWidget *parent) : QLabel(parent)
    {
        DWORD type = style & SS_TYPEMASK;
        if (type == SS_CENTER)
            setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        else if (type == SS_RIGHT)
            setAlignment(Qt::AlignRight | Qt::AlignTop);
        else
            setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
            setWordWrap(true);
        if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME || type == SS_BLACKFRAME ||
            type == SS_GRAYFRAME || type == SS_WHITEFRAME)
            setFrameStyle(QFrame::Box | QFrame::Sunken);
        if (style & SS_SUNKEN)
            setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setTextFormat(Qt::PlainText);
        // '&' marks a mnemonic (shown underlined, not as a character), unless SS_NOPREFIX; a
        // label only does that with a buddy: its window until the dialog names the control.
        if (!(style & SS_NOPREFIX) && type != SS_ICON && parent)
            setBuddy(parent);
    }
};
}  // namespace

// Any type other than the check, radio and group-box types, including BS_DEFPUSHBUTTON, becomes a
// push button.
QWidget *afxctl::newButtonWidget(DWORD style, QWidget *parent)
{
    DWORD type = style & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
        return new CheckBoxWidget(style, parent);
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
        return new RadioWidget(style, parent);
    if (type == BS_GROUPBOX)
        return new GroupBoxWidget(parent);
    return new PushButtonWidget(style, parent);
}

QWidget *afxctl::newStaticWidget(DWORD style, QWidget *parent) { return new StaticWidget(style, parent); }

// ---------------------------------------------------------------------------------------
// CStatic
BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return createOwned(this, AfxControlKind::Static, lpszText, dwStyle, rect, pParentWnd, nID);
}

// Does nothing unless the control is a QLabel. An id of 0 clears the image; any other id is loaded
// at size 32 and replaces the current pixmap.
void CStatic::SetIconId(UINT nIconId)
{
    auto *l = widgetOf<QLabel>(this);
    if (!l)
        return;
    if (nIconId == 0) {
        l->setPixmap(QPixmap());
        return;
    }
    QPixmap pm = AfxLoadIconPixmap(nIconId, 32);
    l->setPixmap(pm);
}

// ---------------------------------------------------------------------------------------
// CButton
BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return createOwned(this, AfxControlKind::Button, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    // QCheckBox is tested first because it is also a QAbstractButton, and only it can report
    // BST_INDETERMINATE. Radio and push buttons take the second test.
    if (auto *cb = widgetOf<QCheckBox>(this))
        return cb->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                        : cb->checkState() == Qt::Checked ? BST_CHECKED : BST_UNCHECKED;
    if (auto *b = widgetOf<QAbstractButton>(this))
        return b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    if (auto *cb = widgetOf<QCheckBox>(this)) {
        // Any nonzero value other than a usable BST_INDETERMINATE checks the box, so
        // BST_INDETERMINATE on a two-state box gives Checked. Push buttons and group boxes ignore
        // the call.
        cb->setCheckState(nCheck == BST_INDETERMINATE && cb->isTristate() ? Qt::PartiallyChecked
                          : nCheck ? Qt::Checked
                                   : Qt::Unchecked);
    } else if (auto *b = widgetOf<QRadioButton>(this)) {
        b->setChecked(nCheck != 0);
    }
}

// The button style lives in the low 16 bits of the window style; the high word holds the window
// bits.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL)
{
    DWORD s = GetStyle();
    // Only the low word is replaced, so window bits such as visibility are kept. The push button's
    // default state is then brought into line with the new type.
    ModifyStyle(s & 0xFFFF, nStyle & 0xFFFF);
    if (auto *pb = widgetOf<QPushButton>(this))
        pb->setDefault((nStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

void CButton::Click()
{
    auto *b = widgetOf<QAbstractButton>(this);
    // The click is simulated only for an enabled button shown within its window. click() runs
    // nextCheckState and emits clicked, which sends BN_CLICKED as a real click would.
    if (b && b->isEnabled() && b->isVisibleTo(b->window()))
        b->click();
}
