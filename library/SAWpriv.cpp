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
    if (pSet->IsNew())
        return TRUE;
    LoadPage();
    if (!pSet->IsCopy())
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

void CSAWprivPage::StorePage()
{
    CSAPrivSet *pSet = m_pSheet->m_pPrivSet;
    CSAPrivSet *pWork = m_pSheet->m_pWorkCopy;
    if (!IsShown()) {
        // Never shown: a copy keeps what its source grants; a new set gets nothing here.
        if (!pSet->IsCopy())
            return;
        for (const SAPrivBox &box : kBoxes) {
            if (box.nPage != m_nPage || box.cGroup != 0)
                continue;
            for (int i = 0; i < box.nPrivs; ++i)
                (pSet->*box.aPrivs[i].pfnSet)((pWork->*box.aPrivs[i].pfnHas)() != 0);
        }
        for (char cGroup : PageGroups(m_nPage)) {
            std::vector<const SAPrivBox *> levels = GroupBoxes(m_nPage, cGroup);
            for (size_t k = levels.size(); k > 0; --k)
                if (GrantsAll(pWork, *levels[k - 1])) {
                    GrantAll(pSet, *levels[k - 1], TRUE);
                    break;
                }
        }
        return;
    }
    for (const SAPrivBox &box : kBoxes)
        if (box.nPage == m_nPage && box.cGroup == 0)
            GrantAll(pSet, box, IsBoxChecked(box.nID));
    // A level group by its highest checked level, whose setter grants the levels below.
    for (char cGroup : PageGroups(m_nPage)) {
        std::vector<const SAPrivBox *> levels = GroupBoxes(m_nPage, cGroup);
        for (size_t k = levels.size(); k > 0; --k)
            if (IsBoxChecked(levels[k - 1]->nID)) {
                GrantAll(pSet, *levels[k - 1], TRUE);
                break;
            }
    }
}

void CSAWprivPage::RevokePagePrivs()
{
    CSAPrivSet *pSet = m_pSheet->m_pPrivSet;
    for (const SAPrivBox &box : kBoxes)
        if (box.nPage == m_nPage)
            for (int i = 0; i < box.nPrivs; ++i)
                pSet->RevokePriv(box.aPrivs[i].nPriv);
}

void CSAWprivPage::MakeReadOnly()
{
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

    // A copy is created under a name of its own.
    if (m_pPrivSet->IsCopy()) {
        m_pPrivSet->SetName(CString());
        m_pPrivSet->m_strDescription.Empty();
    }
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
    // What a shown page clears stays out of the set: its privileges start cleared, and the
    // page's boxes grant them again. Pages never shown keep what the set holds.
    for (int i = 0; i < 5; ++i)
        if (GetPrivPage(i)->IsShown())
            GetPrivPage(i)->RevokePagePrivs();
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
