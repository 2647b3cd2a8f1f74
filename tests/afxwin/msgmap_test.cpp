// Message maps, command routing, update-UI, window binding and the PreTranslateMessage walk.
#include "afxctl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared log of every handler call in this file. The Fixture clears it before each MsgMapTest
// test; the WndTest and CmdUITest cases do not write to it.
std::vector<std::string> g_msgLog;

class CTestParent : public CWnd {
public:
    void OnOk() { g_msgLog.push_back("OnOk"); }
    void OnRange(UINT id) { g_msgLog.push_back("range " + std::to_string(id)); }
    void OnEditChange() { g_msgLog.push_back("parent EN_CHANGE"); }
    // The enable state follows m_bOkEnabled. Tests flip it to block or allow command 100.
    void OnUpdateOk(CCmdUI *pUI) { pUI->Enable(m_bOkEnabled); }
    void OnNotifyDbl(NMHDR *p, LRESULT *r)
    {
        // The *r value becomes what NotifyParent returns; the reflection test expects 7 from it.
        g_msgLog.push_back("parent NM_DBLCLK " + std::to_string(p->idFrom));
        *r = 7;
    }
    LRESULT OnUserMsg(WPARAM w, LPARAM l)
    {
        g_msgLog.push_back("user " + std::to_string(w) + " " + std::to_string(l));
        // The returned 42 becomes SendMessage's result.
        return 42;
    }
    BOOL m_bOkEnabled = TRUE;
    DECLARE_MESSAGE_MAP()
};

// Map layout: 100 has a command and an update rule; 200–210 is a single range; 300 has only
// EN_CHANGE; 301 has only NM_DBLCLK; WM_USER+5 is the only user message.
BEGIN_MESSAGE_MAP(CTestParent, CWnd)
    ON_COMMAND(100, OnOk)
    ON_UPDATE_COMMAND_UI(100, OnUpdateOk)
    ON_COMMAND_RANGE(200, 210, OnRange)
    ON_EN_CHANGE(300, OnEditChange)
    ON_NOTIFY(NM_DBLCLK, 301, OnNotifyDbl)
    ON_MESSAGE(WM_USER + 5, OnUserMsg)
END_MESSAGE_MAP()

// A control that handles some of its notifications itself.
class CReflectingCtl : public CWnd {
public:
    void OnChangeSelf() { g_msgLog.push_back("self EN_CHANGE"); }
    BOOL OnUpdateSelf()
    {
        g_msgLog.push_back("self EN_UPDATE");
        return FALSE;  // the parent sees it too
    }
    void OnDblSelf(NMHDR *, LRESULT *) { g_msgLog.push_back("self NM_DBLCLK"); }
    DECLARE_MESSAGE_MAP()
};

// ON_CONTROL_REFLECT and ON_NOTIFY_REFLECT entries keep the notification from the parent. The _EX
// entry's BOOL result decides whether the parent is also asked.
BEGIN_MESSAGE_MAP(CReflectingCtl, CWnd)
    ON_CONTROL_REFLECT(EN_CHANGE, OnChangeSelf)
    ON_CONTROL_REFLECT_EX(EN_UPDATE, OnUpdateSelf)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblSelf)
END_MESSAGE_MAP()

class CDerivedParent : public CTestParent {
public:
    void OnOkDerived() { g_msgLog.push_back("derived OnOk"); }
    DECLARE_MESSAGE_MAP()
};

// The derived map is searched before CTestParent's. So 100 reaches OnOkDerived, while 200, absent
// here, still matches the base's range.
BEGIN_MESSAGE_MAP(CDerivedParent, CTestParent)
    ON_COMMAND(100, OnOkDerived)
END_MESSAGE_MAP()

struct Fixture : ::testing::Test {
    void SetUp() override { g_msgLog.clear(); }
};

}  // namespace

using MsgMapTest = Fixture;

TEST_F(MsgMapTest, CommandsRangesAndUnknownIds)
{
    CTestParent p;
    // OnCmdMsg returns TRUE only when a map entry handled the ID.
    EXPECT_TRUE(p.OnCmdMsg(100, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(p.OnCmdMsg(205, CN_COMMAND, nullptr, nullptr));
    // 211 lies just past the inclusive end of range 200–210.
    EXPECT_FALSE(p.OnCmdMsg(211, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(p.OnCmdMsg(300, CN_COMMAND, nullptr, nullptr));  // 300 only has EN_CHANGE
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"OnOk", "range 205"}));
}

TEST_F(MsgMapTest, DerivedEntryWinsOverBase)
{
    CDerivedParent p;
    EXPECT_TRUE(p.OnCmdMsg(100, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(p.OnCmdMsg(200, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"derived OnOk", "range 200"}));
}

TEST_F(MsgMapTest, UpdateUiWithRuleWithoutRuleAndWithoutHandler)
{
    CTestParent p;
    struct Case {
        UINT id;
        BOOL okEnabled;
        BOOL expectEnabled;
    } cases[] = {
        {100, TRUE, TRUE},   // rule says yes
        {100, FALSE, FALSE}, // rule says no
        {205, TRUE, TRUE},   // handler, no rule: enabled
        {999, TRUE, FALSE},  // no handler: disabled
    };
    for (const Case &c : cases) {
        p.m_bOkEnabled = c.okEnabled;
        CCmdUI ui;
        ui.m_nID = c.id;
        // TRUE asks DoUpdate to disable the item when no handler exists at all. For 999 that gives
        // FALSE, while 205 has a command handler and stays enabled.
        ui.DoUpdate(&p, TRUE);
        EXPECT_EQ(ui.m_bEnabled, c.expectEnabled) << "id " << c.id;
    }
    // Without bDisableIfNoHndler a missing handler leaves the state alone.
    CCmdUI ui;
    ui.m_nID = 999;
    // DoUpdate returns FALSE because nothing handled 999. With FALSE passed, m_bEnabled keeps its
    // initial TRUE and no change is flagged.
    EXPECT_FALSE(ui.DoUpdate(&p, FALSE));
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_FALSE(ui.m_bEnableChanged);
}

TEST_F(MsgMapTest, MenuCommandBlockedByItsUpdateRule)
{
    QWidget w;
    CTestParent p;
    ASSERT_TRUE(p.Attach(&w));
    p.m_bOkEnabled = FALSE;
    // SendCommand checks 100's update rule first. While the rule disables it, OnOk is not called
    // and the log stays empty.
    p.SendCommand(100);
    EXPECT_TRUE(g_msgLog.empty());
    p.m_bOkEnabled = TRUE;
    p.SendCommand(100);
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"OnOk"}));
    p.Detach();
}

TEST_F(MsgMapTest, ReflectionToTheControlBeforeTheParent)
{
    auto top = std::make_unique<QWidget>();
    auto *edit = new QLineEdit(top.get());
    CTestParent parent;
    ASSERT_TRUE(parent.Attach(top.get()));
    CReflectingCtl ctl;
    ASSERT_TRUE(ctl.Attach(edit));
    // ID 300 matches the parent's ON_EN_CHANGE entry, so only the control's reflected entry keeps
    // the parent's handler from running.
    ctl.SetDlgCtrlID(300);

    ctl.NotifyParentCommand(EN_CHANGE);  // handled by the control only
    ctl.NotifyParentCommand(EN_UPDATE);  // the control answers FALSE: parent sees it too (no entry there)
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"self EN_CHANGE", "self EN_UPDATE"}));

    g_msgLog.clear();
    ctl.SetDlgCtrlID(301);
    NMHDR nm;
    nm.code = UINT(NM_DBLCLK);
    // With ID 301 the parent also has an NM_DBLCLK entry. The empty parent part of the log shows
    // the reflected entry consumed it.
    ctl.NotifyParent(&nm);  // ON_NOTIFY_REFLECT handles it; the parent is not asked
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"self NM_DBLCLK"}));

    // Without the reflecting object the parent's map gets the notifications.
    g_msgLog.clear();
    // After Detach the edit is bound to a plain CWnd without reflect entries, so both
    // notifications go to CTestParent's map.
    ctl.Detach();
    CWnd plain;
    ASSERT_TRUE(plain.Attach(edit));
    plain.SetDlgCtrlID(300);
    plain.NotifyParentCommand(EN_CHANGE);
    plain.SetDlgCtrlID(301);
    NMHDR nm2;
    nm2.code = UINT(NM_DBLCLK);
    // NotifyParent returns the 7 that OnNotifyDbl wrote through its result pointer.
    EXPECT_EQ(plain.NotifyParent(&nm2), 7);
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"parent EN_CHANGE", "parent NM_DBLCLK 301"}));
    plain.Detach();
    parent.Detach();
}

TEST_F(MsgMapTest, UserMessagesSentAndPosted)
{
    QWidget w;
    CTestParent p;
    ASSERT_TRUE(p.Attach(&w));
    EXPECT_EQ(p.SendMessage(WM_USER + 5, 1, 2), 42);
    // WM_USER+6 has no map entry, so SendMessage returns 0.
    EXPECT_EQ(p.SendMessage(WM_USER + 6, 1, 2), 0);
    EXPECT_TRUE(p.PostMessage(WM_USER + 5, 3, 4));
    // PostMessage only queues. Until events are processed, the log holds just the sent message.
    EXPECT_EQ(g_msgLog.size(), 1u);
    QApplication::processEvents();
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"user 1 2", "user 3 4"}));
    p.Detach();
}

TEST(WndTest, BindingLookupAndSubclassing)
{
    auto top = std::make_unique<QWidget>();
    // inner has no CWnd bound, so lookups pass over it: btn's parent resolves to dlg, and
    // FromWidgetOrAncestor(inner) climbs to top.
    auto *inner = new QWidget(top.get());  // a plain container without a window of its own
    auto *btn = new QPushButton(inner);
    CWnd dlg;
    ASSERT_TRUE(dlg.Attach(top.get()));
    AfxBindAutoHandle(btn, new CWnd);
    CWnd *autoBtn = CWnd::FromWidget(btn);
    ASSERT_NE(autoBtn, nullptr);
    // The ID is set on the automatically bound object so that GetDlgItem and the handle-level
    // GetDlgItem can find the button by 7.
    autoBtn->SetDlgCtrlID(7);

    EXPECT_EQ(dlg.GetDlgItem(7), autoBtn);
    EXPECT_EQ(dlg.GetDlgItem(8), nullptr);
    EXPECT_EQ(autoBtn->GetParent(), &dlg);
    EXPECT_EQ(CWnd::FromWidgetOrAncestor(inner), &dlg);
    EXPECT_EQ(CWnd::FromHandle(autoBtn->GetSafeHwnd()), autoBtn);
    EXPECT_EQ(CWnd::WidgetOf(autoBtn->GetSafeHwnd()), btn);
    // The same through handles.
    HWND hBtn = autoBtn->GetSafeHwnd();
    EXPECT_TRUE(IsWindow(hBtn));
    EXPECT_TRUE(IsChild(dlg.GetSafeHwnd(), hBtn));
    EXPECT_FALSE(IsChild(hBtn, dlg.GetSafeHwnd()));
    EXPECT_EQ(GetDlgItem(dlg.GetSafeHwnd(), 7), hBtn);
    EXPECT_EQ(GetParent(hBtn), dlg.GetSafeHwnd());
    EXPECT_EQ(GetDlgCtrlID(hBtn), 7);
    EXPECT_FALSE(IsWindow(nullptr));

    {
        CWnd member;
        // SubclassDlgItem puts member in place of the bound object for ID 7. A second object
        // cannot take the same control while member holds it.
        ASSERT_TRUE(member.SubclassDlgItem(7, &dlg));
        EXPECT_EQ(dlg.GetDlgItem(7), &member);
        EXPECT_EQ(member.GetDlgCtrlID(), 7);
        CWnd other;
        EXPECT_FALSE(other.SubclassDlgItem(7, &dlg));  // taken
    }
    // The layer's handle is back when the member goes.
    EXPECT_EQ(dlg.GetDlgItem(7), autoBtn);

    // Text set through the CWnd is read back both through the CWnd and from the QPushButton
    // itself.
    autoBtn->SetWindowText("Go");
    CString s;
    autoBtn->GetWindowText(s);
    EXPECT_EQ(s, "Go");
    EXPECT_EQ(btn->text(), "Go");

    // Deleting the widget clears the bound object.
    delete inner;
    // Deleting inner also deleted btn as its child, so ID 7 no longer resolves and the old handle
    // is no longer a window.
    EXPECT_EQ(dlg.GetDlgItem(7), nullptr);
    EXPECT_FALSE(IsWindow(hBtn));
    dlg.Detach();
}

TEST(WndTest, DlgItemIntTable)
{
    auto top = std::make_unique<QWidget>();
    auto *edit = new QLineEdit(top.get());
    CWnd dlg;
    ASSERT_TRUE(dlg.Attach(top.get()));
    // The QLineEdit gets ID 5 directly, without a CWnd of its own, and GetDlgItemInt finds it by
    // that ID.
    AfxSetWidgetCtrlID(edit, 5);
    // Rules the table pins down: spaces round the number are allowed; unsigned parsing rejects a
    // minus sign; empty text or trailing letters fail; 4294967295 (2^32-1) is the unsigned limit;
    // signed accepts -2147483648 but not 2147483648. Every failure returns 0 with ok FALSE.
    struct Case {
        const char *text;
        BOOL bSigned;
        BOOL ok;
        UINT value;
    } cases[] = {
        {"12", TRUE, TRUE, 12},
        {"  -7 ", TRUE, TRUE, UINT(-7)},
        {"-7", FALSE, FALSE, 0},
        {"", TRUE, FALSE, 0},
        {"12ab", TRUE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"2147483648", TRUE, FALSE, 0},
        {"-2147483648", TRUE, TRUE, UINT(INT32_MIN)},
    };
    for (const Case &c : cases) {
        edit->setText(QString::fromLatin1(c.text));
        // ok starts at 2, which is neither TRUE nor FALSE, so the check also proves GetDlgItemInt
        // wrote it.
        BOOL ok = 2;
        UINT v = dlg.GetDlgItemInt(5, &ok, c.bSigned);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // The same bits print as -15 when signed and as 4294967281 (2^32 - 15) when unsigned.
    dlg.SetDlgItemInt(5, UINT(-15), TRUE);
    EXPECT_EQ(edit->text(), "-15");
    dlg.SetDlgItemInt(5, UINT(-15), FALSE);
    EXPECT_EQ(edit->text(), "4294967281");
    dlg.Detach();
}

namespace {
class CKeyLogger : public CWnd {
public:
    explicit CKeyLogger(const char *name, BOOL eat = FALSE) : m_name(name), m_eat(eat) {}
    // The filter logs key downs and left-button downs with the window's name. Returning m_eat TRUE
    // stops the walk, so outer windows and the widget never see the message.
    BOOL PreTranslateMessage(MSG *pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN) {
            g_msgLog.push_back(m_name + " key " + std::to_string(pMsg->wParam) +
                            ((pMsg->lParam & KF_REPEAT_BIT) ? " repeat" : "") +
                            (GetKeyState(VK_SHIFT) < 0 ? " shift" : ""));
            return m_eat;
        }
        if (pMsg->message == WM_LBUTTONDOWN) {
            g_msgLog.push_back(m_name + " lbutton");
            return m_eat;
        }
        return FALSE;
    }
    std::string m_name;
    BOOL m_eat;
};
}  // namespace

TEST_F(MsgMapTest, PreTranslateWalksFromTargetToTopLevel)
{
    auto top = std::make_unique<QWidget>();
    auto *page = new QWidget(top.get());
    auto *edit = new QLineEdit(page);
    // Each level of top > page > edit gets its own logger, so the log shows the order of the walk:
    // target first, then each bound ancestor.
    CKeyLogger topWnd("top"), pageWnd("page"), editWnd("edit");
    ASSERT_TRUE(topWnd.Attach(top.get()));
    ASSERT_TRUE(pageWnd.Attach(page));
    ASSERT_TRUE(editWnd.Attach(edit));
    top->show();
    top->activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    // Keys are sent to the edit, so it must really hold the focus before the walk is checked.
    ASSERT_EQ(QApplication::focusWidget(), edit);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier);
    QApplication::sendEvent(edit, &press);
    // The last argument marks the event as auto-repeated; the log expects it to show as " repeat"
    // through KF_REPEAT_BIT.
    QKeyEvent rep(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    QApplication::sendEvent(edit, &rep);
    // 9 is VK_TAB and 65 is 'A'. The Shift modifier of the first event is expected to show through
    // GetKeyState.
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"edit key 9 shift", "page key 9 shift", "top key 9 shift",
                                               "edit key 65 repeat", "page key 65 repeat", "top key 65 repeat"}));
    EXPECT_EQ(edit->text(), "a");  // not eaten: the edit got it

    // A window that eats the key stops the walk and the widget never sees it.
    g_msgLog.clear();
    pageWnd.m_eat = TRUE;
    QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(edit, &b);
    // page ate the key, so top is missing from the log and the edit's text stays "a".
    EXPECT_EQ(g_msgLog, (std::vector<std::string>{"edit key 66", "page key 66"}));
    EXPECT_EQ(edit->text(), "a");
    editWnd.Detach();
    pageWnd.Detach();
    topWnd.Detach();
}

namespace {
// A plain CCmdTarget with no window. The range entries give update rules and command handlers for
// 500–502.
class CRangeUpdater : public CCmdTarget {
public:
    void OnUpdateRange(CCmdUI *pUI)
    {
        // For 500: enabled and unchecked; 501: enabled and checked; 502: disabled and unchecked.
        pUI->Enable(pUI->m_nID != 502);
        pUI->SetCheck(pUI->m_nID == 501 ? 1 : 0);
    }
    void OnCmd(UINT) {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRangeUpdater, CCmdTarget)
    ON_UPDATE_COMMAND_UI_RANGE(500, 502, OnUpdateRange)
    ON_COMMAND_RANGE(500, 502, OnCmd)
END_MESSAGE_MAP()
}  // namespace

TEST(CmdUITest, RangeRulesApplyToTheOtherWindow)
{
    auto top = std::make_unique<QWidget>();
    CWnd host;
    ASSERT_TRUE(host.Attach(top.get()));
    CButton box;
    ASSERT_TRUE(box.Create("x", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), &host, 9));
    CRangeUpdater target;
    for (UINT id : {500u, 501u, 502u}) {
        CCmdUI ui;
        ui.m_nID = id;
        // m_pOther points at the check box, so Enable and SetCheck act on that control.
        // ui.m_nCheck keeps the value last set.
        ui.m_pOther = &box;
        EXPECT_TRUE(ui.DoUpdate(&target, TRUE));
        EXPECT_EQ(box.IsWindowEnabled(), id != 502 ? TRUE : FALSE) << id;
        EXPECT_EQ(box.GetCheck(), id == 501 ? BST_CHECKED : BST_UNCHECKED) << id;
        EXPECT_EQ(ui.m_nCheck, id == 501 ? 1 : 0);
    }
    box.DestroyWindow();
    host.Detach();
}
