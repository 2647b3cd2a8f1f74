/*
 * Edits a LUR or KEP volume through CSAStorageKindDlg. InitKindControls sets up the shared class,
 * letter and group controls; this dialog adds the name and a read-only capacity, and FinishInit
 * takes the result. OK depends on a non-empty upper-cased name, and StoreOwnFields runs before
 * SaveVolume.
 */
#include "storage/SAStorageEntity4Dlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAStorageEntity4.h"

BEGIN_MESSAGE_MAP(CSAStorageEntity4Dlg, CSAStorageKindDlg)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
END_MESSAGE_MAP()

CSAStorageEntity4Dlg::CSAStorageEntity4Dlg(CWnd *pParent, CSAStorageEntity4 *pItem)
    : CSAStorageKindDlg(IDD, pParent, pItem)
{
}

void CSAStorageEntity4Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSAStorageKindDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_edName);
    DDX_Control(pDX, IDC_CAPACITY, m_edCapacity);
}

BOOL CSAStorageEntity4Dlg::OnInitDialog()
{
    CWaitCursor wait;
    const int rc = InitKindControls();
    if (!m_pItem->IsNew())
        m_edName.SetWindowText(m_pItem->m_strShortName);
    m_edCapacity.SetWindowText(CapacityText(m_pItem->m_dCapacity));
    m_edCapacity.SetReadOnly(TRUE);
    m_edName.LimitText(CSAStorageEntity4::SHORT_NAME_LENGTH);
    return FinishInit(rc, IDS_NEW_CAPTION);
}

CString CSAStorageEntity4Dlg::GetNameText() const
{
    CString strName = TrimmedText(IDC_NAME);
    CSAObject::UpperText(strName);
    return strName;
}

BOOL CSAStorageEntity4Dlg::OwnFieldsComplete() const
{
    return !GetNameText().IsEmpty();
}

void CSAStorageEntity4Dlg::StoreOwnFields()
{
    m_pItem->m_strShortName = GetNameText();
    m_pItem->m_strNewName = m_pItem->m_strShortName;
}

void CSAStorageEntity4Dlg::OnOK()
{
    SaveVolume(IDS_NEW_CAPTION);
}
