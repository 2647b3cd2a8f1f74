/*
 * Edits one server pair. OnInitDialog fills the server combo with every defined object server and
 * shows a stored pair's server and name read-only. UpdateOK enables OK only for a new or copied
 * pair with both a server and a non-blank name. OnOK writes the fields into the pair and creates
 * it inside SaveThenEnd. If the server list cannot be loaded, the dialog ends at once.
 */
#include "storage/SAServerPairDlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SAObjServer.h"
#include "storage/SAServerPair.h"

#include <memory>

BEGIN_MESSAGE_MAP(CSAServerPairDlg, CSADialog)
    ON_CBN_SELCHANGE(IDC_SERVER, UpdateOK)
    ON_EN_UPDATE(IDC_ENTITY, UpdateOK)
END_MESSAGE_MAP()

CSAServerPairDlg::CSAServerPairDlg(CWnd *pParent, CSAServerPair *pPair) : CSADialog(IDD, pParent), m_pPair(pPair)
{
}

void CSAServerPairDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ENTITY, m_edEntity);
    DDX_Control(pDX, IDC_SERVER, m_cbServer);
}

BOOL CSAServerPairDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    // The 44-character limit matches CSAStorageEntity1::NAME_LENGTH, the record's name field.
    m_edEntity.LimitText(ENTITY_LENGTH);
    // Every defined object server, of every platform.
    auto pServers = std::make_unique<CSAObjServerContainer>();
    const int rc = pServers->Load();
    if (rc == 0)
        pServers->FillComboBox(&m_cbServer);
    // The combo now holds the server names as text, so the list is released before the dialog is
    // shown.
    pServers.reset();

    // A copy also carries a server name, so it starts with that server selected.
    if (!m_pPair->IsNew())
        SASelectExactName(m_cbServer, m_pPair->m_strServerName);
    if (m_pPair->IsCopy()) {
        // The copied name is cleared; OnOK gives the copy its own name from PairName.
        m_pPair->SetName("");
    } else if (!m_pPair->IsNew()) {
        m_edEntity.SetWindowText(m_pPair->m_strEntityName);
        m_edEntity.SetReadOnly(TRUE);
        m_cbServer.EnableWindow(FALSE);
    }
    UpdateOK();
    if (m_pPair->IsNewOrCopy())
        SetWindowText(LoadResString(IDS_NEW_CAPTION));
    else
        SetObjectCaption(m_pPair->GetName());
    if (rc != 0)
        EndDialog(IDOK);   // nothing is stored: the item stays new
    return TRUE;
}

void CSAServerPairDlg::UpdateOK()
{
    // Change notifications can arrive before DoDataExchange has attached the controls; without the
    // check, those calls would act on unattached controls.
    if (m_cbServer.GetSafeHwnd() == NULL || m_edEntity.GetSafeHwnd() == NULL)
        return;
    if (!m_pPair->IsNewOrCopy()) {
        EnableOK(FALSE);
        return;
    }
    CString strEntity = TrimmedText(IDC_ENTITY);
    CString strServer;
    m_cbServer.GetWindowText(strServer);
    EnableOK(!strEntity.IsEmpty() && !strServer.IsEmpty());
}

void CSAServerPairDlg::OnOK()
{
    SaveThenEnd([this] {
        m_pPair->m_strEntityName = TrimmedText(IDC_ENTITY);
        // The name is upper-cased before it is stored and joined, so "coll.a" under "SRV1" becomes
        // the pair "SRV1 COLL.A".
        CSAObject::UpperText(m_pPair->m_strEntityName);
        m_cbServer.GetWindowText(m_pPair->m_strServerName);
        // A stored pair only reaches this with OK disabled; Update answers 0 without a call.
        if (!m_pPair->IsNewOrCopy())
            return m_pPair->Update();
        m_pPair->SetName(CSAServerPair::PairName(m_pPair->m_strServerName, m_pPair->m_strEntityName));
        return m_pPair->Create();
    });
}
