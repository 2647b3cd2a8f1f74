/*
 * Fills and stores the fourth page. It holds three switches, a four-button choice whose last
 * button enables an access-list combo, and a second choice shown as two radio pairs. FillPage
 * keeps the shown indexes m_nShown64, m_nShown85A and m_nShown85B, and StorePage passes them to
 * the Stored helpers with the buttons checked at store time. OnChoiceAccessList and OnChoiceOther
 * keep the combo enabled only while the first choice's last button is checked.
 */
#include "library/SAWlcfg4.h"

#include "afxctl.h"
#include "library/SAAccessList.h"
#include "library/SALibServerConfig.h"

// Index 3 is the access-list button, and FillPage enables the list only when that button is shown.
#define SA_CHOICE64_RADIOS {IDC_CHOICE64_0, IDC_CHOICE64_1, IDC_CHOICE64_2, IDC_CHOICE64_3}
// The two pairs hold the second choice; SAChoice85Shown gives one index per pair.
#define SA_CHOICE85_A_RADIOS {IDC_CHOICE85_A0, IDC_CHOICE85_A1}
#define SA_CHOICE85_B_RADIOS {IDC_CHOICE85_B0, IDC_CHOICE85_B1}

BEGIN_MESSAGE_MAP(CSAWlcfg4, CSAWlcfgPage)
    ON_BN_CLICKED(IDC_SWITCH56, OnChanged)
    ON_BN_CLICKED(IDC_SWITCH60, OnChanged)
    ON_BN_CLICKED(IDC_SWITCH99, OnChanged)
    ON_BN_CLICKED(IDC_CHOICE64_0, OnChoiceOther)
    ON_BN_CLICKED(IDC_CHOICE64_1, OnChoiceOther)
    ON_BN_CLICKED(IDC_CHOICE64_2, OnChoiceOther)
    ON_BN_CLICKED(IDC_CHOICE64_3, OnChoiceAccessList)
    ON_CBN_SELCHANGE(IDC_ACCESSLIST, OnChanged)
    ON_BN_CLICKED(IDC_CHOICE85_A0, OnChanged)
    ON_BN_CLICKED(IDC_CHOICE85_A1, OnChanged)
    ON_BN_CLICKED(IDC_CHOICE85_B0, OnChanged)
    ON_BN_CLICKED(IDC_CHOICE85_B1, OnChanged)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWlcfg4, CSAPropertyPage)

CSAWlcfg4::CSAWlcfg4() : CSAWlcfgPage(IDD, 4)
{
}

void CSAWlcfg4::FillPage()
{
    const CSALibServerConfigDefinition &def = Def();
    auto *pCombo = static_cast<CComboBox *>(GetDlgItem(IDC_ACCESSLIST));
    // Without the sheet's container the combo stays empty, and StorePage then keeps the stored
    // list name.
    if (m_pAccessLists != NULL)
        m_pAccessLists->FillComboBox(pCombo);
    ShowCheck(IDC_SWITCH56, def.m_bSwitch56);
    ShowCheck(IDC_SWITCH60, def.m_bSwitch60);
    ShowCheck(IDC_SWITCH99, def.m_bSwitch99);
    m_nShown64 = SAChoice64Shown(def.m_nChoice64);
    CheckIndex(SA_CHOICE64_RADIOS, m_nShown64);
    EnableAccessList(m_nShown64 == 3);
    SAChoice85Shown(def.m_nChoice85, m_nShown85A, m_nShown85B);
    CheckIndex(SA_CHOICE85_A_RADIOS, m_nShown85A);
    CheckIndex(SA_CHOICE85_B_RADIOS, m_nShown85B);
    // A new configuration selects no list. A stored one selects a list only when it names one.
    if (!GetEditedObject()->IsNew() && !def.m_strAccessList.IsEmpty()) {
        // The list's own entry, by its exact name: a prefix or another case would show
        // (and save) another access list.
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString strEntry;
            pCombo->GetLBText(i, strEntry);
            if (strEntry == def.m_strAccessList) {
                pCombo->SetCurSel(i);
                break;
            }
        }
    }
    if (IsBuiltInShown()) {
        SetEditable(FALSE);
        pCombo->EnableWindow(FALSE);
    }
}

BOOL CSAWlcfg4::StorePage()
{
    CSALibServerConfigDefinition &def = Def();
    auto *pCombo = static_cast<CComboBox *>(GetDlgItem(IDC_ACCESSLIST));
    CString strAccessList;
    // A list name is kept only while the access-list button is checked. Any other choice stores an
    // empty name.
    if (IsDlgButtonChecked(IDC_CHOICE64_3) == BST_CHECKED) {
        if (pCombo->GetCurSel() >= 0) {
            // The text of the selected entry, trimmed.
            pCombo->GetWindowText(strAccessList);
            CSAObject::TrimText(strAccessList);
        } else {
            // The list read is no longer offered (or none is chosen): it stays as it was.
            strAccessList = def.m_strAccessList;
        }
    }
    def.m_bSwitch56 = CheckValue(IDC_SWITCH56);
    def.m_bSwitch60 = CheckValue(IDC_SWITCH60);
    def.m_bSwitch99 = CheckValue(IDC_SWITCH99);
    def.m_nChoice64 = SAChoice64Stored(def.m_nChoice64, m_nShown64, CheckedIndex(SA_CHOICE64_RADIOS));
    def.m_nChoice85 = SAChoice85Stored(def.m_nChoice85, m_nShown85A, m_nShown85B, CheckedIndex(SA_CHOICE85_A_RADIOS),
                                       CheckedIndex(SA_CHOICE85_B_RADIOS));
    // The name is written before the check below, so a refusal leaves the empty name in the
    // definition.
    def.m_strAccessList = strAccessList;
    // The page is refused only when the stored choice is the access-list one and no name remains.
    // An example is the fourth button checked with nothing selected and no list read.
    if (def.m_nChoice64 == CSALibServerConfigDefinition::CHOICE64_ACCESSLIST && strAccessList.IsEmpty()) {
        Refuse(IDC_ACCESSLIST, true);
        return FALSE;
    }
    return TRUE;
}

void CSAWlcfg4::EnableAccessList(BOOL bEnable)
{
    GetDlgItem(IDC_ACCESSLIST_LABEL)->EnableWindow(bEnable);
    GetDlgItem(IDC_ACCESSLIST)->EnableWindow(bEnable);
}

void CSAWlcfg4::OnChoiceAccessList()
{
    auto *pCombo = static_cast<CComboBox *>(GetDlgItem(IDC_ACCESSLIST));
    CString strText;
    pCombo->GetWindowText(strText);
    // Checking the access-list button while the combo shows no text selects the first list, if any
    // lists are offered.
    if (strText.IsEmpty() && pCombo->GetCount() > 0)
        pCombo->SetCurSel(0);
    EnableAccessList(TRUE);
    OnChanged();
}

void CSAWlcfg4::OnChoiceOther()
{
    // The combo is disabled, and its selection stays as it was.
    EnableAccessList(FALSE);
    OnChanged();
}
