/*
 * Moves page 2's two values and three durations between the edits and the definition. Each
 * duration is shown through an hours spin and a minutes spin and stored as a single count of
 * minutes. Any edit change makes the sheet weigh the pages again. IsValid checks the ranges, and
 * StorePage writes everything on OK without refusing.
 */
#include "storage/SAWcnfg2.h"

#include "afxctl.h"
#include "storage/SAWcnfg.h"

BEGIN_MESSAGE_MAP(CSAWcnfg2, CSAWcnfgPage)
    ON_EN_UPDATE(IDC_VALUE1, OnChanged)
    ON_EN_UPDATE(IDC_VALUE2, OnChanged)
    ON_CONTROL_RANGE(EN_UPDATE, 2172, IDC_DURATION2_MINUTES, OnEditChange)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWcnfg2, CSAPropertyPage)

CSAWcnfg2::CSAWcnfg2() : CSAWcnfgPage(IDD, 2) {}

void CSAWcnfg2::OnEditChange(UINT)
{
    OnChanged();
}

void CSAWcnfg2::ShowDuration(UINT nHoursSpin, UINT nMinutesSpin, int16_t nMinutes)
{
    int nHours = 0, nMins = 0;
    // SASplitDuration turns the stored minutes into the hours and minutes that the spins show.
    SASplitDuration(nMinutes, nHours, nMins);
    static_cast<CSpinButtonCtrl *>(GetDlgItem(int(nHoursSpin)))->SetPos(nHours);
    static_cast<CSpinButtonCtrl *>(GetDlgItem(int(nMinutesSpin)))->SetPos(nMins);
}

int16_t CSAWcnfg2::GetDuration(UINT nHours, UINT nMinutes) const
{
    // Hours times 60 plus minutes: 2 and 30 give 150, 24 and 0 give 1440.
    return int16_t(Number(nHours) * 60 + Number(nMinutes));
}

void CSAWcnfg2::FillPage()
{
    const CSAObjServerConfigDefinition &def = Def();
    for (UINT nID : {IDC_VALUE1, IDC_VALUE2})
        static_cast<CEdit *>(GetDlgItem(int(nID)))->LimitText(VALUE_LENGTH);
    for (UINT nID : {IDC_DURATION1_HOURS, IDC_DURATION1_MINUTES, IDC_DURATION3_HOURS, IDC_DURATION3_MINUTES,
                     IDC_DURATION2_HOURS, IDC_DURATION2_MINUTES})
        static_cast<CEdit *>(GetDlgItem(int(nID)))->LimitText(PART_LENGTH);
    // Hours up to 24, so that a whole day is shown and kept as one.
    for (UINT nID : {IDC_SPIN1_HOURS, IDC_SPIN3_HOURS, IDC_SPIN2_HOURS})
        static_cast<CSpinButtonCtrl *>(GetDlgItem(int(nID)))->SetRange(0, 24);
    for (UINT nID : {IDC_SPIN1_MINUTES, IDC_SPIN3_MINUTES, IDC_SPIN2_MINUTES})
        static_cast<CSpinButtonCtrl *>(GetDlgItem(int(nID)))->SetRange(0, 59);
    ShowDuration(IDC_SPIN1_HOURS, IDC_SPIN1_MINUTES, def.m_nDuration1);
    ShowDuration(IDC_SPIN3_HOURS, IDC_SPIN3_MINUTES, def.m_nDuration3);
    ShowDuration(IDC_SPIN2_HOURS, IDC_SPIN2_MINUTES, def.m_nDuration2);
    // Shown unsigned, as FillPage on page 1 does for the number.
    SetDlgItemInt(IDC_VALUE1, uint16_t(def.m_nValue1), FALSE);
    SetDlgItemInt(IDC_VALUE2, uint16_t(def.m_nValue2), FALSE);
}

bool CSAWcnfg2::IsValid() const
{
    for (UINT nID : {IDC_VALUE1, IDC_VALUE2}) {
        // Cast to 16 unsigned bits before the range test: -1 becomes 65535 and fails, 1001 fails,
        // 1 to 1000 pass.
        const unsigned n = uint16_t(Number(nID));
        if (n < 1 || n > MAX_VALUE)
            return false;
    }
    // Each duration's hours and minutes must pass SAIsValidDuration; the first failing pair ends
    // the check.
    return SAIsValidDuration(Number(IDC_DURATION1_HOURS), Number(IDC_DURATION1_MINUTES)) &&
           SAIsValidDuration(Number(IDC_DURATION3_HOURS), Number(IDC_DURATION3_MINUTES)) &&
           SAIsValidDuration(Number(IDC_DURATION2_HOURS), Number(IDC_DURATION2_MINUTES));
}

BOOL CSAWcnfg2::StorePage()
{
    CSAObjServerConfigDefinition &def = Def();
    // The durations do not depend on each other, so the order of storing does not matter.
    def.m_nDuration3 = GetDuration(IDC_DURATION3_HOURS, IDC_DURATION3_MINUTES);
    def.m_nDuration1 = GetDuration(IDC_DURATION1_HOURS, IDC_DURATION1_MINUTES);
    def.m_nDuration2 = GetDuration(IDC_DURATION2_HOURS, IDC_DURATION2_MINUTES);
    // Already bounded by IsValid to 1 to 1000, so the value fits the signed 16-bit field.
    def.m_nValue1 = int16_t(Number(IDC_VALUE1));
    def.m_nValue2 = int16_t(Number(IDC_VALUE2));
    return TRUE;
}
