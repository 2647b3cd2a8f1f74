// The library-server configuration as a plain definition, without a window: its defaults and
// record, the number and time-out rules, and the rules by which radio buttons keep a stored
// choice. The item's own steps (list, re-read, the built-in configuration) run against the
// real library server.
#include "library_fixture.h"

#include "library/SALibServerConfig.h"

#include <cstddef>
#include <memory>

using namespace library_test;

namespace {

using Def = CSALibServerConfigDefinition;

// At copies a T out of the record at a byte offset with memcpy rather than casting a pointer. The
// offsets below include odd ones such as 85 and 91, so the fields cannot all be naturally aligned.
template <typename T> T At(const QV3_LIBSRVCONFIG &r, size_t nOffset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const char *>(&r) + nOffset, sizeof v);
    return v;
}

// The default column of the record, field by field at its offset.
TEST(LibServerConfigDefinition, ANewDefinitionBuildsTheDefaultRecord)
{
    // Only the name is set, so every other field of the record comes from the definition's
    // defaults.
    Def def;
    def.m_strConfigName = "NEWCFG";
    const QV3_LIBSRVCONFIG r = def.BuildLibServerConfigRecord();
    // Each row gives an offset, a width in bytes (2 or 4) and the default expected there. For
    // example, {111, 4, 720000} is the 720000 ms that the sheet shows as "720" seconds, and {52,
    // 2, 3} is the value a refused Count52 text leaves in the number test below.
    struct Field {
        size_t offset, width;
        int64_t value;
    } fields[] = {
        {0, 4, 129}, {34, 2, 50}, {36, 4, 5000}, {40, 4, 0}, {44, 4, 0}, {48, 4, 500}, {52, 2, 3}, {54, 2, 365},
        {56, 4, 0}, {60, 4, 1}, {64, 4, 2}, {85, 4, 0}, {89, 2, 0}, {91, 4, 1}, {95, 2, 10}, {97, 2, 5},
        {99, 4, 0}, {103, 4, 0}, {107, 4, 850}, {111, 4, 720000}, {115, 4, 480000}, {119, 2, 5}, {121, 2, 511},
        {123, 2, 1}, {125, 4, 1},
    };
    for (const Field &f : fields) {
        // Two-byte fields are read as int16_t and the rest as int32_t, both signed. This works
        // here because every default in the table is small enough to keep its sign.
        const int64_t v = f.width == 2 ? int64_t(At<int16_t>(r, f.offset)) : int64_t(At<int32_t>(r, f.offset));
        EXPECT_EQ(v, f.value) << "offset " << f.offset;
    }
    // The text fields are compared over their whole width, so the zero padding after the
    // terminator is checked too. "NEWCFG" plus 11 NULs fills the 17-byte name field. The language
    // is "ENU" plus its NUL in 4 bytes. The kept text (9 bytes) and the access list (17 bytes) are
    // all zeros.
    EXPECT_EQ(std::string(r.name, sizeof r.name), std::string("NEWCFG") + std::string(11, '\0'));
    EXPECT_EQ(std::string(r.language, sizeof r.language), std::string("ENU\0", 4));
    EXPECT_EQ(std::string(r.keptText, sizeof r.keptText), std::string(9, '\0'));
    EXPECT_EQ(std::string(r.accessList, sizeof r.accessList), std::string(17, '\0'));
}

// Every field holds an extreme or unusual value: 65535 in two-byte fields, negatives, the unsigned
// maximum and INT32_MAX. Reading the record and building it again must give identical bytes, so
// nothing is clamped, re-signed or reset to a default on the way through.
TEST(LibServerConfigDefinition, ARecordReadIsBuiltAgainByteForByte)
{
    // The record is value-initialised so that the bytes after each string's terminator are zero,
    // as Build writes them, because memcmp below compares those bytes too.
    QV3_LIBSRVCONFIG r{};
    r.cb = 129;
    std::strcpy(r.name, "ROUND");
    std::strcpy(r.keptText, "KEPT 12");
    std::strcpy(r.language, "DEU");
    r.value34 = 65535; r.value36 = -5; r.switch40 = 1; r.lowerLimit = 4294967295u; r.upperLimit = 7;
    r.count52 = -32768; r.count54 = 65535; r.switch56 = 1; r.switch60 = 0; r.choice64 = 3;
    std::strcpy(r.accessList, "PUBLIC");
    r.choice85 = -2; r.keptValue = -7; r.switch91 = 0; r.value95 = 1; r.value97 = 65535; r.switch99 = 1;
    r.switch103 = 1; r.value107 = 4294967295u; r.timeout111 = 1; r.timeout115 = INT32_MAX; r.count119 = 1;
    r.bits121 = 0; r.choice123 = 2; r.flags = -1;
    Def def;
    def.ReadLibServerConfigRecord(&r);
    const QV3_LIBSRVCONFIG again = def.BuildLibServerConfigRecord();
    EXPECT_EQ(std::memcmp(&again, &r, sizeof r), 0);
}

TEST(LibServerConfigDefinition, ChoicesKeepTheirLowBitsAndTheAccessListOnlyForChoiceThree)
{
    QV3_LIBSRVCONFIG r{};
    r.cb = 129;
    // The name is read trimmed, so the spaces on both sides disappear and "SPACED" remains.
    std::strcpy(r.name, "  SPACED  ");
    r.choice64 = 0x00010003;     // the low 16 bits are 3
    // Only the low 16 bits count: 0x7FFF0001 reads as choice 1.
    r.choice85 = 0x7FFF0001;
    // The surrounding spaces are trimmed here as well, and the list is read only because choice 64
    // came out as 3.
    std::strcpy(r.accessList, " PUBLIC ");
    Def def;
    def.ReadLibServerConfigRecord(&r);
    EXPECT_EQ(def.m_strConfigName, "SPACED");
    EXPECT_EQ(def.m_nChoice64, 3);
    EXPECT_EQ(def.m_nChoice85, 1);
    EXPECT_EQ(def.m_strAccessList, "PUBLIC");
    EXPECT_EQ(+def.BuildLibServerConfigRecord().choice64, 3);

    // With choice 2, the access list present in the record is not read, so the member stays empty.
    r.choice64 = 2;
    def.ReadLibServerConfigRecord(&r);
    EXPECT_EQ(def.m_strAccessList, "") << "a list named without the choice that uses it is not read";
    // -1 is written into the four-byte field as -1 and not as 65535.
    def.m_nChoice64 = -1;
    EXPECT_EQ(+def.BuildLibServerConfigRecord().choice64, -1) << "sign-extended";

    // CopyFrom follows the same rule as reading: with choice 1 the copy gets no access list, while
    // it does take the source's name.
    CSALibServerConfig source(0, "SOURCE"), copy;
    source.m_nChoice64 = 1;
    source.m_strAccessList = "PUBLIC";
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.m_strAccessList, "");
    EXPECT_EQ(copy.GetName(), "SOURCE");
}

// Each text is cut to its field's width less one byte for the terminator. The 26 letters of the
// name keep 16 (17-byte field). The kept text keeps 8 (9 bytes). The language keeps 3 (4 bytes).
// The access list keeps 16 (17 bytes).
TEST(LibServerConfigDefinition, TextsLongerThanTheirFieldsAreCutWithinThem)
{
    Def def;
    def.m_strConfigName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    def.m_strKeptText = "123456789012";
    def.m_strLanguage = "ENGLISH";
    def.m_nChoice64 = 3;
    def.m_strAccessList = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QV3_LIBSRVCONFIG r = def.BuildLibServerConfigRecord();
    EXPECT_EQ(std::string(r.name), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::string(r.keptText), "12345678");
    EXPECT_EQ(std::string(r.language), "ENG");
    EXPECT_EQ(std::string(r.accessList), "ABCDEFGHIJKLMNOP");
    // The access list ends where choice85 begins at offset 85. A 0 there shows that the cut text
    // did not run into the next field.
    EXPECT_EQ(+r.choice85, 0) << "the field after the access list is untouched";
}

// Every number field: what it takes and what it refuses. A refused text leaves the field.
TEST(LibServerConfigDefinition, NumbersAreReadStrictlyWithinTheirRange)
{
    using N = SAConfigNumber;
    // The refused cases expect the field's default, for example 480000 ms for Timeout115. The
    // time-outs take seconds from 1 to 2147483 with at most three decimals and with spaces around
    // the number but not inside it. "1.", ".5" and "+1" are refused, and "0.999" is refused as
    // being below one second.
    struct Case {
        N field;
        const char *text;
        bool ok;
        int64_t stored;   // the field's value afterwards (milliseconds for a time-out)
    } cases[] = {
        {N::Timeout115, "1", true, 1000},
        {N::Timeout115, "2147483", true, 2147483000},
        {N::Timeout115, "2147484", false, 480000},
        {N::Timeout115, "0", false, 480000},
        {N::Timeout115, "1.9", true, 1900},
        {N::Timeout115, "0.999", false, 480000},
        {N::Timeout115, " 30 ", true, 30000},
        {N::Timeout115, "1.2345", false, 480000},
        {N::Timeout115, "1.", false, 480000},
        {N::Timeout115, ".5", false, 480000},
        {N::Timeout115, "1 .5", false, 480000},
        {N::Timeout111, "2147483.000", true, 2147483000},
        {N::Timeout111, "2147482.999", true, 2147482999},
        {N::Timeout111, "2147483.001", false, 720000},
        {N::Count52, "1", true, 1},
        {N::Count52, "32767", true, 32767},
        {N::Count52, "32768", false, 3},
        {N::Count52, "-1", false, 3},
        {N::Count52, "+1", false, 3},
        {N::Count119, "65535", true, 65535},
        {N::Count119, "65536", false, 5},
        {N::Count119, "0", false, 5},
        {N::Count54, "70000", false, 365},
        {N::Count54, "65536", false, 365},
        {N::Value107, "0", true, 0},
        {N::Value107, "70000", true, 70000},
        {N::Value107, "4294967295", true, 4294967295},
        {N::Value107, "4294967296", false, 850},
        {N::Value107, "-1", false, 850},
        {N::Value107, "12abc", false, 850},
        {N::Value107, "", false, 850},
        {N::Value107, "   ", false, 850},
        {N::Value107, "99999999999999999999999", false, 850},
        {N::LowerLimit, "0", true, 0},
        {N::UpperLimit, "0", false, 500},
        {N::UpperLimit, "4294967295", true, 4294967295},
        {N::Value34, "0", false, 50},
        {N::Value34, "65535", true, 65535},
        {N::Value36, "2147483647", true, 2147483647},
        {N::Value36, "2147483648", false, 5000},
        {N::Value36, "0", false, 5000},
        {N::Value95, "0", true, 0},
        {N::Value95, "65536", false, 10},
        {N::Value97, "65535", true, 65535},
        {N::Value97, "0x10", false, 5},
    };
    // A fresh definition for each case means that a refused text must leave exactly the default in
    // place.
    for (const Case &c : cases) {
        Def def;
        SCOPED_TRACE(std::string(SAConfigNumberRuleOf(c.field).pszName) + " [" + c.text + "]");
        EXPECT_EQ(SAConfigNumberRead(def, c.field, c.text), c.ok);
        // What the edit shows now reads back as the value stored.
        const CString strShown = SAConfigNumberText(def, c.field);
        Def again;
        EXPECT_TRUE(SAConfigNumberRead(again, c.field, strShown)) << strShown.GetString();
        EXPECT_EQ(SAConfigNumberText(again, c.field), strShown);
        const QV3_LIBSRVCONFIG r = def.BuildLibServerConfigRecord(), r2 = again.BuildLibServerConfigRecord();
        EXPECT_EQ(std::memcmp(&r, &r2, sizeof r), 0);
        // The shown text must fit the edit's limit even at the extremes, such as the ten digits of
        // 4294967295.
        EXPECT_LE(strShown.GetLength(), SAConfigNumberRuleOf(c.field).nTextLimit);
        // The time-outs are kept in milliseconds in their own members; the other ten fields are
        // checked through the array below.
        if (c.field == N::Timeout115 || c.field == N::Timeout111) {
            EXPECT_EQ(c.field == N::Timeout115 ? def.m_lTimeout115 : def.m_lTimeout111, c.stored);
            continue;
        }
        // The array is indexed by int(field) - int(Count52). This relies on the ten non-time-out
        // values following Count52 in the enum in exactly this order.
        const int64_t values[] = {def.m_nCount52, def.m_nCount119, def.m_nCount54, def.m_lValue107, def.m_lLowerLimit,
                                  def.m_lUpperLimit, def.m_nValue34, def.m_lValue36, def.m_nValue95, def.m_nValue97};
        EXPECT_EQ(values[int(c.field) - int(N::Count52)], c.stored);
    }
}

// A millisecond count is shown as seconds, with up to three decimals and no trailing zeros. 1010
// shows as "1.01", 720000 as "720" and 1 as "0.001", and a negative value keeps its sign: -1500
// shows as "-1.5".
TEST(LibServerConfigDefinition, TimeOutsShowWhatReadsBackAsStored)
{
    struct Case {
        int32_t ms;
        const char *shown;
    } cases[] = {{720000, "720"}, {1500, "1.5"}, {500, "0.5"}, {1, "0.001"}, {1010, "1.01"}, {0, "0"},
                 {INT32_MAX, "2147483.647"}, {-1500, "-1.5"}};
    for (const Case &c : cases) {
        EXPECT_EQ(SAMillisecondsText(c.ms), c.shown);
        int32_t back = 0;
        // Only values from 1 ms to 2147483 s are read back. "2147483.647" is above the 2147483
        // passed as the maximum, so INT32_MAX is only shown.
        if (c.ms >= 1 && c.ms <= 2147483000) {
            EXPECT_EQ(SAReadSeconds(c.shown, 0, 2147483, back), true) << c.shown;
            EXPECT_EQ(back, c.ms);
        }
    }
}

// A radio group keeps the stored value while it shows what it showed; a click chooses.
TEST(LibServerConfigDefinition, RadioChoicesKeepAStoredValueNoButtonStandsFor)
{
    // Choice 123: 0, 1, 2; others show nothing.
    EXPECT_EQ(SAChoice123Shown(2), 2);
    // A value with no button of its own shows as -1, which means nothing is checked.
    EXPECT_EQ(SAChoice123Shown(7), -1);
    // In these calls the second argument is what was shown and the third is what is checked now.
    // Nothing shown and nothing checked keeps the stored 7. Checking button 0 stores 0. Moving
    // from 1 to 2 stores 2.
    EXPECT_EQ(SAChoice123Stored(7, -1, -1), 7);
    EXPECT_EQ(SAChoice123Stored(7, -1, 0), 0);
    EXPECT_EQ(SAChoice123Stored(1, 1, 2), 2);
    // Choice 64: other values show the access-list button.
    EXPECT_EQ(SAChoice64Shown(9), 3);
    EXPECT_EQ(SAChoice64Stored(9, 3, 3), 9);
    EXPECT_EQ(SAChoice64Stored(9, 3, 1), 1);
    // Clicking from button 0 to button 3 stores 3.
    EXPECT_EQ(SAChoice64Stored(0, 0, 3), 3);
    // Choice 85: the two pairs.
    struct Pair {
        int16_t value;
        int a, b;
    } pairs[] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 1}, {3, 1, 0}, {4, -1, -1}, {-1, -1, -1}};
    // The pairs show 0 as (0,0), 1 as (1,1), 2 as (0,1) and 3 as (1,0); any other value, 4 or -1,
    // checks nothing in either pair. a and b start at 9, so the test sees that Shown overwrites
    // both.
    for (const Pair &p : pairs) {
        int a = 9, b = 9;
        SAChoice85Shown(p.value, a, b);
        EXPECT_EQ(a, p.a) << p.value;
        EXPECT_EQ(b, p.b) << p.value;
        // When nothing has changed since the value was shown, the stored value comes back
        // unchanged, including 4 and -1.
        EXPECT_EQ(SAChoice85Stored(p.value, a, b, a, b), p.value);
        if (p.value >= 0 && p.value <= 3) {
            // From a stored 99 with nothing shown, the buttons alone rebuild each of the values 0
            // to 3.
            EXPECT_EQ(SAChoice85Stored(99, -1, -1, a, b), p.value) << "chosen by its buttons";
        }
    }
    // Pair A set to 0 while pair B still shows nothing gives 2, the same value as A0 with B1 in
    // the table.
    EXPECT_EQ(SAChoice85Stored(4, -1, -1, 0, -1), 2) << "one pair clicked, the other shows nothing";
}

TEST(LibServerConfigDefinition, LimitsAgreeWhenTheLowerDoesNotExceedTheUpper)
{
    Def def;
    // The lower limit of 10 is above the upper limit of 5, so the limits disagree.
    def.m_lLowerLimit = 10;
    def.m_lUpperLimit = 5;
    EXPECT_FALSE(SAConfigLimitsAgree(def));
    def.m_lLowerLimit = 0;
    def.m_lUpperLimit = 1;
    EXPECT_TRUE(SAConfigLimitsAgree(def));
    def.m_lLowerLimit = 4294967295u;
    def.m_lUpperLimit = 4294967295u;
    EXPECT_TRUE(SAConfigLimitsAgree(def)) << "compared unsigned";
}

} // namespace

// ---- The item against the library server ----------------------------------------------

class LibServerConfigTest : public LibraryTest {};

// Refresh answers 1 after a good load. The server lists at least the built-in TALCONFIG, PUBLICDE
// and NIGHTLY.
TEST_F(LibServerConfigTest, TheListHoldsTheConfigurationsWithTheirFields)
{
    CSALibServerConfigContainer configs;
    EXPECT_EQ(configs.Refresh(), 1);
    auto *pTal = static_cast<CSALibServerConfig *>(configs.FindByName("TALCONFIG"));
    auto *pPublic = static_cast<CSALibServerConfig *>(configs.FindByName("PUBLICDE"));
    ASSERT_NE(pTal, nullptr);
    ASSERT_NE(pPublic, nullptr);
    EXPECT_NE(configs.FindByName("NIGHTLY"), nullptr);
    EXPECT_EQ(pTal->m_lTimeout111, 720000);
    EXPECT_EQ(pPublic->m_strLanguage, "DEU");
    EXPECT_EQ(pPublic->m_strAccessList, "PUBLIC");
    EXPECT_EQ(pPublic->m_strConfigName, "PUBLICDE");
    EXPECT_EQ(pPublic->GetTypeCode(), SA_TYPE_LIBSERVERCONFIG);
    // The container supplies a large image list that holds four images.
    EXPECT_EQ(configs.GetLargeImageList()->GetImageCount(), 4);

    // The next call to that entry point fails with result and rc 6288. The container then answers
    // 0, stays empty and reports exactly one message.
    qv3test::FailNext("Qv3Adm_QueryLibServerConfigs", {.result = 6288, .rc = 6288});
    CSALibServerConfigContainer failed;
    EXPECT_EQ(failed.Refresh(), 0) << "a failed load answers 0";
    EXPECT_EQ(failed.GetCount(), 0);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
}

// The built-in configuration is handled without the library. ReRead answers 0, while Delete and
// Update each answer and report 8131.
TEST_F(LibServerConfigTest, TheBuiltInConfigurationIsRefusedWithoutACall)
{
    CSALibServerConfig tal(0, "TALCONFIG");
    EXPECT_EQ(tal.ReRead(), 0);
    EXPECT_EQ(tal.Delete(), 8131);
    EXPECT_EQ(tal.Update(), 8131);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8131, 8131}));
    EXPECT_EQ(CallCount("Qv3Adm_DeleteLibServerConfig"), 0u);
    EXPECT_EQ(CallCount("Qv3Adm_UpdateLibServerConfig"), 0u);

    // Only the exact name is the built-in one: another case is an ordinary (missing) one.
    CSALibServerConfig lower(0, "talconfig");
    // The lower-case name is sent to the library, which answers 8128, the same number Edit reports
    // below for a configuration that is not listed.
    EXPECT_EQ(lower.Delete(), 8128);
    EXPECT_EQ(CallCount("Qv3Adm_DeleteLibServerConfig"), 1u);
    TakeMessageNumbers();
}

TEST_F(LibServerConfigTest, AConfigurationGoneIsReportedAndNotOpened)
{
    CSALibServerConfig gone(0, "nosuch");
    // A name that is not listed makes Edit answer -1 and report 8128 without opening the sheet. No
    // modal script is queued for it. The item's name reads back upper-cased.
    EXPECT_EQ(gone.Edit(nullptr), -1);
    EXPECT_EQ(gone.GetName(), "NOSUCH");
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8128}));

    CSALibServerConfig nightly(0, "NIGHTLY");
    // Each test starts with a fresh store, so deleting NIGHTLY here does not affect other tests.
    // ReRead then finds it gone and answers 8128.
    EXPECT_EQ(nightly.Delete(), 0);
    EXPECT_EQ(nightly.ReRead(), 8128);
    TakeMessageNumbers();
}
