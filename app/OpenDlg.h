// CSAOpenDlg: opens the editor of one administered object given its kind and its exact name
// (template 1700), without listing the kind first; for the kinds that live on an object
// server the user also picks the server. Each kind entry carries a prototype item of its
// class, which the dialog names and opens.
#pragma once

#include "ui/SADialog.h"

class CSAObject;
class CSAObjServerContainer;

class CSAOpenDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 1700, IDC_NAME = 1701, IDC_KIND = 1702, IDC_SERVER = 1703 };

    CSAOpenDlg();
    ~CSAOpenDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

    // The name edit's text trimmed on both sides.
    CString GetName() const;

    // The kinds the logged-on user may open, in their order: string, type code, rule.
    // A kind whose item class is not part of the system yet is not offered.
    struct KindEntry {
        UINT nString;
        short nType;
        int nPrivilege;       // 0: offered to every user
        BOOL bNeedsServers;   // also needs an object server in the tree
    };
    static const KindEntry *GetKindTable(int &nCount);
    static CSAObject *MakePrototype(short nType);

protected:
    BOOL FillKindCombo();
    void OnKindChange();
    void UpdateOpenControls();
    CComboBox *KindCombo() const;
    CComboBox *ServerCombo() const;

    CSAObjServerContainer *m_pServers = nullptr;  // the tree's servers, not owned
};
