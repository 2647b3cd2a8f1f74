// Storage settings of an object server (storage entity 8) against the real embedded object
// servers: read and shown (current use in whole megabytes and percent of the maximum),
// validated (path by platform, maximum size, thresholds that stay apart), and written back
// with the word at offset 4 set and the current size as read. A server without settings
// shows defined values; a failed read opens nothing; a failed save keeps what was typed.
#include "support/shell_fixture.h"
#include "support/window_probe.h"

#include "afxres.h"
#include "qv3records.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity8Dlg.h"

#include <cstring>
#include <string>

using namespace vlt_test;

namespace {

using Dlg8 = CSAStorageEntity8Dlg;

// Drives the storage-entity-8 settings dialog of an object server through scripted modal runs and
// checks both what it shows and what reaches the server. Put writes settings directly through
// CSAApiContext and Stored reads them back, each logging the server on first, so a test can seed
// the server before Run and inspect it afterwards. Run registers the script with
// AfxTestExpectModal before DoModal, so the script acts inside the open dialog and Run returns the
// dialog's end code. SetUp gives each of the two servers its platform, and TearDown ends both
// storage logons before the shell fixture's own teardown.
class StorageEntity8Test : public ShellTest {
protected:
    void TearDown() override
    {
        // Both servers are logged off here because Put, Stored and the dialog log them on, and
        // nothing else in a test ends that session.
        m_dov.EndStorageLogon();
        m_kep.EndStorageLogon();
        ShellTest::TearDown();
    }
    // Runs the dialog on the server with the script; its result.
    static int Run(CSAObjServer &server, std::function<void(CModalDriver &)> script)
    {
        // The script must be registered before DoModal; it is what runs once the dialog is up, and
        // a dialog opening with no script fails the test.
        AfxTestExpectModal(Dlg8::IDD, std::move(script));
        Dlg8 dlg;
        // The dialog reads and writes through this server, so it must be set before DoModal.
        dlg.m_pServer = &server;
        return int(dlg.DoModal());
    }
    static QV3_STORAGEENTITY8 Stored(CSAObjServer &server)
    {
        // Zero-filled so that a failed query still returns a defined record; the EXPECT_TRUE below
        // reports the failure itself.
        QV3_STORAGEENTITY8 r{};
        EXPECT_EQ(CSAObjServer::EnsureStorageLogon(&server), 0);
        CSAApiContext ctx;
        QV3_RESULT *pResult = ctx.QueryStorageEntity8(&server);
        EXPECT_TRUE(pResult != nullptr && pResult->data != 0);
        // The record is copied out before FreeStorageResult releases the block, so the returned
        // value holds no pointer into the result.
        if (pResult != nullptr && pResult->data != 0)
            std::memcpy(&r, reinterpret_cast<const void *>(pResult->data), sizeof r);
        ctx.FreeStorageResult(pResult, CSAApiContext::STORAGE_ENTITY8);
        return r;
    }
    // Writes settings straight through the wrapper (current size kept by the server).
    static void Put(CSAObjServer &server, double maxSize, const char *path, int high, int low)
    {
        QV3_STORAGEENTITY8 r{};
        r.entity = 8;
        r.cb = sizeof r;
        r.maxSize = maxSize;
        r.highPercent = uint16_t(high);
        r.lowPercent = uint16_t(low);
        // At most sizeof path − 1 characters are copied, and r is zero-filled, so the last byte
        // stays NUL even for a path that fills the field.
        std::strncpy(r.path, path, sizeof r.path - 1);
        ASSERT_EQ(CSAObjServer::EnsureStorageLogon(&server), 0);
        CSAApiContext ctx;
        ASSERT_EQ(ctx.UpdateStorageEntity8(&server, &r), 0);
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        // The platform is set by hand on these directly built servers; the dialog's path check
        // depends on it, as the table test shows.
        m_dov.m_nPlatform = SA_PLATFORM_DOV;
        m_kep.m_nPlatform = SA_PLATFORM_KEP;
    }
    // Number 0 with the names of the embedded servers; logon and queries reach the server by this
    // name, so it must be one that exists.
    CSAObjServer m_dov{0, "OSDOV01"};
    CSAObjServer m_kep{0, "OSKEP01"};
};

} // namespace

TEST_F(StorageEntity8Test, TheSettingsAreShownAndTheSaveSendsTheWordAndTheCurrentSizeAsRead)
{
    Put(m_dov, 12, "/data/store", 80, 60);
    // Read after Put so the final check compares against the size the server reports, not a value
    // the test chose.
    const double current = Stored(m_dov).currentSize;
    // The %1 in the caption text is replaced by the server's name, as the first check in the
    // script shows.
    m_resources->SetString(Dlg8::IDS_CAPTION, "Settings of %1");
    EXPECT_EQ(Run(m_dov,
                  [&](CModalDriver &d) {
                      EXPECT_EQ(window_probe::Caption(d), "Settings of OSDOV01") << "the server is named";
                      EXPECT_EQ(d.Text(Dlg8::IDC_PATH), "/data/store");
                      EXPECT_EQ(d.Text(Dlg8::IDC_MAXSIZE), "12");
                      EXPECT_EQ(d.Text(Dlg8::IDC_HIGH), "80");
                      EXPECT_EQ(d.Text(Dlg8::IDC_LOW), "60");
                      EXPECT_TRUE(d.Enabled(IDOK));
                      // Surrounding spaces are typed so that the stored "/data/new" shows the
                      // dialog trims the path before saving.
                      d.Type(Dlg8::IDC_PATH, " /data/new ");
                      // 32767 is the largest maximum the table test accepts; 32768 is refused.
                      d.Type(Dlg8::IDC_MAXSIZE, "32767");
                      qv3test::ClearCallLog();
                      d.PressOK();
                  }),
              IDOK);
    const QV3_STORAGEENTITY8 r = Stored(m_dov);
    EXPECT_STREQ(r.path, "/data/new");
    EXPECT_EQ(double(r.maxSize), 32767);
    // Put left this word at 0, so a value of 1 shows the dialog's save sets it.
    EXPECT_EQ(int(r.flag), 1);
    EXPECT_EQ(double(r.currentSize), current);
    EXPECT_EQ(int(r.highPercent), 80);
    EXPECT_EQ(int(r.lowPercent), 60);
}

TEST(StorageEntity8Use, CurrentUseIsShownInWholeMegabytesAndPercentOfTheMaximum)
{
    struct Case {
        double bytes, maxMB;
        const char *current, *percent;
    };
    // Worked cases: 3 × 1048576 bytes gives "3" and 3/12 = 25%. One byte less gives 2 whole
    // megabytes, and the percent 16 is 2/12 truncated, not 24.99 truncated to 24, so the percent
    // is taken from the whole megabytes. A maximum of 0 gives an empty percent, and 70000 of 32767
    // gives 213.
    const Case cases[] = {
        {3.0 * 1048576, 12, "3", "25"},
        {3.0 * 1048576 - 1, 12, "2", "16"},
        {0, 12, "0", "0"},
        {3.0 * 1048576, 0, "3", ""},
        {70000.0 * 1048576, 32767, "70000", "213"},   // more than 16 bits of megabytes
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Dlg8::CurrentMegabytesText(c.bytes), c.current) << c.bytes;
        EXPECT_EQ(Dlg8::PercentInUseText(c.bytes, c.maxMB), c.percent) << c.bytes << " " << c.maxMB;
    }
}

TEST_F(StorageEntity8Test, PathsMaximumsAndThresholdsAsATable)
{
    // Both servers are seeded with valid settings, so in each case only the typed fields decide
    // whether OK is enabled.
    Put(m_kep, 100, "\\VLT\\DATA", 80, 60);
    Put(m_dov, 100, "/vlt/data", 80, 60);
    struct Case {
        bool kep;
        const char *path;
        const char *max;
        const char *low;    // nullptr: as read
        const char *high;
        bool ok;
    };
    // Rules the cases pin down: a KEP server takes backslash paths and a DOV server slash paths; a
    // blank path is refused; the maximum must lie in 1..32767; low must be below high (40/40
    // fails, 40/41 passes); high may not exceed 100 (101 fails against the stored low of 60).
    const Case cases[] = {
        {true, "\\VLT\\X", "100", nullptr, nullptr, true},
        {true, "/vlt/x", "100", nullptr, nullptr, false},
        {false, "/vlt/x", "100", nullptr, nullptr, true},
        {false, "\\VLT\\X", "100", nullptr, nullptr, false},
        {false, "   ", "100", nullptr, nullptr, false},
        {false, "/vlt/x", "32767", nullptr, nullptr, true},
        {false, "/vlt/x", "32768", nullptr, nullptr, false},
        {false, "/vlt/x", "0", nullptr, nullptr, false},
        {false, "/vlt/x", "100", "40", "40", false},
        {false, "/vlt/x", "100", "40", "41", true},
        {false, "/vlt/x", "100", nullptr, "101", false},
    };
    for (const Case &c : cases) {
        Run(c.kep ? m_kep : m_dov, [&](CModalDriver &d) {
            d.Type(Dlg8::IDC_PATH, c.path);
            d.Type(Dlg8::IDC_MAXSIZE, c.max);
            if (c.low)
                d.Type(Dlg8::IDC_LOW, c.low);
            if (c.high)
                d.Type(Dlg8::IDC_HIGH, c.high);
            // OK's enabled state stands for the validation result; Cancel then ends each run so
            // nothing is written between cases.
            EXPECT_EQ(d.Enabled(IDOK), c.ok) << c.path << " " << c.max << " " << (c.low ? c.low : "") << "/"
                                              << (c.high ? c.high : "");
            d.PressCancel();
        });
    }
}

TEST_F(StorageEntity8Test, AServerWithoutSettingsShowsDefinedValuesAndAFailedSaveKeepsWhatWasTyped)
{
    // The query succeeds with rc 0 but returns no data, which the dialog shows as a server without
    // settings: empty path, maximum 0, current 0, high 100, low 0.
    qv3test::FailNext("Qv3VOXQueryEntityInfo", {.result = 0, .rc = 0, .data = 0, .count = 0});
    EXPECT_EQ(Run(m_dov,
                  [&](CModalDriver &d) {
                      EXPECT_EQ(d.Text(Dlg8::IDC_PATH), "");
                      EXPECT_EQ(d.Text(Dlg8::IDC_MAXSIZE), "0");
                      EXPECT_EQ(d.Text(Dlg8::IDC_CURRENT), "0");
                      EXPECT_EQ(d.Text(Dlg8::IDC_HIGH), "100");
                      EXPECT_EQ(d.Text(Dlg8::IDC_LOW), "0");
                      // OK starts disabled because the empty path and the maximum of 0 both fail
                      // validation.
                      EXPECT_FALSE(d.Enabled(IDOK));
                      d.Type(Dlg8::IDC_PATH, "/vlt/fresh");
                      d.Type(Dlg8::IDC_MAXSIZE, "50");
                      EXPECT_TRUE(d.Enabled(IDOK));
                      // Only the next update fails; the dialog stays open with what was typed, so
                      // the second OK retries the save and succeeds.
                      qv3test::FailNext("Qv3VOXUpdateEntity", {.result = 9964, .rc = 9964});
                      d.PressOK();
                      // Exactly one message is shown, carrying the failed update's code.
                      EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
                      EXPECT_EQ(d.Text(Dlg8::IDC_PATH), "/vlt/fresh");
                      d.PressOK();
                  }),
              IDOK);
    EXPECT_STREQ(Stored(m_dov).path, "/vlt/fresh");
    EXPECT_EQ(double(Stored(m_dov).maxSize), 50);

    // A failed read opens nothing and writes nothing.
    qv3test::FailNext("Qv3VOXQueryEntityInfo", {.result = 9964, .rc = 9964});
    Dlg8 dlg;
    dlg.m_pServer = &m_dov;
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
}
