// CSAObjServerDlg: the editor of one object-server definition (template 6900). The name is
// always edited; the code and the kind ('A' with a code, or 'S' with a number and a text)
// only when the library server is a BAZ server. OK checks that no other object server has
// the name, stores the fields into the item and creates or updates it; the dialog stays
// open when the server refuses.
#pragma once

#include "ui/SADialog.h"

class CSAObjServer;

class CSAObjServerDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 6900,
        IDC_NAME = 6902,
        IDC_KINDA_LABEL = 6906,
        IDC_KINDA_CODE = 6907,
        IDC_CODE_LABEL = 6908,
        IDC_CODE = 6909,
        IDC_BAZ_GROUP = 6911,
        IDC_KIND_A = 6912,
        IDC_KIND_S = 6913,
        IDC_KINDS_NUMBER_LABEL = 6914,
        IDC_KINDS_NUMBER = 6915,
        IDC_KINDS_TEXT_LABEL = 6916,
        IDC_KINDS_TEXT = 6917,
        IDC_ACTIVE = 6918,
        IDS_NEW_CAPTION = 33075,
        MSG_NAME_TAKEN = 8488,
        MSG_NOT_CONFIGURED = 8570,   // saved, but not in the installation's server list
        NUMBER_LENGTH = 11,   // characters of a 32-bit number with its sign
    };

    CSAObjServerDlg(CWnd *pParent, CSAObjServer *pServer);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The decimal value at the start of the text: blanks, an optional sign, then digits up
    // to the first other character; 0 when there are none. Beyond the 32-bit range it stops
    // at the largest (smallest) value.
    static int ParseNumber(const CString &strText);
    // Whether the installation's server list holds an object server of that name (TRUE also
    // when the list cannot be read: its failure has been shown).
    static BOOL IsConfiguredServer(const CString &strName);

    CSAObjServer *m_pServer = nullptr;   // the edited server, not owned
    BOOL m_bBaz = FALSE;                 // the library server is a BAZ server

    CEdit m_editName;
    CEdit m_editCode;
    CButton m_radioKindA;
    CButton m_radioKindS;
    CEdit m_editKindACode;
    CEdit m_editKindSNumber;
    CEdit m_editKindSText;
    CButton m_checkActive;

protected:
    void UpdateOK();
    void OnKindA();
    void OnKindS();
    // Enables the fields of kind 'A' or of kind 'S' and disables the other kind's.
    void ShowKind(BOOL bKindA);
    void EnableControls(std::initializer_list<int> ids, BOOL bEnable);
};
