// The notification rules of the standard controls, user input and code changes side by side:
// EN_CHANGE/EN_UPDATE also for code; LBN_SELCHANGE, CBN_SELCHANGE/SELENDOK and
// CBN_EDITCHANGE/EDITUPDATE only for the user; BN_CLICKED only for the user.
#include "dlgtest_support.h"

#include <QApplication>

namespace {

// One row of the table: act does the change, codes chooses the notifications looked at, and
// expected lists them in order. An empty expected means none of those codes may come from any
// input control.
struct NotifyCase {
    const char *name;
    std::function<void(CModalDriver &, CLoggingDialog &)> act;
    std::initializer_list<UINT> codes;  // the codes looked at
    std::vector<Notification> expected;
};

// The casts are unchecked. They rely on template 100 making 17 and 20 list boxes and 18 and 19
// combo boxes.
CListBox *lb(CDialog &d, int id) { return static_cast<CListBox *>(d.GetDlgItem(id)); }
CComboBox *cb(CDialog &d, int id) { return static_cast<CComboBox *>(d.GetDlgItem(id)); }

}  // namespace

using NotifyTest = DialogFixture;

TEST_F(NotifyTest, UserInputAndCodeChangesSideBySide)
{
    const std::initializer_list<UINT> editCodes = {EN_UPDATE, EN_CHANGE};
    const std::initializer_list<UINT> listCodes = {LBN_SELCHANGE, LBN_DBLCLK};
    const std::initializer_list<UINT> comboCodes = {CBN_SELCHANGE, CBN_SELENDOK, CBN_EDITCHANGE, CBN_EDITUPDATE};
    const std::initializer_list<UINT> clickCodes = {BN_CLICKED};
    // The cases run in order on one dialog, so state carries over. For list 20 (a b c): code
    // selects b; add d, delete b, reinsert b, select c; the user clicks a, Down moves to b, then b
    // is clicked and double-clicked. That leaves {1}, checked after the loop.
    const std::vector<NotifyCase> cases = {
        // Edit
        {"code sets edit text", [](CModalDriver &, CLoggingDialog &d) { d.SetDlgItemText(10, "abc"); }, editCodes,
         {{10, EN_UPDATE}, {10, EN_CHANGE}}},
        {"code sets the same edit text again", [](CModalDriver &, CLoggingDialog &d) { d.SetDlgItemText(10, "abc"); },
         editCodes, {{10, EN_UPDATE}, {10, EN_CHANGE}}},
        {"user types two characters", [](CModalDriver &m, CLoggingDialog &) { m.Type(10, "xy"); }, editCodes,
         {{10, EN_UPDATE}, {10, EN_CHANGE}, {10, EN_UPDATE}, {10, EN_CHANGE}}},
        {"data exchange loads the edit",
         [](CModalDriver &, CLoggingDialog &d) {
             // FALSE means loading: DDX_Text writes v into edit 10. This is a code change, so
             // EN_UPDATE and EN_CHANGE are expected.
             CDataExchange dx(&d, FALSE);
             CString v = "loaded";
             DDX_Text(&dx, 10, v);
         },
         editCodes, {{10, EN_UPDATE}, {10, EN_CHANGE}}},
        // List box (single selection, entries a b c)
        {"code selects a list entry", [](CModalDriver &, CLoggingDialog &d) { lb(d, 20)->SetCurSel(1); }, listCodes, {}},
        {"code adds and deletes list entries",
         [](CModalDriver &, CLoggingDialog &d) {
             lb(d, 20)->AddString("d");
             lb(d, 20)->DeleteString(1);  // the selected one
             lb(d, 20)->InsertString(1, "b");
             lb(d, 20)->SelectString(-1, "c");
         },
         listCodes, {}},
        {"user clicks a list entry", [](CModalDriver &m, CLoggingDialog &) { m.ClickListItem(20, 0); }, listCodes,
         {{20, LBN_SELCHANGE}}},
        {"user moves down with the keyboard", [](CModalDriver &m, CLoggingDialog &) { m.Key(VK_DOWN); }, listCodes,
         {{20, LBN_SELCHANGE}}},
        {"user clicks the entry that is already selected", [](CModalDriver &m, CLoggingDialog &) { m.ClickListItem(20, 1); },
         listCodes, {{20, LBN_SELCHANGE}}},
        {"user double-clicks the selected entry", [](CModalDriver &m, CLoggingDialog &) { m.DoubleClickListItem(20, 1); },
         listCodes, {{20, LBN_SELCHANGE}, {20, LBN_DBLCLK}}},
        {"user ctrl-clicks in an extended list", [](CModalDriver &m, CLoggingDialog &) {
             m.ClickListItem(17, 0);
             m.ClickListItem(17, 2, Qt::ControlModifier);
         },
         listCodes, {{17, LBN_SELCHANGE}, {17, LBN_SELCHANGE}}},
        {"user presses Down at the end of an extended list: Windows notifies anyway",
         [](CModalDriver &m, CLoggingDialog &) {
             m.ClickListItem(17, 2);
             m.Key(VK_DOWN);
         },
         listCodes, {{17, LBN_SELCHANGE}, {17, LBN_SELCHANGE}}},
        {"code selects in an extended list", [](CModalDriver &, CLoggingDialog &d) {
             lb(d, 17)->SetSel(-1, TRUE);
             // SetSel(-1, TRUE) selects p, q and r; SelItemRange(FALSE, 0, 1) then deselects p and
             // q. Neither sends LBN_SELCHANGE.
             lb(d, 17)->SelItemRange(FALSE, 0, 1);
         },
         listCodes, {}},
        // Drop-down list combo box (entries x y z)
        {"code selects a combo entry", [](CModalDriver &, CLoggingDialog &d) { cb(d, 19)->SetCurSel(1); }, comboCodes, {}},
        {"code selects a combo entry by text", [](CModalDriver &, CLoggingDialog &d) { cb(d, 19)->SelectString(-1, "Z"); },
         comboCodes, {}},
        {"user chooses a combo entry", [](CModalDriver &m, CLoggingDialog &) { m.ChooseComboItem(19, 0); }, comboCodes,
         {{19, CBN_SELENDOK}, {19, CBN_SELCHANGE}}},
        // Drop-down combo box with edit field (sorted: Alpha Beta Gamma)
        {"code sets the combo text", [](CModalDriver &, CLoggingDialog &d) { d.SetDlgItemText(18, "hello"); }, comboCodes,
         {}},
        {"code resets the combo", [](CModalDriver &, CLoggingDialog &d) {
             // Combo 18 sorts, so adding Gamma, Alpha and Beta again rebuilds the list as Alpha,
             // Beta, Gamma. The next case's index 2 is therefore Gamma.
             cb(d, 18)->ResetContent();
             cb(d, 18)->AddString("Gamma");
             cb(d, 18)->AddString("Alpha");
             cb(d, 18)->AddString("Beta");
         },
         comboCodes, {}},
        {"user types into the combo", [](CModalDriver &m, CLoggingDialog &) { m.Type(18, "be"); }, comboCodes,
         {{18, CBN_EDITUPDATE}, {18, CBN_EDITCHANGE}, {18, CBN_EDITUPDATE}, {18, CBN_EDITCHANGE}}},
        {"user chooses from the combo list", [](CModalDriver &m, CLoggingDialog &) { m.ChooseComboItem(18, 2); },
         comboCodes, {{18, CBN_SELENDOK}, {18, CBN_SELCHANGE}}},
        // Buttons
        {"code checks a box", [](CModalDriver &, CLoggingDialog &d) { d.CheckDlgButton(13, 1); }, clickCodes, {}},
        {"user clicks the box", [](CModalDriver &m, CLoggingDialog &) { m.Click(13); }, clickCodes, {{13, BN_CLICKED}}},
        {"code checks a radio button", [](CModalDriver &, CLoggingDialog &d) { d.CheckRadioButton(14, 16, 16); },
         clickCodes, {}},
        {"user clicks a radio button", [](CModalDriver &m, CLoggingDialog &) { m.Click(15); }, clickCodes,
         {{15, BN_CLICKED}}},
        // A spin button writes its buddy: the buddy edit notifies as for code.
        {"user clicks the spin button", [](CModalDriver &m, CLoggingDialog &) { m.ClickSpin(12, true); }, editCodes,
         {{11, EN_UPDATE}, {11, EN_CHANGE}}},
    };

    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        lb(dlg, 20)->AddString("a");
        lb(dlg, 20)->AddString("b");
        lb(dlg, 20)->AddString("c");
        for (const char *e : {"p", "q", "r"})
            lb(dlg, 17)->AddString(e);
        cb(dlg, 19)->AddString("x");
        cb(dlg, 19)->AddString("y");
        cb(dlg, 19)->AddString("z");
        cb(dlg, 18)->AddString("Gamma");
        cb(dlg, 18)->AddString("Alpha");
        cb(dlg, 18)->AddString("Beta");
        // The range must be set before the spin case, because the expected buddy text "1" follows
        // from it.
        static_cast<CSpinButtonCtrl *>(dlg.GetDlgItem(12))->SetRange(0, 10);
        for (const NotifyCase &c : cases) {
            dlg.log.clear();
            c.act(m, dlg);
            // Only the controls the case is about (codes of different control kinds overlap).
            std::vector<int> ids;
            // Only the IDs named in the expected list are checked, since control kinds share code
            // values.
            for (const Notification &n : c.expected)
                ids.push_back(n.id);
            if (ids.empty())
                ids = {10, 11, 13, 14, 15, 16, 17, 18, 19, 20};
            EXPECT_EQ(dlg.Only(c.codes, ids), c.expected) << c.name;
        }
        // The states the cases left behind.
        EXPECT_EQ(m.Selection(20), std::vector<int>{1});
        EXPECT_EQ(m.Text(19), "x");
        EXPECT_EQ(m.Text(18), "Gamma");
        // The code checked 13 and the user's click on the auto check box toggled it back to 0.
        EXPECT_EQ(m.Checked(13), 0);  // code checked it, the user's click cleared it
        // Weights 1, 2 and 4 make each pattern unique. A sum of 2 means only 15 is checked, even
        // though code had checked 16 before the click.
        EXPECT_EQ(m.Checked(14) + m.Checked(15) * 2 + m.Checked(16) * 4, 2);  // only 15
        // Edit 11's text "1" comes from the one spin click in the last case.
        EXPECT_EQ(m.Text(11), "1");
        m.PressCancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(NotifyTest, TypingInTheComboEditLeavesNoCurrentEntry)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        // A fresh dialog: the sorted combo holds Alpha (0) and Beta (1), so index 1 is Beta.
        CComboBox *c = cb(dlg, 18);
        c->AddString("Alpha");
        c->AddString("Beta");
        dlg.log.clear();
        m.ChooseComboItem(18, 1);
        EXPECT_EQ(c->GetCurSel(), 1);
        // The list opened and closed around the choice; code opening it tells nothing.
        EXPECT_EQ(dlg.Only({CBN_DROPDOWN, CBN_CLOSEUP}, {18}),
                  (std::vector<Notification>{{18, CBN_DROPDOWN}, {18, CBN_CLOSEUP}}));
        dlg.log.clear();
        // Opening and closing the list from code is checked to send neither CBN_DROPDOWN nor
        // CBN_CLOSEUP. The processEvents calls let queued notifications arrive before the log is
        // read.
        c->ShowDropDown(TRUE);
        EXPECT_TRUE(c->GetDroppedState());
        QApplication::processEvents();
        c->ShowDropDown(FALSE);
        QApplication::processEvents();
        EXPECT_FALSE(c->GetDroppedState());
        EXPECT_EQ(dlg.Only({CBN_DROPDOWN, CBN_CLOSEUP}, {18}), std::vector<Notification>{});
        m.Type(18, "Al");
        // "Al" is a prefix of Alpha, yet typing it leaves no current entry.
        EXPECT_EQ(c->GetCurSel(), CB_ERR);
        EXPECT_EQ(m.Text(18), "Al");
        // Code selecting shows the entry in the edit field.
        EXPECT_EQ(c->SetCurSel(0), 0);
        EXPECT_EQ(m.Text(18), "Alpha");
        // -1 clears the selection: the call returns CB_ERR and the edit field empties.
        EXPECT_EQ(c->SetCurSel(-1), CB_ERR);
        EXPECT_EQ(m.Text(18), "");
        m.PressOK();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A text typed that matches an entry (in another case, or exactly) stays as typed when the
// focus leaves the box: no entry is chosen for it and no selection change is sent.
TEST_F(NotifyTest, LeavingTheComboEditChoosesNoEntryForTheTextTyped)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        CComboBox *c = cb(dlg, 18);
        c->AddString("LINES");
        c->AddString("LINESX");
        // "lines" matches LINES only when case is ignored. "LINES" matches exactly and is also a
        // prefix of LINESX. Clicking edit 10 moves the focus away from the combo.
        for (const char *typed : {"lines", "LINES"}) {
            dlg.log.clear();
            m.Type(18, typed);
            m.Click(10);
            EXPECT_EQ(c->GetCurSel(), CB_ERR) << typed;
            EXPECT_EQ(m.Text(18), typed);
            EXPECT_EQ(dlg.Only({CBN_SELCHANGE, CBN_SELENDOK}, {18}), std::vector<Notification>{}) << typed;
        }
        m.PressCancel();
    });
    dlg.DoModal();
}

TEST_F(NotifyTest, FocusNotificationsOfEditComboAndList)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        m.Click(10);
        dlg.log.clear();
        m.Click(18);  // into the combo's edit field
        m.Click(20);
        m.Click(10);
        // The loss of focus is logged before the next control's gain. A click into the combo's
        // edit field is reported by combo 18 as CBN_SETFOCUS and CBN_KILLFOCUS.
        EXPECT_EQ(dlg.Only({EN_SETFOCUS, EN_KILLFOCUS, CBN_SETFOCUS, CBN_KILLFOCUS, LBN_SETFOCUS, LBN_KILLFOCUS}),
                  (std::vector<Notification>{{10, EN_KILLFOCUS},
                                             {18, CBN_SETFOCUS},
                                             {18, CBN_KILLFOCUS},
                                             {20, LBN_SETFOCUS},
                                             {20, LBN_KILLFOCUS},
                                             {10, EN_SETFOCUS}}));
        m.PressCancel();
    });
    dlg.DoModal();
}

namespace {
class CReflectEdit : public CEdit {
public:
    // The reflected EN_CHANGE entry consumes the notification, so the dialog's ON_EN_CHANGE entry
    // for 10 does not run.
    void OnChange() { ++changes; }
    BOOL OnKillEx()
    {
        ++kills;
        return FALSE;  // the parent sees it too
    }
    int changes = 0;
    int kills = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectEdit, CEdit)
    ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
    ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillEx)
END_MESSAGE_MAP()

class CMemberDialog : public CLoggingDialog {
public:
    CMemberDialog() : CLoggingDialog(100) {}
    // DDX_Control subclasses edit 10 with m_edit during initialisation, which is why
    // GetDlgItem(10) returns the member.
    void DoDataExchange(CDataExchange *pDX) override { DDX_Control(pDX, 10, m_edit); }
    void OnParentChange() { ++parentChanges; }
    void OnParentKill() { ++parentKills; }
    CReflectEdit m_edit;
    int parentChanges = 0;
    int parentKills = 0;
    DECLARE_MESSAGE_MAP()
};
// The dialog also maps EN_CHANGE and EN_KILLFOCUS for 10. The counters show which map the routing
// reached.
BEGIN_MESSAGE_MAP(CMemberDialog, CLoggingDialog)
    ON_EN_CHANGE(10, OnParentChange)
    ON_EN_KILLFOCUS(10, OnParentKill)
END_MESSAGE_MAP()
}  // namespace

TEST_F(NotifyTest, ReflectedNotificationsGoToTheSubclassingMember)
{
    CMemberDialog dlg;
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        ASSERT_EQ(dlg.GetDlgItem(10), &dlg.m_edit);
        dlg.log.clear();
        m.Type(10, "ab");
        // Two typed characters give two EN_CHANGE notifications, both taken by the member.
        EXPECT_EQ(dlg.m_edit.changes, 2);
        EXPECT_EQ(dlg.parentChanges, 0);  // taken by the member's reflected entry
        // Clicking list 20 takes the focus from edit 10, which sends EN_KILLFOCUS.
        m.Click(20);
        EXPECT_EQ(dlg.m_edit.kills, 1);
        EXPECT_EQ(dlg.parentKills, 1);  // the _EX entry answered FALSE: the parent's map runs too
        m.PressCancel();
    });
    dlg.DoModal();
    // Once DoModal has returned, the member is no longer bound to a window.
    EXPECT_EQ(dlg.m_edit.GetSafeHwnd(), nullptr);
}
