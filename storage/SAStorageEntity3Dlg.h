// CSAStorageEntity3Dlg: the editor of a referring storage class (template 2010): its name
// (2011), a server reference of its object server (2012), a collection registered under that
// reference's name (2013), two short texts (2014, 2015) and a number (2016). Without server
// references the class cannot be edited (message 8537, and the dialog closes).
#pragma once

#include "ui/SADialog.h"

class CSAStorageEntity3;

class CSAStorageEntity3Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2010,
        IDC_NAME = 2011,
        IDC_ENTITY11 = 2012,
        IDC_ENTITY1 = 2013,
        IDC_TEXT8 = 2014,
        IDC_TEXT10 = 2015,
        IDC_VALUE = 2016,
        IDS_NEW_CAPTION = 33161,
        MSG_NO_REFERENCES = 8537,
        MSG_BAD_VALUE = 8523,
        VALUE_LENGTH = 11,   // a 32-bit number with its sign
    };

    CSAStorageEntity3Dlg(CWnd *pParent, CSAStorageEntity3 *pItem);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CSAStorageEntity3 *m_pItem = nullptr;   // not owned
    CComboBox m_cbEntity11;
    CComboBox m_cbEntity1;
    CEdit m_edText8;
    CEdit m_edValue;
    CEdit m_edText10;
    CEdit m_edName;

protected:
    // The server references: 0, 8537 (shown) when there are none, or the failed load's code.
    int FillEntity11Combo();
    // The collections registered under the chosen reference, keeping the previous choice
    // when it is among them: 0, or the failed load's code.
    int FillEntity1Combo();
    void OnSelChangeEntity11();
    void UpdateOK();
};
