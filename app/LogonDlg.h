// CSALogonDlg (template 4900): the user picks a library server from the configured
// servers, types a user ID and a password, and logs on with OK or with a password change.
// CSAConfirmPasswordDlg (template 4925) asks for the new password twice.
#pragma once

#include "ui/SADialog.h"

class CSALogonDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 4900,
        IDC_SERVER = 4901,
        IDC_USERID = 4902,
        IDC_PASSWORD = 4903,
        IDC_CHANGE_PASSWORD = 4907,
        IDC_FIRST_BOLD = 4908,  // statics 4908..4911 are shown in bold
        IDC_LAST_BOLD = 4911,
        LOGON_TEXT_MAX = 8,     // characters of a user ID or password
        MSG_NO_ADMIN_PROGRAM = 6240,  // the user's set does not grant "Use administration program"
    };

    explicit CSALogonDlg(CWnd *pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The new password, handed over by the confirmation dialog.
    void SetNewPassword(CString strNewPassword);
    // Shows the global session's last message as a logon result; its result, else -1.
    int ShowLogonMessage(int rc);
    // Fills the server combo box with the configured library servers; 0 or the failed
    // call's error code.
    int FillLibraryServerCombo();
    // OK needs a server, a user ID and a password; the password change a password and a
    // user other than VLTADMIN.
    void UpdateLogonButtons();
    void OnUserIdUpdate();
    void OnChangePassword();

    // Fields, in this order.
    CString m_strUserId;      // user ID of the last attempt
    CString m_strPassword;    // password of the last attempt
    CString m_strNewPassword; // from the confirmation dialog
    CString m_strServer;      // library server of the last attempt
    CEdit m_editUserId;
    CEdit m_editPassword;
    CComboBox m_comboServer;
    CButton m_buttonChangePassword;

private:
    static bool IsLogonDone(int rc);
    // After a logon (rc as the session returned it): true when the dialog may end. A user
    // whose set does not grant the use of this program is logged off again and told so.
    bool AcceptLogon(int rc);
    void SelectPasswordAgain();
};

class CSAConfirmPasswordDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 4925,
        IDC_NEW_PASSWORD = 4926,
        IDC_CONFIRM_PASSWORD = 4927,
        IDC_CONFIRM_OK = 4928,
        IDC_CONFIRM_CANCEL = 4929,
        MSG_PASSWORDS_DIFFER = 6721,
    };

    explicit CSAConfirmPasswordDlg(CWnd *pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnConfirmOK();
    void OnConfirmCancel();
};
