/*
 * Runs the user-group editor. OnInitDialog puts a copy of the group's members in the members list,
 * and puts every user not already listed in the available list. The list mover moves names between
 * the two lists. OnOK stores the name first and then the membership difference. m_pMembersAtOpen
 * holds the members as stored, and UpdateMembers diffs the members list against it; the dialog
 * owns it and frees it, with the list mover, in PostNcDestroy. The edit and button handlers set
 * m_bNameChanged and m_bMembersChanged, and UpdateOK uses them with a non-blank name to enable OK.
 */
#include "library/SAUserGroupDlg.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "afxres.h"
#include "afxsvc.h"
#include "library/SAUser.h"
#include "library/SAUserGroup.h"
#include "model/SANameDifference.h"
#include "ui/SAListMover.h"

#include <vector>

BEGIN_MESSAGE_MAP(CSAUserGroupDlg, CSADialog)
    ON_EN_UPDATE(IDC_NAME, OnNameUpdate)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_LBN_SELCHANGE(IDC_AVAILABLE_USERS, OnAvailableSelChange)
    ON_LBN_SELCHANGE(IDC_MEMBERS, OnChosenSelChange)
END_MESSAGE_MAP()

CSAUserGroupDlg::CSAUserGroupDlg(CWnd *pParent) : CSADialog(IDD, pParent)
{
}

void CSAUserGroupDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_MEMBERS, m_listMembers);
    DDX_Control(pDX, IDC_AVAILABLE_USERS, m_listAvailableUsers);
    DDX_Text(pDX, IDC_NAME, m_strName);
}

// Runs after the window is destroyed. The two owned objects are freed here and set to null, so a
// later delete of them does nothing.
void CSAUserGroupDlg::PostNcDestroy()
{
    delete m_pListMover;
    m_pListMover = nullptr;
    delete m_pMembersAtOpen;
    m_pMembersAtOpen = nullptr;
    CSADialog::PostNcDestroy();
}

BOOL CSAUserGroupDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    // Cleared first because a new group has no stored members. With no baseline, UpdateMembers
    // starts from an empty list and adds every listed user.
    m_pMembersAtOpen = nullptr;
    m_pListMover = new CSAListMover(&m_listAvailableUsers, &m_listMembers, GetDlgItem(IDC_ADD),
                                    GetDlgItem(IDC_REMOVE), NULL, NULL, FALSE);
    const BOOL bNew = m_pGroup->IsNew();
    const BOOL bCopy = m_pGroup->IsCopy();
    // A new group has nothing stored to show. A stored group or a copy starts with its source's
    // members in the members list.
    if (!bNew) {
        m_pMembersAtOpen = m_pGroup->CloneMembers();
        if (m_pMembersAtOpen != nullptr && m_pMembersAtOpen->GetCount() > 0) {
            m_pMembersAtOpen->FillListBox(&m_listMembers, 0);
        } else {
            delete m_pMembersAtOpen;
            m_pMembersAtOpen = nullptr;
        }
    }
    // Both lists are worked with by their text only, as UpdateMembers reads names through GetText.
    // The item data is set to null.
    for (int i = 0; i < m_listMembers.GetCount(); ++i)
        m_listMembers.SetItemDataPtr(i, nullptr);
    int rc;
    {
        // This container is local to the block. Names already in the members list are removed from
        // it, and what remains fills the available list. For example, users A, B and C with member
        // B leave A and C available.
        CSAUserContainer users;
        rc = users.Load();
        if (rc == 0 && users.GetCount() > 0) {
            for (int i = 0; i < m_listMembers.GetCount(); ++i) {
                CString strName;
                m_listMembers.GetText(i, strName);
                users.RemoveByName(strName);
            }
            users.FillListBox(&m_listAvailableUsers, 0);
            for (int i = 0; i < m_listAvailableUsers.GetCount(); ++i)
                m_listAvailableUsers.SetItemDataPtr(i, nullptr);
        }
    }
    // Typing is limited to the group name's length of 8 characters.
    m_editName.LimitText(CSAUserGroup::NAME_LENGTH);
    SetItemCaption(m_pGroup, IDS_NEW_CAPTION);
    // A copy keeps its source's members in the list but gets no name, no member set and no
    // baseline. OK then creates the group and adds every listed member.
    if (bCopy) {
        m_pGroup->SetName("");
        m_strName.Empty();
        SetDlgItemText(IDC_NAME, "");
        if (m_pGroup->m_pMembers != nullptr) {
            delete m_pGroup->m_pMembers;
            m_pGroup->m_pMembers = nullptr;
        }
        delete m_pMembersAtOpen;
        m_pMembersAtOpen = nullptr;
    }
    // Reset after the name was set above, because that can raise the edit's update notification
    // and set the flag.
    m_bNameChanged = FALSE;
    // A copy that has members already counts as a change, so typing a name is enough to enable OK.
    m_bMembersChanged = bCopy && m_listMembers.GetCount() > 0;
    UpdateOK();
    // rc is the users load's result. The dialog is fully set up before it closes with cancel.
    if (rc != 0) {
        // The failed load has shown its message; nothing was stored.
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

void CSAUserGroupDlg::UpdateOK()
{
    // There is nothing to enable before the name control exists.
    if (GetDlgItem(IDC_NAME) == NULL)
        return;
    // A name of blanks is no name.
    EnableOK(!TrimmedText(IDC_NAME).IsEmpty() && (m_bNameChanged || m_bMembersChanged));
}

void CSAUserGroupDlg::OnNameUpdate()
{
    m_bNameChanged = TRUE;
    UpdateOK();
}

void CSAUserGroupDlg::OnAdd()
{
    m_pListMover->AddSelected();
    m_bMembersChanged = TRUE;
    UpdateOK();
}

void CSAUserGroupDlg::OnRemove()
{
    m_pListMover->RemoveSelected();
    m_bMembersChanged = TRUE;
    UpdateOK();
}

void CSAUserGroupDlg::OnAvailableSelChange()
{
    m_pListMover->UpdateAddButton();
}

void CSAUserGroupDlg::OnChosenSelChange()
{
    m_pListMover->UpdateChosenButtons();
}

// Before is the baseline's names and after is the members list's names. SADifference applies the
// removals, then the additions, through the server. For example, before A,B and after B,C removes
// A from the group and adds C.
int CSAUserGroupDlg::UpdateMembers()
{
    const CString strGroup = m_pGroup->GetName();
    std::vector<CString> before;
    if (m_pMembersAtOpen != nullptr)
        m_pMembersAtOpen->ForEachItem([&](const CString &strUser, CSAObject *) { before.push_back(strUser); });
    std::vector<CString> after;
    for (int i = 0; i < m_listMembers.GetCount(); ++i) {
        CString strUser;
        m_listMembers.GetText(i, strUser);
        after.push_back(strUser);
    }
    // Every call is made, also after a failed one; the first failure's code is answered.
    CSAApiContext ctx;
    return SADifference(before, after)
        .Apply([&](const CString &strUser) { return ctx.RemoveGroupMember(strUser, strGroup); },
               [&](const CString &strUser) { return ctx.AddGroupMember(strUser, strGroup); }, FALSE);
}

void CSAUserGroupDlg::OnOK()
{
    CWaitCursor wait;
    // The name is trimmed and upper-cased before it is compared or stored, so typing " grp" is
    // handled as "GRP".
    CString strName = TrimmedText(IDC_NAME);
    CSAObject::UpperText(strName);
    int rc = 0;
    // A stored group is renamed only when the name differs. m_strNewName is the rename target that
    // Update reads, and it is cleared whatever Update returns.
    if (!m_pGroup->IsNew() && !m_pGroup->IsCopy()) {
        if (m_pGroup->GetName() != strName) {
            m_pGroup->m_strNewName = strName;
            rc = m_pGroup->Update();
            m_pGroup->m_strNewName.Empty();
        }
    } else {
        // A new group or a copy is created under the typed name. On success its number is set to
        // 0.
        m_pGroup->SetName(strName);
        rc = m_pGroup->Create();
        if (rc == 0)
            m_pGroup->SetNumber(0);
    }
    // Members are sent only once the group exists under its name. A failed create or rename leaves
    // them unsent.
    if (rc == 0 && m_bMembersChanged) {
        if (UpdateMembers() != 0) {
            // Each failed call has shown its message. The members as stored now become the
            // starting point, so that the next OK sends exactly what is still missing.
            delete m_pMembersAtOpen;
            m_pMembersAtOpen = nullptr;
            // If the reread fails, no baseline remains. The next OK then diffs from an empty list
            // and adds every listed user again.
            if (m_pGroup->RefreshFromServer() == 0) {
                m_pMembersAtOpen = m_pGroup->CloneMembers();
                if (m_pMembersAtOpen != nullptr && m_pMembersAtOpen->GetCount() == 0) {
                    delete m_pMembersAtOpen;
                    m_pMembersAtOpen = nullptr;
                }
            }
            // The name is stored now, so only the members change keeps OK enabled.
            m_bNameChanged = FALSE;
            CSAMessage msg;
            msg.SetStyle(MB_ICONEXCLAMATION);
            msg.ShowId(MSG_MEMBERSHIPS_INCOMPLETE);
            // The caption takes the group's name as it is now, which a create or rename may have
            // changed.
            SetObjectCaption(m_pGroup->GetName());
            UpdateOK();
            return;
        }
    }
    if (rc == 0) {
        EndDialog(IDOK);
        return;
    }
    // Any other failure puts the focus on the name. Code 8517 leaves the focus where it is.
    if (rc != 8517)
        GotoDlgCtrl(GetDlgItem(IDC_NAME));
}
