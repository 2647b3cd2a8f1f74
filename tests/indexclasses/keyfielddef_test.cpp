// The key-field definition without any window: the limit rules per data type, the record it
// builds and reads, and the saves against the real library server (create in every
// language, update, the failures in between).
#include "keyfield_fixture.h"

#include "access/SAApiContext.h"
#include "indexclasses/SAKeyFieldDefinition.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

using vlt_test::KeyFieldFixture;

namespace {

using KeyDef = CSAKeyFieldDefinition;

// Gives the server-backed tests three helpers: a new definition filled like a fresh sheet, a
// listed key field read by name, and the per-language names the server holds for one key field
// number.
class KeyFieldDefinitionTest : public KeyFieldFixture {
protected:
    // A definition as the sheet makes it for a new key field: the languages read, the
    // chosen language the session's, the data type's defaults.
    static KeyDef NewDefinition(const char *pszName, int nDataType = 1)
    {
        KeyDef def;
        // A return of 0 is expected; every later test that counts names relies on the language
        // list being filled here.
        EXPECT_EQ(def.ReadLanguages(), 0);
        def.ChooseSessionLanguage("ENU");
        def.m_strName = pszName;
        def.m_nDataType = nDataType;
        def.m_nSubType = 1;
        // The defaults come from the non-BAZ limits, so a type 1 definition starts at "1" and
        // "32", which is why later tests find an upper limit of 32 stored after a plain create.
        const KeyDef::TypeLimits limits = KeyDef::LimitsOf(nDataType, false);
        def.m_strFirstLimit = limits.pszFirstDefault;
        def.m_strSecondLimit = limits.pszSecondDefault;
        return def;
    }
    // A listed key field read as the sheet reads it.
    static KeyDef Existing(const char *pszName)
    {
        KeyDef def;
        def.ReadLanguages();
        // FindKeyFieldNumber returns -1 for an unknown or differently cased name, so the
        // expectation reports the name without stopping the test.
        const int nNumber = KeyDef::FindKeyFieldNumber(pszName);
        EXPECT_GE(nNumber, 0) << pszName;
        def.m_nNumber = static_cast<unsigned short>(nNumber);
        def.m_strName = pszName;
        def.ChooseSessionLanguage("ENU");
        // Called last, once the number, name and session language are set on the definition.
        def.ReadKeyField(true);
        return def;
    }
    // The key field's names per language, keyed by code.
    static std::map<std::string, std::string> NamesOf(unsigned short nNumber)
    {
        std::map<std::string, std::string> names;
        CSAApiContext ctx;
        // The number is narrowed to short for the query; on a null result the map comes back empty
        // and nothing is freed.
        QV3_RESULT *pNames = ctx.QueryKeyFieldNames(short(nNumber));
        EXPECT_NE(pNames, nullptr);
        if (pNames == NULL)
            return names;
        // The reply's data is read as count consecutive language records.
        const auto *pRecords = reinterpret_cast<const QV3_LANGUAGE *>(pNames->data);
        for (intptr_t i = 0; pRecords != NULL && i < pNames->count; ++i) {
            // The four-byte code field is cut to three letters, so keys look like "ENU", "DEU",
            // "FRA".
            const CString strCode = AfxReadField(pRecords[i].code, 4).Left(3);
            names[strCode.GetString()] = AfxReadField(pRecords[i].name, 33).GetString();
        }
        // The result is released only after every name has been copied into the map.
        ctx.FreeResult(pNames);
        return names;
    }
};

} // namespace

// ---- Rules ----------------------------------------------------------------------------------

TEST(KeyFieldRulesTest, EachDataTypeHasItsGroupRangesAndDefaults)
{
    // Each row gives a data type, the BAZ flag, the expected group, both spin ranges and both
    // default texts; the BAZ flag changes only type 1's second maximum, 3984 against 264.
    struct Case {
        int type;
        bool baz;
        KeyDef::Group group;
        int firstLow, firstHigh, secondLow, secondHigh;
        const char *first, *second;   // nullptr: no limits
    } cases[] = {
        {1, false, KeyDef::GROUP_LENGTH, 1, 328, 2, 3984, "1", "32"},
        {1, true, KeyDef::GROUP_LENGTH, 1, 328, 2, 264, "1", "32"},
        {2, false, KeyDef::GROUP_LENGTH, 1, 253, 2, 254, "8", "1"},
        {3, false, KeyDef::GROUP_VALUE, -32768, 32767, -32768, 32767, "1", "1000"},
        {4, false, KeyDef::GROUP_VALUE, -32768, 32767, -32768, 32767, "1", "1000"},
        {6, false, KeyDef::GROUP_VALUE, 1, 14, 1, 14, "5", "2"},
        {7, false, KeyDef::GROUP_CODE7, 0, 0, 0, 0, nullptr, nullptr},
        {8, false, KeyDef::GROUP_CODE89, 0, 0, 0, 0, nullptr, nullptr},
        {9, false, KeyDef::GROUP_CODE89, 0, 0, 0, 0, nullptr, nullptr},
        {5, false, KeyDef::GROUP_NONE, 0, 0, 0, 0, nullptr, nullptr},
        {0, false, KeyDef::GROUP_NONE, 0, 0, 0, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.baz ? " BAZ" : ""));
        // Types 5 and 0 are the only ones here outside every group, and IsDataType must agree with
        // that.
        EXPECT_EQ(KeyDef::IsDataType(c.type), c.group != KeyDef::GROUP_NONE);
        EXPECT_EQ(KeyDef::GroupOf(c.type), c.group);
        const KeyDef::TypeLimits limits = KeyDef::LimitsOf(c.type, c.baz);
        // Types without limits are checked only for a null first default; their ranges are not
        // compared.
        if (c.first == nullptr) {
            EXPECT_EQ(limits.pszFirstDefault, nullptr);
            continue;
        }
        EXPECT_EQ(limits.nFirstSpinLow, c.firstLow);
        EXPECT_EQ(limits.nFirstSpinHigh, c.firstHigh);
        EXPECT_EQ(limits.nSecondSpinLow, c.secondLow);
        EXPECT_EQ(limits.nSecondSpinHigh, c.secondHigh);
        EXPECT_STREQ(limits.pszFirstDefault, c.first);
        EXPECT_STREQ(limits.pszSecondDefault, c.second);
    }
}

TEST(KeyFieldRulesTest, LimitsAreKeptInTheRangesOfTheirDataTypeAndPutInOrderAsAPair)
{
    // KEEP and ORDER are bits, so BOTH passes true for both flags to CorrectLimits and NONE passes
    // false for both.
    enum { KEEP = 1, ORDER = 2, BOTH = 3, NONE = 0 };
    struct Case {
        int type;
        bool baz;
        const char *first, *second;
        int how;   // KEEP: empty texts are left; ORDER: the pair is put in order
        const char *wantFirst, *wantSecond;
    } cases[] = {
        // Two values typed in order stand.
        {1, false, "100", "500", BOTH, "100", "500"},
        {1, false, "2", "12", BOTH, "2", "12"},
        {3, false, "100", "500", BOTH, "100", "500"},
        // Ranges.
        {1, false, "1", "5000", BOTH, "1", "3984"},
        {1, true, "1", "5000", BOTH, "1", "264"},
        {1, false, "0", "32", BOTH, "1", "32"},
        {1, false, "-100", "1000", BOTH, "1", "1000"},
        {2, false, "0", "1", BOTH, "1", "1"},
        {2, false, "300", "77", BOTH, "254", "77"},     // the second of type 2 is not its limit
        {3, false, "1", "32768", BOTH, "1", "32767"},
        {3, false, "-32768", "1000", BOTH, "-32767", "1000"},
        {6, false, "20", "0", BOTH, "14", "1"},
        {6, false, "99999999999", "3", BOTH, "14", "3"},
        // Order: the minimum gives way to the maximum, the decimals to the digits.
        {1, false, "40", "32", BOTH, "32", "32"},
        {1, false, "1", "0", BOTH, "1", "1"},           // below the minimum's range: both its lowest
        {3, false, "1", "-40000", BOTH, "-32767", "-32767"},
        {3, false, "9", "3", BOTH, "3", "3"},
        {6, false, "5", "9", BOTH, "5", "5"},
        {6, false, "3", "2", BOTH, "3", "2"},
        // Leaving one limit for the other keeps each in its range but not yet in order.
        {1, false, "100", "32", KEEP, "100", "32"},
        {1, false, "100", "5000", KEEP, "100", "3984"},
        {6, false, "2", "9", KEEP, "2", "9"},
        // Empty texts: left while being filled in, counted as 0 when saved.
        {1, false, "", "32", BOTH, "", "32"},
        {1, false, "50", "", BOTH, "50", ""},
        {1, false, "", "", ORDER, "1", "1"},
        {3, false, "", "", ORDER, "0", "0"},
        // Texts are written as the values they stand for.
        {1, false, "007", "12abc", BOTH, "7", "12"},
        // Type 4 and the types without limits are never corrected.
        {4, false, "-40000", "90000", BOTH, "-40000", "90000"},
        {4, false, "900", "-5", ORDER, "900", "-5"},
        {7, false, "12", "3", ORDER, "12", "3"},
        {9, false, "", "x", ORDER, "", "x"},
    };
    for (const Case &c : cases) {
        CString strFirst = c.first, strSecond = c.second;
        // The fifth argument leaves empty texts alone while the user is typing; the sixth puts the
        // pair in order. With type 6, "5" and "9" become "5" and "5" because the decimals may not
        // exceed the digits.
        const bool bChanged =
            KeyDef::CorrectLimits(c.type, c.baz, strFirst, strSecond, (c.how & KEEP) != 0, (c.how & ORDER) != 0);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.first << ".." << c.second << " how "
                                        << c.how);
        EXPECT_EQ(strFirst, c.wantFirst);
        EXPECT_EQ(strSecond, c.wantSecond);
        // The returned flag is true exactly when either text differs from what went in, so
        // rewriting "007" as "7" counts as a change.
        EXPECT_EQ(bChanged, strcmp(c.first, c.wantFirst) != 0 || strcmp(c.second, c.wantSecond) != 0);
    }
}

// ---- Records --------------------------------------------------------------------------------

TEST(KeyFieldRecordTest, TheRecordCarriesTheLimitsInTheMeaningOfItsDataType)
{
    // Each row gives a type, the two limit texts and the lower and upper values the record should
    // carry.
    struct Case {
        int type;
        const char *first, *second;
        int wantLower, wantUpper;
    } cases[] = {
        {1, "2", "12", 2, 12},
        {2, "8", "1", 1, 8},       // the length is the upper limit, the lower always 1
        {3, "-5", "1000", -5, 1000},
        {6, "9", "3", 3, 9},       // the digits are the upper limit
        {7, "12abc", "", 12, 0},   // the texts' leading digits, as they stand
        {0, "4", "5", 4, 5},
    };
    for (const Case &c : cases) {
        KeyDef def;
        def.m_nDataType = c.type;
        def.m_strFirstLimit = c.first;
        def.m_strSecondLimit = c.second;
        // The record's limits follow the type's meaning. For type 6, "9" digits and "3" decimals
        // become upper 9 and lower 3; for type 2, length "8" becomes upper 8 with lower 1.
        const QV3_KEYFIELD record = def.BuildKeyFieldRecord();
        SCOPED_TRACE(c.type);
        EXPECT_EQ(record.dataType, c.type);
        EXPECT_EQ(record.lowerLimit, c.wantLower);
        EXPECT_EQ(record.upperLimit, c.wantUpper);

        // Read back, the definition shows the limits as they were.
        KeyDef read;
        read.SetFromRecord(record);
        // For type 2 only the length is compared on reading back; type 7 is not compared at all,
        // because "12abc" was stored as 12.
        if (c.type == 2) {
            EXPECT_EQ(read.m_strFirstLimit, c.first);
        } else if (c.type != 7) {
            EXPECT_EQ(read.m_strFirstLimit, c.first);
            EXPECT_EQ(read.m_strSecondLimit, c.second);
        }
    }
}

TEST(KeyFieldRecordTest, NameLanguageAndAttributesAreSentAsTheRecordWants)
{
    KeyDef def;
    // A 40-character name goes into a 33-byte field and comes out as 32 characters.
    def.m_strName = CString(std::string(40, 'N').c_str());
    // The four-letter code is cut to three letters in the record's language field.
    def.m_strLangCode = "DEUX";
    def.m_nDataType = 3;
    def.m_nSubType = 8;
    def.m_lAttrValue = 77;
    def.m_bAttrAYes = def.m_bAttrBYes = def.m_bAttrCFirst = def.m_bAttrDYes = def.m_bAttrEYes = 1;
    QV3_KEYFIELD record = def.BuildKeyFieldRecord();
    // The record announces its own size as 75.
    EXPECT_EQ(record.cb, 75);
    EXPECT_EQ(vlt_test::FieldText(record.name, 33), std::string(32, 'N'));
    EXPECT_EQ(vlt_test::FieldText(record.language, 4), "DEU");
    EXPECT_EQ(record.subType, 8);
    // Without the attributes box nothing of them is sent.
    EXPECT_EQ(record.attrValue, 0);
    EXPECT_EQ(record.yesNoB, 0);
    EXPECT_EQ(record.yesNoC, 0);
    EXPECT_EQ(record.yesNoD, 0);
    EXPECT_EQ(record.yesNoE, 0);

    // Only with the attributes box set do the value and yes/no answers reach the record.
    def.m_bAttributes = 1;
    record = def.BuildKeyFieldRecord();
    EXPECT_EQ(record.attrValue, 77);
    EXPECT_EQ(record.yesNoB, 1);
    EXPECT_EQ(record.yesNoC, 1);
    EXPECT_EQ(record.yesNoD, 1);
    EXPECT_EQ(record.yesNoE, 1);
    EXPECT_EQ(record.attrFlag, 0);   // never sent
    EXPECT_EQ(record.yesNoA, 0);     // read, never sent

    // A record read back with attributes sets the box as page 2 would show it; one without
    // (offset 4 zero) sets no attribute at all.
    record.attrFlag = 1;
    record.yesNoE = 0;
    KeyDef read;
    read.SetFromRecord(record);
    EXPECT_EQ(read.m_bAttributes, 1);
    EXPECT_EQ(read.m_bAttrENo, 1);
    EXPECT_EQ(read.m_bAttrDYes, 1);
    EXPECT_EQ(read.m_bAttrCFirst, 1);
    // C was sent as its first choice, so the second choice stays unset.
    EXPECT_EQ(read.m_bAttrCSecond, 0);
    EXPECT_EQ(read.m_lAttrValue, 77);
    EXPECT_EQ(read.m_nSubType, 8);
    EXPECT_EQ(read.GetGroup(), KeyDef::GROUP_VALUE);
    // With the flag cleared, none of the attribute choices is set, even though the record still
    // holds their values.
    record.attrFlag = 0;
    KeyDef bare;
    bare.SetFromRecord(record);
    EXPECT_EQ(bare.m_bAttributes, 0);
    EXPECT_EQ(bare.m_bAttrENo + bare.m_bAttrEYes + bare.m_bAttrDYes + bare.m_bAttrBYes + bare.m_bAttrCFirst, 0);
    // 5 is not a data type, so reading such a record leaves the type as 0.
    record.dataType = 5;
    bare.SetFromRecord(record);
    EXPECT_EQ(bare.m_nDataType, 0);
}

// ---- Reading --------------------------------------------------------------------------------

TEST_F(KeyFieldDefinitionTest, AListedKeyFieldIsFoundByItsExactNameAndReadWithItsUsage)
{
    // Matching is exact and case-sensitive; CUSTNO is listed as number 100.
    EXPECT_EQ(KeyDef::FindKeyFieldNumber("CUSTNO"), 100);
    EXPECT_EQ(KeyDef::FindKeyFieldNumber("custno"), -1);
    EXPECT_EQ(KeyDef::FindKeyFieldNumber("NOSUCH"), -1);

    KeyDef custNo = Existing("CUSTNO");   // INVOICES uses it
    EXPECT_TRUE(custNo.m_bInUse);
    EXPECT_EQ(custNo.m_nDataType, 1);
    EXPECT_EQ(custNo.m_strFirstLimit, "1");
    EXPECT_EQ(custNo.m_strSecondLimit, "10");
    EXPECT_EQ(custNo.m_strRecordLanguage, "ENU");
    KeyDef invDate = Existing("INVDATE");
    EXPECT_EQ(invDate.m_nDataType, 2);
    EXPECT_EQ(invDate.m_strFirstLimit, "8");   // the length
    // A type 6 field saved with 9 digits and 3 decimals must read back with the digits first.
    KeyDef fresh = NewDefinition("FRESH", 6);
    fresh.m_strFirstLimit = "9";
    fresh.m_strSecondLimit = "3";
    ASSERT_EQ(fresh.SaveNew(), 1);
    KeyDef read = Existing("FRESH");
    EXPECT_FALSE(read.m_bInUse);
    EXPECT_EQ(read.m_nDataType, 6);
    EXPECT_EQ(read.m_strFirstLimit, "9");    // the digits first
    EXPECT_EQ(read.m_strSecondLimit, "3");
    // After a create, the field is named in each of the three languages.
    EXPECT_EQ(read.m_names.size(), 3u);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// ---- Saving ---------------------------------------------------------------------------------

TEST_F(KeyFieldDefinitionTest, ANewKeyFieldIsCreatedInTheChosenLanguageThenNamedInEveryOther)
{
    // A short name and a name of the full 32 characters, the latter to show that the star prefix
    // truncates.
    for (const std::string &name : {std::string("ABC"), std::string(32, 'L')}) {
        SCOPED_TRACE(name);
        // The call log is cleared so that only this save's calls are counted.
        qv3test::ClearCallLog();
        KeyDef def = NewDefinition(name.c_str());
        ASSERT_EQ(def.SaveNew(), 1);
        ASSERT_TRUE(def.m_bCreated);
        EXPECT_NE(def.m_nNumber, 0);
        // The definition is as it was: the chosen language and the name.
        EXPECT_EQ(def.m_strLangCode, "ENU");
        EXPECT_EQ(def.m_strName, name.c_str());

        auto created = SentRecords<QV3_KEYFIELD>("Qv3Adm_CreateKeyField", 1);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(vlt_test::FieldText(created[0].name, 33), name);
        EXPECT_EQ(vlt_test::FieldText(created[0].language, 4), "ENU");
        auto updates = qv3test::CallsTo("Qv3Adm_UpdateKeyField");
        auto records = SentRecords<QV3_KEYFIELD>("Qv3Adm_UpdateKeyField", 2);
        // The first update in the chosen language carries flag "1"; the remaining two carry "0"
        // and the new number.
        ASSERT_EQ(updates.size(), 3u);   // ENU, then DEU and FRA
        EXPECT_EQ(updates[0].arg("flag"), "1");
        EXPECT_EQ(vlt_test::FieldText(records[0].language, 4), "ENU");
        EXPECT_EQ(vlt_test::FieldText(records[0].name, 33), name);
        std::set<std::string> others;
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(updates[i].arg("flag"), "0");
            EXPECT_EQ(updates[i].arg("keyFieldNo"), std::to_string(def.m_nNumber));
            // For the 32-character name the other languages get "*" plus its first 31 characters,
            // keeping the 32-character limit.
            EXPECT_EQ(vlt_test::FieldText(records[i].name, 33), ("*" + name).substr(0, 32));
            others.insert(vlt_test::FieldText(records[i].language, 4));
        }
        EXPECT_EQ(others, (std::set<std::string>{"DEU", "FRA"}));
        const std::string star = ("*" + name).substr(0, 32);
        // The server must hold the real name in ENU and the starred name in DEU and FRA.
        EXPECT_EQ(NamesOf(def.m_nNumber),
                  (std::map<std::string, std::string>{{"ENU", name}, {"DEU", star}, {"FRA", star}}));
        // 32 is the type 1 default second limit from NewDefinition.
        EXPECT_EQ(Stored(def.m_nNumber).upperLimit, 32);
    }
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(KeyFieldDefinitionTest, ACreateThatFailsLeavesNothingCreatedAndTheNextSaveCreates)
{
    // CUSTNO already exists, so the create is refused with message 6057 and no update follows.
    KeyDef def = NewDefinition("CUSTNO");   // taken
    EXPECT_EQ(def.SaveNew(), KeyDef::RESULT_NOT_CREATED);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6057});
    EXPECT_FALSE(def.m_bCreated);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_UpdateKeyField").empty());
    // After a rename, the same definition creates normally and is listed under the new name and
    // number.
    def.m_strName = "CUSTNO9";
    EXPECT_EQ(def.SaveNew(), 1);
    EXPECT_TRUE(def.m_bCreated);
    EXPECT_EQ(KeyDef::FindKeyFieldNumber("CUSTNO9"), def.m_nNumber);
}

TEST_F(KeyFieldDefinitionTest, AnUpdateFailingAtAnyStepOfACreateIsFinishedByTheNextSave)
{
    // A throwaway definition only to count the languages, which sets how many update steps are
    // failed in turn.
    KeyDef languages;
    ASSERT_EQ(languages.ReadLanguages(), 0);
    const int nLanguages = int(languages.m_languages.size());
    ASSERT_GE(nLanguages, 2);
    for (int nStep = 1; nStep <= nLanguages; ++nStep) {
        SCOPED_TRACE(nStep);
        const std::string name = "HALF" + std::to_string(nStep);
        KeyDef def = NewDefinition(name.c_str());
        // The nStep-th update fails, so each language position is tried as the failing one, from
        // the chosen language to the last.
        qv3test::FailNth("Qv3Adm_UpdateKeyField", nStep, {.result = 6288, .rc = 6288, .reason = 8635});
        qv3test::ClearCallLog();
        // A save that created the field but failed a naming update returns 0, reports one message
        // and keeps m_bCreated set.
        EXPECT_EQ(def.SaveNew(), 0);
        EXPECT_EQ(TakeMessageNumbers().size(), 1u);
        EXPECT_TRUE(def.m_bCreated);
        EXPECT_EQ(def.m_strName, name.c_str());
        EXPECT_EQ(def.m_strLangCode, "ENU");
        // The second save must not create again: only the first save's create appears in the log,
        // and it completes every missing name.
        EXPECT_EQ(def.SaveNew(), 1);
        EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateKeyField").size(), 1u);
        EXPECT_TRUE(TakeMessageNumbers().empty());
        const auto names = NamesOf(def.m_nNumber);
        ASSERT_EQ(int(names.size()), nLanguages);
        // The chosen language carries the plain name and every other language carries the starred
        // name.
        for (const auto &[code, stored] : names)
            EXPECT_EQ(stored, code == "ENU" ? name : "*" + name) << code;
    }
}

TEST_F(KeyFieldDefinitionTest, AnExistingKeyFieldIsUpdatedInTheChosenLanguageOnlyNamesWhileInUse)
{
    KeyDef spare = NewDefinition("SPARE", 2);
    ASSERT_EQ(spare.SaveNew(), 1);
    struct Case {
        const char *name;
        const char *flag;
    } cases[] = {{"SPARE", "1"}, {"CUSTNO", "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyDef def = Existing(c.name);
        def.m_strFirstLimit = "4";
        qv3test::ClearCallLog();
        EXPECT_EQ(def.SaveChanges(), 1);
        auto updates = qv3test::CallsTo("Qv3Adm_UpdateKeyField");
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].arg("flag"), c.flag);
        EXPECT_EQ(updates[0].arg("keyFieldNo"), std::to_string(def.m_nNumber));
    }
    // SPARE is type 2, so its first limit "4" is the length and lands in the upper limit.
    EXPECT_EQ(Stored(spare.m_nNumber).upperLimit, 4);
    // CUSTNO is in use, so its stored upper limit stays 10 although "4" was sent.
    EXPECT_EQ(Stored(100).upperLimit, 10);   // in use: the server keeps the definition

    // A failed update says so and changes nothing.
    KeyDef def = Existing("SPARE");
    def.m_strFirstLimit = "6";
    // Only the next update fails; the save returns 0, raises one message and leaves the stored
    // length at 4.
    qv3test::FailNext("Qv3Adm_UpdateKeyField", {.result = 6288, .rc = 6288, .reason = 8635});
    EXPECT_EQ(def.SaveChanges(), 0);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    EXPECT_EQ(Stored(def.m_nNumber).upperLimit, 4);
}

TEST_F(KeyFieldDefinitionTest, ChoosingALanguageShowsTheNameInItAndTheListNamesTheRecordsLanguage)
{
    KeyDef created = NewDefinition("ORDERNO");
    ASSERT_EQ(created.SaveNew(), 1);
    KeyDef def = Existing("ORDERNO");
    // Choosing by language name sets the code and shows the name stored in that language, here the
    // starred one.
    def.ChooseLanguage("GERMAN");
    EXPECT_EQ(def.m_strLangCode, "DEU");
    EXPECT_EQ(def.m_strName, "*ORDERNO");
    // A name given in another language than the record's leaves the listed name.
    def.m_strName = "BESTELLNR";
    // The record's language is ENU, so a name typed in German does not replace the listed name.
    EXPECT_EQ(def.ListedNameAfterUpdate("ORDERNO"), "ORDERNO");
    def.ChooseLanguage("ENGLISH (US)");
    // Going back to the record's language shows the real name again, and a name changed there
    // becomes the listed one.
    EXPECT_EQ(def.m_strName, "ORDERNO");
    def.m_strName = "ORDERNUMBER";
    EXPECT_EQ(def.ListedNameAfterUpdate("ORDERNO"), "ORDERNUMBER");

    // Without names per language the choice keeps the code and the name.
    KeyDef bare = NewDefinition("X");
    // This definition was never saved, so it has no names per language: the choice changes only
    // the shown language name.
    bare.ChooseLanguage("GERMAN");
    EXPECT_EQ(bare.m_strLangName, "GERMAN");
    EXPECT_EQ(bare.m_strLangCode, "ENU");
    EXPECT_EQ(bare.m_strName, "X");
    // TakeLanguageCode applies the chosen language's code on its own.
    bare.TakeLanguageCode();
    EXPECT_EQ(bare.m_strLangCode, "DEU");
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// ---- The server's own check -----------------------------------------------------------------

// The library server trusts no client: a key field whose limits do not fit its data type is
// neither created nor changed, whatever sent it.
TEST_F(KeyFieldDefinitionTest, TheServerRefusesLimitsThatDoNotFitTheDataType)
{
    // A wantRc of 0 means the create is expected to succeed; in these cases types 1 and 2 fail
    // with 7023, types 3, 4 and 6 with 7025, and types 5 and 0 with 7021.
    struct Case {
        int16_t type;
        int32_t lower, upper;
        int wantRc;   // 0: created
    } cases[] = {
        {1, 1, 3984, 0},       {1, 0, 10, 7023},        {1, 12, 2, 7023},     {1, 1, 3985, 7023},
        {2, 1, 254, 0},        {2, 1, 255, 7023},       {2, 2, 8, 7023},      {2, 1, 0, 7023},
        {3, -32768, 32767, 0}, {3, -32769, 5, 7025},    {3, 9, 3, 7025},      {3, 1, 32768, 7025},
        {4, -90000, 90000, 0}, {4, 900, -5, 7025},      {6, 3, 9, 0},         {6, 9, 3, 7025},
        {6, 0, 5, 7025},       {6, 2, 15, 7025},        {7, -5, 99999, 0},    {9, 0, 0, 0},
        {5, 1, 10, 7021},      {0, 1, 10, 7021},
    };
    // The counter makes every name unique (FIT0, FIT1, ...), so refusals come only from the
    // limits, never from a taken name.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.lower << ".." << c.upper);
        SARecordPtr<QV3_KEYFIELD> pRecord = SAAllocRecord<QV3_KEYFIELD>();
        pRecord->cb = sizeof(QV3_KEYFIELD);
        pRecord->dataType = c.type;
        pRecord->lowerLimit = c.lower;
        pRecord->upperLimit = c.upper;
        std::snprintf(pRecord->name, sizeof pRecord->name, "FIT%d", n++);
        std::strcpy(pRecord->language, "ENU");
        CSAApiContext ctx;
        QV3_RESULT *pReply = ctx.CreateKeyField(std::move(pRecord));   // takes the record over
        // A reply comes back exactly when the create succeeds, and the context's last error code
        // matches the expected code.
        EXPECT_EQ(pReply != NULL, c.wantRc == 0);
        EXPECT_EQ(ctx.GetLastErrorCode(), c.wantRc);
        if (pReply != NULL) {
            // The successful reply is released with free after its data pointer is cleared, the
            // same way as after the update below.
            pReply->data = 0;
            std::free(pReply);
        }
    }
    // Messages raised by the refused creates are discarded so the update checks start with none.
    TakeMessageNumbers();

    // A change is checked the same way; a definition stored before is kept as it is.
    KeyDef def = NewDefinition("CHECKED", 1);
    ASSERT_EQ(def.SaveNew(), 1);
    QV3_KEYFIELD record = Stored(def.m_nNumber);
    // The stored type 1 field has limits 1 and 32, so a lower limit of 40 breaks the order, as in
    // the 12..2 create case.
    record.lowerLimit = 40;   // above the maximum
    CSAApiContext ctx;
    EXPECT_EQ(ctx.UpdateKeyField(def.m_nNumber, &record, 1), nullptr);
    EXPECT_EQ(ctx.GetLastErrorCode(), 7023);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{7023});
    // The refused change leaves the stored lower limit at its default of 1.
    EXPECT_EQ(Stored(def.m_nNumber).lowerLimit, 1);
    record.lowerLimit = 4;
    // A fresh context is used for the accepted change, as each create above had its own.
    CSAApiContext ok;
    QV3_RESULT *pReply = ok.UpdateKeyField(def.m_nNumber, &record, 1);
    ASSERT_NE(pReply, nullptr);
    pReply->data = 0;
    std::free(pReply);
    EXPECT_EQ(Stored(def.m_nNumber).lowerLimit, 4);
}
