// Page 2 of the configuration sheet: the language (chosen by name from the library server's
// languages), the value at offset 107 and flag bits 0 and 1.
#pragma once

#include "library/SAWlcfgPage.h"

class CSALanguageContainer;

class CSAWlcfg2 : public CSAWlcfgPage {
    DECLARE_DYNCREATE(CSAWlcfg2)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 8350,
        IDC_VALUE107 = 8351,
        IDC_LANGUAGE = 8352,
        IDC_FLAG0_CLEAR = 8353,
        IDC_FLAG1 = 8355,
    };

    CSAWlcfg2();

    CSALanguageContainer *m_pLanguages = NULL;   // the sheet's, set before the page is made

protected:
    // The languages by name, the one of the configuration's code chosen (exactly); 8351;
    // bit 0 checked when clear, bit 1 when set. The built-in configuration: read-only.
    void FillPage() override;
    // The chosen language's code (none chosen: the code stays), 8351, the two bits.
    BOOL StorePage() override;
};
