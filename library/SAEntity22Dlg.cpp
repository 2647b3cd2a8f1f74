/*
 * Edits one type-22 object in a dialog. OnInitDialog fills the controls from the item, or with
 * defaults for a new one. The edit and click notifications rerun UpdateOKButton, and OnOK writes
 * the controls back into the item and creates or updates it through SaveThenEnd. The number, spin,
 * both texts and their labels are enabled as one group that follows the has-number check box. The
 * two sa_entity helpers fill and show the access-list combo for this dialog and for the type-23
 * editor.
 */
#include "library/SAEntity22Dlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "library/SAAccessList.h"
#include "library/SAEntity22.h"

namespace sa_entity {

// Answers the load's code unchanged; on failure FillComboBox is not called and the combo stays as
// it was.
int LoadAccessLists(CComboBox &combo)
{
    CSAAccessListContainer lists;
    const int rc = lists.Load();
    if (rc == 0) {
        lists.FillComboBox(&combo);
        // The lists end with this call: no line keeps one of them as its data.
        for (int i = 0; i < combo.GetCount(); ++i)
            combo.SetItemData(i, 0);
    }
    return rc;
}

void ShowAccessList(CComboBox &combo, CWnd *pLabel, const CString &strAccessList, BOOL bStored)
{
    // A stored object had no lists loaded, so its own list becomes the single entry and the combo
    // and label are disabled; a copy keeps the loaded lists.
    if (bStored) {
        combo.ResetContent();
        combo.AddString(strAccessList);
        combo.EnableWindow(FALSE);
        if (pLabel)
            pLabel->EnableWindow(FALSE);
    }
    // The list of exactly that name: a prefix would choose "ACL10" for "ACL1".
    const int nIndex = combo.FindStringExact(-1, strAccessList);
    // For a copy whose access list is not among those loaded, no entry is chosen.
    if (nIndex >= 0)
        combo.SetCurSel(nIndex);
}

} // namespace sa_entity

// The name, number, both texts and the access-list combo rerun UpdateOKButton on each change; the
// has-number box has its own handler, which also switches the number group.
BEGIN_MESSAGE_MAP(CSAEntity22Dlg, CSADialog)
    ON_BN_CLICKED(IDC_HAS_NUMBER, OnNumberClicked)
    ON_EN_UPDATE(IDC_NAME, UpdateOKButton)
    ON_EN_UPDATE(IDC_TEXT113, UpdateOKButton)
    ON_EN_UPDATE(IDC_TEXT146, UpdateOKButton)
    ON_EN_UPDATE(IDC_NUMBER, UpdateOKButton)
    ON_CBN_EDITUPDATE(IDC_ACCESSLIST, UpdateOKButton)
    ON_CBN_SELCHANGE(IDC_ACCESSLIST, UpdateOKButton)
END_MESSAGE_MAP()

CSAEntity22Dlg::CSAEntity22Dlg(CWnd *pParent, CSAEntity22 *pItem) : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

void CSAEntity22Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RANGE_LABEL, m_staticRange);
    DDX_Control(pDX, IDC_TEXT113_LABEL, m_staticText113);
    DDX_Control(pDX, IDC_TEXT146_LABEL, m_staticText146);
    DDX_Control(pDX, IDC_NUMBER_LABEL, m_staticNumber);
    DDX_Control(pDX, IDC_NUMBER, m_editNumber);
    DDX_Control(pDX, IDC_SPIN, m_spin);
    DDX_Control(pDX, IDC_ACCESSLIST_LABEL, m_staticAccessList);
    DDX_Control(pDX, IDC_SWITCH, m_checkSwitch);
    DDX_Control(pDX, IDC_VALUE, m_staticValue);
    DDX_Control(pDX, IDC_HAS_NUMBER, m_checkHasNumber);
    DDX_Control(pDX, IDC_ACCESSLIST, m_comboAccessList);
    DDX_Control(pDX, IDC_TEXT146, m_editText146);
    DDX_Control(pDX, IDC_TEXT113, m_editText113);
    DDX_Control(pDX, IDC_NAME, m_editName);
}

void CSAEntity22Dlg::EnableNumberControls(BOOL bEnable)
{
    // The whole group is switched together, so its enabled state always follows the has-number
    // box.
    for (CWnd *pCtrl : std::initializer_list<CWnd *>{&m_editText113, &m_editText146, &m_spin, &m_editNumber,
                                                     &m_staticNumber, &m_staticText113, &m_staticRange,
                                                     &m_staticText146})
        pCtrl->EnableWindow(bEnable);
}

BOOL CSAEntity22Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    int rc = 0;
    {
        // The wait cursor lives only in this block, so it is gone before EndDialog runs after a
        // failed load.
        CWaitCursor wait;
        // The spin's range matches the number's limit, so spinning cannot go past NUMBER_MAX.
        m_spin.SetRange32(0, CSAEntity22::NUMBER_MAX);
        // Access lists can only be chosen for a new object or a copy; a stored object shows its
        // own list alone.
        if (m_pItem->IsNewOrCopy())
            rc = sa_entity::LoadAccessLists(m_comboAccessList);

        // A new object starts with the switch on, the option off, no number and the server's value
        // shown as 0.
        if (m_pItem->IsNew()) {
            m_staticValue.SetWindowText("0");
            CheckRadioButton(IDC_OPTION_ON, IDC_OPTION_OFF, IDC_OPTION_OFF);
            m_checkSwitch.SetCheck(BST_CHECKED);
            m_checkHasNumber.SetCheck(BST_UNCHECKED);
            m_editNumber.SetWindowText("");
            EnableNumberControls(FALSE);
        } else {
            m_editName.SetWindowText(m_pItem->GetName());
            m_checkSwitch.SetCheck(m_pItem->m_bSwitch105 ? BST_CHECKED : BST_UNCHECKED);
            sa_entity::ShowAccessList(m_comboAccessList, &m_staticAccessList, m_pItem->m_strAccessList,
                                      !m_pItem->IsCopy());
            CheckRadioButton(IDC_OPTION_ON, IDC_OPTION_OFF, m_pItem->m_bOption109 ? IDC_OPTION_ON : IDC_OPTION_OFF);
            // The number part is present exactly when the stored number is not NO_NUMBER; its
            // texts are shown only then.
            const BOOL bNumber = m_pItem->m_nNumber103 != CSAEntity22::NO_NUMBER;
            m_checkHasNumber.SetCheck(bNumber ? BST_CHECKED : BST_UNCHECKED);
            EnableNumberControls(bNumber);
            if (bNumber) {
                m_editText113.SetWindowText(m_pItem->m_strText113);
                m_editText146.SetWindowText(m_pItem->m_strText146);
                CString strNumber;
                // The short is formatted through unsigned short, so the text holds no sign; for
                // example, 42 gives "42".
                strNumber.Format("%u", unsigned(static_cast<unsigned short>(m_pItem->m_nNumber103)));
                m_editNumber.SetWindowText(strNumber);
            } else {
                m_editNumber.SetWindowText("");
            }
            // A copy shows value 0 and an empty name, and the item drops the source's name and
            // identifier before OK creates it.
            if (m_pItem->IsCopy()) {
                m_staticValue.SetWindowText("0");
                m_editName.SetWindowText("");
                m_pItem->GetName().Empty();
                m_pItem->m_strIdentifier.Empty();
            } else {
                m_staticValue.SetWindowText(m_pItem->m_strValue);
            }
        }
        SetItemCaption(m_pItem, IDS_NEW_CAPTION);
        m_editNumber.LimitText(CSAEntity22::NUMBER_DIGITS);
        m_editName.LimitText(CSAEntity22::NAME_LENGTH);
        m_editText113.LimitText(CSAEntity22::TEXT113_LENGTH);
        m_editText146.LimitText(CSAEntity22::TEXT146_LENGTH);
        // OK's state is computed once more after every control has been filled.
        UpdateOKButton();
    }
    // A failed access-list load, whose message has been shown, ends the dialog with 0.
    if (rc != 0)
        EndDialog(0);
    return TRUE;
}

// Parses digit by digit, so a sign, a space or a letter gives -1. For example, "0042" gives 42 and
// "4a" gives -1; text longer than NUMBER_DIGITS gives -1 before any parsing.
int CSAEntity22Dlg::TypedNumber() const
{
    const CString strNumber = TrimmedText(IDC_NUMBER);
    if (strNumber.IsEmpty() || strNumber.GetLength() > CSAEntity22::NUMBER_DIGITS)
        return -1;
    int nNumber = 0;
    for (int i = 0; i < strNumber.GetLength(); ++i) {
        const char ch = strNumber[i];
        if (ch < '0' || ch > '9')
            return -1;
        nNumber = nNumber * 10 + (ch - '0');
    }
    return nNumber;
}

void CSAEntity22Dlg::OnNumberClicked()
{
    if (m_checkHasNumber.GetCheck() == BST_CHECKED) {
        BOOL bError = FALSE;
        // bError is set when the spin cannot read a position in its range; in that case, or on
        // empty text, the number starts at DEFAULT_NUMBER (10).
        m_spin.GetPos32(&bError);
        if (bError || TrimmedText(IDC_NUMBER).IsEmpty())
            m_spin.SetPos(DEFAULT_NUMBER);
        EnableNumberControls(TRUE);
    } else {
        // Unchecking only disables the group; the typed values stay in the fields, and OnOK
        // discards them.
        EnableNumberControls(FALSE);
    }
    UpdateOKButton();
}

void CSAEntity22Dlg::UpdateOKButton()
{
    // Notifications can come while the template's controls are being made.
    if (m_editName.GetSafeHwnd() == NULL || m_editNumber.GetSafeHwnd() == NULL)
        return;
    CString strAccessList;
    m_comboAccessList.GetWindowText(strAccessList);
    // OK needs a non-empty access-list text and a name that is not blank once trimmed.
    BOOL bOK = !strAccessList.IsEmpty() && !TrimmedText(IDC_NAME).IsEmpty();
    // With a number, both texts must be filled or both left empty; for example, text113 "A" with a
    // blank text146 keeps OK disabled.
    if (bOK && m_checkHasNumber.GetCheck() == BST_CHECKED) {
        // The number is read strictly: one to four digits.
        bOK = TypedNumber() >= 0 && TrimmedText(IDC_TEXT113).IsEmpty() == TrimmedText(IDC_TEXT146).IsEmpty();
    }
    EnableOK(bOK);
}

void CSAEntity22Dlg::OnOK()
{
    // An access list's name longer than the record holds is refused, the cursor in its field.
    if (SaveThenEnd([this] {
        m_pItem->m_strItemName = TrimmedText(IDC_NAME);
        m_comboAccessList.GetWindowText(m_pItem->m_strAccessList);
        m_pItem->m_bSwitch105 = m_checkSwitch.GetCheck() == BST_CHECKED ? 1 : 0;
        m_pItem->m_bOption109 = IsDlgButtonChecked(IDC_OPTION_ON) ? 1 : 0;
        // Without a number, both texts are cleared and NO_NUMBER is stored, whatever the disabled
        // fields still hold.
        if (m_checkHasNumber.GetCheck() == BST_CHECKED) {
            m_pItem->m_strText146 = TrimmedText(IDC_TEXT146);
            m_pItem->m_strText113 = TrimmedText(IDC_TEXT113);
            // When OK is enabled, TypedNumber is between 0 and 9999, which a short holds.
            m_pItem->m_nNumber103 = short(TypedNumber());
        } else {
            m_pItem->m_strText146.Empty();
            m_pItem->m_strText113.Empty();
            m_pItem->m_nNumber103 = CSAEntity22::NO_NUMBER;
        }
        // A stored object is updated. A new object or copy first takes the typed name as its item
        // name and is then created.
        if (!m_pItem->IsNewOrCopy())
            return m_pItem->Update();
        m_pItem->SetName(m_pItem->m_strItemName);
        return m_pItem->Create();
    }) == CSAEntity22::MSG_ACCESSLIST_TOO_LONG)
        GotoDlgCtrl(&m_comboAccessList);
}
