/*
 * Edits one type-23 object. OnInitDialog loads every type-22 object into the available list and,
 * for a stored object or copy, shows the item's name, access list, switch and members. A
 * CSAListMover then moves entries between the available and chosen lists. The chosen lines' item
 * data point at objects in m_pEntity22s, and OnOK turns them back into identifiers before creating
 * or updating the item.
 */
#include "library/SAEntity23Dlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "library/SAEntity22Dlg.h"
#include "library/SAEntity23.h"
#include "ui/SAListMover.h"

// Each list, edit or button change reruns UpdateOKButton, either directly or through its handler.
BEGIN_MESSAGE_MAP(CSAEntity23Dlg, CSADialog)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_LBN_SELCHANGE(IDC_CHOSEN, OnChosenSelChange)
    ON_LBN_SELCHANGE(IDC_AVAILABLE, UpdateOKButton)
    ON_EN_UPDATE(IDC_NAME, UpdateOKButton)
    ON_CBN_EDITUPDATE(IDC_ACCESSLIST, UpdateOKButton)
    ON_CBN_SELCHANGE(IDC_ACCESSLIST, UpdateOKButton)
END_MESSAGE_MAP()

CSAEntity23Dlg::CSAEntity23Dlg(CWnd *pParent, CSAEntity23 *pItem) : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

// Defined here, where CSAListMover and CSAEntity22Container are complete types, because destroying
// the header's unique_ptr members needs them complete.
CSAEntity23Dlg::~CSAEntity23Dlg() = default;

void CSAEntity23Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AVAILABLE, m_listAvailable);
    DDX_Control(pDX, IDC_CHOSEN, m_listChosen);
    DDX_Control(pDX, IDC_SWITCH, m_checkSwitch);
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_ACCESSLIST_LABEL, m_staticAccessList);
    DDX_Control(pDX, IDC_ACCESSLIST, m_comboAccessList);
}

int CSAEntity23Dlg::LoadEntity22s()
{
    // The container belongs to the dialog, not to this call, because the chosen lines point at its
    // items until OnOK reads them.
    m_pEntity22s = std::make_unique<CSAEntity22Container>();
    if (m_pEntity22s->Load() != 0)
        return -1;
    m_pEntity22s->FillListBox(&m_listAvailable, 0);
    m_listAvailable.SetCurSel(0);
    // Answers the item count, so 0 tells OnInitDialog there is nothing to look members up in.
    return int(m_pEntity22s->GetCount());
}

int CSAEntity23Dlg::FillMembers()
{
    for (INT_PTR i = 0; i < m_pItem->m_arrMembers.GetSize(); ++i) {
        // Each identifier is looked up anew, so a member listed twice gives two lines pointing at
        // the same item.
        CSAEntity22 *pMember = m_pEntity22s->FindByIdentifier(m_pItem->m_arrMembers[i]);
        if (pMember == nullptr)
            return CSAEntity22::ShowMissing(CSAEntity22::MSG_NOT_FOUND);
        const int nIndex = m_listChosen.AddString(pMember->GetName());
        if (nIndex >= 0)
            m_listChosen.SetItemDataPtr(nIndex, pMember);
    }
    m_listChosen.SetCurSel(0);
    return 0;
}

void CSAEntity23Dlg::CollectMembers(CStringArray &members) const
{
    members.RemoveAll();
    const int nCount = m_listChosen.GetCount();
    members.SetSize(nCount);
    for (int i = 0; i < nCount; ++i)
        members[i] = static_cast<const CSAEntity22 *>(m_listChosen.GetItemDataPtr(i))->m_strIdentifier;
}

BOOL CSAEntity23Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    int rc = 0;
    {
        CWaitCursor wait;
        // The mover is made before the lists are filled; UpdateChosenButtons runs at the end, once
        // they hold their entries.
        m_pMover = std::make_unique<CSAListMover>(&m_listAvailable, &m_listChosen, nullptr, GetDlgItem(IDC_REMOVE),
                                                  GetDlgItem(IDC_UP), GetDlgItem(IDC_DOWN), TRUE);
        const int nEntity22s = LoadEntity22s();
        if (m_pItem->IsNewOrCopy())
            rc = sa_entity::LoadAccessLists(m_comboAccessList);
        // Members are shown only after a good access-list load and when type-22 objects exist;
        // with none, every member lookup would fail.
        if (rc == 0 && !m_pItem->IsNew() && nEntity22s > 0) {
            if (!m_pItem->IsCopy())
                m_editName.SetWindowText(m_pItem->GetName());
            sa_entity::ShowAccessList(m_comboAccessList, &m_staticAccessList, m_pItem->m_strAccessList,
                                      !m_pItem->IsCopy());
            m_checkSwitch.SetCheck(m_pItem->m_nChoice53 == CSAEntity23::CHOICE_ON ? BST_CHECKED : BST_UNCHECKED);
            rc = FillMembers();
        }
        SetItemCaption(m_pItem, IDS_NEW_CAPTION);
        m_editName.LimitText(CSAEntity23::LIST_NAME_LENGTH);
        // After the caption is set, a copy drops the source's name and identifier so that OK
        // creates a new object.
        if (m_pItem->IsCopy()) {
            m_pItem->GetName().Empty();
            m_pItem->m_strIdentifier.Empty();
        }
        m_pMover->UpdateChosenButtons();
        UpdateOKButton();
    }
    if (rc != 0)
        EndDialog(0);
    return TRUE;
}

void CSAEntity23Dlg::OnAdd()
{
    m_pMover->InsertAtSelection();
    UpdateOKButton();
}

void CSAEntity23Dlg::OnRemove()
{
    m_pMover->RemoveSelected();
    UpdateOKButton();
}

void CSAEntity23Dlg::OnUp()
{
    m_pMover->MoveUp();
    UpdateOKButton();
}

void CSAEntity23Dlg::OnDown()
{
    m_pMover->MoveDown();
    UpdateOKButton();
}

void CSAEntity23Dlg::OnChosenSelChange()
{
    m_pMover->UpdateChosenButtons();
    UpdateOKButton();
}

void CSAEntity23Dlg::UpdateOKButton()
{
    // Notifications can come while the template's controls are being made.
    if (m_editName.GetSafeHwnd() == NULL || m_listChosen.GetSafeHwnd() == NULL)
        return;
    CString strAccessList;
    m_comboAccessList.GetWindowText(strAccessList);
    // OK needs a trimmed name, an access-list text and at least one member.
    EnableOK(!TrimmedText(IDC_NAME).IsEmpty() && !strAccessList.IsEmpty() && m_listChosen.GetCount() > 0);
    // This runs after each mover call in this file, so for a stored object the four buttons end
    // disabled whatever the mover set; for a new object or copy, Add follows whether anything is
    // available.
    if (!m_pItem->IsNewOrCopy()) {
        // The members of a stored object are fixed.
        for (UINT nID : {IDC_ADD, IDC_REMOVE, IDC_UP, IDC_DOWN})
            if (CWnd *pButton = GetDlgItem(nID))
                pButton->EnableWindow(FALSE);
    } else if (CWnd *pAdd = GetDlgItem(IDC_ADD)) {
        pAdd->EnableWindow(m_listAvailable.GetCount() > 0);
    }
}

void CSAEntity23Dlg::OnOK()
{
    // An access list's name longer than the record holds is refused, the cursor in its field.
    if (SaveThenEnd([this] {
            m_pItem->m_strListName = TrimmedText(IDC_NAME);
            m_comboAccessList.GetWindowText(m_pItem->m_strAccessList);
            CollectMembers(m_pItem->m_arrMembers);
            // The check box maps to CHOICE_ON or CHOICE_OFF (1 or 2), not to 1 or 0.
            m_pItem->m_nChoice53 = short(m_checkSwitch.GetCheck() == BST_CHECKED ? CSAEntity23::CHOICE_ON
                                                                                  : CSAEntity23::CHOICE_OFF);
            // New objects and copies are created and stored ones updated; both run CheckMembers
            // before any server call.
            return m_pItem->IsNewOrCopy() ? m_pItem->Create() : m_pItem->Update();
        }) == CSAEntity22::MSG_ACCESSLIST_TOO_LONG)
        GotoDlgCtrl(&m_comboAccessList);
}
