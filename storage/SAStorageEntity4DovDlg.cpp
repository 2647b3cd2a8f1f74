/*
 * Edits a drive volume on a DOV server. The name is chosen from the drives the server offers, with
 * a label, a description and a storage area taken from the areas linked to the chosen storage
 * class. OnInitDialog fills the drive and area containers and then shows the item. OnEntity3Change
 * refills the area combo from the class's links, and OnDriveChange copies the drive's name and
 * description into the edits. StoreOwnFields writes everything back and forces kind 0 before
 * SaveVolume.
 */
#include "storage/SAStorageEntity4DovDlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SAStorageEntity3.h"
#include "storage/SAStorageEntity4.h"
#include "storage/SAStorageEntity5.h"

BEGIN_MESSAGE_MAP(CSAStorageEntity4DovDlg, CSAStorageKindDlg)
    ON_EN_UPDATE(IDC_LABEL, UpdateOK)
    ON_CBN_SELCHANGE(IDC_ENTITY5, UpdateOK)
    ON_CBN_SELCHANGE(IDC_DRIVE, OnDriveChange)
END_MESSAGE_MAP()

CSAStorageEntity4DovDlg::CSAStorageEntity4DovDlg(CWnd *pParent, CSAStorageEntity4 *pItem)
    : CSAStorageKindDlg(IDD, pParent, pItem)
{
}

CSAStorageEntity4DovDlg::~CSAStorageEntity4DovDlg() = default;

void CSAStorageEntity4DovDlg::DoDataExchange(CDataExchange *pDX)
{
    CSAStorageKindDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CAPACITY, m_stCapacity);
    DDX_Control(pDX, IDC_DESCRIPTION, m_edDescription);
    DDX_Control(pDX, IDC_LABEL, m_edLabel);
    DDX_Control(pDX, IDC_DRIVE, m_cbDrive);
    DDX_Control(pDX, IDC_ENTITY5, m_cbEntity5);
}

BOOL CSAStorageEntity4DovDlg::OnInitDialog()
{
    CWaitCursor wait;
    const int rc = InitKindControls();
    if (rc == 0) {
        // A failure of either has been shown; its combo stays empty.
        FillDriveCombo();
        FillEntity5Combo();
    }
    if (!m_pItem->IsNew()) {
        // A drive the server no longer offers is added and selected so its name is not lost; an
        // empty name leaves nothing selected.
        if (!SASelectExactName(m_cbDrive, m_pItem->m_strNewName) && !m_pItem->m_strNewName.IsEmpty())
            m_cbDrive.SetCurSel(m_cbDrive.AddString(m_pItem->m_strNewName));
        m_edLabel.SetWindowText(m_pItem->m_strLongText);
        m_edDescription.SetWindowText(m_pItem->m_strText255);
        // Refills the area list for the class already selected, before the stored area is picked
        // from that list.
        OnEntity3Change();
        SASelectExactName(m_cbEntity5, m_pItem->m_strEntity5Name);
        m_stCapacity.SetWindowText(CapacityText(m_pItem->m_dCapacity));
    } else {
        m_stCapacity.SetWindowText("0");
        // A new volume has no class applied yet, so the area combo stays disabled until
        // OnEntity3Change runs.
        m_cbEntity5.EnableWindow(FALSE);
        GetDlgItem(IDC_ENTITY5_LABEL)->EnableWindow(FALSE);
    }
    // The edits hold what the record's fields hold.
    m_edLabel.LimitText(CSAStorageEntity4::LONG_TEXT_LENGTH);
    m_edDescription.LimitText(CSAStorageEntity4::TEXT255_LENGTH);
    return FinishInit(rc, IDS_NEW_CAPTION);
}

int CSAStorageEntity4DovDlg::FillDriveCombo()
{
    m_pDriveContainer = std::make_unique<CSAStorageEntity4Container>(m_pItem->GetObjServer(0));
    const int rc = m_pDriveContainer->LoadDrives();
    if (rc == 0)
        m_pDriveContainer->FillComboBox(&m_cbDrive);
    return rc;
}

int CSAStorageEntity4DovDlg::FillEntity5Combo()
{
    m_pEntity5Container = std::make_unique<CSAStorageEntity5Container>(m_pItem->GetObjServer(0));
    const int rc = m_pEntity5Container->Load();
    if (rc == 0)
        m_pEntity5Container->FillComboBox(&m_cbEntity5);
    return rc;
}

void CSAStorageEntity4DovDlg::OnEntity3Change()
{
    const int nClass = m_cbEntity3.GetCurSel();
    if (nClass >= 0) {
        // The item data is taken as the class object for that row. A null entry leaves the area
        // combo emptied but enabled.
        auto *pClass = reinterpret_cast<CSAStorageEntity3 *>(m_cbEntity3.GetItemData(nClass));
        // The choice is read before the list is emptied: afterwards it would be gone.
        CString strPrevious;
        m_cbEntity5.GetWindowText(strPrevious);
        m_cbEntity5.ResetContent();
        // Only areas that are in the server's list and are not driveless are offered. If the
        // class's links cannot be read, the list stays empty.
        if (pClass != NULL && pClass->LoadAssociations() == 0 && m_pEntity5Container)
            for (const CString &strArea : pClass->m_names) {
                const auto *pArea = static_cast<CSAStorageEntity5 *>(m_pEntity5Container->FindByName(strArea));
                if (pArea != NULL && !pArea->IsDriveless())
                    m_cbEntity5.AddString(strArea);
            }
        // The earlier area stays selected only if the new class also offers it under the exact
        // same name.
        if (!strPrevious.IsEmpty())
            SASelectExactName(m_cbEntity5, strPrevious);
        m_cbEntity5.EnableWindow(TRUE);
        GetDlgItem(IDC_ENTITY5_LABEL)->EnableWindow(TRUE);
    }
    UpdateOK();
}

void CSAStorageEntity4DovDlg::OnDriveChange()
{
    // Each drive change overwrites the label with the drive's name.
    m_edLabel.SetWindowText(TrimmedText(IDC_DRIVE));
    const int nDrive = m_cbDrive.GetCurSel();
    // The drive's description is cut to the edit's limit before it is shown.
    if (nDrive >= 0)
        if (const auto *pDrive = reinterpret_cast<const CSAStorageEntity4 *>(m_cbDrive.GetItemData(nDrive)))
            m_edDescription.SetWindowText(pDrive->m_strText255.Left(CSAStorageEntity4::TEXT255_LENGTH));
    UpdateOK();
}

BOOL CSAStorageEntity4DovDlg::OwnFieldsComplete() const
{
    CString strArea;
    m_cbEntity5.GetWindowText(strArea);
    // All three must be non-blank; the area is judged by the combo's text rather than its
    // selection index.
    return !TrimmedText(IDC_DRIVE).IsEmpty() && !TrimmedText(IDC_LABEL).IsEmpty() && !strArea.IsEmpty();
}

void CSAStorageEntity4DovDlg::StoreOwnFields()
{
    m_pItem->m_strNewName = TrimmedText(IDC_DRIVE);
    m_pItem->m_strLongName = m_pItem->m_strNewName;
    m_pItem->m_strLongText = TrimmedText(IDC_LABEL);
    m_pItem->m_strText255 = TrimmedText(IDC_DESCRIPTION);
    m_cbEntity5.GetWindowText(m_pItem->m_strEntity5Name);
    // Drive volumes are always stored as kind 0, which EditorFor and ImageFor map to the drive
    // editor and drive image on DOV.
    m_pItem->m_nKind = CSAStorageEntity4::KIND_ORDINARY;
}

void CSAStorageEntity4DovDlg::OnOK()
{
    SaveVolume(IDS_NEW_CAPTION);
}
