// CSAStorageEntity2Dlg: the editor of a storage group (template 2060): its name (2061) and
// the volumes of its object server that belong to it (2062, several chosen at once). Each
// line shows the volume's storage class, its kind letter and its name between tab stops.
// The members are chosen by their exact names. A member the server holds whose volume is
// no longer listed is kept as it is (it cannot be shown, so it is not dropped).
#pragma once

#include "ui/SADialog.h"

#include <memory>
#include <vector>

class CSAStorageEntity2;
class CSAStorageEntity4Container;

class CSAStorageEntity2Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2060,
        IDC_NAME = 2061,
        IDC_VOLUMES = 2062,
        IDS_NEW_CAPTION = 33153,
        MSG_LINKS_INCOMPLETE = 8544,
    };

    CSAStorageEntity2Dlg(CWnd *pParent, CSAStorageEntity2 *pItem);
    ~CSAStorageEntity2Dlg() override;

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The name as typed: trimmed, upper-cased.
    CString GetNameText() const;
    // The volume of each line, in line order.
    const std::vector<CString> &LineNames() const { return m_lineNames; }

    CSAStorageEntity2 *m_pItem = nullptr;   // not owned
    CListBox m_lbVolumes;
    CEdit m_edName;

protected:
    // 0, or the code of the failed load of the volumes (shown).
    int FillVolumeList();
    void ShowChosen();
    void UpdateOK();

    std::unique_ptr<CSAStorageEntity4Container> m_pVolumes;
    std::vector<CString> m_lineNames;
};
