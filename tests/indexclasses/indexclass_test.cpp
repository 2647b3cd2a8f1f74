// Index-class items and their container against the real library server: the list with its
// reserved and odd names, the look-up of the classes listed for a class, and the deletes.
#include "keyfield_fixture.h"
#include "support/object_probe.h"

#include "access/SAApiContext.h"
#include "access/SASession.h"
#include "indexclasses/SAIndexClass.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// Tests share KeyFieldFixture's data, which already holds CONTRACTS and INVOICES (class 10). The
// static CreateClass lets a test make classes before it builds the container that lists them.
class IndexClassTest : public vlt_test::KeyFieldFixture {
protected:
    void SetUp() override
    {
        KeyFieldFixture::SetUp();
    }

    // Creates an index class with one key field (CUSTNO) straight through the access layer;
    // its new number.
    static short CreateClass(const char *pszName, const char *pszText = "")
    {
        QV3_INDEXCLASSFIELD field{};
        // Each record states its own size in cb. The field record and the class record are both
        // set this way before the call.
        field.cb = sizeof field;
        field.attr = 2;
        field.keyFieldNo = 100;
        QV3_INDEXCLASS record{};
        record.cb = sizeof record;
        // fields points at the local field, so the pointer is good only while CreateIndexClass
        // runs inside this function.
        record.fields = &field;
        record.fieldCount = 1;
        AfxCopyField(record.accessList, sizeof record.accessList, "PUBLIC");
        AfxCopyField(record.language, sizeof record.language, "ENU");
        AfxCopyField(record.name, sizeof record.name, pszName);
        AfxCopyField(record.text112, sizeof record.text112, pszText);
        CSAApiContext ctx;
        // Both zeros ask for an ordinary class. MakeKind2 and the kind-2 test pass 10 here to make
        // a class that belongs to class 10.
        QV3_RESULT *pReply = ctx.CreateIndexClass(&record, 0, 0);
        EXPECT_NE(pReply, nullptr) << pszName;
        // The reply's data carries the new class number, not a pointer. Without a reply the
        // failure is already recorded and 0 is returned.
        const short nNumber = pReply ? static_cast<short>(pReply->data) : 0;
        // Clearing data first keeps FreeResult from treating the class number as a buffer to
        // release.
        if (pReply)
            pReply->data = 0;
        CSAApiContext::FreeResult(pReply);
        return nNumber;
    }
};

// The names expected show the rules: "  SPACED " is listed trimmed, while VLT$HIDDEN and
// *VLT$STARRED are hidden. Lower-case "vlt$lower" stays listed, because only the exact upper-case
// prefix is reserved.
TEST_F(IndexClassTest, TheListShowsEveryClassButTheReservedOnesUnderItsTrimmedName)
{
    const short nSpaced = CreateClass("  SPACED ", "Second text ");
    CreateClass("VLT$HIDDEN");
    CreateClass("*VLT$STARRED");
    CreateClass("lower");
    CreateClass("vlt$lower");   // the reserved prefix is compared exactly

    CSAIndexClassContainer classes;
    // Refresh answers 1 here, and the server is asked exactly once, with selector 1.
    EXPECT_EQ(classes.Refresh(), 1);
    ASSERT_EQ(qv3test::CallsTo("Qv3Ses_ListIndexClasses").size(), 1u);
    EXPECT_EQ(qv3test::CallsTo("Qv3Ses_ListIndexClasses").at(0).arg("selector"), "1");

    // CONTRACTS and INVOICES are not made by this test; they come from the fixture's data.
    EXPECT_EQ(vlt_test::NameSet(classes), (std::set<std::string>{"CONTRACTS", "INVOICES", "SPACED", "lower", "vlt$lower"}));

    auto *pSpaced = static_cast<CSAIndexClass *>(classes.FindByName("SPACED"));
    ASSERT_NE(pSpaced, nullptr);
    EXPECT_EQ(pSpaced->m_nClassNumber, nSpaced);
    EXPECT_EQ(pSpaced->GetTypeCode(), SA_TYPE_INDEXCLASS);
    // GetNumber gives the image index, here 0. The class number is kept apart in m_nClassNumber.
    EXPECT_EQ(pSpaced->GetNumber(), 0) << "image index";
    auto *pInvoices = static_cast<CSAIndexClass *>(classes.FindByName("INVOICES"));
    ASSERT_NE(pInvoices, nullptr);
    EXPECT_EQ(pInvoices->m_nClassNumber, 10);
    // Look-ups are exact: the lower-case spelling of INVOICES finds nothing.
    EXPECT_EQ(classes.FindByName("invoices"), nullptr) << "look-ups are case-sensitive";
    EXPECT_NE(classes.GetLargeImageList()->GetImageCount(), 0);
}

TEST_F(IndexClassTest, AFailedListIsShownAndLeavesTheContainerAsItWas)
{
    CSAIndexClassContainer classes;
    classes.Refresh();
    const auto nBefore = classes.GetCount();
    ASSERT_GT(nBefore, 0);
    // This first call drains messages left by the set-up, so only those raised by the failing Load
    // are compared below.
    TakeMessageNumbers();
    // FailNext makes only the next list call fail, with code 6054.
    qv3test::FailNext("Qv3Ses_ListIndexClasses", {.result = 6054, .rc = 6054});
    // Load answers 0 even though the list failed. The error reaches the user as exactly one
    // message, 6054, and the items already loaded stay.
    EXPECT_EQ(classes.Load(), 0) << "the session layer has reported it";
    EXPECT_EQ(classes.GetCount(), nBefore);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6054});
}

TEST_F(IndexClassTest, TheClassesListedForAClassAreItsKind2Definitions)
{
    // A kind-2 definition stored for class 10 (offset 12) is listed for it, and only for it.
    QV3_INDEXCLASS record{};
    record.cb = sizeof record;
    record.classNo = 10;
    AfxCopyField(record.name, sizeof record.name, "INVOICE LINES");
    AfxCopyField(record.language, sizeof record.language, "ENU");
    AfxCopyField(record.accessList, sizeof record.accessList, "PUBLIC");
    {
        CSAApiContext ctx;
        // The 10 makes the new record a kind-2 definition belonging to INVOICES.
        QV3_RESULT *pMade = ctx.CreateIndexClass(&record, 10, 0);
        ASSERT_NE(pMade, nullptr);
        pMade->data = 0;   // the new number, not a buffer
        CSAApiContext::FreeResult(pMade);
    }
    CSAIndexClassContainer forInvoices(0);
    // LoadFor asks for the classes listed for class 10 and answers 0 on success. Refresh, by
    // contrast, answered 1.
    EXPECT_EQ(forInvoices.LoadFor(10), 0);
    EXPECT_EQ(qv3test::CallsTo("Qv3Ses_ListIndexClassesFor").at(0).arg("classNo"), "10");
    ASSERT_EQ(forInvoices.GetCount(), 1);
    EXPECT_NE(forInvoices.FindByName("INVOICE LINES"), nullptr);

    CSAIndexClassContainer forOther;
    // A class made just now has no kind-2 definitions, so the list loaded for its number stays
    // empty.
    const short nOther = CreateClass("OTHER");
    forOther.LoadFor(nOther);
    EXPECT_EQ(forOther.GetCount(), 0);
}

TEST_F(IndexClassTest, DeleteSendsKind1AndTheNumberAndPage1sDeleteKind2)
{
    const short nNumber = CreateClass("DOOMED");
    CSAIndexClassContainer classes;
    classes.Refresh();
    auto *pDoomed = static_cast<CSAIndexClass *>(classes.FindByName("DOOMED"));
    ASSERT_NE(pDoomed, nullptr);
    // The log is cleared, so the delete count below covers Delete alone.
    qv3test::ClearCallLog();
    EXPECT_EQ(pDoomed->Delete(), 0);
    auto deletes = qv3test::CallsTo("Qv3Adm_DeleteIndexClass");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].arg("definitionKind"), "1");
    EXPECT_EQ(deletes[0].arg("classNo"), std::to_string(nNumber));

    CSAIndexClassContainer after;
    after.Refresh();
    EXPECT_EQ(after.FindByName("DOOMED"), nullptr);

    // A system class is refused by the server: the message is shown, the code answered.
    TakeMessageNumbers();
    // The name and number 4 point at a server system class. The server refuses it, and the message
    // shown carries the same number that Delete returns.
    CSAIndexClass system(0, "VLT$EXT4");
    system.m_nClassNumber = 4;
    const int rc = system.Delete();
    EXPECT_NE(rc, 0);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{rc});

    qv3test::ClearCallLog();
    // DeleteKind2 takes the class number as its argument, so an item with no number of its own can
    // still delete kind-2 class 900.
    CSAIndexClass temporary;
    temporary.DeleteKind2(900);
    deletes = qv3test::CallsTo("Qv3Adm_DeleteIndexClass");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].arg("definitionKind"), "2");
    EXPECT_EQ(deletes[0].arg("classNo"), "900");
}

TEST_F(IndexClassTest, NewItemsAreUnreadAndACopyTakesTheSourcesNameAsItsText)
{
    CSAIndexClass fresh;
    EXPECT_FALSE(fresh.HasNumber());
    // A default item holds the raw value 0xCDCD, which the test pins down. HasNumber is false both
    // for it and for an item built with a name.
    EXPECT_EQ(static_cast<unsigned short>(fresh.m_nClassNumber), 0xCDCD);
    EXPECT_EQ(fresh.GetTypeCode(), SA_TYPE_INDEXCLASS);
    CSAIndexClass named(3, "NAMED");
    EXPECT_FALSE(named.HasNumber());
    // The constructor's first argument becomes GetNumber, the image index, not the class number.
    EXPECT_EQ(named.GetNumber(), 3);

    CSAIndexClass source(0, "INVOICES");
    source.m_strText = "Invoices of the year";
    source.m_nClassNumber = 10;
    CSAIndexClass copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.GetName(), "INVOICES");
    // CopyFrom copies the name, the type and the class number, but fills the text from the
    // source's name rather than from its text.
    EXPECT_EQ(copy.m_strText, "INVOICES") << "the text is the source's name";
    EXPECT_EQ(copy.m_nClassNumber, 10);
    EXPECT_EQ(copy.Create(), 0);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreateIndexClass").empty()) << "the item itself creates nothing";

    CSAIndexClassContainer classes;
    EXPECT_TRUE(classes.CanDelete());
    EXPECT_TRUE(classes.CanCopy());
    // The container allows delete and copy, yet CloneItem returns nothing, so copying must go
    // through other code.
    EXPECT_EQ(classes.CloneItem(&source), nullptr);
}

} // namespace
