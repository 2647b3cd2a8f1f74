// CSAFindDlg: selects the first row of the list view whose name begins with a typed text
// (template 1725). Its combo box is a history combo box with the key handling left off.
#pragma once

#include "app/SplitterFrame.h"
#include "ui/SADialog.h"

class CSAFindDlg : public CSADialog {
public:
    enum : UINT { IDD = 1725, IDC_TEXT = 1726, MSG_NOT_FOUND = 2190 };

    CSAFindDlg();
    ~CSAFindDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    CSAHistoryComboBox m_wndCombo;
};
