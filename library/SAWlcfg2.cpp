/*
 * Fills and stores the second page. It reads and writes the sheet's definition: a language combo
 * filled from the sheet's language container, one number and two flag boxes.
 */
#include "library/SAWlcfg2.h"

#include "afxctl.h"
#include "library/SALanguage.h"
#include "library/SALibServerConfig.h"

BEGIN_MESSAGE_MAP(CSAWlcfg2, CSAWlcfgPage)
    ON_EN_UPDATE(IDC_VALUE107, OnChanged)
    ON_CBN_SELCHANGE(IDC_LANGUAGE, OnChanged)
    ON_BN_CLICKED(IDC_FLAG0_CLEAR, OnChanged)
    ON_BN_CLICKED(IDC_FLAG1, OnChanged)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWlcfg2, CSAPropertyPage)

CSAWlcfg2::CSAWlcfg2() : CSAWlcfgPage(IDD, 2)
{
}

void CSAWlcfg2::FillPage()
{
    const CSALibServerConfigDefinition &def = Def();
    auto *pCombo = static_cast<CComboBox *>(GetDlgItem(IDC_LANGUAGE));
    // Without a language container the combo stays empty, no language is selected and StorePage
    // keeps the stored code.
    if (m_pLanguages != NULL)
        m_pLanguages->FillComboBox(pCombo);
    ShowNumber(IDC_VALUE107, SAConfigNumber::Value107);
    ShowCheck(IDC_FLAG0_CLEAR, def.IsFlag0Clear());
    ShowCheck(IDC_FLAG1, def.GetFlag1());
    // A new configuration starts on the code "ENU", and any other starts on its stored code. Each
    // entry's item data is compared exactly, so a code with no matching entry selects nothing.
    const CString strCode = GetEditedObject()->IsNew() ? CString("ENU") : def.m_strLanguage;
    for (int i = 0; i < pCombo->GetCount(); ++i) {
        auto *pLanguage = static_cast<CSALanguage *>(pCombo->GetItemDataPtr(i));
        if (pLanguage != NULL && pLanguage->m_strLangCode == strCode) {
            pCombo->SetCurSel(i);
            break;
        }
    }
    // Everything on the built-in configuration's page is read-only, including the combo.
    if (IsBuiltInShown()) {
        SetEditable(FALSE);
        SetEditsReadOnly({IDC_VALUE107});
        pCombo->EnableWindow(FALSE);
    }
}

BOOL CSAWlcfg2::StorePage()
{
    CSALibServerConfigDefinition &def = Def();
    auto *pCombo = static_cast<CComboBox *>(GetDlgItem(IDC_LANGUAGE));
    const int nChosen = pCombo->GetCurSel();
    if (nChosen >= 0)
        if (auto *pLanguage = static_cast<CSALanguage *>(pCombo->GetItemDataPtr(nChosen)))
            def.m_strLanguage = pLanguage->m_strLangCode;
    if (!StoreNumber(IDC_VALUE107, SAConfigNumber::Value107))
        return FALSE;
    // The flag-0 box is checked when the bit is clear, so the box value goes to SetFlag0Clear
    // unchanged.
    def.SetFlag0Clear(CheckValue(IDC_FLAG0_CLEAR));
    def.SetFlag1(CheckValue(IDC_FLAG1));
    return TRUE;
}
