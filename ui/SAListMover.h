// CSAListMover: moves entries (text and item data together) between an editor's list box of
// available entries and its list box of chosen entries, reorders the chosen list, and keeps
// the Add, Remove, Up and Down buttons enabled in step with the selections. The editor
// creates it over its own controls in OnInitDialog, owns it and calls it from its handlers.
#pragma once

#include "afxctl.h"

class CSAListMover {
public:
    // Any control may be NULL. In copy mode the chosen list holds copies of available
    // entries and Remove deletes the chosen entry instead of moving it back.
    CSAListMover(CListBox *pAvailableList, CListBox *pChosenList, CWnd *pAddButton,
                 CWnd *pRemoveButton, CWnd *pUpButton, CWnd *pDownButton, BOOL bCopyMode);
    virtual ~CSAListMover();

    CSAListMover(const CSAListMover &) = delete;
    CSAListMover &operator=(const CSAListMover &) = delete;

    // Number of selected entries: the selection count of a multiple-selection list box, or
    // for a single-selection one 1 when it has a current entry; 0 for NULL.
    static int GetSelectionCount(CListBox *pList);

    void UpdateAddButton();
    void UpdateChosenButtons();

    // Moves the entry at nIndex from pSource to pTarget (added at its sorted place when the
    // target is sorted); 0 when nIndex is -1 or a list box call failed.
    BOOL MoveEntry(int nIndex, CListBox *pSource, CListBox *pTarget);

    BOOL AddSelected();
    BOOL RemoveSelected();
    BOOL MoveUp();
    BOOL MoveDown();
    void InsertAtSelection();
    BOOL MoveByText(LPCTSTR pszText);

protected:
    BOOL m_bCopyMode;
    CWnd *m_pDownButton;
    CWnd *m_pUpButton;
    CListBox *m_pChosenList;
    CListBox *m_pAvailableList;
    CWnd *m_pAddButton;
    CWnd *m_pRemoveButton;

private:
    BOOL HasOrderButtons() const { return m_pUpButton != NULL || m_pDownButton != NULL; }
    BOOL MoveSelection(CListBox *pSource, CListBox *pTarget);
    void Exchange(int nFrom, int nTo);
};
