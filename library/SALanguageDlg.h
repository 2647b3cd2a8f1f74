// CSALanguageDlg: the editor of one language (template 6770): its three-character code and
// its name, both stored trimmed and in upper case. The code of an existing language cannot
// change; OK stays off until the name has been edited and both fields hold text.
#pragma once

#include "ui/SADialog.h"

class CSALanguage;

class CSALanguageDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 6770,
        IDC_NAME = 6774,
        IDC_CODE = 6775,
        IDS_NEW_CAPTION = 33073,
        MSG_NAME_INVALID = 8184,
        MSG_NAME_TAKEN = 8185,
    };

    CSALanguageDlg(CWnd *pParent, CSALanguage *pLanguage);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The field's text trimmed on both sides and upper-cased.
    CString GetCodeText() const;
    CString GetNameText() const;
    // OK exactly when name and code hold text and the name has been edited.
    void UpdateOKButton();
    void SetCaption();
    // The codes that name the name field (8184, 8185) put the focus there.
    void FocusByError(int rc);

    CSALanguage *m_pLanguage = nullptr;   // the edited language, not owned
    CEdit m_editCode;
    CEdit m_editName;
    int m_bNameChanged = 0;               // the name field was edited since it was filled

protected:
    void OnCodeUpdate();
    void OnNameUpdate();
};
