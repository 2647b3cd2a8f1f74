// CSALogonDlg and CSAConfirmPasswordDlg: logon at start-up, with an optional password change.
#include "app/LogonDlg.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "access/SASession.h"
#include "access/SAShellLink.h"
#include "afxsvc.h"
#include "app/SysAdminApp.h"
#include "model/SAPrivSet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Entries of the configured-server list whose kind begins with this are library servers.
constexpr char kLibraryServerKind[] = "VLTLS";
constexpr size_t kLibraryServerKindLength = sizeof kLibraryServerKind - 1;

// The administrator cannot change the password here.
constexpr char kAdministrator[] = "VLTADMIN";

CString WindowText(const CWnd &wnd)
{
    CString str;
    wnd.GetWindowText(str);
    return str;
}

} // namespace

// ---- CSALogonDlg -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSALogonDlg, CSADialog)
    ON_CBN_SELCHANGE(IDC_SERVER, UpdateLogonButtons)
    ON_EN_UPDATE(IDC_USERID, OnUserIdUpdate)
    ON_EN_UPDATE(IDC_PASSWORD, UpdateLogonButtons)
    ON_BN_CLICKED(IDC_CHANGE_PASSWORD, OnChangePassword)
END_MESSAGE_MAP()

CSALogonDlg::CSALogonDlg(CWnd *pParent) : CSADialog(IDD, pParent) {}

bool CSALogonDlg::IsLogonDone(int rc)
{
    return rc == 0 || rc == CSASession::RC_LOGON_INFO || rc == CSASession::RC_LOGON_INFO2;
}

BOOL CSALogonDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    m_comboServer.SubclassDlgItem(IDC_SERVER, this);
    m_editUserId.SubclassDlgItem(IDC_USERID, this);
    m_editPassword.SubclassDlgItem(IDC_PASSWORD, this);
    m_buttonChangePassword.SubclassDlgItem(IDC_CHANGE_PASSWORD, this);

    AfxBeginWaitCursor();
    for (UINT nID = IDC_FIRST_BOLD; nID <= IDC_LAST_BOLD; ++nID) {
        if (CWnd *pStatic = GetDlgItem(int(nID)))
            SetBoldFont(pStatic);
    }
    FillLibraryServerCombo();
    UpdateLogonButtons();
    m_editUserId.LimitText(LOGON_TEXT_MAX);
    m_editPassword.LimitText(LOGON_TEXT_MAX);
    AfxEndWaitCursor();
    return TRUE;
}

void CSALogonDlg::OnUserIdUpdate()
{
    // The user ID is sent trimmed: a leading blank is dropped as it comes, so that it never
    // takes one of the eight characters.
    CString strText;
    m_editUserId.GetWindowText(strText);
    int nBlanks = 0;
    while (nBlanks < strText.GetLength() && AfxIsTrimSpace(strText[nBlanks]))
        ++nBlanks;
    if (nBlanks > 0) {
        int nStart = 0, nEnd = 0;
        m_editUserId.GetSel(nStart, nEnd);
        m_editUserId.SetWindowText(strText.Mid(nBlanks));   // updates the buttons again
        m_editUserId.SetSel(std::max(0, nStart - nBlanks), std::max(0, nEnd - nBlanks));
        return;
    }
    UpdateLogonButtons();
}

int CSALogonDlg::FillLibraryServerCombo()
{
    CSAApiContext context;
    QV3_RESULT *pResult = context.ListServers();
    if (!pResult)
        return context.GetLastErrorCode();  // its message is shown; the box stays empty

    const auto *pEntries = reinterpret_cast<const QV3_SERVERENTRY *>(pResult->data);
    const int nEntries = pEntries ? int(static_cast<uint16_t>(pResult->count)) : 0;
    for (int i = 0; i < nEntries; ++i) {
        const QV3_SERVERENTRY &entry = pEntries[i];
        if (std::strncmp(entry.serverKind, kLibraryServerKind, kLibraryServerKindLength) == 0)
            m_comboServer.AddString(AfxReadField(entry.name, sizeof entry.name));
    }
    context.FreeServerList(pResult);

    if (m_comboServer.GetCount() > 0)
        m_comboServer.SetCurSel(0);
    return 0;
}

void CSALogonDlg::UpdateLogonButtons()
{
    if (!m_editUserId.GetSafeHwnd() || !m_editPassword.GetSafeHwnd() || !m_comboServer.GetSafeHwnd())
        return;  // a notification while the dialog is still being set up
    const CString strUserId = TrimmedText(IDC_USERID);
    const CString strPassword = TrimmedText(IDC_PASSWORD);
    const CString strServer = WindowText(m_comboServer);

    EnableOK(!strPassword.IsEmpty() && !strUserId.IsEmpty() && !strServer.IsEmpty());
    m_buttonChangePassword.EnableWindow(!strPassword.IsEmpty());
    if (strUserId == kAdministrator)
        m_buttonChangePassword.EnableWindow(FALSE);
}

void CSALogonDlg::OnOK()
{
    CSASession *pSession = theApp.m_pSession;
    if (!pSession)
        return;
    AfxBeginWaitCursor();
    m_strUserId = TrimmedText(IDC_USERID);
    m_strPassword = TrimmedText(IDC_PASSWORD);
    m_strServer = WindowText(m_comboServer);
    const int rc = pSession->Logon(m_strUserId, m_strPassword, m_strNewPassword, m_strServer, FALSE);
    AfxEndWaitCursor();
    if (AcceptLogon(rc))
        EndDialog(IDOK);
    else
        SelectPasswordAgain();
}

void CSALogonDlg::OnChangePassword()
{
    CSASession *pSession = theApp.m_pSession;
    if (!pSession)
        return;
    CSAConfirmPasswordDlg confirm(this);
    if (confirm.DoModal() != IDOK)
        return;
    AfxBeginWaitCursor();
    m_strUserId = WindowText(m_editUserId);
    m_strPassword = WindowText(m_editPassword);
    m_strServer = WindowText(m_comboServer);
    const int rc = pSession->Logon(m_strUserId, m_strPassword, m_strNewPassword, m_strServer, TRUE);
    AfxEndWaitCursor();
    if (AcceptLogon(rc))
        EndDialog(IDOK);
    else
        SelectPasswordAgain();
}

bool CSALogonDlg::AcceptLogon(int rc)
{
    CSASession *pSession = theApp.m_pSession;
    // This program is only for users whose set grants its use: anyone else is logged off at
    // once, before anything of the logon is shown, and may log on as another user.
    if (IsLogonDone(rc) && pSession && !pSession->GetPrivileges()->HasPriv100()) {
        pSession->Logoff();
        if (CSAShellLink *pShell = SAGetShellLink())
            pShell->SetStatusText("");
        CSAMessage message;
        message.ShowId(MSG_NO_ADMIN_PROGRAM);
        return false;
    }
    if (rc != 0)
        ShowLogonMessage(rc);
    return IsLogonDone(rc);
}

void CSALogonDlg::SelectPasswordAgain()
{
    // A refused logon: the password is selected, so that typing it again replaces it.
    if (m_editPassword.GetSafeHwnd())
        GotoDlgCtrl(&m_editPassword);
}

void CSALogonDlg::SetNewPassword(CString strNewPassword)
{
    m_strNewPassword = strNewPassword;
}

int CSALogonDlg::ShowLogonMessage(int rc)
{
    (void)rc;  // the message carries the code
    CSAMessage *pMessage = theApp.m_pSession ? theApp.m_pSession->GetLastMessage() : nullptr;
    if (!pMessage)
        return -1;
    return pMessage->ShowLogonResult(m_strUserId, m_strPassword);
}

// ---- CSAConfirmPasswordDlg ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSAConfirmPasswordDlg, CSADialog)
    ON_BN_CLICKED(IDC_CONFIRM_OK, OnConfirmOK)
    ON_BN_CLICKED(IDC_CONFIRM_CANCEL, OnConfirmCancel)
END_MESSAGE_MAP()

CSAConfirmPasswordDlg::CSAConfirmPasswordDlg(CWnd *pParent) : CSADialog(IDD, pParent) {}

BOOL CSAConfirmPasswordDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    // The session takes at most 8 characters of a password: longer ones cannot be typed.
    for (int nID : {int(IDC_NEW_PASSWORD), int(IDC_CONFIRM_PASSWORD)}) {
        if (auto *pEdit = dynamic_cast<CEdit *>(GetDlgItem(nID)))
            pEdit->LimitText(CSALogonDlg::LOGON_TEXT_MAX);
    }
    return TRUE;
}

void CSAConfirmPasswordDlg::OnConfirmOK()
{
    AfxBeginWaitCursor();
    CString strNew, strConfirm;
    GetDlgItemText(IDC_NEW_PASSWORD, strNew);
    GetDlgItemText(IDC_CONFIRM_PASSWORD, strConfirm);
    if (auto *pLogon = dynamic_cast<CSALogonDlg *>(GetOwner()))
        pLogon->SetNewPassword(strNew);
    AfxEndWaitCursor();
    if (strNew != strConfirm) {
        CSAMessage message;
        message.ShowId(MSG_PASSWORDS_DIFFER);
        // The message asks for both again: both fields are emptied, the first takes the focus.
        SetDlgItemText(IDC_NEW_PASSWORD, "");
        SetDlgItemText(IDC_CONFIRM_PASSWORD, "");
        GotoDlgCtrl(GetDlgItem(IDC_NEW_PASSWORD));
        return;
    }
    EndDialog(IDOK);
}

void CSAConfirmPasswordDlg::OnConfirmCancel()
{
    EndDialog(IDCANCEL);
}
