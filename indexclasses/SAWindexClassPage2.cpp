#include "indexclasses/SAWindexClassPage2.h"

#include "afxctl.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexSheet.h"

// Each edit with its own position: texts at 3 and 5, their short codes at 4 and 6.
const std::array<CSAWindexClassPage2::Text, CSAWindexClassPage2::TEXT_COUNT> CSAWindexClassPage2::s_texts = {{
    {7551, 32, 3, &CSAWindexClassPage2::m_strExt5Value3},
    {7552, 8, 4, &CSAWindexClassPage2::m_strExt5Value4},
    {7553, 32, 5, &CSAWindexClassPage2::m_strExt5Value5},
    {7554, 8, 6, &CSAWindexClassPage2::m_strExt5Value6},
}};

BEGIN_MESSAGE_MAP(CSAWindexClassPage2, CSAIndexPage)
    ON_CONTROL_RANGE(EN_CHANGE, 7551, 7554, OnTextChanged)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWindexClassPage2, CSAPropertyPage)

CSAWindexClassPage2::CSAWindexClassPage2() : CSAIndexPage(IDD, IDS_TAB, GROUP_NONE, TRUE)
{
}

void CSAWindexClassPage2::FillControls()
{
    for (const Text &text : s_texts)
        if (auto *pEdit = static_cast<CEdit *>(GetDlgItem(text.nControl)))
            pEdit->SetLimitText(UINT(text.nLimit));
    ShowTexts();
}

BOOL CSAWindexClassPage2::OnSetActive()
{
    // The Related Classes page may have shown another class or started a create meanwhile.
    if (GetSafeHwnd() != NULL)
        ShowTexts();
    return CSAIndexPage::OnSetActive();
}

void CSAWindexClassPage2::ShowTexts()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet == NULL || pSheet->m_bLoadFailed)
        return;
    // A class in hand: the Related Classes page shows one, or has one to create ready.
    const BOOL bInHand = pSheet->IsGroupOpened(GROUP_PAGE1) &&
                         (pSheet->m_def.m_kind2.nClass != 0 || pSheet->IsGroupReady(GROUP_PAGE1));
    const auto &values = pSheet->m_def.m_kind2.write5;
    m_bShowing = TRUE;
    for (const Text &text : s_texts) {
        CString &strText = this->*text.pText;
        strText = bInHand ? values[size_t(text.nPosition)].value_or(CString()) : CString();
        SetDlgItemText(text.nControl, strText);
        if (CWnd *pEdit = GetDlgItem(text.nControl))
            pEdit->EnableWindow(bInHand);
    }
    m_bShowing = FALSE;
}

void CSAWindexClassPage2::OnTextChanged(UINT nID)
{
    if (m_bShowing)
        return;
    CSAIndexSheet *pSheet = GetIndexSheet();
    for (const Text &text : s_texts) {
        if (UINT(text.nControl) != nID)
            continue;
        CString &strText = this->*text.pText;
        GetDlgItemText(text.nControl, strText);
        if (pSheet != NULL) {
            // Given even when emptied: the save then clears the value.
            pSheet->m_def.m_kind2.write5[size_t(text.nPosition)] = strText;
            pSheet->NoteGroupChanged(GROUP_PAGE1);
        }
        return;
    }
}
