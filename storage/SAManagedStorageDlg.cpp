#include "storage/SAManagedStorageDlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity4.h"

BEGIN_MESSAGE_MAP(CSAManagedStorageDlg, CSAStorageKindDlg)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
END_MESSAGE_MAP()

CSAManagedStorageDlg::CSAManagedStorageDlg(CWnd *pParent, CSAStorageEntity4 *pItem)
    : CSAStorageKindDlg(IDD, pParent, pItem)
{
}

void CSAManagedStorageDlg::DoDataExchange(CDataExchange *pDX)
{
    CSAStorageKindDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_edName);
}

CString CSAManagedStorageDlg::TypedPart(const CString &strName)
{
    // A name without the prefix is shown whole: cutting six characters off it would rename
    // the volume on the next OK.
    if (strName.Left(kPrefixLength) == kPrefix)
        return strName.Mid(kPrefixLength);
    return strName;
}

BOOL CSAManagedStorageDlg::OnInitDialog()
{
    CWaitCursor wait;
    const int rc = InitKindControls();
    if (!m_pItem->IsNew())
        m_edName.SetWindowText(TypedPart(m_pItem->m_strNewName));
    // The longest name any server keeps; a KEP server keeps fewer characters, which OK
    // tells with its message.
    m_edName.LimitText(CSAStorageEntity4::LONG_NAME_LENGTH - kPrefixLength);
    return FinishInit(rc, IDS_NEW_CAPTION);
}

CString CSAManagedStorageDlg::GetNameText() const
{
    CString strName = TrimmedText(IDC_NAME);
    const CSAObjServer *pServer = m_pItem->m_pServer;
    if (pServer != NULL && pServer->IsKepPlatform())
        CSAObject::UpperText(strName);
    return strName;
}

BOOL CSAManagedStorageDlg::OwnFieldsComplete() const
{
    return !GetNameText().IsEmpty();
}

void CSAManagedStorageDlg::StoreOwnFields()
{
    m_pItem->m_strLongText = GetNameText();
    m_pItem->m_strNewName = CString(kPrefix) + m_pItem->m_strLongText;
    m_pItem->m_strLongName = m_pItem->m_strNewName;
    m_pItem->m_nKind = CSAStorageEntity4::KIND_MANAGED;
}

void CSAManagedStorageDlg::OnOK()
{
    // A name the server cannot keep is shortened where it was typed.
    if (SaveVolume(IDS_NEW_CAPTION) == CSAStorageEntity4::MSG_NAME_TOO_LONG)
        GotoDlgCtrl(&m_edName);
}
