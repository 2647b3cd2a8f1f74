/*
 * Moves page 3's weekly schedule between its rows and the definition, one row per day. Each row's
 * start time is text, and its window length is shown as hours and minutes spins. Editing a row's
 * hours to 24 zeroes and disables that row's minutes. StorePage keeps a whole day as 1440 minutes
 * whatever the minutes field holds.
 */
#include "storage/SAWcnfg3.h"

#include "afxctl.h"
#include "storage/SAWcnfg.h"

BEGIN_MESSAGE_MAP(CSAWcnfg3, CSAWcnfgPage)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_START, IDC_START + 6, OnChangedRange)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_MINUTES, IDC_MINUTES + 6, OnChangedRange)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_HOURS, IDC_HOURS + 6, OnHoursChanged)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWcnfg3, CSAPropertyPage)

CSAWcnfg3::CSAWcnfg3() : CSAWcnfgPage(IDD, 3) {}

void CSAWcnfg3::OnChangedRange(UINT)
{
    OnChanged();
}

void CSAWcnfg3::FillPage()
{
    const CSAObjServerConfigDefinition &def = Def();
    // For each day, its controls sit at each base ID plus the day index.
    for (UINT i = 0; i < CSAObjServerConfigDefinition::DAYS; ++i) {
        static_cast<CEdit *>(GetDlgItem(int(IDC_START + i)))->LimitText(START_LENGTH);
        static_cast<CEdit *>(GetDlgItem(int(IDC_HOURS + i)))->LimitText(PART_LENGTH);
        static_cast<CEdit *>(GetDlgItem(int(IDC_MINUTES + i)))->LimitText(PART_LENGTH);
        auto *pHours = static_cast<CSpinButtonCtrl *>(GetDlgItem(int(IDC_HOURS_SPIN + i)));
        auto *pMinutes = static_cast<CSpinButtonCtrl *>(GetDlgItem(int(IDC_MINUTES_SPIN + i)));
        pHours->SetRange(0, 24);
        pMinutes->SetRange(0, 59);
        const QV3_CONFIGDAY &day = def.m_days[i];
        SetDlgItemText(int(IDC_START + i), SAFormatTime(day.hh, day.mm));
        // Read as unsigned 16 bits and split: 1440 shows 24 h 0 min, 90 shows 1 h 30 min.
        const int nMinutes = uint16_t(day.minutes);
        pHours->SetPos(nMinutes / 60);
        pMinutes->SetPos(nMinutes % 60);
    }
}

void CSAWcnfg3::OnHoursChanged(UINT nID)
{
    // Notifications can come with no page window; nothing is done then.
    if (GetSafeHwnd() == NULL)
        return;
    // The day index within the row of hours edits, used to find that day's minutes edit and spin.
    const UINT i = nID - IDC_HOURS;
    CWnd *pMinutes = GetDlgItem(int(IDC_MINUTES + i));
    auto *pSpin = static_cast<CSpinButtonCtrl *>(GetDlgItem(int(IDC_MINUTES_SPIN + i)));
    if (pMinutes != NULL && pSpin != NULL) {
        // Only exactly 24 counts as the whole day; 23 keeps the minutes enabled.
        const BOOL bWholeDay = Number(nID) == 24;
        if (bWholeDay)
            pSpin->SetPos(0);
        pMinutes->EnableWindow(!bWholeDay);
        pSpin->EnableWindow(!bWholeDay);
    }
    OnChanged();
}

bool CSAWcnfg3::IsValid() const
{
    for (UINT i = 0; i < CSAObjServerConfigDefinition::DAYS; ++i) {
        CString strStart;
        GetDlgItemText(int(IDC_START + i), strStart);
        if (!SAIsValidTimeOfDay(strStart))
            return false;
        const int nHours = Number(IDC_HOURS + i);
        const int nMinutes = Number(IDC_MINUTES + i);
        // Hours 0 to 24 and minutes 0 to 59; the first bad row ends the check.
        if (nHours < 0 || nHours > 24 || nMinutes < 0 || nMinutes > 59)
            return false;
    }
    return true;
}

BOOL CSAWcnfg3::StorePage()
{
    CSAObjServerConfigDefinition &def = Def();
    for (UINT i = 0; i < CSAObjServerConfigDefinition::DAYS; ++i) {
        QV3_CONFIGDAY &day = def.m_days[i];
        CString strStart;
        GetDlgItemText(int(IDC_START + i), strStart);
        // SAParseTime writes the start time's hour and minute straight into the day record.
        SAParseTime(strStart, day.hh, day.mm);
        const int nHours = Number(IDC_HOURS + i);
        // 24 hours ignores the minutes field: 24 h with 15 min stored still gives 1440; 1 h 30
        // gives 90.
        day.minutes = int16_t(nHours * 60 + (nHours == 24 ? 0 : Number(IDC_MINUTES + i)));
    }
    return TRUE;
}
