/*
 * Base of the configuration sheet's pages. Each page reaches the sheet's edited object and shared
 * definition through Sheet(). A page fills its controls in OnInitDialog and stores them on apply,
 * before the sheet saves from that page. The helpers map number fields to edits through
 * SAConfigNumberText and SAConfigNumberRead, boxes to 0 or 1, and radio groups to indexes in the
 * order given. Refuse reports a bad value and moves the focus to the field.
 */
#include "library/SAWlcfgPage.h"

#include "access/SAMessage.h"
#include "afxctl.h"
#include "library/SALibServerConfig.h"
#include "library/SAWlscfg.h"

BEGIN_MESSAGE_MAP(CSAWlcfgPage, CSAPropertyPage)
END_MESSAGE_MAP()

CSAWlcfgPage::CSAWlcfgPage(UINT nIDTemplate, int nPage) : CSAPropertyPage(nIDTemplate), m_nPage(nPage)
{
}

CSAWlscfg *CSAWlcfgPage::Sheet() const
{
    return static_cast<CSAWlscfg *>(GetSheet());
}

CSALibServerConfig *CSAWlcfgPage::GetEditedObject() const
{
    return Sheet()->m_pConfig;
}

CSALibServerConfigDefinition &CSAWlcfgPage::Def() const
{
    return Sheet()->m_def;
}

bool CSAWlcfgPage::IsBuiltInShown() const
{
    const CSALibServerConfig *pConfig = GetEditedObject();
    // Only a stored configuration can be the built-in one. A new configuration or a copy with that
    // name is not.
    return !pConfig->IsNewOrCopy() && CSALibServerConfigDefinition::IsBuiltInName(pConfig->GetName());
}

BOOL CSAWlcfgPage::OnInitDialog()
{
    CSAPropertyPage::OnInitDialog();
    FillPage();
    // The sheet is told that this page opened, after its fields are filled.
    Sheet()->NotePageOpened(static_cast<unsigned short>(m_nPage));
    return TRUE;
}

BOOL CSAWlcfgPage::OnApply()
{
    // The page's values go into the definition first. A refused value or a failed save stops the
    // apply.
    if (!StorePage())
        return FALSE;
    if (!Sheet()->SaveFromPage(static_cast<unsigned short>(m_nPage)))
        return FALSE;
    return CSAPropertyPage::OnApply();
}

void CSAWlcfgPage::ShowNumber(UINT nID, SAConfigNumber field)
{
    auto *pEdit = static_cast<CEdit *>(GetDlgItem(int(nID)));
    // Each number field's rule sets how many characters its edit takes.
    pEdit->LimitText(SAConfigNumberRuleOf(field).nTextLimit);
    pEdit->SetWindowText(SAConfigNumberText(Def(), field));
}

BOOL CSAWlcfgPage::StoreNumber(UINT nID, SAConfigNumber field)
{
    CString strText;
    GetDlgItemText(int(nID), strText);
    if (SAConfigNumberRead(Def(), field, strText))
        return TRUE;
    // Page 1 shows the message first and then brings itself forward. The other pages come forward
    // first.
    Refuse(nID, m_nPage != 1);
    return FALSE;
}

void CSAWlcfgPage::Refuse(UINT nID, bool bPageFirst)
{
    if (bPageFirst)
        Sheet()->SetActivePage(this);
    CSAMessage msg;
    msg.SetStyle(MB_ICONSTOP);
    msg.ShowId(MSG_BAD_VALUE);
    if (!bPageFirst)
        Sheet()->SetActivePage(this);
    GotoDlgCtrl(GetDlgItem(int(nID)));
}

void CSAWlcfgPage::ShowCheck(UINT nID, int32_t nValue)
{
    CheckDlgButton(int(nID), nValue != 0 ? BST_CHECKED : BST_UNCHECKED);
}

int32_t CSAWlcfgPage::CheckValue(UINT nID) const
{
    return IsDlgButtonChecked(int(nID)) == BST_CHECKED ? 1 : 0;
}

int CSAWlcfgPage::CheckedIndex(std::initializer_list<UINT> radios) const
{
    // Returns the first checked button's index in the order given, or -1 when none is checked. For
    // example, with four radios and the third checked, the result is 2.
    int n = 0;
    for (UINT nID : radios) {
        if (IsDlgButtonChecked(int(nID)) == BST_CHECKED)
            return n;
        ++n;
    }
    return -1;
}

void CSAWlcfgPage::CheckIndex(std::initializer_list<UINT> radios, int n)
{
    // Checks button n and clears all the others. An n outside the list, such as -1, clears them
    // all.
    int i = 0;
    for (UINT nID : radios)
        CheckDlgButton(int(nID), i++ == n ? BST_CHECKED : BST_UNCHECKED);
}

void CSAWlcfgPage::SetEditsReadOnly(std::initializer_list<UINT> edits)
{
    // Controls that are not on the page are skipped.
    for (UINT nID : edits)
        if (auto *pEdit = static_cast<CEdit *>(GetDlgItem(int(nID))))
            pEdit->SetReadOnly(TRUE);
}

void CSAWlcfgPage::OnChanged()
{
    // Notifications come while the templates' controls are made and filled.
    if (CSAWlscfg *pSheet = Sheet(); pSheet != NULL && pSheet->GetSafeHwnd() != NULL)
        pSheet->UpdateOKButton();
}
