// The configuration sheet driven through the modal script against the real library server:
// the defaults of a new configuration, every number through its edit, the checks that keep a
// page open with its message and focus, the radio choices that keep a stored value, the
// built-in configuration, a refused save that keeps what was typed, copies and load failures.
#include "library_fixture.h"
#include "support/window_probe.h"

#include "library/SALibServerConfig.h"
#include "access/SAApiContext.h"
#include "access/SASession.h"
#include "library/SAWlscfg.h"

#include <functional>
#include <optional>

using namespace library_test;

namespace {

using Def = CSALibServerConfigDefinition;
using P1 = CSAWlcfg1;
using P2 = CSAWlcfg2;
using P3 = CSAWlcfg3;
using P4 = CSAWlcfg4;

// The configuration as the server lists it; nothing when it is not listed.
std::optional<QV3_LIBSRVCONFIG> StoredConfig(const char *pszName)
{
    // Load answers 0 on success, unlike Refresh's 1. The record is rebuilt from the listed item,
    // so both sides of a comparison go through Build.
    CSALibServerConfigContainer configs;
    EXPECT_EQ(configs.Load(), 0);
    auto *pConfig = static_cast<CSALibServerConfig *>(configs.FindByName(pszName));
    if (pConfig == nullptr)
        return std::nullopt;
    return pConfig->BuildLibServerConfigRecord();
}

// memcmp covers the whole record, padding after the strings included. Records compared this way
// must therefore come from Build or be zero-filled before their strings are copied in.
bool SameRecord(const QV3_LIBSRVCONFIG &a, const QV3_LIBSRVCONFIG &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Writes a configuration straight through the library (values no page would write).
void Put(const QV3_LIBSRVCONFIG &record)
{
    // A listed name is updated and any other name is created. An ASSERT failing in this void
    // helper returns only from Put; the calling test goes on.
    CSAApiContext ctx;
    const int rc = StoredConfig(record.name) ? ctx.UpdateLibServerConfig(&record) : ctx.CreateLibServerConfig(&record);
    ASSERT_EQ(rc, 0);
}

using window_probe::Sheet;

using window_probe::Caption;

// Sets the control's text as a paste would (the edits' own filters apply to typing only).
void SetText(CModalDriver &d, int nID, const char *pszText) { d.Item(nID)->SetWindowText(pszText); }

class LibServerConfigSheetTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // Together with the "%1 Properties" format set by the base fixture, a new sheet's caption
        // becomes "New Configuration Properties".
        m_resources->SetString(CSAWlscfg::IDS_NEW_CAPTION, "New Configuration");
    }
    // Edits the configuration listed under the name (as Properties does) with the script.
    int EditListed(const char *pszName, const std::function<void(CModalDriver &)> &script)
    {
        // Only the name is given; Edit looks the configuration up on the server before opening the
        // sheet.
        CSALibServerConfig config(0, pszName);
        // The script is queued before Edit so that it runs once the CSAWlscfg sheet goes modal
        // inside Edit.
        AfxTestExpectModal<CSAWlscfg>([&](CModalDriver &d, CSAWlscfg &) { script(d); });
        return config.Edit(nullptr);
    }
    // A new configuration (as New does) with the script; the item afterwards.
    std::unique_ptr<CSALibServerConfig> NewConfig(const std::function<void(CModalDriver &)> &script, int *pResult = nullptr)
    {
        auto pConfig = std::make_unique<CSALibServerConfig>();
        // The item is marked new, so its sheet opens for a new configuration and OK creates rather
        // than updates.
        pConfig->SetNew(1);
        AfxTestExpectModal<CSAWlscfg>([&](CModalDriver &d, CSAWlscfg &) { script(d); });
        // Edit answers the sheet's result, IDOK or IDCANCEL, which is handed back through pResult
        // when one is given.
        const int nResult = pConfig->Edit(nullptr);
        if (pResult)
            *pResult = nResult;
        return pConfig;
    }
};

} // namespace

TEST_F(LibServerConfigSheetTest, ANewConfigurationFromPageOneAloneGetsEveryDefault)
{
    int nResult = 0;
    auto pConfig = NewConfig(
        [](CModalDriver &d) {
            EXPECT_EQ(d.Text(P1::IDC_NAME), "");
            // OK stays disabled until a name is typed.
            EXPECT_FALSE(d.Enabled(IDOK)) << "no name yet";
            EXPECT_EQ(Caption(d), "New Configuration Properties");
            EXPECT_EQ(d.Text(P1::IDC_TIMEOUT115), "480");
            EXPECT_EQ(d.Text(P1::IDC_TIMEOUT111), "720");
            EXPECT_EQ(d.Checked(P1::IDC_CHOICE123_1), BST_CHECKED);
            // The name is typed with spaces around it and lower-case letters; it is stored trimmed
            // and upper-cased as "FRESH".
            d.Type(P1::IDC_NAME, "  fresh ");
            EXPECT_TRUE(d.Enabled(IDOK));
            d.PressOK();
        },
        &nResult);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_FALSE(pConfig->IsNew());
    EXPECT_EQ(pConfig->GetName(), "FRESH");
    ASSERT_EQ(CallCount("Qv3Adm_CreateLibServerConfig"), 1u);
    const auto stored = StoredConfig("FRESH");
    ASSERT_TRUE(stored);
    Def defaults;
    defaults.m_strConfigName = "FRESH";
    // The stored record equals a default definition carrying only the name, so pages that were
    // never opened still contribute their defaults.
    EXPECT_TRUE(SameRecord(*stored, defaults.BuildLibServerConfigRecord()));
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// Every number edit of every page: a text taken is stored and shown again as stored; a text
// refused shows 8523 with its page shown and the focus on it, and nothing is sent. One test
// per page.
class NumberEditsTest : public LibServerConfigSheetTest, public ::testing::WithParamInterface<int> {};

TEST_P(NumberEditsTest, EveryNumberRoundTripsThroughItsEdit)
{
    struct Case {
        int page;
        int id;
        const char *text;
        const char *shown;   // NULL: refused
        // The extractor reads the checked field from the stored record; it is left empty for the
        // refused cases.
        std::function<int64_t(const QV3_LIBSRVCONFIG &)> field;
        int64_t stored;
    } cases[] = {
        {0, P1::IDC_TIMEOUT115, "2147483", "2147483", [](auto &r) { return r.timeout115; }, 2147483000},
        {0, P1::IDC_TIMEOUT115, "1.5", "1.5", [](auto &r) { return r.timeout115; }, 1500},
        {0, P1::IDC_TIMEOUT115, "0", nullptr, {}, 0},
        {0, P1::IDC_TIMEOUT115, "2147484", nullptr, {}, 0},
        {0, P1::IDC_TIMEOUT111, "1", "1", [](auto &r) { return r.timeout111; }, 1000},
        {0, P1::IDC_TIMEOUT111, "12abc", nullptr, {}, 0},
        {0, P1::IDC_COUNT52, "32767", "32767", [](auto &r) { return r.count52; }, 32767},
        {0, P1::IDC_COUNT52, "32768", nullptr, {}, 0},
        {0, P1::IDC_COUNT52, "-1", nullptr, {}, 0},
        {0, P1::IDC_COUNT119, "65535", "65535", [](auto &r) { return r.count119; }, 65535},
        {0, P1::IDC_COUNT119, "", nullptr, {}, 0},
        {0, P1::IDC_COUNT54, "1", "1", [](auto &r) { return r.count54; }, 1},
        {0, P1::IDC_COUNT54, "65536", nullptr, {}, 0},
        {0, P1::IDC_COUNT54, "70000", nullptr, {}, 0},
        {1, P2::IDC_VALUE107, "70000", "70000", [](auto &r) { return r.value107; }, 70000},
        {1, P2::IDC_VALUE107, "4294967295", "4294967295", [](auto &r) { return r.value107; }, 4294967295},
        {1, P2::IDC_VALUE107, "4294967296", nullptr, {}, 0},
        {1, P2::IDC_VALUE107, "-1", nullptr, {}, 0},
        {2, P3::IDC_LOWER_LIMIT, "0", "0", [](auto &r) { return r.lowerLimit; }, 0},
        {2, P3::IDC_LOWER_LIMIT, "4294967296", nullptr, {}, 0},
        {2, P3::IDC_UPPER_LIMIT, "4294967295", "4294967295", [](auto &r) { return r.upperLimit; }, 4294967295},
        {2, P3::IDC_UPPER_LIMIT, "0", nullptr, {}, 0},
        {2, P3::IDC_VALUE34, "65535", "65535", [](auto &r) { return r.value34; }, 65535},
        {2, P3::IDC_VALUE34, "0", nullptr, {}, 0},
        {2, P3::IDC_VALUE36, "2147483647", "2147483647", [](auto &r) { return r.value36; }, 2147483647},
        {2, P3::IDC_VALUE36, "2147483648", nullptr, {}, 0},
        {2, P3::IDC_VALUE95, "0", "0", [](auto &r) { return r.value95; }, 0},
        {2, P3::IDC_VALUE95, "65536", nullptr, {}, 0},
        {2, P3::IDC_VALUE97, "65535", "65535", [](auto &r) { return r.value97; }, 65535},
        {2, P3::IDC_VALUE97, "1e3", nullptr, {}, 0},
    };
    int rows = 0;
    for (const Case &c : cases) {
        // The parameter chooses the page. Rows are counted so that the check at the end fails if a
        // page has no cases in the table.
        if (c.page != GetParam())
            continue;
        ++rows;
        SCOPED_TRACE(std::to_string(c.id) + " [" + c.text + "]");
        // Each case starts from NIGHTLY as it is now. An accepted case changes it for the next
        // case, but each case checks only its own field, and a refused case must leave the record
        // unchanged byte for byte.
        const auto before = StoredConfig("NIGHTLY");
        ASSERT_TRUE(before);
        // The call log is cleared so that the update count below covers only this case.
        qv3test::ClearCallLog();
        const int nResult = EditListed("NIGHTLY", [&](CModalDriver &d) {
            // The page before shows first, so that a refusal has to bring its own page back.
            d.ClickTab(c.page);
            // The text is set as a paste would set it, so the edit's key filters cannot drop
            // characters such as "-" or letters before the read is tried.
            SetText(d, c.id, c.text);
            // From pages 2 and 3 the sheet returns to page 1 before OK. A refusal must then switch
            // the sheet back to the page of the edit at fault.
            if (c.page > 0)
                d.ClickTab(0);
            d.PressOK();
            // An accepted text lets OK close the sheet, which ends the script.
            if (c.shown != nullptr)
                return;
            EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8523}));
            EXPECT_EQ(Sheet(d).GetActiveIndex(), c.page);
            EXPECT_EQ(d.FocusID(), c.id);
            EXPECT_EQ(d.Text(c.id), c.text) << "the text stays as typed";
            // After the refusal the sheet is still open; Cancel closes it, so Edit answers
            // IDCANCEL.
            d.PressCancel();
        });
        if (c.shown == nullptr) {
            EXPECT_EQ(nResult, IDCANCEL);
            EXPECT_EQ(CallCount("Qv3Adm_UpdateLibServerConfig"), 0u);
            EXPECT_TRUE(SameRecord(*StoredConfig("NIGHTLY"), *before));
            continue;
        }
        EXPECT_EQ(nResult, IDOK);
        const auto after = StoredConfig("NIGHTLY");
        ASSERT_TRUE(after);
        EXPECT_EQ(c.field(*after), c.stored);
        EXPECT_TRUE(TakeMessageNumbers().empty());
        // The sheet is opened again to check that the edit shows the stored value as text, for
        // example "1.5" for 1500 ms.
        EditListed("NIGHTLY", [&](CModalDriver &d) {
            d.ClickTab(c.page);
            EXPECT_EQ(d.Text(c.id), c.shown);
            d.PressCancel();
        });
    }
    EXPECT_GT(rows, 0);
}

// The three instances are named Page1 to Page3; the table holds no number edits for page 4.
INSTANTIATE_TEST_SUITE_P(EachPage, NumberEditsTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int> &info) { return "Page" + std::to_string(info.param + 1); });
TEST_F(LibServerConfigSheetTest, ALowerLimitAboveTheUpperKeepsPageThreeWithTheFocusOnTheUpper)
{
    // Both limits read on their own; only the pair disagrees, with 10 above 5. OK pressed from
    // page 4 must bring page 3 back with message 8523 and the focus on the upper limit. The
    // corrected pair is then sent in a single update.
    EditListed("NIGHTLY", [&](CModalDriver &d) {
        d.ClickTab(2);
        SetText(d, P3::IDC_LOWER_LIMIT, "10");
        SetText(d, P3::IDC_UPPER_LIMIT, "5");
        d.ClickTab(3);
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8523}));
        EXPECT_EQ(Sheet(d).GetActiveIndex(), 2);
        EXPECT_EQ(d.FocusID(), P3::IDC_UPPER_LIMIT);
        SetText(d, P3::IDC_LOWER_LIMIT, "0");
        SetText(d, P3::IDC_UPPER_LIMIT, "1");
        d.PressOK();
    });
    const auto after = StoredConfig("NIGHTLY");
    ASSERT_TRUE(after);
    EXPECT_EQ(+after->lowerLimit, 0u);
    EXPECT_EQ(+after->upperLimit, 1u);
    EXPECT_EQ(CallCount("Qv3Adm_UpdateLibServerConfig"), 1u) << "one call, from the highest page opened";
}

// 8411 counts only with its switch: switched off, whatever it holds never blocks OK nor
// takes the focus; a text that reads is kept, any other leaves the value as stored.
TEST_F(LibServerConfigSheetTest, ADisabledValueNeverBlocksOk)
{
    // A stored value of -1 means the 9 written before the edit is kept.
    struct Case {
        const char *text;
        int stored;   // -1: as before
    } cases[] = {{"", -1}, {"abc", -1}, {"70000", -1}, {"42", 42}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        // Each case first stores the switch on with value 9, so the edit starts enabled.
        QV3_LIBSRVCONFIG on = *StoredConfig("NIGHTLY");
        on.switch91 = 1;
        on.value97 = 9;
        Put(on);
        const int nResult = EditListed("NIGHTLY", [&](CModalDriver &d) {
            d.ClickTab(2);
            // The text is set while the edit is still enabled. Clicking the switch off then
            // disables the edit with that text still in it.
            SetText(d, P3::IDC_VALUE97, c.text);
            d.Click(P3::IDC_SWITCH91);
            EXPECT_FALSE(d.Enabled(P3::IDC_VALUE97));
            d.PressOK();
            // If OK did not close the sheet, Cancel ends it so that Edit can return and the case
            // can report its failure.
            if (!window_probe::Ended(d)) {
                ADD_FAILURE() << "the sheet stayed open";
                d.PressCancel();
            }
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(TakeMessageNumbers().empty());
        const auto after = StoredConfig("NIGHTLY");
        ASSERT_TRUE(after);
        EXPECT_EQ(+after->switch91, 0);
        // Only "42" is stored. "", "abc" and "70000" (above the 65535 that this field takes) leave
        // 9, and the switch is stored off in every case.
        EXPECT_EQ(+after->value97, c.stored < 0 ? 9 : c.stored);
    }
}

// Page 1 stores without sending when page 3 was opened too; pages never opened keep their
// fields as read.
TEST_F(LibServerConfigSheetTest, OnlyTheHighestOpenedPageSendsAndUnopenedPagesKeepTheirFields)
{
    // The unusual values are written straight through the library, so any page that rewrote its
    // fields without being opened would show here.
    QV3_LIBSRVCONFIG odd = *StoredConfig("NIGHTLY");
    odd.value107 = 123456;   // page 2, never opened
    odd.switch99 = 1;        // page 4, never opened
    std::strcpy(odd.keptText, "KEPT 8");   // the two fields no page shows
    odd.keptValue = -2;
    Put(odd);
    qv3test::ClearCallLog();
    // Pages 1 and 3 are opened and OK is pressed from page 1, and a single update call results.
    EditListed("NIGHTLY", [&](CModalDriver &d) {
        SetText(d, P1::IDC_COUNT52, "9");
        d.ClickTab(2);
        SetText(d, P3::IDC_VALUE95, "77");
        d.ClickTab(0);
        d.PressOK();
    });
    EXPECT_EQ(CallCount("Qv3Adm_UpdateLibServerConfig"), 1u);
    const auto after = StoredConfig("NIGHTLY");
    ASSERT_TRUE(after);
    EXPECT_EQ(+after->count52, 9);
    EXPECT_EQ(+after->value95, 77);
    EXPECT_EQ(+after->value107, 123456u);
    EXPECT_EQ(+after->switch99, 1);
    EXPECT_STREQ(after->keptText, "KEPT 8");
    EXPECT_EQ(+after->keptValue, -2);
}

// Check boxes, flag bits, the language and the access list on their pages.
TEST_F(LibServerConfigSheetTest, ChecksLanguageAndAccessListAreStoredFromTheirPages)
{
    // NIGHTLY's flags start with bit 0 set and bit 1 clear. Clicking the bit-0 box and the bit-1
    // box clears bit 0 and sets bit 1, so flags are stored as 2.
    EditListed("NIGHTLY", [&](CModalDriver &d) {
        d.ClickTab(1);
        EXPECT_EQ(d.Checked(P2::IDC_FLAG0_CLEAR), BST_UNCHECKED) << "flags 1: bit 0 set";
        EXPECT_EQ(d.Checked(P2::IDC_FLAG1), BST_UNCHECKED);
        d.Click(P2::IDC_FLAG0_CLEAR);
        d.Click(P2::IDC_FLAG1);
        // Choosing "GERMAN" in the list stores the language code "DEU".
        EXPECT_TRUE(d.ChooseComboText(P2::IDC_LANGUAGE, "GERMAN"));
        d.ClickTab(2);
        d.Click(P3::IDC_SWITCH40);
        d.Click(P3::IDC_BITS121);
        d.Click(P3::IDC_SWITCH91);
        EXPECT_FALSE(d.Enabled(P3::IDC_VALUE97)) << "only with its switch";
        d.ClickTab(3);
        EXPECT_FALSE(d.Enabled(P4::IDC_ACCESSLIST));
        EXPECT_EQ(d.Text(P4::IDC_ACCESSLIST), "");
        // Choosing button 3 enables the access-list control and fills it with the first list,
        // "PUBLIC".
        d.Click(P4::IDC_CHOICE64_3);
        EXPECT_TRUE(d.Enabled(P4::IDC_ACCESSLIST));
        EXPECT_EQ(d.Text(P4::IDC_ACCESSLIST), "PUBLIC") << "the first access list is chosen";
        d.Click(P4::IDC_SWITCH56);
        d.Click(P4::IDC_CHOICE85_A1);   // with B0: 3
        d.PressOK();
    });
    const auto after = StoredConfig("NIGHTLY");
    ASSERT_TRUE(after);
    EXPECT_EQ(+after->flags, 2);
    EXPECT_STREQ(after->language, "DEU");
    EXPECT_EQ(+after->switch40, 1);
    EXPECT_EQ(+after->bits121, 0);
    EXPECT_EQ(+after->switch91, 0);
    EXPECT_EQ(+after->choice64, 3);
    EXPECT_STREQ(after->accessList, "PUBLIC");
    EXPECT_EQ(+after->switch56, 1);
    EXPECT_EQ(+after->choice85, 3);

    EditListed("NIGHTLY", [&](CModalDriver &d) {
        d.ClickTab(3);
        EXPECT_EQ(d.Checked(P4::IDC_CHOICE85_A1), BST_CHECKED);
        EXPECT_EQ(d.Checked(P4::IDC_CHOICE85_B0), BST_CHECKED);
        EXPECT_EQ(d.Text(P4::IDC_ACCESSLIST), "PUBLIC");
        // Choosing button 1 disables the list, and the stored list becomes empty, by the same rule
        // the definition test shows for reading.
        d.Click(P4::IDC_CHOICE64_1);
        EXPECT_FALSE(d.Enabled(P4::IDC_ACCESSLIST));
        d.PressOK();
    });
    EXPECT_EQ(+StoredConfig("NIGHTLY")->choice64, 1);
    EXPECT_STREQ(StoredConfig("NIGHTLY")->accessList, "");
}

// A stored choice that no button stands for is shown with nothing (or the access-list button)
// checked and kept; a click chooses anew.
TEST_F(LibServerConfigSheetTest, ARadioChoiceOutsideItsButtonsIsShownAndKept)
{
    // The three choices get values that none of their buttons stands for: 9, 7 and 6.
    QV3_LIBSRVCONFIG odd = *StoredConfig("NIGHTLY");
    odd.choice123 = 9;
    odd.choice85 = 7;
    odd.choice64 = 6;
    Put(odd);
    EditListed("NIGHTLY", [&](CModalDriver &d) {
        for (int id : {P1::IDC_CHOICE123_0, P1::IDC_CHOICE123_1, P1::IDC_CHOICE123_2})
            EXPECT_EQ(d.Checked(id), BST_UNCHECKED);
        d.ClickTab(3);
        // Choice 6 is shown with the access-list button checked, while both choice-85 pairs show
        // nothing.
        EXPECT_EQ(d.Checked(P4::IDC_CHOICE64_3), BST_CHECKED);
        for (int id : {P4::IDC_CHOICE85_A0, P4::IDC_CHOICE85_A1, P4::IDC_CHOICE85_B0, P4::IDC_CHOICE85_B1})
            EXPECT_EQ(d.Checked(id), BST_UNCHECKED);
        d.ClickTab(0);
        // OK without a click keeps all three stored values.
        d.PressOK();
    });
    auto after = StoredConfig("NIGHTLY");
    EXPECT_EQ(+after->choice123, 9);
    EXPECT_EQ(+after->choice85, 7);
    EXPECT_EQ(+after->choice64, 6);

    EditListed("NIGHTLY", [&](CModalDriver &d) {
        // Clicks choose anew: button 2 stores 2, and A0 with B1 stores 2 according to the pair
        // table.
        d.Click(P1::IDC_CHOICE123_2);
        d.ClickTab(3);
        d.Click(P4::IDC_CHOICE85_A0);
        d.Click(P4::IDC_CHOICE85_B1);
        d.PressOK();
    });
    after = StoredConfig("NIGHTLY");
    EXPECT_EQ(+after->choice123, 2);
    EXPECT_EQ(+after->choice85, 2);
}

TEST_F(LibServerConfigSheetTest, TheBuiltInConfigurationIsShownReadOnlyAndNeverSent)
{
    const auto before = StoredConfig("TALCONFIG");
    const int nResult = EditListed("TALCONFIG", [&](CModalDriver &d) {
        // The built-in configuration opens with OK disabled. Typed keys are dropped, and clicks
        // leave the checks as they were on every page that is visited.
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_EQ(d.Text(P1::IDC_NAME), "TALCONFIG");
        d.Type(P1::IDC_TIMEOUT115, "5");
        EXPECT_EQ(d.Text(P1::IDC_TIMEOUT115), "480") << "keys are swallowed";
        d.Click(P1::IDC_CHOICE123_0);
        EXPECT_EQ(d.Checked(P1::IDC_CHOICE123_0), BST_UNCHECKED);
        d.ClickTab(1);
        EXPECT_FALSE(d.Enabled(P2::IDC_LANGUAGE));
        d.ClickTab(3);
        EXPECT_FALSE(d.Enabled(P4::IDC_ACCESSLIST));
        d.Click(P4::IDC_SWITCH56);
        EXPECT_EQ(d.Checked(P4::IDC_SWITCH56), BST_UNCHECKED);
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressOK();   // disabled: nothing happens
        d.PressCancel();
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(CallCount("Qv3Adm_UpdateLibServerConfig"), 0u);
    // Nothing is sent, and the stored record is byte for byte what it was before.
    EXPECT_TRUE(SameRecord(*StoredConfig("TALCONFIG"), *before));
}

// A save the server refuses keeps the sheet with page 1 and the focus on the name; what was
// typed on every page is still there for the next OK.
TEST_F(LibServerConfigSheetTest, ARefusedCreateKeepsEverythingTyped)
{
    int nResult = 0;
    auto pConfig = NewConfig(
        [&](CModalDriver &d) {
            // NIGHTLY already exists, so the create is refused with 6057. The sheet goes back to
            // page 1 with the focus on the name, even though OK was pressed from page 3.
            d.Type(P1::IDC_NAME, "NIGHTLY");
            SetText(d, P1::IDC_COUNT52, "12");
            d.ClickTab(2);
            SetText(d, P3::IDC_VALUE95, "42");
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6057}));
            EXPECT_EQ(Sheet(d).GetActiveIndex(), 0);
            EXPECT_EQ(d.FocusID(), P1::IDC_NAME);
            EXPECT_EQ(d.Text(P1::IDC_COUNT52), "12");
            // The second OK creates OTHER with the values typed before the refusal, which makes
            // two create calls in all.
            d.Type(P1::IDC_NAME, "OTHER");
            d.PressOK();
        },
        &nResult);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(pConfig->GetName(), "OTHER");
    // The item also holds what was typed, not only the server.
    EXPECT_EQ(pConfig->m_nValue95, 42);
    const auto stored = StoredConfig("OTHER");
    ASSERT_TRUE(stored);
    EXPECT_EQ(+stored->count52, 12);
    EXPECT_EQ(+stored->value95, 42);
    EXPECT_EQ(CallCount("Qv3Adm_CreateLibServerConfig"), 2u);
}

TEST_F(LibServerConfigSheetTest, ACopyStartsWithoutANameAndKeepsEveryOtherField)
{
    CSALibServerConfigContainer configs;
    ASSERT_EQ(configs.Load(), 0);
    auto *pSource = static_cast<CSALibServerConfig *>(configs.FindByName("PUBLICDE"));
    ASSERT_NE(pSource, nullptr);
    // The copy opens with no name and the new-configuration caption, but the access list and every
    // other field come from PUBLICDE.
    AfxTestExpectModal<CSAWlscfg>([](CModalDriver &d, CSAWlscfg &) {
        EXPECT_EQ(d.Text(P1::IDC_NAME), "");
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_EQ(Caption(d), "New Configuration Properties");
        d.Type(P1::IDC_NAME, "PUBLICFR");
        d.ClickTab(3);
        EXPECT_EQ(d.Text(P4::IDC_ACCESSLIST), "PUBLIC");
        d.PressOK();
    });
    // NewLike opens the queued sheet and returns a new item, owned here, or nullptr when the sheet
    // is cancelled.
    std::unique_ptr<CSAObject> pCopy(pSource->NewLike());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetName(), "PUBLICFR");
    // The expected record is the source's with only the name replaced. The memset zeroes the whole
    // name field first, as Build does, before the shorter name is copied in.
    QV3_LIBSRVCONFIG expected = pSource->BuildLibServerConfigRecord();
    std::memset(expected.name, 0, sizeof expected.name);
    std::strcpy(expected.name, "PUBLICFR");
    EXPECT_TRUE(SameRecord(*StoredConfig("PUBLICFR"), expected));

    // A copy cancelled leaves nothing behind.
    AfxTestExpectModal<CSAWlscfg>([](CModalDriver &d, CSAWlscfg &) { d.PressCancel(); });
    // A cancelled copy answers nullptr and makes no second create call.
    EXPECT_EQ(pSource->NewLike(), nullptr);
    EXPECT_EQ(CallCount("Qv3Adm_CreateLibServerConfig"), 1u);
}

TEST_F(LibServerConfigSheetTest, AFailedLoadOfItsListsClosesTheSheet)
{
    // Each of the two list queries fails once in turn. Edit then answers IDCANCEL and reports one
    // message, and the empty script does nothing.
    for (const char *pszQuery : {"Qv3Adm_QueryAccessLists", "Qv3Adm_QueryLanguages"}) {
        SCOPED_TRACE(pszQuery);
        qv3test::FailNext(pszQuery, {.result = 6288, .rc = 6288});
        CSALibServerConfig config(0, "NIGHTLY");
        AfxTestExpectModal<CSAWlscfg>([](CModalDriver &, CSAWlscfg &) {});
        EXPECT_EQ(config.Edit(nullptr), IDCANCEL);
        EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    }
    // Any scripts that were queued but left unconsumed are dropped.
    AfxTestDropModalScripts();
}

TEST_F(LibServerConfigSheetTest, ANameOnABazLibraryServerTakesFourCharacters)
{
    // The session's platform decides; here it is the demonstration's own.
    auto pConfig = NewConfig([](CModalDriver &d) {
        // Nineteen letters are typed. The edit keeps 4 of them on a server for which
        // IsBazLibraryServer holds and 16 otherwise, the same 16 that the name field keeps.
        d.Type(P1::IDC_NAME, "ABCDEFGHIJKLMNOPQRS");
        EXPECT_EQ(d.Text(P1::IDC_NAME).GetLength(), CSASession::IsBazLibraryServer() ? 4 : 16);
        d.PressCancel();
    });
    // A cancelled new configuration stays new.
    EXPECT_TRUE(pConfig->IsNew());
}

TEST_F(LibServerConfigSheetTest, F1AsksForTheSheetsHelpOnEveryPage)
{
    EditListed("NIGHTLY", [&](CModalDriver &d) {
        // F1 is pressed once on each of the four pages.
        for (int nPage = 0; nPage < 4; ++nPage) {
            d.ClickTab(nPage);
            d.Key(VK_F1);
        }
        d.PressCancel();
    });
    // Four help requests arrive, and each uses context 8299, the same on every page.
    ASSERT_EQ(m_recorder->helpCalls.size(), 4u);
    for (const auto &call : m_recorder->helpCalls)
        EXPECT_EQ(call.context, 8299u);
}
