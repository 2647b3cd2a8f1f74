// Page 3 of the configuration sheet: the lower and upper limits, values 34, 36, 95 and 97,
// and the switches at 40, 103, 91 and the bits at 121.
#pragma once

#include "library/SAWlcfgPage.h"

class CSAWlcfg3 : public CSAWlcfgPage {
    DECLARE_DYNCREATE(CSAWlcfg3)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 8400,
        IDC_LOWER_LIMIT = 8401,
        IDC_UPPER_LIMIT = 8402,
        IDC_SWITCH40 = 8403,
        IDC_SWITCH103 = 8404,
        IDC_BITS121 = 8405,
        IDC_VALUE36 = 8406,
        IDC_VALUE34 = 8407,
        IDC_VALUE95 = 8408,
        IDC_SWITCH91 = 8409,
        IDC_VALUE97_LABEL = 8410,
        IDC_VALUE97 = 8411,
    };

    CSAWlcfg3();

protected:
    // The fields; 8410 and 8411 enabled only while 8409 is checked. The built-in
    // configuration: read-only.
    void FillPage() override;
    // 8401, 8402 (not above the lower limit: refused with the focus on 8402), the switches,
    // 8407, 8406, 8408, 8409, 8411.
    BOOL StorePage() override;

    void OnSwitch91();

private:
    void EnableValue97();
};
