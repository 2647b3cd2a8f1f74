/*
 * Fills and stores the third page: two limits, four values and four boxes. The value-97 edit and
 * its label are enabled only while the switch-91 box is checked. StorePage checks the two limits
 * together after both read and before anything else is stored. A refused field ends the store, and
 * the fields before it are already written.
 */
#include "library/SAWlcfg3.h"

#include "afxctl.h"
#include "library/SALibServerConfig.h"

BEGIN_MESSAGE_MAP(CSAWlcfg3, CSAWlcfgPage)
    ON_EN_UPDATE(IDC_LOWER_LIMIT, OnChanged)
    ON_EN_UPDATE(IDC_UPPER_LIMIT, OnChanged)
    ON_EN_UPDATE(IDC_VALUE34, OnChanged)
    ON_EN_UPDATE(IDC_VALUE36, OnChanged)
    ON_EN_UPDATE(IDC_VALUE95, OnChanged)
    ON_EN_UPDATE(IDC_VALUE97, OnChanged)
    ON_BN_CLICKED(IDC_SWITCH40, OnChanged)
    ON_BN_CLICKED(IDC_SWITCH103, OnChanged)
    ON_BN_CLICKED(IDC_BITS121, OnChanged)
    ON_BN_CLICKED(IDC_SWITCH91, OnSwitch91)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWlcfg3, CSAPropertyPage)

CSAWlcfg3::CSAWlcfg3() : CSAWlcfgPage(IDD, 3)
{
}

void CSAWlcfg3::FillPage()
{
    const CSALibServerConfigDefinition &def = Def();
    ShowNumber(IDC_LOWER_LIMIT, SAConfigNumber::LowerLimit);
    ShowNumber(IDC_UPPER_LIMIT, SAConfigNumber::UpperLimit);
    ShowCheck(IDC_SWITCH40, def.m_bSwitch40);
    ShowCheck(IDC_SWITCH103, def.m_bSwitch103);
    ShowCheck(IDC_BITS121, def.m_nBits121);
    ShowNumber(IDC_VALUE34, SAConfigNumber::Value34);
    ShowNumber(IDC_VALUE36, SAConfigNumber::Value36);
    ShowNumber(IDC_VALUE95, SAConfigNumber::Value95);
    ShowCheck(IDC_SWITCH91, def.m_bSwitch91);
    // Enabling follows the box state, so the box for switch 91 must be shown before this call.
    EnableValue97();
    ShowNumber(IDC_VALUE97, SAConfigNumber::Value97);
    if (IsBuiltInShown()) {
        SetEditable(FALSE);
        // The boxes are covered by SetEditable; the edits are made read-only one by one.
        SetEditsReadOnly({IDC_UPPER_LIMIT, IDC_VALUE34, IDC_VALUE36, IDC_LOWER_LIMIT, IDC_VALUE95, IDC_VALUE97});
    }
}

BOOL CSAWlcfg3::StorePage()
{
    CSALibServerConfigDefinition &def = Def();
    if (!StoreNumber(IDC_LOWER_LIMIT, SAConfigNumber::LowerLimit) ||
        !StoreNumber(IDC_UPPER_LIMIT, SAConfigNumber::UpperLimit))
        return FALSE;
    // Only once both limits have read are they judged together. A refusal brings this page forward
    // before the message and puts the focus on the upper limit.
    if (!SAConfigLimitsAgree(def)) {
        Refuse(IDC_UPPER_LIMIT, true);
        return FALSE;
    }
    def.m_bSwitch40 = CheckValue(IDC_SWITCH40);
    def.m_bSwitch103 = CheckValue(IDC_SWITCH103);
    def.SetBits121(CheckValue(IDC_BITS121));
    // A value that does not read stops the store here. The switches above are already written and
    // the value-97 pair is untouched.
    if (!StoreNumber(IDC_VALUE34, SAConfigNumber::Value34) || !StoreNumber(IDC_VALUE36, SAConfigNumber::Value36) ||
        !StoreNumber(IDC_VALUE95, SAConfigNumber::Value95))
        return FALSE;
    def.m_bSwitch91 = CheckValue(IDC_SWITCH91);
    if (!def.m_bSwitch91) {
        // Disabled with its switch, the value never blocks OK: a text that reads is kept,
        // anything else leaves the value as it was.
        CString strText;
        GetDlgItemText(IDC_VALUE97, strText);
        SAConfigNumberRead(def, SAConfigNumber::Value97, strText);
        return TRUE;
    }
    // With the switch on, a value-97 text that does not read refuses the page like any other
    // number.
    return StoreNumber(IDC_VALUE97, SAConfigNumber::Value97);
}

void CSAWlcfg3::EnableValue97()
{
    // The label and the edit follow the box's current state.
    const BOOL bOn = CheckValue(IDC_SWITCH91);
    GetDlgItem(IDC_VALUE97_LABEL)->EnableWindow(bOn);
    GetDlgItem(IDC_VALUE97)->EnableWindow(bOn);
}

void CSAWlcfg3::OnSwitch91()
{
    // The enabling is updated before OnChanged, so the sheet's OK reflects the page as shown.
    EnableValue97();
    OnChanged();
}
