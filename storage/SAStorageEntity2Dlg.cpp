/*
 * Edits a storage group: its name, and its members chosen from a multiple-selection list of the
 * volumes on the group's object server. FillVolumeList loads the volumes, adds one tabbed line for
 * each, and keeps m_lineNames in step, so that line i names volume m_lineNames[i]. ShowChosen then
 * selects the current members. On OK, SASaveLinked stores the upper-cased name and the members
 * that SAChosenNames derives from the selected lines and the loaded names.
 */
#include "storage/SAStorageEntity2Dlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SALinkedKindDlg.h"
#include "storage/SAStorageEntity2.h"
#include "storage/SAStorageEntity4.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSAStorageEntity2Dlg, CSADialog)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
END_MESSAGE_MAP()

CSAStorageEntity2Dlg::CSAStorageEntity2Dlg(CWnd *pParent, CSAStorageEntity2 *pItem)
    : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

CSAStorageEntity2Dlg::~CSAStorageEntity2Dlg() = default;

void CSAStorageEntity2Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VOLUMES, m_lbVolumes);
    DDX_Control(pDX, IDC_NAME, m_edName);
}

BOOL CSAStorageEntity2Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    // Columns: the class (8 characters) and the kind letter before the name.
    int stops[2] = {40, 72};
    m_lbVolumes.SetTabStops(2, stops);
    m_edName.LimitText(CSAStorageEntity2::NAME_LENGTH);
    // Only an existing group shows its name; a new one starts blank.
    if (!m_pItem->IsNew())
        m_edName.SetWindowText(m_pItem->GetName());
    const int rc = FillVolumeList();
    SetItemCaption(m_pItem, IDS_NEW_CAPTION);
    UpdateOK();
    if (rc != 0)
        EndDialog(0);   // before it is shown
    return TRUE;
}

int CSAStorageEntity2Dlg::FillVolumeList()
{
    m_pVolumes = std::make_unique<CSAStorageEntity4Container>(m_pItem->GetObjServer(0));
    const int rc = m_pVolumes->Load();
    if (rc != 0)
        return rc;
    auto addLine = [this](const CString &strName, CSAObject *pObject) {
        const auto *pVolume = static_cast<const CSAStorageEntity4 *>(pObject);
        CString strLine;
        // A zero kind letter is shown as a space, so the name column stays aligned.
        strLine.Format("%s\t%c\t%s", pVolume->m_strEntity3Name.GetString(), pVolume->m_cLetter ? pVolume->m_cLetter : ' ',
                       strName.GetString());
        m_lbVolumes.AddString(strLine);
        // Pushed right after AddString, so ShowChosen and SAChosenNames can map a line index to
        // its volume.
        m_lineNames.push_back(strName);
    };
    m_pVolumes->ForEachItem(addLine);
    ShowChosen();
    return 0;
}

void CSAStorageEntity2Dlg::ShowChosen()
{
    // Each member by its exact name.
    for (int i = 0; i < int(m_lineNames.size()); ++i) {
        // A linear search for each line, so it costs lines × members comparisons.
        const BOOL bChosen =
            std::find(m_pItem->m_names.begin(), m_pItem->m_names.end(), m_lineNames[i]) != m_pItem->m_names.end();
        m_lbVolumes.SetSel(i, bChosen);
    }
}

CString CSAStorageEntity2Dlg::GetNameText() const
{
    CString strName = TrimmedText(IDC_NAME);
    // The name is upper-cased here, so the OK check and the stored name both use the same form.
    CSAObject::UpperText(strName);
    return strName;
}

void CSAStorageEntity2Dlg::UpdateOK()
{
    if (m_edName.GetSafeHwnd() == NULL)
        return;
    EnableOK(!GetNameText().IsEmpty());
}

void CSAStorageEntity2Dlg::OnOK()
{
    SASaveLinked(
        *this, m_pItem,
        [this] {
            m_pItem->m_strNewName = GetNameText();
            // The loaded names are passed along with the selection, so members the server holds
            // but the list does not show are kept.
            m_pItem->m_names = SAChosenNames(m_lbVolumes, m_lineNames, m_pItem->m_loadedNames);
        },
        MSG_LINKS_INCOMPLETE, IDS_NEW_CAPTION);
}
