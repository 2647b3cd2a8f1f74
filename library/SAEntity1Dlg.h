// CSAEntity1Dlg: the editor of one catalogue object of type 1 (template 7650): its name
// (only for a new object) and its text (for a stored object only with privilege 111 in the
// logged-on user's own privilege set). OK stores both, trimmed, and creates or updates the
// object; the dialog stays open with the typed values when the server refuses.
#pragma once

#include "ui/SADialog.h"

class CSAEntity1;

class CSAEntity1Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 7650,
        IDC_NAME = 7651,
        IDC_TEXT = 7652,
        IDS_NEW_CAPTION = 33059,
    };

    CSAEntity1Dlg(CWnd *pParent, CSAEntity1 *pItem);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CSAEntity1 *m_pItem = nullptr;   // the edited object, not owned
    CEdit m_editName;
    CEdit m_editText;

protected:
    void UpdateOK();
};
