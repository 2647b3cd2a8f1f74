// CSAWcnfg3: page 3 of the object-server configuration sheet (template 2185): the weekly
// schedule, one row per day: the start time (h:mm or hh:mm) and the window's length in hours
// (24: the whole day, minutes then 0 and disabled) and minutes.
#pragma once

#include "storage/SAWcnfgPage.h"

class CSAWcnfg3 : public CSAWcnfgPage {
    DECLARE_DYNCREATE(CSAWcnfg3)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2185,
        IDC_START = 2186,          // + day
        IDC_HOURS_SPIN = 2193,     // + day
        IDC_MINUTES_SPIN = 2200,   // + day
        IDC_HOURS = 2207,          // + day
        IDC_MINUTES = 2214,        // + day
        START_LENGTH = 5,
        PART_LENGTH = 2,
    };

    CSAWcnfg3();

    bool IsValid() const;
    // A day's hours changed: 24 sets its minutes to 0 and disables them; else they are enabled.
    void OnHoursChanged(UINT nID);

protected:
    void FillPage() override;
    BOOL StorePage() override;

private:
    void OnChangedRange(UINT nID);
};
