// The end of the session from outside: SIGTERM, SIGINT and SIGHUP (a desktop logout, a kill,
// Ctrl+C in a terminal) end the program as File > Exit does, so that the main window's
// destruction logs off and closes the stores instead of leaving the session on the server.
//
// The handler only writes the signal number into a pipe (the one async-signal-safe thing it
// needs); a socket notifier reads it in the event loop, where the real work may run.
#include "afxdlg.h"
#include "afxframe.h"
#include "afxwin.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
QPointer<QTimer> g_ending;   // the end sequence while it runs

extern "C" void afxOnEndSignal(int sig)
{
    const int savedErrno = errno;
    const unsigned char c = static_cast<unsigned char>(sig);
    ssize_t n = ::write(g_signalPipe[1], &c, 1);   // a full pipe already holds a request
    (void)n;
    errno = savedErrno;
}

// Cancels the innermost modal window (dialog, sheet or message box) or, once none is left,
// closes the main window as File > Exit does. Runs again until the main window is gone,
// because what runs after a cancelled dialog may open the next one.
void endStep(QTimer *timer)
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        CWnd *w = CWnd::FromWidget(modal);
        if (auto *dlg = dynamic_cast<CDialog *>(w))
            dlg->EndDialog(IDCANCEL);
        else if (auto *sheet = dynamic_cast<CPropertySheet *>(w))
            sheet->EndDialog(IDCANCEL);
        else if (auto *box = qobject_cast<QDialog *>(modal))
            box->reject();
        else
            modal->close();
        return;
    }
    CWinApp *app = AfxGetApp();
    if (app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) {
        app->OnAppExit();
        return;
    }
    timer->stop();
    timer->deleteLater();
}

void beginEnd()
{
    if (g_ending)
        return;
    g_ending = new QTimer(qApp);
    g_ending->setInterval(10);
    QTimer *t = g_ending;
    QObject::connect(t, &QTimer::timeout, t, [t]() { endStep(t); });
    t->start();
}

} // namespace

void AfxInstallEndSignals()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    installed = true;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, []() {
        unsigned char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        beginEnd();
    });
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        ::sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN)
            continue;   // started ignoring it (nohup): it stays ignored
        struct sigaction sa {};
        sa.sa_handler = afxOnEndSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(sig, &sa, nullptr);
    }
}

void AfxFinishEndSignals()
{
    if (g_signalPipe[0] >= 0) {
        unsigned char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
    }
    if (QTimer *t = g_ending) {
        g_ending = nullptr;
        t->stop();
        t->deleteLater();
    }
}
