/*
 * Edits one type-1 object. Both boxes are bounded to the object's lengths and, for a stored object
 * or a copy, filled from it. OK is enabled only while the trimmed name is not empty. OK writes
 * both trimmed values into the object and hands Create or Update to SaveThenEnd.
 */
#include "library/SAEntity1Dlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "library/SAEntity1.h"
#include "model/SAPrivSet.h"

BEGIN_MESSAGE_MAP(CSAEntity1Dlg, CSADialog)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
    ON_EN_UPDATE(IDC_TEXT, UpdateOK)
END_MESSAGE_MAP()

CSAEntity1Dlg::CSAEntity1Dlg(CWnd *pParent, CSAEntity1 *pItem) : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

void CSAEntity1Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_TEXT, m_editText);
}

BOOL CSAEntity1Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    m_editName.LimitText(CSAEntity1::NAME_LENGTH);
    m_editText.LimitText(CSAEntity1::TEXT_LENGTH);

    SetItemCaption(m_pItem, IDS_NEW_CAPTION);

    if (!m_pItem->IsNew()) {
        m_editText.SetWindowText(m_pItem->m_strText);
        m_editName.SetWindowText(m_pItem->GetName());
        // The name of a stored object never changes.
        m_editName.SetReadOnly(TRUE);
        // A copy's text stays editable whatever the privileges; only a stored object checks the
        // session's set, and no set at all counts as lacking 111.
        if (!m_pItem->IsCopy()) {
            CSAPrivSet *pPrivs = SAGetSessionPrivSet();
            if (pPrivs == NULL || !pPrivs->HasPriv111())
                m_editText.SetReadOnly(TRUE);
        }
    }
    // Sets OK for the starting name: for a new object the empty name leaves it disabled.
    UpdateOK();
    return TRUE;
}

void CSAEntity1Dlg::UpdateOK()
{
    // Notifications can come while the template's controls are being made.
    if (m_editName.GetSafeHwnd() == NULL)
        return;
    EnableOK(!TrimmedText(IDC_NAME).IsEmpty());
}

void CSAEntity1Dlg::OnOK()
{
    SaveThenEnd([this] {
        m_pItem->SetName(TrimmedText(IDC_NAME));
        m_pItem->m_strText = TrimmedText(IDC_TEXT);
        // IsNewOrCopy chooses the call, so a copy is created as a new object and never updates its
        // source.
        return m_pItem->IsNewOrCopy() ? m_pItem->Create() : m_pItem->Update();
    });
}
