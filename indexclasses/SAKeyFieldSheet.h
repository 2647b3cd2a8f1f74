// CSAKeyFieldSheet: the modal property sheet in which one key field is created, copied or
// changed, with its two pages: CSAWKypg1 (language, name, data type, sub-type and limits)
// and CSAWKypg2 (the yes/no attributes).
//
// The sheet talks to the library server: it finds the number of a key field known only by
// name, reads the languages, the key field's names per language, its attribute record and
// whether an index class uses it, and on OK builds the 75-byte QV3_KEYFIELD record from the
// pages' members. A new key field (or a copy) is created in the chosen language, updated once
// in that language, and then once in every other language under "*" and its name. An
// existing key field is updated in the chosen language; while an index class uses it only
// its names may change (flag 0), and the pages lock data type, sub-type and limits.
//
// A save that fails at any call keeps the sheet open with what the user entered; the failed
// call has shown its message. A key field that was created before a later call failed stays
// created: the next OK goes on with the updates.
#pragma once

#include "afxctl.h"
#include "qv3records.h"
#include "ui/SADialog.h"

class CSAKeyField;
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

    // The controls into the members (the sheet's save, when the page's window exists).
    void StoreControls();
    // The control states of one mode (0 to 8), as the handlers combine them.
    void SetControls(int nMode);
    // The data type chosen in the members: 1, 2, 3, 4, 6, 7, 8, 9, or 0 for none.
    int ChosenDataType() const;

    CSAKeyFieldSheet *Sheet() const;

    int m_bApplied = 0;
    CString m_strOrigName;
    int m_bNameEdited = 0;
    CString m_strLangCode;
    CString m_strNameText;
    unsigned short m_nKeyFieldNumber = 0;
    QV3_RESULT *m_pAttrReply = NULL;       // the key field's record (kept by the sheet)
    QV3_RESULT *m_pNamesReply = NULL;      // its names per language
    QV3_RESULT *m_pLanguagesReply = NULL;  // the language list
    int m_bNew = 0;
    CString m_strName;
    CString m_strLangName;
    CString m_strSecondLimit;
    CString m_strFirstLimit;
    int m_bType2 = 0;
    int m_bSub16 = 0, m_bSub4 = 0, m_bSub8 = 0, m_bSub2 = 0, m_bSub1 = 0;
    int m_bType9 = 0, m_bType8 = 0, m_bType7 = 0, m_bType6 = 0, m_bType4 = 0, m_bType3 = 0, m_bType1 = 0;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

    void OnType1();
    void OnType2();
    void OnType3();
    void OnType4();
    void ShowValueType(int &bTypeFlag);
    void OnType6();
    void OnType7();
    void OnType8();
    void OnType9();
    void OnLanguageChange();
    void OnNameChange();
    void OnNameKillFocus();
    void OnFirstLimitUpdate();
    void OnSecondLimitUpdate();

private:
    void ClearDataTypes();
    // The handler of data-type button nID.
    void RunTypeHandler(UINT nID);
    void SetSpinRanges(int nFirstLow, int nFirstHigh, int nSecondLow, int nSecondHigh);
    void SetLabels(UINT nFirst, UINT nSecond, UINT nExplanation);
    // The two limit edits: the defaults of the data type for a new key field, else the
    // members.
    void SetLimits(const char *pszFirstDefault, const char *pszSecondDefault);
    void ShowNameInLanguage();
    // One pass of the live correction after edit nID changed: the limits are brought into
    // the data type's bounds and into order, and written back once. Writes made by the pass
    // (and by code filling the edits) only update the members.
    void CorrectLimits(UINT nID);
    void SetLimitText(UINT nID, int nValue);

    CComboBox m_comboLanguage;
    CEdit m_editFirstLimit;
    CEdit m_editSecondLimit;
    CEdit m_editName;
    BOOL m_bCorrecting = FALSE;
};

class CSAWKypg2 : public CSAPropertyPage {
    DECLARE_DYNCREATE(CSAWKypg2)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 6610,
        IDC_ATTRIBUTES = 6611,
        IDC_A_YES = 6612,
        IDC_A_NO = 6613,
        IDC_B_YES = 6614,
        IDC_B_NO = 6615,
        IDC_C_FIRST = 6616,
        IDC_C_SECOND = 6617,
        IDC_D_NO = 6618,
        IDC_D_YES = 6619,
        IDC_E_NO = 6620,
        IDC_E_YES = 6621,
        IDC_LABEL_A = 6624,
        IDC_LABEL_B = 6625,
        IDC_LABEL_C = 6626,
        IDC_LABEL_D = 6627,
        IDC_LABEL_E = 6628,
    };

    CSAWKypg2();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The check box and the ten buttons into the members.
    void StoreControls();
    // Pairs A to D for the length types, pair E also for the value types, none for the
    // others, and none while the check box is clear.
    void ApplyEnabling();

    CSAKeyFieldSheet *Sheet() const;

    int m_bAttributes = 0;
    unsigned short m_nKeyFieldNumber = 0;
    int m_bNew = 0;
    int m_bAttrCSecond = 0, m_bAttrCFirst = 0;
    int m_bAttrENo = 0, m_bAttrEYes = 0;
    int m_bAttrDYes = 0, m_bAttrDNo = 0;
    int32_t m_lAttrValue = 0;
    int m_bAttrBNo = 0, m_bAttrBYes = 0;
    int m_bAttrANo = 0, m_bAttrAYes = 0;

protected:
    void OnAttributesClicked();

private:
    void EnableAll(BOOL bEnable);
    void EnablePairsAToD(BOOL bEnable);
    void EnablePairE(BOOL bEnable);
    void SetDefaults();
};

class CSAKeyFieldSheet : public CSAPropertySheet {
    DECLARE_DYNAMIC(CSAKeyFieldSheet)
public:
    enum : int {
        HELP_CONTEXT = 6509,
        IDS_NEW_CAPTION = 33428,      // the caption's name for a new key field or a copy
        MSG_NAME_MISSING = 7105,      // the key field's name in this language is missing
        RESULT_NOT_CREATED = -2,      // SaveKeyField: the create gave no number
        NUMBER_MISSING = 0xFFFD,      // asked for when a name is not listed, for its message
    };

    CSAKeyFieldSheet(LPCTSTR pszCaption, CWnd *pParentWnd = NULL, UINT iSelectPage = 0);
    ~CSAKeyFieldSheet() override;

    BOOL OnInitDialog() override;

    // OK is enabled for a new key field, a copy or one not in use exactly when the name
    // typed is not blank; a key field in use leaves it as it is.
    void UpdateOkButton();
    void SetLengthGroup();
    void SetValueGroup();
    void SetGroup89();
    void SetGroup7();
    // Stores the pages and sends the key field: 1 when everything was saved,
    // RESULT_NOT_CREATED when the create failed, 0 when a name was missing or an update
    // failed. The sheet stays open on anything but 1.
    int SaveKeyField();
    // The number (0..65535) of the key field listed under exactly this name, else -1.
    int FindKeyFieldNumber(CString strName);
    // A new zero-filled 75-byte record from the pages' members (malloc'ed).
    QV3_KEYFIELD *BuildKeyFieldRecord();

    int m_bInUse = 0;
    int m_bGroupValue = 0, m_bGroupLength = 0, m_bGroupCode7 = 0, m_bGroupCode89 = 0;
    CSAKeyField *m_pKeyField = NULL;   // the edited key field, not owned
    int m_bNewItem = 0;                // a new key field or a copy
    int m_bEnded = 0;                  // ended at once: the key field was not found
    CSAWKypg1 m_page1;
    CSAWKypg2 m_page2;

private:
    void ReadKeyField(unsigned short nNumber);
    void SetCaption();
    void ReleaseReplies();
    // The create: the new number, 0 when the call failed or gave none.
    unsigned short CreateRecord();
    // One update; its return code.
    int UpdateRecord(unsigned short nNumber, int nFlag);

    unsigned short m_nCreated = 0;     // number of the key field this run has created
};
