/*
 * Implements the mover over an available and a chosen list box. Every move copies an entry's text
 * and item data into the target and then deletes it from the source. Each public action then
 * refreshes the buttons that depend on the list it changed and gives that list the focus. Add and
 * Remove act on the current entry alone in copy mode or when an Up or Down button exists, and
 * otherwise on every selected entry of a multiple-selection list.
 */
#include "ui/SAListMover.h"

CSAListMover::CSAListMover(CListBox *pAvailableList, CListBox *pChosenList, CWnd *pAddButton,
                           CWnd *pRemoveButton, CWnd *pUpButton, CWnd *pDownButton,
                           BOOL bCopyMode)
    : m_bCopyMode(bCopyMode),
      m_pDownButton(pDownButton),
      m_pUpButton(pUpButton),
      m_pChosenList(pChosenList),
      m_pAvailableList(pAvailableList),
      m_pAddButton(pAddButton),
      m_pRemoveButton(pRemoveButton)
{
}

CSAListMover::~CSAListMover() = default;

int CSAListMover::GetSelectionCount(CListBox *pList)
{
    if (pList == NULL)
        return 0;
    int nCount = pList->GetSelCount();
    // A single-selection list box answers LB_ERR to GetSelCount, so its current entry decides
    // between 1 and 0.
    if (nCount == LB_ERR)   // a single-selection list box
        return pList->GetCurSel() != LB_ERR ? 1 : 0;
    return nCount;
}

void CSAListMover::UpdateAddButton()
{
    if (m_pAddButton != NULL)
        m_pAddButton->EnableWindow(GetSelectionCount(m_pAvailableList) != 0);
}

void CSAListMover::UpdateChosenButtons()
{
    if (m_pRemoveButton != NULL)
        m_pRemoveButton->EnableWindow(GetSelectionCount(m_pChosenList) != 0);
    // Up and Down are managed only when both buttons exist.
    if (m_pUpButton == NULL || m_pDownButton == NULL)
        return;
    int nCur = m_pChosenList != NULL ? m_pChosenList->GetCurSel() : LB_ERR;
    int nCount = m_pChosenList != NULL ? m_pChosenList->GetCount() : 0;
    // With no current entry or fewer than two entries, nothing can be reordered.
    if (nCur == LB_ERR || nCount < 2) {
        m_pUpButton->EnableWindow(FALSE);
        m_pDownButton->EnableWindow(FALSE);
        return;
    }
    // For example, with nCount 3 and nCur 2, Up is enabled and Down is not, because 3 < 3 is
    // false.
    m_pUpButton->EnableWindow(nCur > 0);
    m_pDownButton->EnableWindow(nCur + 1 < nCount);
}

BOOL CSAListMover::MoveEntry(int nIndex, CListBox *pSource, CListBox *pTarget)
{
    if (nIndex == LB_ERR || pSource == NULL || pTarget == NULL)
        return FALSE;
    CString strText;
    pSource->GetText(nIndex, strText);
    DWORD_PTR dwData = pSource->GetItemData(nIndex);
    // In a sorted target AddString places the text at its sorted position, so the item data is set
    // at the returned index rather than at the end.
    int nNew = pTarget->AddString(strText);
    if (nNew == LB_ERR || nNew == LB_ERRSPACE)
        return FALSE;
    pTarget->SetItemData(nNew, dwData);
    // The source entry is deleted only after the target holds its copy, so a failed add leaves the
    // source unchanged.
    if (pSource->DeleteString(nIndex) == LB_ERR)
        return FALSE;
    return TRUE;
}

// Moves every selected entry of a multiple-selection source, the first selected one at a
// time, until none is left or a move fails.
BOOL CSAListMover::MoveSelection(CListBox *pSource, CListBox *pTarget)
{
    if (pSource == NULL)
        return TRUE;
    for (;;) {
        int nFirst = LB_ERR;
        // The first selected index is read again on each pass because every deletion shifts the
        // entries after it. A single-selection list answers LB_ERR here, which ends the loop with
        // TRUE.
        if (pSource->GetSelItems(1, &nFirst) < 1)
            return TRUE;
        if (!MoveEntry(nFirst, pSource, pTarget))
            return FALSE;
    }
}

BOOL CSAListMover::AddSelected()
{
    BOOL bResult = TRUE;
    if (m_bCopyMode || HasOrderButtons()) {
        int nCur = m_pAvailableList != NULL ? m_pAvailableList->GetCurSel() : LB_ERR;
        if (nCur != LB_ERR)
            bResult = MoveEntry(nCur, m_pAvailableList, m_pChosenList);
    } else {
        bResult = MoveSelection(m_pAvailableList, m_pChosenList);
    }
    UpdateAddButton();
    if (m_pAvailableList != NULL)
        m_pAvailableList->SetFocus();
    return bResult;
}

BOOL CSAListMover::RemoveSelected()
{
    BOOL bResult = TRUE;
    if (m_bCopyMode || HasOrderButtons()) {
        int nCur = m_pChosenList != NULL ? m_pChosenList->GetCurSel() : LB_ERR;
        if (nCur != LB_ERR) {
            // In copy mode the chosen entry is simply deleted, and nothing is put back into the
            // available list.
            if (m_bCopyMode) {
                m_pChosenList->DeleteString(nCur);
                int nCount = m_pChosenList->GetCount();
                // The selection stays at the same index, or moves to the new last entry; deleting
                // index 4 of 5 entries selects index 3.
                if (nCount > 0)
                    m_pChosenList->SetCurSel(nCur < nCount ? nCur : nCount - 1);
            } else {
                bResult = MoveEntry(nCur, m_pChosenList, m_pAvailableList);
            }
        }
    } else {
        bResult = MoveSelection(m_pChosenList, m_pAvailableList);
    }
    UpdateChosenButtons();
    if (m_pChosenList != NULL)
        m_pChosenList->SetFocus();
    return bResult;
}

// Takes the entry at nFrom out of the chosen list and puts it back at nTo, current.
void CSAListMover::Exchange(int nFrom, int nTo)
{
    CString strText;
    m_pChosenList->GetText(nFrom, strText);
    DWORD_PTR dwData = m_pChosenList->GetItemData(nFrom);
    // After the deletion the later entries shift up by one, so nTo counts in the shortened list.
    // Moving from 1 to 2 puts the entry after the one that was at 2.
    m_pChosenList->DeleteString(nFrom);
    int nNew = m_pChosenList->InsertString(nTo, strText);
    if (nNew >= 0) {
        m_pChosenList->SetItemData(nNew, dwData);
        m_pChosenList->SetCurSel(nNew);
    }
}

BOOL CSAListMover::MoveUp()
{
    if (m_pChosenList != NULL) {
        int nCur = m_pChosenList->GetCurSel();
        if (nCur != LB_ERR && nCur > 0)
            Exchange(nCur, nCur - 1);
    }
    UpdateChosenButtons();
    if (m_pChosenList != NULL)
        m_pChosenList->SetFocus();
    return TRUE;
}

BOOL CSAListMover::MoveDown()
{
    if (m_pChosenList != NULL) {
        int nCur = m_pChosenList->GetCurSel();
        if (nCur != LB_ERR && nCur + 1 < m_pChosenList->GetCount())
            Exchange(nCur, nCur + 1);
    }
    UpdateChosenButtons();
    if (m_pChosenList != NULL)
        m_pChosenList->SetFocus();
    return TRUE;
}

void CSAListMover::InsertAtSelection()
{
    if (m_pAvailableList == NULL || m_pChosenList == NULL)
        return;
    int nAvail = m_pAvailableList->GetCurSel();
    if (nAvail == LB_ERR)
        return;
    CString strText;
    m_pAvailableList->GetText(nAvail, strText);
    DWORD_PTR dwData = m_pAvailableList->GetItemData(nAvail);
    int nChosen = m_pChosenList->GetCurSel();
    // The entry goes before the current chosen entry, or is added when there is none. It stays in
    // the available list.
    int nNew = nChosen != LB_ERR ? m_pChosenList->InsertString(nChosen, strText)
                                 : m_pChosenList->AddString(strText);
    if (nNew >= 0) {
        m_pChosenList->SetItemData(nNew, dwData);
        m_pChosenList->SetCurSel(nNew);
    }
    UpdateChosenButtons();
    m_pChosenList->SetFocus();
}

BOOL CSAListMover::MoveByText(LPCTSTR pszText)
{
    if (m_pAvailableList == NULL)
        return FALSE;
    // LB_FINDSTRING searches from the start for the first entry whose text begins with pszText,
    // ignoring case.
    int nFound = m_pAvailableList->FindString(-1, pszText);
    if (nFound == LB_ERR)
        return FALSE;
    return MoveEntry(nFound, m_pAvailableList, m_pChosenList);
}
