// Services of the framework layer: message boxes, the application name, the wait cursor,
// timers, beeps, help calls (our own help window over "vltlom.hlp") and starting programs.
#pragma once

#include "afxstr.h"
#include "afxtypes.h"

#include <QString>
#include <QStringList>

#include <functional>

// ---------------------------------------------------------------------------------------
// Application name: the caption of every message box. Unset, it is the Qt application name.
const char *AfxGetAppName();
void AfxSetAppName(const char *name);

// ---------------------------------------------------------------------------------------
// Message boxes. style = icon (MB_ICONSTOP 16, MB_ICONQUESTION 32, MB_ICONEXCLAMATION 48,
// MB_ICONINFORMATION 64) | buttons (MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL ...)
// | default button (MB_DEFBUTTON2...). Returns the button pressed (IDOK, IDYES, IDNO ...).
// The box is modal to the active window, captioned with AfxGetAppName(), and suspends the
// wait cursor while it runs. Where nobody can answer (a test recorder is installed, or the
// program runs without a display: Qt's "offscreen" or "minimal" platform) the box is not
// shown: it is recorded and answered with its default button.
int AfxMessageBox(const char *text, UINT style = MB_OK, UINT helpId = 0);
// The text is string idPrompt of the current resource library.
int AfxMessageBox(UINT idPrompt, UINT style = MB_OK, UINT helpId = UINT(-1));
// The button a box of this style answers when nobody presses one: its default button.
int AfxDefaultMessageBoxAnswer(UINT style);
// The message number of the next message box (the message class calls it before showing
// its text, so that a recorder can tell numbers even with real texts).
void AfxNoteMessageBoxId(UINT messageId);

// ---------------------------------------------------------------------------------------
// Wait cursor: a nesting counter. The busy cursor shows while the count is above 0 and no
// modal window (dialog, message box) has suspended it.
void AfxBeginWaitCursor();
void AfxEndWaitCursor();
// Called around modal loops: the cursor is taken away while suspended (suspensions nest)
// and comes back afterwards if the count is still above 0.
void AfxSuspendWaitCursor();
void AfxResumeWaitCursor();
int AfxGetWaitCursorCount();
bool AfxIsWaitCursorShown();

class CWaitCursor {
public:
    CWaitCursor() { AfxBeginWaitCursor(); }
    ~CWaitCursor() { AfxEndWaitCursor(); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;
    // Shows the busy cursor again (after something took it away).
    void Restore();
};

// ---------------------------------------------------------------------------------------
// Timers: callback(id) runs every ms milliseconds (at least 10) on the main thread until
// the timer is killed. Setting a timer again for the same owner and id replaces it. Driven
// by QTimer, or by the virtual clock (afxseams.h) while a test has one.
using AfxTimerProc = std::function<void(UINT_PTR id)>;
// Returns the timer id (id itself; a fresh one when id is 0), 0 when callback is empty.
UINT_PTR AfxSetTimer(const void *owner, UINT_PTR id, UINT ms, AfxTimerProc callback);
BOOL AfxKillTimer(const void *owner, UINT_PTR id);
// Kills every timer of an owner (a window being destroyed).
void AfxKillAllTimers(const void *owner);

// ---------------------------------------------------------------------------------------
// Beep (type 0xFFFFFFFF: the simple beep, or an MB_ICON... sound).
BOOL MessageBeep(UINT type);

// ---------------------------------------------------------------------------------------
// Help: the help file (by default "vltlom.hlp") is a file beside the executable holding
// topics.txt. HELP_CONTEXT shows the topic of the context number, HELP_FINDER the
// contents page (topic 0), HELP_QUIT closes the help window.
void AfxSetHelpFilePath(const char *fileName);
const char *AfxGetHelpFilePath();
BOOL AfxWinHelp(DWORD_PTR data, UINT command);

// ---------------------------------------------------------------------------------------
// Starts a program with an argument vector (no shell, no PATH search; a relative path is
// taken from the executable's folder) and waits for it to end. Returns its exit code, or
// -1 when it could not be started or did not end normally.
int AfxSpawnAndWait(const QString &program, const QStringList &args);
