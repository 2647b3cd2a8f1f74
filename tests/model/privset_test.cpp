// Privilege sets against the real client libraries: the accessors and their level
// cascades, the built-in sets, creation with its user exit, loading and the filter that
// keeps only what the logged-on user may grant.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "afxseams.h"
#include "model/SAPrivSet.h"
#include "qv3api.h"
#include "qv3testing.h"
#include "support/object_probe.h"
#include "support/session_fixture.h"

namespace {

// Builds a '1'/'0' string for positions lo..hi inclusive, and any position past the end of the
// privilege string counts as '0', so a short string is never read beyond its end; for "0101" with
// lo 2 and hi 5 the loop gives '0', '1', then two '0's past the end, which is "0100".
std::string Granted(const CSAPrivSet &set, int lo, int hi)
{
    std::string s;
    const char *p = set.GetPrivString();
    size_t n = strlen(p);
    for (int i = lo; i <= hi; ++i)
        s += (size_t(i) < n && p[i] == '1') ? '1' : '0';
    return s;
}

// The store and a session logged on as the administrator; the privilege-set icon.
class PrivSetTest : public vlt_test::RecordedTest {
protected:
    // The base SetUp runs first; then an SVG icon is stored under CSAPrivSet::ICON_PRIVSET, which
    // the Refresh test later finds as the large image list's single image.
    void SetUp() override
    {
        RecordedTest::SetUp();
        m_resources->SetBytes("ICON", CSAPrivSet::ICON_PRIVSET,
                              "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                              "<rect width='16' height='16' fill='blue'/></svg>");
    }
    // Counts the entries of the call log for the named library function, so tests that want only
    // later calls clear the log first.
    size_t CallCount(const char *entry) { return qv3test::CallsTo(entry).size(); }
};

// ---------------------------------------------------------------------------------------
// Accessors

TEST_F(PrivSetTest, ANewSetGrantsZeroAnd140AndNothingElse)
{
    // Construction alone sets positions 0 and 140, which is why two Qv3Adm_SetPrivilege calls are
    // logged even though no setter is called.
    CSAPrivSet set;
    EXPECT_EQ(set.GetTypeCode(), SA_TYPE_PRIVSET);
    EXPECT_EQ(set.m_nFlags, 0);
    const char *p = set.GetPrivString();
    ASSERT_GT(strlen(p), 140u);
    for (size_t i = 0; i < strlen(p); ++i)
        EXPECT_EQ(p[i], (i == 0 || i == 140) ? '1' : '0') << "position " << i;
    EXPECT_EQ(CallCount("Qv3Adm_SetPrivilege"), 2u);
}

// Each row names a level setter and a window lo..hi around its group: the setter's number and the
// lower levels of its group are '1', and the neighbours on either side stay '0'; SetPriv167 over
// 163..168 gives "011110", so 164 to 167 are on and 163 and 168 are off.
TEST_F(PrivSetTest, LevelSettersGrantTheirLowerLevels)
{
    struct Case {
        void (CSAPrivSet::*setter)(BOOL);
        int lo, hi;
        const char *granted;   // lo..hi after the setter
    } cases[] = {
        {&CSAPrivSet::SetPriv167, 163, 168, "011110"},
        {&CSAPrivSet::SetPriv166, 163, 168, "011100"},
        {&CSAPrivSet::SetPriv165, 163, 168, "011000"},
        {&CSAPrivSet::SetPriv164, 163, 168, "010000"},
        {&CSAPrivSet::SetPriv156, 153, 157, "01110"},
        {&CSAPrivSet::SetPriv155, 153, 157, "01100"},
        {&CSAPrivSet::SetPriv159, 156, 160, "01110"},
        {&CSAPrivSet::SetPriv158, 156, 160, "01100"},
        {&CSAPrivSet::SetPriv157, 156, 160, "01000"},
        {&CSAPrivSet::SetPriv101, 100, 102, "010"},
    };
    // Each row gets a fresh set, so grants from earlier rows cannot show up in later ones.
    for (const Case &k : cases) {
        CSAPrivSet set;
        (set.*k.setter)(TRUE);
        EXPECT_EQ(Granted(set, k.lo, k.hi), k.granted) << "range " << k.lo;
    }
}

// Every accessor pair works on its own number: the setter grants n (and, for a level, the
// lower levels of its group) and nothing else; each tester sees exactly what was granted.
TEST_F(PrivSetTest, EachAccessorPairGrantsAndTestsItsOwnNumber)
{
    // SA_PRIV_NUMBERS expands SA_TEST_ACCESSOR once per number, so the table holds one tester and
    // setter pair for each listed number, reached through member pointers.
    struct Accessor {
        int n;
        int (CSAPrivSet::*has)();
        void (CSAPrivSet::*set)(BOOL);
    };
#define SA_TEST_ACCESSOR(n) {n, &CSAPrivSet::HasPriv##n, &CSAPrivSet::SetPriv##n},
    const Accessor accessors[] = {SA_PRIV_NUMBERS(SA_TEST_ACCESSOR)};
#undef SA_TEST_ACCESSOR
    // Pins the list at 48 numbers; an accessor added to or removed from SA_PRIV_NUMBERS must also
    // change this count.
    ASSERT_EQ(std::size(accessors), 48u);
    // The extra numbers a level setter also grants: 156 brings 155 and 154, and 167 brings 166,
    // 165 and 164; a number missing from the map grants only itself.
    const std::map<int, std::set<int>> lowerLevels = {
        {155, {154}}, {156, {155, 154}}, {158, {157}}, {159, {158, 157}},
        {165, {164}}, {166, {165, 164}}, {167, {166, 165, 164}},
    };
    for (const Accessor &a : accessors) {
        SCOPED_TRACE("SetPriv" + std::to_string(a.n));
        std::set<int> expected = {a.n};
        if (lowerLevels.count(a.n))
            expected.insert(lowerLevels.at(a.n).begin(), lowerLevels.at(a.n).end());
        CSAPrivSet set;
        (set.*a.set)(TRUE);
        std::set<int> granted;
        const char *p = set.GetPrivString();
        // Positions 0 and 140 are skipped because every new set already holds them from
        // construction.
        for (int i = 0; p[i] != '\0'; ++i)
            if (p[i] == '1' && i != 0 && i != 140)
                granted.insert(i);
        EXPECT_EQ(granted, expected);
        // Every tester is checked against the expected set, so an accessor that reads or writes
        // the wrong position fails here; after SetPriv166 only HasPriv164, 165 and 166 answer
        // non-zero.
        for (const Accessor &b : accessors)
            EXPECT_EQ((set.*b.has)() != 0, expected.count(b.n) != 0) << "HasPriv" << b.n;
    }
}

// HasPrivNumber reaches the HasPrivN accessor of the given number, so a number with no accessor
// answers 0.
TEST_F(PrivSetTest, HasPrivNumberAsksTheAccessorOfThatNumber)
{
    CSAPrivSet set;
    set.SetPriv105(TRUE);
    set.SetPriv112(TRUE);
    EXPECT_NE(set.HasPrivNumber(105), 0);
    EXPECT_NE(set.HasPrivNumber(112), 0);
    EXPECT_EQ(set.HasPrivNumber(106), 0);
    // Numbers without accessors are never granted one by one, even when the string holds them.
    EXPECT_EQ(set.HasPrivNumber(0), 0);
    // Position 140 is '1' in every new set, yet the answer is still 0.
    EXPECT_EQ(set.HasPrivNumber(140), 0);
    EXPECT_EQ(set.HasPrivNumber(109), 0);
}

TEST_F(PrivSetTest, Setting167CascadesThroughEachLowerLevelInTurn)
{
    CSAPrivSet set;
    // Dropping the two construction calls leaves only the cascade in the log; arg(1) of each call
    // is the privilege number as text.
    qv3test::ClearCallLog();
    set.SetPriv167(TRUE);
    std::vector<std::string> order;
    for (const qv3test::Call &call : qv3test::CallsTo("Qv3Adm_SetPrivilege"))
        order.push_back(call.arg(1));
    // 167, then SetPriv166 (166, 165 (164), 164), SetPriv165 (165, 164), SetPriv164.
    const std::vector<std::string> expected = {"167", "166", "165", "164", "164",
                                               "165", "164", "164"};
    EXPECT_EQ(order, expected);
}

// A setter given FALSE makes no library call at all, so it cannot revoke a grant; 101 stays
// granted and 164 and 167 stay off.
TEST_F(PrivSetTest, ASetterGivenFalseNeitherGrantsNorTakesAway)
{
    CSAPrivSet set;
    set.SetPriv101(TRUE);
    // Calling it with FALSE before the log is cleared shows that even the first such call grants
    // nothing in the 164 to 167 group.
    set.SetPriv167(FALSE);
    qv3test::ClearCallLog();
    set.SetPriv101(FALSE);
    set.SetPriv167(FALSE);
    EXPECT_EQ(CallCount("Qv3Adm_SetPrivilege"), 0u);
    EXPECT_TRUE(set.HasPriv101());
    EXPECT_FALSE(set.HasPriv167());
    EXPECT_FALSE(set.HasPriv164());
}

// Each HasPriv call asks Qv3Adm_TestPrivilege, and a failed call gives 0 without showing a message
// box.
TEST_F(PrivSetTest, HasPrivAsksTheLibraryAndAnswersZeroWhenItFails)
{
    CSAPrivSet set;
    set.SetPriv110(TRUE);
    EXPECT_NE(set.HasPriv110(), 0);
    EXPECT_EQ(set.HasPriv111(), 0);

    // FailNext makes only the next call to that function fail, here with 6056.
    qv3test::FailNext("Qv3Adm_TestPrivilege", {.result = 6056, .rc = 6056, .kind = 1});
    EXPECT_EQ(set.HasPriv110(), 0);
    EXPECT_EQ(int(m_recorder->messageBoxes.size()), 0);   // nothing is shown
    // The following call succeeds again, so the earlier failure was not remembered.
    EXPECT_NE(set.HasPriv110(), 0);  // every call asks again
}

// ---------------------------------------------------------------------------------------
// Records

TEST_F(PrivSetTest, BuildRecordFillsEveryFieldBoundedAndReadRecordTrimsTheDescription)
{
    // BuildRecord copies name, description, flags and privilege string into a QV3_PRIVSET whose cb
    // field is fixed at 689.
    CSAPrivSet set(0, "NEWSET");
    set.m_strDescription = "A set";
    set.m_nFlags = 7;
    SARecordPtr<QV3_PRIVSET> pRecord = set.BuildRecord();
    ASSERT_NE(pRecord.get(), nullptr);
    EXPECT_EQ(pRecord->cb, 689);
    EXPECT_EQ(pRecord->flags, 7);
    EXPECT_STREQ(pRecord->name, "NEWSET");
    EXPECT_STREQ(pRecord->description, "A set");
    EXPECT_STREQ(pRecord->privs, set.GetPrivString());

    // Text longer than a field never runs past it: it ends at the field's last byte.
    set.SetName(CString('N', 40));
    set.m_strDescription = CString('D', 300);
    pRecord = set.BuildRecord();
    // strnlen, bounded by each field's size, shows the copy stops at 26 characters of name and 254
    // of description.
    EXPECT_EQ(strnlen(pRecord->name, sizeof(pRecord->name)), 26u);
    EXPECT_EQ(strnlen(pRecord->description, sizeof(pRecord->description)), 254u);

    // Fields written straight into the record test ReadRecord: the description loses its blanks
    // and tab on both sides, while privs and flags are taken as they are.
    AfxCopyField(pRecord->description, sizeof(pRecord->description), "  padded text \t");
    AfxCopyField(pRecord->privs, sizeof(pRecord->privs), "0101");
    pRecord->flags = 3;
    CSAPrivSet read;
    read.ReadRecord(pRecord.get());
    EXPECT_EQ(read.m_strDescription, "padded text");
    EXPECT_STREQ(read.GetPrivString(), "0101");
    EXPECT_EQ(read.m_nFlags, 3);
}

// SetPrivString cuts its input to 400 characters, so 450 '1's leave 400.
TEST_F(PrivSetTest, SetPrivStringKeepsAtMost400Characters)
{
    CSAPrivSet set;
    std::string longString(450, '1');
    set.SetPrivString(longString.c_str());
    EXPECT_EQ(strlen(set.GetPrivString()), 400u);
}

// ---------------------------------------------------------------------------------------
// Server operations

TEST_F(PrivSetTest, BuiltInSetsAreRefusedWithoutACallAndLowerCaseNamesAreSent)
{
    // Each built-in name refuses Delete with 8179 and one stop-icon message box, and no delete
    // call reaches the library.
    for (const char *name : {"VLTRESERVED", "MAXPRIVS"}) {
        CSAPrivSet set(0, name);
        m_recorder->Clear();
        EXPECT_EQ(set.Delete(), 8179);
        ASSERT_EQ(int(m_recorder->messageBoxes.size()), 1);
        EXPECT_EQ(m_recorder->messageBoxes[0].messageId, 8179u);
        EXPECT_EQ(m_recorder->messageBoxes[0].style, UINT(MB_ICONSTOP));
    }
    EXPECT_EQ(CallCount("Qv3Adm_DeletePrivSet"), 0u);

    // The built-in check matches case, so "maxprivs" is not refused and is sent to the server in
    // lower case.
    CSAPrivSet lower(0, "maxprivs");
    lower.Delete();
    auto calls = qv3test::CallsTo("Qv3Adm_DeletePrivSet");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg(1), "maxprivs");
}

TEST_F(PrivSetTest, CreateSendsTheRecordAfterTheExitAndClearsTheMarks)
{
    // Create runs the user exit Qv3ExitChangeApplPriv for the logged-on user before
    // Qv3Adm_CreatePrivSet, and after a success it clears both the new and the copy mark.
    CSAPrivSet set(0, "AUDITORS");
    set.SetNew(1);
    set.m_strDescription = "Read only";
    set.SetPriv103(TRUE);
    ASSERT_EQ(set.Create(), 0);
    EXPECT_FALSE(set.IsNew());
    EXPECT_FALSE(set.IsCopy());

    auto log = qv3test::CallLog();
    // Both indexes start at log.size(), meaning "not found"; exitAt keeps the first exit call and
    // createAt the last create call, so the two asserts together fail when either call is missing
    // or the exit comes second.
    size_t exitAt = log.size(), createAt = log.size();
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].function == "Qv3ExitChangeApplPriv" && exitAt == log.size())
            exitAt = i;
        if (log[i].function == "Qv3Adm_CreatePrivSet")
            createAt = i;
    }
    ASSERT_LT(exitAt, createAt);
    ASSERT_LT(createAt, log.size());
    EXPECT_EQ(log[exitAt].arg(1), qv3test::kAdminUser);

    // The server now holds it as sent.
    CSAPrivSet reread(0, "AUDITORS");
    // A second object with the same name reads the server's copy, which shows what Create sent.
    EXPECT_EQ(reread.RefreshFromServer(), 0);
    EXPECT_EQ(reread.m_strDescription, "Read only");
    EXPECT_NE(reread.HasPriv103(), 0);
}

// A non-zero result from the exit becomes Create's result; the set stays new and no create call
// follows.
TEST_F(PrivSetTest, AVetoOfTheUserExitIsReturnedAndNothingIsSent)
{
    CSAPrivSet set(0, "VETOED");
    set.SetNew(1);
    qv3test::FailNext("Qv3ExitChangeApplPriv", {.result = 77});
    EXPECT_EQ(set.Create(), 77);
    EXPECT_TRUE(set.IsNew());
    EXPECT_EQ(CallCount("Qv3Adm_CreatePrivSet"), 0u);
}

// The length limits are checked before the exit runs: a 27-character name gives 8126, and a
// 255-character description gives 8375; each shows one box with that code and keeps the new mark.
TEST_F(PrivSetTest, TextThatDoesNotFitTheRecordIsRefusedBeforeAnyCall)
{
    struct Case {
        size_t nameLength, descriptionLength;
        int rc;
    } cases[] = {{27, 0, 8126}, {26, 255, 8375}};
    for (const Case &k : cases) {
        CSAPrivSet set(0, CString('N', int(k.nameLength)));
        set.m_strDescription = CString('D', int(k.descriptionLength));
        set.SetNew(1);
        m_recorder->Clear();
        qv3test::ClearCallLog();
        EXPECT_EQ(set.Create(), k.rc);
        ASSERT_EQ(m_recorder->messageBoxes.size(), 1u);
        EXPECT_EQ(m_recorder->messageBoxes[0].messageId, UINT(k.rc));
        EXPECT_TRUE(set.IsNew());
        EXPECT_EQ(CallCount("Qv3ExitChangeApplPriv") + CallCount("Qv3Adm_CreatePrivSet"), 0u);
    }
    // Exactly 26 and 254 characters fit.
    CSAPrivSet fits(0, CString('F', 26));
    fits.m_strDescription = CString('D', 254);
    fits.SetNew(1);
    EXPECT_EQ(fits.Create(), 0);
    CSAPrivSet reread(0, CString('F', 26));
    EXPECT_EQ(reread.RefreshFromServer(), 0);
    EXPECT_EQ(reread.m_strDescription.GetLength(), 254);
}

// MAXPRIVS already exists, so the server refuses it; Create returns the code, keeps the copy mark
// and shows one message.
TEST_F(PrivSetTest, AFailedCreateKeepsTheMarksAndReturnsTheCode)
{
    CSAPrivSet set(0, "MAXPRIVS");   // the name is taken
    set.SetCopy(1);
    int rc = set.Create();
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(set.IsCopy());
    EXPECT_EQ(int(m_recorder->messageBoxes.size()), 1);
}

// For a set that is not new, Edit upper-cases the name and re-reads the set through
// Qv3Adm_QueryPrivSets; with no sheet installed it returns -1.
TEST_F(PrivSetTest, EditReReadsAnExistingSetUnderItsUpperCaseName)
{
    CSAPrivSet set(0, "maxprivs");
    // No sheet is installed below the application: Edit re-reads, then opens nothing.
    EXPECT_EQ(set.Edit(NULL), -1);
    EXPECT_EQ(set.GetName(), "MAXPRIVS");
    auto calls = qv3test::CallsTo("Qv3Adm_QueryPrivSets");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg(1), "MAXPRIVS");
    EXPECT_NE(set.HasPriv167(), 0);   // read from the server

    // A name the server does not hold shows one message box and still returns -1.
    CSAPrivSet missing(0, "NOSUCHSET");
    m_recorder->Clear();
    EXPECT_EQ(missing.Edit(NULL), -1);
    EXPECT_EQ(int(m_recorder->messageBoxes.size()), 1);
}

// The installed sheet runs the set and its result is Edit's.
int g_nEditorCalls = 0;
CSAPrivSet *g_pEdited = NULL;
// Counts its calls, keeps the set it was given and returns 42, so the test can see that Edit hands
// on the sheet's result.
int CountingEditor(CSAPrivSet *pSet)
{
    ++g_nEditorCalls;
    g_pEdited = pSet;
    return 42;
}

TEST_F(PrivSetTest, EditRunsTheInstalledSheetOnANewSetWithoutAReRead)
{
    // SASetPrivSetEditor returns the editor installed before; putting it back at the end also
    // confirms that CountingEditor was the one installed.
    SAPrivSetEditor pfnPrevious = SASetPrivSetEditor(&CountingEditor);
    CSAPrivSet set(0, "fresh");
    set.SetNew(1);
    EXPECT_EQ(set.Edit(NULL), 42);
    EXPECT_EQ(g_nEditorCalls, 1);
    EXPECT_EQ(g_pEdited, &set);
    EXPECT_EQ(set.GetName(), "fresh");   // a new set is neither re-read nor upper-cased
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_QueryPrivSets").empty());
    EXPECT_EQ(SASetPrivSetEditor(pfnPrevious), &CountingEditor);
}

TEST_F(PrivSetTest, WithoutASessionNothingIsCalled)
{
    // With no session, Delete, Create and Load each return 0, the container stays empty, and none
    // of the four library functions is called.
    WithoutSession();
    CSAPrivSet set(0, "ANY");
    qv3test::ClearCallLog();
    EXPECT_EQ(set.Delete(), 0);
    EXPECT_EQ(set.Create(), 0);
    CSAPrivSetContainer c;
    EXPECT_EQ(c.Load(), 0);
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(CallCount("Qv3Adm_DeletePrivSet") + CallCount("Qv3Adm_CreatePrivSet") +
                  CallCount("Qv3Adm_QueryPrivSets") + CallCount("Qv3ExitChangeApplPriv"),
              0u);
}

// ---------------------------------------------------------------------------------------
// Container

TEST_F(PrivSetTest, RefreshListsEverySetIncludingTheBuiltInOnes)
{
    CSAPrivSetContainer c;
    // Refresh answers 1; the list includes both built-in sets.
    EXPECT_EQ(c.Refresh(), 1);
    EXPECT_NE(c.FindByName("MAXPRIVS"), nullptr);
    EXPECT_NE(c.FindByName("VLTRESERVED"), nullptr);
    EXPECT_EQ(c.GetLargeImageList()->GetImageCount(), 1);
    // The small image list is the container's own m_imageListSmall member.
    EXPECT_EQ(c.GetSmallImageList(), &c.m_imageListSmall);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// A failed query shows one message box, returns the query's code and leaves the container empty.
TEST_F(PrivSetTest, AFailedLoadReportsOnceAndReturnsTheCode)
{
    CSAPrivSetContainer c;
    qv3test::FailNext("Qv3Adm_QueryPrivSets", {.result = 7014, .rc = 7014});
    EXPECT_EQ(c.Load(), 7014);
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(int(m_recorder->messageBoxes.size()), 1);
    qv3test::FailNext("Qv3Adm_QueryPrivSets", {.result = 7014, .rc = 7014});
    EXPECT_EQ(c.Refresh(), 1);   // Refresh answers 1 whatever Load gave
}

TEST_F(PrivSetTest, FillFromRecordsSkipsBlankNamesAndTrimsTheOthers)
{
    // Of the three records, the all-blank name is dropped and "  ONE  " is stored as "ONE" with
    // its privilege string "11", which leaves two sets.
    QV3_PRIVSET records[3] = {};
    AfxCopyField(records[0].name, sizeof(records[0].name), "  ONE  ");
    AfxCopyField(records[0].privs, sizeof(records[0].privs), "11");
    AfxCopyField(records[1].name, sizeof(records[1].name), "   ");
    AfxCopyField(records[2].name, sizeof(records[2].name), "TWO");
    QV3_RESULT block = vlt_test::ResultBlock(records);
    CSAPrivSetContainer c;
    c.FillFromRecords(&block);
    EXPECT_EQ(c.GetCount(), 2);
    CSAPrivSet *pOne = static_cast<CSAPrivSet *>(c.FindByName("ONE"));
    ASSERT_NE(pOne, nullptr);
    EXPECT_STREQ(pOne->GetPrivString(), "11");
    EXPECT_NE(c.FindByName("TWO"), nullptr);
}

// The provider reads this pointer on every call, so the test can switch the user's set, or clear
// it to null, between checks.
CSAPrivSet *g_pSessionSet = NULL;
CSAPrivSet *SessionSet() { return g_pSessionSet; }

// RemoveBeyondUser drops each set that has '1' where the user's string has '0', and positions past
// either string do not count; the user "11111011" lacks 5, so GRANTS5 and ALSO5 go, SHORT ends at
// position 4, and BEYONDUSER's '1' at 8 lies past the user's last position, 7.
TEST_F(PrivSetTest, RemoveBeyondUserDropsSetsGrantingWhatTheUserLacks)
{
    CSAPrivSet user;
    user.SetPrivString("11111011");   // lacks privilege 5
    g_pSessionSet = &user;
    SASetSessionPrivSetProvider(&SessionSet);

    CSAPrivSetContainer c;
    auto add = [&c](const char *name, const char *privs) {
        CSAPrivSet *p = new CSAPrivSet(0, name);
        p->SetPrivString(privs);
        c.Add(p);
    };
    add("GRANTS5", "000001");
    add("SHORT", "11111");          // shorter than 6: position 5 lies outside it
    add("WITHOUT5", "111110111");
    add("BEYONDUSER", "000000001");  // position 8 lies outside the user's string
    add("ALSO5", "0000011");
    qv3test::ClearCallLog();
    EXPECT_TRUE(c.RemoveBeyondUser());
    EXPECT_EQ(c.FindByName("GRANTS5"), nullptr);
    EXPECT_EQ(c.FindByName("ALSO5"), nullptr);
    EXPECT_NE(c.FindByName("SHORT"), nullptr);
    EXPECT_NE(c.FindByName("WITHOUT5"), nullptr);
    EXPECT_NE(c.FindByName("BEYONDUSER"), nullptr);
    EXPECT_TRUE(qv3test::CallLog().empty());   // nothing is sent to the server

    // The session answers no set: nothing is removed.
    g_pSessionSet = NULL;
    add("GRANTS5", "000001");
    EXPECT_FALSE(c.RemoveBeyondUser());
    EXPECT_NE(c.FindByName("GRANTS5"), nullptr);

    // No session at all.
    SASetSessionPrivSetProvider(NULL);
    EXPECT_FALSE(c.RemoveBeyondUser());
    // Four sets remain: the three kept by the first pass and the re-added GRANTS5.
    EXPECT_EQ(c.GetCount(), 4);
}

} // namespace
