// Keyboard: PreTranslateMessage from the control up to the dialog before the dialog keys;
// Tab and Shift+Tab with and without the auto-repeat flag; arrows in radio groups;
// mnemonics; F1 and the caption's help button.
#include "dlgtest_support.h"

#include <QAccessible>
#include <QWidget>

namespace {

// Key-down log shared by the edit's and the dialog's filters, in the order they ran. Each test
// clears it just before the keys it checks.
std::vector<std::string> g_keys;

std::string describeKey(const char *who, const MSG *m)
{
    // The entry is the caller's name plus the virtual key code. Example: a Tab from the edit with
    // the repeat bit set and Shift held gives "edit 9 repeat shift", since VK_TAB is 9.
    std::string s = std::string(who) + " " + std::to_string(m->wParam);
    if (m->lParam & KF_REPEAT_BIT)
        s += " repeat";
    // GetKeyState sets the high bit for a key that is down, so a negative result means Shift is
    // held while the filter runs.
    if (GetKeyState(VK_SHIFT) < 0)
        s += " shift";
    return s;
}

class CKeyEdit : public CEdit {
public:
    // The edit's filter logs every key down. When eat is set it returns TRUE, so neither the
    // dialog's filter nor the dialog keys see that key.
    BOOL PreTranslateMessage(MSG *pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN) {
            g_keys.push_back(describeKey("edit", pMsg));
            if (eat)
                return TRUE;
        }
        return CEdit::PreTranslateMessage(pMsg);
    }
    bool eat = false;
};

// CKeyDialog: template 100 with edit 10 bound to a CKeyEdit, a dialog-level key filter, and a help
// handler that records which control asked.
class CKeyDialog : public CLoggingDialog {
public:
    CKeyDialog() : CLoggingDialog(100) {}
    // DDX_Control binds m_edit to edit 10 while the dialog initialises, which is how CKeyEdit's
    // filter gets into the key path.
    void DoDataExchange(CDataExchange *pDX) override { DDX_Control(pDX, 10, m_edit); }
    // The dialog's filter runs after the edit's (the first test expects "edit 9" then "dialog 9").
    // It sees keys aimed at any control.
    BOOL PreTranslateMessage(MSG *pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN) {
            g_keys.push_back(describeKey("dialog", pMsg));
            // As the main frame does: an auto-repeated Tab is swallowed.
            if (swallowRepeatedTab && pMsg->wParam == VK_TAB && (pMsg->lParam & KF_REPEAT_BIT))
                return TRUE;
        }
        // Passing the key on lets the dialog key handling (Tab, Esc, arrows, mnemonics) run.
        // Returning TRUE earlier skips all of it.
        return CLoggingDialog::PreTranslateMessage(pMsg);
    }
    // OnHelpInfo records the ID of the control that asked for help, then requests help with the
    // template ID as the context. The F1 test expects two recorded calls with context 100.
    BOOL OnHelpInfo(HELPINFO *pHelpInfo) override
    {
        helpFor.push_back(pHelpInfo->iCtrlId);
        WinHelp(GetTemplateID(), HELP_CONTEXT);
        return TRUE;
    }
    // m_edit and its eat flag are changed directly from inside the modal script while the dialog
    // runs.
    CKeyEdit m_edit;
    bool swallowRepeatedTab = false;
    std::vector<int> helpFor;
};

}  // namespace

using KeyboardTest = DialogFixture;

TEST_F(KeyboardTest, ControlThenDialogThenDialogKeys)
{
    CKeyDialog dlg;
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        m.Click(10);
        ASSERT_EQ(m.FocusID(), 10);
        // The log is cleared after the click, so only the Tab's passes through the two filters are
        // compared.
        g_keys.clear();
        m.Key(VK_TAB);
        EXPECT_EQ(g_keys, (std::vector<std::string>{"edit 9", "dialog 9"}));
        EXPECT_EQ(m.FocusID(), 11);  // the dialog keys ran after both

        m.Click(10);
        // With eat set, both Tab and Esc stop at the edit. Focus stays on 10, and Esc cannot end
        // the dialog.
        dlg.m_edit.eat = true;
        g_keys.clear();
        m.Key(VK_TAB);
        m.Key(VK_ESCAPE);
        EXPECT_EQ(g_keys, (std::vector<std::string>{"edit 9", "edit 27"}));
        EXPECT_EQ(m.FocusID(), 10);  // eaten before the dialog keys
        EXPECT_FALSE(dlg.IsEnding());
        dlg.m_edit.eat = false;
        // With eat cleared, Esc reaches the dialog keys and ends the dialog. That is the IDCANCEL
        // the DoModal check expects.
        m.Key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(KeyboardTest, TabAndShiftTabWithAndWithoutAutoRepeat)
{
    CKeyDialog dlg;
    // With this flag set, a Tab carrying the repeat bit is logged by the dialog and then
    // swallowed, so focus does not move, with or without Shift.
    dlg.swallowRepeatedTab = true;
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        m.Click(10);
        // Each step gives the shift and repeat flags handed to m.Key, the control expected to hold
        // the focus afterwards, and the dialog's log line. The dialog's line is last because its
        // filter runs after the edit's.
        struct Step {
            bool shift;
            bool repeat;
            int focusAfter;
            const char *seen;
        } steps[] = {
            {false, false, 11, "dialog 9"},
            {false, true, 11, "dialog 9 repeat"},  // swallowed by the dialog's own filter
            {true, true, 11, "dialog 9 repeat shift"},
            {true, false, 10, "dialog 9 shift"},
            {true, false, 157, "dialog 9 shift"},  // wraps round backwards
            {false, false, 10, "dialog 9"},        // and forwards
        };
        // Focus trace from 10: Tab gives 11; two repeated Tabs leave 11; Shift+Tab gives 10;
        // Shift+Tab wraps back to 157, the last tab stop; Tab wraps forward to 10. Steps run in
        // order, so each starts where the last one ended.
        for (const Step &s : steps) {
            g_keys.clear();
            m.Key(VK_TAB, s.shift, false, false, s.repeat);
            EXPECT_EQ(m.FocusID(), s.focusAfter) << s.seen;
            // ASSERT rather than EXPECT, so an empty log stops the step before back() is called on
            // an empty vector.
            ASSERT_FALSE(g_keys.empty());
            EXPECT_EQ(g_keys.back(), s.seen);
        }
        m.PressCancel();
    });
    dlg.DoModal();
}

TEST_F(KeyboardTest, TabOrderFollowsTheTemplateAndSkipsWhatCannotTakeFocus)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        // Checking 15 first makes Tab enter the radio group at 15 rather than at 14. Disabling 19
        // and hiding 22 remove them from the cycle.
        dlg.CheckRadioButton(14, 16, 15);
        dlg.GetDlgItem(19)->EnableWindow(FALSE);
        dlg.GetDlgItem(22)->ShowWindow(SW_HIDE);
        m.Click(10);
        std::vector<int> order;
        // Eleven Tabs pass the nine stops after 10, land back on 10, then go once more to 11, so
        // the wrap is seen too.
        for (int i = 0; i < 11; ++i) {
            m.Key(VK_TAB);
            order.push_back(m.FocusID());
        }
        // 12 (spin) and the statics are no tab stops; the radio group is entered at its
        // checked button; 19 is disabled and 22 hidden.
        EXPECT_EQ(order, (std::vector<int>{11, 13, 15, 17, 18, 20, IDOK, IDCANCEL, 157, 10, 11}));
        // Shift+Tab from 11 goes back to 10, wraps round to 157, then goes to IDCANCEL.
        std::vector<int> back;
        for (int i = 0; i < 3; ++i) {
            m.Key(VK_TAB, true);
            back.push_back(m.FocusID());
        }
        EXPECT_EQ(back, (std::vector<int>{10, 157, IDCANCEL}));
        m.PressCancel();
    });
    dlg.DoModal();
}

TEST_F(KeyboardTest, ArrowsMoveThroughARadioGroupAndCheck)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        // Group 14–16 runs in template order: 17 starts a new group with WS_GROUP. So 16 comes
        // after 15 even though it sits beside 14 on screen.
        m.Click(14);
        // The log is cleared after the click, so the click's own BN_CLICKED for 14 is not counted.
        dlg.log.clear();
        m.Key(VK_DOWN);
        EXPECT_EQ(m.FocusID(), 15);
        EXPECT_EQ(m.Checked(15), 1);
        EXPECT_EQ(m.Checked(14), 0);
        m.Key(VK_DOWN);
        // Trace: Down from 14 gives 15, Down gives 16, Down wraps to 14, and Up wraps to 16. Each
        // move also checks the button and sends BN_CLICKED, giving the four entries below.
        m.Key(VK_DOWN);  // wraps within the group
        EXPECT_EQ(m.FocusID(), 14);
        EXPECT_EQ(m.Checked(14), 1);
        m.Key(VK_UP);
        EXPECT_EQ(m.FocusID(), 16);
        EXPECT_EQ(dlg.Only({BN_CLICKED}),
                  (std::vector<Notification>{{15, BN_CLICKED}, {16, BN_CLICKED}, {14, BN_CLICKED}, {16, BN_CLICKED}}));
        m.PressCancel();
    });
    dlg.DoModal();
}

TEST_F(KeyboardTest, ScreenReadersHearRadioButtonsAsRadioButtons)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        // 15 is checked by code, so 14 and 15 show both the checked and unchecked accessible
        // state.
        dlg.CheckRadioButton(14, 16, 15);
        for (int id : {14, 15}) {
            QWidget *w = dlg.GetDlgItem(id)->GetWidget();
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), QAccessible::RadioButton) << id;
            EXPECT_TRUE(a->state().checkable) << id;
            EXPECT_EQ(bool(a->state().checked), id == 15) << id;
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << id;
            // The template texts are "&One" and "T&wo", so the accessible name must carry the text
            // without the mnemonic ampersand.
            EXPECT_FALSE(a->text(QAccessible::Name).contains('&')) << id << ": no mnemonic mark";
        }
        // The reader's press action checks the button as a click does.
        QAccessibleInterface *first = QAccessible::queryAccessibleInterface(dlg.GetDlgItem(14)->GetWidget());
        ASSERT_NE(first->actionInterface(), nullptr);
        // The accessibility press action must check 14 and uncheck 15, as a mouse click on 14
        // would.
        first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(m.Checked(14), 1);
        EXPECT_EQ(m.Checked(15), 0);
        m.PressCancel();
    });
    dlg.DoModal();
}

TEST_F(KeyboardTest, MnemonicsFocusLabelledControlsAndClickButtons)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        // Focus starts on list 20, so each mnemonic has to move it.
        m.Click(20);
        // The labels are statics with ID -1, so the mnemonic moves focus to the control that
        // follows the label in the template.
        m.Key('N', false, false, true);  // "&Name:" labels edit 10
        EXPECT_EQ(m.FocusID(), 10);
        m.Key('C', false, false, true);  // "&Count:" labels edit 11
        EXPECT_EQ(m.FocusID(), 11);
        dlg.log.clear();
        // A check box's mnemonic both focuses it and clicks it, which gives the first BN_CLICKED
        // entry.
        m.Key('E', false, false, true);  // "&Enabled" clicks the check box
        EXPECT_EQ(m.FocusID(), 13);
        EXPECT_EQ(m.Checked(13), 1);
        // With a button focused, the plain letter D matches "&Details..." (22) and clicks it,
        // giving the second BN_CLICKED.
        m.Key('D');  // a plain letter works while a button has the focus
        EXPECT_EQ(dlg.Only({BN_CLICKED}), (std::vector<Notification>{{13, BN_CLICKED}, {22, BN_CLICKED}}));
        m.Click(10);
        // The same letter typed into edit 10 is inserted as text and triggers no mnemonic.
        m.TypeKeys("d");  // in an edit a letter is just a letter
        EXPECT_EQ(m.Text(10), "d");
        m.PressCancel();
    });
    dlg.DoModal();
}

TEST_F(KeyboardTest, F1AndTheCaptionHelpButtonAskTheDialogForHelp)
{
    CKeyDialog dlg;
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        m.Click(13);
        // F1 on check box 13 and the caption help button aimed at list 17 both reach OnHelpInfo
        // with the control's ID.
        m.Key(VK_F1);
        m.ContextHelp(17);
        EXPECT_EQ(dlg.helpFor, (std::vector<int>{13, 17}));
        m.PressCancel();
    });
    dlg.DoModal();
    // Each OnHelpInfo call asked for help once, so there are exactly two recorded calls. The
    // context is CKeyDialog's template ID, 100.
    ASSERT_EQ(rec.helpCalls.size(), 2u);
    EXPECT_EQ(rec.helpCalls[0].context, 100u);
    EXPECT_EQ(rec.helpCalls[0].command, UINT(HELP_CONTEXT));
}
