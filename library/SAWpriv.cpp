#include "library/SAWpriv.h"

#include "access/SAMessage.h"
#include "afxframe.h"
#include "afxres.h"
#include "afxsvc.h"
#include "model/SAPrivSet.h"

#include <algorithm>
#include <vector>

namespace {

#define SA_PRIV(n) SAPrivAccessor{n, &CSAPrivSet::HasPriv##n, &CSAPrivSet::SetPriv##n}

// Every check box of the sheet. Level groups are listed lowest level first:
// A 154 < 155 < 156, B 157 < 158 < 159, C 164 < 165 < 166 < 167.
const SAPrivBox kBoxes[] = {
    // Page 1 (6225): general privileges and level groups A and B.
    {0, 6228, 0, 0, 1, {SA_PRIV(100)}},
    {0, 6229, 0, 0, 1, {SA_PRIV(150)}},
    {0, 6230, 0, 0, 1, {SA_PRIV(151)}},
    {0, 6231, 0, 0, 1, {SA_PRIV(152)}},
    {0, 6232, 0, 0, 1, {SA_PRIV(153)}},
    {0, 6238, 0, 0, 1, {SA_PRIV(160)}},
    {0, 6241, 'A', 1, 1, {SA_PRIV(154)}},
    {0, 6240, 'A', 2, 1, {SA_PRIV(155)}},
    {0, 6239, 'A', 3, 1, {SA_PRIV(156)}},
    {0, 6244, 'B', 1, 1, {SA_PRIV(157)}},
    {0, 6243, 'B', 2, 1, {SA_PRIV(158)}},
    {0, 6242, 'B', 3, 1, {SA_PRIV(159)}},
    // Page 2 (6250): item privileges and level group C.
    {1, 6251, 0, 0, 1, {SA_PRIV(161)}},
    {1, 6252, 0, 0, 1, {SA_PRIV(162)}},
    {1, 6253, 0, 0, 1, {SA_PRIV(163)}},
    {1, 6263, 'C', 1, 1, {SA_PRIV(164)}},
    {1, 6262, 'C', 2, 1, {SA_PRIV(165)}},
    {1, 6261, 'C', 3, 1, {SA_PRIV(166)}},
    {1, 6260, 'C', 4, 1, {SA_PRIV(167)}},
    // Page 3 (6275): folders and work lists.
    {2, 6255, 0, 0, 1, {SA_PRIV(168)}},
    {2, 6256, 0, 0, 1, {SA_PRIV(169)}},
    {2, 6257, 0, 0, 1, {SA_PRIV(170)}},
    {2, 6258, 0, 0, 1, {SA_PRIV(171)}},
    {2, 6276, 0, 0, 1, {SA_PRIV(172)}},
    {2, 6277, 0, 0, 1, {SA_PRIV(173)}},
    {2, 6278, 0, 0, 1, {SA_PRIV(174)}},
    // Page 4 (6300): what the library server checks itself.
    {3, 6301, 0, 0, 1, {SA_PRIV(1)}},
    {3, 6302, 0, 0, 1, {SA_PRIV(2)}},
    {3, 6303, 0, 0, 1, {SA_PRIV(3)}},
    {3, 6304, 0, 0, 1, {SA_PRIV(4)}},
    {3, 6305, 0, 0, 1, {SA_PRIV(5)}},
    {3, 6306, 0, 0, 1, {SA_PRIV(6)}},
    {3, 6307, 0, 0, 1, {SA_PRIV(7)}},
    // Page 5 (6325): what may be administered with this program.
    {4, 6326, 0, 0, 2, {SA_PRIV(101), SA_PRIV(102)}},
    {4, 6328, 0, 0, 1, {SA_PRIV(103)}},
    {4, 6329, 0, 0, 1, {SA_PRIV(104)}},
    {4, 6334, 0, 0, 1, {SA_PRIV(105)}},
    {4, 6335, 0, 0, 1, {SA_PRIV(106)}},
    {4, 6330, 0, 0, 1, {SA_PRIV(107)}},
    {4, 6331, 0, 0, 1, {SA_PRIV(108)}},
    {4, 6336, 0, 0, 1, {SA_PRIV(110)}},
    {4, 6333, 0, 0, 1, {SA_PRIV(111)}},
    {4, 6337, 0, 0, 4, {SA_PRIV(112), SA_PRIV(177), SA_PRIV(178), SA_PRIV(176)}},
    {4, 6338, 0, 0, 1, {SA_PRIV(175)}},
};

#undef SA_PRIV

const int kBoxCount = int(sizeof(kBoxes) / sizeof(kBoxes[0]));

// The range of control numbers of the boxes, for the one click handler of the pages.
enum : UINT { FIRST_BOX = 6228, LAST_BOX = 6341 };

const SAPrivBox *FindBox(int nPage, UINT nID)
{
    for (const SAPrivBox &box : kBoxes)
        if (box.nPage == nPage && box.nID == nID)
            return &box;
    return NULL;
}

// Whether the set grants every privilege of the box.
BOOL GrantsAll(CSAPrivSet *pSet, const SAPrivBox &box)
{
    for (int i = 0; i < box.nPrivs; ++i)
        if ((pSet->*box.aPrivs[i].pfnHas)() == 0)
            return FALSE;
    return TRUE;
}

void GrantAll(CSAPrivSet *pSet, const SAPrivBox &box, BOOL bGrant)
{
    for (int i = 0; i < box.nPrivs; ++i)
        (pSet->*box.aPrivs[i].pfnSet)(bGrant);
}

void RevokeAll(CSAPrivSet *pSet, const SAPrivBox &box)
{
    for (int i = 0; i < box.nPrivs; ++i)
        pSet->RevokePriv(box.aPrivs[i].nPriv);
}

// The boxes of one level group of a page, lowest level first (the table lists them so).
std::vector<const SAPrivBox *> GroupBoxes(int nPage, char cGroup)
{
    std::vector<const SAPrivBox *> levels;
    for (const SAPrivBox &box : kBoxes)
        if (box.nPage == nPage && box.cGroup == cGroup)
            levels.push_back(&box);
    return levels;
}

// The level groups that have boxes on a page.
std::vector<char> PageGroups(int nPage)
{
    std::vector<char> groups;
    for (const SAPrivBox &box : kBoxes)
        if (box.nPage == nPage && box.cGroup != 0 &&
            std::find(groups.begin(), groups.end(), box.cGroup) == groups.end())
            groups.push_back(box.cGroup);
    return groups;
}

} // namespace

int SARunPrivSetSheet(CSAPrivSet *pSet)
{
    CSAWpriv sheet("", NULL, 0);
    sheet.m_pPrivSet = pSet;
    return int(sheet.DoModal());
}

const SAPrivBox *SAPrivBoxes(int &nCount)
{
    nCount = kBoxCount;
    return kBoxes;
}

// ---------------------------------------------------------------------------------------
// CSAWprivPage

BEGIN_MESSAGE_MAP(CSAWprivPage, CSAPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, FIRST_BOX, LAST_BOX, OnBoxClicked)
END_MESSAGE_MAP()

CSAWprivPage::CSAWprivPage(UINT nIDTemplate, int nPage) : CSAPropertyPage(nIDTemplate), m_nPage(nPage)
{
}

BOOL CSAWprivPage::OnInitDialog()
{
    CSAPropertyPage::OnInitDialog();
    CSAPrivSet *pSet = m_pSheet->m_pPrivSet;
    if (!pSet->IsNew())
        LoadPage();
    // What the page shows now is what the user did not change.
    RememberShownState();
    if (!pSet->IsNew() && !pSet->IsCopy())
        MakeReadOnly();
    return TRUE;
}

void CSAWprivPage::LoadPage()
{
    CSAPrivSet *pWork = m_pSheet->m_pWorkCopy;
    for (const SAPrivBox &box : kBoxes)
        if (box.nPage == m_nPage && box.cGroup == 0)
            SetBoxChecked(box.nID, GrantsAll(pWork, box));
    // A level group shows its highest granted level and every level below it.
    for (char cGroup : PageGroups(m_nPage)) {
        std::vector<const SAPrivBox *> levels = GroupBoxes(m_nPage, cGroup);
        size_t nHighest = 0;   // levels granted, counted from the lowest
        for (size_t k = levels.size(); k > 0 && nHighest == 0; --k)
            if (GrantsAll(pWork, *levels[k - 1]))
                nHighest = k;
        for (size_t k = 0; k < levels.size(); ++k)
            SetBoxChecked(levels[k]->nID, k < nHighest);
    }
}

void CSAWprivPage::RememberShownState()
{
    m_shown.clear();
    for (const SAPrivBox &box : kBoxes)
        if (box.nPage == m_nPage)
            m_shown.push_back(IsBoxChecked(box.nID));
}

BOOL CSAWprivPage::WasChecked(const SAPrivBox &box) const
{
    size_t i = 0;
    for (const SAPrivBox &b : kBoxes) {
        if (b.nPage != m_nPage)
            continue;
        if (&b == &box)
            return i < m_shown.size() && m_shown[i];
        ++i;
    }
    return FALSE;
}

void CSAWprivPage::StorePage()
{
    // The set already holds what it started from (a copy: its source's privileges; a new set:
    // its defaults). A page never shown changes nothing, and neither does a box the user left
    // as it was shown: only a box whose state the user changed grants or takes away its
    // privileges.
    if (!IsShown())
        return;
    CSAPrivSet *pSet = m_pSheet->m_pPrivSet;
    for (const SAPrivBox &box : kBoxes) {
        if (box.nPage != m_nPage || box.cGroup != 0)
            continue;
        const BOOL bChecked = IsBoxChecked(box.nID);
        if (bChecked == WasChecked(box))
            continue;
        if (bChecked)
            GrantAll(pSet, box, TRUE);
        else
            RevokeAll(pSet, box);
    }
    // A level group changes when its highest checked level does: its levels are taken away,
    // then the highest checked one is granted (its setter grants the levels below).
    for (char cGroup : PageGroups(m_nPage)) {
        std::vector<const SAPrivBox *> levels = GroupBoxes(m_nPage, cGroup);
        const SAPrivBox *pNow = NULL;
        const SAPrivBox *pShown = NULL;
        for (const SAPrivBox *pLevel : levels) {
            if (IsBoxChecked(pLevel->nID))
                pNow = pLevel;
            if (WasChecked(*pLevel))
                pShown = pLevel;
        }
        if (pNow == pShown)
            continue;
        for (const SAPrivBox *pLevel : levels)
            RevokeAll(pSet, *pLevel);
        if (pNow != NULL)
            GrantAll(pSet, *pNow, TRUE);
    }
}

void CSAWprivPage::MakeReadOnly()
{
    // The boxes show what the set grants and take no input: disabled, as screen readers
    // report them.
    for (const SAPrivBox &box : kBoxes)
        if (box.nPage == m_nPage)
            if (CWnd *pBox = GetDlgItem(int(box.nID)))
                pBox->EnableWindow(FALSE);
    SetEditable(FALSE);
}

void CSAWprivPage::OnBoxClicked(UINT nID)
{
    const SAPrivBox *pBox = FindBox(m_nPage, nID);
    if (pBox != NULL && pBox->cGroup != 0)
        OnLevelClicked(*pBox);
    else if (m_nPage == 4 && nID == CSAWpriv5::IDC_PRIV104)
        OnPriv104Clicked();
    else
        m_pSheet->UpdateOKState();
}

void CSAWprivPage::OnLevelClicked(const SAPrivBox &box)
{
    m_pSheet->UpdateOKState();
    // Checked: the clicked level and those below it; cleared: only those below it.
    int nChecked = IsBoxChecked(box.nID) ? box.nLevel : box.nLevel - 1;
    for (const SAPrivBox *pLevel : GroupBoxes(m_nPage, box.cGroup))
        SetBoxChecked(pLevel->nID, pLevel->nLevel <= nChecked);
}

void CSAWprivPage::OnPriv104Clicked()
{
    const UINT nID = CSAWpriv5::IDC_PRIV104;
    if (IsBoxChecked(nID) && !m_pSheet->IsPriv100Checked()) {
        CSAMessage msg;
        msg.SetStyle(MB_YESNO | MB_ICONQUESTION);
        if (msg.ShowId(CSAWpriv::MSG_NEEDS_PRIV100) == IDYES) {
            m_pSheet->CheckPriv100Automatically();
        } else {
            SetBoxChecked(nID, FALSE);
            GotoDlgCtrl(GetDlgItem(int(nID)));
        }
    }
    if (!IsBoxChecked(nID) && m_pSheet->m_bAutoPriv100)
        m_pSheet->UncheckAutomaticPriv100();
    m_pSheet->UpdateOKState();
}

// ---------------------------------------------------------------------------------------
// The five pages

BEGIN_MESSAGE_MAP(CSAWpriv1, CSAWprivPage)
    ON_EN_CHANGE(IDC_NAME, OnEditChange)
    ON_EN_CHANGE(IDC_DESCRIPTION, OnEditChange)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWpriv1, CSAPropertyPage)
IMPLEMENT_DYNCREATE(CSAWpriv2, CSAPropertyPage)
IMPLEMENT_DYNCREATE(CSAWpriv3, CSAPropertyPage)
IMPLEMENT_DYNCREATE(CSAWpriv4, CSAPropertyPage)
IMPLEMENT_DYNCREATE(CSAWpriv5, CSAPropertyPage)

CSAWpriv1::CSAWpriv1() : CSAWprivPage(IDD, 0) {}
CSAWpriv2::CSAWpriv2() : CSAWprivPage(IDD, 1) {}
CSAWpriv3::CSAWpriv3() : CSAWprivPage(IDD, 2) {}
CSAWpriv4::CSAWpriv4() : CSAWprivPage(IDD, 3) {}
CSAWpriv5::CSAWpriv5() : CSAWprivPage(IDD, 4) {}

BOOL CSAWpriv1::OnInitDialog()
{
    // The edits take no more than the record holds.
    if (CEdit *pName = static_cast<CEdit *>(GetDlgItem(IDC_NAME)))
        pName->LimitText(CSAPrivSet::NAME_LENGTH);
    if (CEdit *pDescription = static_cast<CEdit *>(GetDlgItem(IDC_DESCRIPTION)))
        pDescription->LimitText(CSAPrivSet::DESCRIPTION_LENGTH);
    return CSAWprivPage::OnInitDialog();
}

void CSAWpriv1::LoadPage()
{
    CSAPrivSet *pSet = m_pSheet->m_pPrivSet;
    CString strName = pSet->GetName();
    strName.MakeUpper();
    SetDlgItemText(IDC_NAME, strName);
    SetDlgItemText(IDC_DESCRIPTION, pSet->m_strDescription);
    CSAWprivPage::LoadPage();
}

void CSAWpriv1::StorePage()
{
    CSAPrivSet *pSet = m_pSheet->m_pPrivSet;
    if (IsShown()) {
        pSet->m_strDescription = GetDescriptionText();
        pSet->SetName(GetNameText());
    }
    CSAWprivPage::StorePage();
}

void CSAWpriv1::MakeReadOnly()
{
    for (UINT nID : {UINT(IDC_NAME), UINT(IDC_DESCRIPTION)})
        if (CEdit *pEdit = static_cast<CEdit *>(GetDlgItem(int(nID))))
            pEdit->SetReadOnly(TRUE);
    CSAWprivPage::MakeReadOnly();
}

BOOL CSAWpriv1::OnApply()
{
    return m_pSheet->ApplyPrivSet();
}

CString CSAWpriv1::GetNameText() const
{
    CString strName;
    if (GetSafeHwnd() != NULL)
        GetDlgItemText(IDC_NAME, strName);
    strName.TrimLeft();
    strName.TrimRight();
    strName.MakeUpper();
    return strName;
}

CString CSAWpriv1::GetDescriptionText() const
{
    CString strDescription;
    if (GetSafeHwnd() != NULL)
        GetDlgItemText(IDC_DESCRIPTION, strDescription);
    strDescription.TrimLeft();
    strDescription.TrimRight();
    return strDescription;
}

void CSAWpriv1::OnEditChange()
{
    m_pSheet->UpdateOKState();
}

// ---------------------------------------------------------------------------------------
// CSAWpriv

IMPLEMENT_DYNAMIC(CSAWpriv, CSAPropertySheet)

CSAWpriv::CSAWpriv(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CSAPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    AddPage(&m_page5);
}

CSAWpriv::~CSAWpriv()
{
    delete m_pWorkCopy;
}

CSAWprivPage *CSAWpriv::GetPrivPage(int nPage)
{
    CSAWprivPage *pages[] = {&m_page1, &m_page2, &m_page3, &m_page4, &m_page5};
    return nPage >= 0 && nPage < 5 ? pages[nPage] : NULL;
}

BOOL CSAWpriv::OnInitDialog()
{
    CWaitCursor wait;
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    m_nHelpContext = HELP_CONTEXT;

    // A copy is created under a name of its own; it keeps its source's description.
    if (m_pPrivSet->IsCopy())
        m_pPrivSet->SetName(CString());
    // The pages show the privileges as they are now; the set itself starts from its
    // default privileges on top of them.
    delete m_pWorkCopy;
    m_pWorkCopy = new CSAPrivSet;
    m_pWorkCopy->SetPrivString(m_pPrivSet->GetPrivString());
    m_pPrivSet->SetDefaultPrivs();

    m_bAutoPriv100 = FALSE;
    for (int i = 0; i < 5; ++i)
        GetPrivPage(i)->m_pSheet = this;

    CSAPropertySheet::OnInitDialog();
    UpdateOKState();
    SetCaption();
    return TRUE;
}

void CSAWpriv::UpdateOKState()
{
    m_bCanApply = !m_page1.GetNameText().IsEmpty() && (m_pPrivSet->IsNew() || m_pPrivSet->IsCopy());
    if (CWnd *pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(m_bCanApply);
    m_page1.SetModified(m_bCanApply);
    for (int i = 1; i < 5; ++i)
        GetPrivPage(i)->SetModified(FALSE);
}

void CSAWpriv::SetCaption()
{
    CString strName = (m_pPrivSet->IsNew() || m_pPrivSet->IsCopy()) ? LoadResString(IDS_NEW_CAPTION)
                                                                     : m_pPrivSet->GetName();
    CString strCaption;
    strCaption.FormatMessage(LoadResString(SA_IDS_OBJECT_CAPTION), strName.GetString());
    SetTitle(strCaption);
}

BOOL CSAWpriv::ApplyPrivSet()
{
    // Every attempt starts from the set as it was when the sheet opened, with its defaults,
    // so that what a failed attempt granted does not stay once its box is cleared again.
    m_pPrivSet->SetPrivString(m_pWorkCopy->GetPrivString());
    m_pPrivSet->SetDefaultPrivs();
    for (int i = 0; i < 5; ++i)
        GetPrivPage(i)->StorePage();

    m_pPrivSet->m_hWndSheet = GetSafeHwnd();
    CWnd *pMain = AfxGetMainWnd();
    m_pPrivSet->m_hWndMain = pMain != NULL ? pMain->GetSafeHwnd() : NULL;

    int rc = m_pPrivSet->Create();
    if (rc == 0)
        return TRUE;
    if (rc == 8125 || rc == 8403 || rc == CSAPrivSet::MSG_NAME_INVALID) {
        SetActivePage(&m_page1);
        m_page1.GotoDlgCtrl(m_page1.GetDlgItem(CSAWpriv1::IDC_NAME));
    }
    return FALSE;
}

BOOL CSAWpriv::IsPriv100Checked()
{
    return m_page1.IsDlgButtonChecked(CSAWpriv1::IDC_PRIV100) == BST_CHECKED;
}

void CSAWpriv::CheckPriv100Automatically()
{
    m_page1.CheckDlgButton(CSAWpriv1::IDC_PRIV100, BST_CHECKED);
    m_bAutoPriv100 = TRUE;
}

void CSAWpriv::UncheckAutomaticPriv100()
{
    m_bAutoPriv100 = FALSE;
    m_page1.CheckDlgButton(CSAWpriv1::IDC_PRIV100, BST_UNCHECKED);
}
