#include "library/SAAccessListDlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "library/SAAccessList.h"
#include "library/SAUser.h"
#include "library/SAUserGroup.h"
#include "model/SAPrivSet.h"

BEGIN_MESSAGE_MAP(CSAAccessListDlg, CSADialog)
    ON_EN_CHANGE(IDC_NAME, UpdateButtons)
    ON_CBN_SELCHANGE(IDC_WHO, UpdateButtons)
    ON_CBN_EDITUPDATE(IDC_WHO, UpdateButtons)
    ON_CBN_SELCHANGE(IDC_PRIVSET, UpdateButtons)
    ON_CBN_EDITUPDATE(IDC_PRIVSET, UpdateButtons)
    ON_LBN_SELCHANGE(IDC_ENTRIES, UpdateButtons)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
END_MESSAGE_MAP()

namespace {

// A combo box's shown text with trailing blanks removed (the blank entries give nothing).
CString RightTrimmedText(const CWnd &wnd)
{
    CString strText;
    wnd.GetWindowText(strText);
    strText.TrimRight();
    return strText;
}

CString EntryLine(const CSAAccessListEntry &entry)
{
    return entry.m_strName + "\t" + entry.m_strPrivSet;
}

} // namespace

CSAAccessListDlg::CSAAccessListDlg(CWnd *pParent, CSAAccessList *pAccessList)
    : CSADialog(IDD, pParent), m_pAccessList(pAccessList)
{
}

CSAAccessListDlg::~CSAAccessListDlg() = default;

void CSAAccessListDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_DESCRIPTION, m_editDescription);
    DDX_Control(pDX, IDC_ENTRIES, m_listEntries);
    DDX_Control(pDX, IDC_PRIVSET, m_comboPrivSet);
    DDX_Control(pDX, IDC_WHO, m_comboWho);
}

int CSAAccessListDlg::LoadWhoChoices()
{
    CSAUserGroupContainer groups;
    int rc = groups.Load();
    if (rc != 0)
        return rc;
    groups.ForEachItem([this](const CString &strName, CSAObject *) {
        int nIndex = m_comboWho.AddString(strName);
        if (nIndex >= 0)
            m_comboWho.SetItemData(nIndex, DWORD_PTR(CSAAccessListEntry::KIND_GROUP));
    });
    int nBlank = m_comboWho.AddString(" ");
    if (nBlank >= 0)
        m_comboWho.SetItemData(nBlank, DWORD_PTR(KIND_NONE));
    // A failed user load has shown its message; the groups can still be given entries.
    CSAUserContainer users;
    if (users.Load() == 0) {
        users.ForEachItem([this](const CString &strName, CSAObject *) {
            int nIndex = m_comboWho.AddString(strName);
            if (nIndex >= 0)
                m_comboWho.SetItemData(nIndex, DWORD_PTR(CSAAccessListEntry::KIND_USER));
        });
        int nIndex = m_comboWho.AddString(LoadResString(CSAAccessList::IDS_EVERYONE));
        if (nIndex >= 0)
            m_comboWho.SetItemData(nIndex, DWORD_PTR(CSAAccessListEntry::KIND_EVERYONE));
    }
    return 0;
}

void CSAAccessListDlg::LoadPrivSetChoices()
{
    m_comboPrivSet.AddString(" ");
    m_pPrivSets = std::make_unique<CSAPrivSetContainer>();
    if (m_pPrivSets->Load() != 0)
        return;
    // Only sets within the logged-on user's own privileges are offered; without the user's
    // set none is.
    if (!m_pPrivSets->RemoveBeyondUser())
        m_pPrivSets->RemoveAll();
    m_pPrivSets->FillComboBox(&m_comboPrivSet);
}

int CSAAccessListDlg::FindWho(const CString &strName, int nKind) const
{
    for (int i = 0; i < m_comboWho.GetCount(); ++i) {
        CString strText;
        m_comboWho.GetLBText(i, strText);
        if (strText == strName && int(m_comboWho.GetItemData(i)) == nKind)
            return i;
    }
    return CB_ERR;
}

void CSAAccessListDlg::AddEntryLine(CSAAccessListEntry *pEntry)
{
    int nIndex = m_listEntries.AddString(EntryLine(*pEntry));
    if (nIndex < 0)
        return;
    m_listEntries.SetItemDataPtr(nIndex, pEntry);
    m_listEntries.SetCurSel(nIndex);
    int nWho = FindWho(pEntry->m_strName, pEntry->m_nKind);
    if (nWho != CB_ERR)
        m_comboWho.DeleteString(UINT(nWho));
}

BOOL CSAAccessListDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    const BOOL bNewOrCopy = m_pAccessList->IsNewOrCopy();
    SetItemCaption(m_pAccessList, IDS_NEW_CAPTION);
    m_editName.LimitText(CSAAccessList::NAME_LENGTH);
    m_editDescription.LimitText(CSAAccessList::DESCRIPTION_LENGTH);
    m_comboWho.LimitText(CSAAccessList::ENTRY_NAME_LENGTH);
    m_comboPrivSet.LimitText(CSAAccessList::ENTRY_NAME_LENGTH);

    const int rcLoad = LoadWhoChoices();
    if (rcLoad == 0)
        LoadPrivSetChoices();
    SetTabStopChars(TAB_STOP_CHARS, &m_listEntries);

    if (rcLoad == 0) {
        for (const auto &pEntry : m_pAccessList->Entries()) {
            if (pEntry->m_strName.IsEmpty())
                continue;
            if (m_pAccessList->IsCopy()) {
                pEntry->m_nState = CSAAccessListEntry::STATE_ADDED;
                pEntry->m_strServerName.Empty();
            }
            AddEntryLine(pEntry.get());
        }
    }

    if (!bNewOrCopy) {
        m_editName.SetWindowText(m_pAccessList->GetName());
        m_editDescription.SetWindowText(m_pAccessList->m_strDescription);
        // The name of a stored list never changes.
        m_editName.EnableWindow(FALSE);
    } else {
        m_editName.SetWindowText("");
        m_editDescription.SetWindowText("");
        if (m_pAccessList->IsCopy()) {
            m_pAccessList->GetName().Empty();
            m_pAccessList->m_strDescription.Empty();
        }
    }
    UpdateButtons();
    // Without the groups there is nothing to choose from: the dialog ends as cancelled, as
    // nothing was saved.
    if (rcLoad != 0)
        EndDialog(IDCANCEL);
    return TRUE;
}

void CSAAccessListDlg::UpdateButtons()
{
    // Notifications can come while the template's controls are being made.
    if (m_listEntries.GetSafeHwnd() == NULL || m_comboWho.GetSafeHwnd() == NULL ||
        m_comboPrivSet.GetSafeHwnd() == NULL || m_editName.GetSafeHwnd() == NULL)
        return;
    const BOOL bAdd = !RightTrimmedText(m_comboWho).IsEmpty() && !RightTrimmedText(m_comboPrivSet).IsEmpty();
    if (CWnd *pAdd = GetDlgItem(IDC_ADD))
        pAdd->EnableWindow(bAdd);
    if (CWnd *pRemove = GetDlgItem(IDC_REMOVE))
        pRemove->EnableWindow(m_listEntries.GetCurSel() != LB_ERR);
    EnableOK(!TrimmedText(IDC_NAME).IsEmpty());
}

void CSAAccessListDlg::OnAdd()
{
    // 1603 offers only its entries: a name is always one chosen, whose item data is its kind.
    const int nWho = m_comboWho.GetCurSel();
    if (nWho == CB_ERR)
        return;
    const int nKind = int(m_comboWho.GetItemData(nWho));
    if (nKind != CSAAccessListEntry::KIND_USER && nKind != CSAAccessListEntry::KIND_GROUP &&
        nKind != CSAAccessListEntry::KIND_EVERYONE)
        return;
    CString strWho;
    m_comboWho.GetLBText(nWho, strWho);
    CString strPrivSet;
    m_comboPrivSet.GetWindowText(strPrivSet);
    if (CString(strWho).TrimRight().IsEmpty() || CString(strPrivSet).TrimRight().IsEmpty())
        return;

    auto pEntry = std::make_unique<CSAAccessListEntry>(CSAAccessListEntry::STATE_ADDED, nKind, strWho, strPrivSet);
    AddEntryLine(m_pAccessList->AddEntry(std::move(pEntry)));

    m_comboWho.SetCurSel(FindWho(" ", KIND_NONE));
    m_comboPrivSet.SelectString(-1, " ");
    UpdateButtons();
    m_comboWho.SetFocus();
}

void CSAAccessListDlg::OnRemove()
{
    const int nLine = m_listEntries.GetCurSel();
    if (nLine == LB_ERR)
        return;
    auto *pEntry = static_cast<CSAAccessListEntry *>(m_listEntries.GetItemDataPtr(nLine));
    // Taken before the entry may be deleted: the name goes back into 1603 with its kind.
    const CString strName = pEntry->m_strName;
    const int nKind = pEntry->m_nKind;
    if (!pEntry->m_strServerName.IsEmpty()) {
        // Read from the server: it stays in the list to be sent as removed.
        pEntry->m_strName.Empty();
        pEntry->m_nState = CSAAccessListEntry::STATE_REMOVED;
    } else {
        m_pAccessList->DeleteEntry(pEntry);
    }
    const int nLeft = m_listEntries.DeleteString(UINT(nLine));
    if (nLeft > 0)
        m_listEntries.SetCurSel(nLine < nLeft ? nLine : nLeft - 1);

    int nIndex = m_comboWho.AddString(strName);
    if (nIndex >= 0)
        m_comboWho.SetItemData(nIndex, DWORD_PTR(nKind));
    UpdateButtons();
    m_listEntries.SetFocus();
}

void CSAAccessListDlg::OnOK()
{
    SaveThenEnd([this] {
        m_pAccessList->SetName(TrimmedText(IDC_NAME));
        m_pAccessList->m_strDescription = TrimmedText(IDC_DESCRIPTION);
        return m_pAccessList->IsNewOrCopy() ? m_pAccessList->Create() : m_pAccessList->Update();
    });
}
