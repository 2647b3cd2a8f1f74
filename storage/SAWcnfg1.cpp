/*
 * Moves page 1's name, number, text and four time-outs between its edits and the sheet's
 * definition. FillPage shows the time-outs using the sheet's keyword. The sheet calls IsValid on
 * each change. StorePage reads every field on OK and refuses a bad time-out or number with a
 * message before anything reaches the definition.
 */
#include "storage/SAWcnfg1.h"

#include "afxctl.h"
#include "storage/SAObjServerConfig.h"
#include "storage/SAWcnfg.h"

BEGIN_MESSAGE_MAP(CSAWcnfg1, CSAWcnfgPage)
    ON_EN_UPDATE(IDC_NAME, OnChanged)
    ON_EN_UPDATE(IDC_NUMBER, OnChanged)
    ON_EN_UPDATE(IDC_TIMEOUT1, OnChanged)
    ON_EN_UPDATE(IDC_TIMEOUT2, OnChanged)
    ON_EN_UPDATE(IDC_TIMEOUT3, OnChanged)
    ON_EN_UPDATE(IDC_TIMEOUT4, OnChanged)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWcnfg1, CSAPropertyPage)

CSAWcnfg1::CSAWcnfg1() : CSAWcnfgPage(IDD, 1) {}

void CSAWcnfg1::FillPage()
{
    const CSAObjServerConfigDefinition &def = Def();
    const CString strKeyword = Sheet()->Keyword();
    // The edit limits match the definition's field sizes, so typed text cannot outgrow what is
    // stored.
    static_cast<CEdit *>(GetDlgItem(IDC_NAME))->LimitText(CSAObjServerConfigDefinition::NAME_LENGTH);
    static_cast<CEdit *>(GetDlgItem(IDC_NUMBER))->LimitText(NUMBER_LENGTH);
    static_cast<CEdit *>(GetDlgItem(IDC_TEXT))->LimitText(CSAObjServerConfigDefinition::TEXT_LENGTH);
    for (UINT nID : {IDC_TIMEOUT1, IDC_TIMEOUT2, IDC_TIMEOUT3, IDC_TIMEOUT4})
        static_cast<CEdit *>(GetDlgItem(int(nID)))->LimitText(TIMEOUT_LENGTH);
    CSAObjServerConfig *pConfig = Sheet()->m_pConfig;
    // The configuration's own name is cleared for a new or copied one; IsValid refuses the empty
    // name, so OK stays off until a name is typed.
    if (pConfig->IsNewOrCopy())
        pConfig->SetName("");
    SetDlgItemText(IDC_NAME, pConfig->GetName());
    SetDlgItemText(IDC_TEXT, def.m_strText);
    // Shown unsigned: a stored -1 appears as 65535.
    SetDlgItemInt(IDC_NUMBER, uint16_t(def.m_nConfigNumber), FALSE);
    SetDlgItemText(IDC_TIMEOUT1, SATimeoutText(def.m_nTimeout1, strKeyword));
    SetDlgItemText(IDC_TIMEOUT2, SATimeoutText(def.m_nTimeout2, strKeyword));
    SetDlgItemText(IDC_TIMEOUT3, SATimeoutText(def.m_nTimeout3, strKeyword));
    SetDlgItemText(IDC_TIMEOUT4, SATimeoutText(def.m_nTimeout4, strKeyword));
}

bool CSAWcnfg1::IsValid(const CString &strKeyword) const
{
    CString strName = Text(IDC_NAME);
    strName.MakeUpper();
    if (strName.IsEmpty())
        return false;
    // Only the low 16 bits are tested. 0 and 65536 fail; 70000 (low bits 4464) passes here and is
    // refused later by StorePage.
    if ((Number(IDC_NUMBER) & 0xFFFF) == 0)
        return false;
    if (!SAIsValidTimeoutText(Text(IDC_TIMEOUT2), strKeyword) || !SAIsValidTimeoutText(Text(IDC_TIMEOUT3), strKeyword))
        return false;
    const CString str4 = Text(IDC_TIMEOUT4);
    // The fourth time-out also needs a leading number of at least MIN_TIMEOUT4: 20 fails, 30
    // passes.
    if (!SAIsValidTimeoutText(str4, strKeyword) || SALeadingNumber(str4) < MIN_TIMEOUT4)
        return false;
    return SAIsValidTimeoutText(Text(IDC_TIMEOUT1), strKeyword);
}

BOOL CSAWcnfg1::StorePage()
{
    CSAObjServerConfigDefinition &def = Def();
    const CString strKeyword = Sheet()->Keyword();
    // Every time-out is read before anything is stored: one that does not fit is refused
    // with a message, and the definition keeps what it had.
    struct Field {
        UINT nID;
        int64_t CSAObjServerConfigDefinition::*pField;
    };
    // The time-outs are read in this order (1, 2, 4, 3), so the first unreadable one in this order
    // is the one refused and focused.
    const Field fields[] = {
        {IDC_TIMEOUT1, &CSAObjServerConfigDefinition::m_nTimeout1},
        {IDC_TIMEOUT2, &CSAObjServerConfigDefinition::m_nTimeout2},
        {IDC_TIMEOUT4, &CSAObjServerConfigDefinition::m_nTimeout4},
        {IDC_TIMEOUT3, &CSAObjServerConfigDefinition::m_nTimeout3},
    };
    int64_t values[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!SAReadTimeout(Text(fields[i].nID), strKeyword, values[i])) {
            Refuse(fields[i].nID);
            return FALSE;
        }
    // The number is kept in 16 bits and shown as 1 to 65535: a number beyond them (70000 would
    // be kept as 4464) is refused, not wrapped.
    const int nNumber = Number(IDC_NUMBER);
    if (nNumber < 1 || nNumber > int(MAX_NUMBER)) {
        Refuse(IDC_NUMBER);
        return FALSE;
    }
    def.m_strNewName = Text(IDC_NAME);
    def.m_strNewName.MakeUpper();
    // Through 16 unsigned bits into a signed field: 65535 is kept as -1, and FillPage's unsigned
    // cast shows it as 65535 again.
    def.m_nConfigNumber = int16_t(uint16_t(nNumber));
    def.m_strText = Text(IDC_TEXT);
    for (int i = 0; i < 4; ++i)
        def.*fields[i].pField = values[i];
    return TRUE;
}
