// CSAWClassIndex: the index-class sheet's page of class indexes, shown for an existing
// class. It lists the class's indexes and creates one new index or deletes one index per OK:
// the user chooses the action, names (or picks) the index, moves the class's key fields into
// the new index in the order wanted (the list mover), and sets the index's option and each
// part's option.
//
// Names are matched whole (an index "AB" is not "ABC"), key fields by their numbers, and a
// new index is kept apart from those listed until its create succeeds: a refused create
// leaves the list as the server has it and what the user entered, for another try.
#pragma once

#include "indexclasses/SAIndexPage.h"

#include <memory>

class CSAClassIndexContainer;
class CSAClassIndexItem;
class CSAClassIndexPart;
class CSAListMover;

class CSAWClassIndex : public CSAIndexPage {
    DECLARE_DYNCREATE(CSAWClassIndex)
public:
    enum : UINT { IDD = 6800, IDS_TAB = 33597, IDS_CREATE = 33028, IDS_DELETE = 33029, IDS_HINT = 33032 };
    enum : int {
        IDC_INDEX_NAME = 6801, IDC_OTHER_FIELDS = 6802, IDC_ADD = 6803, IDC_REMOVE = 6804,
        IDC_INDEX_FIELDS = 6805, IDC_PART_OPTION1 = 6806, IDC_PART_OPTION2 = 6807, IDC_UP = 6808,
        IDC_DOWN = 6809, IDC_INDEX_OPTION = 6810, IDC_HINT = 6812, IDC_ACTION = 6813,
    };
    enum Action : int { ACTION_NONE = 0, ACTION_CREATE = 1, ACTION_DELETE = 2 };

    CSAWClassIndex();
    ~CSAWClassIndex() override;

    void FillControls() override;
    BOOL IsPending() const override;
    int SaveGroup() override;

    // The class number the creates and deletes use (the class's kind-2 definition gives it).
    short ClassNumber() const;
    // The listed index of exactly that name (upper case), or NULL.
    CSAClassIndexItem *FindIndex(const CString &strName) const;

    Action m_nPendingAction = ACTION_NONE;
    BOOL m_bNameTyped = FALSE;     // the index name was typed
    CString m_strIndexName;        // the index chosen or typed (upper case)
    std::unique_ptr<CSAClassIndexContainer> m_pIndexes;   // the class's indexes as listed
    std::unique_ptr<CSAClassIndexItem> m_pNewIndex;       // the index being made

protected:
    void OnActionChanged();
    void OnIndexChosen();
    void OnIndexTyped();
    void OnIndexNameDone();
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnOtherFieldChosen();
    void OnIndexFieldChosen();
    void OnOptionClicked();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    CComboBox *Combo(int nID) { return static_cast<CComboBox *>(GetDlgItem(nID)); }
    CListBox *List(int nID) { return static_cast<CListBox *>(GetDlgItem(nID)); }
    BOOL Checked(int nID) { return static_cast<CButton *>(GetDlgItem(nID))->GetCheck() == BST_CHECKED; }
    void Check(int nID, BOOL bChecked);

    // The index the lists show: the new one while it is being made, else the listed one.
    CSAClassIndexItem *CurrentIndex() const;
    // The class's key fields in the two lists: those of the current index in 6805 (in its
    // order), the others in 6802.
    void RefreshLists();
    // The checks of the index's option and of the part of the key field current in 6805.
    void ShowOptions();
    void EnableControls(BOOL bEnable);
    void ShowListed();
    void UpdateMover();
    // The names of the listed indexes in 6801, that name chosen when given.
    void FillIndexNames(const CString &strChoose);
    // The listed indexes read again from the server.
    void LoadIndexes();
    // A new index under the typed name (no parts yet).
    void StartNewIndex();
    // The part of the new index for that key field, or NULL.
    CSAClassIndexPart *NewPartOf(short nKeyField) const;
    // The key-field number of the current entry of 6805, or -1.
    int CurrentIndexField();

    std::unique_ptr<CSAListMover> m_pMover;
};
