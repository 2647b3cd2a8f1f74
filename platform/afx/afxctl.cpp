#include "afxctl.h"

#include "afxres.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

namespace {

void notify(QWidget *w, UINT code)
{
    if (!w || AfxIsWindowBeingDestroyed(w))
        return;
    if (CWnd *c = CWnd::FromHandle(CWnd::HandleOf(w)))
        c->NotifyParentCommand(code);
}

QString q(LPCTSTR s) { return CString(s ? s : "").ToQString(); }
CString c(const QString &s) { return CString::FromQString(s); }

// Dialog base width of a font: the average width of the 52 letters, rounded as Windows does.
int baseUnitX(const QFont &f)
{
    QFontMetrics fm(f);
    int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (cx / 26 + 1) / 2;
}

bool isLatin1(QChar ch) { return ch.unicode() <= 0xFF; }

QChar foldCase(QChar ch, bool upper)
{
    QChar r = upper ? ch.toUpper() : ch.toLower();
    return isLatin1(r) ? r : ch;
}

// Case-insensitive comparison of list entries (Latin-1 letters fold too).
int compareNoCase(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive); }

// ---------------------------------------------------------------------------------------
// Edit validation: Latin-1 only, the user's length limit, digits for ES_NUMBER, case
// folding. Text set by code is not validated (as in Windows it may exceed the limit).
class EditValidator : public QValidator {
public:
    explicit EditValidator(QObject *parent) : QValidator(parent) {}
    int limit = 0x7FFFFFFE;
    int prevLength = 0;
    bool digitsOnly = false;
    int foldTo = 0;  // 1 upper, -1 lower
    std::function<void()> onMaxText;

    State validate(QString &s, int &) const override
    {
        for (QChar ch : s)
            if (!isLatin1(ch))
                return Invalid;
        if (foldTo)
            for (QChar &ch : s)
                ch = foldCase(ch, foldTo > 0);
        if (digitsOnly && s.size() > prevLength)
            for (QChar ch : s)
                if (!ch.isDigit())
                    return Invalid;
        if (s.size() > limit && s.size() > prevLength) {
            if (onMaxText)
                onMaxText();
            return Invalid;
        }
        return Acceptable;
    }
};

class EditWidget : public QLineEdit, public AfxTextWidget {
public:
    EditWidget(DWORD style, QWidget *parent) : QLineEdit(parent)
    {
        validator = new EditValidator(this);
        validator->digitsOnly = style & ES_NUMBER;
        validator->foldTo = (style & ES_UPPERCASE) ? 1 : (style & ES_LOWERCASE) ? -1 : 0;
        QPointer<QWidget> self(this);
        validator->onMaxText = [self]() {
            QTimer::singleShot(0, self, [self]() { notify(self, EN_MAXTEXT); });
        };
        setValidator(validator);
        if (style & ES_PASSWORD)
            setEchoMode(QLineEdit::Password);
        setReadOnly(style & ES_READONLY);
        if (style & ES_CENTER)
            setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (style & ES_RIGHT)
            setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QObject::connect(this, &QLineEdit::textChanged, [this](const QString &t) {
            validator->prevLength = int(t.size());
            changed();
        });
    }
    void AfxSetText(const QString &t) override
    {
        if (t == text())
            changed();  // Windows notifies even when the text stays the same
        else
            setText(t);
    }
    QString AfxText() const override { return text(); }
    void changed()
    {
        notify(this, EN_UPDATE);
        notify(this, EN_CHANGE);
    }
    EditValidator *validator;

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        QLineEdit::focusInEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            notify(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            notify(this, EN_KILLFOCUS);
    }
};

class MultiEditWidget : public QPlainTextEdit, public AfxTextWidget {
public:
    MultiEditWidget(DWORD style, QWidget *parent) : QPlainTextEdit(parent), m_style(style)
    {
        setReadOnly(style & ES_READONLY);
        setTabChangesFocus(true);
        QObject::connect(this, &QPlainTextEdit::textChanged, [this]() {
            notify(this, EN_UPDATE);
            notify(this, EN_CHANGE);
        });
    }
    void AfxSetText(const QString &t) override
    {
        if (t == toPlainText()) {
            notify(this, EN_UPDATE);
            notify(this, EN_CHANGE);
        } else {
            setPlainText(t);
        }
    }
    QString AfxText() const override { return toPlainText(); }
    int limit = 0x7FFFFFFE;
    DWORD m_style;

protected:
    bool acceptInsert(const QString &text)
    {
        for (QChar ch : text)
            if (!isLatin1(ch))
                return false;
        int selected = int(textCursor().selectedText().size());
        if (toPlainText().size() - selected + text.size() > limit) {
            notify(this, EN_MAXTEXT);
            return false;
        }
        return true;
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(m_style & ES_WANTRETURN)) {
            e->ignore();
            return;
        }
        QString t = e->text();
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            t = QStringLiteral("\n");
        if (!t.isEmpty() && t.at(0).isPrint() && !acceptInsert(t))
            return;
        QPlainTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        if (source && source->hasText() && !acceptInsert(source->text()))
            return;
        QPlainTextEdit::insertFromMimeData(source);
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusInEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            notify(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            notify(this, EN_KILLFOCUS);
    }
};

// ---------------------------------------------------------------------------------------
// Buttons
class PushButtonWidget : public QPushButton {
public:
    PushButtonWidget(DWORD style, QWidget *parent) : QPushButton(parent)
    {
        setAutoDefault(false);
        setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        QObject::connect(this, &QPushButton::clicked, [this]() { notify(this, BN_CLICKED); });
    }
};

class CheckBoxWidget : public QCheckBox {
public:
    CheckBoxWidget(DWORD style, QWidget *parent) : QCheckBox(parent), m_type(style & BS_TYPEMASK)
    {
        setTristate(m_type == BS_3STATE || m_type == BS_AUTO3STATE);
        QObject::connect(this, &QCheckBox::clicked, [this]() { notify(this, BN_CLICKED); });
    }
    DWORD m_type;

protected:
    // As in Windows, the whole rectangle of the control takes the click, not only box and text.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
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

class RadioWidget : public QRadioButton {
public:
    RadioWidget(DWORD style, QWidget *parent) : QRadioButton(parent), m_auto((style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
    {
        setAutoExclusive(false);
        QObject::connect(this, &QRadioButton::clicked, [this]() { notify(this, BN_CLICKED); });
    }
    bool m_auto;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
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

class GroupBoxWidget : public QGroupBox {
public:
    explicit GroupBoxWidget(QWidget *parent) : QGroupBox(parent) {}
};

// ---------------------------------------------------------------------------------------
class StaticWidget : public QLabel {
public:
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

// ---------------------------------------------------------------------------------------
// List box
class ListBoxWidget;

class TabDelegate : public QStyledItemDelegate {
public:
    TabDelegate(ListBoxWidget *lb);
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &idx) const override;
    ListBoxWidget *m_lb;
};

class ListBoxWidget : public QListWidget {
public:
    ListBoxWidget(DWORD style, QWidget *parent) : QListWidget(parent), m_style(style)
    {
        if (style & LBS_NOSEL)
            setSelectionMode(QAbstractItemView::NoSelection);
        else if (style & LBS_EXTENDEDSEL)
            setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (style & LBS_MULTIPLESEL)
            setSelectionMode(QAbstractItemView::MultiSelection);
        else
            setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        setItemDelegate(new TabDelegate(this));
        QObject::connect(this, &QListWidget::itemSelectionChanged, [this]() {
            if (m_inCode)
                return;
            if (m_inUser)
                m_userChanged = true;  // told once when the user's event is done
            else
                notify(this, LBN_SELCHANGE);
        });
        QObject::connect(this, &QListWidget::itemDoubleClicked, [this](QListWidgetItem *) {
            if (!m_inCode)
                notify(this, LBN_DBLCLK);
        });
    }
    bool single() const
    {
        return selectionMode() == QAbstractItemView::SingleSelection || selectionMode() == QAbstractItemView::NoSelection;
    }
    struct CodeGuard {
        explicit CodeGuard(ListBoxWidget *w) : w(w) { ++w->m_inCode; }
        ~CodeGuard() { --w->m_inCode; }
        ListBoxWidget *w;
    };
    int tabPixels(int dlu) const { return dlu * baseUnitX(font()) / 4; }
    int nextStop(int x) const
    {
        // x is relative to the text start; answers the first stop beyond it.
        std::vector<int> stops;
        for (int d : m_tabStops)
            stops.push_back(tabPixels(d));
        int every = tabPixels(32);
        if (stops.size() == 1) {
            every = stops[0];
            stops.clear();
        }
        for (int s : stops)
            if (s > x)
                return s;
        if (every <= 0)
            return x + QFontMetrics(font()).horizontalAdvance(QLatin1Char(' '));
        int base = stops.empty() ? 0 : stops.back();
        int k = (x - base) / every + 1;
        return base + k * every;
    }

    DWORD m_style;
    int m_inCode = 0;
    int m_inUser = 0;
    bool m_userChanged = false;
    std::vector<int> m_tabStops;  // dialog units
    int m_horzExtent = 0;

protected:
    // A user's mouse or key event: LBN_SELCHANGE once when it changed the selection, and, as
    // in Windows, also for a click on an entry and (multiple selection) an arrow key that
    // changed nothing.
    // Returns true when it notified.
    template <typename F> bool userEvent(F handle, bool always)
    {
        ++m_inUser;
        bool outer = m_inUser == 1;
        if (outer)
            m_userChanged = false;
        QPointer<QWidget> self(this);
        handle();
        if (!self)
            return false;
        --m_inUser;
        if (outer && !m_inCode && (m_userChanged || always)) {
            notify(this, LBN_SELCHANGE);
            return true;
        }
        return false;
    }
    // A click tells once: when the press changed the selection, else when the button goes up
    // (Qt may change an extended selection only then).
    void mousePressEvent(QMouseEvent *e) override
    {
        bool onEntry = e->button() == Qt::LeftButton && itemAt(e->position().toPoint()) &&
                       selectionMode() != QAbstractItemView::NoSelection;
        m_clickPending = onEntry && !userEvent([&] { QListWidget::mousePressEvent(e); }, false);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (userEvent([&] { QListWidget::mouseMoveEvent(e); }, false))
            m_clickPending = false;
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        bool pending = m_clickPending;
        m_clickPending = false;
        userEvent([&] { QListWidget::mouseReleaseEvent(e); }, pending);
    }
    bool m_clickPending = false;
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        userEvent([&] { QListWidget::mouseDoubleClickEvent(e); }, false);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        static const int arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                     Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
        bool arrow = !single() && count() > 0 && std::find(std::begin(arrows), std::end(arrows), e->key()) != std::end(arrows);
        userEvent([&] { QListWidget::keyPressEvent(e); }, arrow);
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QListWidget::focusInEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            notify(this, LBN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QListWidget::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            notify(this, LBN_KILLFOCUS);
    }
};

TabDelegate::TabDelegate(ListBoxWidget *lb) : QStyledItemDelegate(lb), m_lb(lb) {}

void TabDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &idx) const
{
    QString text = idx.data(Qt::DisplayRole).toString();
    if (!text.contains(QLatin1Char('\t'))) {
        QStyledItemDelegate::paint(p, option, idx);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, idx);
    opt.text.clear();
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    p->save();
    p->setFont(opt.font);
    p->setPen(opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    QFontMetrics fm(opt.font);
    bool useStops = m_lb->m_style & LBS_USETABSTOPS;
    int x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        p->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, parts[i]);
        x += fm.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size())
            x = useStops ? m_lb->nextStop(x) : x + fm.horizontalAdvance(QLatin1Char(' '));
    }
    p->restore();
}

// ---------------------------------------------------------------------------------------
// Combo box
class ComboWidget : public QComboBox, public AfxTextWidget {
public:
    ComboWidget(DWORD style, QWidget *parent) : QComboBox(parent), m_style(style)
    {
        DWORD type = style & CBS_TYPEMASK;
        setEditable(type != CBS_DROPDOWNLIST);
        setInsertPolicy(QComboBox::NoInsert);
        setDuplicatesEnabled(true);
        setMaxVisibleItems(12);
        if (QLineEdit *le = lineEdit()) {
            setCompleter(nullptr);
            validator = new EditValidator(le);
            validator->foldTo = (style & CBS_UPPERCASE) ? 1 : (style & CBS_LOWERCASE) ? -1 : 0;
            le->setValidator(validator);
            QObject::connect(le, &QLineEdit::textChanged, [this](const QString &t) { validator->prevLength = int(t.size()); });
            QObject::connect(le, &QLineEdit::textEdited, [this](const QString &t) {
                if (m_inCode)
                    return;
                // The user's text is no longer an entry of the list.
                if (currentIndex() != -1) {
                    CodeGuard g(this);
                    QLineEdit *e = lineEdit();
                    int cur = e->cursorPosition();
                    setCurrentIndex(-1);
                    e->setText(t);
                    e->setCursorPosition(cur);
                }
                notify(this, CBN_EDITUPDATE);
                notify(this, CBN_EDITCHANGE);
            });
        }
        QObject::connect(this, qOverload<int>(&QComboBox::activated), [this](int) {
            if (m_inCode)
                return;
            notify(this, CBN_SELENDOK);
            notify(this, CBN_SELCHANGE);
        });
    }
    struct CodeGuard {
        explicit CodeGuard(ComboWidget *w) : w(w) { ++w->m_inCode; }
        ~CodeGuard() { --w->m_inCode; }
        ComboWidget *w;
    };
    void AfxSetText(const QString &t) override
    {
        CodeGuard g(this);
        if (isEditable()) {
            setEditText(t);
        } else {
            int i = findText(t, Qt::MatchFixedString);
            if (i >= 0)
                setCurrentIndex(i);
        }
    }
    QString AfxText() const override { return currentText(); }
    void showPopup() override
    {
        if (!m_inCode)
            notify(this, CBN_DROPDOWN);
        QComboBox::showPopup();
        m_dropped = true;
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_dropped) {
            m_dropped = false;
            if (!m_inCode)
                notify(this, CBN_CLOSEUP);
        }
    }

    DWORD m_style;
    int m_inCode = 0;
    bool m_dropped = false;
    bool m_hasFocus = false;
    EditValidator *validator = nullptr;

protected:
    // The box and its edit field are one window: only focus entering or leaving the pair counts.
    void focusInEvent(QFocusEvent *e) override
    {
        QComboBox::focusInEvent(e);
        if (e->reason() != Qt::PopupFocusReason && !m_hasFocus) {
            m_hasFocus = true;
            notify(this, CBN_SETFOCUS);
        }
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QComboBox::focusOutEvent(e);
        if (e->reason() == Qt::PopupFocusReason)
            return;
        QWidget *fw = QApplication::focusWidget();
        if (fw && (fw == this || isAncestorOf(fw)))
            return;
        if (m_hasFocus) {
            m_hasFocus = false;
            notify(this, CBN_KILLFOCUS);
        }
    }
};

// ---------------------------------------------------------------------------------------
// Spin button (up-down control)
class SpinWidget : public QWidget {
public:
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

    bool setBuddyNumberEnabled() const { return m_style & UDS_SETBUDDYINT; }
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
    void writeBuddy()
    {
        if (!m_buddy || !setBuddyNumberEnabled())
            return;
        if (CWnd *b = CWnd::FromHandle(CWnd::HandleOf(m_buddy)))
            b->SetWindowText(c(format(m_pos)));
    }
    int lo() const { return std::min(m_lower, m_upper); }
    int hi() const { return std::max(m_lower, m_upper); }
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

template <typename T> T *widgetOf(const CWnd *w) { return w ? dynamic_cast<T *>(w->GetWidget()) : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------------------
CWnd *AfxCreateControl(AfxControlKind kind, DWORD dwStyle, DWORD dwExStyle, const CString &text, int nID,
                       QWidget *parent)
{
    QWidget *w = nullptr;
    CWnd *handle = nullptr;
    switch (kind) {
    case AfxControlKind::Edit:
        if (dwStyle & ES_MULTILINE)
            w = new MultiEditWidget(dwStyle, parent);
        else
            w = new EditWidget(dwStyle, parent);
        handle = new CEdit;
        break;
    case AfxControlKind::Button: {
        DWORD type = dwStyle & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
            w = new CheckBoxWidget(dwStyle, parent);
        else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            w = new RadioWidget(dwStyle, parent);
        else if (type == BS_GROUPBOX)
            w = new GroupBoxWidget(parent);
        else
            w = new PushButtonWidget(dwStyle, parent);
        handle = new CButton;
        break;
    }
    case AfxControlKind::Static:
        w = new StaticWidget(dwStyle, parent);
        handle = new CStatic;
        break;
    case AfxControlKind::ListBox:
        w = new ListBoxWidget(dwStyle, parent);
        handle = new CListBox;
        break;
    case AfxControlKind::ComboBox:
        w = new ComboWidget(dwStyle, parent);
        handle = new CComboBox;
        break;
    case AfxControlKind::SpinButton:
        w = new SpinWidget(dwStyle, parent);
        handle = new CSpinButtonCtrl;
        break;
    }
    if (!(dwStyle & WS_TABSTOP))
        w->setFocusPolicy(kind == AfxControlKind::Static || kind == AfxControlKind::SpinButton ? Qt::NoFocus
                                                                                                 : Qt::ClickFocus);
    else
        w->setFocusPolicy(Qt::StrongFocus);
    if (kind == AfxControlKind::Static || (kind == AfxControlKind::Button && (dwStyle & BS_TYPEMASK) == BS_GROUPBOX))
        w->setFocusPolicy(Qt::NoFocus);
    AfxSetWidgetStyle(w, dwStyle, dwExStyle);
    AfxSetWidgetCtrlID(w, nID);
    AfxBindAutoHandle(w, handle);
    if (!text.IsEmpty() && kind != AfxControlKind::ListBox && kind != AfxControlKind::SpinButton) {
        if (kind == AfxControlKind::Static && (dwStyle & SS_TYPEMASK) == SS_ICON)
            static_cast<CStatic *>(handle)->SetIconId(UINT(std::atoi(text)));
        else if (kind == AfxControlKind::Edit) {
            QSignalBlocker block(w);
            AfxSetWidgetText(w, text.ToQString());
        } else
            handle->SetWindowText(text);
    }
    if (dwStyle & WS_DISABLED)
        w->setEnabled(false);
    if (!(dwStyle & WS_VISIBLE) && !parent)
        w->hide();
    else if (!(dwStyle & WS_VISIBLE))
        w->hide();
    else
        w->show();
    return CWnd::FromWidget(w);
}

static BOOL createOwned(CWnd *self, AfxControlKind kind, LPCTSTR text, DWORD dwStyle, const RECT &rect,
                        CWnd *pParentWnd, UINT nID)
{
    if (self->GetWidget() || !pParentWnd || !pParentWnd->GetWidget())
        return FALSE;
    CWnd *made = AfxCreateControl(kind, dwStyle, 0, CString(text ? text : ""), int(nID), pParentWnd->GetWidget());
    if (!made)
        return FALSE;
    QWidget *w = made->GetWidget();
    w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // This object takes the place of the layer's handle and owns the widget from now on.
    if (!self->SubclassWindow(CWnd::HandleOf(w))) {
        delete w;
        return FALSE;
    }
    self->SetOwnsWidget(TRUE);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CStatic
BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return createOwned(this, AfxControlKind::Static, lpszText, dwStyle, rect, pParentWnd, nID);
}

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
        cb->setCheckState(nCheck == BST_INDETERMINATE && cb->isTristate() ? Qt::PartiallyChecked
                          : nCheck ? Qt::Checked
                                   : Qt::Unchecked);
    } else if (auto *b = widgetOf<QRadioButton>(this)) {
        b->setChecked(nCheck != 0);
    }
}

UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL)
{
    DWORD s = GetStyle();
    ModifyStyle(s & 0xFFFF, nStyle & 0xFFFF);
    if (auto *pb = widgetOf<QPushButton>(this))
        pb->setDefault((nStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

void CButton::Click()
{
    auto *b = widgetOf<QAbstractButton>(this);
    if (b && b->isEnabled() && b->isVisibleTo(b->window()))
        b->click();
}

// ---------------------------------------------------------------------------------------
// CEdit
BOOL CEdit::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return createOwned(this, AfxControlKind::Edit, "", dwStyle, rect, pParentWnd, nID);
}

void CEdit::LimitText(int nChars)
{
    int lim = nChars <= 0 ? 0x7FFFFFFE : nChars;
    if (auto *e = widgetOf<EditWidget>(this))
        e->validator->limit = lim;
    else if (auto *m = widgetOf<MultiEditWidget>(this))
        m->limit = lim;
}

UINT CEdit::GetLimitText() const
{
    if (auto *e = widgetOf<EditWidget>(this))
        return UINT(e->validator->limit);
    if (auto *m = widgetOf<MultiEditWidget>(this))
        return UINT(m->limit);
    return 0;
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    if (auto *e = widgetOf<QLineEdit>(this))
        e->setReadOnly(bReadOnly);
    else if (auto *m = widgetOf<QPlainTextEdit>(this))
        m->setReadOnly(bReadOnly);
    else
        return FALSE;
    ModifyStyle(bReadOnly ? DWORD(0) : DWORD(ES_READONLY), bReadOnly ? DWORD(ES_READONLY) : DWORD(0));
    return TRUE;
}

void CEdit::SetPasswordChar(char ch)
{
    if (auto *e = widgetOf<QLineEdit>(this))
        e->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
}

char CEdit::GetPasswordChar() const
{
    auto *e = widgetOf<QLineEdit>(this);
    return e && e->echoMode() == QLineEdit::Password ? '*' : '\0';
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    if (auto *e = widgetOf<QLineEdit>(this)) {
        int len = int(e->text().size());
        if (nStartChar == -1) {
            e->deselect();
            return;
        }
        if (nEndChar < 0 || nEndChar > len)
            nEndChar = len;
        nStartChar = std::clamp(nStartChar, 0, len);
        e->setSelection(nStartChar, nEndChar - nStartChar);
    } else if (auto *m = widgetOf<QPlainTextEdit>(this)) {
        QTextCursor cur = m->textCursor();
        int len = int(m->toPlainText().size());
        if (nEndChar < 0 || nEndChar > len)
            nEndChar = len;
        cur.setPosition(std::clamp(nStartChar, 0, len));
        cur.setPosition(nEndChar, QTextCursor::KeepAnchor);
        m->setTextCursor(cur);
    }
}

void CEdit::GetSel(int &nStartChar, int &nEndChar) const
{
    nStartChar = nEndChar = 0;
    if (auto *e = widgetOf<QLineEdit>(this)) {
        if (e->hasSelectedText()) {
            nStartChar = e->selectionStart();
            nEndChar = nStartChar + int(e->selectedText().size());
        } else {
            nStartChar = nEndChar = e->cursorPosition();
        }
    } else if (auto *m = widgetOf<QPlainTextEdit>(this)) {
        QTextCursor cur = m->textCursor();
        nStartChar = cur.selectionStart();
        nEndChar = cur.selectionEnd();
    }
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL)
{
    if (auto *e = widgetOf<QLineEdit>(this))
        e->insert(q(lpszNewText));
    else if (auto *m = widgetOf<QPlainTextEdit>(this))
        m->insertPlainText(q(lpszNewText));
}

BOOL CEdit::GetModify() const
{
    if (auto *e = widgetOf<EditWidget>(this))
        return e->isModified() ? TRUE : FALSE;
    if (auto *m = widgetOf<QPlainTextEdit>(this))
        return m->document()->isModified() ? TRUE : FALSE;
    return FALSE;
}

void CEdit::SetModify(BOOL bModified)
{
    if (auto *e = widgetOf<QLineEdit>(this))
        e->setModified(bModified);
    else if (auto *m = widgetOf<QPlainTextEdit>(this))
        m->document()->setModified(bModified);
}

int CEdit::GetLineCount() const
{
    if (auto *m = widgetOf<QPlainTextEdit>(this))
        return m->document()->blockCount();
    return 1;
}

// ---------------------------------------------------------------------------------------
// CListBox
namespace {
ListBoxWidget *lbOf(const CListBox *p) { return widgetOf<ListBoxWidget>(p); }
QListWidgetItem *makeItem(const QString &text)
{
    auto *it = new QListWidgetItem(text);
    it->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    return it;
}
int sortedPlace(const QListWidget *w, const QString &text)
{
    // After the entries that compare equal, so equal names keep their order of adding.
    int lo = 0, hi = w->count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compareNoCase(w->item(mid)->text(), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
template <typename Match> int findWrapped(int count, int nStartAfter, Match match)
{
    if (count <= 0)
        return -1;
    int start = (nStartAfter < 0 || nStartAfter >= count) ? 0 : nStartAfter + 1;
    for (int k = 0; k < count; ++k) {
        int i = (start + k) % count;
        if (match(i))
            return i;
    }
    return -1;
}
bool startsWithNoCase(const QString &s, const QString &prefix) { return s.startsWith(prefix, Qt::CaseInsensitive); }
}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return createOwned(this, AfxControlKind::ListBox, "", dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const
{
    auto *w = lbOf(this);
    return w ? w->count() : LB_ERR;
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    QString text = q(lpszItem);
    int pos = (w->m_style & LBS_SORT) ? sortedPlace(w, text) : w->count();
    w->insertItem(pos, makeItem(text));
    return pos;
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    auto *w = lbOf(this);
    if (!w || nIndex < -1 || nIndex > w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    int pos = nIndex == -1 ? w->count() : nIndex;
    w->insertItem(pos, makeItem(q(lpszItem)));
    return pos;
}

int CListBox::DeleteString(UINT nIndex)
{
    auto *w = lbOf(this);
    if (!w || int(nIndex) < 0 || int(nIndex) >= w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    delete w->takeItem(int(nIndex));
    return w->count();
}

void CListBox::ResetContent()
{
    if (auto *w = lbOf(this)) {
        ListBoxWidget::CodeGuard g(w);
        w->clear();
    }
}

int CListBox::GetText(int nIndex, CString &rString) const
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count()) {
        rString.Empty();
        return LB_ERR;
    }
    rString = c(w->item(nIndex)->text());
    return rString.GetLength();
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    CString s;
    int n = GetText(nIndex, s);
    if (n == LB_ERR || !lpszBuffer)
        return LB_ERR;
    std::memcpy(lpszBuffer, s.GetString(), size_t(n) + 1);
    return n;
}

int CListBox::GetTextLen(int nIndex) const
{
    CString s;
    return GetText(nIndex, s);
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return DWORD_PTR(LB_ERR);
    return DWORD_PTR(w->item(nIndex)->data(Qt::UserRole).toULongLong());
}

void *CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void *>(GetItemData(nIndex)); }

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return LB_ERR;
    w->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dwItemData));
    return LB_OKAY;
}

int CListBox::GetCurSel() const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    if (w->single()) {
        const auto sel = w->selectionModel()->selectedIndexes();
        return sel.isEmpty() ? LB_ERR : sel.first().row();
    }
    // Multiple selection: the entry with the focus rectangle (0 with none).
    if (w->count() == 0)
        return LB_ERR;
    return w->currentRow() >= 0 ? w->currentRow() : 0;
}

int CListBox::SetCurSel(int nSelect)
{
    auto *w = lbOf(this);
    if (!w || !w->single())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    if (nSelect < 0 || nSelect >= w->count()) {
        w->clearSelection();
        w->setCurrentRow(-1, QItemSelectionModel::Clear);
        return LB_ERR;
    }
    w->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
    w->scrollToItem(w->item(nSelect));
    return nSelect;
}

int CListBox::GetSel(int nIndex) const
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return LB_ERR;
    return w->item(nIndex)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    auto *w = lbOf(this);
    if (!w || w->single() || nIndex < -1 || nIndex >= w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    if (nIndex == -1) {
        if (bSelect)
            w->selectAll();
        else
            w->clearSelection();
        return LB_OKAY;
    }
    w->item(nIndex)->setSelected(bSelect != FALSE);
    return LB_OKAY;
}

int CListBox::GetSelCount() const
{
    auto *w = lbOf(this);
    if (!w || w->single())
        return LB_ERR;
    return int(w->selectionModel()->selectedIndexes().size());
}

int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    auto *w = lbOf(this);
    if (!w || w->single())
        return LB_ERR;
    std::vector<int> rows;
    for (const QModelIndex &i : w->selectionModel()->selectedIndexes())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    int n = std::min(int(rows.size()), std::max(0, nMaxItems));
    for (int i = 0; i < n && rgIndex; ++i)
        rgIndex[i] = rows[size_t(i)];
    return n;
}

int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    auto *w = lbOf(this);
    if (!w || w->single() || nFirstItem < 0 || nLastItem < nFirstItem || nLastItem >= w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    for (int i = nFirstItem; i <= nLastItem; ++i)
        w->item(i)->setSelected(bSelect != FALSE);
    return LB_OKAY;
}

int CListBox::GetCaretIndex() const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    return w->currentRow() >= 0 ? w->currentRow() : (w->count() > 0 ? 0 : LB_ERR);
}

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    w->setCurrentRow(nIndex, w->single() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    if (bScroll)
        w->scrollToItem(w->item(nIndex));
    return LB_OKAY;
}

int CListBox::GetTopIndex() const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    QModelIndex i = w->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

int CListBox::SetTopIndex(int nIndex)
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= std::max(1, w->count()))
        return LB_ERR;
    if (w->count() > 0)
        w->scrollToItem(w->item(nIndex), QAbstractItemView::PositionAtTop);
    return LB_OKAY;
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    QString prefix = q(lpszItem);
    return findWrapped(w->count(), nStartAfter, [&](int i) { return startsWithNoCase(w->item(i)->text(), prefix); });
}

int CListBox::FindStringExact(int nStartAfter, LPCTSTR lpszFind) const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    QString s = q(lpszFind);
    return findWrapped(w->count(), nStartAfter, [&](int i) { return compareNoCase(w->item(i)->text(), s) == 0; });
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    auto *w = lbOf(this);
    if (!w || !w->single())
        return LB_ERR;
    int i = FindString(nStartAfter, lpszItem);
    if (i == LB_ERR)
        return LB_ERR;
    return SetCurSel(i);
}

BOOL CListBox::SetTabStops()
{
    auto *w = lbOf(this);
    if (!w || !(w->m_style & LBS_USETABSTOPS))
        return FALSE;
    w->m_tabStops.clear();
    w->viewport()->update();
    return TRUE;
}

BOOL CListBox::SetTabStops(const int &cxEachStop)
{
    int v = cxEachStop;
    return SetTabStops(1, &v);
}

BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops)
{
    auto *w = lbOf(this);
    if (!w || !(w->m_style & LBS_USETABSTOPS) || nTabStops < 0 || (nTabStops > 0 && !rgTabStops))
        return FALSE;
    w->m_tabStops.assign(rgTabStops, rgTabStops + nTabStops);
    w->viewport()->update();
    return TRUE;
}

std::vector<int> CListBox::GetTabStopPixels() const
{
    std::vector<int> px;
    auto *w = lbOf(this);
    if (!w)
        return px;
    if (w->m_tabStops.empty())
        px.push_back(w->tabPixels(32));
    for (int d : w->m_tabStops)
        px.push_back(w->tabPixels(d));
    return px;
}

void CListBox::SetHorizontalExtent(int cxExtent)
{
    if (auto *w = lbOf(this))
        w->m_horzExtent = cxExtent;
}

int CListBox::GetHorizontalExtent() const
{
    auto *w = lbOf(this);
    return w ? w->m_horzExtent : 0;
}

int CListBox::GetItemHeight(int) const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    if (w->count() > 0)
        return w->visualItemRect(w->item(0)).height();
    return QFontMetrics(w->font()).height();
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    auto *w = lbOf(this);
    if (!w || !lpRect || nIndex < 0 || nIndex >= w->count())
        return LB_ERR;
    QRect r = w->visualItemRect(w->item(nIndex));
    r.translate(w->viewport()->pos());
    *lpRect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return LB_OKAY;
}

// ---------------------------------------------------------------------------------------
// CComboBox
namespace {
ComboWidget *cbOf(const CComboBox *p) { return widgetOf<ComboWidget>(p); }
int comboSortedPlace(const QComboBox *w, const QString &text)
{
    int lo = 0, hi = w->count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compareNoCase(w->itemText(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
void insertKeepingText(ComboWidget *w, int pos, const QString &text)
{
    // Inserting into an empty editable box would make the new entry current and show it.
    QString edit = w->isEditable() ? w->currentText() : QString();
    int cur = w->currentIndex();
    w->insertItem(pos, text, QVariant::fromValue<qulonglong>(0));
    if (cur == -1 && w->currentIndex() != -1) {
        w->setCurrentIndex(-1);
        if (w->isEditable())
            w->setEditText(edit);
    }
}
}  // namespace

BOOL CComboBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return createOwned(this, AfxControlKind::ComboBox, "", dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const
{
    auto *w = cbOf(this);
    return w ? w->count() : CB_ERR;
}

int CComboBox::AddString(LPCTSTR lpszString)
{
    auto *w = cbOf(this);
    if (!w)
        return CB_ERR;
    ComboWidget::CodeGuard g(w);
    QString text = q(lpszString);
    int pos = (w->m_style & CBS_SORT) ? comboSortedPlace(w, text) : w->count();
    insertKeepingText(w, pos, text);
    return pos;
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    auto *w = cbOf(this);
    if (!w || nIndex < -1 || nIndex > w->count())
        return CB_ERR;
    ComboWidget::CodeGuard g(w);
    int pos = nIndex == -1 ? w->count() : nIndex;
    insertKeepingText(w, pos, q(lpszString));
    return pos;
}

int CComboBox::DeleteString(UINT nIndex)
{
    auto *w = cbOf(this);
    if (!w || int(nIndex) < 0 || int(nIndex) >= w->count())
        return CB_ERR;
    ComboWidget::CodeGuard g(w);
    QString edit = w->isEditable() ? w->currentText() : QString();
    bool wasCurrent = w->currentIndex() == int(nIndex);
    w->removeItem(int(nIndex));
    if (wasCurrent) {
        // Windows leaves no selection when the selected entry goes; the edit text stays.
        w->setCurrentIndex(-1);
        if (w->isEditable())
            w->setEditText(edit);
    }
    return w->count();
}

void CComboBox::ResetContent()
{
    if (auto *w = cbOf(this)) {
        ComboWidget::CodeGuard g(w);
        w->clear();
        if (w->isEditable())
            w->clearEditText();
    }
}

int CComboBox::GetLBText(int nIndex, CString &rString) const
{
    auto *w = cbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count()) {
        rString.Empty();
        return CB_ERR;
    }
    rString = c(w->itemText(nIndex));
    return rString.GetLength();
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    CString s;
    int n = GetLBText(nIndex, s);
    if (n == CB_ERR || !lpszText)
        return CB_ERR;
    std::memcpy(lpszText, s.GetString(), size_t(n) + 1);
    return n;
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    CString s;
    return GetLBText(nIndex, s);
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    auto *w = cbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return DWORD_PTR(CB_ERR);
    return DWORD_PTR(w->itemData(nIndex).toULongLong());
}

void *CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void *>(GetItemData(nIndex)); }

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    auto *w = cbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return CB_ERR;
    w->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData));
    return CB_OKAY;
}

int CComboBox::GetCurSel() const
{
    auto *w = cbOf(this);
    if (!w)
        return CB_ERR;
    return w->currentIndex() >= 0 ? w->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect)
{
    auto *w = cbOf(this);
    if (!w)
        return CB_ERR;
    ComboWidget::CodeGuard g(w);
    if (nSelect < 0 || nSelect >= w->count()) {
        w->setCurrentIndex(-1);
        if (w->isEditable())
            w->clearEditText();
        return CB_ERR;
    }
    w->setCurrentIndex(nSelect);
    if (w->isEditable())
        w->setEditText(w->itemText(nSelect));
    return nSelect;
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    auto *w = cbOf(this);
    if (!w)
        return CB_ERR;
    QString prefix = q(lpszString);
    return findWrapped(w->count(), nStartAfter, [&](int i) { return startsWithNoCase(w->itemText(i), prefix); });
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    auto *w = cbOf(this);
    if (!w)
        return CB_ERR;
    QString s = q(lpszFind);
    return findWrapped(w->count(), nIndexStart, [&](int i) { return compareNoCase(w->itemText(i), s) == 0; });
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    int i = FindString(nStartAfter, lpszString);
    if (i == CB_ERR)
        return CB_ERR;
    return SetCurSel(i);
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    auto *w = cbOf(this);
    if (!w || !w->validator)
        return FALSE;
    w->validator->limit = nMaxChars <= 0 ? 0x7FFFFFFE : nMaxChars;
    return TRUE;
}

DWORD CComboBox::GetEditSel() const
{
    auto *w = cbOf(this);
    if (!w || !w->lineEdit())
        return DWORD(CB_ERR);
    QLineEdit *e = w->lineEdit();
    int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    int n = e->hasSelectedText() ? int(e->selectedText().size()) : 0;
    return DWORD(MAKELONG(s, s + n));
}

BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    auto *w = cbOf(this);
    if (!w || !w->lineEdit())
        return FALSE;
    QLineEdit *e = w->lineEdit();
    int len = int(e->text().size());
    if (nStartChar == -1) {
        e->deselect();
        return TRUE;
    }
    if (nEndChar < 0 || nEndChar > len)
        nEndChar = len;
    nStartChar = std::clamp(nStartChar, 0, len);
    e->setSelection(nStartChar, nEndChar - nStartChar);
    return TRUE;
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    auto *w = cbOf(this);
    if (!w)
        return;
    ComboWidget::CodeGuard g(w);
    if (bShowIt)
        w->showPopup();
    else
        w->hidePopup();
}

BOOL CComboBox::GetDroppedState() const
{
    auto *w = cbOf(this);
    return w && w->m_dropped ? TRUE : FALSE;
}

int CComboBox::GetTopIndex() const { return GetCount() > 0 ? 0 : CB_ERR; }
int CComboBox::SetTopIndex(int nIndex) { return nIndex >= 0 && nIndex < GetCount() ? CB_OKAY : CB_ERR; }

int CComboBox::SetDroppedWidth(UINT nWidth)
{
    auto *w = cbOf(this);
    if (!w)
        return CB_ERR;
    w->view()->setMinimumWidth(int(nWidth));
    return int(nWidth);
}

// ---------------------------------------------------------------------------------------
// CSpinButtonCtrl
namespace {
SpinWidget *spOf(const CSpinButtonCtrl *p) { return widgetOf<SpinWidget>(p); }
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    if (!createOwned(this, AfxControlKind::SpinButton, "", dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (dwStyle & UDS_AUTOBUDDY)
        if (CWnd *prev = GetWindow(GW_HWNDPREV))
            SetBuddy(prev);
    return TRUE;
}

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

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    if (auto *w = spOf(this)) {
        w->m_lower = nLower;
        w->m_upper = nUpper;
        w->m_pos = std::clamp(w->m_pos, w->lo(), w->hi());
    }
}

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

int CSpinButtonCtrl::GetPos() const
{
    BOOL err = FALSE;
    int p = GetPos32(&err);
    return err ? int(MAKELONG(p, 1)) : int(static_cast<WORD>(p));
}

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

void CSpinButtonCtrl::ClickArrow(BOOL bUp)
{
    auto *w = spOf(this);
    if (!w || !w->isEnabled())
        return;
    (bUp ? w->m_up : w->m_down)->click();
}
