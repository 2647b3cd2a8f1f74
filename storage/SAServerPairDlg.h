// CSAServerPairDlg: the editor of a server pair (template 7000): the object server (7002,
// every defined server) and the storage-entity-1 name (7003). OK registers a new pair and
// stays open when the library server refuses; a stored pair is only shown (OK disabled).
#pragma once

#include "ui/SADialog.h"

class CSAServerPair;

class CSAServerPairDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 7000,
        IDC_SERVER = 7002,
        IDC_ENTITY = 7003,
        IDS_NEW_CAPTION = 33086,
        ENTITY_LENGTH = 44,   // characters of a storage-entity-1 name
    };

    CSAServerPairDlg(CWnd *pParent, CSAServerPair *pPair);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CSAServerPair *m_pPair = nullptr;   // not owned
    CEdit m_edEntity;
    CComboBox m_cbServer;

protected:
    void UpdateOK();
};
