// CSAStorageEntity11Dlg: the editor of a server reference (template 6780): the other object
// server, chosen from every defined object server but the reference's own (6781). OK creates
// the reference or points it at the chosen server, and stays open when the server refuses.
#pragma once

#include "ui/SADialog.h"

#include <memory>

class CSAObjServerContainer;
class CSAStorageEntity11;

class CSAStorageEntity11Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 6780,
        IDC_SERVER = 6781,
        IDS_NEW_CAPTION = 33160,
    };

    CSAStorageEntity11Dlg(CWnd *pParent, CSAStorageEntity11 *pItem);
    ~CSAStorageEntity11Dlg() override;

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CSAStorageEntity11 *m_pItem = nullptr;   // not owned
    CComboBox m_cbServer;

protected:
    void UpdateOK();

    std::unique_ptr<CSAObjServerContainer> m_pServers;   // the servers offered
};
