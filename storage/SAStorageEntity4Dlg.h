// CSAStorageEntity4Dlg: the editor of a volume on a LUR or KEP server (template 2040): its
// name (2041, upper case, as many characters as the server's name field holds), its capacity
// (2043, read only, in kilobytes), and the storage class, kind letter and storage groups of
// CSAStorageKindDlg. The volume's kind number is left as it is.
#pragma once

#include "storage/SAStorageKindDlg.h"

class CSAStorageEntity4Dlg : public CSAStorageKindDlg {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2040,
        IDC_NAME = 2041,
        IDC_CAPACITY = 2043,
        IDS_NEW_CAPTION = 33154,
    };

    CSAStorageEntity4Dlg(CWnd *pParent, CSAStorageEntity4 *pItem);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The name as typed: trimmed, upper-cased.
    CString GetNameText() const;

    CEdit m_edName;
    CEdit m_edCapacity;

protected:
    BOOL OwnFieldsComplete() const override;
    // The name, upper-cased, as the short name and the name the save gives.
    void StoreOwnFields() override;
};
