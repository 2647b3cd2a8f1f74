// CSAStorageEntity4DovDlg: the editor of a drive volume (kind 0) on a DOV server (template
// 2230). The volume is named after one of the drives the server offers (combo 2231); its
// label (2232) and description (2233) start from the drive chosen. It is kept in one of the
// storage areas (combo 2235, with its label 2245) of the storage class chosen that take
// drives; the capacity (2236) is shown in kilobytes. The storage class, kind letter and
// storage groups are those of CSAStorageKindDlg.
//
// A failed load of the drives or of the storage areas is shown; its combo stays empty and
// OK stays off. A volume whose drive the server no longer offers keeps its own name among
// the drives, so that it can still be changed.
#pragma once

#include "storage/SAStorageKindDlg.h"

class CSAStorageEntity4Container;
class CSAStorageEntity5Container;

class CSAStorageEntity4DovDlg : public CSAStorageKindDlg {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2230,
        IDC_DRIVE = 2231,
        IDC_LABEL = 2232,
        IDC_DESCRIPTION = 2233,
        IDC_ENTITY5 = 2235,
        IDC_CAPACITY = 2236,
        IDC_ENTITY5_LABEL = 2245,
        IDS_NEW_CAPTION = 33155,
    };

    CSAStorageEntity4DovDlg(CWnd *pParent, CSAStorageEntity4 *pItem);
    ~CSAStorageEntity4DovDlg() override;

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CStatic m_stCapacity;
    CEdit m_edDescription;
    CEdit m_edLabel;
    CComboBox m_cbDrive;
    CComboBox m_cbEntity5;

protected:
    BOOL OwnFieldsComplete() const override;
    // The drive as the name and long name, the label, the description, the storage area and
    // the ordinary kind.
    void StoreOwnFields() override;
    // The storage class chosen: its storage areas that take drives fill combo 2235 (the
    // area chosen before stays chosen when it is among them).
    void OnEntity3Change() override;
    // The drive chosen: label and description start from it.
    void OnDriveChange();
    // 0 or the code of the failed load (shown).
    int FillDriveCombo();
    int FillEntity5Combo();

    std::unique_ptr<CSAStorageEntity5Container> m_pEntity5Container;
    std::unique_ptr<CSAStorageEntity4Container> m_pDriveContainer;
};
