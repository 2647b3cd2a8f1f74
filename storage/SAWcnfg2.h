// CSAWcnfg2: page 2 of the object-server configuration sheet (template 2160): two values
// (1 to 1000) and three durations in hours and minutes (a whole day as 24 hours).
#pragma once

#include "storage/SAWcnfgPage.h"

class CSAWcnfg2 : public CSAWcnfgPage {
    DECLARE_DYNCREATE(CSAWcnfg2)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2160,
        IDC_SPIN1_HOURS = 2162,
        IDC_SPIN1_MINUTES = 2163,
        IDC_SPIN3_HOURS = 2165,
        IDC_SPIN3_MINUTES = 2166,
        IDC_SPIN2_HOURS = 2168,
        IDC_SPIN2_MINUTES = 2169,
        IDC_VALUE1 = 2170,
        IDC_VALUE2 = 2171,
        IDC_DURATION1_HOURS = 2173,
        IDC_DURATION1_MINUTES = 2174,
        IDC_DURATION3_HOURS = 2176,
        IDC_DURATION3_MINUTES = 2177,
        IDC_DURATION2_HOURS = 2179,
        IDC_DURATION2_MINUTES = 2180,
        VALUE_LENGTH = 4,
        PART_LENGTH = 2,
        MAX_VALUE = 1000,
    };

    CSAWcnfg2();

    bool IsValid() const;
    // Re-checks every opened page.
    virtual void OnEditChange(UINT nID);

protected:
    void FillPage() override;
    BOOL StorePage() override;

private:
    void ShowDuration(UINT nHoursSpin, UINT nMinutesSpin, int16_t nMinutes);
    int16_t GetDuration(UINT nHours, UINT nMinutes) const;
};
