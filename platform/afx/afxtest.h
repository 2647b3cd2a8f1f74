// Test seams of windows and dialogs (inert in normal runs).
//
// Modal scripts: in a test program (one that includes this header after Google Test, which
// installs the seam; other programs call AfxSetModalTestHook(&AfxTestModalHook) themselves)
// every modal dialog or sheet asks for a script after its OnInitDialog, keyed by its class
// or its template number. The script runs inside the modal loop and acts through the same
// paths as a user (key and mouse events through the window system, so PreTranslateMessage,
// validators and notifications all take part). A dialog without a script fails the test at
// once and ends with IDCANCEL; a script that returns without ending its dialog fails too
// (the dialog then ends with IDCANCEL). Nested dialogs take their own scripts from the same
// queue.
//
// Failures go to GoogleTest (ADD_FAILURE) when gtest.h is included before this header in
// the test program; otherwise they are printed and the program aborts.
#pragma once

#include "afxdlg.h"

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

class CModalDriver {
public:
    explicit CModalDriver(CWnd *pWnd) : m_pWnd(pWnd) {}

    CWnd *Window() const { return m_pWnd; }
    // The control nID of the window (for sheets: also of the shown page); a failure when
    // there is none.
    CWnd *Item(int nID) const;
    // The same without reporting a failure.
    CWnd *FindItem(int nID) const;

    // --- Acting as a user ----------------------------------------------------------------
    // Clicks into the control, selects its whole text (Ctrl+A) and types text key by key.
    void Type(int nID, const char *text);
    // Types into the control that has the focus.
    void TypeKeys(const char *text);
    // A key press (and release) at the focused control; vk is a virtual-key code.
    void Key(UINT vk, bool shift = false, bool ctrl = false, bool alt = false, bool repeat = false);
    // A left click in the middle of the control (disabled or hidden controls take nothing).
    void Click(int nID, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void DoubleClick(int nID);
    // A click on entry nIndex of a list box (with Ctrl or Shift for extended selections).
    void ClickListItem(int nID, int nIndex, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void DoubleClickListItem(int nID, int nIndex);
    // Opens a combo box's list (F4), points at entry nIndex and presses Enter.
    void ChooseComboItem(int nID, int nIndex);
    // The same for the first entry whose text equals text (ignoring case); FALSE when none.
    BOOL ChooseComboText(int nID, const char *text);
    // Clicks the up or down arrow of a spin button.
    void ClickSpin(int nID, bool up);
    // Clicks the tab of sheet page nPage.
    void ClickTab(int nPage);
    // The caption's help button, then a click on control nID (0: the window itself).
    void ContextHelp(int nID);
    void PressOK() { Click(IDOK); }
    void PressCancel() { Click(IDCANCEL); }

    // --- Queries --------------------------------------------------------------------------
    CString Text(int nID) const;
    BOOL Enabled(int nID) const;
    BOOL Visible(int nID) const;
    int Checked(int nID) const;
    // Entries of a list box or combo box.
    std::vector<CString> Items(int nID) const;
    // Selected entries of a list box (ascending), or the current entry of a combo box.
    std::vector<int> Selection(int nID) const;
    // The control ID of the control with the focus (0: none of this window's).
    int FocusID() const;

private:
    CWnd *m_pWnd;
};

typedef std::function<void(CModalDriver &)> AfxModalScript;

// Queues a script for the next modal run of template nIDTemplate.
void AfxTestExpectModal(UINT nIDTemplate, AfxModalScript script);
// Queues a script for the next modal run of a dialog or sheet of class T (exact class).
void AfxTestExpectModalOf(std::type_index type, std::function<void(CModalDriver &, CWnd &)> script);
template <class T> void AfxTestExpectModal(std::function<void(CModalDriver &, T &)> script)
{
    AfxTestExpectModalOf(std::type_index(typeid(T)),
                         [script](CModalDriver &d, CWnd &w) { script(d, static_cast<T &>(w)); });
}
// Scripts queued but not used yet (tests check it is 0 at their end); DropModalScripts
// forgets them.
int AfxTestPendingModalScripts();
void AfxTestDropModalScripts();

// Failure reporting of the seams.
typedef void (*AFX_TEST_FAILURE_REPORTER)(const char *message);
void AfxTestSetFailureReporter(AFX_TEST_FAILURE_REPORTER pfn);
void AfxTestReportFailure(const std::string &message);

// Runs the modal-script seam for pWnd: the modal loops' hook (AfxSetModalTestHook) in the
// programs that drive windows by scripts. Without the hook a modal window runs its own loop,
// whatever the platform.
AfxModalHookResult AfxTestModalHook(CWnd *pWnd, UINT nIDTemplate);

// Key and mouse events as the window system gives them (the paths the driver uses).
void AfxTestSendKey(UINT vk, Qt::KeyboardModifiers mods, bool repeat = false);
void AfxTestClickAt(QWidget *w, const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier, bool dbl = false,
                    Qt::MouseButton button = Qt::LeftButton);

#if defined(ADD_FAILURE)
inline void AfxTestReportToGTest(const char *message) { ADD_FAILURE() << message; }
// A test program reports into Google Test and runs every modal window by a script.
struct AfxTestGTestReporterInstaller {
    AfxTestGTestReporterInstaller()
    {
        AfxTestSetFailureReporter(&AfxTestReportToGTest);
        AfxSetModalTestHook(&AfxTestModalHook);
    }
};
inline AfxTestGTestReporterInstaller afxTestGTestReporterInstaller;
#endif
