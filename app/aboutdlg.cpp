// CSAAboutDlg: the About box and the start-up splash.
#include "app/aboutdlg.h"

#include "afxres.h"
#include "afxsvc.h"

// Routes WM_TIMER to OnTimer.
BEGIN_MESSAGE_MAP(CSAAboutDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSAAboutDlg::CSAAboutDlg() : CDialog(IDD, nullptr) {}

CSAAboutDlg::~CSAAboutDlg()
{
    // A splash closed before its last tick still has a live timer.
    if (m_nTimerId)
        AfxKillTimer(this, m_nTimerId);
}

int CSAAboutDlg::RunSplash(int nTicks)
{
    m_nTicks = nTicks;
    m_bSplash = TRUE;
    // DoModal's result; a splash closed by the timer gives 0.
    return int(DoModal());
}

BOOL CSAAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The range is inclusive: control IDC_FIRST_TEXT + i gets string STRING_FIRST_TEXT + i.
    for (UINT i = 0; i <= IDC_LAST_TEXT - IDC_FIRST_TEXT; ++i)
        SetDlgItemText(int(IDC_FIRST_TEXT + i), LoadResString(STRING_FIRST_TEXT + i));
    if (m_bSplash)
        m_nTimerId = AfxSetTimer(this, SPLASH_TIMER_ID, SPLASH_TIMER_PERIOD,
                                 [this](UINT_PTR nIDEvent) { OnTimer(nIDEvent); });
    return TRUE;
}

void CSAAboutDlg::OnTimer(UINT_PTR nIDEvent)
{
    CDialog::OnTimer(nIDEvent);
    // One tick per timer period: RunSplash(2) closes on the second tick.
    if (--m_nTicks == 0) {
        AfxKillTimer(this, m_nTimerId);
        m_nTimerId = 0;
        EndDialog(0);
        m_bSplash = FALSE;
    }
}
