// CSAAboutDlg: the About box and the start-up splash.
#include "app/AboutDlg.h"

#include "afxres.h"
#include "afxsvc.h"

CSAAboutDlg::CSAAboutDlg() : CDialog(IDD, nullptr) {}

CSAAboutDlg::~CSAAboutDlg() = default;

int CSAAboutDlg::RunSplash(int nTicks)
{
    // Set before DoModal because OnInitDialog, which runs inside it, reads m_bSplash to decide
    // whether to start the timer.
    m_nTicks = nTicks;
    m_bSplash = TRUE;
    return int(DoModal());
}

BOOL CSAAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Fills the twelve statics in order, one string per control: control 30001 plus i gets string
    // 33105 plus i.
    for (UINT i = 0; i <= IDC_LAST_TEXT - IDC_FIRST_TEXT; ++i)
        SetDlgItemText(int(IDC_FIRST_TEXT + i), LoadResString(STRING_FIRST_TEXT + i));
    if (m_bSplash)
        m_nTimerId = SetTimer(SPLASH_TIMER_ID, SPLASH_TIMER_PERIOD);
    return TRUE;
}

void CSAAboutDlg::OnTimer(UINT_PTR nIDEvent)
{
    CDialog::OnTimer(nIDEvent);
    // At zero the timer is killed before EndDialog, so no tick arrives while the box closes.
    if (--m_nTicks == 0) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
        EndDialog(0);
        m_bSplash = FALSE;
    }
}
