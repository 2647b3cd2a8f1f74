#include "app/OpenDlg.h"

#include "access/session.h"
#include "afxres.h"
#include "afxsvc.h"
#include "app/ObjServerLink.h"
#include "storage/SAObjServer.h"
#include "app/app.h"
#include "model/SAObject.h"
#include "model/SAPrivSet.h"

BEGIN_MESSAGE_MAP(CSAOpenDlg, CSADialog)
    ON_CBN_SELCHANGE(IDC_KIND, OnKindChange)
    ON_CBN_SELCHANGE(IDC_SERVER, UpdateOpenControls)
    ON_EN_UPDATE(IDC_NAME, UpdateOpenControls)
END_MESSAGE_MAP()

namespace {

const CSAOpenDlg::KindEntry kKinds[] = {
    {33082, 9, 110, TRUE},  {33076, 12, 110, TRUE}, {33079, 10, 110, TRUE}, {33078, 14, 110, TRUE},
    {33077, 13, 110, TRUE}, {33080, 7, 110, TRUE},  {33083, 17, 110, TRUE}, {33081, 8, 110, TRUE},
    {33040, 4, 112, FALSE}, {33084, 26, 112, FALSE}, {33085, 28, 112, FALSE}, {33087, 27, 112, FALSE},
    {33045, 2, 107, FALSE}, {33047, 3, 108, FALSE}, {33058, 1, 0, FALSE},    {33036, 22, 105, FALSE},
    {33038, 23, 106, FALSE}, {33051, 19, 103, FALSE}, {33053, 21, 104, FALSE}, {33054, 25, 101, FALSE},
    {33056, 24, 102, FALSE},
};

BOOL Granted(CSAPrivSet *pPrivs, int n)
{
    return n == 0 || pPrivs->HasPrivNumber(n) != 0;
}

} // namespace

const CSAOpenDlg::KindEntry *CSAOpenDlg::GetKindTable(int &nCount)
{
    nCount = int(sizeof kKinds / sizeof kKinds[0]);
    return kKinds;
}

CSAObject *CSAOpenDlg::MakePrototype(short nType)
{
    switch (nType) {
    case 27: return new CSAObjServer;
    default:
        // The editors of the other kinds come with their own parts of the system (the
        // privilege set has its item class, but not yet its sheet): until a kind can be
        // edited it is not offered.
        return nullptr;
    }
}

CSAOpenDlg::CSAOpenDlg() : CSADialog(IDD, nullptr) {}

CSAOpenDlg::~CSAOpenDlg() = default;

CComboBox *CSAOpenDlg::KindCombo() const { return dynamic_cast<CComboBox *>(GetDlgItem(IDC_KIND)); }
CComboBox *CSAOpenDlg::ServerCombo() const { return dynamic_cast<CComboBox *>(GetDlgItem(IDC_SERVER)); }

CString CSAOpenDlg::GetName() const
{
    CString strName;
    GetDlgItemText(IDC_NAME, strName);
    strName.TrimLeft();
    strName.TrimRight();
    return strName;
}

BOOL CSAOpenDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    m_pServers = theApp.GetObjServerMap();
    if (CSAObjectContainer *pServers = m_pServers)
        if (CComboBox *pCombo = ServerCombo())
            pServers->FillComboBox(pCombo);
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
    BOOL bServers = pServers && pServers->GetCount() > 0;
    for (const KindEntry &k : kKinds) {
        if (k.bNeedsServers && !bServers)
            continue;
        if (!Granted(pPrivs, k.nPrivilege))
            continue;
        CSAObject *pPrototype = MakePrototype(k.nType);
        if (!pPrototype)
            continue;
        int nIndex = pCombo->AddString(LoadResString(k.nString));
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
            pServer->EnableWindow(nType >= 7 && nType <= 17);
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
    m_pServers = nullptr;
    CSADialog::OnDestroy();
}
