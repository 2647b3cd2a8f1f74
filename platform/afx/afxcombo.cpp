// Combo boxes.
#include "afxctlimpl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstring>

using namespace afxctl;

namespace {
// ---------------------------------------------------------------------------------------
// Combo box
class ComboWidget : public QComboBox, public AfxTextWidget {
public:
    ComboWidget(DWORD style, QWidget *parent) : QComboBox(parent), m_style(style)
    {
        DWORD type = style & CBS_TYPEMASK;
        // Every style other than CBS_DROPDOWNLIST gets an edit field, so CBS_SIMPLE and
        // CBS_DROPDOWN are both editable here.
        setEditable(type != CBS_DROPDOWNLIST);
        // Pressing Enter never adds the typed text as an entry; entries come only from AddString
        // and InsertString.
        setInsertPolicy(QComboBox::NoInsert);
        setDuplicatesEnabled(true);
        setMaxVisibleItems(12);
        if (QLineEdit *le = lineEdit()) {
            setCompleter(nullptr);
            // A text typed stays as typed when the focus leaves the box: no entry whose text
            // matches it (in any case) is chosen for it, nor is a selection change sent.
            QObject::disconnect(le, &QLineEdit::editingFinished, this, nullptr);
            validator = new EditValidator(le);
            // foldTo is 1 for upper case, -1 for lower case and 0 for none; CBS_UPPERCASE wins if
            // both flags are set.
            validator->foldTo = (style & CBS_UPPERCASE) ? 1 : (style & CBS_LOWERCASE) ? -1 : 0;
            le->setValidator(validator);
            // textChanged fires for typed text and for text set by code alike, so the validator's
            // Took sees every change.
            QObject::connect(le, &QLineEdit::textChanged, [this](const QString &t) { validator->Took(t); });
            // textEdited fires only for user typing; the m_inCode check also skips edits made
            // while a CodeGuard is alive.
            QObject::connect(le, &QLineEdit::textEdited, [this](const QString &t) {
                if (m_inCode)
                    return;
                // The user's text is no longer an entry of the list.
                if (currentIndex() != -1) {
                    // Setting the index to -1 can replace the edit text, so the guard keeps it
                    // quiet and the typed text and cursor are put back afterwards.
                    CodeGuard g(this);
                    QLineEdit *e = lineEdit();
                    int cur = e->cursorPosition();
                    setCurrentIndex(-1);
                    e->setText(t);
                    e->setCursorPosition(cur);
                }
                // CBN_EDITUPDATE is always sent before CBN_EDITCHANGE for one edit.
                notify(this, CBN_EDITUPDATE);
                notify(this, CBN_EDITCHANGE);
            });
        }
        // activated comes only from a user's choice in the list, and is ignored while code holds a
        // CodeGuard.
        QObject::connect(this, qOverload<int>(&QComboBox::activated), [this](int) {
            if (m_inCode)
                return;
            notify(this, CBN_SELENDOK);
            notify(this, CBN_SELCHANGE);
        });
    }
    // A counter rather than a flag, so guards can nest (AddString calls into insertKeepingText);
    // the destructor undoes the count on every exit path.
    struct CodeGuard {
        explicit CodeGuard(ComboWidget *w) : w(w) { ++w->m_inCode; }
        ~CodeGuard() { --w->m_inCode; }
        ComboWidget *w;
    };
    // An editable box takes the text as is; a drop-down list selects the first entry matching it
    // without regard to case, and keeps its selection when none matches.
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
    // CBN_DROPDOWN goes out before the list opens; m_dropped is set after it, so hidePopup knows a
    // drop really happened.
    void showPopup() override
    {
        if (!m_inCode)
            notify(this, CBN_DROPDOWN);
        QComboBox::showPopup();
        m_dropped = true;
    }
    // hidePopup can run when no list is open; the m_dropped check makes CBN_CLOSEUP go out at most
    // once per drop.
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
    // Depth of nested CodeGuards; while above zero, no CBN_ notification is sent.
    int m_inCode = 0;
    bool m_dropped = false;
    bool m_hasFocus = false;
    // Stays null for a drop-down list, which has no edit field; LimitText then fails.
    EditValidator *validator = nullptr;

protected:
    // The box and its edit field are one window: only focus entering or leaving the pair counts.
    void focusInEvent(QFocusEvent *e) override
    {
        QComboBox::focusInEvent(e);
        // Focus coming back from the popup list is not a new focus for the pair.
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
        // Focus moving to the box itself or to its edit field is not focus leaving the pair.
        QWidget *fw = QApplication::focusWidget();
        if (fw && (fw == this || isAncestorOf(fw)))
            return;
        if (m_hasFocus) {
            m_hasFocus = false;
            notify(this, CBN_KILLFOCUS);
        }
    }
};
}  // namespace

QWidget *afxctl::newComboWidget(DWORD style, QWidget *parent) { return new ComboWidget(style, parent); }

// ---------------------------------------------------------------------------------------
// CComboBox
namespace {
ComboWidget *cbOf(const CComboBox *p) { return widgetOf<ComboWidget>(p); }
// Binary search for the first entry greater than text, compared without case, so a new entry goes
// after equal ones. Example: "apple","Banana","cherry" with "banana": mid 1 is equal so lo=2, mid
// 2 is greater so hi=2, result 2.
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
    // Every new entry starts with item data 0, stored as qulonglong like SetItemData stores it.
    w->insertItem(pos, text, QVariant::fromValue<qulonglong>(0));
    // Only an insert that made an unselected box select something is undone; an existing selection
    // is left alone.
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
    // The guard keeps the insert from sending selection or edit notifications.
    ComboWidget::CodeGuard g(w);
    QString text = q(lpszString);
    int pos = (w->m_style & CBS_SORT) ? comboSortedPlace(w, text) : w->count();
    insertKeepingText(w, pos, text);
    return pos;
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    auto *w = cbOf(this);
    // -1 means append, and nIndex equal to the count is also accepted as an append.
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
    // The int cast turns UINT values above INT_MAX negative, so they are rejected too.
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
    // Returns how many entries remain, not the removed index.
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
    // Returns the length of the text copied into rString.
    return rString.GetLength();
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    CString s;
    int n = GetLBText(nIndex, s);
    // A null buffer gives CB_ERR even when the index is valid.
    if (n == CB_ERR || !lpszText)
        return CB_ERR;
    std::memcpy(lpszText, s.GetString(), size_t(n) + 1);
    return n;
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    CString s;
    // The length is found by fetching the whole text; an invalid index yields CB_ERR.
    return GetLBText(nIndex, s);
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    auto *w = cbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return DWORD_PTR(CB_ERR);
    // An out-of-range index returns CB_ERR cast to DWORD_PTR, which a caller cannot tell from
    // stored data of that value.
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
    // Any out-of-range value, -1 included, clears the selection and the edit text, and still
    // returns CB_ERR.
    if (nSelect < 0 || nSelect >= w->count()) {
        w->setCurrentIndex(-1);
        if (w->isEditable())
            w->clearEditText();
        return CB_ERR;
    }
    w->setCurrentIndex(nSelect);
    // The edit text is set from the entry explicitly so it always matches the new selection.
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
    // The match is a case-insensitive prefix; findWrapped gets the count, the start index and the
    // test for each entry.
    return findWrapped(w->count(), nStartAfter, [&](int i) { return startsWithNoCase(w->itemText(i), prefix); });
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    auto *w = cbOf(this);
    if (!w)
        return CB_ERR;
    QString s = q(lpszFind);
    // Unlike FindString, the whole entry text must match, still without regard to case.
    return findWrapped(w->count(), nIndexStart, [&](int i) { return compareNoCase(w->itemText(i), s) == 0; });
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    int i = FindString(nStartAfter, lpszString);
    if (i == CB_ERR)
        return CB_ERR;
    // Goes through SetCurSel, so the edit text follows and no notification is sent.
    return SetCurSel(i);
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    auto *w = cbOf(this);
    if (!w || !w->validator)
        return FALSE;
    // Zero or a negative value sets a very large limit instead of a small one.
    w->validator->limit = nMaxChars <= 0 ? 0x7FFFFFFE : nMaxChars;
    return TRUE;
}

DWORD CComboBox::GetEditSel() const
{
    auto *w = cbOf(this);
    if (!w || !w->lineEdit())
        return DWORD(CB_ERR);
    QLineEdit *e = w->lineEdit();
    // Start and end are packed into the low and high words. Example: "hello" with "ell" selected
    // gives start 1, end 4; no selection with the cursor at 2 gives 2 and 2.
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
    // A start of -1 only removes the selection and ignores nEndChar.
    if (nStartChar == -1) {
        e->deselect();
        return TRUE;
    }
    // The end is clamped before the start. Example: text of 5 characters and (2, -1) selects from
    // 2 to 5, three characters.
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
    // The guard stops CBN_DROPDOWN and CBN_CLOSEUP, but m_dropped is still updated.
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

// The list is always reported as scrolled to its first entry; SetTopIndex only checks that the
// index is in range.
int CComboBox::GetTopIndex() const { return GetCount() > 0 ? 0 : CB_ERR; }
int CComboBox::SetTopIndex(int nIndex) { return nIndex >= 0 && nIndex < GetCount() ? CB_OKAY : CB_ERR; }

int CComboBox::SetDroppedWidth(UINT nWidth)
{
    auto *w = cbOf(this);
    if (!w)
        return CB_ERR;
    // Only the popup's minimum width is set, so it can still grow wider than nWidth.
    w->view()->setMinimumWidth(int(nWidth));
    return int(nWidth);
}
