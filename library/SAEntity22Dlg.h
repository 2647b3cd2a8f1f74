// CSAEntity22Dlg: the editor of one catalogue object of type 22 (template 8100): its name, its
// access list (chosen for a new object or a copy, fixed afterwards), a switch, a two-way
// option and an optional number (0 to 9999) with its two texts. The server's number for the
// object is shown read-only. OK creates or updates the object; a refused call keeps the
// dialog open with what was typed.
#pragma once

#include "ui/SADialog.h"

class CSAEntity22;

// The access-list choice that the type-22 and type-23 editors share.
namespace sa_entity {
// Loads the access lists' names into the combo box (no item data: the container is
// deleted again): 0, or the failed (shown) load's return code.
int LoadAccessLists(CComboBox &combo);
// Shows the object's access list: for a stored object it becomes the combo's only entry and
// the combo with its label is disabled; the entry of exactly that name is then selected.
void ShowAccessList(CComboBox &combo, CWnd *pLabel, const CString &strAccessList, BOOL bStored);
} // namespace sa_entity

class CSAEntity22Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 8100,
        IDC_NAME = 8101,
        IDC_VALUE = 8102,
        IDC_SWITCH = 8103,
        IDC_ACCESSLIST = 8104,
        IDC_ACCESSLIST_LABEL = 8105,
        IDC_OPTION_ON = 8106,
        IDC_OPTION_OFF = 8107,
        IDC_HAS_NUMBER = 8108,
        IDC_SPIN = 8109,
        IDC_NUMBER_LABEL = 8110,
        IDC_TEXT113_LABEL = 8111,
        IDC_TEXT113 = 8112,
        IDC_TEXT146_LABEL = 8113,
        IDC_TEXT146 = 8114,
        IDC_RANGE_LABEL = 8115,
        IDC_NUMBER = 8119,
        IDS_NEW_CAPTION = 33037,
        DEFAULT_NUMBER = 10,
    };

    CSAEntity22Dlg(CWnd *pParent, CSAEntity22 *pItem);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CSAEntity22 *m_pItem = nullptr;   // the edited object, not owned
    CStatic m_staticRange;
    CStatic m_staticText113;
    CStatic m_staticText146;
    CStatic m_staticNumber;
    CEdit m_editNumber;
    CSpinButtonCtrl m_spin;
    CStatic m_staticAccessList;
    CButton m_checkSwitch;
    CStatic m_staticValue;
    CButton m_checkHasNumber;
    CComboBox m_comboAccessList;
    CEdit m_editText146;
    CEdit m_editText113;
    CEdit m_editName;

protected:
    void EnableNumberControls(BOOL bEnable);
    void OnNumberClicked();
    void UpdateOKButton();
    // The number typed: 0..9999 when the text is one to four digits, else -1.
    int TypedNumber() const;
};
