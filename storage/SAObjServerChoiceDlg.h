// CSAObjServerChoiceDlg: asks the user on which object server an item lives (template
// 4950). The caller gives the servers to offer and the item that receives the choice; OK
// (or a double-click) stores the chosen server in the item and logs it on, and the dialog
// ends only when that logon succeeded.
#pragma once

#include "ui/SADialog.h"

class CSAObjServerContainer;
class CSAStorageEntityBase;

class CSAObjServerChoiceDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 4950,
        IDC_SERVERS = 4951,
        MSG_NO_SERVER = 4620,   // no suitable object server
    };

    explicit CSAObjServerChoiceDlg(CWnd *pParent = NULL);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CSAObjServerContainer *m_pServers = NULL;   // the servers offered; not owned
    CSAStorageEntityBase *m_pItem = NULL;       // receives the choice; not owned
    CListBox m_listServers;

protected:
    // Fills the list with the servers: 0, or 4620 (shown) when there is none to offer.
    int FillServerList();
    void UpdateOK();
};
