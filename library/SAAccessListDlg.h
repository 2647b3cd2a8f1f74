// CSAAccessListDlg: the editor of one access list (template 1600): its name (only for a new
// list or a copy), its description and its entries. Add gives the user, group or everyone
// chosen in 1603 the privilege set chosen in 1604 (once: Add is off for one that has an
// entry); Remove takes the selected entry away. Selecting an entry shows its user or group
// and its privilege set in the two boxes, which keep their choice after Add.
// The users and groups offered are the library server's; the privilege sets offered are
// only those that grant nothing the logged-on user lacks. OK creates or updates the list in
// one call; a refused call keeps the dialog open with every entry as it was.
#pragma once

#include "ui/SADialog.h"

#include <memory>

class CSAAccessList;
class CSAAccessListEntry;
class CSAPrivSetContainer;

class CSAAccessListDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 1600,
        IDC_NAME = 1601,
        IDC_DESCRIPTION = 1602,
        IDC_WHO = 1603,
        IDC_PRIVSET = 1604,
        IDC_ENTRIES = 1605,
        IDC_ADD = 1606,
        IDC_REMOVE = 1607,
        IDS_NEW_CAPTION = 33074,
        TAB_STOP_CHARS = 22,
    };
    CSAAccessListDlg(CWnd *pParent, CSAAccessList *pAccessList);
    ~CSAAccessListDlg() override;

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CSAAccessList *m_pAccessList = nullptr;             // the edited list, not owned
    std::unique_ptr<CSAPrivSetContainer> m_pPrivSets;   // the sets offered in 1604
    CEdit m_editName;
    CEdit m_editDescription;
    CListBox m_listEntries;
    CComboBox m_comboPrivSet;
    CComboBox m_comboWho;

protected:
    // Fills 1603 with the groups, the users and everyone: 0, or the return code of the failed
    // group load (nothing more is loaded then).
    int LoadWhoChoices();
    void LoadPrivSetChoices();
    // The entry's line in 1605, selected.
    void AddEntryLine(CSAAccessListEntry *pEntry);
    // The entry of 1603 with exactly this text and kind; CB_ERR when none.
    int FindWho(const CString &strName, int nKind) const;
    // Whether 1605 lists an entry for this name and kind.
    BOOL HasEntryFor(const CString &strName, int nKind) const;
    // The selected entry's user or group and privilege set into 1603 and 1604.
    void ShowSelectedEntry();
    void OnEntrySelChange();
    void UpdateButtons();
    void OnAdd();
    void OnRemove();
};
