/*
 * Runs the modal editor for one CSAUser. OnInitDialog fills the privilege set, object server,
 * collection and group controls from server loads, each run only if the ones before it succeeded,
 * then selects the user's stored values. Edit notifications build up m_nChangeMask, m_bModified
 * and m_bGroupsChanged, which gate the OK button through UpdateOK. OnOK copies the controls into
 * the user, calls Create or Update, then UpdateMemberships, reading the group lists by their text
 * against m_pUserGroups, the memberships last read from the server.
 */
#include "library/SAUserDlg.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "afxres.h"
#include "afxsvc.h"
#include "library/SAUser.h"
#include "library/SAUserGroup.h"
#include "model/SANameDifference.h"
#include "model/SAPrivSet.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity1.h"
#include "ui/SAListMover.h"

#include <memory>
#include <vector>

BEGIN_MESSAGE_MAP(CSAUserDlg, CSADialog)
    ON_EN_UPDATE(IDC_USERID, OnIdUpdate)
    ON_EN_UPDATE(IDC_PASSWORD, OnPasswordUpdate)
    ON_EN_SETFOCUS(IDC_PASSWORD, OnPasswordFocus)
    ON_MESSAGE(WM_SELECT_PASSWORD, OnSelectPassword)
    ON_CBN_SELCHANGE(IDC_PRIVSET, OnPrivSetChange)
    ON_CBN_SELCHANGE(IDC_COLLECTION, OnCollectionChange)
    ON_CBN_SELCHANGE(IDC_OBJSERVER, OnObjServerChange)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_LBN_SELCHANGE(IDC_AVAILABLE_GROUPS, OnAvailableSelChange)
    ON_LBN_SELCHANGE(IDC_MEMBER_OF, OnChosenSelChange)
END_MESSAGE_MAP()

CSAUserDlg::CSAUserDlg(CWnd *pParent) : CSADialog(IDD, pParent)
{
}

// DDX_Text moves the ID that Edit set into the ID edit; OnOK reads the edit directly rather than
// through this exchange.
void CSAUserDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USERID, m_editUserId);
    DDX_Control(pDX, IDC_MEMBER_OF, m_listMemberOf);
    DDX_Control(pDX, IDC_PRIVSET_DESCRIPTION, m_editPrivSetDescription);
    DDX_Control(pDX, IDC_PASSWORD, m_editPassword);
    DDX_Control(pDX, IDC_COLLECTION, m_comboCollection);
    DDX_Control(pDX, IDC_OBJSERVER, m_comboObjServer);
    DDX_Control(pDX, IDC_PRIVSET, m_comboPrivSet);
    DDX_Control(pDX, IDC_AVAILABLE_GROUPS, m_listAvailableGroups);
    DDX_Text(pDX, IDC_USERID, m_strUserId);
}

void CSAUserDlg::PostNcDestroy()
{
    // Runs once the window is gone, so the privilege set combo no longer reads the item data that
    // point into m_pPrivSets.
    delete m_pUserGroups;
    m_pUserGroups = nullptr;
    delete m_pPrivSets;
    m_pPrivSets = nullptr;
    delete m_pListMover;
    m_pListMover = nullptr;
    CSADialog::PostNcDestroy();
}

CString CSAUserDlg::ComboText(CComboBox &combo) const
{
    CString str;
    int nIndex = combo.GetCurSel();
    // No selection gives an empty string, which OnOK then stores as an empty field.
    if (nIndex != CB_ERR)
        combo.GetLBText(nIndex, str);
    return str;
}

int CSAUserDlg::SelectExact(CComboBox &combo, const CString &str)
{
    // An empty value clears the selection instead of searching for it.
    int nIndex = str.IsEmpty() ? CB_ERR : combo.FindStringExact(-1, str);
    combo.SetCurSel(nIndex);
    return nIndex;
}

void CSAUserDlg::ShowPrivSetDescription()
{
    int nIndex = m_comboPrivSet.GetCurSel();
    // The item data are the CSAPrivSet objects owned by m_pPrivSets; with no selection the
    // description is cleared.
    auto *pSet = nIndex == CB_ERR ? nullptr : static_cast<CSAPrivSet *>(m_comboPrivSet.GetItemDataPtr(nIndex));
    m_editPrivSetDescription.SetWindowText(pSet != nullptr ? pSet->m_strDescription : CString());
}

BOOL CSAUserDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    m_editUserId.LimitText(CSAUser::ID_LENGTH);
    m_editPassword.LimitText(CSAUser::PASSWORD_LENGTH);
    m_comboPrivSet.LimitText(CSAUser::PRIVSET_LENGTH);
    m_comboObjServer.LimitText(CSAUser::OBJSERVER_LENGTH);
    m_comboCollection.LimitText(CSAUser::COLLECTION_LENGTH);
    m_pListMover = new CSAListMover(&m_listAvailableGroups, &m_listMemberOf, GetDlgItem(IDC_ADD),
                                    GetDlgItem(IDC_REMOVE), NULL, NULL, FALSE);
    const BOOL bNew = m_pUser->IsNew();
    const BOOL bCopy = m_pUser->IsCopy();

    // Privilege sets: only those that grant nothing the logged-on user lacks. Without the
    // user's own set nothing can be checked, and nothing is offered.
    m_pPrivSets = new CSAPrivSetContainer;
    // rc carries the first failure through the steps below: each later step is skipped once it is
    // non-zero, and the dialog then closes with IDCANCEL.
    int rc = m_pPrivSets->Load();
    if (rc == 0) {
        if (!m_pPrivSets->RemoveBeyondUser())
            m_pPrivSets->RemoveAll();
        // Each combo line keeps a pointer to its set in m_pPrivSets, which ShowPrivSetDescription
        // reads, so the container is kept until PostNcDestroy.
        m_pPrivSets->ForEachItem([this](const CString &strName, CSAObject *pSet) {
            int nIndex = m_comboPrivSet.AddString(strName);
            if (nIndex >= 0)
                m_comboPrivSet.SetItemDataPtr(nIndex, pSet);
        });
    }
    if (rc == 0) {
        // The server combo is read only by its text (ComboText), so this container can be local.
        CSAObjServerContainer servers;
        rc = servers.Load();
        if (rc == 0)
            servers.FillComboBox(&m_comboObjServer);
    }
    if (rc == 0) {
        if (!bNew) {
            // The user's current groups are kept in m_pUserGroups only when there is at least one.
            // Otherwise the unique_ptr frees the container and m_pUserGroups stays NULL, which
            // UpdateMemberships treats as no memberships.
            auto pGroups = std::make_unique<CSAUserGroupContainer>();
            rc = pGroups->LoadGroupsOfUser(m_pUser->GetName());
            if (rc == 0 && pGroups->GetCount() > 0) {
                pGroups->FillListBox(&m_listMemberOf, 0);
                m_pUserGroups = pGroups.release();
            }
        }
        if (rc == 0) {
            CSAUserGroupContainer all;
            rc = all.Load();
            if (rc == 0) {
                // Groups the user already belongs to are removed from the full list by name, so
                // each group shows in only one of the two lists.
                for (int i = 0; i < m_listMemberOf.GetCount(); ++i) {
                    CString strName;
                    m_listMemberOf.GetText(i, strName);
                    all.RemoveByName(strName);
                }
                all.FillListBox(&m_listAvailableGroups, 0);
                // The lines' item data point into the container, which goes now.
                for (int i = 0; i < m_listAvailableGroups.GetCount(); ++i)
                    m_listAvailableGroups.SetItemDataPtr(i, nullptr);
            }
            // Member lines lose their item data too, so both lists hold plain text;
            // UpdateMemberships reads them only with GetText.
            for (int i = 0; i < m_listMemberOf.GetCount(); ++i)
                m_listMemberOf.SetItemDataPtr(i, nullptr);
        }
    }
    if (rc == 0) {
        if (!bNew) {
            // An existing user shows the placeholder the server returned, which also meets
            // UpdateOK's rule that the password is not blank.
            m_editPassword.SetWindowText(m_pUser->m_strPassword);
            m_editPrivSetDescription.SetWindowText("");
            // The stored values by their exact names: a set or server whose name merely
            // begins with the stored one is not taken for it.
            SelectExact(m_comboObjServer, m_pUser->m_strObjServer);
            if (SelectExact(m_comboPrivSet, m_pUser->m_strPrivSet) != CB_ERR)
                ShowPrivSetDescription();
        } else {
            // A new user starts on the first privilege set and the first object server, if there
            // are any; LoadCollections then reads that server's collections.
            if (m_comboPrivSet.GetCount() > 0) {
                m_comboPrivSet.SetCurSel(0);
                ShowPrivSetDescription();
            }
            m_comboObjServer.SetCurSel(m_comboObjServer.GetCount() > 0 ? 0 : -1);
        }
        rc = LoadCollections();
    }
    // A copy keeps the source's settings and member list but gets no ID or password. Its stored
    // memberships are dropped, so UpdateMemberships adds every listed group for the new user.
    if (rc == 0 && bCopy) {
        SetDlgItemText(IDC_USERID, "");
        m_editPassword.SetWindowText("");
        delete m_pUserGroups;
        m_pUserGroups = nullptr;
    }
    SetItemCaption(m_pUser, IDS_NEW_CAPTION);
    UpdateOK();
    // SetWindowText on the edits raises EN_UPDATE, whose handlers set these flags and the password
    // bit. They are reset here so that only the administrator's own changes count; without this,
    // an opened user would carry CHANGE_PASSWORD and its placeholder would be sent as the
    // password.
    m_bModified = FALSE;
    m_bGroupsChanged = FALSE;
    m_nChangeMask = 0;
    // A copy with groups is marked as changed, so OK can send the memberships even if nothing else
    // is touched.
    if (bCopy && m_listMemberOf.GetCount() > 0)
        m_bGroupsChanged = TRUE;
    UpdateOK();
    if (rc != 0) {
        // The failed load has shown its message; nothing was stored.
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

int CSAUserDlg::LoadCollections()
{
    // Emptied first, so a server change never keeps the previous server's collections. With no
    // server the combo stays empty and 0 is returned.
    m_comboCollection.ResetContent();
    const CString strServer = ComboText(m_comboObjServer);
    if (strServer.IsEmpty())
        return 0;   // no object server to ask about
    CSAStorageEntity1Container collections;
    int rc = collections.LoadLinked(strServer);
    if (rc == 0 && collections.GetCount() > 0) {
        collections.FillComboBox(&m_comboCollection);
        // The lines' item data point into the local container, which is gone once this method
        // returns.
        for (int i = 0; i < m_comboCollection.GetCount(); ++i)
            m_comboCollection.SetItemDataPtr(i, nullptr);
        // A new user, or a stored collection that this server does not offer, takes the first
        // collection.
        if (m_pUser->IsNew() || SelectExact(m_comboCollection, m_pUser->m_strCollection) == CB_ERR)
            m_comboCollection.SetCurSel(0);
    }
    return rc;
}

void CSAUserDlg::UpdateOK()
{
    // Returns early when a notification arrives before the controls exist.
    if (m_editPassword.GetSafeHwnd() == NULL || GetDlgItem(IDC_USERID) == NULL)
        return;
    CString strId = TrimmedText(IDC_USERID);
    // OK needs a non-blank ID and password and at least one change. For example, an existing user
    // opened and left untouched has both flags FALSE, so OK stays disabled.
    EnableOK(!strId.IsEmpty() && !TrimmedText(IDC_PASSWORD).IsEmpty() && (m_bModified || m_bGroupsChanged));
}

void CSAUserDlg::OnIdUpdate()
{
    m_bModified = TRUE;
    UpdateOK();
}

void CSAUserDlg::OnPasswordUpdate()
{
    // Any edit, even retyping the same text, marks the password as changed.
    m_nChangeMask |= CSAUser::CHANGE_PASSWORD;
    m_bModified = TRUE;
    UpdateOK();
}

void CSAUserDlg::OnPasswordFocus()
{
    // Entered while it still shows the placeholder, the field selects it whole, so that
    // typing replaces it. A click places the caret after the focus has come, so the
    // selection is made again once the click is done.
    if (m_nChangeMask & CSAUser::CHANGE_PASSWORD)
        return;
    m_editPassword.SetSel(0, -1);
    PostMessage(WM_SELECT_PASSWORD);
}

LRESULT CSAUserDlg::OnSelectPassword(WPARAM, LPARAM)
{
    CWnd *pFocus = GetFocus();
    // Checked again because the field may have lost the focus, or been typed into, before the
    // posted message arrives.
    if (!(m_nChangeMask & CSAUser::CHANGE_PASSWORD) && pFocus != NULL &&
        pFocus->GetSafeHwnd() == m_editPassword.GetSafeHwnd())
        m_editPassword.SetSel(0, -1);
    return 0;
}

void CSAUserDlg::OnPrivSetChange()
{
    ShowPrivSetDescription();
    m_nChangeMask |= CSAUser::CHANGE_PRIVSET;
    m_bModified = TRUE;
    UpdateOK();
}

void CSAUserDlg::OnCollectionChange()
{
    m_nChangeMask |= CSAUser::CHANGE_COLLECTION;
    m_bModified = TRUE;
    UpdateOK();
}

void CSAUserDlg::OnObjServerChange()
{
    // A new server reloads the collection list and resets its selection, so the collection counts
    // as changed too.
    m_nChangeMask |= CSAUser::CHANGE_OBJSERVER | CSAUser::CHANGE_COLLECTION;
    m_bModified = TRUE;
    UpdateOK();
    CWaitCursor wait;
    // When the load fails, the collection combo stays empty.
    LoadCollections();
}

void CSAUserDlg::OnAdd()
{
    m_pListMover->AddSelected();
    // Group changes are tracked apart from m_bModified, so OK can send only the memberships
    // without updating the user.
    m_bGroupsChanged = TRUE;
    UpdateOK();
}

void CSAUserDlg::OnRemove()
{
    m_pListMover->RemoveSelected();
    m_bGroupsChanged = TRUE;
    UpdateOK();
}

void CSAUserDlg::OnAvailableSelChange()
{
    m_pListMover->UpdateAddButton();
}

void CSAUserDlg::OnChosenSelChange()
{
    m_pListMover->UpdateChosenButtons();
}

int CSAUserDlg::UpdateMemberships()
{
    // Read after OnOK's SetName, so a renamed user is named by its new ID in the membership calls.
    const CString strUser = m_pUser->GetName();
    std::vector<CString> before;
    if (m_pUserGroups != nullptr)
        m_pUserGroups->ForEachItem([&](const CString &strGroup, CSAObject *) { before.push_back(strGroup); });
    std::vector<CString> after;
    for (int i = 0; i < m_listMemberOf.GetCount(); ++i) {
        CString strGroup;
        m_listMemberOf.GetText(i, strGroup);
        after.push_back(strGroup);
    }
    // The first failed call ends the work: ReloadUserGroups then finds what is still missing.
    CSAApiContext ctx;
    return SADifference(before, after)
        .Apply([&](const CString &strGroup) { return ctx.RemoveGroupMember(strUser, strGroup); },
               [&](const CString &strGroup) { return ctx.AddGroupMember(strUser, strGroup); });
}

void CSAUserDlg::ReloadUserGroups()
{
    delete m_pUserGroups;
    m_pUserGroups = new CSAUserGroupContainer;
    // A failed read and an empty result both leave NULL, the same state as a user without
    // memberships.
    if (m_pUserGroups->LoadGroupsOfUser(m_pUser->GetName()) != 0 || m_pUserGroups->GetCount() == 0) {
        delete m_pUserGroups;
        m_pUserGroups = nullptr;
    }
}

void CSAUserDlg::OnOK()
{
    int rc = 0;
    CWaitCursor wait;
    if (m_bModified) {
        // The ID is taken from the edit, trimmed and upper-cased; for example ' bob ' becomes
        // 'BOB'.
        m_strUserId = TrimmedText(IDC_USERID);
        CSAObject::UpperText(m_strUserId);
        // A copy is created like a new user, but only a new user gets the top folder; a copy keeps
        // the folder copied from its source.
        const BOOL bCreate = m_pUser->IsNew() || m_pUser->IsCopy();
        if (m_pUser->IsNew())
            m_pUser->m_strFolder = "Top Folder";
        m_pUser->m_strNewId = m_strUserId;
        if (bCreate)
            m_pUser->SetName(m_strUserId);
        int nMask = m_nChangeMask;
        // A rename is an update with CHANGE_ID. For example, name 'ALICE' and edit 'BOB' send the
        // ID ALICE with the new ID BOB.
        if (!bCreate && m_pUser->GetName() != m_strUserId)
            nMask |= CSAUser::CHANGE_ID;
        // A password goes to the server whenever the administrator typed into the field,
        // whatever was typed; untouched, the field holds the server's placeholder, which is
        // not the password and is not sent.
        CString strPassword = TrimmedText(IDC_PASSWORD);
        if (!bCreate && !(nMask & CSAUser::CHANGE_PASSWORD))
            strPassword.Empty();
        // The typed password sits on the item only for the call; the previous value is put back
        // afterwards, whatever the outcome.
        const CString strOldPassword = m_pUser->m_strPassword;
        m_pUser->m_strPassword = strPassword;
        m_pUser->m_strPrivSet = ComboText(m_comboPrivSet);
        m_pUser->m_strObjServer = ComboText(m_comboObjServer);
        m_pUser->m_strCollection = ComboText(m_comboCollection);
        if (bCreate) {
            // On creation the second ID is set to the new ID.
            m_pUser->m_strSecondId = m_strUserId;
            rc = m_pUser->Create();
        } else {
            rc = m_pUser->Update(nMask);
        }
        m_pUser->m_strPassword = strOldPassword;
        if (rc == 0) {
            // m_strNewId holds the edited ID, so after a rename the item carries its new name.
            m_pUser->SetName(m_pUser->m_strNewId);
            // The user part is stored: a second OK after a failed membership call sends
            // only the memberships.
            m_bModified = FALSE;
            m_nChangeMask = 0;
        }
    }
    // Skipped when the user call failed, so memberships are never sent for a user that was not
    // stored.
    if (rc == 0 && m_bGroupsChanged) {
        rc = UpdateMemberships();
        if (rc != 0) {
            // The failed call has shown its message. What was stored is read again, so
            // that the next OK sends exactly what is still missing.
            ReloadUserGroups();
            CSAMessage msg;
            msg.SetStyle(MB_ICONEXCLAMATION);
            msg.ShowId(MSG_MEMBERSHIPS_INCOMPLETE);
            SetObjectCaption(m_pUser->GetName());
            UpdateOK();
            return;
        }
    }
    if (rc == 0) {
        EndDialog(IDOK);
        return;
    }
    UpdateOK();
    // Each listed return code moves the focus to one control; any other code leaves the focus
    // where it is.
    switch (rc) {
    case 6243:
    case 6296:
    case 8405: GotoDlgCtrl(GetDlgItem(IDC_USERID)); break;
    case 6245: GotoDlgCtrl(&m_editPassword); break;
    case 8403: GotoDlgCtrl(&m_comboPrivSet); break;
    case 8408: GotoDlgCtrl(&m_comboObjServer); break;
    case 8409: GotoDlgCtrl(&m_comboCollection); break;
    default: break;
    }
}
