// CSAStorageEntity6Dlg: the editor of a step list (template 2080): its name (2081), its steps
// five a page (row r: sequence number 2082 + r, storage class 2087 + r, value 2092 + r, where
// the keyword of string 33090 stands for no value), Previous and Next page (2098, 2099), Sort
// (2097: orders the steps by their numbers and numbers them again) and the final storage
// class (2101). Rows are kept by their place in the list, so that sorting or dropping blank
// steps never leaves a row pointing at a step that is gone.
#pragma once

#include "ui/SADialog.h"

#include <memory>

class CSAStorageEntity3Container;
class CSAStorageEntity6;
struct CSAStorageEntity6Step;

class CSAStorageEntity6Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2080,
        IDC_NAME = 2081,
        IDC_SEQUENCE = 2082,      // rows 0 to 4: 2082 to 2086
        IDC_STEP = 2087,          // 2087 to 2091
        IDC_VALUE = 2092,         // 2092 to 2096
        IDC_SORT = 2097,
        IDC_PREVIOUS = 2098,
        IDC_NEXT = 2099,
        IDC_FINAL_LABEL = 2100,
        IDC_FINAL = 2101,
        IDS_NO_VALUE = 33090,
        IDS_NEW_CAPTION = 33157,
        MSG_BAD_VALUE = 8523,
    };
    enum : int {
        ROWS = 5,
        SEQUENCE_LENGTH = 7,   // "-327.68"
        VALUE_LENGTH = 11,     // a 32-bit number with its sign
    };

    CSAStorageEntity6Dlg(CWnd *pParent, CSAStorageEntity6 *pItem);
    ~CSAStorageEntity6Dlg() override;

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The name as typed: trimmed, upper-cased.
    CString GetNameText() const;
    // The list position of the step in the top row.
    int TopStep() const { return m_nTop; }

    CSAStorageEntity6 *m_pItem = nullptr;   // not owned
    CComboBox m_cbFinal;
    CStatic m_stFinal;
    CEdit m_edValue[ROWS];
    CEdit m_edSequence[ROWS];
    CEdit m_edName;
    CComboBox m_cbStep[ROWS];

protected:
    // The storage classes into the step combos (kind 1) and the final combo (kind 2): 0, or
    // the failed load's code.
    int FillCombos();
    // A last step that names a referring class becomes the final entry.
    void TakeFinalStep();
    // Blank steps are added until the list reaches past the page; the rows show it.
    void ShowPage(int nFirst);
    void ShowRow(int nRow, const CSAStorageEntity6Step &step);
    // The rows back into their steps; FALSE (message shown, focus on the field) for a number
    // that cannot be read.
    BOOL SavePage();
    BOOL SaveRow(int nRow, CSAStorageEntity6Step &step);
    // The Sort button, and the first step of OK; FALSE when the page could not be saved.
    BOOL SortAndRenumberSteps();
    void OnSort();
    void OnNextPage();
    void OnPreviousPage();
    void UpdateControls();
    // The message for a field that cannot be read, and the focus on it.
    void RefuseField(CWnd *pField);

    std::unique_ptr<CSAStorageEntity3Container> m_pEntity3Container;
    int m_nTop = 0;         // list position of the top row's step
    int m_nLastIndex = -1;  // the highest step index given so far
};
