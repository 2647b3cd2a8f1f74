#include "indexclasses/SAKeyFieldSheet.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "access/session.h"
#include "afxframe.h"
#include "afxres.h"
#include "afxsvc.h"
#include "indexclasses/SAKeyField.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Bounds the live correction keeps the limits in.
enum : int {
    LENGTH2_MIN = 1,
    LENGTH2_MAX = 254,
    LENGTH1_MIN = 1,
    LENGTH1_MAX = 3984,
    LENGTH1_MAX_BAZ = 264,
    VALUE3_MIN = -32767,
    VALUE3_MAX = 32767,
};

const UINT kTypeButtons[] = {CSAWKypg1::IDC_TYPE2, CSAWKypg1::IDC_TYPE1, CSAWKypg1::IDC_TYPE3,
                             CSAWKypg1::IDC_TYPE4, CSAWKypg1::IDC_TYPE6, CSAWKypg1::IDC_TYPE7,
                             CSAWKypg1::IDC_TYPE8, CSAWKypg1::IDC_TYPE9};
const UINT kSubTypeControls[] = {CSAWKypg1::IDC_SUBTYPE_GROUP, CSAWKypg1::IDC_SUB1, CSAWKypg1::IDC_SUB2,
                                 CSAWKypg1::IDC_SUB8, CSAWKypg1::IDC_SUB4, CSAWKypg1::IDC_SUB16};

// C-runtime atoi: leading blanks, an optional sign, leading digits; 0 when none.
int TextValue(const CString &str)
{
    return std::atoi(str.GetString());
}

CString DecimalText(long nValue)
{
    CString str;
    str.Format("%ld", nValue);
    return str;
}

// Whether the first nChars characters of two texts are equal (case-sensitive).
bool SameStart(const CString &a, const CString &b, int nChars)
{
    return a.Left(nChars) == b.Left(nChars);
}

const QV3_LANGUAGE *LanguageRecords(const QV3_RESULT *pReply, intptr_t &nCount)
{
    nCount = 0;
    if (pReply == NULL || pReply->data == 0)
        return NULL;
    nCount = pReply->count;
    return reinterpret_cast<const QV3_LANGUAGE *>(pReply->data);
}

} // namespace

// =========================================================================================
// CSAWKypg1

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
END_MESSAGE_MAP()

CSAWKypg1::CSAWKypg1() : CSAPropertyPage(IDD) {}

CSAKeyFieldSheet *CSAWKypg1::Sheet() const
{
    return static_cast<CSAKeyFieldSheet *>(GetSheet());
}

void CSAWKypg1::DoDataExchange(CDataExchange *pDX)
{
    CSAPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LANGUAGE, m_comboLanguage);
    DDX_Control(pDX, IDC_FIRST_LIMIT, m_editFirstLimit);
    DDX_Control(pDX, IDC_SECOND_LIMIT, m_editSecondLimit);
    DDX_Control(pDX, IDC_NAME, m_editName);
}

int CSAWKypg1::ChosenDataType() const
{
    if (m_bType1) return 1;
    if (m_bType2) return 2;
    if (m_bType3) return 3;
    if (m_bType4) return 4;
    if (m_bType6) return 6;
    if (m_bType7) return 7;
    if (m_bType8) return 8;
    if (m_bType9) return 9;
    return 0;
}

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
    case 4:
        if (checked(IDC_TYPE2) || checked(IDC_TYPE1))
            for (UINT nID : kSubTypeControls)
                enable({nID}, TRUE);
        break;
    case 5:
        for (UINT nID : kSubTypeControls)
            enable({nID}, FALSE);
        break;
    case 6: {
        m_editName.LimitText(CSAKeyField::NAME_LENGTH);
        const int members[] = {m_bType2, m_bType1, m_bType3, m_bType4, m_bType6, m_bType7, m_bType8, m_bType9};
        for (int i = 0; i < 8; ++i) {
            CheckDlgButton(int(kTypeButtons[i]), members[i] ? BST_CHECKED : BST_UNCHECKED);
            if (members[i])
                RunTypeHandler(kTypeButtons[i]);
        }
        CheckDlgButton(IDC_SUB1, m_bSub1 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_SUB2, m_bSub2 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_SUB8, m_bSub8 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_SUB4, m_bSub4 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_SUB16, m_bSub16 ? BST_CHECKED : BST_UNCHECKED);
        break;
    }
    case 7:
    case 8:
        for (UINT nID : kTypeButtons)
            enable({nID}, nMode == 7);
        break;
    default:
        break;
    }
}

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

void CSAWKypg1::ClearDataTypes()
{
    m_bType1 = m_bType2 = m_bType3 = m_bType4 = m_bType6 = m_bType7 = m_bType8 = m_bType9 = 0;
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

void CSAWKypg1::SetLimits(const char *pszFirstDefault, const char *pszSecondDefault)
{
    if (m_bNew) {
        m_strFirstLimit = pszFirstDefault;
        m_strSecondLimit = pszSecondDefault;
    }
    // The members stay as they are while the edits are filled from them.
    const CString strFirst = m_strFirstLimit, strSecond = m_strSecondLimit;
    m_bCorrecting = TRUE;
    SetDlgItemText(IDC_FIRST_LIMIT, strFirst);
    SetDlgItemText(IDC_SECOND_LIMIT, strSecond);
    m_bCorrecting = FALSE;
    m_strFirstLimit = strFirst;
    m_strSecondLimit = strSecond;
}

void CSAWKypg1::OnType1()
{
    SetControls(7);
    SetControls(4);
    SetControls(2);
    SetControls(1);
    ClearDataTypes();
    m_bType1 = 1;
    SetSpinRanges(1, 328, 2, CSASession::IsBazLibraryServer() ? LENGTH1_MAX_BAZ : LENGTH1_MAX);
    SetLabels(IDS_MINIMUM, IDS_MAXIMUM, IDS_EXPLAIN_LENGTH);
    SetLimits("1", "32");
    Sheet()->UpdateOkButton();
    Sheet()->SetLengthGroup();
}

void CSAWKypg1::OnType2()
{
    SetControls(7);
    SetControls(4);
    SetControls(2);
    ClearDataTypes();
    m_bType2 = 1;
    Sheet()->UpdateOkButton();
    SetSpinRanges(1, 253, 2, 254);
    SetLabels(IDS_LENGTH, 0, IDS_EXPLAIN_LENGTH);
    SetLimits("8", "1");
    SetControls(0);
    Sheet()->SetLengthGroup();
}

// Types 3 and 4 share their controls, ranges and limits; only their flag differs.
void CSAWKypg1::ShowValueType(int &bTypeFlag)
{
    SetControls(7);
    SetControls(2);
    SetControls(1);
    ClearDataTypes();
    bTypeFlag = 1;
    SetSpinRanges(-32768, 32767, -32768, 32767);
    SetLabels(IDS_MINIMUM, IDS_MAXIMUM, IDS_EXPLAIN_VALUES);
    SetLimits("1", "1000");
    Sheet()->UpdateOkButton();
    SetControls(5);
    Sheet()->SetValueGroup();
}

void CSAWKypg1::OnType3() { ShowValueType(m_bType3); }

void CSAWKypg1::OnType4() { ShowValueType(m_bType4); }

// The record read has already put the upper limit (the digits) into the first limit, so
// choosing this type again and again never exchanges the two.
void CSAWKypg1::OnType6()
{
    SetControls(7);
    SetControls(2);
    SetControls(1);
    ClearDataTypes();
    m_bType6 = 1;
    SetSpinRanges(1, 14, 1, 14);
    SetLabels(IDS_DIGITS, IDS_DECIMALS, IDS_EXPLAIN_DECIMAL);
    SetLimits("5", "2");
    Sheet()->SetValueGroup();
    Sheet()->UpdateOkButton();
    SetControls(5);
}

void CSAWKypg1::OnType7()
{
    SetControls(7);
    SetControls(5);
    SetControls(3);
    ClearDataTypes();
    m_bType7 = 1;
    Sheet()->UpdateOkButton();
    Sheet()->SetGroup7();
}

void CSAWKypg1::OnType8()
{
    SetControls(7);
    SetControls(5);
    SetControls(3);
    ClearDataTypes();
    m_bType8 = 1;
    Sheet()->UpdateOkButton();
    Sheet()->SetGroup89();
}

void CSAWKypg1::OnType9()
{
    SetControls(7);
    SetControls(5);
    SetControls(3);
    ClearDataTypes();
    m_bType9 = 1;
    Sheet()->UpdateOkButton();
    Sheet()->SetGroup89();
}

void CSAWKypg1::SetLimitText(UINT nID, int nValue)
{
    SetDlgItemText(int(nID), DecimalText(nValue));
}

void CSAWKypg1::OnFirstLimitUpdate()
{
    if (m_editFirstLimit.GetSafeHwnd() == NULL)
        return;
    GetDlgItemText(IDC_FIRST_LIMIT, m_strFirstLimit);
    CorrectLimits(IDC_FIRST_LIMIT);
}

void CSAWKypg1::OnSecondLimitUpdate()
{
    if (m_editSecondLimit.GetSafeHwnd() == NULL)
        return;
    GetDlgItemText(IDC_SECOND_LIMIT, m_strSecondLimit);
    CorrectLimits(IDC_SECOND_LIMIT);
}

// The rules: data type 2 keeps its length in 1..254; data type 1 keeps its minimum at
// least 1 and its maximum at most 3984 (264 on a BAZ library server); data type 3 keeps
// both within -32767..32767; data types 1 and 3 keep the minimum at most the maximum (the
// limit not typed gives way: a minimum typed above the maximum is lowered to it, a maximum
// typed below the minimum lowers the minimum); data type 6 keeps the decimals at most the
// digits. Where giving way would take the minimum below its own bound, the maximum is
// raised to that bound instead, so one pass always ends with a valid pair. Data type 4 is
// not corrected.
void CSAWKypg1::CorrectLimits(UINT nID)
{
    if (m_bCorrecting)
        return;
    const int nType = ChosenDataType();
    if (nType == 4)
        return;
    const bool bFirst = nID == IDC_FIRST_LIMIT;
    const bool bPair = nType == 1 || nType == 3 || nType == 6;
    const int a0 = TextValue(m_strFirstLimit), b0 = TextValue(m_strSecondLimit);
    int a = a0, b = b0;
    bool bHaveFirst = !m_strFirstLimit.IsEmpty(), bHaveSecond = !m_strSecondLimit.IsEmpty();

    // The bounds of the data type: the first limit's lowest, the second limit's highest.
    int nLow = INT_MIN, nHigh = INT_MAX;
    if (nType == 2)
        nLow = LENGTH2_MIN, nHigh = LENGTH2_MAX;
    else if (nType == 1)
        nLow = LENGTH1_MIN, nHigh = CSASession::IsBazLibraryServer() ? LENGTH1_MAX_BAZ : LENGTH1_MAX;
    else if (nType == 3)
        nLow = VALUE3_MIN, nHigh = VALUE3_MAX;

    if (bFirst) {
        if (a < nLow)
            a = nLow;
        if (nType == 2 && a > nHigh)
            a = nHigh;
    } else if (nType != 2 && nType != 6 && b > nHigh) {
        b = nHigh;
    }
    if (bPair && bHaveFirst && bHaveSecond) {
        if (nType == 6) {
            if (b > a)
                b = a;
        } else if (a > b) {
            if (bFirst) {
                a = b < nLow ? nLow : b;   // the minimum gives way to the maximum...
                if (b < a)
                    b = a;                 // ...unless that leaves its bound: raise the maximum
            } else {
                a = b < nLow ? nLow : b;
                if (b < a)
                    b = a;
            }
        }
    }
    m_bCorrecting = TRUE;
    if (a != a0 && bHaveFirst) {
        SetLimitText(IDC_FIRST_LIMIT, a);
        m_strFirstLimit = DecimalText(a);
    }
    if (b != b0 && bHaveSecond) {
        SetLimitText(IDC_SECOND_LIMIT, b);
        m_strSecondLimit = DecimalText(b);
    }
    m_bCorrecting = FALSE;
}

void CSAWKypg1::ShowNameInLanguage()
{
    intptr_t nLanguages = 0, nNames = 0;
    const QV3_LANGUAGE *pLanguages = LanguageRecords(m_pLanguagesReply, nLanguages);
    const QV3_LANGUAGE *pNames = LanguageRecords(m_pNamesReply, nNames);
    if (pNames != NULL && nNames > 0) {
        for (intptr_t i = 0; pLanguages != NULL && i < nLanguages; ++i)
            if (SameStart(AfxReadField(pLanguages[i].name, sizeof pLanguages[i].name), m_strLangName, 32)) {
                m_strLangCode = AfxReadField(pLanguages[i].code, sizeof pLanguages[i].code);
                break;
            }
        for (intptr_t i = 0; i < nNames; ++i)
            if (SameStart(AfxReadField(pNames[i].code, sizeof pNames[i].code), m_strLangCode, 3)) {
                m_strName = AfxReadField(pNames[i].name, sizeof pNames[i].name);
                break;
            }
    }
    SetDlgItemText(IDC_NAME, m_strName);
    Sheet()->UpdateOkButton();
}

void CSAWKypg1::OnLanguageChange()
{
    m_strLangName.Empty();
    int nSel = m_comboLanguage.GetCurSel();
    if (nSel >= 0)
        m_comboLanguage.GetLBText(nSel, m_strLangName);
    ShowNameInLanguage();
}

void CSAWKypg1::OnNameChange()
{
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
    if (pSheet->m_bEnded)
        return FALSE;
    m_bApplied = 0;
    m_bNameEdited = 0;
    CSAKeyField *pKeyField = pSheet->m_pKeyField;
    const BOOL bCopy = pKeyField->IsCopy();
    if (pKeyField->IsNew() && !bCopy) {
        m_bType2 = 1;
        m_bSub1 = 1;
        SetControls(6);
        SetControls(7);
        SetControls(4);
        SetControls(2);
        OnType2();
        SetControls(0);
        pSheet->SetLengthGroup();
    } else {
        SetControls(6);
        if (!pSheet->m_bInUse) {
            if (IsDlgButtonChecked(IDC_TYPE2) == BST_CHECKED || IsDlgButtonChecked(IDC_TYPE1) == BST_CHECKED)
                SetControls(4);
            else
                SetControls(5);
        }
        if (m_bType2)
            m_strFirstLimit = m_strSecondLimit;   // the length
        SetLimits("", "");
        SetDlgItemText(IDC_NAME, m_strName);
    }

    intptr_t nLanguages = 0;
    const QV3_LANGUAGE *pLanguages = LanguageRecords(m_pLanguagesReply, nLanguages);
    if (pLanguages != NULL) {
        for (intptr_t i = 0; i < nLanguages; ++i) {
            CString strName = AfxReadField(pLanguages[i].name, sizeof pLanguages[i].name);
            CSAObject::TrimText(strName);
            if (!strName.IsEmpty())
                m_comboLanguage.AddString(strName);
        }
        m_strLangCode = CSASession().GetLanguage();
        if (m_strLangCode.IsEmpty())
            m_strLangCode = "ENU";
        for (intptr_t i = 0; i < nLanguages; ++i)
            if (SameStart(AfxReadField(pLanguages[i].code, sizeof pLanguages[i].code), m_strLangCode, 3)) {
                m_strLangName = AfxReadField(pLanguages[i].name, sizeof pLanguages[i].name);
                break;
            }
        m_comboLanguage.SelectString(-1, m_strLangName);
        if (!bCopy)
            OnLanguageChange();
    }
    pSheet->UpdateOkButton();
    return TRUE;
}

BOOL CSAWKypg1::OnSetActive()
{
    CSAKeyFieldSheet *pSheet = Sheet();
    if (!m_bNew) {
        if (m_bType3 || m_bType4 || m_bType6 || m_bType7 || m_bType8 || m_bType9) {
            SetControls(5);
        } else if (m_bType1) {
            SetControls(4);
        } else if (m_bType2) {
            SetControls(4);
            SetControls(7);
            SetControls(2);
            SetSpinRanges(1, 253, 2, 254);
            SetLabels(IDS_LENGTH, 0, IDS_EXPLAIN_LENGTH);
            SetControls(0);
        }
        if (m_bType7 || m_bType8 || m_bType9)
            SetControls(3);
    }
    if (pSheet->m_bInUse) {
        SetControls(8);
        SetControls(5);
        SetControls(3);
    }
    return CSAPropertyPage::OnSetActive();
}

BOOL CSAWKypg1::OnApply()
{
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

void CSAWKypg1::OnCancel() {}

void CSAWKypg1::StoreControls()
{
    auto checked = [this](UINT nID) { return IsDlgButtonChecked(int(nID)) == BST_CHECKED ? 1 : 0; };
    m_bType2 = checked(IDC_TYPE2);
    m_bType1 = checked(IDC_TYPE1);
    m_bType3 = checked(IDC_TYPE3);
    m_bType4 = checked(IDC_TYPE4);
    m_bType6 = checked(IDC_TYPE6);
    m_bType7 = checked(IDC_TYPE7);
    m_bType8 = checked(IDC_TYPE8);
    m_bType9 = checked(IDC_TYPE9);
    m_bSub1 = checked(IDC_SUB1);
    m_bSub2 = checked(IDC_SUB2);
    m_bSub8 = checked(IDC_SUB8);
    m_bSub4 = checked(IDC_SUB4);
    m_bSub16 = checked(IDC_SUB16);
    m_strLangName.Empty();
    int nSel = m_comboLanguage.GetCurSel();
    if (nSel >= 0)
        m_comboLanguage.GetLBText(nSel, m_strLangName);
    if (m_bNameEdited) {
        CString strText;
        GetDlgItemText(IDC_NAME, strText);
        if (Sheet()->m_bNewItem)
            m_strNameText = strText;
        m_strName = strText;
    }
    GetDlgItemText(IDC_FIRST_LIMIT, m_strFirstLimit);
    GetDlgItemText(IDC_SECOND_LIMIT, m_strSecondLimit);
    if (m_bType2)
        m_strSecondLimit = "1";
}

// =========================================================================================
// CSAWKypg2

IMPLEMENT_DYNCREATE(CSAWKypg2, CSAPropertyPage)

BEGIN_MESSAGE_MAP(CSAWKypg2, CSAPropertyPage)
    ON_BN_CLICKED(IDC_ATTRIBUTES, OnAttributesClicked)
END_MESSAGE_MAP()

CSAWKypg2::CSAWKypg2() : CSAPropertyPage(IDD) {}

CSAKeyFieldSheet *CSAWKypg2::Sheet() const
{
    return static_cast<CSAKeyFieldSheet *>(GetSheet());
}

void CSAWKypg2::EnablePairsAToD(BOOL bEnable)
{
    for (UINT nID : {IDC_LABEL_A, IDC_LABEL_B, IDC_LABEL_C, IDC_LABEL_D})
        if (CWnd *p = GetDlgItem(int(nID)))
            p->EnableWindow(bEnable);
    for (UINT nID = IDC_A_YES; nID <= IDC_D_YES; ++nID)
        if (CWnd *p = GetDlgItem(int(nID)))
            p->EnableWindow(bEnable);
}

void CSAWKypg2::EnablePairE(BOOL bEnable)
{
    for (UINT nID : {IDC_LABEL_E, IDC_E_NO, IDC_E_YES})
        if (CWnd *p = GetDlgItem(int(nID)))
            p->EnableWindow(bEnable);
}

void CSAWKypg2::EnableAll(BOOL bEnable)
{
    EnablePairsAToD(bEnable);
    EnablePairE(bEnable);
}

void CSAWKypg2::ApplyEnabling()
{
    CSAKeyFieldSheet *pSheet = Sheet();
    if (IsDlgButtonChecked(IDC_ATTRIBUTES) != BST_CHECKED) {
        EnableAll(FALSE);
    } else if (pSheet->m_bGroupValue) {
        EnablePairsAToD(FALSE);
        EnablePairE(TRUE);
    } else if (pSheet->m_bGroupLength) {
        EnableAll(TRUE);
    } else if (pSheet->m_bGroupCode7 || pSheet->m_bGroupCode89) {
        EnableAll(FALSE);
    }
}

void CSAWKypg2::SetDefaults()
{
    for (UINT nID : {IDC_A_YES, IDC_B_YES, IDC_C_FIRST, IDC_D_NO, IDC_E_YES})
        CheckDlgButton(int(nID), BST_CHECKED);
    for (UINT nID : {IDC_A_NO, IDC_B_NO, IDC_C_SECOND, IDC_D_YES, IDC_E_NO})
        CheckDlgButton(int(nID), BST_UNCHECKED);
}

BOOL CSAWKypg2::OnInitDialog()
{
    CSAPropertyPage::OnInitDialog();
    CSAKeyFieldSheet *pSheet = Sheet();
    if (pSheet->m_bEnded)
        return FALSE;
    if (m_bNew) {
        SetDefaults();
        EnableAll(TRUE);
        ApplyEnabling();
        CheckDlgButton(IDC_ATTRIBUTES, BST_UNCHECKED);
        EnableAll(FALSE);
    } else {
        SetDefaults();
        if (pSheet->m_bInUse) {
            GetDlgItem(IDC_ATTRIBUTES)->EnableWindow(FALSE);
            EnableAll(FALSE);
        } else {
            GetDlgItem(IDC_ATTRIBUTES)->EnableWindow(TRUE);
            EnableAll(TRUE);
        }
        if (m_bAttrENo || m_bAttrEYes)
            CheckDlgButton(IDC_ATTRIBUTES, BST_CHECKED);
        if (!pSheet->m_bInUse)
            ApplyEnabling();
        const std::pair<UINT, int> buttons[] = {
            {IDC_A_YES, m_bAttrAYes}, {IDC_C_FIRST, m_bAttrCFirst}, {IDC_B_YES, m_bAttrBYes},
            {IDC_D_NO, m_bAttrDNo},   {IDC_E_YES, m_bAttrEYes},     {IDC_A_NO, m_bAttrANo},
            {IDC_B_NO, m_bAttrBNo},   {IDC_C_SECOND, m_bAttrCSecond}, {IDC_D_YES, m_bAttrDYes},
            {IDC_E_NO, m_bAttrENo}};
        for (const auto &[nID, bSet] : buttons)
            CheckDlgButton(int(nID), bSet ? BST_CHECKED : BST_UNCHECKED);
    }
    SetModified(FALSE);
    return TRUE;
}

BOOL CSAWKypg2::OnSetActive()
{
    if (!Sheet()->m_bInUse)
        ApplyEnabling();
    return CSAPropertyPage::OnSetActive();
}

void CSAWKypg2::OnAttributesClicked()
{
    CSAKeyFieldSheet *pSheet = Sheet();
    pSheet->UpdateOkButton();
    EnableAll(m_bNew && !pSheet->m_bInUse);
    ApplyEnabling();
}

void CSAWKypg2::StoreControls()
{
    auto checked = [this](UINT nID) { return IsDlgButtonChecked(int(nID)) == BST_CHECKED ? 1 : 0; };
    m_bAttributes = checked(IDC_ATTRIBUTES);
    m_bAttrAYes = checked(IDC_A_YES);
    m_bAttrANo = checked(IDC_A_NO);
    m_bAttrBYes = checked(IDC_B_YES);
    m_bAttrBNo = checked(IDC_B_NO);
    m_bAttrCFirst = checked(IDC_C_FIRST);
    m_bAttrCSecond = checked(IDC_C_SECOND);
    m_bAttrDYes = checked(IDC_D_YES);
    m_bAttrDNo = checked(IDC_D_NO);
    m_bAttrEYes = checked(IDC_E_YES);
    m_bAttrENo = checked(IDC_E_NO);
    UpdateData(TRUE);
}

// =========================================================================================
// CSAKeyFieldSheet

IMPLEMENT_DYNAMIC(CSAKeyFieldSheet, CSAPropertySheet)

CSAKeyFieldSheet::CSAKeyFieldSheet(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CSAPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    AddPage(&m_page1);
    AddPage(&m_page2);
}

CSAKeyFieldSheet::~CSAKeyFieldSheet()
{
    ReleaseReplies();
}

void CSAKeyFieldSheet::ReleaseReplies()
{
    for (QV3_RESULT **pp : {&m_page1.m_pAttrReply, &m_page1.m_pNamesReply, &m_page1.m_pLanguagesReply}) {
        CSAApiContext::FreeResult(*pp);
        *pp = NULL;
    }
}

int CSAKeyFieldSheet::FindKeyFieldNumber(CString strName)
{
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.QueryKeyFields();
    int nFound = -1;
    if (pReply != NULL && pReply->data != 0) {
        const auto *pEntries = reinterpret_cast<const QV3_KEYFIELDENTRY *>(pReply->data);
        for (intptr_t i = 0; i < pReply->count && nFound < 0; ++i) {
            CString strListed = AfxReadField(pEntries[i].name, sizeof pEntries[i].name);
            CSAObject::TrimText(strListed);
            if (strListed == strName)
                nFound = static_cast<unsigned short>(pEntries[i].number);
        }
    }
    CSAApiContext::FreeResult(pReply);
    return nFound;
}

BOOL CSAKeyFieldSheet::OnInitDialog()
{
    ReleaseReplies();
    if (m_pKeyField->m_nKeyFieldNumber == CSAKeyField::NUMBER_NOT_READ && !m_pKeyField->IsNew()) {
        CWaitCursor wait;
        int nNumber = FindKeyFieldNumber(m_pKeyField->GetName());
        if (nNumber < 0) {
            // The session library says that there is no such key field.
            CSASession session;
            QV3_RESULT *pReply = session.QueryKeyField(NUMBER_MISSING);
            if (pReply != NULL) {
                session.FreeResult(pReply);
                CSAObject::ShowNotFound();
            }
            m_bEnded = 1;
            EndDialog(-1);
            CSAPropertySheet::OnInitDialog();
            return -1;
        }
        m_pKeyField->m_nKeyFieldNumber = static_cast<unsigned short>(nNumber);
    }
    m_bEnded = 0;
    m_nHelpContext = HELP_CONTEXT;
    m_nCreated = 0;
    {
        CWaitCursor wait;
        CSAApiContext ctx;
        m_bNewItem = m_pKeyField->IsNew();
        m_page1.m_bNew = m_page2.m_bNew = m_bNewItem;
        m_page1.m_pLanguagesReply = ctx.QueryLanguages();
        m_page1.m_strNameText.Empty();
        m_page1.m_strName.Empty();
        m_page1.m_strOrigName.Empty();
        m_page1.m_strFirstLimit.Empty();
        m_page1.m_strSecondLimit.Empty();
        m_page1.m_bType1 = m_page1.m_bType2 = m_page1.m_bType3 = m_page1.m_bType4 = m_page1.m_bType6 = 0;
        m_page1.m_bType7 = m_page1.m_bType8 = m_page1.m_bType9 = 0;
        m_page1.m_bSub1 = m_page1.m_bSub2 = m_page1.m_bSub4 = m_page1.m_bSub8 = m_page1.m_bSub16 = 0;
        m_page2.m_bAttributes = 0;
        m_page2.m_bAttrAYes = m_page2.m_bAttrANo = m_page2.m_bAttrBYes = m_page2.m_bAttrBNo = 0;
        m_page2.m_bAttrCFirst = m_page2.m_bAttrCSecond = m_page2.m_bAttrDYes = m_page2.m_bAttrDNo = 0;
        m_page2.m_bAttrEYes = m_page2.m_bAttrENo = 0;
        m_page2.m_lAttrValue = 0;
        m_bInUse = 0;
        m_bGroupValue = m_bGroupLength = m_bGroupCode7 = m_bGroupCode89 = 0;
        if (!m_pKeyField->IsNew() || m_pKeyField->IsCopy()) {
            if (m_pKeyField->IsCopy()) {
                m_pKeyField->SetName(CString());
            } else {
                m_page1.m_strOrigName = m_pKeyField->GetName();
                m_page1.m_strName = m_pKeyField->GetName();
                m_page1.m_strNameText = m_pKeyField->GetName();
            }
            const unsigned short nNumber = m_pKeyField->m_nKeyFieldNumber;
            m_page1.m_nKeyFieldNumber = m_page2.m_nKeyFieldNumber = nNumber;
            m_page1.m_pNamesReply = ctx.QueryKeyFieldNames(static_cast<short>(nNumber));
            ReadKeyField(nNumber);
            m_bInUse = 1;
            if (m_pKeyField->IsCopy()) {
                m_bInUse = 0;
            } else {
                CSAApiContext usage;
                QV3_RESULT *pUsage = usage.QueryKeyFieldUsage(static_cast<short>(nNumber));
                if (pUsage == NULL || pUsage->data == 0 || pUsage->count == 0)
                    m_bInUse = 0;
                CSAApiContext::FreeResult(pUsage);
            }
        }
    }
    CSAPropertySheet::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    SetCaption();
    UpdateOkButton();
    return TRUE;
}

void CSAKeyFieldSheet::ReadKeyField(unsigned short nNumber)
{
    m_bGroupValue = m_bGroupLength = m_bGroupCode7 = m_bGroupCode89 = 0;
    CSASession session;
    QV3_RESULT *pReply = session.QueryKeyField(nNumber);
    if (pReply == NULL)
        return;
    m_page1.m_pAttrReply = pReply;
    if (pReply->data == 0)
        return;
    QV3_KEYFIELD record;
    std::memcpy(&record, reinterpret_cast<const void *>(pReply->data), sizeof record);
    m_page1.m_strSecondLimit.Format("%d", int(record.upperLimit));
    m_page1.m_strFirstLimit.Format("%d", int(record.lowerLimit));
    switch (record.subType) {
    case 1: m_page1.m_bSub1 = 1; break;
    case 2: m_page1.m_bSub2 = 1; break;
    case 4: m_page1.m_bSub4 = 1; break;
    case 8: m_page1.m_bSub8 = 1; break;
    case 16: m_page1.m_bSub16 = 1; break;
    default: break;
    }
    switch (record.dataType) {
    case 1: m_page1.m_bType1 = 1; SetLengthGroup(); break;
    case 2: m_page1.m_bType2 = 1; SetLengthGroup(); break;
    case 3: m_page1.m_bType3 = 1; SetValueGroup(); break;
    case 4: m_page1.m_bType4 = 1; SetValueGroup(); break;
    case 6:
        // The first limit edit shows the digits (the upper limit), the second the decimals:
        // the exchange is made here, once.
        m_page1.m_bType6 = 1;
        m_page1.m_strFirstLimit.Format("%d", int(record.upperLimit));
        m_page1.m_strSecondLimit.Format("%d", int(record.lowerLimit));
        SetValueGroup();
        break;
    case 7: m_page1.m_bType7 = 1; SetGroup7(); break;
    case 8: m_page1.m_bType8 = 1; SetGroup89(); break;
    case 9: m_page1.m_bType9 = 1; SetGroup89(); break;
    case 0: m_bGroupValue = m_bGroupLength = m_bGroupCode7 = m_bGroupCode89 = 0; break;
    default: break;
    }
    if (record.attrFlag != 0) {
        if (record.yesNoA == 0)
            m_page2.m_bAttrANo = 1;
        else if (record.yesNoA == 1)
            m_page2.m_bAttrAYes = 1;
        m_page2.m_lAttrValue = record.attrValue;
        if (record.yesNoB != 0)
            m_page2.m_bAttrBYes = 1;
        else
            m_page2.m_bAttrBNo = 1;
        if (record.yesNoD == 1)
            m_page2.m_bAttrDYes = 1;
        else if (record.yesNoD == 0)
            m_page2.m_bAttrDNo = 1;
        if (record.yesNoE == 1)
            m_page2.m_bAttrEYes = 1;
        else if (record.yesNoE == 0)
            m_page2.m_bAttrENo = 1;
        // As page 2 would show it: a save without page 2 sends the attributes read.
        m_page2.m_bAttributes = (m_page2.m_bAttrEYes || m_page2.m_bAttrENo) ? 1 : 0;
    }
}

void CSAKeyFieldSheet::SetCaption()
{
    m_bNewItem = (m_pKeyField->IsNew() || m_pKeyField->IsCopy()) ? 1 : 0;
    CString strName = m_bNewItem ? LoadResString(IDS_NEW_CAPTION) : m_pKeyField->GetName();
    CString strTitle;
    strTitle.FormatMessage(LoadResString(SA_IDS_OBJECT_CAPTION), strName.GetString());
    SetTitle(strTitle);
}

void CSAKeyFieldSheet::UpdateOkButton()
{
    if (m_bNewItem || m_pKeyField->IsNew() || m_pKeyField->IsCopy() || !m_bInUse) {
        CString strName = m_page1.m_strNameText;
        CSAObject::TrimText(strName);
        if (CWnd *pOK = GetDlgItem(IDOK))
            pOK->EnableWindow(!strName.IsEmpty());
    }
    m_page1.SetModified(TRUE);
    m_page2.SetModified(FALSE);
}

void CSAKeyFieldSheet::SetLengthGroup()
{
    m_bGroupLength = 1;
    m_bGroupValue = m_bGroupCode7 = m_bGroupCode89 = 0;
}

void CSAKeyFieldSheet::SetValueGroup()
{
    m_bGroupValue = 1;
    m_bGroupLength = m_bGroupCode7 = m_bGroupCode89 = 0;
}

void CSAKeyFieldSheet::SetGroup89()
{
    m_bGroupCode89 = 1;
    m_bGroupValue = m_bGroupLength = m_bGroupCode7 = 0;
}

void CSAKeyFieldSheet::SetGroup7()
{
    m_bGroupCode7 = 1;
    m_bGroupValue = m_bGroupLength = m_bGroupCode89 = 0;
}

QV3_KEYFIELD *CSAKeyFieldSheet::BuildKeyFieldRecord()
{
    auto *pRecord = static_cast<QV3_KEYFIELD *>(std::calloc(1, sizeof(QV3_KEYFIELD)));
    if (pRecord == NULL)
        return NULL;
    pRecord->cb = sizeof(QV3_KEYFIELD);
    AfxCopyField(pRecord->name, sizeof pRecord->name, m_page1.m_strName.Left(CSAKeyField::NAME_LENGTH).GetString());
    AfxCopyField(pRecord->language, sizeof pRecord->language, m_page1.m_strLangCode.Left(3).GetString());
    const int nFirst = TextValue(m_page1.m_strFirstLimit), nSecond = TextValue(m_page1.m_strSecondLimit);
    pRecord->upperLimit = nSecond;
    pRecord->lowerLimit = nFirst;
    const std::pair<int, int> subTypes[] = {{m_page1.m_bSub1, 1}, {m_page1.m_bSub2, 2}, {m_page1.m_bSub4, 4},
                                            {m_page1.m_bSub8, 8}, {m_page1.m_bSub16, 16}};
    for (const auto &[bSet, nCode] : subTypes)
        if (bSet)
            pRecord->subType = nCode;
    const std::pair<int, int> types[] = {{m_page1.m_bType1, 1}, {m_page1.m_bType2, 2}, {m_page1.m_bType3, 3},
                                         {m_page1.m_bType4, 4}, {m_page1.m_bType6, 6}, {m_page1.m_bType7, 7},
                                         {m_page1.m_bType8, 8}, {m_page1.m_bType9, 9}};
    for (const auto &[bSet, nCode] : types)
        if (bSet)
            pRecord->dataType = static_cast<int16_t>(nCode);
    if (pRecord->dataType == 2) {
        pRecord->upperLimit = nFirst;
        pRecord->lowerLimit = 1;
    } else if (pRecord->dataType == 6) {
        pRecord->lowerLimit = nSecond;
        pRecord->upperLimit = nFirst;
    }
    if (m_page2.m_bAttributes) {
        pRecord->attrValue = m_page2.m_lAttrValue;
        pRecord->yesNoB = m_page2.m_bAttrBYes ? 1 : 0;
        if (m_page2.m_bAttrDYes)
            pRecord->yesNoD = 1;
        else if (m_page2.m_bAttrDNo)
            pRecord->yesNoD = 0;
        if (m_page2.m_bAttrEYes)
            pRecord->yesNoE = 1;
        else if (m_page2.m_bAttrENo)
            pRecord->yesNoE = 0;
    }
    return pRecord;
}

unsigned short CSAKeyFieldSheet::CreateRecord()
{
    CSAApiContext ctx;
    QV3_KEYFIELD *pRecord = BuildKeyFieldRecord();
    if (pRecord == NULL)
        return 0;
    QV3_RESULT *pReply = ctx.CreateKeyField(pRecord);
    if (pReply == NULL)
        return 0;
    const auto nNumber = static_cast<unsigned short>(pReply->data & 0xFFFF);
    pReply->data = 0;   // a number, not a buffer
    std::free(pReply);
    return nNumber;
}

int CSAKeyFieldSheet::UpdateRecord(unsigned short nNumber, int nFlag)
{
    CSAApiContext ctx;
    QV3_KEYFIELD *pRecord = BuildKeyFieldRecord();
    if (pRecord == NULL)
        return -1;
    QV3_RESULT *pReply = ctx.UpdateKeyField(nNumber, pRecord, nFlag);
    std::free(pRecord);
    if (pReply != NULL) {
        pReply->data = 0;
        std::free(pReply);
    }
    return pReply != NULL ? 0 : (ctx.GetLastErrorCode() != 0 ? ctx.GetLastErrorCode() : -1);
}

int CSAKeyFieldSheet::SaveKeyField()
{
    if (m_page1.GetSafeHwnd() != NULL)
        m_page1.StoreControls();
    if (m_page2.GetSafeHwnd() != NULL)
        m_page2.StoreControls();

    intptr_t nLanguages = 0;
    const QV3_LANGUAGE *pLanguages = LanguageRecords(m_page1.m_pLanguagesReply, nLanguages);
    for (intptr_t i = 0; pLanguages != NULL && i < nLanguages; ++i)
        if (SameStart(AfxReadField(pLanguages[i].name, sizeof pLanguages[i].name), m_page1.m_strLangName, 32)) {
            m_page1.m_strLangCode = AfxReadField(pLanguages[i].code, sizeof pLanguages[i].code);
            break;
        }

    // A name of blanks is no name, in any state of the key field.
    CString strName = m_page1.m_strName;
    CSAObject::TrimText(strName);
    if (strName.IsEmpty()) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(MSG_NAME_MISSING);
        SetActivePage(&m_page1);
        m_page1.GotoDlgCtrl(m_page1.GetDlgItem(CSAWKypg1::IDC_NAME));
        return 0;
    }
    m_page1.m_strName = strName;

    CString strKeep;
    if (!m_bNewItem) {
        strKeep = m_page1.m_strOrigName;
        if (UpdateRecord(m_page1.m_nKeyFieldNumber, m_bInUse ? 0 : 1) != 0)
            return 0;
        // The list names a key field in the language of its record: a new name in that
        // language is the item's name from now on, so that its row shows it as a refill would.
        if (m_page1.m_pAttrReply != NULL && m_page1.m_pAttrReply->data != 0) {
            QV3_KEYFIELD record;
            std::memcpy(&record, reinterpret_cast<const void *>(m_page1.m_pAttrReply->data), sizeof record);
            const CString strRecordCode = AfxReadField(record.language, sizeof record.language);
            if (!strRecordCode.IsEmpty() && SameStart(strRecordCode, m_page1.m_strLangCode, 3))
                strKeep = strName.Left(32);
        }
    } else {
        const CString strChosenCode = m_page1.m_strLangCode, strChosenName = m_page1.m_strLangName;
        if (m_nCreated == 0) {
            const unsigned short nNumber = CreateRecord();
            if (nNumber == 0)
                return RESULT_NOT_CREATED;
            // The key field is on the server from here on, whatever the updates do.
            m_nCreated = nNumber;
            m_pKeyField->m_nKeyFieldNumber = nNumber;
            m_pKeyField->SetNew(0);
            m_pKeyField->SetCopy(0);
            m_pKeyField->SetNumber(0);
            m_pKeyField->SetName(strName);
        }
        m_page1.m_nKeyFieldNumber = m_page2.m_nKeyFieldNumber = m_nCreated;
        if (UpdateRecord(m_nCreated, 1) != 0)
            return 0;
        strKeep = strName;
        m_page1.m_strName = "*" + strName;
        int rc = 0;
        for (intptr_t i = 0; pLanguages != NULL && i < nLanguages && rc == 0; ++i) {
            CString strCode = AfxReadField(pLanguages[i].code, sizeof pLanguages[i].code);
            if (SameStart(strCode, strChosenCode, 3))
                continue;
            m_page1.m_strLangCode = strCode;
            m_page1.m_strLangName = AfxReadField(pLanguages[i].name, sizeof pLanguages[i].name);
            rc = UpdateRecord(m_nCreated, 0);
        }
        m_page1.m_strName = strName;
        m_page1.m_strLangCode = strChosenCode;
        m_page1.m_strLangName = strChosenName;
        if (rc != 0)
            return 0;
    }
    m_pKeyField->SetNew(0);
    m_pKeyField->SetCopy(0);
    m_pKeyField->SetNumber(0);
    m_pKeyField->SetName(strKeep);
    m_page1.SetModified(FALSE);
    m_page2.SetModified(FALSE);
    if (CWnd *pOK = GetDlgItem(IDOK)) {
        pOK->EnableWindow(FALSE);
        pOK->EnableWindow(TRUE);
    }
    return 1;
}
