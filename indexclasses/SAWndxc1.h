// CSAWndxc1: the index-class sheet's first page, on which a class is defined: its name in
// the chosen language, its language, its access list, its key fields in their order (moved
// between the available and the chosen list with the list mover) with a yes/no flag each,
// and the two values its extension item in system class 5 keeps at positions 1 (the number
// of one chosen key field) and 2 (a short code).
//
// The chosen list and the page's entries change together: an entry added, removed or moved
// is the list's line added, removed or moved, so that what is shown is what is saved.
#pragma once

#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexPage.h"
#include "indexclasses/SAKeyFieldChoice.h"

#include <vector>

class CSAWndxc1 : public CSAIndexPage {
    DECLARE_DYNCREATE(CSAWndxc1)
public:
    enum : UINT { IDD = 7100, IDS_TAB = 33392 };
    enum : int {
        IDC_LANGUAGE = 7101, IDC_NAME = 7103, IDC_SHORT_CODE = 7104, IDC_AVAILABLE = 7105, IDC_ADD = 7106,
        IDC_REMOVE = 7107, IDC_CHOSEN = 7108, IDC_FLAG = 7109, IDC_UP = 7110, IDC_DOWN = 7111,
        IDC_ACCESS_LIST = 7112, IDC_ID_FIELD = 7455,
        NAME_LIMIT = 32, SHORT_CODE_LIMIT = 8,
        ATTRIBUTE_NEW = 6,   // the attribute of a key field of a new class
    };

    CSAWndxc1();
    ~CSAWndxc1() override;

    void FillControls() override;
    void StoreControls(CSAIndexClassDefinition &def) override;
    BOOL IsRequiredForNew() const override { return TRUE; }
    BOOL IsComplete() const override;
    void AddMissing(std::vector<CString> &missing) const override;
    CWnd *GetNameControl() override { return GetDlgItem(IDC_NAME); }

    // The chosen key fields in the order of the chosen list, with their flags.
    std::vector<CSAIndexClassDefinition::Entry> m_chosen;

protected:
    void OnNameChanged();
    void OnLanguageChanged();
    void OnOtherChanged();
    void OnAvailableChosen();
    void OnChosenChosen();
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnFlag();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    CComboBox *Combo(int nID) const { return static_cast<CComboBox *>(GetDlgItem(nID)); }
    CListBox *List(int nID) const { return static_cast<CListBox *>(GetDlgItem(nID)); }
    // The entry of a key field added now: the flag and attribute the class gives it.
    CSAIndexClassDefinition::Entry EntryFor(short nKeyField) const;
    // The flag check box shows the current chosen key field's flag.
    void ShowFlag();
    // The class's name in the chosen language (an existing class or a copy).
    void ShowLanguageName();
    void Move(int nBy);

    CSAKeyFieldChoice m_keyFields;   // the lists and m_chosen, changed together
    BOOL m_bFilling = FALSE;   // the page is showing what was read: no edit of the user's
};
