// Page 4 of the configuration sheet: the switches at 56, 60 and 99, the first choice (at 64)
// with its access list, and the second choice (at 85) as two pairs of radio buttons.
#pragma once

#include "library/SAWlcfgPage.h"

class CSAAccessListContainer;

class CSAWlcfg4 : public CSAWlcfgPage {
    DECLARE_DYNCREATE(CSAWlcfg4)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 8450,
        IDC_SWITCH56 = 8451,
        IDC_SWITCH60 = 8452,
        IDC_SWITCH99 = 8453,
        IDC_CHOICE64_2 = 8454,
        IDC_CHOICE64_1 = 8455,
        IDC_CHOICE64_3 = 8456,
        IDC_ACCESSLIST = 8457,
        IDC_CHOICE64_0 = 8458,
        IDC_CHOICE85_A0 = 8459,
        IDC_CHOICE85_A1 = 8460,
        IDC_ACCESSLIST_LABEL = 8462,
        IDC_CHOICE85_B0 = 8463,
        IDC_CHOICE85_B1 = 8464,
    };

    CSAWlcfg4();

    CSAAccessListContainer *m_pAccessLists = NULL;   // the sheet's, set before the page is made

protected:
    // The access lists; the switches; the first choice, with the access-list choice enabled
    // only for its button; the second choice; a stored configuration's access list chosen by
    // its exact name. The built-in configuration: read-only.
    void FillPage() override;
    // The access-list name (the choice's button checked: the chosen list, else the one read
    // when none is chosen; otherwise none), the switches, the two choices. The access-list
    // choice without an access list is refused with the focus on the list.
    BOOL StorePage() override;

    void OnChoiceAccessList();
    void OnChoiceOther();

private:
    void EnableAccessList(BOOL bEnable);

    int m_nShown64 = -1;
    int m_nShown85A = -1;
    int m_nShown85B = -1;
};
