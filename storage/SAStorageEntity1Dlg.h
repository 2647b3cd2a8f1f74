// CSAStorageEntity1Dlg: the editor of a storage entity 1 (template 2140): its name (fixed once
// the entity exists), the storage entity 6 it uses (2142) and a storage entity 2 valid for
// that one (2143). OK needs a name that is not blank and a line chosen in both lists.
//
// The two lists are filled from the storage-entity-6 and storage-entity-2 containers of the
// item's server; until those kinds are part of the system both lists stay empty, so the
// dialog shows an entity but cannot store one (the kind offers no New command yet).
#pragma once

#include "ui/SADialog.h"

class CSAStorageEntity1;

class CSAStorageEntity1Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2140,
        IDC_NAME = 2141,
        IDC_ENTITY6 = 2142,
        IDC_ENTITY2 = 2143,
        IDS_NEW_CAPTION = 33158,
    };

    explicit CSAStorageEntity1Dlg(CWnd *pParent);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void UpdateOK();
    void OnSelChangeEntity6();

    CSAStorageEntity1 *m_pEntity = nullptr;   // the edited entity, not owned
    CEdit m_editName;
    CComboBox m_comboEntity6;
    CComboBox m_comboEntity2;
};
