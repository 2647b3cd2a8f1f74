// Probes of the main window's panes and of the message-box recorder, shared by the test
// fixtures that drive the main window against the real servers.
#pragma once

#include "afxcmn.h"
#include "afxseams.h"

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

// Message numbers of the boxes recorded after the first nTaken; nTaken moves past them.
inline std::vector<int> TakeMessageNumbers(const CAfxRecorder &recorder, size_t &nTaken)
{
    std::vector<int> numbers;
    for (; nTaken < recorder.messageBoxes.size(); ++nTaken)
        numbers.push_back(int(recorder.messageBoxes[nTaken].messageId));
    return numbers;
}

} // namespace window_probe
