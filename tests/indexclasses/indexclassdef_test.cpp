// The index-class definition against the real library server and its call log: the system
// classes' attribute maps, the create in every language with its calls in order, the update
// and the rename, the extension items created once and read back into the same positions,
// and the retries after a failure.
#include "keyfield_fixture.h"

#include "access/SAApiContext.h"
#include "access/SASession.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "library/SALanguage.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Def = CSAIndexClassDefinition;

// The helpers build definitions the way the property sheet does. Calls and RecordOf pick out what
// the server saw, and kSaveCalls names the four entry points whose order the save tests compare.
class IndexClassDefTest : public vlt_test::KeyFieldFixture {
protected:
    // A new class in language strCode with the key fields INVDATE (flagged) then CUSTNO.
    static Def NewDefinition(const char *pszName, const char *pszCode = "ENU")
    {
        Def def;
        // The languages must be read first: SaveNew sends the starred name once for each language
        // other than m_strLanguageCode.
        EXPECT_EQ(def.ReadLanguages(), 0);
        // This fills the attribute maps of system classes 4 and 5, which the extension items are
        // written through.
        def.ReadSystemDefinitions();
        def.m_nMode = Def::MODE_NEW;
        def.m_strName = pszName;
        def.m_strLanguageCode = pszCode;
        def.m_strAccessList = "PUBLIC";
        def.m_strText112 = "Text at 112";
        def.m_strText157 = "OSDOV01";
        // In each entry the first member is the flag and the last is the key field number; 100 is
        // the CUSTNO field the list tests create.
        def.m_entries = {{1, 4, 101}, {0, 2, 100}};
        return def;
    }
    // A kind-2 class made on the server from the record (of class 10); its number.
    static short MakeKind2(const QV3_INDEXCLASS *pRecord)
    {
        CSAApiContext ctx;
        // The 10 makes the record a kind-2 class of INVOICES, whatever its own classNo says.
        QV3_RESULT *pMade = ctx.CreateIndexClass(pRecord, 10, 0);
        EXPECT_NE(pMade, nullptr);
        if (!pMade)
            return 0;
        const short nNumber = static_cast<short>(pMade->data);
        pMade->data = 0;   // the new number, not a buffer
        CSAApiContext::FreeResult(pMade);
        return nNumber;
    }
    // A class as the sheet reads it before it shows it.
    static Def Existing(short nClass)
    {
        Def def;
        def.ReadLanguages();
        def.ReadSystemDefinitions();
        def.m_nMode = Def::MODE_EXISTING;
        // The mode is set before ReadClass, in the same order the sheet uses.
        def.ReadClass(nClass);
        return def;
    }
    // The calls to these entry points, in order.
    static std::vector<std::string> Calls(const std::set<std::string> &entryPoints)
    {
        std::vector<std::string> names;
        // The whole log is walked, so the order of the calls is kept and only those in entryPoints
        // are taken.
        for (const auto &call : qv3test::CallLog())
            if (entryPoints.count(call.function))
                names.push_back(call.function);
        return names;
    }
    static QV3_INDEXCLASS RecordOf(const qv3test::Call &call)
    {
        QV3_INDEXCLASS record{};
        // Argument 1 of a create or update call is the record sent. At most sizeof record bytes
        // are copied, so a shorter capture leaves the rest zero from record{}.
        const auto &bytes = call.bytes(1);
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        return record;
    }
    // The kind-1 definition as the server keeps it.
    static Def::Summary Stored(short nClass, int nKind = 1)
    {
        Def def;
        def.ReadClass(nClass);
        // Kind 1 gives the definition stored as kind 1. Any other kind gives m_own.
        return nKind == 1 ? def.m_ownKind1 : def.m_own;
    }
    // Ends the program and starts it again on the same data.
    void Restart() { ReopenStore(); }

    // These are the only calls that change the server in a save; reads are left out, so the order
    // checks ignore them.
    const std::set<std::string> kSaveCalls = {"Qv3Adm_CreateIndexClass", "Qv3Adm_UpdateIndexClass", "Qv3Ses_CreateItem",
                                              "Qv3Ses_SetItemAttribute"};
};

TEST_F(IndexClassDefTest, TheSystemClassesGiveTheAttributeNumbersOfEveryPosition)
{
    Def def;
    def.ReadSystemDefinitions();
    // Class 4 has 21 positions and class 5 has 7. Position p maps to attribute 12+p for class 4
    // and 33+p for class 5, so class 4 ends at 32 and class 5 runs from 33 to 39.
    ASSERT_EQ(def.m_ext4Map.size(), 21u);
    ASSERT_EQ(def.m_ext5Map.size(), 7u);
    for (int p = 0; p < 21; ++p)
        EXPECT_EQ(def.AttributeOf(4, p), 12 + p);
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(def.AttributeOf(5, p), 33 + p);
    // The query uses the attribute of position 0. For class 4 that is A12, compared with the class
    // number.
    EXPECT_EQ(def.ExtensionQuery(4, 10), "A12 EQ 10");
    // short(0xCDCD) is -12851 as a signed number. The query prints it as the unsigned 52685.
    EXPECT_EQ(def.ExtensionQuery(5, short(0xCDCD)), "A33 EQ 52685") << "the number as unsigned";
    // This is the value class 5's definition holds at offset 12. A kind-2 create sends it as
    // kind2ClassNo until the class has a number of its own.
    EXPECT_EQ(def.m_nExt5Offset12, 5);
}

TEST_F(IndexClassDefTest, ADefinitionWithoutEntriesLeavesTheFixedNumbersAndTheReadsAgreeWithTheWrites)
{
    // The system definitions cannot be read: no map, and the positions keep one number each.
    Def def = NewDefinition("NOMAP");
    // Both definition reads fail, class 4's and class 5's. PendingFaults being 0 proves that
    // ReadSystemDefinitions tried both.
    qv3test::FailNth("Qv3Ses_QueryIndexClassDefinition", 1, {.result = 6054, .rc = 6054});
    qv3test::FailNth("Qv3Ses_QueryIndexClassDefinition", 2, {.result = 6054, .rc = 6054});
    def.ReadSystemDefinitions();
    EXPECT_EQ(qv3test::PendingFaults(), 0u);
    EXPECT_TRUE(def.m_ext4Map.empty());
    // Without maps the fixed numbers still hold: position 20 of class 4 gives 12+20=32, and
    // position 6 of class 5 gives 33+6=39.
    EXPECT_EQ(def.AttributeOf(4, 20), 32);
    EXPECT_EQ(def.AttributeOf(5, 6), 39);
    def.m_write4[13] = "Thirteen";
    def.m_write5[6] = "Six";
    // Values written through the fixed numbers come back in the same positions when the class is
    // read.
    ASSERT_EQ(def.SaveNew(), Def::SAVED);
    Def read = Existing(def.m_nClassNumber);
    ASSERT_EQ(read.m_ext4.size(), 21u);
    EXPECT_EQ(read.m_ext4[13], "Thirteen");
    EXPECT_EQ(read.m_ext5.at(6), "Six");
}

TEST_F(IndexClassDefTest, ACreateSendsTheRecordThenTheItemsThenTheNameInEveryOtherLanguage)
{
    Def def = NewDefinition("ORDERS", "DEU");
    // With DEU as the class's own language, ENU and FRA are left to be named. That is the two
    // updates expected below.
    ASSERT_EQ(def.m_languages.size(), 3u) << "ENU, DEU and FRA";
    qv3test::ClearCallLog();
    ASSERT_EQ(def.SaveNew(), Def::SAVED);
    EXPECT_TRUE(def.m_bCreated);
    // The order is the record create, then the class-4 item, then the class-5 item, then one
    // update for each other language.
    EXPECT_EQ(Calls(kSaveCalls), (std::vector<std::string>{"Qv3Adm_CreateIndexClass", "Qv3Ses_CreateItem",
                                                           "Qv3Ses_CreateItem", "Qv3Adm_UpdateIndexClass",
                                                           "Qv3Adm_UpdateIndexClass"}));
    const auto create = qv3test::CallsTo("Qv3Adm_CreateIndexClass").at(0);
    QV3_INDEXCLASS sent = RecordOf(create);
    EXPECT_STREQ(sent.name, "ORDERS");
    EXPECT_STREQ(sent.language, "DEU");
    // A new ordinary class is sent with classNo 0, and arguments a and b are both 0.
    EXPECT_EQ(sent.classNo, 0);
    EXPECT_EQ(sent.fieldCount, 2);
    EXPECT_EQ(create.arg("a"), "0");
    EXPECT_EQ(create.arg("b"), "0");

    std::set<std::string> languages;
    for (const auto &update : qv3test::CallsTo("Qv3Adm_UpdateIndexClass")) {
        QV3_INDEXCLASS copy = RecordOf(update);
        // Each language copy carries the name with a leading '*'. Each is a kind-1 update of the
        // new class with flag 0.
        EXPECT_STREQ(copy.name, "*ORDERS");
        EXPECT_EQ(update.arg("definitionKind"), "1");
        EXPECT_EQ(update.arg("classNo"), std::to_string(def.m_nClassNumber));
        EXPECT_EQ(update.arg("flag"), "0");
        languages.insert(copy.language);
    }
    EXPECT_EQ(languages, (std::set<std::string>{"ENU", "FRA"}));

    const auto items = qv3test::CallsTo("Qv3Ses_CreateItem");
    EXPECT_EQ(items.at(0).arg("classNo"), "4");
    EXPECT_EQ(items.at(1).arg("classNo"), "5");

    // The key fields come back in the order given, with their flags and attributes.
    Def read = Existing(def.m_nClassNumber);
    EXPECT_EQ(read.m_entries, (std::vector<Def::Entry>{{1, 4, 101}, {0, 2, 100}}));
    EXPECT_EQ(read.m_strName, "ORDERS");
    EXPECT_EQ(read.m_strAccessList, "PUBLIC");
    EXPECT_EQ(read.m_strText112, "Text at 112");
    EXPECT_EQ(read.m_strText157, "OSDOV01");
    std::set<std::string> names;
    for (const auto &name : read.m_names)
        names.insert(std::string(name.strCode.GetString()) + "=" + name.strName.GetString());
    // Read back, the own language keeps the plain name and every other language has the starred
    // one.
    EXPECT_EQ(names, (std::set<std::string>{"DEU=ORDERS", "ENU=*ORDERS", "FRA=*ORDERS"}));
}

// The other languages are named in the order of the language list's map (German, French,
// English here, not the server's order), each with the create's own record: class number 0 at
// offset 12, 0 at offset 14.
TEST_F(IndexClassDefTest, TheOtherLanguagesAreNamedInTheListsMapOrderWithTheCreatesRecord)
{
    CSALanguageContainer languages;
    ASSERT_EQ(languages.Load(0), 0);
    // The reserved languages are dropped, as when the definition reads its list. DEU is skipped
    // below because it is the class's own language.
    languages.RemoveReserved();
    std::vector<std::string> mapOrder;
    languages.ForEachItem([&](const CString &, CSAObject *pItem) {
        CString strCode = static_cast<CSALanguage *>(pItem)->m_strLangCode;
        strCode.Trim();
        if (strCode != "DEU")
            mapOrder.emplace_back(strCode.GetString());
    });
    ASSERT_EQ(mapOrder, (std::vector<std::string>{"FRA", "ENU"}));

    Def def = NewDefinition("ORDERS", "DEU");
    qv3test::ClearCallLog();
    ASSERT_EQ(def.SaveNew(), Def::SAVED);
    std::vector<std::string> named;
    // Each language update sends the record built for the create, so classNo and kind2ClassNo stay
    // 0 even though the call names the new class.
    for (const auto &update : qv3test::CallsTo("Qv3Adm_UpdateIndexClass")) {
        const QV3_INDEXCLASS record = RecordOf(update);
        named.emplace_back(record.language);
        EXPECT_EQ(record.classNo, 0) << "the create's own record";
        EXPECT_EQ(record.kind2ClassNo, 0);
        EXPECT_EQ(update.arg("classNo"), std::to_string(def.m_nClassNumber)) << "the call names the new class";
    }
    EXPECT_EQ(named, mapOrder);
}

// Flag 1 when the key fields were added, removed or a flag switched; a move alone is 2.
TEST_F(IndexClassDefTest, AnUpdateSendsFlagOneOnlyWhenTheKeyFieldsThemselvesChanged)
{
    // For each case, before is saved at create and after is set before SaveChanges. SAME and MOVED
    // expect flag 2; REMOVED, ADDED and FLAGGED expect 1.
    struct Case {
        const char *name;
        std::vector<Def::Entry> before, after;
        const char *flag;
    } cases[] = {
        {"SAME", {{1, 4, 101}, {0, 2, 100}}, {{1, 4, 101}, {0, 2, 100}}, "2"},
        {"MOVED", {{1, 4, 101}, {0, 2, 100}}, {{0, 2, 100}, {1, 4, 101}}, "2"},
        {"REMOVED", {{1, 4, 101}, {0, 2, 100}}, {{1, 4, 101}}, "1"},
        {"ADDED", {{1, 4, 101}}, {{1, 4, 101}, {0, 2, 100}}, "1"},
        {"FLAGGED", {{1, 4, 101}, {0, 2, 100}}, {{1, 4, 101}, {1, 2, 100}}, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case creates its own class, named after the case, so no case sees another's key
        // fields.
        Def created = NewDefinition(c.name);
        created.m_entries = c.before;
        ASSERT_EQ(created.SaveNew(), Def::SAVED);
        Def def = Existing(created.m_nClassNumber);
        ASSERT_EQ(def.m_entries, c.before);
        def.m_entries = c.after;
        qv3test::ClearCallLog();
        ASSERT_EQ(def.SaveChanges(), Def::SAVED);
        EXPECT_EQ(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").at(0).arg("flag"), c.flag);
        EXPECT_EQ(Existing(created.m_nClassNumber).m_entries, c.after) << "the order sent is the order kept";
    }
}

TEST_F(IndexClassDefTest, ALongNameIsCutTo31CharactersAfterTheAsterisk)
{
    // A 40-character name becomes '*' plus its first 31 characters, 32 in all, in the language
    // copies.
    const std::string name(40, 'L');
    Def def = NewDefinition(name.c_str());
    ASSERT_EQ(def.SaveNew(), Def::SAVED);
    const auto updates = qv3test::CallsTo("Qv3Adm_UpdateIndexClass");
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(std::string(RecordOf(updates.back()).name), "*" + name.substr(0, 31));
}

TEST_F(IndexClassDefTest, TheExtensionValuesAreCutAndReadBackIntoTheirPositions)
{
    Def def = NewDefinition("CUTS");
    // Position 14 keeps only "01234567" in a create. Position 13's 40 characters come back as 32.
    def.m_write4[14] = "0123456789";              // cut to 8 in a create
    def.m_write4[13] = CString(std::string(40, 'x').c_str());   // cut to 32
    def.m_write4[9] = "Identifier";
    def.m_write5[1] = "100";
    def.m_write5[3] = "Class-5 text";
    ASSERT_EQ(def.SaveNew(), Def::SAVED);

    Def read = Existing(def.m_nClassNumber);
    ASSERT_EQ(read.m_ext4.size(), 21u);
    ASSERT_EQ(read.m_ext5.size(), 7u);
    // Position 0 of both items always holds the class number as text; the caller does not set it.
    EXPECT_EQ(read.m_ext4[0], std::to_string(def.m_nClassNumber).c_str());
    // Position 7 was given no value, and the create stores "1" there. Position 11 stays empty.
    EXPECT_EQ(read.m_ext4[7], "1") << "an empty reference number is created as 1";
    EXPECT_EQ(read.m_ext4[14], "01234567");
    EXPECT_EQ(read.m_ext4[13].GetLength(), 32);
    EXPECT_EQ(read.m_ext4[9], "Identifier");
    EXPECT_EQ(read.m_ext4[11], "") << "no value";
    EXPECT_EQ(read.m_ext5[0], std::to_string(def.m_nClassNumber).c_str());
    EXPECT_EQ(read.m_ext5[1], "100");
    EXPECT_EQ(read.m_ext5[3], "Class-5 text");

    // A class without items reads empty.
    Def demo = Existing(10);
    // INVOICES comes from the fixture with its class-5 item, read into the same seven positions.
    EXPECT_EQ(demo.m_ext5.size(), 7u);
    EXPECT_EQ(demo.m_ext5[3], "Invoices of the customers");
}

TEST_F(IndexClassDefTest, AnUpdateWritesTheGivenValuesAndCreatesTheItemsOnlyWhileThereAreNone)
{
    // A class made without extension items, straight through the access layer.
    Def bare = NewDefinition("BARE");
    bare.m_languages.clear();
    {
        // BuildRecord gives the record a save would send. Creating it straight through the access
        // layer skips the items, so the class starts with none.
        auto built = bare.BuildRecord();
        CSAApiContext ctx;
        QV3_RESULT *pReply = ctx.CreateIndexClass(built.Get(), 0, 0);
        ASSERT_NE(pReply, nullptr);
        bare.m_nClassNumber = static_cast<short>(pReply->data);
        pReply->data = 0;
        CSAApiContext::FreeResult(pReply);
    }
    Def def = Existing(bare.m_nClassNumber);
    // With no items the value vectors stay empty, where a class with items reads 21 and 7 values.
    EXPECT_TRUE(def.m_ext4.empty());
    EXPECT_TRUE(def.m_ext5.empty());
    def.m_write4[15] = "Fifteen";
    def.m_write5[4] = "Four";
    qv3test::ClearCallLog();
    ASSERT_EQ(def.SaveChanges(), Def::SAVED);
    // SaveChanges creates both items because none existed. The key fields were not touched, so the
    // flag is 2.
    EXPECT_EQ(qv3test::CallsTo("Qv3Ses_CreateItem").size(), 2u);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").at(0).arg("flag"), "2") << "the key fields are unchanged";

    // Every later update writes into the same items.
    for (int i = 0; i < 2; ++i) {
        Def again = Existing(bare.m_nClassNumber);
        again.m_write4[15] = "Fifteen again";
        // A reset optional is skipped when writing, so the "Four" stored earlier stays.
        again.m_write5[4].reset();   // a value not given is not written
        if (i == 0)
            again.m_entries.pop_back();
        qv3test::ClearCallLog();
        ASSERT_EQ(again.SaveChanges(), Def::SAVED);
        EXPECT_TRUE(qv3test::CallsTo("Qv3Ses_CreateItem").empty());
        EXPECT_EQ(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").at(0).arg("flag"), i == 0 ? "1" : "2");
    }
    Def read = Existing(bare.m_nClassNumber);
    EXPECT_EQ(read.m_ext4.at(15), "Fifteen again");
    EXPECT_EQ(read.m_ext5.at(4), "Four");
    EXPECT_EQ(read.m_entries.size(), 1u);
}

TEST_F(IndexClassDefTest, ARenameAloneKeepsTheTextsRead)
{
    Def def = NewDefinition("TEXTS");
    ASSERT_EQ(def.SaveNew(), Def::SAVED);
    Def existing = Existing(def.m_nClassNumber);
    existing.m_strName = "RENAMED";
    qv3test::ClearCallLog();
    // SaveName sends flag 0 with the texts as read, so a rename alone leaves the stored texts as
    // they were.
    ASSERT_EQ(existing.SaveName(), Def::SAVED);
    const auto update = qv3test::CallsTo("Qv3Adm_UpdateIndexClass").at(0);
    EXPECT_EQ(update.arg("flag"), "0");
    EXPECT_STREQ(RecordOf(update).text112, "Text at 112");
    EXPECT_STREQ(RecordOf(update).text157, "OSDOV01");
    const Def::Summary stored = Stored(def.m_nClassNumber);
    EXPECT_EQ(stored.strName, "RENAMED");
    EXPECT_EQ(stored.strText112, "Text at 112");
    EXPECT_EQ(stored.strText157, "OSDOV01");
}

TEST_F(IndexClassDefTest, ABlankNameIsRefusedBeforeAnyCall)
{
    // The empty name and names of spaces only are refused by all three saves before any save call
    // is made.
    for (const char *pszName : {"", " ", "   "}) {
        SCOPED_TRACE(pszName);
        Def def = NewDefinition(pszName);
        qv3test::ClearCallLog();
        EXPECT_EQ(def.SaveNew(), Def::RESULT_BLANK_NAME);
        // The mode and class number are set so that SaveChanges and SaveName reach their name
        // check as they would for an existing class.
        def.m_nMode = Def::MODE_EXISTING;
        def.m_nClassNumber = 10;
        EXPECT_EQ(def.SaveChanges(), Def::RESULT_BLANK_NAME);
        EXPECT_EQ(def.SaveName(), Def::RESULT_BLANK_NAME);
        EXPECT_TRUE(Calls(kSaveCalls).empty());
    }
    Def padded = NewDefinition("  PADDED  ");
    ASSERT_EQ(padded.SaveNew(), Def::SAVED);
    // A name padded with spaces is stored trimmed.
    EXPECT_EQ(Stored(padded.m_nClassNumber).strName, "PADDED");
}

TEST_F(IndexClassDefTest, ASaveAfterAFailureLaterOnUpdatesTheCreatedClassAndCreatesNothingTwice)
{
    Def def = NewDefinition("RETRY");
    // The second language's copy fails: the class and its items stay created.
    qv3test::FailNth("Qv3Adm_UpdateIndexClass", 2, {.result = 6054, .rc = 6054});
    TakeMessageNumbers();
    EXPECT_EQ(def.SaveNew(), Def::FAILED);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6054});
    ASSERT_TRUE(def.m_bCreated);
    const short nNumber = def.m_nClassNumber;

    // The new access list is made on the server first, so the update that sends it refers to a
    // list that exists.
    MakeAccessList("SECONDACL");
    def.m_strAccessList = "SECONDACL";   // edited after the failure
    qv3test::ClearCallLog();
    EXPECT_EQ(def.SaveNew(), Def::SAVED);
    // Because m_bCreated is set, the retry creates nothing. It updates the record under the same
    // number, then names the two languages again.
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreateIndexClass").empty());
    EXPECT_TRUE(qv3test::CallsTo("Qv3Ses_CreateItem").empty());
    const auto updates = qv3test::CallsTo("Qv3Adm_UpdateIndexClass");
    ASSERT_EQ(updates.size(), 3u) << "the record, then two languages";
    EXPECT_EQ(updates[0].arg("classNo"), std::to_string(nNumber));
    EXPECT_EQ(def.m_nClassNumber, nNumber);
    EXPECT_EQ(Stored(nNumber).strAccessList, "SECONDACL");

    // A failed class-5 create is made good by the next save, the class-4 item stays single.
    Def second = NewDefinition("RETRY2");
    // Only the class-5 item fails. The retry makes that item alone, so class 4 keeps a single
    // item.
    qv3test::FailNth("Qv3Ses_CreateItem", 2, {.result = 6054, .rc = 6054});
    EXPECT_EQ(second.SaveNew(), Def::FAILED);
    qv3test::ClearCallLog();
    EXPECT_EQ(second.SaveNew(), Def::SAVED);
    const auto items = qv3test::CallsTo("Qv3Ses_CreateItem");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].arg("classNo"), "5");
}

TEST_F(IndexClassDefTest, ACreateWhoseReplyHasNoNumberIsAFailureAndKeepsNoEarlierNumber)
{
    Def def = NewDefinition("NONUMBER");
    def.m_nMode = Def::MODE_COPY;
    def.m_nClassNumber = 10;   // the copy's source
    // The create answers without error but with no number. SaveNew reports RESULT_NO_NUMBER and
    // leaves the message to the sheet.
    qv3test::FailNext("Qv3Adm_CreateIndexClass", {.result = 0, .rc = 0});
    TakeMessageNumbers();
    EXPECT_EQ(def.SaveNew(), Def::RESULT_NO_NUMBER);
    EXPECT_TRUE(TakeMessageNumbers().empty()) << "the sheet shows it";
    EXPECT_FALSE(def.m_bCreated);
    // Number 10 belongs to the copy's source, so nothing is written for it while the create has
    // failed.
    EXPECT_TRUE(qv3test::CallsTo("Qv3Ses_CreateItem").empty()) << "nothing is done for the source's number";
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").empty());

    EXPECT_EQ(def.SaveNew(), Def::SAVED);
    // The next save creates a fresh class rather than keeping the source's 10.
    EXPECT_NE(def.m_nClassNumber, 10);
    EXPECT_EQ(Stored(def.m_nClassNumber).strName, "NONUMBER");
}

TEST_F(IndexClassDefTest, ASystemClassMayNotBeChangedAndSaysWhyWhenRead)
{
    TakeMessageNumbers();
    Def system = Existing(4);
    // Reading system class 4 sets m_bMayChange false and shows exactly one message. INVOICES may
    // change and shows none.
    EXPECT_FALSE(system.m_bMayChange);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    Def invoices = Existing(10);
    EXPECT_TRUE(invoices.m_bMayChange);
    EXPECT_TRUE(TakeMessageNumbers().empty());
    EXPECT_EQ(Def::FindNumber("INVOICES"), 10);
    // FindNumber matches exactly and answers -1 when no class has that name.
    EXPECT_EQ(Def::FindNumber("invoices"), -1);
}

TEST_F(IndexClassDefTest, ClassesAndTheirItemsAreKeptAcrossARestart)
{
    Def def = NewDefinition("KEPT", "FRA");
    def.m_write4[17] = "Seventeen";
    def.m_write5[5] = "Five";
    ASSERT_EQ(def.SaveNew(), Def::SAVED);
    Def changed = Existing(def.m_nClassNumber);
    changed.m_write4[17] = "Changed";
    ASSERT_EQ(changed.SaveChanges(), Def::SAVED);

    // The store is reopened on the same data, so everything read below must have been kept by the
    // server.
    Restart();
    Def read = Existing(def.m_nClassNumber);
    EXPECT_EQ(read.m_strName, "KEPT");
    EXPECT_EQ(read.m_strLanguageCode, "FRA");
    EXPECT_EQ(read.m_ext4.at(17), "Changed");
    EXPECT_EQ(read.m_ext5.at(5), "Five");
    EXPECT_EQ(Def::FindNumber("KEPT"), def.m_nClassNumber);
}

TEST_F(IndexClassDefTest, AKind2ClassIsUpdatedWithItsOwnNumbersAndItsClass5Values)
{
    // A kind-2 class of INVOICES with one key field.
    Def setup = NewDefinition("INVOICE LINES");
    setup.m_nMode = Def::MODE_EXISTING;
    setup.m_nClassNumber = 10;
    short nKind2 = 0;
    {
        auto built = setup.BuildRecord();
        // The setup's two entries become the kind-2 class's key fields, read back as two below.
        nKind2 = MakeKind2(built.Get());
    }
    Def def = Existing(10);
    def.ReadKind2(nKind2);
    EXPECT_EQ(def.m_kind2.strName, "INVOICE LINES");
    EXPECT_EQ(def.m_kind2.entries.size(), 2u);
    def.m_kind2.strName = "LINES";
    // Position 0 is not written: it keeps the kind-2 number, as the read-back below shows.
    def.m_kind2.write5[0] = "not written";
    def.m_kind2.write5[2] = "LIN";
    def.m_kind2.write5[4] = "Lines of the invoices";
    qv3test::ClearCallLog();
    ASSERT_EQ(def.SaveKind2Changes(), Def::SAVED);
    const auto update = qv3test::CallsTo("Qv3Adm_UpdateIndexClass").at(0);
    EXPECT_EQ(update.arg("definitionKind"), "2");
    EXPECT_EQ(update.arg("classNo"), std::to_string(nKind2));
    // Editing a kind-2 class always sends flag 1, since its entry list is filled when it is shown.
    EXPECT_EQ(update.arg("flag"), "1");
    EXPECT_EQ(RecordOf(update).classNo, 10);
    // The record carries the owning class 10 at offset 12 and the kind-2 class's own number at
    // offset 14.
    EXPECT_EQ(RecordOf(update).kind2ClassNo, nKind2);
    EXPECT_STREQ(RecordOf(update).text112, "") << "page 1 sends no texts";

    // The values written the first time (the item was made), then written into that item.
    def.m_kind2.write5[4] = "Changed";
    qv3test::ClearCallLog();
    ASSERT_EQ(def.SaveKind2Changes(), Def::SAVED);
    // The first save made the class-5 item, so this save writes into it and creates none.
    EXPECT_TRUE(qv3test::CallsTo("Qv3Ses_CreateItem").empty());
    Def read = Existing(10);
    read.ReadKind2(nKind2);
    EXPECT_EQ(read.m_kind2.strName, "LINES");
    EXPECT_EQ(*read.m_kind2.write5[2], "LIN");
    EXPECT_EQ(*read.m_kind2.write5[4], "Changed");
    EXPECT_EQ(*read.m_kind2.write5[0], std::to_string(nKind2)) << "the class number stays the item's own";
    // Saving the kind-2 class leaves INVOICES' own name as it was.
    EXPECT_EQ(Stored(10).strName, "INVOICES") << "the edited class is untouched";

    read.m_kind2.strName = " ";
    EXPECT_EQ(read.SaveKind2Changes(), Def::RESULT_BLANK_NAME);
}

// A kind-2 class shown had its list filled from its definition even when that has no key
// fields: its update sends flag 1 as well.
TEST_F(IndexClassDefTest, AKind2ClassWithoutKeyFieldsIsUpdatedWithFlagOne)
{
    Def setup = NewDefinition("EMPTY LINES");
    setup.m_nMode = Def::MODE_EXISTING;
    setup.m_nClassNumber = 10;
    // Without key fields the kind-2 class still reads as found with an empty entry list, and its
    // update still sends flag 1.
    setup.m_entries.clear();
    short nKind2 = 0;
    {
        auto built = setup.BuildRecord();
        nKind2 = MakeKind2(built.Get());
    }
    Def def = Existing(10);
    def.ReadKind2(nKind2);
    ASSERT_TRUE(def.m_kind2.read.bRead);
    ASSERT_TRUE(def.m_kind2.entries.empty());
    def.m_kind2.write5[4] = "Now with a text";
    qv3test::ClearCallLog();
    ASSERT_EQ(def.SaveKind2Changes(), Def::SAVED);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").at(0).arg("flag"), "1");
}

// INVOICES (10) with a new kind-2 class as page 1 gives it.
Def Kind2ToCreate(const char *pszName)
{
    // Class 10 is read as an existing class. Then m_kind2 is filled the way page 1 fills it: DEU,
    // one flagged key field and three class-5 values.
    Def def;
    def.ReadLanguages();
    def.ReadSystemDefinitions();
    def.m_nMode = Def::MODE_EXISTING;
    def.ReadClass(10);
    def.m_kind2.strName = pszName;
    def.m_kind2.strLanguageCode = "DEU";
    def.m_kind2.strAccessList = "PUBLIC";
    def.m_kind2.entries = {{1, 4, 101}};
    def.m_kind2.write5[1] = "101";
    def.m_kind2.write5[2] = "LIN";
    def.m_kind2.write5[4] = "Lines of the invoices";
    return def;
}

TEST_F(IndexClassDefTest, AKind2ClassIsCreatedForTheEditedClassAndListedForIt)
{
    Def def = Kind2ToCreate(" INVOICE LINES ");
    ASSERT_EQ(def.m_languages.size(), 3u);
    qv3test::ClearCallLog();
    ASSERT_EQ(def.SaveKind2New(), Def::SAVED);
    const short nNew = def.m_kind2.nClass;
    EXPECT_TRUE(def.m_kind2.bCreated);
    EXPECT_NE(nNew, 10);
    // A kind-2 create makes only the class-5 item, never a class-4 item, and then names the other
    // two languages.
    EXPECT_EQ(Calls(kSaveCalls), (std::vector<std::string>{"Qv3Adm_CreateIndexClass", "Qv3Ses_CreateItem",
                                                           "Qv3Adm_UpdateIndexClass", "Qv3Adm_UpdateIndexClass"}));
    const auto create = qv3test::CallsTo("Qv3Adm_CreateIndexClass").at(0);
    // Argument a names the owning class 10, and the record carries 10 at offset 12. The name is
    // sent trimmed.
    EXPECT_EQ(create.arg("a"), "10");
    EXPECT_EQ(create.arg("b"), "0");
    EXPECT_EQ(RecordOf(create).classNo, 10);
    EXPECT_EQ(RecordOf(create).kind2ClassNo, def.m_nExt5Offset12) << "system class 5's number until created";
    EXPECT_STREQ(RecordOf(create).name, "INVOICE LINES");
    const auto item = qv3test::CallsTo("Qv3Ses_CreateItem").at(0);
    EXPECT_EQ(item.arg("classNo"), "5");
    EXPECT_EQ(item.arg("mode"), "0");
    std::vector<std::string> named;
    for (const auto &update : qv3test::CallsTo("Qv3Adm_UpdateIndexClass")) {
        EXPECT_EQ(update.arg("definitionKind"), "2");
        EXPECT_EQ(update.arg("classNo"), std::to_string(nNew));
        EXPECT_EQ(update.arg("flag"), "0");
        EXPECT_STREQ(RecordOf(update).name, "*INVOICE LINES");
        named.emplace_back(RecordOf(update).language);
        // The create's own record: the edited class at 12, system class 5's number at 14.
        EXPECT_EQ(RecordOf(update).classNo, 10);
        EXPECT_EQ(RecordOf(update).kind2ClassNo, def.m_nExt5Offset12);
    }
    // The record sent to each language update is the create's own, so offset 14 still holds class
    // 5's number from the definition.
    EXPECT_EQ(named, (std::vector<std::string>{"FRA", "ENU"})) << "in the language list's map order";

    // Listed for its class (not for another), read back as created: the names in the other
    // languages leave the definition as it was.
    CSAIndexClassContainer forInvoices(0);
    ASSERT_EQ(forInvoices.LoadFor(10), 0);
    ASSERT_EQ(forInvoices.GetCount(), 1);
    EXPECT_NE(forInvoices.FindByName("INVOICE LINES"), nullptr);
    CSAIndexClassContainer forContracts(0);
    // Class 11 lists none, so the new kind-2 class is listed only for its owner.
    forContracts.LoadFor(11);
    EXPECT_EQ(forContracts.GetCount(), 0);
    Def read = Existing(10);
    read.ReadKind2(nNew);
    EXPECT_EQ(read.m_kind2.strName, "INVOICE LINES");
    EXPECT_EQ(read.m_kind2.strLanguageCode, "DEU");
    EXPECT_EQ(read.m_kind2.strAccessList, "PUBLIC");
    EXPECT_EQ(read.m_kind2.entries, (std::vector<Def::Entry>{{1, 4, 101}}));
    // Read back, offset 14 holds the kind-2 class's own number, not the value the create sent
    // there.
    EXPECT_EQ(read.m_kind2.read.nOffset12, 10);
    EXPECT_EQ(read.m_kind2.read.nOffset14, nNew);
    EXPECT_EQ(*read.m_kind2.write5[0], std::to_string(nNew).c_str());
    EXPECT_EQ(*read.m_kind2.write5[1], "101");
    EXPECT_EQ(*read.m_kind2.write5[2], "LIN");
    EXPECT_EQ(*read.m_kind2.write5[4], "Lines of the invoices");
    EXPECT_EQ(Stored(10).strName, "INVOICES") << "the edited class is untouched";

    // A class created next takes a number of its own; deleting INVOICES takes its kind-2
    // class with it.
    Def other = NewDefinition("AFTER KIND 2");
    ASSERT_EQ(other.SaveNew(), Def::SAVED);
    EXPECT_NE(other.m_nClassNumber, nNew);
    {
        CSAApiContext ctx;
        // Deleting kind-1 class 10 also removes its kind-2 class, so ReadKind2 afterwards finds
        // nothing.
        ASSERT_EQ(ctx.DeleteIndexClass(1, 10), 0);
    }
    Def gone;
    gone.ReadKind2(nNew);
    EXPECT_FALSE(gone.m_kind2.read.bRead);
}

TEST_F(IndexClassDefTest, AKind2CreateForNoClassIsRefusedAndARetryCreatesNothingTwice)
{
    Def none = Kind2ToCreate("ORPHAN");
    // Class 777 does not exist. The server refuses the create with 6054, which is shown, and no
    // item is made.
    none.m_nClassNumber = 777;
    TakeMessageNumbers();
    EXPECT_EQ(none.SaveKind2New(), Def::RESULT_NOT_CREATED);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6054});
    EXPECT_FALSE(none.m_kind2.bCreated);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Ses_CreateItem").empty());
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateIndexClass").at(0).result, 6054) << "not found";

    // The class-5 item fails: the kind-2 class stays created; the next save updates it and
    // makes the item.
    Def def = Kind2ToCreate("RETRIED LINES");
    qv3test::FailNext("Qv3Ses_CreateItem", {.result = 6054, .rc = 6054});
    // The item fails after the class was made, so bCreated is set and the language names are not
    // sent.
    EXPECT_EQ(def.SaveKind2New(), Def::FAILED);
    ASSERT_TRUE(def.m_kind2.bCreated);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").empty()) << "no names after a failed item";
    const short nNew = def.m_kind2.nClass;
    MakeAccessList("SECONDACL");
    def.m_kind2.strAccessList = "SECONDACL";   // edited after the failure
    qv3test::ClearCallLog();
    // The retry updates the existing class, makes the missing item, then names the two languages.
    // Class 10 still lists a single kind-2 class.
    EXPECT_EQ(def.SaveKind2New(), Def::SAVED);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreateIndexClass").empty());
    EXPECT_EQ(qv3test::CallsTo("Qv3Ses_CreateItem").size(), 1u);
    const auto updates = qv3test::CallsTo("Qv3Adm_UpdateIndexClass");
    ASSERT_EQ(updates.size(), 3u) << "the record, then two languages";
    EXPECT_EQ(updates[0].arg("classNo"), std::to_string(nNew));
    CSAIndexClassContainer forInvoices(0);
    forInvoices.LoadFor(10);
    EXPECT_EQ(forInvoices.GetCount(), 1);
    Def read = Existing(10);
    read.ReadKind2(nNew);
    EXPECT_EQ(read.m_kind2.strAccessList, "SECONDACL");

    Def blank = Kind2ToCreate(" ");
    qv3test::ClearCallLog();
    EXPECT_EQ(blank.SaveKind2New(), Def::RESULT_BLANK_NAME);
    // A blank name is refused before any call at all, not just before the save calls.
    EXPECT_TRUE(qv3test::CallLog().empty());
}

// A class or a kind-2 class deleted takes its extension items with it: a class made later
// under the same number starts with its own values only, not with those of the one deleted.
TEST_F(IndexClassDefTest, ADeletedClassTakesItsExtensionItemsWithItAndItsNumberStartsClean)
{
    // A kind-2 class of INVOICES with class-5 values, deleted; the next one takes its number.
    Def first = Kind2ToCreate("FIRST");
    ASSERT_EQ(first.SaveKind2New(), Def::SAVED);
    const short nKind2 = first.m_kind2.nClass;
    CSAIndexClass kind2;
    // Deleting the kind-2 class removes its class-5 item. The next kind-2 class reuses its number,
    // and its values are only those it was given.
    ASSERT_EQ(kind2.DeleteKind2(nKind2), 0);
    EXPECT_TRUE(Existing(10).ReadExtension(Def::SYSTEM_CLASS_EXT5, nKind2).empty());
    Def second = Kind2ToCreate("SECOND");
    second.m_kind2.write5[2] = "SEC";
    second.m_kind2.write5[4].reset();
    ASSERT_EQ(second.SaveKind2New(), Def::SAVED);
    ASSERT_EQ(second.m_kind2.nClass, nKind2) << "the number is free again";
    const std::vector<CString> values = Existing(10).ReadExtension(Def::SYSTEM_CLASS_EXT5, nKind2);
    ASSERT_EQ(values.size(), size_t(Def::EXT5_COUNT)) << "one item, its own";
    EXPECT_EQ(values[2], "SEC");
    // Position 4 was reset, so it reads empty rather than holding the deleted class's text.
    EXPECT_EQ(values[4], "") << "nothing of the class deleted";

    // A class deleted: both of its items go; the other classes keep theirs.
    Def made = NewDefinition("SHORTLIVED");
    made.m_write4[13] = "Its own text";
    ASSERT_EQ(made.SaveNew(), Def::SAVED);
    const short nClass = made.m_nClassNumber;
    ASSERT_FALSE(Existing(nClass).m_ext4.empty());
    CSAIndexClass item;
    item.m_nClassNumber = nClass;
    // Deleting an ordinary class removes both of its items. The items of INVOICES and of the
    // kind-2 class stay.
    ASSERT_EQ(item.Delete(), 0);
    Def probe = Existing(10);
    EXPECT_TRUE(probe.ReadExtension(Def::SYSTEM_CLASS_EXT4, nClass).empty());
    EXPECT_TRUE(probe.ReadExtension(Def::SYSTEM_CLASS_EXT5, nClass).empty());
    EXPECT_EQ(probe.m_ext4.size(), size_t(Def::EXT4_COUNT)) << "INVOICES keeps its items";
    EXPECT_EQ(probe.ReadExtension(Def::SYSTEM_CLASS_EXT5, nKind2).size(), size_t(Def::EXT5_COUNT));
}

} // namespace
