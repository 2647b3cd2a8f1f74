#include "storage/SAStorageEntity1Dlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SAStorageEntity1.h"

BEGIN_MESSAGE_MAP(CSAStorageEntity1Dlg, CSADialog)
    ON_CBN_SELCHANGE(IDC_ENTITY6, OnSelChangeEntity6)
    ON_CBN_SELCHANGE(IDC_ENTITY2, UpdateOK)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
END_MESSAGE_MAP()

CSAStorageEntity1Dlg::CSAStorageEntity1Dlg(CWnd *pParent) : CSADialog(IDD, pParent)
{
}

void CSAStorageEntity1Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_ENTITY6, m_comboEntity6);
    DDX_Control(pDX, IDC_ENTITY2, m_comboEntity2);
}

BOOL CSAStorageEntity1Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    m_editName.LimitText(CSAStorageEntity1::NAME_LENGTH);
    if (m_pEntity->IsNew()) {
        SetObjectCaption(LoadResString(IDS_NEW_CAPTION));
    } else {
        SetObjectCaption(m_pEntity->GetName());
        m_editName.SetWindowText(m_pEntity->GetName());
        m_editName.SetReadOnly(TRUE);
        // By the exact names: never another entity whose name begins with them.
        SASelectExactName(m_comboEntity2, m_pEntity->m_strEntity2Name);
        if (SASelectExactName(m_comboEntity6, m_pEntity->m_strEntity6Name))
            OnSelChangeEntity6();
    }
    UpdateOK();
    return TRUE;
}

void CSAStorageEntity1Dlg::OnSelChangeEntity6()
{
    UpdateOK();
}

void CSAStorageEntity1Dlg::UpdateOK()
{
    if (m_editName.GetSafeHwnd() == NULL || m_comboEntity6.GetSafeHwnd() == NULL ||
        m_comboEntity2.GetSafeHwnd() == NULL)
        return;
    EnableOK(!TrimmedText(IDC_NAME).IsEmpty() && m_comboEntity6.GetCurSel() != CB_ERR &&
             m_comboEntity2.GetCurSel() != CB_ERR);
}

void CSAStorageEntity1Dlg::OnOK()
{
    const int rc = SaveThenEnd([this] {
        m_pEntity->m_strEntityName = TrimmedText(IDC_NAME);
        CString strText;
        m_comboEntity6.GetWindowText(strText);
        m_pEntity->m_strEntity6Name = strText;
        m_comboEntity2.GetWindowText(strText);
        m_pEntity->m_strEntity2Name = strText;
        if (m_pEntity->IsNew()) {
            m_pEntity->SetName(m_pEntity->m_strEntityName);
            return m_pEntity->Create();
        }
        return m_pEntity->Update();
    });
    if (rc != 0)
        GotoDlgCtrl(&m_editName);
}
