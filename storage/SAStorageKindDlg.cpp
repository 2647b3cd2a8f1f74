/*
 * Holds the part the volume editors share. InitKindControls fills the storage-group list and the
 * storage-class combo from the volume's server and sets the kind radios from the volume's letter.
 * UpdateOK enables OK once the derived dialog's own fields and this part are complete. The radio
 * handlers switch the group list on for kind 'A' and off for 'U' and 'O'. SaveVolume stores the
 * derived fields, then the class, letter and groups, into the volume, and then creates or updates
 * it, in that order.
 */
#include "storage/SAStorageKindDlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SALinkedKindDlg.h"
#include "storage/SAStorageEntity2.h"
#include "storage/SAStorageEntity3.h"
#include "storage/SAStorageEntity4.h"

BEGIN_MESSAGE_MAP(CSAStorageKindDlg, CSADialog)
    ON_BN_CLICKED(IDC_KIND_A, OnKindA)
    ON_BN_CLICKED(IDC_KIND_U, OnKindU)
    ON_BN_CLICKED(IDC_KIND_O, OnKindOClicked)
    ON_LBN_SELCHANGE(IDC_GROUPS, UpdateOK)
    ON_CBN_SELCHANGE(IDC_ENTITY3, OnEntity3Changed)
END_MESSAGE_MAP()

CSAStorageKindDlg::CSAStorageKindDlg(UINT nIDTemplate, CWnd *pParent, CSAStorageEntity4 *pItem)
    : CSADialog(nIDTemplate, pParent), m_pItem(pItem)
{
}

CSAStorageKindDlg::~CSAStorageKindDlg() = default;

void CSAStorageKindDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUPS, m_lbGroups);
    DDX_Control(pDX, IDC_ENTITY3, m_cbEntity3);
}

int CSAStorageKindDlg::InitKindControls()
{
    CSADialog::OnInitDialog();
    // The previous class container is dropped before reloading.
    m_pEntity3Container.reset();
    int rc = FillList();
    // The classes are loaded only when the groups loaded; after a failure the controls are still
    // set, and the code is returned for FinishInit.
    if (rc == 0)
        rc = FillEntity3Combo();
    // A new volume starts as 'U' with the list off, and no class is preselected.
    if (m_pItem->IsNew()) {
        // A new volume cannot start as full.
        GetDlgItem(IDC_FULL)->ShowWindow(SW_HIDE);
        CheckRadioButton(IDC_KIND_U, IDC_KIND_A, IDC_KIND_U);
        DisableListPart();
        return rc;
    }
    SASelectExactName(m_cbEntity3, m_pItem->m_strEntity3Name);
    switch (m_pItem->m_cLetter) {
    case 'U':
        CheckRadioButton(IDC_KIND_U, IDC_KIND_A, IDC_KIND_U);
        DisableListPart();
        break;
    case 'O':
        CheckRadioButton(IDC_KIND_U, IDC_KIND_A, IDC_KIND_O);
        OnKindO();
        break;
    // 'A', 'F' and any other letter check 'A'; only 'F' ticks the full box.
    default:
        CheckRadioButton(IDC_KIND_U, IDC_KIND_A, IDC_KIND_A);
        CheckDlgButton(IDC_FULL, m_pItem->m_cLetter == 'F' ? BST_CHECKED : BST_UNCHECKED);
        EnableListPart();
        break;
    }
    return rc;
}

int CSAStorageKindDlg::FillList()
{
    CSAStorageEntity2Container groups(m_pItem->GetObjServer(0));
    const int rc = groups.Load();
    if (rc != 0)
        return rc;
    groups.FillListBox(&m_lbGroups, 0);
    // The text of each line is kept in line order after the fill, for SaveListSelection.
    m_groupLines.clear();
    for (int i = 0; i < m_lbGroups.GetCount(); ++i) {
        CString strLine;
        m_lbGroups.GetText(i, strLine);
        m_groupLines.push_back(strLine);
    }
    // Each group of the volume by its exact name: never a group whose name merely begins
    // like it.
    if (!m_pItem->IsNew())
        for (const CString &strGroup : m_pItem->m_names)
            if (const int i = SAFindExactName(m_lbGroups, strGroup); i >= 0)
                m_lbGroups.SetSel(i, TRUE);
    return 0;
}

int CSAStorageKindDlg::FillEntity3Combo()
{
    // The container is kept on the dialog rather than in a local, so it outlives the fill.
    m_pEntity3Container = std::make_unique<CSAStorageEntity3Container>(m_pItem->GetObjServer(0));
    const int rc = m_pEntity3Container->Load();
    if (rc != 0)
        return rc;
    // Volumes belong to classes that hold storage areas; referring classes hold none.
    m_pEntity3Container->RemoveKind2Items();
    m_pEntity3Container->FillComboBox(&m_cbEntity3);
    return 0;
}

void CSAStorageKindDlg::EnableListPart()
{
    GetDlgItem(IDC_FULL)->EnableWindow(TRUE);
    m_lbGroups.EnableWindow(TRUE);
    GetDlgItem(IDC_GROUPS_LABEL)->EnableWindow(TRUE);
    UpdateOK();
}

void CSAStorageKindDlg::DisableListPart()
{
    GetDlgItem(IDC_FULL)->EnableWindow(FALSE);
    // Index -1 clears every selection, so switching to 'U' or 'O' drops the chosen groups.
    m_lbGroups.SetSel(-1, FALSE);
    m_lbGroups.EnableWindow(FALSE);
    GetDlgItem(IDC_GROUPS_LABEL)->EnableWindow(FALSE);
    UpdateOK();
}

void CSAStorageKindDlg::OnKindO()
{
    DisableListPart();
}

void CSAStorageKindDlg::OnEntity3Change()
{
    UpdateOK();
}

BOOL CSAStorageKindDlg::KindPartComplete() const
{
    CString strClass;
    m_cbEntity3.GetWindowText(strClass);
    if (strClass.IsEmpty())
        return FALSE;
    // With the list off no group is needed; with it on, at least one must be selected, so kind 'A'
    // with no group keeps OK disabled.
    return !m_lbGroups.IsWindowEnabled() || m_lbGroups.GetSelCount() > 0;
}

void CSAStorageKindDlg::UpdateOK()
{
    // Notifications can arrive before the controls are attached; in that case nothing happens.
    if (m_lbGroups.GetSafeHwnd() == NULL || m_cbEntity3.GetSafeHwnd() == NULL)
        return;
    EnableOK(OwnFieldsComplete() && KindPartComplete());
}

void CSAStorageKindDlg::SaveListSelection()
{
    // A volume of kind 'U' or 'O' belongs to no group.
    m_pItem->m_names = m_lbGroups.IsWindowEnabled() ? SAChosenNames(m_lbGroups, m_groupLines, m_pItem->m_loadedNames)
                                                    : std::vector<CString>();
}

void CSAStorageKindDlg::StoreKind()
{
    m_cbEntity3.GetWindowText(m_pItem->m_strEntity3Name);
    // The letter is the radio button chosen; 'F' is a full volume of groups, so the check
    // box counts only with 'A' (a full volume set back to 'U' is stored as 'U').
    if (IsDlgButtonChecked(IDC_KIND_A))
        m_pItem->m_cLetter = IsDlgButtonChecked(IDC_FULL) ? 'F' : 'A';
    else if (IsDlgButtonChecked(IDC_KIND_O))
        m_pItem->m_cLetter = 'O';
    else
        m_pItem->m_cLetter = 'U';
    SaveListSelection();
}

int CSAStorageKindDlg::SaveVolume(UINT nIDNewCaption)
{
    const int rc = SaveThenEnd([this] {
        // Own fields come first, then the kind part, then Create for a new volume or Update
        // otherwise.
        StoreOwnFields();
        StoreKind();
        return m_pItem->IsNew() ? m_pItem->Create() : m_pItem->Update();
    });
    // Called with the save's code on every outcome.
    SAShowLinksPending(*this, m_pItem, rc, MSG_LINKS_INCOMPLETE, nIDNewCaption);
    return rc;
}

BOOL CSAStorageKindDlg::FinishInit(int rc, UINT nIDNewCaption)
{
    SetItemCaption(m_pItem, nIDNewCaption);
    UpdateOK();
    if (rc != 0)
        EndDialog(0);   // before it is shown
    return TRUE;
}

CString CSAStorageKindDlg::CapacityText(double dCapacity)
{
    CString strCapacity;
    // The capacity is divided by 1024 and rounded to nearest by the format, not truncated: 1843
    // becomes "2".
    strCapacity.Format("%.0f", dCapacity / 1024);
    return strCapacity;
}
