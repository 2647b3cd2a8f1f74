// Probes of the main window's panes, used by the main-window rung of the fixture ladder.
#pragma once

#include "afxcmn.h"

#include <functional>
#include <string>
#include <vector>

namespace window_probe {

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

} // namespace window_probe
