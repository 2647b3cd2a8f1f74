/*
 * A key-field sheet's first page: it moves the sheet's shared CSAKeyFieldDefinition into its
 * language, name, data-type, sub-type and limit controls and back. A data-type button runs
 * ShowDataType, which plays that type's row of control modes through SetControls, stores the type
 * and, for types with limits, sets spin ranges, labels and limits from
 * CSAKeyFieldDefinition::LimitsOf. Limit edits write their text into the definition on every
 * update, and the definition's correction runs when the focus leaves them. OnInitDialog fills the
 * page and finally sets m_bShown; OnSetActive reapplies the enabling for the stored type and locks
 * a key field in use; StoreControls reads everything back for the save.
 */
#include "indexclasses/SAWKypg1.h"

#include "access/SASession.h"
#include "afxres.h"
#include "indexclasses/SAKeyField.h"
#include "indexclasses/SAKeyFieldDefinition.h"
#include "indexclasses/SAKeyFieldSheet.h"

#include <initializer_list>

namespace {

// Parallel to kTypeCodes: the button at index i stands for the code at the same index. There is no
// type 5, so SetControls(6) and StoreControls loop over exactly eight entries.
const UINT kTypeButtons[] = {CSAWKypg1::IDC_TYPE2, CSAWKypg1::IDC_TYPE1, CSAWKypg1::IDC_TYPE3,
                             CSAWKypg1::IDC_TYPE4, CSAWKypg1::IDC_TYPE6, CSAWKypg1::IDC_TYPE7,
                             CSAWKypg1::IDC_TYPE8, CSAWKypg1::IDC_TYPE9};
const int kTypeCodes[] = {2, 1, 3, 4, 6, 7, 8, 9};   // of kTypeButtons
// The sub-type group box and its five buttons, enabled and disabled together by modes 4 and 5.
const UINT kSubTypeControls[] = {CSAWKypg1::IDC_SUBTYPE_GROUP, CSAWKypg1::IDC_SUB1, CSAWKypg1::IDC_SUB2,
                                 CSAWKypg1::IDC_SUB8, CSAWKypg1::IDC_SUB4, CSAWKypg1::IDC_SUB16};
// Parallel to kSubTypeCodes, as kTypeButtons is to kTypeCodes; StoreControls and SetControls(6)
// loop over these five.
const UINT kSubTypeButtons[] = {CSAWKypg1::IDC_SUB1, CSAWKypg1::IDC_SUB2, CSAWKypg1::IDC_SUB8,
                                CSAWKypg1::IDC_SUB4, CSAWKypg1::IDC_SUB16};
const int kSubTypeCodes[] = {1, 2, 8, 4, 16};        // of kSubTypeButtons

// What choosing a data type does to the page: the modes before and after, and the labels
// (0: left as it is). Types 7, 8 and 9 have no limits.
struct TypeRow {
    int nType;
    // Modes passed to SetControls in list order. For example, type 2 runs 7, 4 and 2 before its
    // limits are set, then 0, which leaves only the length edit visible.
    std::initializer_list<int> before, after;
    UINT nFirstLabel, nSecondLabel, nExplanation;
};

// Finds the row by a linear search.
const TypeRow &RowOf(int nType)
{
    static const TypeRow rows[] = {
        {1, {7, 4, 2, 1}, {}, CSAWKypg1::IDS_MINIMUM, CSAWKypg1::IDS_MAXIMUM, CSAWKypg1::IDS_EXPLAIN_LENGTH},
        {2, {7, 4, 2}, {0}, CSAWKypg1::IDS_LENGTH, 0, CSAWKypg1::IDS_EXPLAIN_LENGTH},
        {3, {7, 2, 1}, {5}, CSAWKypg1::IDS_MINIMUM, CSAWKypg1::IDS_MAXIMUM, CSAWKypg1::IDS_EXPLAIN_VALUES},
        {4, {7, 2, 1}, {5}, CSAWKypg1::IDS_MINIMUM, CSAWKypg1::IDS_MAXIMUM, CSAWKypg1::IDS_EXPLAIN_VALUES},
        {6, {7, 2, 1}, {5}, CSAWKypg1::IDS_DIGITS, CSAWKypg1::IDS_DECIMALS, CSAWKypg1::IDS_EXPLAIN_DECIMAL},
        {7, {7, 5, 3}, {}, 0, 0, 0},
        {8, {7, 5, 3}, {}, 0, 0, 0},
        {9, {7, 5, 3}, {}, 0, 0, 0},
    };
    for (const TypeRow &row : rows)
        if (row.nType == nType)
            return row;
    // A type not in the table gets type 1's row.
    return rows[0];
}

} // namespace

IMPLEMENT_DYNCREATE(CSAWKypg1, CSAPropertyPage)

BEGIN_MESSAGE_MAP(CSAWKypg1, CSAPropertyPage)
    ON_BN_CLICKED(IDC_TYPE1, OnType1)
    ON_BN_CLICKED(IDC_TYPE2, OnType2)
    ON_BN_CLICKED(IDC_TYPE3, OnType3)
    ON_BN_CLICKED(IDC_TYPE4, OnType4)
    ON_BN_CLICKED(IDC_TYPE6, OnType6)
    ON_BN_CLICKED(IDC_TYPE7, OnType7)
    ON_BN_CLICKED(IDC_TYPE8, OnType8)
    ON_BN_CLICKED(IDC_TYPE9, OnType9)
    ON_CBN_SELCHANGE(IDC_LANGUAGE, OnLanguageChange)
    ON_EN_CHANGE(IDC_NAME, OnNameChange)
    ON_EN_KILLFOCUS(IDC_NAME, OnNameKillFocus)
    ON_EN_UPDATE(IDC_FIRST_LIMIT, OnFirstLimitUpdate)
    ON_EN_UPDATE(IDC_SECOND_LIMIT, OnSecondLimitUpdate)
    ON_EN_KILLFOCUS(IDC_FIRST_LIMIT, OnLimitKillFocus)
    ON_EN_KILLFOCUS(IDC_SECOND_LIMIT, OnLimitKillFocus)
END_MESSAGE_MAP()

CSAWKypg1::CSAWKypg1() : CSAPropertyPage(IDD) {}

CSAKeyFieldSheet *CSAWKypg1::Sheet() const
{
    return static_cast<CSAKeyFieldSheet *>(GetSheet());
}

CSAKeyFieldDefinition &CSAWKypg1::Definition() const
{
    return Sheet()->m_definition;
}

void CSAWKypg1::DoDataExchange(CDataExchange *pDX)
{
    CSAPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LANGUAGE, m_comboLanguage);
    DDX_Control(pDX, IDC_FIRST_LIMIT, m_editFirstLimit);
    DDX_Control(pDX, IDC_SECOND_LIMIT, m_editSecondLimit);
    DDX_Control(pDX, IDC_NAME, m_editName);
}

// Each mode changes only the controls it names, so a caller builds a layout by combining modes in
// order; GetDlgItem misses are skipped.
void CSAWKypg1::SetControls(int nMode)
{
    auto show = [this](std::initializer_list<UINT> ids, BOOL bShow) {
        for (UINT nID : ids)
            if (CWnd *p = GetDlgItem(int(nID)))
                p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    };
    auto enable = [this](std::initializer_list<UINT> ids, BOOL bEnable) {
        for (UINT nID : ids)
            if (CWnd *p = GetDlgItem(int(nID)))
                p->EnableWindow(bEnable);
    };
    auto checked = [this](UINT nID) { return IsDlgButtonChecked(int(nID)) == BST_CHECKED; };
    switch (nMode) {
    case 0:
        show({IDC_SECOND_SPIN, IDC_SECOND_LABEL, IDC_SECOND_LIMIT}, FALSE);
        break;
    case 1:
        show({IDC_SECOND_SPIN, IDC_SECOND_LABEL, IDC_SECOND_LIMIT}, TRUE);
        break;
    case 2:
        show({IDC_SECOND_SPIN, IDC_SECOND_LABEL, IDC_SECOND_LIMIT, IDC_FIRST_SPIN, IDC_FIRST_LABEL, IDC_FIRST_LIMIT},
             TRUE);
        enable({IDC_EXPLANATION, IDC_FIRST_SPIN, IDC_SECOND_SPIN, IDC_FIRST_LABEL, IDC_SECOND_LABEL, IDC_FIRST_LIMIT,
                IDC_SECOND_LIMIT},
               TRUE);
        break;
    // Mode 3 disables every limit control; it hides them and clears the explanation only when one
    // of types 7, 8 or 9 is checked.
    case 3:
        enable({IDC_EXPLANATION, IDC_FIRST_SPIN, IDC_SECOND_SPIN, IDC_FIRST_LABEL, IDC_SECOND_LABEL, IDC_FIRST_LIMIT,
                IDC_SECOND_LIMIT},
               FALSE);
        if (checked(IDC_TYPE7) || checked(IDC_TYPE8) || checked(IDC_TYPE9)) {
            show({IDC_SECOND_SPIN, IDC_SECOND_LABEL, IDC_SECOND_LIMIT, IDC_FIRST_SPIN, IDC_FIRST_LABEL,
                  IDC_FIRST_LIMIT},
                 FALSE);
            SetDlgItemText(IDC_EXPLANATION, "");
        }
        break;
    // Sub-types are enabled only for types 2 and 1, judged by the buttons' check state at the time
    // of the call.
    case 4:
        if (checked(IDC_TYPE2) || checked(IDC_TYPE1))
            for (UINT nID : kSubTypeControls)
                enable({nID}, TRUE);
        break;
    case 5:
        for (UINT nID : kSubTypeControls)
            enable({nID}, FALSE);
        break;
    // Mode 6 puts the definition's type and sub-type onto the buttons and runs the matching type
    // handler, so the whole layout follows. A code matching no button leaves all buttons unchecked
    // and runs no handler.
    case 6: {
        m_editName.LimitText(CSAKeyField::NAME_LENGTH);
        const int nType = Definition().m_nDataType;
        for (int i = 0; i < 8; ++i) {
            CheckDlgButton(int(kTypeButtons[i]), nType == kTypeCodes[i] ? BST_CHECKED : BST_UNCHECKED);
            if (nType == kTypeCodes[i])
                RunTypeHandler(kTypeButtons[i]);
        }
        const int nSubType = Definition().m_nSubType;
        for (int i = 0; i < 5; ++i)
            CheckDlgButton(int(kSubTypeButtons[i]), nSubType == kSubTypeCodes[i] ? BST_CHECKED : BST_UNCHECKED);
        break;
    }
    // Mode 7 enables all eight type buttons; mode 8 disables them.
    case 7:
    case 8:
        for (UINT nID : kTypeButtons)
            enable({nID}, nMode == 7);
        break;
    default:
        break;
    }
}

// Any ID that is not a type button does nothing.
void CSAWKypg1::RunTypeHandler(UINT nID)
{
    switch (nID) {
    case IDC_TYPE1: OnType1(); break;
    case IDC_TYPE2: OnType2(); break;
    case IDC_TYPE3: OnType3(); break;
    case IDC_TYPE4: OnType4(); break;
    case IDC_TYPE6: OnType6(); break;
    case IDC_TYPE7: OnType7(); break;
    case IDC_TYPE8: OnType8(); break;
    case IDC_TYPE9: OnType9(); break;
    default: break;
    }
}

void CSAWKypg1::SetSpinRanges(int nFirstLow, int nFirstHigh, int nSecondLow, int nSecondHigh)
{
    if (auto *pSpin = static_cast<CSpinButtonCtrl *>(GetDlgItem(IDC_FIRST_SPIN)))
        pSpin->SetRange32(nFirstLow, nFirstHigh);
    if (auto *pSpin = static_cast<CSpinButtonCtrl *>(GetDlgItem(IDC_SECOND_SPIN)))
        pSpin->SetRange32(nSecondLow, nSecondHigh);
}

void CSAWKypg1::SetLabels(UINT nFirst, UINT nSecond, UINT nExplanation)
{
    if (nFirst)
        SetDlgItemText(IDC_FIRST_LABEL, LoadResString(nFirst));
    if (nSecond)
        SetDlgItemText(IDC_SECOND_LABEL, LoadResString(nSecond));
    if (nExplanation)
        SetDlgItemText(IDC_EXPLANATION, LoadResString(nExplanation));
}

// Only a new key field (m_bNew, set by the sheet) has its limits replaced by the type's defaults;
// otherwise the definition's limits are shown as they stand.
void CSAWKypg1::SetLimits(const char *pszFirstDefault, const char *pszSecondDefault)
{
    CSAKeyFieldDefinition &def = Definition();
    if (m_bNew) {
        def.m_strFirstLimit = pszFirstDefault;
        def.m_strSecondLimit = pszSecondDefault;
    }
    ShowLimits();
}

void CSAWKypg1::ShowLimits()
{
    // Each edit's own notification copies its text back into the definition.
    const CString strFirst = Definition().m_strFirstLimit, strSecond = Definition().m_strSecondLimit;
    // Each set sends the edit's update notification, which writes the definition's limit back
    // while the text is being set; the texts were copied first for that reason.
    SetDlgItemText(IDC_FIRST_LIMIT, strFirst);
    SetDlgItemText(IDC_SECOND_LIMIT, strSecond);
}

void CSAWKypg1::ShowDataType(int nDataType)
{
    const TypeRow &row = RowOf(nDataType);
    for (int nMode : row.before)
        SetControls(nMode);
    // The type is stored before the limits are set and corrected, because the correction below is
    // passed no type of its own.
    Definition().m_nDataType = nDataType;
    const CSAKeyFieldDefinition::TypeLimits limits =
        CSAKeyFieldDefinition::LimitsOf(nDataType, CSASession::IsBazLibraryServer());
    // A null default marks a type without limits; spins, labels and limits are then left
    // untouched.
    if (limits.pszFirstDefault != NULL) {
        SetSpinRanges(limits.nFirstSpinLow, limits.nFirstSpinHigh, limits.nSecondSpinLow, limits.nSecondSpinHigh);
        SetLabels(row.nFirstLabel, row.nSecondLabel, row.nExplanation);
        SetLimits(limits.pszFirstDefault, limits.pszSecondDefault);
        // A data type chosen by the user: the limits shown take its rules at once (those of a
        // key field read keep theirs until they are edited or saved).
        if (m_bShown)
            CorrectLimits(true, true);
    }
    for (int nMode : row.after)
        SetControls(nMode);
    // The sheet re-checks its OK rule after every type choice.
    Sheet()->UpdateOkButton();
}

void CSAWKypg1::OnType1() { ShowDataType(1); }
void CSAWKypg1::OnType2() { ShowDataType(2); }
void CSAWKypg1::OnType3() { ShowDataType(3); }
void CSAWKypg1::OnType4() { ShowDataType(4); }
// The record read has already put the upper limit (the digits) into the first limit, so
// choosing this type again and again never exchanges the two.
void CSAWKypg1::OnType6() { ShowDataType(6); }
void CSAWKypg1::OnType7() { ShowDataType(7); }
void CSAWKypg1::OnType8() { ShowDataType(8); }
void CSAWKypg1::OnType9() { ShowDataType(9); }

void CSAWKypg1::OnFirstLimitUpdate()
{
    // Updates are ignored until DoDataExchange has attached the edit member.
    if (m_editFirstLimit.GetSafeHwnd() != NULL)
        GetDlgItemText(IDC_FIRST_LIMIT, Definition().m_strFirstLimit);
}

void CSAWKypg1::OnSecondLimitUpdate()
{
    if (m_editSecondLimit.GetSafeHwnd() != NULL)
        GetDlgItemText(IDC_SECOND_LIMIT, Definition().m_strSecondLimit);
}

// A limit edit left: its range is kept; the pair is put in order only when the focus leaves
// both limits, so that a minimum and a maximum typed one after the other are both kept.
void CSAWKypg1::OnLimitKillFocus()
{
    // GetFocus gives the window that receives the focus. A window outside this page counts as
    // leaving the pair.
    const CWnd *pFocus = GetFocus();
    if (pFocus != NULL && pFocus->GetParent() != this)
        pFocus = NULL;
    const bool bInPair = pFocus != NULL && (pFocus->GetDlgCtrlID() == int(IDC_FIRST_LIMIT) ||
                                            pFocus->GetDlgCtrlID() == int(IDC_SECOND_LIMIT) ||
                                            pFocus->GetDlgCtrlID() == int(IDC_FIRST_SPIN) ||
                                            pFocus->GetDlgCtrlID() == int(IDC_SECOND_SPIN));
    // For example, with limits 10 and 20, typing 50 into the first and tabbing to the second is
    // not reordered; once the focus leaves both edits, the pair is put in order.
    CorrectLimits(true, !bInPair);
}

void CSAWKypg1::CorrectLimits(bool bKeepEmpty, bool bOrder)
{
    CSAKeyFieldDefinition &def = Definition();
    if (def.m_bInUse)
        return;   // locked: the server keeps the limits as they are
    // The edits are rewritten only when the definition reports a change.
    if (def.CorrectLimits(CSASession::IsBazLibraryServer(), bKeepEmpty, bOrder))
        ShowLimits();
}

void CSAWKypg1::OnLanguageChange()
{
    CString strLangName;
    // With no selection an empty name goes to ChooseLanguage.
    const int nSel = m_comboLanguage.GetCurSel();
    if (nSel >= 0)
        m_comboLanguage.GetLBText(nSel, strLangName);
    Definition().ChooseLanguage(strLangName);
    // Shows the name the definition holds for the chosen language.
    SetDlgItemText(IDC_NAME, Definition().m_strName);
    Sheet()->UpdateOkButton();
}

void CSAWKypg1::OnNameChange()
{
    // m_strNameText keeps the typed text for the sheet's OK rule.
    m_bNameEdited = 1;
    GetDlgItemText(IDC_NAME, m_strNameText);
    Sheet()->UpdateOkButton();
}

void CSAWKypg1::OnNameKillFocus()
{
    Sheet()->UpdateOkButton();
}

BOOL CSAWKypg1::OnInitDialog()
{
    CSAPropertyPage::OnInitDialog();
    CSAKeyFieldSheet *pSheet = Sheet();
    // An ended sheet gets no control filled and no flag reset.
    if (pSheet->m_bEnded)
        return FALSE;
    CSAKeyFieldDefinition &def = Definition();
    m_bApplied = 0;
    m_bNameEdited = 0;
    m_bShown = FALSE;
    CSAKeyField *pKeyField = pSheet->m_pKeyField;
    const BOOL bCopy = pKeyField->IsCopy();
    // A new key field that is not a copy starts as type 2, sub-type 1. Because m_bShown is still
    // FALSE, OnType2 here applies no limit correction.
    if (pKeyField->IsNew() && !bCopy) {
        def.m_nDataType = 2;
        def.m_nSubType = 1;
        SetControls(6);
        SetControls(7);
        SetControls(4);
        SetControls(2);
        OnType2();
        SetControls(0);
    } else {
        SetControls(6);
        // The sub-type enabling is skipped for a key field in use.
        if (!def.m_bInUse) {
            if (IsDlgButtonChecked(IDC_TYPE2) == BST_CHECKED || IsDlgButtonChecked(IDC_TYPE1) == BST_CHECKED)
                SetControls(4);
            else
                SetControls(5);
        }
        // m_bNew is not set for an existing key field or a copy, so the empty defaults are never
        // applied and the definition's own limits are shown.
        SetLimits("", "");
        SetDlgItemText(IDC_NAME, def.m_strName);
    }

    // Only non-blank language names enter the combo. CB_SELECTSTRING picks the first entry that
    // begins with the chosen name.
    if (!def.m_languages.empty()) {
        for (const CSAKeyFieldDefinition::Language &language : def.m_languages) {
            CString strName = language.strName;
            strName.Trim();
            if (!strName.IsEmpty())
                m_comboLanguage.AddString(strName);
        }
        def.ChooseSessionLanguage(CSASession().GetLanguage());
        m_comboLanguage.SelectString(-1, def.m_strLangName);
        // For a copy, the language handler is not run, so the name edit keeps the text set above.
        if (!bCopy)
            OnLanguageChange();
    }
    pSheet->UpdateOkButton();
    // From here on a type choice is treated as the user's own, and its limits are corrected at
    // once.
    m_bShown = TRUE;
    return TRUE;
}

BOOL CSAWKypg1::OnSetActive()
{
    const CSAKeyFieldDefinition &def = Definition();
    const int nType = def.m_nDataType;
    // An existing key field has its sub-type and limit enabling set again for its stored type each
    // time the page becomes active.
    if (!m_bNew) {
        if (nType == 3 || nType == 4 || nType == 6 || nType == 7 || nType == 8 || nType == 9) {
            SetControls(5);
        } else if (nType == 1) {
            SetControls(4);
        } else if (nType == 2) {
            SetControls(4);
            SetControls(7);
            SetControls(2);
            const auto limits = CSAKeyFieldDefinition::LimitsOf(2, false);
            SetSpinRanges(limits.nFirstSpinLow, limits.nFirstSpinHigh, limits.nSecondSpinLow, limits.nSecondSpinHigh);
            SetLabels(IDS_LENGTH, 0, IDS_EXPLAIN_LENGTH);
            SetControls(0);
        }
        if (nType == 7 || nType == 8 || nType == 9)
            SetControls(3);
    }
    // A key field in use has its type buttons, sub-types and limits all disabled, whether new or
    // not.
    if (def.m_bInUse) {
        SetControls(8);
        SetControls(5);
        SetControls(3);
    }
    return CSAPropertyPage::OnSetActive();
}

BOOL CSAWKypg1::OnApply()
{
    // m_bApplied, reset in OnInitDialog, makes the save run once per modal run. A result other
    // than 1 returns FALSE and keeps the sheet open.
    if (!m_bApplied) {
        if (Sheet()->SaveKeyField() != 1)
            return FALSE;
        m_bApplied = 1;
    }
    UpdateData(TRUE);
    return CSAPropertyPage::OnApply();
}

void CSAWKypg1::OnOK()
{
    UpdateData(TRUE);
    CSAPropertyPage::OnOK();
}

// Cancel runs nothing on this page, not even the base class's handler.
void CSAWKypg1::OnCancel() {}

void CSAWKypg1::StoreControls()
{
    CSAKeyFieldDefinition &def = Definition();
    auto checked = [this](UINT nID) { return IsDlgButtonChecked(int(nID)) == BST_CHECKED; };
    def.m_nDataType = 0;
    // No checked button gives 0; with several checked, the last in array order wins.
    for (int i = 0; i < 8; ++i)
        if (checked(kTypeButtons[i]))
            def.m_nDataType = kTypeCodes[i];
    def.m_nSubType = 0;
    for (int i = 0; i < 5; ++i)
        if (checked(kSubTypeButtons[i]))
            def.m_nSubType = kSubTypeCodes[i];
    def.m_strLangName.Empty();
    const int nSel = m_comboLanguage.GetCurSel();
    if (nSel >= 0)
        m_comboLanguage.GetLBText(nSel, def.m_strLangName);
    // The name is taken only after an edit. For a new item, m_strNameText is refreshed as well.
    if (m_bNameEdited) {
        CString strText;
        GetDlgItemText(IDC_NAME, strText);
        if (Sheet()->m_bNewItem)
            m_strNameText = strText;
        def.m_strName = strText;
    }
    GetDlgItemText(IDC_FIRST_LIMIT, def.m_strFirstLimit);
    GetDlgItemText(IDC_SECOND_LIMIT, def.m_strSecondLimit);
    // What is saved fits the data type, and the page shows what is saved.
    CorrectLimits(false, true);
    // Type 2 shows only its first limit (mode 0 hides the second), and its second limit is saved
    // as "1" after the correction, whatever the edit held.
    if (def.m_nDataType == 2)
        def.m_strSecondLimit = "1";
}
