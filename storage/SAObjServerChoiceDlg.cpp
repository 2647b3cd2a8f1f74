/*
 * Offers the caller's object servers in a list box and hands the chosen one to the item. The list
 * is filled and its first entry selected on opening, and OK stays enabled only while an entry is
 * selected. OK or a double-click ends the dialog only after the chosen server's storage logon
 * succeeded.
 */
#include "storage/SAObjServerChoiceDlg.h"

#include "access/SAMessage.h"
#include "afxsvc.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntityBase.h"

BEGIN_MESSAGE_MAP(CSAObjServerChoiceDlg, CSADialog)
    ON_LBN_SELCHANGE(IDC_SERVERS, UpdateOK)
    ON_LBN_DBLCLK(IDC_SERVERS, OnOK)
END_MESSAGE_MAP()

CSAObjServerChoiceDlg::CSAObjServerChoiceDlg(CWnd *pParent) : CSADialog(IDD, pParent) {}

void CSAObjServerChoiceDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SERVERS, m_listServers);
}

BOOL CSAObjServerChoiceDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    {
        CWaitCursor wait;
        if (FillServerList() == 0)
            m_listServers.SetCurSel(0);
    }
    UpdateOK();
    return TRUE;
}

int CSAObjServerChoiceDlg::FillServerList()
{
    if (m_pServers != NULL && m_pServers->GetCount() > 0) {
        m_pServers->FillListBox(&m_listServers, 0);
        return 0;
    }
    CSAMessage msg;
    msg.SetStyle(MB_ICONEXCLAMATION);
    msg.ShowId(MSG_NO_SERVER);
    return MSG_NO_SERVER;
}

void CSAObjServerChoiceDlg::UpdateOK()
{
    EnableOK(m_listServers.GetCurSel() >= 0);
}

void CSAObjServerChoiceDlg::OnOK()
{
    const int nSel = m_listServers.GetCurSel();
    if (nSel < 0 || m_pItem == NULL)
        return;
    auto *pServer = static_cast<CSAObjServer *>(m_listServers.GetItemDataPtr(nSel));
    // The item takes the server before the logon is tried, so it keeps that server even when the
    // logon fails and the dialog stays open.
    m_pItem->m_pServer = pServer;
    if (pServer != NULL && pServer->EnsureStorageLogon() == 0)
        EndDialog(IDOK);
}
