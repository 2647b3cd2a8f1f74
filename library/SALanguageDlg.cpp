#include "library/SALanguageDlg.h"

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
    m_bNameChanged = 1;
    UpdateOKButton();
}

void CSALanguageDlg::UpdateOKButton()
{
    // Notifications can come while the template's controls are being made.
    if (m_editName.GetSafeHwnd() == NULL || m_editCode.GetSafeHwnd() == NULL)
        return;
    EnableOK(!GetNameText().IsEmpty() && !GetCodeText().IsEmpty() && m_bNameChanged == 1);
}

void CSALanguageDlg::SetCaption()
{
    SetItemCaption(m_pLanguage, IDS_NEW_CAPTION);
}

void CSALanguageDlg::FocusByError(int rc)
{
    if (rc == MSG_NAME_INVALID || rc == MSG_NAME_TAKEN)
        GotoDlgCtrl(&m_editName);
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
    // The focus goes to the name field, the one field that is always edited. Answering TRUE
    // would let the dialog put it on the first field instead, the code, which is read-only
    // for an existing language.
    GotoDlgCtrl(&m_editName);
    return FALSE;
}

void CSALanguageDlg::OnOK()
{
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
