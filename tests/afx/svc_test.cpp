/*
 * Exercises the service layer under the framework: message boxes, the application name, the wait
 * cursor, timers, beeps and status texts, the help window, and starting other programs. Most tests
 * create a CAfxRecorder. While it is alive, it captures boxes, beeps, status texts, help calls and
 * spawns in its public vectors and hands back answers scripted in advance. Recorders nest, and an
 * inner one shadows the outer until it is destroyed. A CVirtualClock likewise takes AfxSetTimer
 * timers onto a clock the test advances by hand; without one, timers run on the Qt event loop. The
 * remaining tests drive real Qt boxes and help windows under the offscreen platform, and they set
 * the app name and help file path back when done.
 */
#include "afxres.h"
#include "afxhelpwnd.h"
#include "afxseams.h"
#include "afxsvc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------- message boxes

TEST(MessageBoxes, RecordedWithScriptedAnswersInOrder)
{
    // Scripted answers are used in order: IDNO goes to the first box and IDOK to the second, and
    // the third box, with the script empty, gets its style's default answer.
    CAfxRecorder rec;
    rec.ScriptMessageBox(IDNO);
    rec.ScriptMessageBox(IDOK);
    // MB_YESNO (4) plus MB_ICONEXCLAMATION (48) give the style 52 that the recorder is expected to
    // keep unchanged.
    EXPECT_EQ(AfxMessageBox("Delete the user?", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    // The noted number attaches only to the next box. The box before it records 0, and so does the
    // box after it.
    AfxNoteMessageBoxId(8517);
    EXPECT_EQ(AfxMessageBox("Failed.", MB_ICONSTOP), IDOK);
    // With no script left, the box answers with its first button, IDYES, and is counted as
    // unscripted.
    EXPECT_EQ(AfxMessageBox("Unscripted question", 52), IDYES) << "default button of a Yes/No box";
    ASSERT_EQ(rec.messageBoxes.size(), 3u);
    EXPECT_EQ(rec.messageBoxes[0].text, "Delete the user?");
    EXPECT_EQ(rec.messageBoxes[0].style, 52u);
    EXPECT_TRUE(rec.messageBoxes[0].scripted);
    EXPECT_EQ(rec.messageBoxes[0].messageId, 0u);
    EXPECT_EQ(rec.messageBoxes[1].messageId, 8517u);
    EXPECT_EQ(rec.messageBoxes[1].style, 16u);
    EXPECT_FALSE(rec.messageBoxes[2].scripted);
    EXPECT_EQ(rec.messageBoxes[2].messageId, 0u) << "a noted number serves one box only";
    EXPECT_EQ(rec.UnscriptedMessageBoxes(), 1);
}

// Each style maps to its default button. MB_DEFBUTTON2 or MB_DEFBUTTON3 picks the second or third
// button of the set, and a default past the set's end falls back to the first: MB_DEFBUTTON3 on a
// one-button MB_OK box gives IDOK. A style with only an icon bit counts as a plain OK box.
TEST(MessageBoxes, DefaultAnswerIsTheDefaultButton)
{
    struct {
        UINT style;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONSTOP, IDOK},           {MB_ICONQUESTION, IDOK},
        {MB_ICONEXCLAMATION, IDOK},           {MB_ICONINFORMATION, IDOK},
        {MB_YESNO | MB_ICONEXCLAMATION, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},             {MB_OK | MB_DEFBUTTON3, IDOK},
    };
    for (auto c : cases)
        EXPECT_EQ(AfxDefaultMessageBoxAnswer(c.style), c.answer) << c.style;
}

TEST(MessageBoxes, StringIdPromptUsesTheResourceString)
{
    // The numeric overload takes its prompt from the resource string of that number and records
    // the same number as the box's help id.
    CResourceFixture fx;
    CAfxRecorder rec;
    AfxMessageBox(33003u, MB_ICONINFORMATION);
    ASSERT_EQ(rec.messageBoxes.size(), 1u);
    EXPECT_EQ(rec.messageBoxes[0].text, "STR 33003");
    EXPECT_EQ(rec.messageBoxes[0].helpId, 33003u);
}

TEST(MessageBoxes, WithoutRecorderAndDisplayTheBoxDoesNotBlock)
{
    // No recorder may be left over from an earlier test, and the platform must be offscreen.
    // There, the real box does not wait for a user, and the call returns IDYES, the default of a
    // Yes/No box.
    ASSERT_EQ(CAfxRecorder::Current(), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(AfxMessageBox("nobody can answer this", MB_YESNO | MB_ICONQUESTION), IDYES);
}

TEST(MessageBoxes, NestedRecordersRestoreTheOuterOne)
{
    // Destroying the inner recorder makes the outer one current again. The first box lands only in
    // the inner list, and the second lands in the outer one.
    CAfxRecorder outer;
    {
        CAfxRecorder inner;
        AfxMessageBox("inner");
        EXPECT_EQ(inner.messageBoxes.size(), 1u);
    }
    AfxMessageBox("outer");
    ASSERT_EQ(outer.messageBoxes.size(), 1u);
    EXPECT_EQ(outer.messageBoxes[0].text, "outer");
}

// Runs a real box and presses the button with the given text once it is up.
struct BoxRun {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // If the callback finds no modal QMessageBox, the title and text stay empty and waitShown
    // stays true, so the checks on them fail.
    bool waitShown = true;
    int result = 0;
};

// Queues a zero-delay callback before starting the box. The callback fires inside the box's own
// event loop, reads the active modal box and clicks the requested standard button. The lambda
// captures r by reference, which holds because it runs inside AfxRunMessageBox, before runBox
// returns.
BoxRun runBox(const char *text, UINT style, QMessageBox::StandardButton press)
{
    BoxRun r;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        r.title = box->windowTitle();
        r.text = box->text();
        r.icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            r.buttons << b->text().remove('&');
        r.waitShown = AfxIsWaitCursorShown();
        // button() returns null for a standard button the box lacks, so each caller passes a
        // button that its style has.
        box->button(press)->click();
    });
    r.result = AfxRunMessageBox(text, style);
    return r;
}

TEST(MessageBoxes, RealBoxHasIconButtonsCaptionAndReturnsTheButton)
{
    // Sets the caption the real box takes. The name is reset to nullptr at the end so later tests
    // see the default again.
    AfxSetAppName("Library Administration");
    // An active wait cursor lets the test see that it is suspended inside the box and shown again
    // after.
    CWaitCursor wait;
    // 52 is Yes/No with the exclamation icon, which shows as QMessageBox::Warning with two
    // buttons; pressing No gives IDNO.
    BoxRun r = runBox("Save changes?", 52, QMessageBox::No);
    EXPECT_EQ(r.result, IDNO);
    EXPECT_EQ(r.title, "Library Administration");
    EXPECT_EQ(r.text, "Save changes?");
    EXPECT_EQ(r.icon, QMessageBox::Warning);
    EXPECT_EQ(r.buttons.size(), 2);
    EXPECT_FALSE(r.waitShown) << "the wait cursor is suspended while the box runs";
    EXPECT_TRUE(AfxIsWaitCursorShown()) << "and back afterwards";

    // The icon bits map 16 to Critical, 32 to Question, 48 to Warning and 64 to Information. With
    // no icon bit, as with MB_OKCANCEL alone, the box has no icon.
    struct {
        UINT style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int result;
    } cases[] = {
        {16, QMessageBox::Critical, QMessageBox::Ok, IDOK},
        {32, QMessageBox::Question, QMessageBox::Ok, IDOK},
        {48, QMessageBox::Warning, QMessageBox::Ok, IDOK},
        {64, QMessageBox::Information, QMessageBox::Ok, IDOK},
        {52, QMessageBox::Warning, QMessageBox::Yes, IDYES},
        {MB_OKCANCEL, QMessageBox::NoIcon, QMessageBox::Cancel, IDCANCEL},
    };
    for (auto c : cases) {
        BoxRun b = runBox("text", c.style, c.press);
        EXPECT_EQ(b.icon, c.icon) << c.style;
        EXPECT_EQ(b.result, c.result) << c.style;
    }
    AfxSetAppName(nullptr);
}

TEST(AppName, DefaultsToTheApplicationName)
{
    // nullptr clears any name set before. With no resource fixture installed, the name then falls
    // back to QCoreApplication's application name.
    AfxSetAppName(nullptr);
    EXPECT_EQ(CString(AfxGetAppName()), CString::FromQString(QCoreApplication::applicationName()));
    AfxSetAppName("Admin");
    EXPECT_STREQ(AfxGetAppName(), "Admin");
    AfxSetAppName(nullptr);
}

TEST(AppName, WithoutANameOfItsOwnTheResourceTitleCaptionsBoxesAndHelp)
{
    CResourceFixture fx;
    // The resource title ranks between the two sources. It replaces the Qt application name but
    // yields to a name given through AfxSetAppName, and it captions both real boxes and the help
    // window.
    fx.SetString(AFX_IDS_APP_TITLE, "Library Administration");
    AfxSetAppName(nullptr);
    EXPECT_STREQ(AfxGetAppName(), "Library Administration") << "not the program's file name";
    BoxRun r = runBox("Save changes?", MB_OK, QMessageBox::Ok);
    EXPECT_EQ(r.title, "Library Administration");
    CHelpWindow help;
    EXPECT_TRUE(help.windowTitle().startsWith("Library Administration")) << help.windowTitle().toStdString();
    AfxSetAppName("Admin");
    EXPECT_STREQ(AfxGetAppName(), "Admin") << "a name given to the application wins";
    AfxSetAppName(nullptr);
}

// ---------------------------------------------------------------------------- wait cursor

TEST(WaitCursor, NestingCounterWithSuspension)
{
    // Requires a zero count at the start, so an earlier test that left a wait open fails here
    // instead of skewing the checks.
    ASSERT_EQ(AfxGetWaitCursorCount(), 0);
    EXPECT_FALSE(AfxIsWaitCursorShown());
    {
        // Each CWaitCursor adds one to the count for its lifetime and shows Qt::WaitCursor as the
        // application's override cursor.
        CWaitCursor outer;
        EXPECT_TRUE(AfxIsWaitCursorShown());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            CWaitCursor inner;
            EXPECT_EQ(AfxGetWaitCursorCount(), 2);
        }
        EXPECT_TRUE(AfxIsWaitCursorShown()) << "the outer one still holds it";
        // Suspensions nest apart from the wait count. Two suspends need two resumes, and the
        // override stays off until both are undone, even though the wait count is still one.
        AfxSuspendWaitCursor();
        AfxSuspendWaitCursor();
        EXPECT_FALSE(AfxIsWaitCursorShown());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        AfxResumeWaitCursor();
        EXPECT_FALSE(AfxIsWaitCursorShown()) << "suspensions nest";
        AfxResumeWaitCursor();
        EXPECT_TRUE(AfxIsWaitCursorShown());
        QGuiApplication::restoreOverrideCursor(); // something else took it away
        // Restore puts a wait cursor back because the count is still one, even after the override
        // was removed outside the framework.
        outer.Restore();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(AfxGetWaitCursorCount(), 0);
    EXPECT_FALSE(AfxIsWaitCursorShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    AfxEndWaitCursor();
    EXPECT_EQ(AfxGetWaitCursorCount(), 0) << "an extra end does not go below 0";
    // A wait begun while suspended raises the count but shows nothing until the matching resume;
    // ending it then hides the cursor again.
    AfxSuspendWaitCursor();
    AfxBeginWaitCursor();
    EXPECT_FALSE(AfxIsWaitCursorShown()) << "a wait that starts inside a modal window waits for its end";
    AfxResumeWaitCursor();
    EXPECT_TRUE(AfxIsWaitCursorShown());
    AfxEndWaitCursor();
    EXPECT_FALSE(AfxIsWaitCursorShown());
}

// ---------------------------------------------------------------------------- timers

TEST(Timers, VirtualClockFiresDueTimersInTimeOrder)
{
    // While the clock is alive, AfxSetTimer timers are keyed by owner pointer and id, so two
    // owners can both use id 1. They fire only when Advance moves Now forward.
    CVirtualClock clock;
    std::vector<std::string> log;
    int owner1 = 0, owner2 = 0;
    // Makes one callback per tag, which logs the tag, the timer id and the clock time of the call,
    // such as "b1@300".
    auto rec = [&](const char *who) { return [&log, who](UINT_PTR id) { log.push_back(who + std::to_string(id) + "@" + std::to_string(CVirtualClock::Current()->Now())); }; };
    EXPECT_EQ(AfxSetTimer(&owner1, 1, 1000, rec("a")), 1u);
    EXPECT_EQ(AfxSetTimer(&owner2, 1, 300, rec("b")), 1u);
    EXPECT_EQ(clock.ActiveTimers(), 2);
    // Advancing 999 ms passes 300, 600 and 900 for the 300 ms timer, while the 1000 ms timer is
    // still 1 ms short.
    clock.Advance(999);
    EXPECT_EQ(log, (std::vector<std::string>{"b1@300", "b1@600", "b1@900"}));
    log.clear();
    // 201 ms more reach 1200. The 1000 ms tick at 1000 comes before the 300 ms tick at 1200, and
    // each tick sees Now at its own moment, not at the end of the step.
    clock.Advance(201);
    EXPECT_EQ(log, (std::vector<std::string>{"a1@1000", "b1@1200"}));
    EXPECT_EQ(clock.Now(), 1200);
    // A kill returns TRUE only for a timer that exists, so the second kill of the same id finds
    // nothing.
    EXPECT_TRUE(AfxKillTimer(&owner2, 1));
    EXPECT_FALSE(AfxKillTimer(&owner2, 1));
    log.clear();
    clock.Advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"a1@2000"}));
    // Removes every timer of that owner pointer, which here is the last one left.
    AfxKillAllTimers(&owner1);
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST(Timers, SameMomentInOrderSetAndReplacement)
{
    CVirtualClock clock;
    std::vector<int> log;
    int owner = 0;
    // Both timers are due at 100, and the one set first fires first, whatever the ids.
    AfxSetTimer(&owner, 2, 100, [&](UINT_PTR) { log.push_back(2); });
    AfxSetTimer(&owner, 1, 100, [&](UINT_PTR) { log.push_back(1); });
    clock.Advance(100);
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    // Setting an id the owner already uses replaces that timer. From 100 to 600, timer 1 ticks at
    // 200, 300, 400, 500 and 600, and the new timer 2 ticks once at 600, after timer 1 at the same
    // moment.
    AfxSetTimer(&owner, 2, 500, [&](UINT_PTR) { log.push_back(20); }); // replaces timer 2
    log.clear();
    clock.Advance(500);
    EXPECT_EQ(log, (std::vector<int>{1, 1, 1, 1, 1, 20}));
    EXPECT_EQ(clock.ActiveTimers(), 2);
}

// The splash pattern: a one-second timer that kills itself on its second tick.
TEST(Timers, CallbackMayKillItsOwnTimer)
{
    CVirtualClock clock;
    int owner = 0, ticks = 2, fired = 0;
    // The callback receives its own id, so it can kill its timer from inside a tick. The clock is
    // expected to accept that kill during dispatch, and no tick follows in the remaining time.
    UINT_PTR id = AfxSetTimer(&owner, 1, 1000, [&](UINT_PTR timerId) {
        ++fired;
        if (--ticks == 0)
            AfxKillTimer(&owner, timerId);
    });
    ASSERT_EQ(id, 1u);
    clock.Advance(10000);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST(Timers, ZeroIdGetsAFreshOneAndEmptyCallbackFails)
{
    CVirtualClock clock;
    int owner = 0;
    // Id 0 asks for a fresh id; each such call gets a nonzero id that differs from the last.
    UINT_PTR a = AfxSetTimer(&owner, 0, 50, [](UINT_PTR) {});
    UINT_PTR b = AfxSetTimer(&owner, 0, 50, [](UINT_PTR) {});
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // An empty AfxTimerProc is refused with 0 and adds no timer, which leaves the count at two.
    EXPECT_EQ(AfxSetTimer(&owner, 5, 50, AfxTimerProc()), 0u);
    EXPECT_EQ(clock.ActiveTimers(), 2);
}

TEST(Timers, DestroyingTheClockDropsItsTimers)
{
    int owner = 0, fired = 0;
    {
        // Timers belong to the clock that took them. Once it is gone, the owner's id 1 no longer
        // exists, and the callback never ran because time was never advanced.
        CVirtualClock clock;
        AfxSetTimer(&owner, 1, 10, [&](UINT_PTR) { ++fired; });
    }
    EXPECT_FALSE(AfxKillTimer(&owner, 1));
    EXPECT_EQ(fired, 0);
}

TEST(Timers, RealTimersRunOnTheEventLoop)
{
    // Without a virtual clock, AfxSetTimer uses real Qt timing. Three 15 ms ticks end no earlier
    // than 45 ms after the timer was set, and the elapsed check asks for at least 30.
    ASSERT_EQ(CVirtualClock::Current(), nullptr);
    int owner = 0, fired = 0;
    QEventLoop loop;
    AfxSetTimer(&owner, 3, 15, [&](UINT_PTR id) {
        EXPECT_EQ(id, 3u);
        if (++fired == 3) {
            AfxKillTimer(&owner, id);
            loop.quit();
        }
    });
    // A five-second fallback quits the loop, so a timer that never fires ends in a failed count
    // instead of a hang.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    loop.exec();
    EXPECT_EQ(fired, 3);
    EXPECT_GE(t.elapsed(), 30);
    // Runs 60 ms more, four periods, to show that the kill inside the callback also stopped the
    // real timer.
    QEventLoop settle;
    QTimer::singleShot(60, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(fired, 3) << "a killed timer does not fire again";
}

// ---------------------------------------------------------------------------- beeps, status

TEST(Recorder, BeepsAndStatusTexts)
{
    // With no recorder current, the text is dropped; the recorder made next sees only the three
    // later texts.
    AfxRecordStatusText(0, "not recorded: no recorder");
    CAfxRecorder rec;
    // MessageBeep reports success, and the recorder keeps each style in call order.
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(rec.beeps, (std::vector<UINT>{0xFFFFFFFF, MB_ICONEXCLAMATION}));
    AfxRecordStatusText(1, "VLTADMIN on LIBSRV");
    AfxRecordStatusText(0, "Ready");
    AfxRecordStatusText(1, "VLTADMIN on LIBSRV2");
    EXPECT_EQ(rec.statusTexts.size(), 3u);
    // LastStatusText gives the latest text per pane index. Pane 1 was set twice and gives the
    // second text, and a pane never set gives an empty string.
    EXPECT_EQ(rec.LastStatusText(1), "VLTADMIN on LIBSRV2");
    EXPECT_EQ(rec.LastStatusText(0), "Ready");
    EXPECT_EQ(rec.LastStatusText(2), "");
    rec.Clear();
    EXPECT_TRUE(rec.beeps.empty());
}

// ---------------------------------------------------------------------------- help

TEST(Help, CallsAreRecorded)
{
    // Under a recorder, help calls are only logged with their context and command, and no help
    // window is made.
    CAfxRecorder rec;
    AfxWinHelp(1600, HELP_CONTEXT);
    AfxWinHelp(0, HELP_FINDER);
    ASSERT_EQ(rec.helpCalls.size(), 2u);
    EXPECT_EQ(rec.helpCalls[0].context, 1600u);
    EXPECT_EQ(rec.helpCalls[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(rec.helpCalls[1].command, UINT(HELP_FINDER));
    EXPECT_EQ(AfxGetHelpWindow(), nullptr) << "nothing is shown while recording";
}

TEST(Help, WindowShowsTopicsContentsLinksAndMissingTopics)
{
    // The help file path starts as vltlom.hlp, and the test puts that value back at its end.
    EXPECT_STREQ(AfxGetHelpFilePath(), "vltlom.hlp");
    AfxSetHelpFilePath("afxtest.dll"); // the test library carries a topics.txt
    // HELP_CONTEXT with 7 opens the window on topic 7, titled "Seven". Markup-like text in the
    // topic comes out literally in the page text.
    ASSERT_TRUE(AfxWinHelp(7, HELP_CONTEXT));
    CHelpWindow *w = AfxGetHelpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentTopic(), 7u);
    EXPECT_EQ(w->TopicTitle(), "Seven");
    QString text = w->PageText();
    EXPECT_TRUE(text.contains("Seventh topic, in one paragraph.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Second <paragraph> & more.")) << "text is escaped, not markup";

    // HELP_FINDER shows topic 0, the contents page, whose HTML links to topics in the form
    // "topic:N".
    AfxWinHelp(0, HELP_FINDER);
    EXPECT_EQ(w->CurrentTopic(), 0u);
    EXPECT_TRUE(w->PageText().contains("The contents page."));
    EXPECT_TRUE(w->PageHtml().contains("topic:7"));
    // Following a link to topic 8, which the file lacks, still succeeds and shows a page that says
    // so. A link outside that form returns FALSE.
    EXPECT_TRUE(w->FollowLink("topic:8"));
    EXPECT_EQ(w->CurrentTopic(), 8u);
    EXPECT_TRUE(w->PageText().contains("There is no help topic for context 8")) << w->PageText().toStdString();
    EXPECT_FALSE(w->FollowLink("http://example.invalid/"));
    // The history is 7, 0, 8 by now, so two steps back land on the contents page and then on topic
    // 7.
    w->GoBack();
    EXPECT_EQ(w->CurrentTopic(), 0u);
    w->GoBack();
    EXPECT_EQ(w->CurrentTopic(), 7u);

    // HELP_QUIT defers the window's deletion. Only after the posted DeferredDelete events are sent
    // does AfxGetHelpWindow return null.
    AfxWinHelp(0, HELP_QUIT);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AfxGetHelpWindow(), nullptr) << "closing deletes the window";

    // A help file that cannot be opened still gets a window, whose page names the file and gives
    // an error number.
    AfxSetHelpFilePath("nohelp.hlp");
    AfxWinHelp(5, HELP_CONTEXT);
    ASSERT_NE(AfxGetHelpWindow(), nullptr);
    EXPECT_TRUE(AfxGetHelpWindow()->PageText().contains("The help file nohelp.hlp cannot be opened (error 126)"));
    AfxWinHelp(0, HELP_QUIT);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AfxSetHelpFilePath("vltlom.hlp");
}

TEST(Help, HelpAskedForFromAModalDialogBelongsToThatDialog)
{
    // A modal dialog blocks every window but its own: help from it must not be blocked.
    AfxSetHelpFilePath("afxtest.dll");
    // An application-modal dialog must be active before help is asked for, so that the help window
    // is made as its child.
    auto *dlg = new QDialog;
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->show();
    ASSERT_EQ(QApplication::activeModalWidget(), dlg);
    ASSERT_TRUE(AfxWinHelp(7, HELP_CONTEXT));
    CHelpWindow *w = AfxGetHelpWindow();
    ASSERT_NE(w, nullptr);
    // Parented to the dialog yet still a top-level window, the help window is not blocked by the
    // dialog's modality.
    EXPECT_EQ(w->parentWidget(), dlg);
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentTopic(), 7u);
    delete dlg;   // the dialog's end takes its help window along, safely
    EXPECT_EQ(AfxGetHelpWindow(), nullptr);
    // Without a modal dialog the window is free again.
    ASSERT_TRUE(AfxWinHelp(0, HELP_FINDER));
    ASSERT_NE(AfxGetHelpWindow(), nullptr);
    // With no modal widget active, the new window has no parent.
    EXPECT_EQ(AfxGetHelpWindow()->parentWidget(), nullptr);
    AfxWinHelp(0, HELP_QUIT);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AfxSetHelpFilePath("vltlom.hlp");
}

TEST(Help, TheProgramsHelpFileHasAContentsPage)
{
    // Checks the program's own help file instead of the test library: it must have a titled
    // contents topic 0.
    AfxSetHelpFilePath("vltlom.hlp");
    AfxWinHelp(0, HELP_FINDER);
    ASSERT_NE(AfxGetHelpWindow(), nullptr);
    EXPECT_TRUE(AfxGetHelpWindow()->HasTopic(0));
    EXPECT_FALSE(AfxGetHelpWindow()->TopicTitle().isEmpty());
    AfxWinHelp(0, HELP_QUIT);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------------------- programs

TEST(Spawn, RecordedWithScriptedResults)
{
    CAfxRecorder rec;
    // Scripted results are used in order; once they run out, a spawn returns 0. Each call is
    // recorded with its program and arguments.
    rec.ScriptSpawnResult(4);
    EXPECT_EQ(AfxSpawnAndWait("vuepane.exe", {"/opt/vlt"}), 4);
    EXPECT_EQ(AfxSpawnAndWait("vuepane.exe", {}), 0);
    ASSERT_EQ(rec.spawns.size(), 2u);
    EXPECT_EQ(rec.spawns[0].program, "vuepane.exe");
    EXPECT_EQ(rec.spawns[0].args, QStringList{"/opt/vlt"});
}

TEST(Spawn, ArgumentsGoAsTheyAreWithoutAShell)
{
    // test(1) exits 0 when its two strings are equal and 1 otherwise. Equal strings holding
    // spaces, a semicolon and $HOME show that no shell split or expanded them.
    EXPECT_EQ(AfxSpawnAndWait("/usr/bin/test", {"a b;$HOME", "=", "a b;$HOME"}), 0);
    EXPECT_EQ(AfxSpawnAndWait("/usr/bin/test", {"a", "=", "b"}), 1);
    // A program that cannot be started, or an empty name, gives -1 instead of an exit status.
    EXPECT_EQ(AfxSpawnAndWait("/no/such/program", {}), -1);
    EXPECT_EQ(AfxSpawnAndWait("", {}), -1);
}

TEST(Spawn, RelativeNamesComeFromTheExecutablesFolderOnly)
{
    // Writes a script that exits with its argument count. A result of 3 shows both that the script
    // ran and that each argument arrived separately.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("prog.sh"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit $#\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Points relative program names at the temporary folder; an empty string at the end undoes
    // this.
    AfxSetModuleDirectoryForTest(dir.path());
    EXPECT_EQ(AfxSpawnAndWait("prog.sh", {"x", "y", "z"}), 3);
    // true is normally found on the PATH, so -1 here shows that relative names are looked up only
    // in the module folder.
    EXPECT_EQ(AfxSpawnAndWait("true", {}), -1) << "no search of the PATH";
    AfxSetModuleDirectoryForTest(QString());
}

} // namespace
