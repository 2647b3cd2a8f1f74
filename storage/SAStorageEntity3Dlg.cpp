/*
 * Edits a referring storage class: its name, two texts, a number, a server reference, and a
 * collection registered under that reference. OnInitDialog fills the reference list first, since
 * FillEntity1Combo reads the chosen reference to load the collections. OnSelChangeEntity11 reloads
 * the collections whenever the reference changes, keeping the previous collection if it is still
 * offered. OnOK checks that the number is whole, then copies every field into the item inside
 * SaveThenEnd and creates or updates it.
 */
#include "storage/SAStorageEntity3Dlg.h"

#include "access/SAMessage.h"
#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity1.h"
#include "storage/SAStorageEntity11.h"
#include "storage/SAStorageEntity3.h"
#include "storage/SANumberText.h"


BEGIN_MESSAGE_MAP(CSAStorageEntity3Dlg, CSADialog)
    ON_CBN_SELCHANGE(IDC_ENTITY11, OnSelChangeEntity11)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
END_MESSAGE_MAP()

CSAStorageEntity3Dlg::CSAStorageEntity3Dlg(CWnd *pParent, CSAStorageEntity3 *pItem)
    : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

void CSAStorageEntity3Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ENTITY11, m_cbEntity11);
    DDX_Control(pDX, IDC_ENTITY1, m_cbEntity1);
    DDX_Control(pDX, IDC_TEXT8, m_edText8);
    DDX_Control(pDX, IDC_VALUE, m_edValue);
    DDX_Control(pDX, IDC_TEXT10, m_edText10);
    DDX_Control(pDX, IDC_NAME, m_edName);
}

BOOL CSAStorageEntity3Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    SetItemCaption(m_pItem, IDS_NEW_CAPTION);
    // The edits hold what the record's fields hold.
    m_edName.LimitText(CSAStorageEntity3::NAME_LENGTH);
    m_edText8.LimitText(CSAStorageEntity3::TEXT8_LENGTH);
    m_edText10.LimitText(CSAStorageEntity3::TEXT10_LENGTH);
    m_edValue.LimitText(VALUE_LENGTH);
    // The collections can only be loaded once a reference is chosen, so they are filled after the
    // references.
    int rc = FillEntity11Combo();
    if (rc == 0) {
        if (!m_pItem->IsNew())
            SASelectExactName(m_cbEntity11, m_pItem->m_strEntity11Name);
        rc = FillEntity1Combo();
        if (!m_pItem->IsNew()) {
            SASelectExactName(m_cbEntity1, m_pItem->m_strEntity1Name);
            m_edName.SetWindowText(m_pItem->GetName());
            m_edText10.SetWindowText(m_pItem->m_strText10);
            CString strValue;
            strValue.Format("%d", m_pItem->m_nValue);
            m_edValue.SetWindowText(strValue);
            m_edText8.SetWindowText(m_pItem->m_strText8);
        }
    }
    UpdateOK();
    // On any load failure, or when there are no references, the dialog closes before it is shown.
    if (rc != 0)
        EndDialog(0);
    return TRUE;
}

int CSAStorageEntity3Dlg::FillEntity11Combo()
{
    CSAStorageEntity11Container references(m_pItem->GetObjServer(0));
    const int rc = references.Load();
    if (rc != 0)
        return rc;
    // With no references, the message is shown and its own number is returned, so OnInitDialog
    // closes the dialog.
    if (references.GetCount() == 0) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONSTOP);
        msg.ShowId(MSG_NO_REFERENCES);
        return MSG_NO_REFERENCES;
    }
    references.FillComboBox(&m_cbEntity11);
    // The first reference is preselected, so the collection list always has a reference to load
    // from.
    m_cbEntity11.SetCurSel(0);
    return 0;
}

int CSAStorageEntity3Dlg::FillEntity1Combo()
{
    // The choice is read before the list is emptied: afterwards it would be gone.
    CString strPrevious;
    m_cbEntity1.GetWindowText(strPrevious);
    m_cbEntity1.ResetContent();
    CString strReference;
    m_cbEntity11.GetWindowText(strReference);
    // When the combo box text is empty, the reference falls back to the one stored on the item.
    if (strReference.IsEmpty())
        strReference = m_pItem->m_strEntity11Name;
    // With no reference at all, the collection list stays empty and the answer is 0.
    if (strReference.IsEmpty())
        return 0;
    CSAStorageEntity1Container collections;
    const int rc = collections.LoadLinked(strReference);
    if (rc == 0 && collections.GetCount() > 0) {
        collections.FillComboBox(&m_cbEntity1);
        // The previous collection is kept when it is among the new ones; otherwise the first
        // collection is selected.
        if (strPrevious.IsEmpty() || !SASelectExactName(m_cbEntity1, strPrevious))
            m_cbEntity1.SetCurSel(0);
    }
    return rc;
}

void CSAStorageEntity3Dlg::OnSelChangeEntity11()
{
    // A failed reload is not reported here, and the collection list may stay empty; OK depends on
    // the name alone.
    FillEntity1Combo();
    UpdateOK();
}

void CSAStorageEntity3Dlg::UpdateOK()
{
    if (m_edName.GetSafeHwnd() == NULL)
        return;
    CString strName = TrimmedText(IDC_NAME);
    EnableOK(!strName.IsEmpty());
}

void CSAStorageEntity3Dlg::OnOK()
{
    int nValue = 0;
    // The number is checked before anything is stored. On bad input the message is shown, focus
    // goes to the number, and the dialog stays open.
    if (!SAParseWholeNumber(TrimmedText(IDC_VALUE), nValue)) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(MSG_BAD_VALUE);
        GotoDlgCtrl(&m_edValue);
        return;
    }
    SaveThenEnd([this, nValue] {
        CString strName = TrimmedText(IDC_NAME);
        // The name is stored upper-cased.
        CSAObject::UpperText(strName);
        m_pItem->m_strNewName = strName;
        m_cbEntity11.GetWindowText(m_pItem->m_strEntity11Name);
        m_cbEntity1.GetWindowText(m_pItem->m_strEntity1Name);
        m_pItem->m_strText10 = TrimmedText(IDC_TEXT10);
        m_pItem->m_nValue = nValue;
        m_pItem->m_strText8 = TrimmedText(IDC_TEXT8);
        // IsNew decides whether the record is created or updated.
        return m_pItem->IsNew() ? m_pItem->Create() : m_pItem->Update();
    });
}
