// CSAStorageEntity1Dlg: the editor of a storage entity 1 (template 2140): its name (fixed once
// the entity exists), the storage entity 6 it uses (2142) and a storage entity 2 valid for
// that one (2143). OK needs a name that is not blank and a line chosen in both lists.
//
// The migration plans (storage entity 6) come from the plan list of the item's server; the
// storage groups (storage entity 2) offered are those the server holds valid for the plan
// chosen, each plan's checked once as the dialog opens. A plan whose check failed offers no
// group, so OK stays disabled. When either list cannot be read the dialog ends at once as
// cancelled: nothing was stored.
#pragma once

#include "ui/SADialog.h"

#include <map>
#include <memory>
#include <vector>

class CSAStorageEntity1;
class CSAStorageEntity2Container;
class CSAStorageEntity6Container;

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

    CSAStorageEntity1Dlg(CWnd *pParent, CSAStorageEntity1 *pEntity);
    ~CSAStorageEntity1Dlg() override;

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void UpdateOK();
    void OnSelChangeEntity6();

    CSAStorageEntity1 *m_pEntity = nullptr;   // the edited entity, not owned
    CEdit m_editName;
    CComboBox m_comboEntity6;
    CComboBox m_comboEntity2;

protected:
    // Both lists and the groups valid for each plan: 0, or the code of the failed load.
    int FillLists();

    std::unique_ptr<CSAStorageEntity2Container> m_pGroups;
    std::unique_ptr<CSAStorageEntity6Container> m_pPlans;
    // Per plan, the groups valid for it; none when its check failed.
    std::map<CString, std::vector<CString>> m_validFor;
};
