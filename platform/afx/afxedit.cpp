// Edit controls: single-line and multi-line, their validation, and CEdit.
#include "afxctlimpl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <QValidator>
#include <algorithm>

using namespace afxctl;

// ---------------------------------------------------------------------------------------
// Edit validation
QValidator::State EditValidator::validate(QString &s, int &) const
{
    // Any character outside Latin-1 refuses the whole edit.
    for (QChar ch : s)
        if (!isLatin1(ch))
            return Invalid;
    // Folding rewrites s in place, so the folded text is what lands in the field; foldTo is 1 for
    // ES_UPPERCASE and -1 for ES_LOWERCASE.
    if (foldTo)
        for (QChar &ch : s)
            ch = foldCase(ch, foldTo > 0);
    // ES_NUMBER: a typed character other than a digit is refused, also when it replaces a
    // selection; what code set stays and can be deleted.
    if (digitsOnly && std::count_if(s.begin(), s.end(), [](QChar ch) { return !ch.isDigit(); }) > prevNonDigits)
        return Invalid;
    // The limit is enforced only when the text grows past its last accepted length, so text
    // already over a lowered limit can still be shortened. For example, with limit 5 and previous
    // length 7, a deletion to 6 is accepted.
    if (s.size() > limit && s.size() > prevLength) {
        if (onMaxText)
            onMaxText();
        return Invalid;
    }
    return Acceptable;
}

// Records the baseline for the next validate; because it runs on every textChanged, text set by
// code also becomes the baseline, which is how its non-digits are kept. For example, after a1 is
// taken, typing 2 leaves one non-digit and is accepted, while typing b makes two and is refused.
void EditValidator::Took(const QString &s)
{
    prevLength = int(s.size());
    prevNonDigits = int(std::count_if(s.begin(), s.end(), [](QChar ch) { return !ch.isDigit(); }));
}

namespace {
// A read-only field shows the window's background, as the system's read-only edits do, so
// that it does not look as if it took input; an editable one the palette's own.
// A disabled field shows it too, whatever its mode, as the system's disabled edits do.
void showReadOnly(QWidget *w, bool bReadOnly)
{
    // The Disabled group always shows the Window colour, whatever the mode.
    QPalette palette = w->palette();
    const QPalette system = QApplication::palette(w);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base,
                         bReadOnly ? palette.color(group, QPalette::Window) : system.color(group, QPalette::Base));
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Disabled, QPalette::Window));
    w->setPalette(palette);
}

class EditWidget : public QLineEdit, public AfxTextWidget {
public:
    EditWidget(DWORD style, QWidget *parent) : QLineEdit(parent)
    {
        // The validator has the widget as its parent, so it is deleted with the widget.
        validator = new EditValidator(this);
        validator->digitsOnly = style & ES_NUMBER;
        validator->foldTo = (style & ES_UPPERCASE) ? 1 : (style & ES_LOWERCASE) ? -1 : 0;
        // EN_MAXTEXT is posted with a zero timer so it is sent after validate returns, not from
        // inside Qt's edit; the timer's context is the widget, so the call is dropped if the
        // widget is gone.
        QPointer<QWidget> self(this);
        validator->onMaxText = [self]() {
            QTimer::singleShot(0, self, [self]() { notify(self, EN_MAXTEXT); });
        };
        setValidator(validator);
        if (style & ES_PASSWORD)
            setEchoMode(QLineEdit::Password);
        setReadOnly(style & ES_READONLY);
        showReadOnly(this, style & ES_READONLY);
        if (style & ES_CENTER)
            setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (style & ES_RIGHT)
            setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QObject::connect(this, &QLineEdit::textChanged, [this](const QString &t) {
            // The baseline is updated before the notifications, so a handler that sets the text
            // again is validated against the current text.
            validator->Took(t);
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
    // EN_UPDATE is always sent before EN_CHANGE.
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
        // Focus leaving for a popup, such as a context menu, and coming back sends no EN_SETFOCUS
        // or EN_KILLFOCUS.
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
        showReadOnly(this, style & ES_READONLY);
        // Tab moves focus to the next control instead of inserting a tab character.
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
    // The same largest limit that LimitText sets for zero or a negative count.
    int limit = 0x7FFFFFFE;
    DWORD m_style;

protected:
    bool acceptInsert(const QString &text)
    {
        for (QChar ch : text)
            if (!isLatin1(ch))
                return false;
        // The length after the insert counts the replaced selection out. For example, with 10
        // characters, 3 selected and limit 10, inserting 4 gives 11 and is refused with
        // EN_MAXTEXT.
        int selected = int(textCursor().selectedText().size());
        if (toPlainText().size() - selected + text.size() > limit) {
            notify(this, EN_MAXTEXT);
            return false;
        }
        return true;
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Without ES_WANTRETURN, Return is ignored so the key event goes on to the parent widget.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(m_style & ES_WANTRETURN)) {
            e->ignore();
            return;
        }
        QString t = e->text();
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            t = QStringLiteral("\n");
        // Only text that starts with a printable character is checked; Backspace, Delete and
        // navigation keys go straight to the base class.
        if (!t.isEmpty() && t.at(0).isPrint() && !acceptInsert(t))
            return;
        QPlainTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        // A paste or drop that does not fit is refused whole, not cut short.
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
}  // namespace

QWidget *afxctl::newEditWidget(DWORD style, QWidget *parent)
{
    if (style & ES_MULTILINE)
        return new MultiEditWidget(style, parent);
    return new EditWidget(style, parent);
}

// ---------------------------------------------------------------------------------------
// CEdit
BOOL CEdit::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return createOwned(this, AfxControlKind::Edit, "", dwStyle, rect, pParentWnd, nID);
}

void CEdit::LimitText(int nChars)
{
    // Zero or a negative count means the largest limit; a widget that is neither edit kind is left
    // unchanged.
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
    // 0 when the window has no edit widget.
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
    showReadOnly(GetWidget(), bReadOnly);
    // Keeps ES_READONLY in the window style in step with the widget, so later style queries agree.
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
        // For a single-line field a start of -1 clears the selection; an end that is negative or
        // past the text means its end, so SetSel(2, -1) on hello selects llo.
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
        // Here a start of -1 is clamped to 0 rather than clearing the selection.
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
            // Without a selection, both ends are the caret position.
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
    // Replaces the selection, or inserts at the caret when nothing is selected; the text change
    // sends EN_UPDATE and EN_CHANGE.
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
    // Counts text blocks, that is lines split at newlines, not wrapped display lines: a\nb gives
    // 2. A single-line field, or a window without an edit widget, reports 1.
    if (auto *m = widgetOf<QPlainTextEdit>(this))
        return m->document()->blockCount();
    return 1;
}
