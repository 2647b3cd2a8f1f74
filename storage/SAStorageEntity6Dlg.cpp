/*
 * Step-list editor. The item's steps are shown five rows a page, and blank steps are appended so
 * that every page is full. Before paging, sorting or OK, SavePage reads the rows back into their
 * steps; a number that cannot be read stops that action. OK sorts, drops the blank steps, takes
 * the final class and the name, then creates or updates the list. When the save fails, the page is
 * filled again.
 */
#include "storage/SAStorageEntity6Dlg.h"

#include "access/SAMessage.h"
#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SANumberText.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity3.h"
#include "storage/SAStorageEntity6.h"

// Any change in a step combo, in the final combo or in the name re-evaluates OK, Next, Previous
// and Sort.
BEGIN_MESSAGE_MAP(CSAStorageEntity6Dlg, CSADialog)
    ON_BN_CLICKED(IDC_NEXT, OnNextPage)
    ON_BN_CLICKED(IDC_PREVIOUS, OnPreviousPage)
    ON_BN_CLICKED(IDC_SORT, OnSort)
    ON_CBN_SELCHANGE(IDC_STEP + 0, UpdateControls)
    ON_CBN_SELCHANGE(IDC_STEP + 1, UpdateControls)
    ON_CBN_SELCHANGE(IDC_STEP + 2, UpdateControls)
    ON_CBN_SELCHANGE(IDC_STEP + 3, UpdateControls)
    ON_CBN_SELCHANGE(IDC_STEP + 4, UpdateControls)
    ON_CBN_SELCHANGE(IDC_FINAL, UpdateControls)
    ON_EN_UPDATE(IDC_NAME, UpdateControls)
END_MESSAGE_MAP()

CSAStorageEntity6Dlg::CSAStorageEntity6Dlg(CWnd *pParent, CSAStorageEntity6 *pItem)
    : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

CSAStorageEntity6Dlg::~CSAStorageEntity6Dlg() = default;

void CSAStorageEntity6Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FINAL, m_cbFinal);
    DDX_Control(pDX, IDC_FINAL_LABEL, m_stFinal);
    for (int r = 0; r < ROWS; ++r) {
        DDX_Control(pDX, IDC_VALUE + r, m_edValue[r]);
        DDX_Control(pDX, IDC_SEQUENCE + r, m_edSequence[r]);
        DDX_Control(pDX, IDC_STEP + r, m_cbStep[r]);
    }
    DDX_Control(pDX, IDC_NAME, m_edName);
}

BOOL CSAStorageEntity6Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    m_nTop = 0;
    // With three steps, m_nLastIndex is 2, so the first blank step added gets index 3 and sequence
    // 400.
    m_nLastIndex = int(m_pItem->m_steps.size()) - 1;
    // The empty first entry lets the user choose no final class; its text then leaves
    // m_strFinalStep empty.
    m_cbFinal.AddString("");
    const int rc = FillCombos();
    // TakeFinalStep searches the final combo, so it only runs once the combos were loaded.
    if (rc == 0)
        TakeFinalStep();
    if (!m_pItem->IsNew())
        m_edName.SetWindowText(m_pItem->GetName());
    for (int r = 0; r < ROWS; ++r) {
        m_edSequence[r].LimitText(SEQUENCE_LENGTH);
        m_edValue[r].LimitText(VALUE_LENGTH);
    }
    ShowPage(0);
    SetItemCaption(m_pItem, IDS_NEW_CAPTION);
    m_edName.LimitText(CSAStorageEntity6::NAME_LENGTH);
    UpdateControls();
    if (rc != 0)
        EndDialog(0);
    return TRUE;
}

int CSAStorageEntity6Dlg::FillCombos()
{
    // The container stays alive in the dialog because each combo entry's item data points at one
    // of its items.
    m_pEntity3Container = std::make_unique<CSAStorageEntity3Container>(m_pItem->GetObjServer(0));
    const int rc = m_pEntity3Container->Load();
    if (rc != 0)
        return rc;
    m_pEntity3Container->ForEachItem([&](const CString &strName, CSAObject *pItem) {
        auto *pClass = static_cast<CSAStorageEntity3 *>(pItem);
        // Referring classes go only to the final combo. Every other class is added to all five
        // step combos.
        if (pClass->IsKind2()) {
            m_cbFinal.SetItemDataPtr(m_cbFinal.AddString(strName), pClass);
        } else {
            for (CComboBox &combo : m_cbStep)
                combo.SetItemDataPtr(combo.AddString(strName), pClass);
        }
    });
    return 0;
}

void CSAStorageEntity6Dlg::TakeFinalStep()
{
    std::vector<CSAStorageEntity6Step> &steps = m_pItem->m_steps;
    if (steps.empty() || steps.back().m_strName.IsEmpty())
        return;
    // FindStringExact ignores case, so the text found is compared again exactly. A last step "abc"
    // beside an entry "ABC" stays a step.
    const int nIndex = m_cbFinal.FindStringExact(-1, steps.back().m_strName);
    CString strText;
    if (nIndex >= 0)
        m_cbFinal.GetLBText(nIndex, strText);
    if (nIndex < 0 || strText != steps.back().m_strName)
        return;
    m_cbFinal.SetCurSel(nIndex);
    // The entry now lives in the final combo. It leaves the steps, and the last index drops by one
    // so that new blank steps continue the numbering.
    steps.pop_back();
    --m_nLastIndex;
}

void CSAStorageEntity6Dlg::ShowPage(int nFirst)
{
    std::vector<CSAStorageEntity6Step> &steps = m_pItem->m_steps;
    // Example: seven steps (last index 6) and nFirst 5 need ten steps. Blank steps 7, 8 and 9 are
    // added with sequences 800, 900 and 1000.
    while (int(steps.size()) < nFirst + ROWS) {
        CSAStorageEntity6Step blank;
        blank.m_nIndex = ++m_nLastIndex;
        blank.m_nSequence = short((blank.m_nIndex + 1) * 100);
        steps.push_back(blank);
    }
    m_nTop = nFirst;
    for (int r = 0; r < ROWS; ++r)
        ShowRow(r, steps[size_t(nFirst + r)]);
}

void CSAStorageEntity6Dlg::ShowRow(int nRow, const CSAStorageEntity6Step &step)
{
    CString strSequence;
    // Only the whole part is shown: sequence 300 appears as 3.
    strSequence.Format("%d", step.m_nSequence / 100);
    m_edSequence[nRow].SetWindowText(strSequence);
    SASelectExactName(m_cbStep[nRow], step.m_strName);
    CString strValue;
    // A value of 0 appears as the keyword of string 33090.
    if (step.m_nValue == 0)
        strValue = LoadResString(IDS_NO_VALUE);
    else
        strValue.Format("%d", step.m_nValue);
    m_edValue[nRow].SetWindowText(strValue);
}

void CSAStorageEntity6Dlg::RefuseField(CWnd *pField)
{
    CSAMessage msg;
    msg.SetStyle(MB_ICONEXCLAMATION);
    msg.ShowId(MSG_BAD_VALUE);
    GotoDlgCtrl(pField);
}

BOOL CSAStorageEntity6Dlg::SaveRow(int nRow, CSAStorageEntity6Step &step)
{
    CString strSequence;
    m_edSequence[nRow].GetWindowText(strSequence);
    short nSequence = 0;
    // An unreadable sequence refuses the row before any of its fields reach the step.
    if (!SAParseHundredths(strSequence, nSequence)) {
        RefuseField(&m_edSequence[nRow]);
        return FALSE;
    }
    CString strValue;
    m_edValue[nRow].GetWindowText(strValue);
    CSAObject::TrimText(strValue);
    CString strUpper = strValue;
    CSAObject::UpperText(strUpper);
    int nValue = 0;
    // The value is compared with the keyword in upper case. When it matches, nValue stays 0 and no
    // number is parsed.
    if (strUpper != LoadResString(IDS_NO_VALUE) && !SAParseWholeNumber(strValue, nValue)) {
        RefuseField(&m_edValue[nRow]);
        return FALSE;
    }
    // The combo's text is taken whether it was chosen from the list or typed.
    m_cbStep[nRow].GetWindowText(step.m_strName);
    step.m_nSequence = nSequence;
    step.m_nValue = nValue;
    return TRUE;
}

BOOL CSAStorageEntity6Dlg::SavePage()
{
    std::vector<CSAStorageEntity6Step> &steps = m_pItem->m_steps;
    // The bound keeps the loop inside the list, even for a page that the list no longer reaches.
    for (int r = 0; r < ROWS && m_nTop + r < int(steps.size()); ++r)
        if (!SaveRow(r, steps[size_t(m_nTop + r)]))
            return FALSE;
    return TRUE;
}

BOOL CSAStorageEntity6Dlg::SortAndRenumberSteps()
{
    if (!SavePage())
        return FALSE;
    // An empty list leaves nothing to sort, so the page is not redrawn.
    if (m_pItem->m_steps.empty())
        return TRUE;
    m_pItem->SortAndRenumberSteps();
    // After the blank steps are dropped, the last index follows the shorter list, so that blank
    // steps added later continue from it.
    m_nLastIndex = int(m_pItem->m_steps.size()) - 1;
    ShowPage(0);
    UpdateControls();
    return TRUE;
}

void CSAStorageEntity6Dlg::OnSort()
{
    SortAndRenumberSteps();
}

void CSAStorageEntity6Dlg::OnNextPage()
{
    if (!SavePage())
        return;
    ShowPage(m_nTop + ROWS);
    UpdateControls();
}

void CSAStorageEntity6Dlg::OnPreviousPage()
{
    // On the first page, Previous does nothing and saves nothing.
    if (m_nTop < ROWS || !SavePage())
        return;
    ShowPage(m_nTop - ROWS);
    UpdateControls();
}

CString CSAStorageEntity6Dlg::GetNameText() const
{
    CString strName = TrimmedText(IDC_NAME);
    CSAObject::UpperText(strName);
    return strName;
}

void CSAStorageEntity6Dlg::UpdateControls()
{
    if (m_edName.GetSafeHwnd() == NULL || m_cbFinal.GetSafeHwnd() == NULL)
        return;
    BOOL bStepShown = FALSE;
    // Only the five visible rows count, so Next is allowed only while this page names a class.
    for (const CComboBox &combo : m_cbStep) {
        CString strText;
        combo.GetWindowText(strText);
        bStepShown = bStepShown || !strText.IsEmpty();
    }
    CString strFinal;
    m_cbFinal.GetWindowText(strFinal);
    // OK needs a name, plus either a step shown on this page or a final class.
    EnableOK(!GetNameText().IsEmpty() && (bStepShown || !strFinal.IsEmpty()));
    if (CWnd *pNext = GetDlgItem(IDC_NEXT))
        pNext->EnableWindow(bStepShown);
    if (CWnd *pPrevious = GetDlgItem(IDC_PREVIOUS))
        pPrevious->EnableWindow(m_nTop >= ROWS);
    if (CWnd *pSort = GetDlgItem(IDC_SORT))
        pSort->EnableWindow(TRUE);
}

void CSAStorageEntity6Dlg::OnOK()
{
    // A number that cannot be read keeps the dialog open, with the steps as far as they were
    // saved.
    if (!SortAndRenumberSteps())
        return;
    // The blank steps that the page filling added never reach the server.
    m_pItem->RemoveEmptySteps();
    const int rc = SaveThenEnd([this] {
        // The final combo's text is read inside the save step, just before Create or Update.
        m_cbFinal.GetWindowText(m_pItem->m_strFinalStep);
        m_pItem->m_strNewName = GetNameText();
        return m_pItem->IsNew() ? m_pItem->Create() : m_pItem->Update();
    });
    if (rc != 0) {
        // Open again with the steps as saved; the page is filled again for typing.
        m_nLastIndex = int(m_pItem->m_steps.size()) - 1;
        ShowPage(m_nTop);
        UpdateControls();
    }
}
