// CSAWcnfg1: page 1 of the object-server configuration sheet (template 2150): the name, the
// number, the text and the four time-outs (seconds, or the keyword for none).
#pragma once

#include "storage/SAWcnfgPage.h"

class CSAWcnfg1 : public CSAWcnfgPage {
    DECLARE_DYNCREATE(CSAWcnfg1)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2150,
        IDC_TEXT = 2151,
        IDC_NAME = 2152,
        IDC_NUMBER = 2153,
        IDC_TIMEOUT1 = 2154,
        IDC_TIMEOUT2 = 2155,
        IDC_TIMEOUT3 = 2156,
        IDC_TIMEOUT4 = 2157,
        NUMBER_LENGTH = 5,
        MAX_NUMBER = 65535,  // the number is kept in 16 bits, shown unsigned
        TIMEOUT_LENGTH = 15,
        MIN_TIMEOUT4 = 30,   // seconds; the fourth time-out never takes the keyword
    };

    CSAWcnfg1();

    // Whether the page's controls are valid (the first test that fails ends the check).
    bool IsValid(const CString &strKeyword) const;

protected:
    void FillPage() override;
    BOOL StorePage() override;
};
