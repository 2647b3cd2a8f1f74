// Choosing an entry of a combo box or list box by its exact name: never the first entry that
// merely begins with it ("OS1" when "OS10" stands before it). The exact text wins; otherwise
// the text that differs only in case.
#pragma once

#include "afxctl.h"

namespace sa_exact {
inline CString TextAt(const CComboBox &c, int i)
{
    CString s;
    c.GetLBText(i, s);
    return s;
}
inline CString TextAt(const CListBox &l, int i)
{
    CString s;
    l.GetText(i, s);
    return s;
}
} // namespace sa_exact

// The index of the entry of that name; -1 when none.
template <typename Control> int SAFindExactName(const Control &ctrl, const CString &strName)
{
    int nCaseless = -1;
    for (int i = 0; i < ctrl.GetCount(); ++i) {
        const CString strText = sa_exact::TextAt(ctrl, i);
        if (strText == strName)
            return i;
        if (nCaseless < 0 && strText.CompareNoCase(strName) == 0)
            nCaseless = i;
    }
    return nCaseless;
}

// Selects the combo box's entry of that name (none when it has none); TRUE when found.
inline BOOL SASelectExactName(CComboBox &combo, const CString &strName)
{
    const int i = SAFindExactName(combo, strName);
    combo.SetCurSel(i);
    return i >= 0;
}
