/*
 * Edits a storage entity 1 through a name edit and two combo boxes, where the storage entity 2
 * list depends on the storage entity 6 chosen. FillLists loads both containers from the entity's
 * object server and works out, once, the groups the server holds valid for each plan into
 * m_validFor. After that, OnSelChangeEntity6 refills the group list from that map without asking
 * the server again. UpdateOK enables OK only while the name and both lists are filled in, and OnOK
 * copies the fields into the entity inside SaveThenEnd, then creates or updates it.
 */
#include "storage/SAStorageEntity1Dlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SAStorageEntity1.h"
#include "storage/SAStorageEntity2.h"
#include "storage/SAStorageEntity6.h"

BEGIN_MESSAGE_MAP(CSAStorageEntity1Dlg, CSADialog)
    ON_CBN_SELCHANGE(IDC_ENTITY6, OnSelChangeEntity6)
    ON_CBN_SELCHANGE(IDC_ENTITY2, UpdateOK)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
END_MESSAGE_MAP()

CSAStorageEntity1Dlg::CSAStorageEntity1Dlg(CWnd *pParent, CSAStorageEntity1 *pEntity)
    : CSADialog(IDD, pParent), m_pEntity(pEntity)
{
}

CSAStorageEntity1Dlg::~CSAStorageEntity1Dlg() = default;

int CSAStorageEntity1Dlg::FillLists()
{
    // Both containers are read from the same server, the one GetObjServer(0) answers for the
    // entity.
    CSAObjServer *pServer = m_pEntity->GetObjServer(0);
    m_pGroups = std::make_unique<CSAStorageEntity2Container>(pServer);
    int rc = m_pGroups->Load();
    if (rc != 0)
        return rc;
    // The group list starts with every group and is narrowed to the valid ones only when a plan is
    // selected.
    m_pGroups->FillComboBox(&m_comboEntity2);
    m_pPlans = std::make_unique<CSAStorageEntity6Container>(pServer);
    rc = m_pPlans->Load();
    if (rc != 0)
        return rc;
    m_pPlans->FillComboBox(&m_comboEntity6);
    // This makes one server check per plan and group, so opening costs plans × groups calls. The
    // map entry is created even when the check fails, and it is then left empty.
    m_pPlans->ForEachItem([this](const CString &strPlan, CSAObject *) {
        // A plan whose check failed (shown) offers no group.
        m_pGroups->SelectValidFor(strPlan, m_validFor[strPlan]);
    });
    return 0;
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
    // The lists are filled before any selection is made; a failed load is dealt with only after
    // the caption is set.
    const int rc = FillLists();
    if (m_pEntity->IsNew()) {
        SetObjectCaption(LoadResString(IDS_NEW_CAPTION));
    } else {
        SetObjectCaption(m_pEntity->GetName());
        m_editName.SetWindowText(m_pEntity->GetName());
        m_editName.SetReadOnly(TRUE);
        // By the exact names: never another entity whose name begins with them.
        SASelectExactName(m_comboEntity2, m_pEntity->m_strEntity2Name);
        // Selecting from code sends no CBN_SELCHANGE, so the handler is called here by hand. The
        // group was selected first so that the handler can read it back and keep it, provided it
        // is valid for the plan.
        if (SASelectExactName(m_comboEntity6, m_pEntity->m_strEntity6Name))
            OnSelChangeEntity6();
    }
    if (rc != 0) {
        // A list could not be read (shown): the dialog ends before it is seen, nothing stored.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    UpdateOK();
    return TRUE;
}

void CSAStorageEntity1Dlg::OnSelChangeEntity6()
{
    // The group text is read before ResetContent empties the list. It is selected again only if
    // the new plan accepts it; otherwise nothing is selected and OK is disabled.
    CString strGroup;
    m_comboEntity2.GetWindowText(strGroup);
    m_comboEntity2.ResetContent();
    CString strPlan;
    m_comboEntity6.GetWindowText(strPlan);
    // A plan that is not in the map, such as an empty text, leaves the group list empty.
    if (const auto it = m_validFor.find(strPlan); it != m_validFor.end())
        for (const CString &strValid : it->second)
            m_comboEntity2.AddString(strValid);
    if (!strGroup.IsEmpty())
        SASelectExactName(m_comboEntity2, strGroup);
    UpdateOK();
}

void CSAStorageEntity1Dlg::UpdateOK()
{
    // Nothing is done while any of the three controls has no window yet, as happens before
    // DoDataExchange attaches them.
    if (m_editName.GetSafeHwnd() == NULL || m_comboEntity6.GetSafeHwnd() == NULL ||
        m_comboEntity2.GetSafeHwnd() == NULL)
        return;
    EnableOK(!TrimmedText(IDC_NAME).IsEmpty() && m_comboEntity6.GetCurSel() != CB_ERR &&
             m_comboEntity2.GetCurSel() != CB_ERR);
}

void CSAStorageEntity1Dlg::OnOK()
{
    // All the dialog fields are copied into the entity inside the lambda, so they are set just
    // before Create or Update runs.
    const int rc = SaveThenEnd([this] {
        m_pEntity->m_strEntityName = TrimmedText(IDC_NAME);
        CString strText;
        m_comboEntity6.GetWindowText(strText);
        m_pEntity->m_strEntity6Name = strText;
        m_comboEntity2.GetWindowText(strText);
        m_pEntity->m_strEntity2Name = strText;
        if (m_pEntity->IsNew()) {
            // Only a new entity takes the typed name; an existing one keeps its name, and its edit
            // is read-only.
            m_pEntity->SetName(m_pEntity->m_strEntityName);
            return m_pEntity->Create();
        }
        return m_pEntity->Update();
    });
    // When the save fails, the dialog stays open and focus returns to the name.
    if (rc != 0)
        GotoDlgCtrl(&m_editName);
}
