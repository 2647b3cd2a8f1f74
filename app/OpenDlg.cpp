/*
 * Opens or creates an item by kind and name. The kind box holds one prototype object for each kind
 * offered, and the server box holds the application's object servers. Choosing a kind enables the
 * server box only for server-resident kinds. OK is enabled once a name and a kind are given, plus
 * a server when the server box is on. OK names the chosen prototype, attaches its server if needed
 * and runs its editor, and OnDestroy deletes the prototypes.
 */
#include "app/OpenDlg.h"

#include "access/SASession.h"
#include "afxres.h"
#include "afxsvc.h"
#include "app/ObjServerLink.h"
#include "app/SAKinds.h"
#include "storage/SAObjServer.h"
#include "app/SysAdminApp.h"
#include "model/SAObject.h"
#include "model/SAPrivSet.h"

#include <algorithm>
#include <vector>

BEGIN_MESSAGE_MAP(CSAOpenDlg, CSADialog)
    ON_CBN_SELCHANGE(IDC_KIND, OnKindChange)
    ON_CBN_SELCHANGE(IDC_SERVER, UpdateOpenControls)
    ON_EN_UPDATE(IDC_NAME, UpdateOpenControls)
END_MESSAGE_MAP()

std::vector<const SAKind *> CSAOpenDlg::KindsInOrder()
{
    std::vector<const SAKind *> kinds;
    for (const SAKind &k : SAKinds())
        kinds.push_back(&k);
    // The stable sort keeps kinds of equal nOpenRank in the kind table's order, so two kinds of
    // rank 2 appear as the table lists them.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const SAKind *a, const SAKind *b) { return a->nOpenRank < b->nOpenRank; });
    return kinds;
}

CSAObject *CSAOpenDlg::MakePrototype(short nType)
{
    // A kind is offered once its editor runs (the kind table's bHasEditor).
    return SAMakePrototype(nType);
}

CSAOpenDlg::CSAOpenDlg() : CSADialog(IDD, nullptr) {}

CSAOpenDlg::~CSAOpenDlg() = default;

CComboBox *CSAOpenDlg::KindCombo() const { return dynamic_cast<CComboBox *>(GetDlgItem(IDC_KIND)); }
CComboBox *CSAOpenDlg::ServerCombo() const { return dynamic_cast<CComboBox *>(GetDlgItem(IDC_SERVER)); }

CString CSAOpenDlg::GetName() const
{
    return TrimmedText(IDC_NAME);
}

BOOL CSAOpenDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    m_pServers = theApp.GetObjServerMap();
    if (CSAObjectContainer *pServers = m_pServers)
        if (CComboBox *pCombo = ServerCombo())
            pServers->FillComboBox(pCombo);
    // Without session privileges or a kind box the dialog returns FALSE before UpdateOpenControls
    // runs.
    if (!FillKindCombo())
        return 0;
    UpdateOpenControls();
    return TRUE;
}

BOOL CSAOpenDlg::FillKindCombo()
{
    CSAPrivSet *pPrivs = theApp.m_pSession ? theApp.m_pSession->GetPrivileges() : nullptr;
    CComboBox *pCombo = KindCombo();
    if (!pPrivs || !pCombo)
        return 0;
    CSAObjectContainer *pServers = m_pServers;
    // Whether any object server is known is passed to SAKindOffered together with the privileges.
    BOOL bServers = pServers && pServers->GetCount() > 0;
    for (const SAKind *pKind : KindsInOrder()) {
        if (!SAKindOffered(*pKind, pPrivs, bServers))
            continue;
        CSAObject *pPrototype = MakePrototype(pKind->nType);
        if (!pPrototype)
            continue;
        // The combo box holds each prototype as item data until OnDestroy; a prototype whose line
        // could not be added is deleted at once.
        int nIndex = pCombo->AddString(LoadResString(pKind->nOpenString));
        if (nIndex >= 0)
            pCombo->SetItemDataPtr(nIndex, pPrototype);
        else
            delete pPrototype;
    }
    return 1;
}

void CSAOpenDlg::OnKindChange()
{
    CComboBox *pCombo = KindCombo();
    int nSel = pCombo ? pCombo->GetCurSel() : -1;
    if (nSel >= 0) {
        auto *pPrototype = static_cast<CSAObject *>(pCombo->GetItemDataPtr(nSel));
        short nType = pPrototype ? pPrototype->GetTypeCode() : 0;
        if (CComboBox *pServer = ServerCombo())
            pServer->EnableWindow(SAKindIsServerResident(nType));
    }
    UpdateOpenControls();
}

void CSAOpenDlg::UpdateOpenControls()
{
    CString strKind, strServer;
    GetDlgItemText(IDC_KIND, strKind);
    GetDlgItemText(IDC_SERVER, strServer);
    CComboBox *pServer = ServerCombo();
    BOOL bServerOn = pServer && pServer->IsWindowEnabled();
    // For example, with the server box disabled, an empty server text still allows OK once the
    // name and kind are filled.
    EnableOK(!GetName().IsEmpty() && !strKind.IsEmpty() && (!bServerOn || !strServer.IsEmpty()));
}

void CSAOpenDlg::OnOK()
{
    CComboBox *pKind = KindCombo();
    int nSel = pKind ? pKind->GetCurSel() : -1;
    if (nSel < 0)
        return;
    auto *pPrototype = static_cast<CSAObject *>(pKind->GetItemDataPtr(nSel));
    if (!pPrototype)
        return;
    int nLogon = 0;
    int nResult = -1;
    {
        CWaitCursor wait;
        pPrototype->SetName(GetName());
        pPrototype->SetNew(0);
        CComboBox *pServerCombo = ServerCombo();
        BOOL bServerStep = pServerCombo && pServerCombo->IsWindowEnabled();
        BOOL bServerChosen = FALSE;
        if (bServerStep) {
            int nServer = pServerCombo->GetCurSel();
            auto *pServer = nServer >= 0 ? static_cast<CSAObjServer *>(pServerCombo->GetItemDataPtr(nServer)) : nullptr;
            if (pServer) {
                bServerChosen = TRUE;
                nLogon = SAAttachServer(pPrototype, pServer);
            }
        }
        // When the server box is enabled but no server is selected, Edit is skipped and nResult
        // stays -1, so the dialog stays open.
        if (nLogon == 0 && (!bServerStep || bServerChosen))
            nResult = pPrototype->Edit(nullptr);
    }
    // A failed logon or read keeps the dialog open for another try.
    if (nResult != -1 && nLogon == 0)
        EndDialog(IDOK);
}

void CSAOpenDlg::OnDestroy()
{
    if (CComboBox *pCombo = KindCombo()) {
        for (int i = 0; i < pCombo->GetCount(); ++i)
            delete static_cast<CSAObject *>(pCombo->GetItemDataPtr(i));
        pCombo->ResetContent();
    }
    // The server map came from the application, so it is only forgotten here, not deleted.
    m_pServers = nullptr;
    CSADialog::OnDestroy();
}
