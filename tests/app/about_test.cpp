// The About box: the splash that closes itself after two ticks of its one-second timer, and
// the About command, whose box runs no timer.
#include <gtest/gtest.h>

#include "app_support.h"

#include "afxtest.h"
#include "app/AboutDlg.h"
#include "app/SysAdminApp.h"

using namespace app_test;

namespace {

// After each test the fixture checks that every queued modal script has run, then drops any left
// over so none can drive a dialog of the next test, and only then lets AppTest log off and delete
// the application's session.
class AboutTest : public AppTest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(AfxTestPendingModalScripts(), 0);
        AfxTestDropModalScripts();
        AppTest::TearDown();
    }
};

// The one-second timer runs on the virtual clock, so the steps 999, 1, 999, 1 stop just before and
// exactly at 1000 and 2000 ms: the ticks left read 2, 1, 1, 0, and only the last step ends the
// dialog.
TEST_F(AboutTest, TheSplashClosesItselfAfterExactlyTwoTicks)
{
    CVirtualClock clock;
    std::vector<int> ticksLeft;
    std::vector<bool> ending;
    std::vector<CString> texts;
    AfxTestExpectModal<CSAAboutDlg>([&](CModalDriver &d, CSAAboutDlg &dlg) {
        for (int nID = 30001; nID <= 30012; ++nID)
            texts.push_back(d.Text(nID));
        EXPECT_EQ(clock.ActiveTimers(), 1);
        EXPECT_EQ(dlg.m_nTimerId, UINT_PTR(CSAAboutDlg::SPLASH_TIMER_ID));
        for (UINT step : {999u, 1u, 999u, 1u}) {
            clock.Advance(step);
            ticksLeft.push_back(dlg.m_nTicks);
            ending.push_back(dlg.IsEnding());
        }
        EXPECT_FALSE(dlg.m_bSplash);
        EXPECT_EQ(clock.ActiveTimers(), 0) << "the timer is killed";
    });
    CSAAboutDlg splash;
    EXPECT_EQ(splash.RunSplash(2), 0);
    EXPECT_EQ(ticksLeft, (std::vector<int>{2, 1, 1, 0}));
    EXPECT_EQ(ending, (std::vector<bool>{false, false, false, true}));
    ASSERT_EQ(texts.size(), 12u);
    // Control 30001+i must show the packed resource text of string 33105+i, so 30006 shows "STR
    // 33110".
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(texts[i], "STR " + std::to_string(33105 + i)) << 30001 + i;
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST_F(AboutTest, TheAboutCommandShowsTheBoxWithoutATimerUntilTheUserClosesIt)
{
    CVirtualClock clock;
    bool openAfterTicks = false;
    AfxTestExpectModal<CSAAboutDlg>([&](CModalDriver &d, CSAAboutDlg &dlg) {
        EXPECT_EQ(clock.ActiveTimers(), 0);
        EXPECT_FALSE(dlg.m_bSplash);
        EXPECT_EQ(d.Text(30001), "STR 33105");
        // Ten seconds would be ten ticks of the splash's timer, so a box still open afterwards
        // runs no timer.
        clock.Advance(10000);
        openAfterTicks = !dlg.IsEnding();
        d.PressOK();
    });
    // ID_APP_ABOUT through the application's message map.
    EXPECT_TRUE(theApp.OnCmdMsg(57664, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(openAfterTicks);
}

TEST_F(AboutTest, AnUnknownStringIsEmpty)
{
    // With string 33110 dropped, control 30006, which shows it, comes out empty while its
    // neighbour 30007 keeps its text.
    m_resources->DropString(33110);
    EXPECT_EQ(LoadResString(33110), "");
    AfxTestExpectModal<CSAAboutDlg>([&](CModalDriver &d, CSAAboutDlg &) {
        EXPECT_EQ(d.Text(30006), "");
        EXPECT_EQ(d.Text(30007), "STR 33111");
        d.PressOK();
    });
    CSAAboutDlg about;
    EXPECT_EQ(about.DoModal(), IDOK);
}

} // namespace
