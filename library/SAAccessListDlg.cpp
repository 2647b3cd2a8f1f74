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
    ON_LBN_SELCHANGE(IDC_ENTRIES, OnEntrySelChange)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
END_MESSAGE_MAP()

namespace {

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
}

BOOL CSAAccessListDlg::HasEntryFor(const CString &strName, int nKind) const
{
    for (int i = 0; i < m_listEntries.GetCount(); ++i) {
        auto *pEntry = static_cast<CSAAccessListEntry *>(m_listEntries.GetItemDataPtr(i));
        if (pEntry != nullptr && pEntry->m_strName == strName && pEntry->m_nKind == nKind)
            return TRUE;
    }
    return FALSE;
}

void CSAAccessListDlg::ShowSelectedEntry()
{
    const int nLine = m_listEntries.GetCurSel();
    if (nLine == LB_ERR)
        return;
    auto *pEntry = static_cast<CSAAccessListEntry *>(m_listEntries.GetItemDataPtr(nLine));
    if (pEntry == nullptr)
        return;
    // A user, group or set that is not offered (no longer there, or beyond the logged-on
    // user) leaves its box without a choice.
    m_comboWho.SetCurSel(FindWho(pEntry->m_strName, pEntry->m_nKind));
    m_comboPrivSet.SetCurSel(m_comboPrivSet.FindStringExact(-1, pEntry->m_strPrivSet));
}

void CSAAccessListDlg::OnEntrySelChange()
{
    ShowSelectedEntry();
    UpdateButtons();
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
    ShowSelectedEntry();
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
    // Add needs a choice in both boxes, for a user or group that has no entry yet.
    BOOL bAdd = FALSE;
    const int nWho = m_comboWho.GetCurSel();
    if (nWho != CB_ERR && m_comboPrivSet.GetCurSel() != CB_ERR) {
        CString strWho;
        m_comboWho.GetLBText(nWho, strWho);
        bAdd = !HasEntryFor(strWho, int(m_comboWho.GetItemData(nWho)));
    }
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
    const int nPrivSet = m_comboPrivSet.GetCurSel();
    if (nWho == CB_ERR || nPrivSet == CB_ERR)
        return;
    const int nKind = int(m_comboWho.GetItemData(nWho));
    CString strWho;
    m_comboWho.GetLBText(nWho, strWho);
    CString strPrivSet;
    m_comboPrivSet.GetLBText(nPrivSet, strPrivSet);
    if (HasEntryFor(strWho, nKind))
        return;

    auto pEntry = std::make_unique<CSAAccessListEntry>(CSAAccessListEntry::STATE_ADDED, nKind, strWho, strPrivSet);
    AddEntryLine(m_pAccessList->AddEntry(std::move(pEntry)));
    // Both boxes keep their choice: the new entry is the selected one and shows in them.
    UpdateButtons();
    m_comboWho.SetFocus();
}

void CSAAccessListDlg::OnRemove()
{
    const int nLine = m_listEntries.GetCurSel();
    if (nLine == LB_ERR)
        return;
    auto *pEntry = static_cast<CSAAccessListEntry *>(m_listEntries.GetItemDataPtr(nLine));
    // Taken before the entry may be deleted: its user or group stays chosen in 1603.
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
    // The boxes keep the removed entry's user or group and set: Add gives it back.
    m_comboWho.SetCurSel(FindWho(strName, nKind));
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
