// Shared parts of the dialog tests: a resource fixture with templates, and a dialog that
// logs every notification it receives.
#pragma once

#include <gtest/gtest.h>

#include "afxseams.h"
#include "afxsvc.h"
#include "afxcmn.h"
#include "afxtest.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// Template 100: one control of every kind.
inline const char *kAllControlsTemplate = R"(// every control kind
100 DIALOGEX 0, 0, 260, 200
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
EXSTYLE WS_EX_CONTEXTHELP
CAPTION "All controls"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "&Name:",-1,7,9,40,8
    EDITTEXT        10,50,7,80,13,ES_AUTOHSCROLL
    LTEXT           "&Count:",-1,7,27,40,8
    EDITTEXT        11,50,25,40,13,ES_NUMBER
    CONTROL         "",12,"msctls_updown32",UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS,0,0,11,14
    AUTOCHECKBOX    "&Enabled",13,7,45,60,10
    GROUPBOX        "Mode",-1,7,58,120,40
    AUTORADIOBUTTON "&One",14,12,70,50,10,WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "T&wo",15,12,82,50,10
    AUTORADIOBUTTON "Th&ree",16,70,70,50,10
    LISTBOX         17,140,7,110,60,LBS_SORT | LBS_EXTENDEDSEL | LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP | WS_GROUP
    COMBOBOX        18,140,75,110,80,CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP
    COMBOBOX        19,140,95,110,80,CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    LISTBOX         20,7,105,120,50,LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    ICON            142,21,140,115,21,20
    PUSHBUTTON      "&Details...",22,140,135,50,14
    DEFPUSHBUTTON   "OK",IDOK,203,160,50,14
    PUSHBUTTON      "Cancel",IDCANCEL,203,178,50,14
    PUSHBUTTON      "&Help",157,140,178,50,14
END
)";

// Template 200: a small dialog without a Cancel button and without a default button.
inline const char *kSmallTemplate = R"(200 DIALOGEX 0, 0, 120, 60
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Small"
FONT 8, "MS Sans Serif"
BEGIN
    EDITTEXT        201,7,7,60,13
    PUSHBUTTON      "OK",IDOK,63,40,50,14
END
)";

// Pages 300, 310, 320 (caption = tab text).
inline std::string PageTemplate(int id, const char *caption)
{
    // PageTemplate builds the page resource text at run time. For id 300 it yields a child dialog
    // "300 DIALOGEX ..." with edit 301 and check box 302, so each page's controls are id+1 and
    // id+2. With the page IDs 300, 310 and 320 these do not collide. The caption argument becomes
    // both the CAPTION line and the page's tab text.
    std::string n = std::to_string(id);
    return n + " DIALOGEX 0, 0, 200, 100\nSTYLE WS_CHILD | WS_DISABLED | WS_CAPTION\nCAPTION \"" + caption +
           "\"\nFONT 8, \"MS Sans Serif\"\nBEGIN\n    LTEXT \"&Value:\",-1,7,9,40,8\n    EDITTEXT " +
           std::to_string(id + 1) + ",50,7,80,13,ES_AUTOHSCROLL\n    AUTOCHECKBOX \"&Flag\"," + std::to_string(id + 2) +
           ",7,30,60,10\nEND\n";
}

// One logged WM_COMMAND: the sending control's ID and its notification code. operator== lets
// EXPECT_EQ compare whole vectors of them in order.
struct Notification {
    int id;
    UINT code;
    bool operator==(const Notification &o) const { return id == o.id && code == o.code; }
};
// Lets gtest print a mismatching Notification as {id,code}, both as plain numbers, instead of raw
// bytes.
inline std::ostream &operator<<(std::ostream &os, const Notification &n)
{
    return os << "{" << n.id << "," << n.code << "}";
}

// A dialog that logs every WM_COMMAND notification of its controls, then handles it as usual.
class CLoggingDialog : public CDialog {
public:
    // The template ID is handed straight to CDialog, so the same logger serves templates 100 and
    // 200 and the page templates.
    explicit CLoggingDialog(UINT id, CWnd *parent = nullptr) : CDialog(id, parent) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Only commands with a nonzero lParam are logged. Here lParam is the sending control's
        // handle, so commands that come from no control stay out of the log.
        if (lParam)
            log.push_back({int(LOWORD(wParam)), UINT(HIWORD(wParam))});
        // The notification is logged before the base routing runs, so it is recorded even when the
        // base handler ends the dialog or another map entry consumes it.
        return CDialog::OnCommand(wParam, lParam);
    }
    // The notifications with the given codes only (of the given controls, when named).
    std::vector<Notification> Only(std::initializer_list<UINT> codes, std::vector<int> ids = {}) const
    {
        // Filters the log while keeping its arrival order. Example: with log
        // {{13,BN_CLICKED},{10,EN_CHANGE},{22,BN_CLICKED}}, Only({BN_CLICKED}, {22}) returns
        // {{22,BN_CLICKED}}.
        std::vector<Notification> out;
        for (const Notification &n : log) {
            bool code = std::find(codes.begin(), codes.end(), n.code) != codes.end();
            // An empty ids list accepts every control; a non-empty one restricts the result to the
            // named IDs.
            bool id = ids.empty() || std::find(ids.begin(), ids.end(), n.id) != ids.end();
            if (code && id)
                out.push_back(n);
        }
        return out;
    }
    // Every logged notification since the last clear, in the order received. Tests clear it just
    // before the step they check, so earlier clicks do not count.
    std::vector<Notification> log;
};

// Gives each dialog test the templates 100, 200, 300, 310 and 320 in a resource store, plus a
// recorder for help calls.
struct DialogFixture : ::testing::Test {
    // res is a member so the templates stay available for the whole test body, including DoModal.
    CResourceFixture res;
    // rec collects the help requests; the keyboard help test reads rec.helpCalls after DoModal
    // returns.
    CAfxRecorder rec;
    DialogFixture()
    {
        // The raw-string templates go in as bytes under type "DIALOG" and their numeric IDs, the
        // same IDs the tests pass to CLoggingDialog and AfxTestExpectModal.
        res.SetBytes("DIALOG", 100, QByteArray(kAllControlsTemplate));
        res.SetBytes("DIALOG", 200, QByteArray(kSmallTemplate));
        res.SetBytes("DIALOG", 300, QByteArray::fromStdString(PageTemplate(300, "First")));
        res.SetBytes("DIALOG", 310, QByteArray::fromStdString(PageTemplate(310, "Second")));
        res.SetBytes("DIALOG", 320, QByteArray::fromStdString(PageTemplate(320, "Third")));
    }
    ~DialogFixture() override
    {
        // Every script registered with AfxTestExpectModal must have been consumed by a DoModal. A
        // leftover one fails the test here and is then dropped, so it cannot run in the next test.
        EXPECT_EQ(AfxTestPendingModalScripts(), 0) << "scripts left unused";
        AfxTestDropModalScripts();
    }
};
