// CSAOpenDlg: opens the editor of one administered object given its kind and its exact name
// (template 1700), without listing the kind first; for the kinds that live on an object
// server the user also picks the server. Each kind entry carries a prototype item of its
// class, which the dialog names and opens.
#pragma once

#include "ui/SADialog.h"

#include <vector>

class CSAObject;
struct SAKind;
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

    // Every kind of the kind table in the dialog's order (SAKind::nOpenRank). The dialog
    // offers those that SAKindOffered allows the logged-on user.
    static std::vector<const SAKind *> KindsInOrder();
    // A default item of the kind, NULL until the kind has an editor.
    static CSAObject *MakePrototype(short nType);

protected:
    BOOL FillKindCombo();
    void OnKindChange();
    void UpdateOpenControls();
    CComboBox *KindCombo() const;
    CComboBox *ServerCombo() const;

    CSAObjServerContainer *m_pServers = nullptr;  // the tree's servers, not owned
};
