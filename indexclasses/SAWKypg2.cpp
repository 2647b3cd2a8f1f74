/*
 * Keeps a property page of paired attribute buttons in step with the key-field definition held by
 * its CSAKeyFieldSheet. OnInitDialog fills the buttons from that definition, or from defaults for
 * a new key field. OnSetActive and the check-box handler re-run ApplyEnabling, which picks the
 * enabled pairs from the definition's group. StoreControls writes every button back. A definition
 * marked in use keeps the check box and the pairs disabled.
 */
#include "indexclasses/SAWKypg2.h"

#include "indexclasses/SAKeyFieldDefinition.h"
#include "indexclasses/SAKeyFieldSheet.h"

#include <utility>

IMPLEMENT_DYNCREATE(CSAWKypg2, CSAPropertyPage)

BEGIN_MESSAGE_MAP(CSAWKypg2, CSAPropertyPage)
    ON_BN_CLICKED(IDC_ATTRIBUTES, OnAttributesClicked)
END_MESSAGE_MAP()

CSAWKypg2::CSAWKypg2() : CSAPropertyPage(IDD) {}

CSAKeyFieldSheet *CSAWKypg2::Sheet() const
{
    return static_cast<CSAKeyFieldSheet *>(GetSheet());
}

CSAKeyFieldDefinition &CSAWKypg2::Definition() const
{
    return Sheet()->m_definition;
}

void CSAWKypg2::EnablePairsAToD(BOOL bEnable)
{
    for (UINT nID : {IDC_LABEL_A, IDC_LABEL_B, IDC_LABEL_C, IDC_LABEL_D})
        if (CWnd *p = GetDlgItem(int(nID)))
            p->EnableWindow(bEnable);
    // Walks the IDs 6612 to 6619, which in the header's numbering are all eight A to D buttons;
    // any ID later put inside that range would be enabled with them.
    for (UINT nID = IDC_A_YES; nID <= IDC_D_YES; ++nID)
        if (CWnd *p = GetDlgItem(int(nID)))
            p->EnableWindow(bEnable);
}

void CSAWKypg2::EnablePairE(BOOL bEnable)
{
    for (UINT nID : {IDC_LABEL_E, IDC_E_NO, IDC_E_YES})
        if (CWnd *p = GetDlgItem(int(nID)))
            p->EnableWindow(bEnable);
}

void CSAWKypg2::EnableAll(BOOL bEnable)
{
    EnablePairsAToD(bEnable);
    EnablePairE(bEnable);
}

void CSAWKypg2::ApplyEnabling()
{
    if (IsDlgButtonChecked(IDC_ATTRIBUTES) != BST_CHECKED) {
        EnableAll(FALSE);
        return;
    }
    // GROUP_NONE changes nothing, so whatever enabling the caller set before this call stands.
    switch (Definition().GetGroup()) {
    case CSAKeyFieldDefinition::GROUP_VALUE:
        EnablePairsAToD(FALSE);
        EnablePairE(TRUE);
        break;
    case CSAKeyFieldDefinition::GROUP_LENGTH:
        EnableAll(TRUE);
        break;
    case CSAKeyFieldDefinition::GROUP_CODE7:
    case CSAKeyFieldDefinition::GROUP_CODE89:
        EnableAll(FALSE);
        break;
    case CSAKeyFieldDefinition::GROUP_NONE:
        break;
    }
}

void CSAWKypg2::SetDefaults()
{
    // Defaults are A yes, B yes, C first, D no and E yes; the other button of each pair is
    // cleared.
    for (UINT nID : {IDC_A_YES, IDC_B_YES, IDC_C_FIRST, IDC_D_NO, IDC_E_YES})
        CheckDlgButton(int(nID), BST_CHECKED);
    for (UINT nID : {IDC_A_NO, IDC_B_NO, IDC_C_SECOND, IDC_D_YES, IDC_E_NO})
        CheckDlgButton(int(nID), BST_UNCHECKED);
}

BOOL CSAWKypg2::OnInitDialog()
{
    CSAPropertyPage::OnInitDialog();
    CSAKeyFieldSheet *pSheet = Sheet();
    // A sheet that has already ended leaves the page unfilled and skips SetModified.
    if (pSheet->m_bEnded)
        return FALSE;
    const CSAKeyFieldDefinition &def = Definition();
    if (m_bNew) {
        SetDefaults();
        EnableAll(TRUE);
        ApplyEnabling();
        CheckDlgButton(IDC_ATTRIBUTES, BST_UNCHECKED);
        EnableAll(FALSE);
    } else {
        SetDefaults();
        GetDlgItem(IDC_ATTRIBUTES)->EnableWindow(!def.m_bInUse);
        EnableAll(!def.m_bInUse);
        // The check box is checked when either E button was stored set, for example m_bAttrENo 0
        // and m_bAttrEYes 1.
        if (def.m_bAttrENo || def.m_bAttrEYes)
            CheckDlgButton(IDC_ATTRIBUTES, BST_CHECKED);
        if (!def.m_bInUse)
            ApplyEnabling();
        // Each of the ten buttons takes its stored flag, overwriting the defaults set above.
        const std::pair<UINT, int> buttons[] = {
            {IDC_A_YES, def.m_bAttrAYes}, {IDC_C_FIRST, def.m_bAttrCFirst},   {IDC_B_YES, def.m_bAttrBYes},
            {IDC_D_NO, def.m_bAttrDNo},   {IDC_E_YES, def.m_bAttrEYes},       {IDC_A_NO, def.m_bAttrANo},
            {IDC_B_NO, def.m_bAttrBNo},   {IDC_C_SECOND, def.m_bAttrCSecond}, {IDC_D_YES, def.m_bAttrDYes},
            {IDC_E_NO, def.m_bAttrENo}};
        for (const auto &[nID, bSet] : buttons)
            CheckDlgButton(int(nID), bSet ? BST_CHECKED : BST_UNCHECKED);
    }
    SetModified(FALSE);
    return TRUE;
}

BOOL CSAWKypg2::OnSetActive()
{
    // Re-run on each activation because the definition's group may differ from when the page was
    // last shown; a definition in use keeps its controls disabled.
    if (!Definition().m_bInUse)
        ApplyEnabling();
    return CSAPropertyPage::OnSetActive();
}

void CSAWKypg2::OnAttributesClicked()
{
    CSAKeyFieldSheet *pSheet = Sheet();
    pSheet->UpdateOkButton();
    // Only a new key field that is not in use has every pair enabled first. ApplyEnabling then
    // narrows this by group, or disables everything when the check box was just cleared.
    EnableAll(m_bNew && !Definition().m_bInUse);
    ApplyEnabling();
}

void CSAWKypg2::StoreControls()
{
    CSAKeyFieldDefinition &def = Definition();
    auto checked = [this](UINT nID) { return IsDlgButtonChecked(int(nID)) == BST_CHECKED ? 1 : 0; };
    def.m_bAttributes = checked(IDC_ATTRIBUTES);
    def.m_bAttrAYes = checked(IDC_A_YES);
    def.m_bAttrANo = checked(IDC_A_NO);
    def.m_bAttrBYes = checked(IDC_B_YES);
    def.m_bAttrBNo = checked(IDC_B_NO);
    def.m_bAttrCFirst = checked(IDC_C_FIRST);
    def.m_bAttrCSecond = checked(IDC_C_SECOND);
    def.m_bAttrDYes = checked(IDC_D_YES);
    def.m_bAttrDNo = checked(IDC_D_NO);
    def.m_bAttrEYes = checked(IDC_E_YES);
    def.m_bAttrENo = checked(IDC_E_NO);
    // Runs after the buttons are copied, so the page's data exchange saves into its members last.
    UpdateData(TRUE);
}
