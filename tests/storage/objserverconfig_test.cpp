// Object-server configurations (type 8, storage entity 7) against the real embedded object
// servers: the definition's record and rules as tables (defaults at their offsets, kept
// fields, time-outs up to 2415919 seconds in a field that holds them, whole-day durations,
// start times), the list, and the three-page sheet driven as a user would: one create with
// defaults from the highest page opened, a refused save that keeps the sheet open, a rename
// through the update, and a delete.
#include "support/shell_fixture.h"

#include "afxres.h"
#include "qv3records.h"
#include "storage/SAObjServer.h"
#include "storage/SAObjServerConfig.h"
#include "storage/SAWcnfg.h"

#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>

using namespace vlt_test;

namespace {

using Def = CSAObjServerConfigDefinition;
using P1 = CSAWcnfg1;
using P2 = CSAWcnfg2;
using P3 = CSAWcnfg3;

// Puts the text into the control in one step through SetWindowText rather than as keys through
// CModalDriver::Type. The page-one table and the number test use it for the values they check.
void SetText(CModalDriver &d, int nID, const char *pszText) { d.Item(nID)->SetWindowText(pszText); }

// Fixture for the sheet tests. Each test works against the embedded object server OSDOV01 held in
// m_server. SetUp sets that server's platform and TearDown ends its storage logon.
class ObjServerConfigTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_server.m_nPlatform = SA_PLATFORM_DOV;
        // The keyword is set as "None", but the checks compare it upper-cased. So "none", "NoNe"
        // and "NONE" all count as the keyword in the tests below.
        m_resources->SetString(CSAWcnfg::IDS_KEYWORD, "None");   // compared in upper case
    }
    void TearDown() override
    {
        // The storage logon is ended before ShellTest::TearDown runs, while the fixture's own
        // state is still in place.
        m_server.EndStorageLogon();
        ShellTest::TearDown();
    }
    // Returns the names the server lists now. A fresh container is built and refreshed on each
    // call, so a call made after a create, rename or delete sees the change. Refresh is expected
    // to return 1.
    std::set<std::string> Listed()
    {
        CSAObjServerConfigContainer configs(&m_server);
        EXPECT_EQ(configs.Refresh(), 1);
        std::set<std::string> names;
        configs.ForEachItem([&](const CString &strKey, CSAObject *) { names.insert(strKey.str()); });
        return names;
    }
    // Reads one configuration back as its record, or gives nullopt when the list lacks the name.
    // Callers can then assert that it is present before dereferencing it. The reread is only tried
    // on a listed name.
    std::optional<QV3_OBJSERVERCONFIG> Stored(const char *pszName)
    {
        CSAObjServerConfig config(0, pszName);
        config.m_pServer = &m_server;
        if (Listed().count(pszName) == 0)
            return std::nullopt;
        EXPECT_EQ(config.Reread(), 0);
        return config.BuildConfigRecord();
    }
    // A new configuration run through the sheet with the script; the sheet's result.
    int NewConfig(CSAObjServerConfig &config, const std::function<void(CModalDriver &)> &script)
    {
        // The item is marked new and given its server before Edit opens the sheet. The script is
        // registered first so that it drives the sheet Edit opens. Edit's return, IDOK or
        // IDCANCEL, is the result.
        config.SetNew(1);
        config.m_pServer = &m_server;
        AfxTestExpectModal<CSAWcnfg>([&](CModalDriver &d, CSAWcnfg &) { script(d); });
        return config.Edit(nullptr);
    }
    // Opens an existing configuration by name and runs the script on its sheet. Unlike NewConfig,
    // the item is not marked new, so an OK sends an update rather than a create.
    int EditListed(const char *pszName, const std::function<void(CModalDriver &)> &script)
    {
        CSAObjServerConfig config(0, pszName);
        config.m_pServer = &m_server;
        AfxTestExpectModal<CSAWcnfg>([&](CModalDriver &d, CSAWcnfg &) { script(d); });
        return config.Edit(nullptr);
    }
    // Every configuration these tests create, rename or delete lives on this server.
    CSAObjServer m_server{0, "OSDOV01"};
};

} // namespace

// The default record is read as raw bytes at fixed offsets, so a change to the layout or to any
// default shows up here. Each value is copied out with memcpy because an offset need not be
// aligned for int32_t or int16_t.
TEST(ObjServerConfigDefinition, ANewConfigurationsRecordCarriesTheDefaultsAtTheirOffsets)
{
    const QV3_OBJSERVERCONFIG r = Def().BuildConfigRecord();
    const auto *p = reinterpret_cast<const unsigned char *>(&r);
    const auto i32 = [p](int at) { int32_t v; std::memcpy(&v, p + at, 4); return v; };
    const auto i16 = [p](int at) { int16_t v; std::memcpy(&v, p + at, 2); return int(v); };
    EXPECT_EQ(i32(0), 7);
    EXPECT_EQ(i16(94), 212);
    // Each of the four 32-bit fields at 10, 14, 18 and 22 defaults to 600000.
    for (int at : {10, 14, 18, 22})
        EXPECT_EQ(i32(at), 600000) << at;
    EXPECT_EQ(i16(8), 5);
    EXPECT_EQ(i16(32), 50);
    EXPECT_EQ(i16(34), 50);
    EXPECT_EQ(i16(26), 60);
    EXPECT_EQ(i16(28), 30);
    EXPECT_EQ(i16(30), 15);
    EXPECT_EQ(i16(92), 100);
    EXPECT_EQ(i16(198), 24);
    EXPECT_EQ(i16(204), 24);
    EXPECT_EQ(i16(206), 10);
    for (int at : {4, 194, 200, 208})
        EXPECT_EQ(i32(at), 0) << at;
    // Seven day entries of 8 bytes each start at 36, so day 6 ends at 36 + 7 × 8 = 92, where the
    // next 16-bit field begins. Each entry's first six bytes hold "00", NUL, "00", NUL. Byte 6
    // holds a 16-bit minute count of 1440, a whole day.
    for (int day = 0; day < 7; ++day) {
        const unsigned char *d = p + 36 + 8 * day;
        EXPECT_EQ(std::memcmp(d, "00\0" "00\0", 6), 0) << day;
        EXPECT_EQ(i16(36 + 8 * day + 6), 1440) << day;
    }
}

// Every field, including those the sheet never shows, is set away from its default, read into a
// definition and built again. memcmp over the whole record then requires the rebuilt bytes to
// equal the read ones.
TEST(ObjServerConfigDefinition, KeptFieldsAndEveryFieldGoBackAsTheyWereRead)
{
    QV3_OBJSERVERCONFIG r = Def().BuildConfigRecord();
    r.value4 = -7;
    r.value92 = 1234;
    r.value194 = 0x12345678;
    r.value198 = -2;
    r.value200 = 99;
    r.value204 = 3;
    r.value206 = 4;
    r.value208 = -5;
    // A record timeout of -1 reads as NO_TIMEOUT, and the build must write it back as -1.
    r.timeout3 = -1;
    r.days[2].minutes = 90;
    std::memcpy(r.days[2].hh, "07", 2);
    std::strcpy(r.name, "NIGHT");
    std::strcpy(r.text, "Night work");
    Def def;
    def.ReadConfigRecord(r);
    EXPECT_EQ(def.m_nTimeout3, Def::NO_TIMEOUT);
    EXPECT_EQ(def.m_strNewName, "NIGHT");
    const QV3_OBJSERVERCONFIG back = def.BuildConfigRecord();
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST(ObjServerConfigDefinition, TimeOutsAtTheirEdgesAsATable)
{
    // The keyword arrives already upper-cased, while the table's texts mix case and blanks.
    const CString kw = "NONE";
    struct Case {
        const char *text;
        bool valid;
        int64_t ms;             // stored when valid
        uint32_t recordField;   // as the record carries it
    };
    // Each valid text is parsed to milliseconds (seconds × 1000), stored in timeout2, read back
    // and shown again. "2415919" gives 2415919000, above the signed 32-bit maximum 2147483647, so
    // the record field is compared as uint32_t. "2147483" and "2147484" straddle that maximum at
    // 2147483000 and 2147484000.
    const Case cases[] = {
        {"2415919", true, INT64_C(2415919000), 2415919000u},   // beyond a signed 32-bit field
        {"2147483", true, INT64_C(2147483000), 2147483000u},
        {"2147484", true, INT64_C(2147484000), 2147484000u},
        {"2415920", false, 0, 0},
        {"0", true, 0, 0},
        {" 89 ", true, 89000, 89000},
        {"none", true, Def::NO_TIMEOUT, 0xFFFFFFFFu},
        {" None ", true, Def::NO_TIMEOUT, 0xFFFFFFFFu},
        {"", false, 0, 0},
        {"12a", false, 0, 0},
        {"-1", false, 0, 0},
        {"99999999999999999999", false, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SAIsValidTimeoutText(c.text, kw), c.valid) << c.text;
        // ms starts at 42 so that a valid parse which leaves it untouched fails the comparison
        // below, even for "0".
        int64_t ms = 42;
        EXPECT_EQ(SAReadTimeout(c.text, kw, ms), c.valid) << c.text;
        // Invalid texts stop after the two checks; what ms holds then is not examined.
        if (!c.valid)
            continue;
        EXPECT_EQ(ms, c.ms) << c.text;
        Def def;
        def.m_nTimeout2 = ms;
        const QV3_OBJSERVERCONFIG r = def.BuildConfigRecord();
        EXPECT_EQ(uint32_t(r.timeout2), c.recordField) << c.text;
        Def back;
        back.ReadConfigRecord(r);
        EXPECT_EQ(back.m_nTimeout2, ms) << c.text;
        // Showing the value again gives the keyword for a negative value (NO_TIMEOUT). Otherwise
        // it gives the input trimmed, so " 89 " shows as "89" and "0" as "0".
        EXPECT_EQ(SATimeoutText(ms, kw), ms < 0 ? CString("NONE") : [&] {
            CString s = c.text;
            s.Trim();
            return s;
        }()) << c.text;
    }
}

TEST(ObjServerConfigDefinition, DurationsStartTimesAndWholeDaysAsATable)
{
    struct Split {
        int16_t minutes;
        int hours, mins;
    };
    // Minute counts split into hours and minutes, with 1440 kept as 24:00 rather than 0:00. 1500
    // splits as 1:00, the same as 60.
    for (const Split &c : {Split{1440, 24, 0}, Split{0, 0, 0}, Split{1439, 23, 59}, Split{60, 1, 0}, Split{1500, 1, 0}}) {
        int h = -1, m = -1;
        SASplitDuration(c.minutes, h, m);
        EXPECT_EQ(h, c.hours) << c.minutes;
        EXPECT_EQ(m, c.mins) << c.minutes;
    }
    // 24:00 is the only valid duration with 24 hours. 24:01, 25:00 and a minute part of 60 are
    // refused.
    EXPECT_TRUE(SAIsValidDuration(24, 0));
    EXPECT_FALSE(SAIsValidDuration(24, 1));
    EXPECT_FALSE(SAIsValidDuration(25, 0));
    EXPECT_FALSE(SAIsValidDuration(0, 60));

    struct Time {
        const char *text;
        bool valid;
        const char *hh, *mm;   // as parsed
    };
    // Start times allow one hour digit but need two minute digits. 24:00, a minute of 60, a dot
    // separator and trailing text are refused, while blanks around the time are allowed.
    const Time times[] = {
        {"7:05", true, "07", "05"}, {"07:05", true, "07", "05"}, {" 23:59 ", true, "23", "59"},
        {"7:5", false, nullptr, nullptr}, {"24:00", false, nullptr, nullptr}, {"07:60", false, nullptr, nullptr},
        {"7.05", false, nullptr, nullptr}, {"", false, "00", "00"}, {"07:05x", false, nullptr, nullptr},
    };
    for (const Time &t : times) {
        EXPECT_EQ(SAIsValidTimeOfDay(t.text), t.valid) << t.text;
        // Rows without an expected split are only validated. The empty text is invalid yet still
        // parses, to "00" and "00".
        if (t.hh == nullptr)
            continue;
        // Both buffers start as "xx" so that a parse which writes nothing is caught.
        char hh[3] = {'x', 'x', 0}, mm[3] = {'x', 'x', 0};
        SAParseTime(t.text, hh, mm);
        EXPECT_STREQ(hh, t.hh) << t.text;
        EXPECT_STREQ(mm, t.mm) << t.text;
        // Formatting the parsed parts gives the two-digit form, so "7:05" comes back as "07:05".
        EXPECT_EQ(SAFormatTime(hh, mm), CString(t.hh) + ":" + t.mm);
    }
}

TEST_F(ObjServerConfigTest, PagesOneAndThreeVisitedGiveOneCreateWithDefaultsFromPageThree)
{
    CSAObjServerConfig config;
    // Clearing the call log first lets the counts below see only this sheet's calls.
    qv3test::ClearCallLog();
    EXPECT_EQ(NewConfig(config,
                        [&](CModalDriver &d) {
                            // OK stays off until page one has a name.
                            EXPECT_FALSE(d.Enabled(IDOK)) << "no name yet";
                            d.Type(P1::IDC_NAME, "weekend");
                            EXPECT_TRUE(d.Enabled(IDOK));
                            // Tab 2 is the third page. Page two, tab 1, is never opened in this
                            // test.
                            d.ClickTab(2);
                            EXPECT_EQ(d.Text(P3::IDC_START), "00:00");
                            EXPECT_EQ(d.Text(P3::IDC_HOURS), "24");
                            // Day 0 shows the default 00:00 for 24 hours, and with 24 hours its
                            // minutes edit is disabled.
                            EXPECT_FALSE(d.Enabled(P3::IDC_MINUTES)) << "a whole day has no minutes";
                            // The controls of day n are taken as IDC_START + n, IDC_HOURS + n and
                            // IDC_MINUTES + n. Day 5 gets 8:30 for 6 hours, which enables its
                            // minutes edit.
                            d.Type(P3::IDC_START + 5, "8:30");
                            d.Type(P3::IDC_HOURS + 5, "6");
                            EXPECT_TRUE(d.Enabled(P3::IDC_MINUTES + 5));
                            // 25:00 on day 6 turns OK off until a valid time replaces it.
                            d.Type(P3::IDC_START + 6, "25:00");
                            EXPECT_FALSE(d.Enabled(IDOK)) << "an invalid start time";
                            d.Type(P3::IDC_START + 6, "07:00");
                            EXPECT_TRUE(d.Enabled(IDOK));
                            d.PressOK();
                        }),
              IDOK);
    // Exactly one create and no update: the sheet saves once, carrying the values of every page.
    EXPECT_EQ(qv3test::CallsTo("Qv3VOXCreateEntity").size(), 1u);
    EXPECT_TRUE(qv3test::CallsTo("Qv3VOXUpdateEntity").empty());
    EXPECT_FALSE(config.IsNew());
    // The typed "weekend" is stored upper-cased.
    EXPECT_EQ(config.GetName(), "WEEKEND");
    const auto r = Stored("WEEKEND");
    ASSERT_TRUE(r.has_value());
    // The expected record starts from the defaults and changes only what was typed. Day 5 becomes
    // 08:30 for 6 × 60 = 360 minutes. Day 6 gets hour "07" and keeps its "00" minutes and 1440
    // minutes.
    Def expected;
    expected.m_strNewName = "WEEKEND";
    std::memcpy(expected.m_days[5].hh, "08", 2);
    std::memcpy(expected.m_days[5].mm, "30", 2);
    expected.m_days[5].minutes = 360;
    std::memcpy(expected.m_days[6].hh, "07", 2);
    const QV3_OBJSERVERCONFIG want = expected.BuildConfigRecord();
    EXPECT_EQ(std::memcmp(&*r, &want, sizeof want), 0) << "page 2 never opened keeps its defaults";
}

TEST_F(ObjServerConfigTest, PageOneChecksAsATable)
{
    struct Case {
        int nID;
        const char *text;
        bool ok;
    };
    // Each row types a name, sets one page-one field and checks OK. 65536 has low 16 bits 0 and is
    // refused like "0". 65537 has low bits 1, so it enables OK and is refused only at OK (see the
    // test below). Timeout 4 needs at least 30 and takes no keyword, and a name of blanks counts
    // as none.
    const Case cases[] = {
        {P1::IDC_TIMEOUT1, "2415919", true}, {P1::IDC_TIMEOUT1, "2415920", false},
        {P1::IDC_TIMEOUT1, "0", true},       {P1::IDC_TIMEOUT1, "none", true},
        {P1::IDC_TIMEOUT3, "NoNe", true},    {P1::IDC_TIMEOUT4, "0", false},
        {P1::IDC_TIMEOUT4, "29", false},     {P1::IDC_TIMEOUT4, "30", true},
        {P1::IDC_TIMEOUT4, "NONE", false},   {P1::IDC_NUMBER, "65536", false},
        {P1::IDC_NUMBER, "65537", true},     {P1::IDC_NUMBER, "0", false},
        {P1::IDC_NAME, "  ", false},
    };
    for (const Case &c : cases) {
        // A fresh item per row. Each sheet is cancelled, so the item stays new and nothing is
        // created.
        CSAObjServerConfig config;
        NewConfig(config, [&](CModalDriver &d) {
            d.Type(P1::IDC_NAME, "X");
            SetText(d, c.nID, c.text);
            EXPECT_EQ(d.Enabled(IDOK), c.ok) << c.nID << " " << c.text;
            d.PressCancel();
        });
        EXPECT_TRUE(config.IsNew());
    }
}

TEST_F(ObjServerConfigTest, AWholeDayStaysAWholeDayAndDurationsAreCheckedOnPageTwo)
{
    CSAObjServerConfig config;
    ASSERT_EQ(NewConfig(config,
                        [&](CModalDriver &d) {
                            d.Type(P1::IDC_NAME, "DAYLONG");
                            // Page two is tab 1, and duration 1 opens as 1 hour 0 minutes.
                            d.ClickTab(1);
                            EXPECT_EQ(d.Text(P2::IDC_DURATION1_HOURS), "1");
                            EXPECT_EQ(d.Text(P2::IDC_DURATION1_MINUTES), "0");
                            // 24 hours with 0 minutes is a whole day and passes. 24:05 is more
                            // than a day and turns OK off.
                            d.Type(P2::IDC_DURATION1_HOURS, "24");
                            EXPECT_TRUE(d.Enabled(IDOK));
                            d.Type(P2::IDC_DURATION1_MINUTES, "5");
                            EXPECT_FALSE(d.Enabled(IDOK)) << "more than a day";
                            d.Type(P2::IDC_DURATION1_MINUTES, "0");
                            // Value 1 accepts 1000 but not 1001.
                            d.Type(P2::IDC_VALUE1, "1001");
                            EXPECT_FALSE(d.Enabled(IDOK));
                            d.Type(P2::IDC_VALUE1, "1000");
                            EXPECT_TRUE(d.Enabled(IDOK));
                            d.PressOK();
                        }),
              IDOK);
    ASSERT_TRUE(Stored("DAYLONG").has_value());
    // A whole day is stored as 1440 minutes.
    EXPECT_EQ(int(Stored("DAYLONG")->duration1), 1440);
    EXPECT_EQ(int(Stored("DAYLONG")->value1), 1000);

    // Read back, a whole day shows as 24 hours and is saved unchanged.
    EXPECT_EQ(EditListed("DAYLONG",
                         [&](CModalDriver &d) {
                             // On reopening, 1440 shows as 24 and 0, not 0 and 0, so an OK without
                             // changes stores 1440 again.
                             d.ClickTab(1);
                             EXPECT_EQ(d.Text(P2::IDC_DURATION1_HOURS), "24");
                             EXPECT_EQ(d.Text(P2::IDC_DURATION1_MINUTES), "0");
                             d.PressOK();
                         }),
              IDOK);
    EXPECT_EQ(int(Stored("DAYLONG")->duration1), 1440);
}

// A number that its 16 bits cannot hold (70000, whose low 16 bits are 4464, enables OK) is
// refused on OK with message 8523 and the focus on it; nothing is sent, and the sheet stays.
TEST_F(ObjServerConfigTest, ANumberTheFieldCannotHoldIsRefusedWithTheFocusOnIt)
{
    // 70000 (low bits 4464), 65537 (low bits 1) and -5 each enable OK, yet none fits the 16-bit
    // field.
    for (const char *pszNumber : {"70000", "65537", "-5"}) {
        SCOPED_TRACE(pszNumber);
        CSAObjServerConfig config;
        qv3test::ClearCallLog();
        EXPECT_EQ(NewConfig(config,
                            [&](CModalDriver &d) {
                                d.Type(P1::IDC_NAME, "WIDE");
                                SetText(d, P1::IDC_NUMBER, pszNumber);
                                EXPECT_TRUE(d.Enabled(IDOK));
                                d.PressOK();
                                // The refusal shows 8523, puts the focus on the number and sends
                                // nothing. The sheet stays open, so a second OK with 65535, the
                                // largest value the field holds, creates.
                                EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8523});
                                EXPECT_EQ(d.FocusID(), int(P1::IDC_NUMBER));
                                EXPECT_TRUE(qv3test::CallsTo("Qv3VOXCreateEntity").empty());
                                SetText(d, P1::IDC_NUMBER, "65535");
                                d.PressOK();
                            }),
                  IDOK);
        ASSERT_TRUE(Stored("WIDE").has_value());
        // The field is read as uint16_t, so 65535 compares as stored.
        EXPECT_EQ(uint16_t(Stored("WIDE")->configNumber), 65535);
        // The configuration is deleted so that the next pass can create "WIDE" again.
        ASSERT_EQ(config.Delete(), 0);
    }
}

TEST_F(ObjServerConfigTest, ARefusedCreateKeepsTheSheetOpenOnPageOneAndTheNextOkCreates)
{
    CSAObjServerConfig config;
    EXPECT_EQ(NewConfig(config,
                        [&](CModalDriver &d) {
                            d.Type(P1::IDC_NAME, "RETRY");
                            SetText(d, P1::IDC_TIMEOUT2, "2415919");
                            // The create is made to fail while page two is showing.
                            d.ClickTab(1);
                            // FailNext makes only the next create call fail, with 9966. That same
                            // number is the message the sheet then shows.
                            qv3test::FailNext("Qv3VOXCreateEntity", {.result = 9966, .rc = 9966});
                            d.PressOK();
                            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9966});
                            // After the failure the focus is on the name on page one, and timeout
                            // 2 still holds what was typed. The second OK creates with it.
                            EXPECT_EQ(d.FocusID(), int(P1::IDC_NAME));
                            EXPECT_EQ(d.Text(P1::IDC_TIMEOUT2), "2415919");
                            d.PressOK();
                        }),
              IDOK);
    ASSERT_TRUE(Stored("RETRY").has_value());
    // 2415919 seconds is stored as 2415919000 milliseconds, read unsigned.
    EXPECT_EQ(uint32_t(Stored("RETRY")->timeout2), 2415919000u);
    EXPECT_EQ(EditListed("RETRY",
                         [&](CModalDriver &d) {
                             // Reopening formats the stored milliseconds back to the seconds
                             // typed.
                             EXPECT_EQ(d.Text(P1::IDC_TIMEOUT2), "2415919") << "shown as it was typed";
                             d.PressCancel();
                         }),
              IDCANCEL);
}

TEST_F(ObjServerConfigTest, ListedRenamedAndDeleted)
{
    // STANDARD is among the configurations the server starts with.
    EXPECT_TRUE(Listed().count("STANDARD")) << "the demonstration configurations";
    CSAObjServerConfig config;
    ASSERT_EQ(NewConfig(config,
                        [&](CModalDriver &d) {
                            d.Type(P1::IDC_NAME, "OLDNAME");
                            d.PressOK();
                        }),
              IDOK);
    // Clearing the log leaves only the rename's calls to count.
    qv3test::ClearCallLog();
    // The item is opened with the lower-case name yet shows "OLDNAME".
    EXPECT_EQ(EditListed("oldname",
                         [&](CModalDriver &d) {
                             EXPECT_EQ(d.Text(P1::IDC_NAME), "OLDNAME");
                             d.Type(P1::IDC_NAME, "newname");
                             d.PressOK();
                         }),
              IDOK);
    // The rename is one update keyed by the old name "OLDNAME". The list then holds NEWNAME and
    // not OLDNAME.
    ASSERT_EQ(qv3test::CallsTo("Qv3VOXUpdateEntity").size(), 1u);
    EXPECT_EQ(qv3test::CallsTo("Qv3VOXUpdateEntity")[0].arg("name"), "OLDNAME");
    EXPECT_FALSE(Listed().count("OLDNAME"));
    EXPECT_TRUE(Listed().count("NEWNAME"));

    CSAObjServerConfig gone(0, "NEWNAME");
    gone.m_pServer = &m_server;
    // After the delete, editing the same item returns -1 and shows 9978, the message for the
    // object server's answer.
    EXPECT_EQ(gone.Delete(), 0);
    EXPECT_FALSE(Listed().count("NEWNAME"));
    EXPECT_EQ(gone.Edit(nullptr), -1) << "a deleted configuration opens nothing";
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9978}) << "the object server's answer";
}
