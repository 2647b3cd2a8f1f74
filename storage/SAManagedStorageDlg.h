// CSAManagedStorageDlg: the editor of a managed volume (kind 99) on a KEP or DOV server
// (template 2243). The stored name is the prefix "ZOLT: " followed by the name typed in 2244
// (upper-cased on a KEP server); the name typed is also the volume's long text. The storage
// class, kind letter and storage groups are those of CSAStorageKindDlg. A name the server's
// name field cannot hold is refused with a message when OK is pressed.
#pragma once

#include "storage/SAStorageKindDlg.h"

class CSAManagedStorageDlg : public CSAStorageKindDlg {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2243,
        IDC_NAME = 2244,
        IDS_NEW_CAPTION = 33156,
    };
    // What every managed volume's name begins with.
    static constexpr const char *kPrefix = "ZOLT: ";
    static constexpr int kPrefixLength = 6;

    CSAManagedStorageDlg(CWnd *pParent, CSAStorageEntity4 *pItem);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The name as typed: trimmed, upper-cased on a KEP server.
    CString GetNameText() const;
    // The typed part of a stored name: what follows the prefix (the whole name when it
    // does not begin with the prefix).
    static CString TypedPart(const CString &strName);

    CEdit m_edName;

protected:
    BOOL OwnFieldsComplete() const override;
    // The typed name behind the prefix as the name and long name, and the managed kind.
    void StoreOwnFields() override;
};
