// CSAEntity23Dlg: the editor of one catalogue object of type 23 (template 8200): its name, its
// access list, its switch and its ordered members, chosen from every type-22 object. Add
// copies the chosen type-22 object into the members before the selected one (or at the end),
// so that one object may stand there more than once; Remove, Up and Down act on the selected
// member. Members and access list are fixed for a stored object. OK creates or updates the
// object; a refused call keeps the dialog open with what was chosen.
#pragma once

#include "ui/SADialog.h"

#include <memory>

class CSAEntity22Container;
class CSAEntity23;
class CSAListMover;

class CSAEntity23Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 8200,
        IDC_NAME = 8201,
        IDC_SWITCH = 8202,
        IDC_ACCESSLIST = 8203,
        IDC_ACCESSLIST_LABEL = 8204,
        IDC_AVAILABLE = 8205,
        IDC_ADD = 8206,
        IDC_CHOSEN = 8207,
        IDC_UP = 8208,
        IDC_DOWN = 8209,
        IDC_REMOVE = 8210,
        IDS_NEW_CAPTION = 33071,
    };

    CSAEntity23Dlg(CWnd *pParent, CSAEntity23 *pItem);
    ~CSAEntity23Dlg() override;

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::unique_ptr<CSAListMover> m_pMover;
    std::unique_ptr<CSAEntity22Container> m_pEntity22s;   // every type-22 object
    CSAEntity23 *m_pItem = nullptr;                       // the edited object, not owned
    CListBox m_listAvailable;
    CListBox m_listChosen;
    CButton m_checkSwitch;
    CEdit m_editName;
    CStatic m_staticAccessList;
    CComboBox m_comboAccessList;

protected:
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnChosenSelChange();
    void UpdateOKButton();
    // The type-22 objects into the available list: their number, or -1 when the load failed
    // (shown).
    int LoadEntity22s();
    // The members in order into the chosen list: 0, or 8531 (shown) for a member that no
    // type-22 object carries.
    int FillMembers();
    void CollectMembers(CStringArray &members) const;
};
