/*
 * Gives the index sheet's pages their shared behaviour. Each change note sets a flag and asks the
 * sheet to weigh OK again; a page shown for the first time registers its group with the sheet and
 * fills its controls; Apply runs the sheet's save. The static helpers read and choose lines of
 * combo boxes, matching a language by the code in each line's item data.
 */
#include "indexclasses/SAIndexPage.h"

#include "afxctl.h"
#include "afxres.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexSheet.h"
#include "library/SALanguage.h"

CSAIndexPage::CSAIndexPage(UINT nTemplate, UINT nTabString, Group group, BOOL bExistingOnly)
    : CSAPropertyPage(nTemplate), m_group(group), m_bExistingOnly(bExistingOnly)
{
    if (nTabString != 0) {
        // pszTitle points into m_strTab's buffer, which lives as long as the page does.
        m_strTab = LoadResString(nTabString);
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strTab;
    }
}

CSAIndexSheet *CSAIndexPage::GetIndexSheet() const
{
    return dynamic_cast<CSAIndexSheet *>(GetSheet());
}

int CSAIndexPage::SaveGroup()
{
    // A page without a save of its own reports success, so the sheet's save goes on to the next
    // page.
    return CSAIndexClassDefinition::SAVED;
}

void CSAIndexPage::NoteNameChanged()
{
    m_bNameChanged = TRUE;
    if (CSAIndexSheet *pSheet = GetIndexSheet())
        pSheet->UpdateOK();
}

void CSAIndexPage::NoteChanged()
{
    m_bChanged = TRUE;
    if (CSAIndexSheet *pSheet = GetIndexSheet())
        pSheet->UpdateOK();
}

void CSAIndexPage::ClearChanges()
{
    m_bNameChanged = FALSE;
    m_bChanged = FALSE;
}

BOOL CSAIndexPage::OnInitDialog()
{
    CSAPropertyPage::OnInitDialog();
    CSAIndexSheet *pSheet = GetIndexSheet();
    // When the sheet could not find the class, it ends before it is shown, and the page neither
    // registers nor fills its controls.
    if (pSheet != NULL && !pSheet->m_bLoadFailed) {
        pSheet->NotePageInitialised(this);
        FillControls();
    }
    return TRUE;
}

BOOL CSAIndexPage::OnSetActive()
{
    const BOOL bShown = CSAPropertyPage::OnSetActive();
    if (CSAIndexSheet *pSheet = GetIndexSheet())
        pSheet->UpdateOK();
    return bShown;
}

BOOL CSAIndexPage::OnApply()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    // A failed save returns FALSE before the base's OnApply runs, so the sheet stays open.
    if (pSheet != NULL && !pSheet->Save())
        return FALSE;
    return CSAPropertyPage::OnApply();
}

CString CSAIndexPage::LanguageCodeOf(CComboBox *pLanguages)
{
    const int nChosen = pLanguages->GetCurSel();
    if (nChosen < 0)
        return CString();
    auto *pLanguage = static_cast<CSALanguage *>(pLanguages->GetItemDataPtr(nChosen));
    return pLanguage != NULL ? pLanguage->m_strLangCode : CString();
}

void CSAIndexPage::SelectLanguageCode(CComboBox *pLanguages, const CString &strCode)
{
    for (int i = 0; i < pLanguages->GetCount(); ++i) {
        auto *pLanguage = static_cast<CSALanguage *>(pLanguages->GetItemDataPtr(i));
        if (pLanguage != NULL && pLanguage->m_strLangCode == strCode) {
            pLanguages->SetCurSel(i);
            return;
        }
    }
    // When no line has that code, the selection is cleared rather than left on an earlier
    // language.
    pLanguages->SetCurSel(-1);
}

CString CSAIndexPage::ChosenText(CComboBox *pCombo)
{
    CString str;
    const int nLine = pCombo != NULL ? pCombo->GetCurSel() : CB_ERR;
    if (nLine != CB_ERR)
        pCombo->GetLBText(nLine, str);
    return str;
}

int CSAIndexPage::ChooseExact(CComboBox *pCombo, const CString &strText)
{
    int nFound = CB_ERR;
    // The loop stops at the first equal line. An empty text finds nothing, and SetCurSel(CB_ERR)
    // then clears the selection.
    for (int i = 0; !strText.IsEmpty() && nFound == CB_ERR && i < pCombo->GetCount(); ++i) {
        CString str;
        pCombo->GetLBText(i, str);
        if (str == strText)
            nFound = i;
    }
    pCombo->SetCurSel(nFound);
    return nFound;
}
