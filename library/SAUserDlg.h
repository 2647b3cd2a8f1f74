// CSAUserDlg: the editor of one user (template 1251): ID, password, privilege set (with its
// description), default object server and collection, and the groups the user belongs to.
// OK stores the user first (create, or an update with the change mask of what changed), then
// the memberships by separate calls: the removals, then the additions.
//
// Only privilege sets that grant nothing beyond the logged-on user's own set are offered.
// The password edit shows what the server gives back (a placeholder, never a password);
// a password is sent only when the administrator typed one.
//
// When a membership call fails, the user part stays stored, the save is reported as
// incomplete and the dialog stays open with the lists as chosen, so OK tries the rest again.
#pragma once

#include "ui/SADialog.h"

class CSAListMover;
class CSAPrivSetContainer;
class CSAUser;
class CSAUserGroupContainer;

class CSAUserDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 1251,
        IDC_USERID = 1252,
        IDC_PASSWORD = 1253,
        IDC_PRIVSET = 1254,
        IDC_PRIVSET_DESCRIPTION = 1255,
        IDC_AVAILABLE_GROUPS = 1256,
        IDC_OBJSERVER = 1257,
        IDC_COLLECTION = 1258,
        IDC_ADD = 1262,
        IDC_REMOVE = 1263,
        IDC_MEMBER_OF = 1264,
        IDS_NEW_CAPTION = 33055,
        MSG_MEMBERSHIPS_INCOMPLETE = 6323,
        WM_SELECT_PASSWORD = WM_APP + 1,   // selects the untouched password field again
    };

    explicit CSAUserDlg(CWnd *pParent);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Fills 1258 with the collections registered for the object server 1257 shows: 0 or the
    // failed load's code.
    int LoadCollections();
    // Removals first, stopping at the first failure; the additions only when every removal
    // went through, again stopping at the first failure. 0 or the failed call's code.
    int UpdateMemberships();
    void UpdateOK();

    CSAUser *m_pUser = nullptr;   // the edited user, not owned
    CListBox m_listMemberOf;
    CEdit m_editPrivSetDescription;
    CEdit m_editPassword;
    CComboBox m_comboCollection;
    CComboBox m_comboObjServer;
    CComboBox m_comboPrivSet;
    CListBox m_listAvailableGroups;
    CEdit m_editUserId;   // the name edit
    CString m_strUserId;
    int m_nChangeMask = 0;
    BOOL m_bModified = FALSE;
    BOOL m_bGroupsChanged = FALSE;
    CSAListMover *m_pListMover = nullptr;             // owned
    CSAUserGroupContainer *m_pUserGroups = nullptr;  // the stored memberships; owned
    CSAPrivSetContainer *m_pPrivSets = nullptr;      // owned: the combo's item data

protected:
    void PostNcDestroy() override;
    void OnIdUpdate();
    void OnPasswordUpdate();
    void OnPasswordFocus();
    LRESULT OnSelectPassword(WPARAM, LPARAM);
    void OnPrivSetChange();
    void OnCollectionChange();
    void OnObjServerChange();
    void OnAdd();
    void OnRemove();
    void OnAvailableSelChange();
    void OnChosenSelChange();

private:
    // The stored memberships as the server holds them now (NULL when none or not readable).
    void ReloadUserGroups();
    void ShowPrivSetDescription();
    CString ComboText(CComboBox &combo) const;
    // Selects the entry whose text equals the value exactly (case ignored); -1 when none.
    static int SelectExact(CComboBox &combo, const CString &str);
};
