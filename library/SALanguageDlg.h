// CSALanguageDlg: the editor of one language (template 6770): its three-character code and
// its name, both stored trimmed and in upper case. A new language's dialog opens on the code,
// which must be three letters that no other language has; the code of an existing language
// cannot change and the dialog opens on its name. OK stays off until the name has been edited
// and both fields hold text.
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
        MSG_CODE_INVALID = 8186,   // a language code is three letters
        MSG_CODE_TAKEN = 8187,     // %1 the code, %2 the language that has it
        MSG_EXISTS = 6057,         // the server's answer for a code taken meanwhile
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
    // The codes that name the name field (8184, 8185) put the focus there; those that name
    // the code (8186, and 6057 for a new language: its code is taken) put it on the code.
    void FocusByError(int rc);
    // A new language's code, before anything is sent: three letters, and no other language
    // has it. Otherwise its message (naming the code) and the focus on the code; FALSE.
    BOOL CheckNewCode(const CString &strCode);

    CSALanguage *m_pLanguage = nullptr;   // the edited language, not owned
    CEdit m_editCode;
    CEdit m_editName;
    int m_bNameChanged = 0;               // the name field was edited since it was filled

protected:
    void OnCodeUpdate();
    void OnNameUpdate();
};
