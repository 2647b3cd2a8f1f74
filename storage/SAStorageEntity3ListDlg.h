// CSAStorageEntity3ListDlg: the editor of a storage class of kind 1 (template 2020): its name
// (2021) and the storage areas it uses, in order, moved between the areas of its object
// server (2022) and the chosen list (2025) with Add, Remove, Up and Down. Every area the
// class is linked to stands in the chosen list, also one its server no longer lists, so
// that only what the user removes is unlinked.
#pragma once

#include "ui/SADialog.h"

#include <memory>

class CSAListMover;
class CSAStorageEntity3;
class CSAStorageEntity5Container;

class CSAStorageEntity3ListDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2020,
        IDC_NAME = 2021,
        IDC_AVAILABLE = 2022,
        IDC_ADD = 2023,
        IDC_REMOVE = 2024,
        IDC_CHOSEN = 2025,
        IDC_UP = 2026,
        IDC_DOWN = 2027,
        IDS_NEW_CAPTION = 33152,
        MSG_LINKS_INCOMPLETE = 8539,
    };

    CSAStorageEntity3ListDlg(CWnd *pParent, CSAStorageEntity3 *pItem);
    ~CSAStorageEntity3ListDlg() override;

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The name as typed: trimmed, upper-cased.
    CString GetNameText() const;

    CSAStorageEntity3 *m_pItem = nullptr;   // not owned
    CListBox m_lbAvailable;
    CListBox m_lbChosen;
    CEdit m_edName;

protected:
    void FillLists();
    void UpdateButtons();
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnAvailableSelChange();
    void OnChosenSelChange();

    std::unique_ptr<CSAStorageEntity5Container> m_pEntity5Container;
    std::unique_ptr<CSAListMover> m_pMover;
};
