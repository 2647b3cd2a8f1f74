// Page 1 of the configuration sheet: the name, the two time-outs (shown in seconds), three
// counts and the choice at offset 123.
#pragma once

#include "library/SAWlcfgPage.h"

class CSAWlcfg1 : public CSAWlcfgPage {
    DECLARE_DYNCREATE(CSAWlcfg1)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 8300,
        IDC_NAME = 8301,
        IDC_COUNT52 = 8302,
        IDC_COUNT54 = 8303,
        IDC_CHOICE123_2 = 8304,
        IDC_CHOICE123_1 = 8305,
        IDC_CHOICE123_0 = 8306,
        IDC_COUNT119 = 8307,
        IDC_TIMEOUT115 = 8308,
        IDC_TIMEOUT111 = 8309,
    };

    CSAWlcfg1();

    // The name typed, trimmed and upper-cased; empty before the page is made.
    CString GetNameText() const;

protected:
    // The name: limited to 16 characters (4 on a BAZ library server); a stored configuration
    // shows its name read-only (the built-in one makes the whole page read-only); a new
    // configuration or a copy starts without a name. Then the numbers and the choice.
    void FillPage() override;
    // Name, 8308, 8309, 8302, 8307, 8303, the choice.
    BOOL StorePage() override;

private:
    int m_nShown123 = -1;   // the choice's button shown when the page was filled
};
