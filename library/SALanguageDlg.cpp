/*
 * An edit dialog for one language's code and name. DoDataExchange binds the two edit controls, and
 * every change to either field re-evaluates whether OK is enabled. OnOK checks a new language's
 * code against the list read from the server before saving. The save copies the trimmed,
 * upper-cased texts into the language and calls Create or Update, and a refused update puts the
 * old name and code back. m_bNameChanged is shared between OnInitDialog and OnNameUpdate: only an
 * edit made after the fields were filled sets it, and only then can OK be enabled.
 */
#include "library/SALanguageDlg.h"

#include "access/SAMessage.h"
#include "afxres.h"
#include "afxsvc.h"
#include "library/SALanguage.h"

BEGIN_MESSAGE_MAP(CSALanguageDlg, CSADialog)
    ON_EN_UPDATE(IDC_CODE, OnCodeUpdate)
    ON_EN_UPDATE(IDC_NAME, OnNameUpdate)
END_MESSAGE_MAP()

CSALanguageDlg::CSALanguageDlg(CWnd *pParent, CSALanguage *pLanguage) : CSADialog(IDD, pParent), m_pLanguage(pLanguage)
{
}

void CSALanguageDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CODE, m_editCode);
    DDX_Control(pDX, IDC_NAME, m_editName);
}

CString CSALanguageDlg::GetCodeText() const
{
    CString strText = TrimmedText(IDC_CODE);
    // Upper-casing here lets CheckNewCode's 'A' to 'Z' test accept typed lower case; for example "
    // enu" becomes "ENU".
    CSAObject::UpperText(strText);
    return strText;
}

CString CSALanguageDlg::GetNameText() const
{
    CString strText = TrimmedText(IDC_NAME);
    CSAObject::UpperText(strText);
    return strText;
}

void CSALanguageDlg::OnCodeUpdate()
{
    UpdateOKButton();
}

void CSALanguageDlg::OnNameUpdate()
{
    // Set on every change notification, including the one that OnInitDialog's own SetWindowText
    // raises.
    m_bNameChanged = 1;
    UpdateOKButton();
}

void CSALanguageDlg::UpdateOKButton()
{
    // Notifications can come while the template's controls are being made.
    if (m_editName.GetSafeHwnd() == NULL || m_editCode.GetSafeHwnd() == NULL)
        return;
    // For example, a new language with code "ENU" and an empty name keeps OK off; typing a name
    // turns it on.
    EnableOK(!GetNameText().IsEmpty() && !GetCodeText().IsEmpty() && m_bNameChanged == 1);
}

void CSALanguageDlg::SetCaption()
{
    SetItemCaption(m_pLanguage, IDS_NEW_CAPTION);
}

void CSALanguageDlg::FocusByError(int rc)
{
    // MSG_EXISTS moves focus only for a new language, because an existing language's code field is
    // read-only.
    if (rc == MSG_NAME_INVALID || rc == MSG_NAME_TAKEN)
        GotoDlgCtrl(&m_editName);
    else if (rc == MSG_CODE_INVALID || (rc == MSG_EXISTS && m_pLanguage->IsNew()))
        GotoDlgCtrl(&m_editCode);
}

BOOL CSALanguageDlg::CheckNewCode(const CString &strCode)
{
    // The length must equal CODE_LENGTH exactly, so an empty code fails here. The loop stops at
    // the first non-letter; for example, "EN1" fails at its third character.
    BOOL bLetters = strCode.GetLength() == CSALanguage::CODE_LENGTH;
    for (int i = 0; bLetters && i < strCode.GetLength(); ++i)
        bLetters = strCode[i] >= 'A' && strCode[i] <= 'Z';
    if (!bLetters) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.SetArg1(strCode);
        msg.ShowId(MSG_CODE_INVALID);
        FocusByError(MSG_CODE_INVALID);
        return FALSE;
    }
    // The languages as the server holds them now; a failed read has shown its message and
    // leaves the check to the server.
    CSALanguageContainer languages;
    if (languages.Load(0) != 0)
        return TRUE;
    CString strOwner;
    languages.ForEachItem([&](const CString &strName, CSAObject *pItem) {
        // Stored codes are trimmed before comparing, while strCode is already trimmed and
        // upper-cased. The strOwner.IsEmpty() test keeps the first owner found.
        if (strOwner.IsEmpty() && CString(static_cast<CSALanguage *>(pItem)->m_strLangCode).Trim() == strCode)
            strOwner = strName;
    });
    if (strOwner.IsEmpty())
        return TRUE;
    CSAMessage msg;
    msg.SetStyle(MB_ICONEXCLAMATION);
    msg.SetArg1(strCode);
    msg.SetArg2(strOwner);
    msg.ShowId(MSG_CODE_TAKEN);
    // Focus is set here directly, because FocusByError does not handle MSG_CODE_TAKEN.
    GotoDlgCtrl(&m_editCode);
    return FALSE;
}

BOOL CSALanguageDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    m_editName.LimitText(CSALanguage::NAME_LENGTH);
    m_editCode.LimitText(CSALanguage::CODE_LENGTH);
    m_bNameChanged = 0;
    if (!m_pLanguage->IsNew()) {
        m_editCode.SetReadOnly(TRUE);
        m_editCode.SetWindowText(m_pLanguage->m_strLangCode);
        m_editName.SetWindowText(m_pLanguage->m_strLangName);
        m_bNameChanged = 0;   // filling the name field has just set it
    }
    UpdateOKButton();
    SetCaption();
    // A new language starts with its code, the first field; an existing one with its name,
    // as its code is read-only.
    GotoDlgCtrl(m_pLanguage->IsNew() ? &m_editCode : &m_editName);
    // FALSE tells the framework that focus was set explicitly; TRUE would let it focus the first
    // control instead.
    return FALSE;
}

void CSALanguageDlg::OnOK()
{
    // Only a new language is checked, since an existing language's code cannot be edited.
    if (m_pLanguage->IsNew()) {
        CWaitCursor wait;
        if (!CheckNewCode(GetCodeText()))
            return;
    }
    // The lambda returns the return code of Create or Update, and rc receives it.
    const int rc = SaveThenEnd([this] {
        if (m_pLanguage->IsNew()) {
            m_pLanguage->m_strLangName = GetNameText();
            m_pLanguage->m_strLangCode = GetCodeText();
            return m_pLanguage->Create();
        }
        const CString strOldName = m_pLanguage->m_strLangName;
        const CString strOldCode = m_pLanguage->m_strLangCode;
        m_pLanguage->m_strLangName = GetNameText();
        m_pLanguage->m_strLangCode = GetCodeText();
        const int rcUpdate = m_pLanguage->Update();
        // On refusal the old values are restored, so the language object keeps what the server
        // still holds.
        if (rcUpdate != 0) {
            m_pLanguage->m_strLangName = strOldName;
            m_pLanguage->m_strLangCode = strOldCode;
        }
        return rcUpdate;
    });
    // A refusal: the server-access layer has shown the message.
    if (rc != 0)
        FocusByError(rc);
}
