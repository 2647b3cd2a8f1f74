// CSAWKypg1: the first page of the key-field sheet: language, name, data type with its
// sub-type, and the length or value limits of the data type. It moves its controls to and
// from the sheet's CSAKeyFieldDefinition and asks the definition's rules what the limits
// may hold; it keeps only the state of its own controls.
#pragma once

#include "afxctl.h"
#include "ui/SADialog.h"

class CSAKeyFieldDefinition;
class CSAKeyFieldSheet;

class CSAWKypg1 : public CSAPropertyPage {
    DECLARE_DYNCREATE(CSAWKypg1)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 6510,
        IDC_LANGUAGE = 6511,
        IDC_NAME = 6512,
        IDC_TYPE2 = 6513,
        IDC_TYPE1 = 6514,
        IDC_TYPE3 = 6515,
        IDC_TYPE4 = 6516,
        IDC_TYPE6 = 6517,
        IDC_TYPE7 = 6518,
        IDC_TYPE8 = 6519,
        IDC_TYPE9 = 6520,
        IDC_SUBTYPE_GROUP = 6521,
        IDC_SUB1 = 6522,
        IDC_SUB2 = 6523,
        IDC_SUB8 = 6524,
        IDC_SUB4 = 6525,
        IDC_SUB16 = 6526,
        IDC_EXPLANATION = 6527,
        IDC_FIRST_LIMIT = 6528,
        IDC_SECOND_LIMIT = 6529,
        IDC_FIRST_LABEL = 6532,
        IDC_SECOND_LABEL = 6533,
        IDC_FIRST_SPIN = 6534,
        IDC_SECOND_SPIN = 6535,
    };
    // Texts of the limit labels and explanations.
    enum : UINT {
        IDS_EXPLAIN_LENGTH = 33367,
        IDS_EXPLAIN_VALUES = 33368,
        IDS_LENGTH = 33369,
        IDS_MINIMUM = 33370,
        IDS_MAXIMUM = 33371,
        IDS_EXPLAIN_DECIMAL = 33372,
        IDS_DECIMALS = 33373,
        IDS_DIGITS = 33374,
    };

    CSAWKypg1();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Runs the sheet's save once per successful OK; FALSE (the sheet stays open) when it failed.
    BOOL OnApply() override;
    void OnOK() override;
    void OnCancel() override;

    // The controls into the definition (the sheet's save, when the page's window exists).
    void StoreControls();
    // The control states of one mode (0 to 8), as the handlers combine them.
    void SetControls(int nMode);

    CSAKeyFieldSheet *Sheet() const;
    CSAKeyFieldDefinition &Definition() const;

    int m_bApplied = 0;        // the save ran in this modal run
    int m_bNameEdited = 0;     // the name edit changed since the page opened
    CString m_strNameText;     // the name edit's text as last typed (the sheet's OK rule)
    int m_bNew = 0;            // a new key field, not a copy (set by the sheet)

protected:
    void DoDataExchange(CDataExchange *pDX) override;

    void OnType1();
    void OnType2();
    void OnType3();
    void OnType4();
    void OnType6();
    void OnType7();
    void OnType8();
    void OnType9();
    void OnLanguageChange();
    void OnNameChange();
    void OnNameKillFocus();
    void OnFirstLimitUpdate();
    void OnSecondLimitUpdate();
    void OnLimitKillFocus();

private:
    // A data type chosen: the modes of its row, the type into the definition, its spin
    // ranges, labels and limits (a new key field's defaults, else the definition's).
    void ShowDataType(int nDataType);
    // The handler of data-type button nID.
    void RunTypeHandler(UINT nID);
    void SetSpinRanges(int nFirstLow, int nFirstHigh, int nSecondLow, int nSecondHigh);
    void SetLabels(UINT nFirst, UINT nSecond, UINT nExplanation);
    // The two limit edits from the definition; the data type's defaults first for a new key
    // field.
    void SetLimits(const char *pszFirstDefault, const char *pszSecondDefault);
    void ShowLimits();
    // The definition's rules applied to the limits shown (not while the key field is in use),
    // and the edits set to the result. bOrder: the pair is also put in order.
    void CorrectLimits(bool bKeepEmpty, bool bOrder);

    CComboBox m_comboLanguage;
    CEdit m_editFirstLimit;
    CEdit m_editSecondLimit;
    CEdit m_editName;
    BOOL m_bShown = FALSE;   // initialised: a data type chosen from here on is the user's
};
