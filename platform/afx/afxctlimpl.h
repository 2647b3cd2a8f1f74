// Shared by the standard control files (afxctl.cpp and one file per control family:
// afxbutton.cpp, afxedit.cpp, afxlistbox.cpp, afxcombo.cpp, afxspin.cpp); not part of the
// layer's interface.
#pragma once

#include "afxctl.h"

#include <QString>
#include <QValidator>

#include <functional>

namespace afxctl {

// Sends a control notification (WM_COMMAND code) to the owner of the window bound to w.
void notify(QWidget *w, UINT code);

inline QString q(LPCTSTR s) { return CString(s ? s : "").ToQString(); }
inline CString c(const QString &s) { return CString::FromQString(s); }

inline bool isLatin1(QChar ch) { return ch.unicode() <= 0xFF; }

inline QChar foldCase(QChar ch, bool upper)
{
    QChar r = upper ? ch.toUpper() : ch.toLower();
    return isLatin1(r) ? r : ch;
}

// Case-insensitive comparison of list entries (Latin-1 letters fold too).
inline int compareNoCase(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive); }
inline bool startsWithNoCase(const QString &s, const QString &prefix) { return s.startsWith(prefix, Qt::CaseInsensitive); }

// The first entry after nStartAfter (from the top for -1), wrapping round, for which match(i) holds; -1 for none.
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

template <typename T> T *widgetOf(const CWnd *w) { return w ? dynamic_cast<T *>(w->GetWidget()) : nullptr; }

// Edit validation: Latin-1 only, the user's length limit, digits for ES_NUMBER, case
// folding. Text set by code is not validated (as in Windows it may exceed the limit).
// Used by edit controls and the edit field of combo boxes.
class EditValidator : public QValidator {
public:
    explicit EditValidator(QObject *parent) : QValidator(parent) {}
    int limit = 0x7FFFFFFE;
    int prevLength = 0;
    int prevNonDigits = 0;   // characters other than digits in the text before the edit
    bool digitsOnly = false;
    int foldTo = 0;  // 1 upper, -1 lower
    std::function<void()> onMaxText;

    State validate(QString &s, int &) const override;
    // The text the control now holds: the base of the next edit's checks.
    void Took(const QString &s);
};

// The widgets of each family, made for AfxCreateControl.
QWidget *newEditWidget(DWORD style, QWidget *parent);
QWidget *newButtonWidget(DWORD style, QWidget *parent);
QWidget *newStaticWidget(DWORD style, QWidget *parent);
QWidget *newListBoxWidget(DWORD style, QWidget *parent);
QWidget *newComboWidget(DWORD style, QWidget *parent);
QWidget *newSpinWidget(DWORD style, QWidget *parent);

// Makes the control's widget and has self (a control object of the caller's) take it over and own it.
BOOL createOwned(CWnd *self, AfxControlKind kind, LPCTSTR text, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                 UINT nID);

}  // namespace afxctl
