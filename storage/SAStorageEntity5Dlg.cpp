/*
 * Storage-area editor. OnInitDialog limits the edits and fills the drive list from the server's
 * drive mask. For an existing area it then loads the fields and selects the area's drives. Each
 * list entry carries its letter's bit as item data, so GetDriveMask ORs the selected entries back
 * into a mask. OK writes every field into the item and updates it.
 */
#include "storage/SAStorageEntity5Dlg.h"

#include "access/SAApiContext.h"
#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity5.h"

// Typing a name, clicking the option and changing the drive selection all re-evaluate OK.
BEGIN_MESSAGE_MAP(CSAStorageEntity5Dlg, CSADialog)
    ON_BN_CLICKED(IDC_OPTION, UpdateOK)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
    ON_LBN_SELCHANGE(IDC_DRIVES, UpdateOK)
END_MESSAGE_MAP()

CSAStorageEntity5Dlg::CSAStorageEntity5Dlg(CWnd *pParent, CSAStorageEntity5 *pItem)
    : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

void CSAStorageEntity5Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DRIVES_LABEL, m_stDrives);
    DDX_Control(pDX, IDC_DRIVES, m_lbDrives);
    DDX_Control(pDX, IDC_LONGTEXT, m_edLongText);
    DDX_Control(pDX, IDC_NAME, m_edName);
    DDX_Control(pDX, IDC_TEXT, m_edText);
    DDX_Control(pDX, IDC_OPTION, m_chkOption);
}

BOOL CSAStorageEntity5Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    // The edits hold what the record's fields hold: nothing typed is cut when it is stored.
    m_edName.LimitText(CSAStorageEntity5::NAME_LENGTH);
    m_edText.LimitText(CSAStorageEntity5::TEXT_LENGTH);
    m_edLongText.LimitText(CSAStorageEntity5::LONGTEXT_LENGTH);
    // The list is filled before SelectDrives runs, so an existing area's drives can be matched
    // against the entries the server reported.
    const int rc = FillDriveList();
    if (!m_pItem->IsNew()) {
        m_edName.SetWindowText(m_pItem->GetName());
        m_edLongText.SetWindowText(m_pItem->m_strLongText);
        m_chkOption.SetCheck(m_pItem->m_bOption ? BST_CHECKED : BST_UNCHECKED);
        m_edText.SetWindowText(m_pItem->m_strText);
        SelectDrives();
    }
    SetObjectCaption(m_pItem->GetName());
    UpdateOK();
    // A failed drive query ends the dialog with 0, but only after the fields and the caption have
    // been set up.
    if (rc != 0)
        EndDialog(0);
    return TRUE;
}

int CSAStorageEntity5Dlg::FillDriveList()
{
    // With the list disabled, UpdateOK no longer asks for a chosen drive when the option is
    // checked.
    if (!m_pItem->ServerHasDriveLetters() || m_pItem->IsDriveless()) {
        m_lbDrives.EnableWindow(FALSE);
        m_stDrives.EnableWindow(FALSE);
        return 0;
    }
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.QueryDriveMask(m_pItem->m_pServer);
    // Without a result, the context's last error code becomes this method's answer.
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    // The data field is the mask itself, not a buffer.
    const int nMask = int(pResult->data);
    pResult->data = 0;
    ctx.FreeStorageResult(pResult, 0);
    // Bits above 25 are ignored. Mask 5 (bits 0 and 2) adds "A" with data 1 and "C" with data 4.
    for (int i = 0; i < CSAStorageEntity5::DRIVE_LETTERS; ++i)
        if (nMask & (1 << i)) {
            const int nIndex = m_lbDrives.AddString(CString(char('A' + i)));
            m_lbDrives.SetItemData(nIndex, DWORD_PTR(1) << i);
        }
    return 0;
}

void CSAStorageEntity5Dlg::SelectDrives()
{
    // On servers without drive letters the list is left untouched; GetDriveMask returns 0 there
    // anyway.
    if (!m_pItem->ServerHasDriveLetters())
        return;
    // Example: the area's mask is 10 (B and D) and the list holds only B. B is selected and
    // nRemaining becomes 8, so D is added below with the note.
    unsigned nRemaining = unsigned(m_pItem->m_nDriveMask) & ((1u << CSAStorageEntity5::DRIVE_LETTERS) - 1);
    for (int i = m_lbDrives.GetCount() - 1; i >= 0; --i) {
        const unsigned nBits = unsigned(m_lbDrives.GetItemData(i));
        // A matched bit is cleared, so that letter is never added a second time in the loop below.
        if (nBits & nRemaining) {
            m_lbDrives.SetSel(i, TRUE);
            nRemaining &= ~nBits;
        }
    }
    // Drives the server no longer reports stay chosen, marked, until they are deselected.
    const CString strNote = LoadResString(IDS_DRIVE_GONE).Left(DRIVE_NOTE_LENGTH);
    for (int i = 0; i < CSAStorageEntity5::DRIVE_LETTERS; ++i)
        if (nRemaining & (1u << i)) {
            const int nIndex = m_lbDrives.AddString(CString(char('A' + i)) + strNote);
            m_lbDrives.SetItemData(nIndex, DWORD_PTR(1) << i);
            m_lbDrives.SetSel(nIndex, TRUE);
        }
}

CString CSAStorageEntity5Dlg::GetNameText() const
{
    CString strName = TrimmedText(IDC_NAME);
    if (m_pItem->ServerHasDriveLetters())
        CSAObject::UpperText(strName);
    return strName;
}

int CSAStorageEntity5Dlg::GetDriveMask() const
{
    if (!m_pItem->ServerHasDriveLetters())
        return 0;
    int nMask = 0;
    for (int i = 0; i < m_lbDrives.GetCount(); ++i)
        if (m_lbDrives.GetSel(i) > 0)
            nMask |= int(m_lbDrives.GetItemData(i));
    return nMask;
}

void CSAStorageEntity5Dlg::UpdateOK()
{
    // Notifications can arrive before the controls are attached to their windows; until all three
    // are, nothing is checked.
    if (m_edName.GetSafeHwnd() == NULL || m_lbDrives.GetSafeHwnd() == NULL || m_chkOption.GetSafeHwnd() == NULL)
        return;
    BOOL bEnable = !GetNameText().IsEmpty();
    // A checked option with an enabled list needs at least one selected drive before OK is
    // allowed.
    if (m_chkOption.GetCheck() == BST_CHECKED && m_lbDrives.IsWindowEnabled() && m_lbDrives.GetSelCount() == 0)
        bEnable = FALSE;
    EnableOK(bEnable);
}

void CSAStorageEntity5Dlg::OnOK()
{
    // Every field is written into the item before Update, so a refused update leaves the item
    // holding the edited values.
    SaveThenEnd([this] {
        m_pItem->m_strNewName = GetNameText();
        m_pItem->m_strText = TrimmedText(IDC_TEXT);
        m_pItem->m_strLongText = TrimmedText(IDC_LONGTEXT);
        m_pItem->m_bOption = m_chkOption.GetCheck() == BST_CHECKED;
        m_pItem->m_nDriveMask = GetDriveMask();
        return m_pItem->Update();
    });
}
