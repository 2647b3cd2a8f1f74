/*
 * Provides framework services on Qt: the application name, message boxes, a nested wait cursor,
 * timers keyed by owner and id, beeps, a help window and starting child programs. Message boxes,
 * beeps, help and spawning first check CAfxRecorder::Current() and, when it exists, hand the call
 * there instead of the screen or the system. When no recorder exists, message boxes may also go to
 * a log file named by an environment variable, or to stderr when there is no display. Timers live
 * in one map of shared entries; each runs on a QTimer, or, while a CVirtualClock is current, only
 * when that clock's Advance reaches it.
 */
#include "afxsvc.h"
#include "afxhelpwnd.h"
#include "afxres.h"
#include "afxseams.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <map>
#include <memory>

// ---------------------------------------------------------------------------------------
// Application name

namespace {
// Function-local statics: appName holds the name set explicitly, and appNameShown holds the
// fallback, which is rebuilt on every call while no name is set.
CString &appName()
{
    static CString name;
    return name;
}
CString &appNameShown()
{
    static CString shown;
    return shown;
}
// A message id that applies only to the next AfxMessageBox call, which reads it and resets it to
// 0.
UINT g_nextMessageBoxId = 0;
} // namespace

const char *AfxGetAppName()
{
    if (!appName().IsEmpty())
        return appName();
    // An application without a name of its own is called by its title in the resource
    // library (the title its main window shows), else by the program's name.
    appNameShown() = LoadResString(AFX_IDS_APP_TITLE);
    if (appNameShown().IsEmpty())
        appNameShown() = CString::FromQString(QCoreApplication::applicationName());
    return appNameShown();
}

void AfxSetAppName(const char *name) { appName() = name ? name : ""; }

// ---------------------------------------------------------------------------------------
// Message boxes

int AfxDefaultMessageBoxAnswer(UINT style)
{
    // The sets are indexed by the MB_TYPEMASK value in the order the comments show; the
    // default-button bits, shifted down by 8, index into the set. A value of 1 with MB_YESNO gives
    // IDNO, and an unknown type or an index past the set falls back to the first button.
    static const std::vector<int> buttons[] = {
        {IDOK},                    // MB_OK
        {IDOK, IDCANCEL},          // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE}, // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},   // MB_YESNOCANCEL
        {IDYES, IDNO},             // MB_YESNO
        {IDRETRY, IDCANCEL},       // MB_RETRYCANCEL
    };
    UINT type = style & MB_TYPEMASK;
    const std::vector<int> &set = type < 6 ? buttons[type] : buttons[0];
    size_t def = (style & MB_DEFMASK) >> 8;
    return set[def < set.size() ? def : 0];
}

namespace {

// There is no display without a widget application, or on the offscreen and minimal platforms.
bool noDisplay()
{
    QString p = QGuiApplication::platformName();
    return !qobject_cast<QApplication *>(QCoreApplication::instance()) || p == QLatin1String("offscreen")
        || p == QLatin1String("minimal");
}

// Escapes newline, tab and backslash, so each box stays one tab-separated log line and the
// escaping can be undone.
CString escapeForLog(const CString &text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

} // namespace

int AfxRunMessageBox(const CString &text, UINT style)
{
    QMessageBox box;
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    box.setWindowTitle(QString::fromLatin1(AfxGetAppName()));
    box.setText(text.ToQString());
    // Plain text, so text that looks like markup is shown as written.
    box.setTextFormat(Qt::PlainText);
    struct Button {
        int id;
        QMessageBox::StandardButton std;
    };
    // Must stay in the same order as the table in AfxDefaultMessageBoxAnswer, so that the default
    // id found there matches a button here.
    static const std::vector<Button> sets[] = {
        {{IDOK, QMessageBox::Ok}},
        {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}},
        {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}},
        {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}},
        {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}},
        {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}},
    };
    UINT type = style & MB_TYPEMASK;
    const std::vector<Button> &set = type < 6 ? sets[type] : sets[0];
    int def = AfxDefaultMessageBoxAnswer(style);
    for (const Button &b : set) {
        QPushButton *pb = box.addButton(b.std);
        if (b.id == def)
            box.setDefaultButton(pb);
        // Escape means Cancel, or the only button of a one-button box.
        if (b.id == IDCANCEL || (set.size() == 1))
            box.setEscapeButton(pb);
    }
    // Parenting to the running modal dialog or the active window keeps the box above it; without
    // either, the box is top-level.
    if (QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow()) {
        box.setParent(owner, Qt::Dialog);
    }
    // The normal cursor is shown while the user answers, and the wait cursor state is restored
    // afterwards.
    AfxSuspendWaitCursor();
    box.exec();
    AfxResumeWaitCursor();
    QAbstractButton *clicked = box.clickedButton();
    for (const Button &b : set)
        if (clicked && box.standardButton(clicked) == b.std)
            return b.id;
    // Closed without a button (only boxes with a Cancel or a single button allow it).
    return set.size() == 1 ? set[0].id : IDCANCEL;
}

int AfxMessageBox(const char *text, UINT style, UINT helpId)
{
    CString t(text ? text : "");
    // The noted id is taken and cleared before any branch, so it never carries over to a later
    // box.
    UINT noted = g_nextMessageBoxId;
    g_nextMessageBoxId = 0;
    if (CAfxRecorder *rec = CAfxRecorder::Current()) {
        int answer = rec->OnMessageBox(t, style, helpId);
        rec->messageBoxes.back().messageId = noted;
        return answer;
    }
    // With a log file named, each box is appended as style, tab and escaped text, and the default
    // answer is returned without any UI, even when the file cannot be opened.
    if (const char *log = std::getenv("VLT_TEST_MESSAGEBOX_LOG"); log && *log) {
        if (FILE *f = std::fopen(log, "a")) {
            std::fprintf(f, "%u\t%s\n", style, escapeForLog(t).GetString());
            std::fclose(f);
        }
        return AfxDefaultMessageBoxAnswer(style);
    }
    if (noDisplay()) {
        // Nobody can answer a box without a display: say what it said and take its default.
        std::fprintf(stderr, "[message box, style %u, answered %d] %s\n", style, AfxDefaultMessageBoxAnswer(style),
                     t.GetString());
        return AfxDefaultMessageBoxAnswer(style);
    }
    return AfxRunMessageBox(t, style);
}

int AfxMessageBox(UINT idPrompt, UINT style, UINT helpId)
{
    // A help id of UINT(-1) means the prompt id is used as the help id.
    return AfxMessageBox(LoadResString(idPrompt), style, helpId == UINT(-1) ? idPrompt : helpId);
}

void AfxNoteMessageBoxId(UINT messageId) { g_nextMessageBoxId = messageId; }

// ---------------------------------------------------------------------------------------
// Wait cursor

namespace {
// Nesting counts for Begin/End and Suspend/Resume; g_waitShown records whether one override cursor
// of ours is pushed on Qt's stack, so it is popped exactly once.
int g_waitCount = 0;
int g_waitSuspended = 0;
bool g_waitShown = false;

void updateWaitCursor()
{
    // Begin, Begin, End leaves a count of 1, so the cursor stays shown unless it is suspended or
    // no GUI application exists.
    bool want = g_waitCount > 0 && g_waitSuspended == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (want == g_waitShown)
        return;
    if (want)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    g_waitShown = want;
}
} // namespace

void AfxBeginWaitCursor()
{
    ++g_waitCount;
    updateWaitCursor();
}

void AfxEndWaitCursor()
{
    // Extra End calls stop at zero instead of going negative.
    if (g_waitCount > 0)
        --g_waitCount;
    updateWaitCursor();
}

void AfxSuspendWaitCursor()
{
    ++g_waitSuspended;
    updateWaitCursor();
}

void AfxResumeWaitCursor()
{
    if (g_waitSuspended > 0)
        --g_waitSuspended;
    updateWaitCursor();
}

int AfxGetWaitCursorCount() { return g_waitCount; }
bool AfxIsWaitCursorShown() { return g_waitShown; }

void CWaitCursor::Restore()
{
    // Our wait cursor is still the top override, so nothing needs doing.
    if (g_waitShown && QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
        return;
    if (g_waitShown) // someone else replaced the cursor: put ours on top again
        g_waitShown = false;
    updateWaitCursor();
}

// ---------------------------------------------------------------------------------------
// Timers

namespace {

// Keyed by owner and id; period is at least 10 ms; a timer uses either qtimer or clock, and due
// and seq are only used by the virtual clock.
struct TimerEntry {
    const void *owner = nullptr;
    UINT_PTR id = 0;
    UINT period = 10;
    AfxTimerProc callback;
    QTimer *qtimer = nullptr;
    CVirtualClock *clock = nullptr;
    qint64 due = 0;
    quint64 seq = 0;
};

using TimerKey = std::pair<const void *, UINT_PTR>;
// The ordered key groups each owner's timers together, which AfxKillAllTimers relies on.
std::map<TimerKey, std::shared_ptr<TimerEntry>> &timers()
{
    static std::map<TimerKey, std::shared_ptr<TimerEntry>> t;
    return t;
}
quint64 g_timerSeq = 0;
// Automatic ids count up from above 0x7F00, skipping ids the same owner already uses.
UINT_PTR g_nextTimerId = 0x7F00;

void dropTimer(const std::shared_ptr<TimerEntry> &e)
{
    if (e->qtimer) {
        e->qtimer->stop();
        // Deleted later because this may run inside that QTimer's own timeout, when a callback
        // kills its own timer.
        e->qtimer->deleteLater();
        e->qtimer = nullptr;
    }
    e->clock = nullptr;
}

void fire(const std::shared_ptr<TimerEntry> &e)
{
    // The copy keeps the callable alive even if the callback replaces its entry's callback or
    // erases the entry from the map.
    AfxTimerProc cb = e->callback; // the callback may kill or replace its own timer
    cb(e->id);
}

} // namespace

UINT_PTR AfxSetTimer(const void *owner, UINT_PTR id, UINT ms, AfxTimerProc callback)
{
    if (!callback)
        return 0;
    // An id of 0 asks for a fresh id.
    if (id == 0) {
        while (timers().count({owner, ++g_nextTimerId}))
            ;
        id = g_nextTimerId;
    }
    // Setting an existing owner and id replaces that timer, so the old one is stopped first.
    AfxKillTimer(owner, id);
    auto e = std::make_shared<TimerEntry>();
    e->owner = owner;
    e->id = id;
    e->period = ms < 10 ? 10 : ms;
    e->callback = std::move(callback);
    e->seq = ++g_timerSeq;
    if (CVirtualClock *clock = CVirtualClock::Current()) {
        e->clock = clock;
        e->due = clock->Now() + e->period;
    } else {
        e->qtimer = new QTimer;
        e->qtimer->setInterval(int(e->period));
        // A weak pointer, so a timeout already queued for a killed timer finds the entry gone and
        // does nothing.
        std::weak_ptr<TimerEntry> weak = e;
        QObject::connect(e->qtimer, &QTimer::timeout, [weak] {
            if (auto locked = weak.lock())
                fire(locked);
        });
        e->qtimer->start();
    }
    timers()[{owner, id}] = e;
    return id;
}

BOOL AfxKillTimer(const void *owner, UINT_PTR id)
{
    auto it = timers().find({owner, id});
    if (it == timers().end())
        return FALSE;
    dropTimer(it->second);
    timers().erase(it);
    return TRUE;
}

void AfxKillAllTimers(const void *owner)
{
    auto &t = timers();
    // With unsigned ids, (owner, 0) is the first possible key of that owner.
    for (auto it = t.lower_bound({owner, 0}); it != t.end() && it->first.first == owner;) {
        dropTimer(it->second);
        it = t.erase(it);
    }
}

namespace {
CVirtualClock *g_clock = nullptr;
}

// Clocks nest: each becomes current until it is destroyed, and then the previous one returns, so
// they must be destroyed in reverse order of construction.
CVirtualClock::CVirtualClock() : m_prev(g_clock) { g_clock = this; }

CVirtualClock::~CVirtualClock()
{
    // Drops this clock's timers so no entry is left pointing at a destroyed clock.
    auto &t = timers();
    for (auto it = t.begin(); it != t.end();) {
        if (it->second->clock == this) {
            dropTimer(it->second);
            it = t.erase(it);
        } else {
            ++it;
        }
    }
    g_clock = m_prev;
}

CVirtualClock *CVirtualClock::Current() { return g_clock; }

int CVirtualClock::ActiveTimers() const
{
    int n = 0;
    for (const auto &kv : timers())
        n += kv.second->clock == this;
    return n;
}

// Each round picks this clock's earliest timer due by target, with ties going to the older timer.
// Before firing, it sets now to that due time and moves due on by one period; the scan repeats
// because callbacks may change the map. With period 10 and due 10, Advance(25) from 0 fires at 10
// and 20, leaves due at 30 and ends at 25.
void CVirtualClock::Advance(UINT ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        std::shared_ptr<TimerEntry> next;
        for (const auto &kv : timers()) {
            const auto &e = kv.second;
            if (e->clock != this || e->due > target)
                continue;
            if (!next || e->due < next->due || (e->due == next->due && e->seq < next->seq))
                next = e;
        }
        if (!next)
            break;
        m_now = next->due;
        next->due += next->period;
        fire(next);
    }
    m_now = target;
}

// ---------------------------------------------------------------------------------------
// Beep

BOOL MessageBeep(UINT type)
{
    if (CAfxRecorder *rec = CAfxRecorder::Current()) {
        rec->beeps.push_back(type);
        return TRUE;
    }
    if (!noDisplay())
        QApplication::beep();
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Help

namespace {
CString &helpFile()
{
    static CString f("vltlom.hlp");
    return f;
}
CHelpWindow *g_helpWindow = nullptr;
} // namespace

void AfxSetHelpFilePath(const char *fileName) { helpFile() = fileName ? fileName : ""; }
const char *AfxGetHelpFilePath() { return helpFile(); }
CHelpWindow *AfxGetHelpWindow() { return g_helpWindow; }

BOOL AfxWinHelp(DWORD_PTR data, UINT command)
{
    if (CAfxRecorder *rec = CAfxRecorder::Current()) {
        rec->helpCalls.push_back({data, command});
        return TRUE;
    }
    // HELP_QUIT closes an existing window but never creates one.
    if (command == HELP_QUIT) {
        if (g_helpWindow)
            g_helpWindow->close();
        return TRUE;
    }
    if (!g_helpWindow) {
        g_helpWindow = new CHelpWindow;
        // The pointer is cleared on destruction, so the next call builds a new window.
        QObject::connect(g_helpWindow, &QObject::destroyed, [] { g_helpWindow = nullptr; });
    }
    // Help asked for from a modal dialog must be usable while that dialog runs: the window
    // becomes the dialog's own (unblocked, above it), and free again once no dialog runs.
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *owner = modal && modal != g_helpWindow ? modal : nullptr;
    if (g_helpWindow->parentWidget() != owner) {
        const Qt::WindowFlags flags = g_helpWindow->windowFlags();
        const QRect where = g_helpWindow->geometry();
        const bool shown = g_helpWindow->isVisible();
        // Changing the parent can hide and move the window, so the flags are passed again and a
        // shown window gets its geometry back; show() below makes it visible again.
        g_helpWindow->setParent(owner, flags);
        if (shown) g_helpWindow->setGeometry(where);
    }
    QString file = QString::fromLatin1(AfxGetHelpFilePath());
    if (g_helpWindow->LoadedFile() != file)
        g_helpWindow->LoadFile(file);
    // Only HELP_CONTEXT uses data as a topic; every other command shows topic 0.
    g_helpWindow->ShowTopic(command == HELP_CONTEXT ? data : 0);
    g_helpWindow->show();
    g_helpWindow->raise();
    g_helpWindow->activateWindow();
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Starting programs

int AfxSpawnAndWait(const QString &program, const QStringList &args)
{
    if (CAfxRecorder *rec = CAfxRecorder::Current())
        return rec->OnSpawn(program, args);
    if (program.isEmpty())
        return -1;
    // Relative names resolve against the module directory, not the current directory.
    QString path = QFileInfo(program).isAbsolute() ? program : AfxGetModuleDirectory() + QLatin1Char('/') + program;
    QProcess proc;
    proc.setProgram(path);
    proc.setArguments(args);
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.setInputChannelMode(QProcess::ForwardedInputChannel);
    proc.start();
    // Both waits have no timeout; a failed start or an abnormal exit gives -1, and otherwise the
    // exit code is returned.
    if (!proc.waitForStarted(-1))
        return -1;
    proc.waitForFinished(-1);
    if (proc.exitStatus() != QProcess::NormalExit)
        return -1;
    return proc.exitCode();
}
