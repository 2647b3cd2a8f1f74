// Test seams of the framework layer. Nothing here is active in a normal run: each seam is
// switched on by constructing its object in a test and switched off by its destruction.
#pragma once

#include "afxres.h"
#include "afxstr.h"
#include "afxtypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

// Makes LoadLibrary (and the help file) look in dir instead of the executable's folder;
// an empty dir restores the normal behaviour.
void AfxSetModuleDirectoryForTest(const QString &dir);

// ---------------------------------------------------------------------------------------
// Resource and message fixture: while it lives, it is the current message library and the
// current resource handle (the previous ones come back when it is destroyed).
// Message N reads "MSG N [%1] [%2]", string N reads "STR N"; single numbers can be
// dropped (then they are unknown) or given a text of their own. Raw resources (dialogs,
// menus, icons...) come from SetBytes, else from the fallback library when one is set.
class CResourceFixture {
public:
    CResourceFixture();
    ~CResourceFixture();
    CResourceFixture(const CResourceFixture &) = delete;
    CResourceFixture &operator=(const CResourceFixture &) = delete;

    void DropMessage(UINT id);
    void DropString(UINT id);
    void SetMessage(UINT id, const CString &text);
    void SetString(UINT id, const CString &text);
    void SetBytes(const char *kind, UINT id, const QByteArray &bytes);
    void SetFallback(HINSTANCE lib);

    HINSTANCE MessageLibrary();
    HINSTANCE ResourceLibrary();

private:
    class Library : public CResourceLibrary {
    public:
        explicit Library(const char *prefix) : m_prefix(prefix) {}
        bool FindString(UINT id, CString &text) const override;
        QByteArray FindBytes(const char *kind, UINT id) const override;
        QByteArray FindFile(const QString &path) const override;

        std::string m_prefix;
        std::set<UINT> m_dropped;
        std::map<UINT, CString> m_texts;
        std::map<std::pair<std::string, UINT>, QByteArray> m_bytes;
        HINSTANCE m_fallback = nullptr;
    };
    Library m_messages{"MSG"};
    Library m_strings{"STR"};
    HINSTANCE m_prevMessages;
    HINSTANCE m_prevResources;
};

// ---------------------------------------------------------------------------------------
// Recorder of message boxes, help calls, beeps, started programs and status-pane texts.
// While one lives (the newest one, when several are nested), message boxes, help calls,
// beeps and started programs are recorded instead of shown, sounded or run.
// Message boxes take the scripted answers in order; a box without one gets its default
// button and is marked unscripted. Started programs return the scripted results in order,
// else 0.

class CAfxRecorder {
public:
    struct MessageBox {
        CString text;
        UINT style = 0;
        UINT helpId = 0;
        UINT messageId = 0; // the number noted by AfxNoteMessageBoxId, else 0
        int answer = 0;
        bool scripted = false;
    };
    struct HelpCall {
        DWORD_PTR context = 0;
        UINT command = 0;
    };
    struct Spawn {
        QString program;
        QStringList args;
        int result = 0;
    };
    struct StatusText {
        int pane = 0;
        CString text;
    };

    CAfxRecorder();
    ~CAfxRecorder();
    CAfxRecorder(const CAfxRecorder &) = delete;
    CAfxRecorder &operator=(const CAfxRecorder &) = delete;

    static CAfxRecorder *Current();

    void ScriptMessageBox(int answer) { m_answers.push_back(answer); }
    void ScriptSpawnResult(int exitCode) { m_spawnResults.push_back(exitCode); }
    int PendingAnswers() const { return int(m_answers.size()); }
    int UnscriptedMessageBoxes() const;
    // The last text recorded for a status pane ("" when none).
    CString LastStatusText(int pane) const;
    void Clear();

    std::vector<MessageBox> messageBoxes;
    std::vector<HelpCall> helpCalls;
    std::vector<UINT> beeps;
    std::vector<Spawn> spawns;
    std::vector<StatusText> statusTexts;

    // Used by the services.
    int OnMessageBox(const CString &text, UINT style, UINT helpId);
    int OnSpawn(const QString &program, const QStringList &args);

private:
    CAfxRecorder *m_prev;
    std::deque<int> m_answers;
    std::deque<int> m_spawnResults;
};

// The frame calls it whenever a status-bar pane gets a text; recorded only while a
// recorder lives.
void AfxRecordStatusText(int pane, const CString &text);

// ---------------------------------------------------------------------------------------
// Virtual clock: while it lives, timers set with AfxSetTimer run on it instead of QTimer.
// Advance(ms) moves the time on and fires every timer that falls due on the way, in time
// order (timers due at the same moment in the order they were set), each as often as its
// period fits. Timers set on it are dropped when it is destroyed.
class CVirtualClock {
public:
    CVirtualClock();
    ~CVirtualClock();
    CVirtualClock(const CVirtualClock &) = delete;
    CVirtualClock &operator=(const CVirtualClock &) = delete;

    static CVirtualClock *Current();
    void Advance(UINT ms);
    qint64 Now() const { return m_now; }
    // Timers currently running on this clock.
    int ActiveTimers() const;

private:
    CVirtualClock *m_prev;
    qint64 m_now = 0;
};

// Shows a real message box whatever the platform (AfxMessageBox does not where nobody can
// answer); for tests of the box itself.
int AfxRunMessageBox(const CString &text, UINT style);

// The help window (NULL until help was first asked for): the topic shown and its text.
class CHelpWindow;
CHelpWindow *AfxGetHelpWindow();
// Environment seam for whole-program tests: when VLT_TEST_MESSAGEBOX_LOG names a file,
// every message box is appended to it as "<style><TAB><text with \n escaped>" and
// answered with its default button instead of being shown.
