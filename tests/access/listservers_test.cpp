// ListServers: the configured servers, with the second call after the answer 8175.
#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "qv3api.h"
#include "support/session_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

using AccessTest = vlt_test::RecordedTest;

namespace {

// Drives CSAApiContext::ListServers against the recorded Qv3Adm_ListServers call log. It checks
// how much room each call asks for, how an 8175 answer and its count lead to a second call, and
// what is reported or released when either call fails. Faults are queued with FailNext and FailNth
// before ListServers runs, and ClearCallLog or a fresh context keeps each check to one listing's
// calls.
class SAListServersTest : public AccessTest {
protected:
    // Appends n lines to servers.conf in the store's data directory, named OSEXTRA0 to
    // OSEXTRA(n-1); append mode keeps the servers already configured, so the total becomes the old
    // count plus n.
    void AddConfiguredObjectServers(int n)
    {
        std::ofstream out(m_store->dataDir() + "/servers.conf", std::ios::app);
        for (int i = 0; i < n; ++i)
            out << "OSEXTRA" << i << " VLTOSKEP\n";
    }

    // Reads the reply as the logon dialog does, then frees it the way its callers must.
    std::vector<std::string> TakeNames(QV3_RESULT *pResult)
    {
        std::vector<std::string> names;
        // The data field holds the address of a packed QV3_SERVERENTRY array; the count is cast to
        // uint16_t, so only its low 16 bits decide how many entries are read.
        const auto *pEntries = reinterpret_cast<const QV3_SERVERENTRY *>(pResult->data);
        for (int i = 0; i < static_cast<uint16_t>(pResult->count); ++i)
            names.emplace_back(pEntries[i].name);
        // The entry buffer goes to the C run-time free and the field is zeroed first, so
        // FreeResult is never handed an address that was already freed.
        std::free(reinterpret_cast<void *>(pResult->data));
        pResult->data = 0;
        CSAApiContext::FreeResult(pResult);
        return names;
    }

    // The injected call returns rc both as its result and in the block, with data left in the data
    // field, the way an 8175 answer leaves its count there.
    static qv3test::Fault Answer(int rc, intptr_t data)
    {
        qv3test::Fault fault;
        fault.result = rc;
        fault.rc = rc;
        fault.data = data;
        return fault;
    }

    // Room is logged as a byte count, so 100 entries appear as 100 * kEntry.
    static const int kEntry = sizeof(QV3_SERVERENTRY);
};

} // namespace

TEST_F(SAListServersTest, AFewServersComeInOneCallWithRoomForAHundred)
{
    WithoutSession();  // available before logon
    CSAApiContext context;
    QV3_RESULT *pResult = context.ListServers();
    ASSERT_NE(pResult, nullptr);
    const auto names = TakeNames(pResult);
    EXPECT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), qv3test::kLibServer), names.end());
    const auto calls = qv3test::CallsTo("Qv3Adm_ListServers");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg(1), std::to_string(100 * kEntry));
}

TEST_F(SAListServersTest, MoreThanAHundredServersTakeASecondCallWithRoomForOneMore)
{
    CSAApiContext context;
    QV3_RESULT *pFirst = context.ListServers();
    ASSERT_NE(pFirst, nullptr);
    // The servers already configured; clearing the log afterwards keeps this first listing out of
    // the counts below.
    const size_t nDemo = TakeNames(pFirst).size();
    qv3test::ClearCallLog();

    // Tops the list up to 150, more than the first call's room for 100; with 3 servers present,
    // 147 are added and the last name is OSEXTRA146.
    AddConfiguredObjectServers(int(150 - nDemo));
    QV3_RESULT *pResult = context.ListServers();
    ASSERT_NE(pResult, nullptr);
    const auto names = TakeNames(pResult);
    ASSERT_EQ(names.size(), 150u);
    EXPECT_EQ(names.back(), "OSEXTRA" + std::to_string(150 - nDemo - 1));
    const auto calls = qv3test::CallsTo("Qv3Adm_ListServers");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arg(1), std::to_string(100 * kEntry));
    // A count of 150 leads to room for 151 entries, one more than the count.
    EXPECT_EQ(calls[1].arg(1), std::to_string(151 * kEntry));
    EXPECT_EQ(context.GetLastErrorCode(), 0);
    EXPECT_TRUE(TakeMessages().empty());
}

// The answer 8175 leaves a count in the data field. When the second call fails, that
// field must not reach the release (with a session) nor the C run-time free (without).
TEST_F(SAListServersTest, AFailingSecondCallReleasesNoCount)
{
    for (bool withSession : {true, false}) {
        SCOPED_TRACE(withSession ? "with a session" : "without a session");
        if (!withSession)
            WithoutSession();
        qv3test::ClearCallLog();
        CSAApiContext context;
        // The first call answers 8175 with count 150 and the second fails with 6020; the 151-entry
        // request shows the count was used before the failure.
        qv3test::FailNext("Qv3Adm_ListServers", Answer(8175, 150));
        qv3test::FailNth("Qv3Adm_ListServers", 2, Answer(6020, 150));
        EXPECT_EQ(context.ListServers(), nullptr);
        EXPECT_EQ(context.GetLastErrorCode(), 6020);
        const auto calls = qv3test::CallsTo("Qv3Adm_ListServers");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].arg(1), std::to_string(151 * kEntry));
        EXPECT_TRUE(qv3test::CallsTo("Qv3Buf_FreeReply").empty());
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].number, 6020);
    }
}

TEST_F(SAListServersTest, ASecondAnswer8175IsReportedAndNotRetried)
{
    CSAApiContext context;
    qv3test::FailNext("Qv3Adm_ListServers", Answer(8175, 150));
    // A second 8175, even with a larger count, brings no third call and is shown as message 8517
    // carrying the code.
    qv3test::FailNth("Qv3Adm_ListServers", 2, Answer(8175, 300));
    EXPECT_EQ(context.ListServers(), nullptr);
    EXPECT_EQ(context.GetLastErrorCode(), 8175);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ListServers").size(), 2u);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Buf_FreeReply").empty());
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 8517);
    EXPECT_EQ(shown[0].arg1, "8175");
}

TEST_F(SAListServersTest, AnInjected8175IsFollowedByARealSecondCall)
{
    CSAApiContext context;
    // Only the first call is faked, so the second reaches the recorded backend and returns real
    // entries.
    qv3test::FailNext("Qv3Adm_ListServers", Answer(8175, 150));
    QV3_RESULT *pResult = context.ListServers();
    ASSERT_NE(pResult, nullptr);
    EXPECT_FALSE(TakeNames(pResult).empty());
    const auto calls = qv3test::CallsTo("Qv3Adm_ListServers");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].arg(1), std::to_string(151 * kEntry));
}

TEST_F(SAListServersTest, AFailingFirstCallIsReportedAndLeavesNothingBehind)
{
    CSAApiContext context;
    qv3test::FailNext("Qv3Adm_ListServers", Answer(6020, 0));
    EXPECT_EQ(context.ListServers(), nullptr);
    EXPECT_EQ(context.GetLastErrorCode(), 6020);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ListServers").size(), 1u);
    EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(SAListServersTest, ACountThatCannotBeARealNumberOfServersIsReportedWithoutASecondCall)
{
    // Neither -1 nor 2^40 is taken as a server count: ListServers stops after one call, keeps 8175
    // as the error and shows one message.
    for (intptr_t count : {intptr_t(-1), intptr_t(1) << 40}) {
        SCOPED_TRACE(count);
        qv3test::ClearCallLog();
        CSAApiContext context;
        qv3test::FailNext("Qv3Adm_ListServers", Answer(8175, count));
        EXPECT_EQ(context.ListServers(), nullptr);
        EXPECT_EQ(context.GetLastErrorCode(), 8175);
        EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ListServers").size(), 1u);
        EXPECT_TRUE(qv3test::CallsTo("Qv3Buf_FreeReply").empty());
        EXPECT_EQ(TakeMessages().size(), 1u);
    }
}
