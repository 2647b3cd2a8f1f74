// Probes of windows as a user sees them: the main window's tree and list panes, and the
// dialogs a modal script drives. Shared by every rung of the fixture ladder that shows a
// window (the framework alone is enough for them).
#pragma once

#include "afxcmn.h"
#include "afxdlg.h"
#include "afxtest.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace window_probe {

// The property sheet a modal script drives.
inline CPropertySheet &Sheet(CModalDriver &d) { return *static_cast<CPropertySheet *>(d.Window()); }

// The tree item of that text (first in walk order), NULL when none.
inline HTREEITEM FindTreeItem(CTreeCtrl &tree, const char *text)
{
    std::function<HTREEITEM(HTREEITEM)> walk = [&](HTREEITEM h) -> HTREEITEM {
        for (; h; h = tree.GetNextSiblingItem(h)) {
            if (tree.GetItemText(h) == text)
                return h;
            if (HTREEITEM found = walk(tree.GetChildItem(h)))
                return found;
        }
        return nullptr;
    };
    return walk(tree.GetRootItem());
}

// The list's row texts in row order.
inline std::vector<std::string> ListRows(CListCtrl &list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back(list.GetItemText(i, 0).GetString());
    return rows;
}

// The row of that text, -1 when none.
inline int ListRowOf(CListCtrl &list, const char *text)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == text)
            return i;
    return -1;
}

// Selects the rows of those texts and clears the selection of every other row, as a click
// (and Ctrl+clicks) would; a text without a row selects nothing. The number of rows selected.
inline int SelectOnly(CListCtrl &list, std::initializer_list<const char *> texts)
{
    int nSelected = 0;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const CString strRow = list.GetItemText(i, 0);
        const bool bSelect = std::any_of(texts.begin(), texts.end(), [&](const char *t) { return strRow == t; });
        list.SetItemState(i, bSelect ? UINT(LVIS_SELECTED) : 0u, LVIS_SELECTED);
        nSelected += bSelect;
    }
    return nSelected;
}

// The strings hold that text.
inline bool Contains(const std::vector<std::string> &strings, const char *text)
{
    return std::find(strings.begin(), strings.end(), text) != strings.end();
}

// ---- Dialogs driven by a modal script ---------------------------------------------------

// The dialog's caption.
inline CString Caption(const CModalDriver &d)
{
    CString strCaption;
    d.Window()->GetWindowText(strCaption);
    return strCaption;
}

// The dialog or property sheet has been told to end: after an OK, it was accepted.
inline bool Ended(const CModalDriver &d)
{
    if (auto *pSheet = dynamic_cast<CPropertySheet *>(d.Window()))
        return pSheet->IsEnding();
    auto *pDialog = dynamic_cast<CDialog *>(d.Window());
    return pDialog && pDialog->IsEnding();
}

// The entry of a list box or combo box with exactly that text, -1 when none.
inline int EntryIndex(const CModalDriver &d, int nID, const char *text)
{
    const std::vector<CString> items = d.Items(nID);
    auto it = std::find(items.begin(), items.end(), CString(text));
    return it == items.end() ? -1 : int(it - items.begin());
}

} // namespace window_probe
