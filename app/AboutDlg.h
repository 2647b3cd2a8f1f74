// CSAAboutDlg: the About box (template 30000). At start-up it doubles as a splash that
// closes itself after a number of ticks of its one-second timer (RunSplash).
#pragma once

#include "afxdlg.h"

// WM_TIMER reaches OnTimer through the window's virtual operation; no other message is
// handled, so the box has no message map of its own.
class CSAAboutDlg : public CDialog {
public:
    enum : UINT {
        IDD = 30000,
        IDC_FIRST_TEXT = 30001,     // statics 30001..30012 get strings 33105..33116
        IDC_LAST_TEXT = 30012,
        STRING_FIRST_TEXT = 33105,
        SPLASH_TIMER_ID = 1,
        SPLASH_TIMER_PERIOD = 1000, // ms
    };

    CSAAboutDlg();
    ~CSAAboutDlg() override;

    // Runs the box as the splash: it closes itself (result 0) after nTicks timer ticks.
    int RunSplash(int nTicks);

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // Fields, in this order.
    BOOL m_bSplash = FALSE;   // running as the start-up splash
    UINT_PTR m_nTimerId = 0;  // the splash timer, 0 when none runs
    int m_nTicks = 0;         // ticks still to run before the splash closes
};
