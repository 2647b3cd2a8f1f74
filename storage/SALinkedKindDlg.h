// What the editors of the linked storage kinds (CSAStorageLinkedEntity: groups, classes with
// areas, volumes) share in their OK: the names chosen in a list of several, and the save that
// stays open when the item was stored but some of its links were not.
#pragma once

#include "access/SAMessage.h"
#include "afxctl.h"
#include "ui/SADialog.h"

#include <algorithm>
#include <functional>
#include <vector>

// The linked names an item is saved with from a list box of several choices whose line i
// shows lines[i]: the names the server holds that no line shows (kept as they are, since
// they cannot be chosen away), then the lines selected, in line order.
inline std::vector<CString> SAChosenNames(const CListBox &list, const std::vector<CString> &lines,
                                          const std::vector<CString> &loaded)
{
    std::vector<CString> chosen;
    for (const CString &strName : loaded)
        if (std::find(lines.begin(), lines.end(), strName) == lines.end())
            chosen.push_back(strName);
    for (int i = 0; i < int(lines.size()); ++i)
        if (list.GetSel(i) > 0)
            chosen.push_back(lines[i]);
    return chosen;
}

// The end of a linked kind's save that answered rc: when the item was stored and some of its
// links were not, message nIDLinksIncomplete says so and the dialog, which stays open with the
// lists as the user left them, is captioned as the stored item it now is: the next OK sends
// only what is missing.
template <typename Item>
void SAShowLinksPending(CSADialog &dlg, const Item *pItem, int rc, UINT nIDLinksIncomplete, UINT nIDNewCaption)
{
    if (rc == 0 || !pItem->LinksPending())
        return;
    CSAMessage msg;
    msg.SetStyle(MB_ICONEXCLAMATION);
    msg.ShowId(nIDLinksIncomplete);
    dlg.SetItemCaption(pItem, nIDNewCaption);
}

// The OK of an editor of a linked kind: store writes the dialog's fields into the item, which
// is then created (new) or updated, and the dialog ends on success (SaveThenEnd); then
// SAShowLinksPending. Answers the save's code.
template <typename Item>
int SASaveLinked(CSADialog &dlg, Item *pItem, const std::function<void()> &store, UINT nIDLinksIncomplete,
                 UINT nIDNewCaption)
{
    const int rc = dlg.SaveThenEnd([&] {
        store();
        return pItem->IsNew() ? pItem->Create() : pItem->Update();
    });
    SAShowLinksPending(dlg, pItem, rc, nIDLinksIncomplete, nIDNewCaption);
    return rc;
}
