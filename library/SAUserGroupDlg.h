// CSAUserGroupDlg: the editor of one user group (template 1271): its name and its members.
// OK creates or renames the group, then changes the members by separate calls: the
// removals, then the additions. A name of blanks counts as empty and keeps OK off.
//
// When a member call fails, the group stays stored, the save is reported as incomplete and
// the dialog stays open with the members as chosen, so OK tries the rest again.
#pragma once

#include "ui/SADialog.h"

class CSAListMover;
class CSAUserContainer;
class CSAUserGroup;

class CSAUserGroupDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 1271,
        IDC_NAME = 1272,
        IDC_AVAILABLE_USERS = 1273,
        IDC_ADD = 1277,
        IDC_REMOVE = 1278,
        IDC_MEMBERS = 1279,
        IDS_NEW_CAPTION = 33057,
        MSG_MEMBERSHIPS_INCOMPLETE = 6323,
    };

    explicit CSAUserGroupDlg(CWnd *pParent);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Every removal, then every addition, whatever the earlier calls answered (each failure
    // has shown its message); 0 or the first failed call's code.
    int UpdateMembers();
    void UpdateOK();

    CSAUserGroup *m_pGroup = nullptr;   // the edited group, not owned
    CListBox m_listMembers;
    CListBox m_listAvailableUsers;
    CEdit m_editName;   // the name edit
    CString m_strName;
    BOOL m_bMembersChanged = FALSE;
    BOOL m_bNameChanged = FALSE;
    CSAUserContainer *m_pMembersAtOpen = nullptr;   // the stored members; owned
    CSAListMover *m_pListMover = nullptr;           // owned

protected:
    void PostNcDestroy() override;
    void OnNameUpdate();
    void OnAdd();
    void OnRemove();
    void OnAvailableSelChange();
    void OnChosenSelChange();
};
