// Class indexes and the index classes that use a key field, against the real library server
// and its call log: the usage reply turned into items (and the key-field definition's "in
// use" read from it), class indexes read, created in the order the user gave and deleted.
#include "keyfield_fixture.h"

#include "access/SAApiContext.h"
#include "indexclasses/SAClassIndex.h"
#include "indexclasses/SAIndexClassRef.h"
#include "indexclasses/SAKeyFieldDefinition.h"
#include "qv3api.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using vlt_test::KeyFieldFixture;

namespace {

constexpr short kInvoices = 10;   // the demonstration's index class INVOICES
constexpr short kCustNo = 100;    // its key fields CUSTNO ...
constexpr short kInvDate = 101;   // ... and INVDATE

// Adds helpers for building class indexes the way the class-index page does and for reading back
// what the server stored.
class ClassIndexTest : public KeyFieldFixture {
protected:
    // The parts (key field, option) of the stored index of that name, as the server lists them.
    std::vector<std::pair<int, int>> StoredParts(short nClass, const char *pszIndex)
    {
        // A fresh container is refreshed on each call, so the result reflects the server's stored
        // index and not any item the test holds. An unknown index, or one without a parts
        // container, gives an empty list.
        CSAClassIndexContainer indexes;
        EXPECT_EQ(indexes.RefreshFor(nClass), 0);
        auto *pIndex = static_cast<CSAClassIndexItem *>(indexes.FindByName(pszIndex));
        std::vector<std::pair<int, int>> parts;
        if (pIndex == NULL || pIndex->m_pParts == NULL)
            return parts;
        // PartsInOrder walks the parts by position, so the pairs come back in index order rather
        // than hash-table order.
        for (const CSAClassIndexPart *pPart : pIndex->m_pParts->PartsInOrder())
            parts.emplace_back(pPart->m_nKeyField, pPart->m_nOption);
        return parts;
    }
    // A new index as the class-index page makes one: named, option 1, an empty parts list.
    static std::unique_ptr<CSAClassIndexItem> NewIndex(const char *pszName)
    {
        // The item gets its own new parts container, so AppendPart can be called on m_pParts at
        // once.
        auto pIndex = std::make_unique<CSAClassIndexItem>(0, pszName, new CSAClassIndexContainer);
        pIndex->m_strIndexName = pszName;
        // Option 1 is what the creation test expects in every record sent.
        pIndex->m_nOption = 1;
        return pIndex;
    }
    static CSAClassIndexPart *Part(const char *pszText, short nKeyField, short nOption)
    {
        auto *pPart = new CSAClassIndexPart(pszText, nKeyField, nOption);
        // Marked new the way a part the user adds is. Parts read from the server report IsNew() as
        // 0.
        pPart->SetNew(1);
        return pPart;
    }
};

// A reply block over bytes the test owns (never released through the library).
QV3_RESULT Reply(const void *pData, intptr_t nCount, int16_t nKind = 1)
{
    // cb is set to the struct size and data holds the address as an integer. Kind defaults to 1,
    // the only kind the fill test shows being accepted; kind 0 is ignored.
    QV3_RESULT b{};
    b.cb = sizeof b;
    b.kind = nKind;
    b.data = reinterpret_cast<intptr_t>(pData);
    b.count = nCount;
    return b;
}

} // namespace

// ---- The index classes that use a key field ------------------------------------------------

TEST_F(ClassIndexTest, TheUsageReplyBecomesOneItemPerClassNamedFromTheCountDown)
{
    // BILLS and ORDERS contain CUSTNO and DATES does not. The call log is cleared after the setup,
    // so only the refresh's own calls are counted.
    const short nFirst = MakeIndexClass("BILLS", {kCustNo});
    const short nSecond = MakeIndexClass("ORDERS", {kInvDate, kCustNo});
    MakeIndexClass("DATES", {kInvDate});
    qv3test::ClearCallLog();

    CSAIndexClassRefContainer users;
    ASSERT_EQ(users.RefreshFor(kCustNo), 0);

    // Exactly one usage call, for the key field asked for, and its reply released.
    const auto calls = qv3test::CallsTo("Qv3Adm_QueryKeyFieldUsage");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg("keyFieldNo"), std::to_string(kCustNo));
    // What the server answers: the classes it stores that contain the key field.
    QV3_RESULT raw{};
    raw.cb = sizeof raw;
    ASSERT_EQ(Qv3Adm_QueryKeyFieldUsage(Session()->GetHandle(), kCustNo, 0, &raw), 0);
    // The reply is read as count 16-bit class numbers.
    std::vector<short> answered(size_t(raw.count));
    std::memcpy(answered.data(), reinterpret_cast<const void *>(raw.data), answered.size() * sizeof(short));
    QV3_RESULT scratch{};
    Qv3Buf_FreeReply(Session()->GetHandle(), reinterpret_cast<void *>(raw.data), &scratch);
    EXPECT_NE(std::find(answered.begin(), answered.end(), kInvoices), answered.end());
    EXPECT_NE(std::find(answered.begin(), answered.end(), nFirst), answered.end());
    EXPECT_NE(std::find(answered.begin(), answered.end(), nSecond), answered.end());

    // One item per answered number, named from the count down. With three numbers, the first is
    // named "3" and the last "1".
    ASSERT_EQ(users.GetCount(), INT_PTR(answered.size()));
    for (size_t i = 0; i < answered.size(); ++i) {
        const CString strName = std::to_string(answered.size() - i).c_str();
        auto *pRef = static_cast<CSAIndexClassRef *>(users.FindByName(strName));
        ASSERT_NE(pRef, nullptr) << strName.GetString();
        EXPECT_EQ(pRef->m_nClassNumber, answered[i]);
        EXPECT_EQ(pRef->m_strText, strName);
        // Each usage item also uses its name as its text and reports the index-class type code.
        EXPECT_EQ(pRef->GetTypeCode(), SA_TYPE_INDEXCLASS);
    }
}

TEST(IndexClassRefFill, TheFirstNumberIsNamedByTheCountTheLastOne)
{
    // Runs without a server. The cases cover several numbers, a single one and a negative one,
    // showing numbers are kept as given.
    struct Case {
        std::vector<int16_t> numbers;
    } cases[] = {{{7, 8, 9}}, {{42}}, {{-3, 12}}};
    for (const Case &c : cases) {
        CSAIndexClassRefContainer users;
        QV3_RESULT reply = Reply(c.numbers.data(), intptr_t(c.numbers.size()));
        users.FillFromRecords(&reply);
        ASSERT_EQ(users.GetCount(), INT_PTR(c.numbers.size()));
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            // For {7, 8, 9}: 7 is named "3", 8 is named "2" and 9 is named "1".
            const CString strName = std::to_string(c.numbers.size() - i).c_str();
            auto *pRef = static_cast<CSAIndexClassRef *>(users.FindByName(strName));
            ASSERT_NE(pRef, nullptr);
            EXPECT_EQ(pRef->m_nClassNumber, c.numbers[i]);
        }
    }
    // A reply without data, or one counting nothing, adds nothing.
    CSAIndexClassRefContainer none;
    // A null data pointer with a count of 3 and real data with a count of 0 both leave the
    // container empty, even when filled one after the other.
    QV3_RESULT empty = Reply(nullptr, 3);
    none.FillFromRecords(&empty);
    const int16_t one = 5;
    QV3_RESULT zero = Reply(&one, 0);
    none.FillFromRecords(&zero);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(ClassIndexTest, AKeyFieldNoClassUsesGivesNoItemsAndAFailedUsageItsCode)
{
    // A key field in no class: the refresh succeeds with no items and no message.
    const short nSpare = MakeKeyField("SPAREFIELD");
    CSAIndexClassRefContainer unused;
    EXPECT_EQ(unused.RefreshFor(nSpare), 0);
    EXPECT_EQ(unused.GetCount(), 0);
    EXPECT_TRUE(TakeMessageNumbers().empty());

    // Makes the next usage call fail with 6288. The refresh returns that code, adds no items and
    // posts message 6288 exactly once.
    qv3test::FailNext("Qv3Adm_QueryKeyFieldUsage", {.result = 6288, .rc = 6288});
    CSAIndexClassRefContainer failed;
    EXPECT_EQ(failed.RefreshFor(kCustNo), 6288);
    EXPECT_EQ(failed.GetCount(), 0);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6288});
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// The key-field definition is in use exactly while the server's stored classes contain the key
// field: a class made with it makes it so, and deleting the class (through its usage item)
// frees it again.
TEST_F(ClassIndexTest, TheKeyFieldIsInUseWhileAStoredClassContainsIt)
{
    const short nField = MakeKeyField("REGION");
    // Builds a fresh definition on each call, so every check reads the server's current state.
    auto inUse = [&] {
        CSAKeyFieldDefinition def;
        def.m_nNumber = static_cast<unsigned short>(nField);
        def.ReadKeyField(true);
        return def.m_bInUse;
    };
    EXPECT_FALSE(inUse());
    const short nClass = MakeIndexClass("REGIONS", {nField});
    EXPECT_TRUE(inUse());

    CSAIndexClassRefContainer users;
    ASSERT_EQ(users.RefreshFor(nField), 0);
    // REGIONS is the only class using the new field, so its item is named "1".
    auto *pRef = static_cast<CSAIndexClassRef *>(users.FindByName("1"));
    ASSERT_NE(pRef, nullptr);
    EXPECT_EQ(pRef->m_nClassNumber, nClass);
    qv3test::ClearCallLog();
    // Deleting through the usage item sends one index-class delete, with definition kind 1 and the
    // item's class number. Afterwards the field is no longer in use.
    EXPECT_EQ(pRef->Delete(), 0);
    const auto deletes = qv3test::CallsTo("Qv3Adm_DeleteIndexClass");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].arg("definitionKind"), "1");
    EXPECT_EQ(deletes[0].arg("classNo"), std::to_string(nClass));
    EXPECT_FALSE(inUse());

    // A copy takes the source's name as its text and its number; it is never kept.
    CSAIndexClassRef copy;
    // The copy takes the source's name as its text and its class number. NewLike gives no item.
    copy.CopyFrom(pRef);
    EXPECT_EQ(copy.m_strText, "1");
    EXPECT_EQ(copy.m_nClassNumber, nClass);
    EXPECT_EQ(pRef->NewLike(), nullptr);
}

// ---- Class indexes -------------------------------------------------------------------------

TEST_F(ClassIndexTest, TheIndexesOfAClassAreReadWithTheirOptionsAndPartsInOrder)
{
    // The demonstration's INVOICES has BYCUSTOMER with option 1 and BYDATE with option 2.
    // BYCUSTOMER has parts CUSTNO option 1 and INVDATE option 2.
    CSAClassIndexContainer indexes;
    ASSERT_EQ(indexes.RefreshFor(kInvoices), 0);
    const auto calls = qv3test::CallsTo("Qv3Ses_ListClassIndexes");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg("classNo"), std::to_string(kInvoices));

    ASSERT_EQ(indexes.GetCount(), 2);
    auto *pByCustomer = static_cast<CSAClassIndexItem *>(indexes.FindByName("BYCUSTOMER"));
    auto *pByDate = static_cast<CSAClassIndexItem *>(indexes.FindByName("BYDATE"));
    ASSERT_NE(pByCustomer, nullptr);
    ASSERT_NE(pByDate, nullptr);
    EXPECT_EQ(pByCustomer->m_strIndexName, "BYCUSTOMER");
    EXPECT_EQ(pByCustomer->m_nOption, 1);
    EXPECT_EQ(pByDate->m_nOption, 2);
    EXPECT_NE(pByCustomer->m_nPosition, pByDate->m_nPosition);
    ASSERT_NE(pByCustomer->m_pParts, nullptr);
    ASSERT_EQ(pByCustomer->m_pParts->GetCount(), 2);
    // Parts read are named by their position and keep the server's order.
    struct Expected {
        const char *name;
        short keyField, option;
    } expected[] = {{"0", kCustNo, 1}, {"1", kInvDate, 2}};
    for (const Expected &e : expected) {
        auto *pPart = static_cast<CSAClassIndexPart *>(pByCustomer->m_pParts->FindByName(e.name));
        ASSERT_NE(pPart, nullptr) << e.name;
        EXPECT_EQ(pPart->m_nKeyField, e.keyField);
        EXPECT_EQ(pPart->m_nOption, e.option);
        EXPECT_EQ(pPart->IsNew(), 0);
    }
    // Checks the same parts again through a fresh refresh, in the server's order.
    EXPECT_EQ(StoredParts(kInvoices, "BYCUSTOMER"), (std::vector<std::pair<int, int>>{{kCustNo, 1}, {kInvDate, 2}}));
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

TEST(ClassIndexFill, OnlyARecordReplyFillsAndTheLaterOfTwoNamesStays)
{
    // The records share one parts array: the first record uses both parts and the third uses only
    // the second.
    QV3_CLASSINDEXPART parts[2] = {{8, 100, 1}, {8, 101, 2}};
    QV3_CLASSINDEX records[3] = {};
    // The padded "  TWICE " and the later "TWICE" count as one name. Only two items result, and
    // the later record's option 2, position 2 and single part 101 stay.
    std::strcpy(records[0].name, "  TWICE ");
    records[0].option = 1;
    records[0].parts = parts;
    records[0].partCount = 2;
    std::strcpy(records[1].name, "BARE");   // no parts
    records[1].option = 2;
    std::strcpy(records[2].name, "TWICE");
    records[2].option = 2;
    records[2].parts = parts + 1;
    records[2].partCount = 1;

    CSAClassIndexContainer notRecords;
    // A reply of kind 0 fills nothing, though it holds the same records.
    QV3_RESULT other = Reply(records, 3, 0);
    notRecords.FillFromRecords(&other);
    EXPECT_EQ(notRecords.GetCount(), 0);

    CSAClassIndexContainer indexes;
    QV3_RESULT reply = Reply(records, 3);
    indexes.FillFromRecords(&reply);
    ASSERT_EQ(indexes.GetCount(), 2);
    auto *pTwice = static_cast<CSAClassIndexItem *>(indexes.FindByName("TWICE"));
    ASSERT_NE(pTwice, nullptr);
    EXPECT_EQ(pTwice->m_nOption, 2);
    EXPECT_EQ(pTwice->m_nPosition, 2);
    ASSERT_NE(pTwice->m_pParts, nullptr);
    ASSERT_EQ(pTwice->m_pParts->GetCount(), 1);
    EXPECT_EQ(static_cast<CSAClassIndexPart *>(pTwice->m_pParts->FindByName("0"))->m_nKeyField, 101);
    auto *pBare = static_cast<CSAClassIndexItem *>(indexes.FindByName("BARE"));
    ASSERT_NE(pBare, nullptr);
    // An index with no parts gets no parts container at all, not an empty one.
    EXPECT_EQ(pBare->m_pParts, nullptr);
}

TEST_F(ClassIndexTest, AnIndexIsDeletedByNameAndAnUnknownNameIsRefusedWithItsMessage)
{
    // A default item is enough, since DeleteIndex takes the class and the name as arguments.
    CSAClassIndexItem item;
    EXPECT_EQ(item.DeleteIndex(kInvoices, "BYDATE"), 0);
    const auto calls = qv3test::CallsTo("Qv3Adm_DeleteClassIndex");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg("classNo"), std::to_string(kInvoices));
    // The name only has to appear within the logged argument.
    EXPECT_NE(calls[0].arg("indexName").find("BYDATE"), std::string::npos);
    CSAClassIndexContainer indexes;
    indexes.RefreshFor(kInvoices);
    EXPECT_EQ(indexes.FindByName("BYDATE"), nullptr);
    EXPECT_NE(indexes.FindByName("BYCUSTOMER"), nullptr);
    EXPECT_TRUE(TakeMessageNumbers().empty());

    // Deleting the same name again is refused with 6054 and posts that message once.
    EXPECT_EQ(item.DeleteIndex(kInvoices, "BYDATE"), 6054);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6054});

    // The deletion holds after the server is started again.
    ReopenStore();
    CSAClassIndexContainer again;
    EXPECT_EQ(again.RefreshFor(kInvoices), 0);
    EXPECT_EQ(again.FindByName("BYDATE"), nullptr);
    EXPECT_NE(again.FindByName("BYCUSTOMER"), nullptr);
}

// The parts go to the server in the order the user gave them (added one after the other, then
// moved), not in the order the parts container's hash table walks them.
TEST_F(ClassIndexTest, ThePartsAreSentInTheOrderTheUserGave)
{
    const short a = MakeKeyField("AREA"), b = MakeKeyField("BRANCH"), c = MakeKeyField("COUNTER");
    const short nClass = MakeIndexClass("LEDGERS", {a, b, c});
    struct Case {
        const char *index;
        std::vector<std::pair<const char *, short>> added;   // display text, key field
        const char *moved;                                   // moved one place up, or none
        std::vector<short> sent;
    } cases[] = {
        {"ABC", {{"AREA(1)", a}, {"BRANCH(1)", b}, {"COUNTER(1)", c}}, nullptr, {a, b, c}},
        {"CBA", {{"COUNTER(1)", c}, {"BRANCH(1)", b}, {"AREA(1)", a}}, nullptr, {c, b, a}},
        {"BCA", {{"BRANCH(1)", b}, {"AREA(1)", a}, {"COUNTER(1)", c}}, nullptr, {b, a, c}},
        {"BCAMOVED", {{"BRANCH(1)", b}, {"AREA(1)", a}, {"COUNTER(1)", c}}, "COUNTER(1)", {b, c, a}},
        {"ACB", {{"AREA(1)", a}, {"COUNTER(1)", c}, {"BRANCH(1)", b}}, nullptr, {a, c, b}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.index);
        auto pIndex = NewIndex(t.index);
        short nOption = 1;
        std::map<short, int> optionOf;   // each part keeps the option it was added with
        // Options alternate through 3 - nOption, 1, 2, 1, and optionOf records each field's
        // option, so the stored pairs can be checked with the right options.
        for (auto [pszText, nField] : t.added) {
            pIndex->m_pParts->AppendPart(Part(pszText, nField, nOption));
            optionOf[nField] = nOption;
            nOption = short(3 - nOption);
        }
        if (t.moved != nullptr) {
            // Moving COUNTER(1) one place up in B, A, C gives B, C, A, which is the order expected
            // to be sent.
            EXPECT_TRUE(pIndex->m_pParts->MovePart(t.moved, -1));
        }

        qv3test::ClearCallLog();
        ASSERT_EQ(pIndex->CreateIndex(nClass), 0);
        const auto sent = SentRecords<QV3_CLASSINDEX>("Qv3Adm_CreateClassIndex", 2);
        ASSERT_EQ(sent.size(), 1u);
        // The single record sent must carry the struct size, option 1, the number of parts and the
        // index name.
        EXPECT_EQ(sent[0].cb, int32_t(sizeof(QV3_CLASSINDEX)));
        EXPECT_EQ(sent[0].option, 1);
        EXPECT_EQ(sent[0].partCount, int16_t(t.sent.size()));
        EXPECT_STREQ(sent[0].name, t.index);

        std::vector<std::pair<int, int>> expected;
        for (short nField : t.sent)
            expected.emplace_back(nField, optionOf[nField]);
        // The parts read back must come in the order sent, each with the option it was added with.
        EXPECT_EQ(StoredParts(nClass, t.index), expected);
    }
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST(ClassIndexParts, RemovingAndMovingKeepThePlacesClosedUp)
{
    // Runs without a server. Positions count from 0 and are renumbered after a removal or a move,
    // with no gaps.
    CSAClassIndexContainer parts;
    for (auto [pszText, nField] : {std::pair{"P", 1}, std::pair{"Q", 2}, std::pair{"R", 3}, std::pair{"S", 4}})
        parts.AppendPart(new CSAClassIndexPart(pszText, short(nField), 1));
    auto order = [&] {
        std::string s;
        for (const CSAClassIndexPart *pPart : parts.PartsInOrder())
            s += pPart->GetName().GetString() + std::to_string(pPart->m_nPosition);
        return s;
    };
    EXPECT_EQ(order(), "P0Q1R2S3");
    EXPECT_TRUE(parts.RemovePart("Q"));
    EXPECT_EQ(order(), "P0R1S2");
    // A second removal of Q, moving the first part up, moving the last part down and naming an
    // unknown part are each refused and change nothing.
    EXPECT_FALSE(parts.RemovePart("Q"));
    EXPECT_FALSE(parts.MovePart("P", -1));   // first already
    EXPECT_FALSE(parts.MovePart("S", 1));    // last already
    EXPECT_FALSE(parts.MovePart("X", 1));
    EXPECT_TRUE(parts.MovePart("S", -1));
    EXPECT_EQ(order(), "P0S1R2");
    // An appended part takes the next position after the last.
    parts.AppendPart(new CSAClassIndexPart("T", 5, 2));
    EXPECT_EQ(order(), "P0S1R2T3");

    // The index has no parts container. BuildRecord still succeeds, with no parts pointer and a
    // count of 0.
    CSAClassIndexItem index(0, "IDX", NULL);
    index.m_strIndexName = "IDX";
    CSAClassIndexRecord record;
    ASSERT_TRUE(index.BuildRecord(record));
    EXPECT_EQ(record.Get()->parts, nullptr);   // an index without parts sends none
    EXPECT_EQ(record.Get()->partCount, 0);
}

TEST_F(ClassIndexTest, ANameLongerThanTheRecordHoldsIsRefusedAndNothingIsSent)
{
    struct Case {
        const char *name;
        bool fits;
    } cases[] = {{"EIGHTEENCHARACTERS", true}, {"NINETEENCHARACTERSX", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto pIndex = NewIndex(c.name);
        pIndex->m_pParts->AppendPart(Part("CUSTNO(1)", kCustNo, 1));
        qv3test::ClearCallLog();
        if (c.fits) {
            EXPECT_EQ(pIndex->CreateIndex(kInvoices), 0);
            EXPECT_EQ(StoredParts(kInvoices, c.name), (std::vector<std::pair<int, int>>{{kCustNo, 1}}));
            EXPECT_TRUE(TakeMessageNumbers().empty());
        } else {
            EXPECT_EQ(pIndex->CreateIndex(kInvoices), int(CSAClassIndexItem::MSG_NAME_TOO_LONG));
            EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreateClassIndex").empty());
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{CSAClassIndexItem::MSG_NAME_TOO_LONG});
        }
    }
}

// The server takes an index only of the class's own key fields, each once, and a name once.
TEST_F(ClassIndexTest, AnIndexOfForeignOrRepeatedKeyFieldsOrATakenNameIsRefused)
{
    const short nForeign = MakeKeyField("FOREIGN");
    struct Case {
        const char *what;
        const char *name;
        std::vector<short> fields;
        int rc;
    } cases[] = {
        {"a key field of no part of the class", "FOREIGNIDX", {kCustNo, nForeign}, 6052},
        {"a key field twice", "TWICEIDX", {kCustNo, kCustNo}, 6052},
        {"a name the class has", "BYDATE", {kCustNo}, 6057},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto pIndex = NewIndex(c.name);
        int n = 0;
        for (short nField : c.fields)
            pIndex->m_pParts->AppendPart(Part(std::to_string(n++).c_str(), nField, 1));
        EXPECT_EQ(pIndex->CreateIndex(kInvoices), c.rc);
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{c.rc});
    }
    // Afterwards neither refused name is stored, and BYDATE still holds only its INVDATE part with
    // option 1.
    CSAClassIndexContainer indexes;
    indexes.RefreshFor(kInvoices);
    EXPECT_EQ(indexes.FindByName("FOREIGNIDX"), nullptr);
    EXPECT_EQ(indexes.FindByName("TWICEIDX"), nullptr);
    EXPECT_EQ(StoredParts(kInvoices, "BYDATE"), (std::vector<std::pair<int, int>>{{kInvDate, 1}}));
}
