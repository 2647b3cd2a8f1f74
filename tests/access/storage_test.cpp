// The storage-management wrappers: logon and logoff on one object server, the shapes, the
// success answers that are not reported, and the fronts.
#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "qv3api.h"
#include "support/session_fixture.h"

#include <functional>
#include <string>
#include <vector>

using AccessTest = vlt_test::RecordedTest;

namespace {

// The object server every logon in these tests names; the logon test checks it arrives as the
// third argument of Qv3VOXLogonTIKU.
const char *const kObjServer = "OSDOV01";
// A zero-filled record larger than any storage record (the library reads a whole record).
alignas(8) const char kRecord[4096] = {};

// Builds the fault that qv3test::FailNext makes the next named library call report: result and rc
// are the code it answers (the tests pass the same number for both), and data is what lands in the
// reply's data field, 0 unless given.
qv3test::Fault Answer(int result, int rc, intptr_t data = 0)
{
    qv3test::Fault fault;
    fault.result = result;
    fault.rc = rc;
    fault.data = data;
    return fault;
}

// Each test starts with m_server logged on to kObjServer and logs it off in TearDown; the base
// SetUp runs first because StorageLogon takes the library server's session, and without one it
// calls nothing.
class SAStorageTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        CSAApiContext context;
        ASSERT_EQ(context.StorageLogon(kObjServer, &m_server.m_hStorageSession), 0);
        ASSERT_NE(m_server.m_hStorageSession, 0);
        // Cleared after the fixture's own logon so that a test's CallsTo counts start from zero;
        // the logon test expects exactly one Qv3VOXLogonTIKU, which is its own.
        qv3test::ClearCallLog();
    }
    void TearDown() override
    {
        CSAApiContext context;
        // Logs off before the base TearDown, while the library server session still exists.
        EXPECT_EQ(context.StorageLogoff(m_server.m_hStorageSession), 0);
        AccessTest::TearDown();
    }

    CSAStorageServer m_server;
};

} // namespace

// A logon passes the library server's admin user and password with the object server's name;
// logoff of a real handle makes one Qv3VOXLogoffTIKU, and logoff of handle 0 returns 0 without a
// call, so the count stays at 1.
TEST_F(SAStorageTest, LogonPassesTheLibraryServerCredentials)
{
    CSAStorageServer other;
    CSAApiContext context;
    ASSERT_EQ(context.StorageLogon(kObjServer, &other.m_hStorageSession), 0);
    EXPECT_NE(other.m_hStorageSession, 0);
    const auto calls = qv3test::CallsTo("Qv3VOXLogonTIKU");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg(0), qv3test::kAdminUser);
    EXPECT_EQ(calls[0].arg(1), qv3test::kAdminPassword);
    EXPECT_EQ(calls[0].arg(2), kObjServer);
    EXPECT_EQ(context.StorageLogoff(other.m_hStorageSession), 0);
    EXPECT_EQ(qv3test::CallsTo("Qv3VOXLogoffTIKU").size(), 1u);
    EXPECT_EQ(context.StorageLogoff(0), 0);  // no handle: no call
    EXPECT_EQ(qv3test::CallsTo("Qv3VOXLogoffTIKU").size(), 1u);
    EXPECT_TRUE(TakeMessages().empty());
}

// The handle starts at 99 to prove that a failed logon zeroes it; the code 9942 is returned, kept
// as the last error and shown as one message of that number.
TEST_F(SAStorageTest, AFailedLogonIsShownAndLeavesTheHandleZero)
{
    QV3HANDLE handle = 99;
    CSAApiContext context;
    qv3test::FailNext("Qv3VOXLogonTIKU", Answer(9942, 9942));
    EXPECT_EQ(context.StorageLogon(kObjServer, &handle), 9942);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(context.GetLastErrorCode(), 9942);
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 9942);
}

// Without a library server session the logon returns 0, as on success, but leaves the handle 0 and
// calls nothing, so a caller must test the handle, not the return code.
TEST_F(SAStorageTest, LogonWithoutALibraryServerSessionCallsNothing)
{
    WithoutSession();
    QV3HANDLE handle = 99;
    CSAApiContext context;
    EXPECT_EQ(context.StorageLogon(kObjServer, &handle), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(qv3test::CallLog().empty());
}

// Every wrapper that takes a server: with its handle 0 nothing is called or shown.
TEST_F(SAStorageTest, WithoutTheServersLogonNoWrapperCallsOrShowsAnything)
{
    // Never logged on, so its handle is 0 and every wrapper below must stop before the library.
    CSAStorageServer idle;
    CString name = "NAME";
    const char *rec = kRecord;
    using Q = std::function<QV3_RESULT *(CSAApiContext &)>;
    using A = std::function<int(CSAApiContext &)>;
    // Each skipped query answers nullptr and each skipped action answers 0, the same value a
    // successful action returns.
    const std::vector<Q> queries = {
        [&](CSAApiContext &c) { return c.QueryStorageEntities(&idle, 1, name); },
        [&](CSAApiContext &c) { return c.ValidateStorageEntities(&idle, 6, name, 2, name); },
        [&](CSAApiContext &c) { return c.QueryDriveMask(&idle); },
        [&](CSAApiContext &c) { return c.QueryDriveInfo(&idle); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity3Associations(&idle, name); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity2Associations(&idle, name); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity4Associations(&idle, name); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity1(&idle, ""); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity2(&idle, ""); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity3(&idle, ""); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity4(&idle, ""); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity5(&idle, ""); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity6(&idle, ""); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity7(&idle, ""); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity8(&idle); },
        [&](CSAApiContext &c) { return c.QueryStorageEntity11(&idle, ""); },
    };
    const std::vector<A> actions = {
        [&](CSAApiContext &c) { return c.CreateStorageEntity(&idle, 1, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity(&idle, 1, name, rec); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity(&idle, 1, name); },
        [&](CSAApiContext &c) { return c.AssociateStorageEntities(&idle, 3, name, 5, name); },
        [&](CSAApiContext &c) { return c.DisassociateStorageEntities(&idle, 3, name, 5, name); },
        [&](CSAApiContext &c) { return c.AssociateStorageEntity3With5(&idle, name, name); },
        [&](CSAApiContext &c) { return c.DisassociateStorageEntity3From5(&idle, name, name); },
        [&](CSAApiContext &c) { return c.AssociateStorageEntity2With4(&idle, name, name); },
        [&](CSAApiContext &c) { return c.DisassociateStorageEntity2From4(&idle, name, name); },
        [&](CSAApiContext &c) { return c.AssociateStorageEntity2With3(&idle, name, name); },
        [&](CSAApiContext &c) { return c.DisassociateStorageEntity2From3(&idle, name, name); },
        [&](CSAApiContext &c) { return c.CreateStorageEntity1(&idle, rec); },
        [&](CSAApiContext &c) { return c.CreateStorageEntity2(&idle, rec); },
        [&](CSAApiContext &c) { return c.CreateStorageEntity3(&idle, rec); },
        [&](CSAApiContext &c) { return c.CreateStorageEntity4(&idle, rec); },
        [&](CSAApiContext &c) { return c.CreateStorageEntity6(&idle, rec); },
        [&](CSAApiContext &c) { return c.CreateStorageEntity7(&idle, rec); },
        [&](CSAApiContext &c) { return c.CreateStorageEntity11(&idle, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity1(&idle, name, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity2(&idle, name, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity3(&idle, name, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity4(&idle, name, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity5(&idle, name, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity6(&idle, name, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity7(&idle, name, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity8(&idle, rec); },
        [&](CSAApiContext &c) { return c.UpdateStorageEntity11(&idle, name, rec); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity1(&idle, name); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity2(&idle, name); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity3(&idle, name); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity4(&idle, name); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity5(&idle, name); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity6(&idle, name); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity7(&idle, name); },
        [&](CSAApiContext &c) { return c.DeleteStorageEntity11(&idle, name); },
    };
    for (size_t i = 0; i < queries.size(); ++i) {
        CSAApiContext context;
        EXPECT_EQ(queries[i](context), nullptr) << "query " << i;
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        CSAApiContext context;
        EXPECT_EQ(actions[i](context), 0) << "action " << i;
    }
    // Any logged call at all fails the test, naming the call, so each wrapper is checked
    // separately rather than only the totals.
    for (const auto &call : qv3test::CallLog())
        ADD_FAILURE() << "called without a logon: " << call.text();
    EXPECT_TRUE(TakeMessages().empty());
}

// An unnamed query of entity 1 or 11 asks for up to 65535 entries, while a named one asks for 1;
// entity 8 takes no name, so the call is logged with "NULL" and a count of 1.
TEST_F(SAStorageTest, QueriesPassNameAndCountAsTheEntityAsks)
{
    struct Case {
        std::function<QV3_RESULT *(CSAApiContext &)> call;
        std::string entity, name, count;
    };
    const std::vector<Case> cases = {
        {[&](CSAApiContext &c) { return c.QueryStorageEntity1(&m_server, ""); }, "1", "", "65535"},
        {[&](CSAApiContext &c) { return c.QueryStorageEntity6(&m_server, "SOMENAME"); }, "6", "SOMENAME", "1"},
        {[&](CSAApiContext &c) { return c.QueryStorageEntity8(&m_server); }, "8", "NULL", "1"},
        {[&](CSAApiContext &c) { return c.QueryStorageEntity11(&m_server, ""); }, "11", "", "65535"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entity);
        qv3test::ClearCallLog();
        CSAApiContext context;
        // The result is handed back with its entity number, parsed from the case's text, e.g. "6"
        // gives 6.
        context.FreeStorageResult(c.call(context), std::stoi(c.entity));
        const auto calls = qv3test::CallsTo("Qv3VOXQueryEntityInfo");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arg(0), std::to_string(m_server.m_hStorageSession));
        EXPECT_EQ(calls[0].arg(1), c.entity);
        EXPECT_EQ(calls[0].arg(2), c.name);
        EXPECT_EQ(calls[0].arg(3), c.count);
    }
    // Messages are drained here without being checked.
    TakeMessages();
}

// Code 9978 on an unnamed query becomes an empty result whose count is 0, with no error and no
// message; on a named query the same code gives nullptr, last error 9978 and one shown message.
TEST_F(SAStorageTest, AnEmptyQueryAnswered9978IsAnEmptyListButANamedOneIsReported)
{
    CSAApiContext context;
    qv3test::FailNext("Qv3VOXQueryEntityInfo", Answer(9978, 9978));
    QV3_RESULT *pResult = context.QueryStorageEntity5(&m_server, "");
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(intptr_t(pResult->count), 0);
    context.FreeStorageResult(pResult, 5);
    EXPECT_EQ(context.GetLastErrorCode(), 0);
    EXPECT_TRUE(TakeMessages().empty());

    qv3test::FailNext("Qv3VOXQueryEntityInfo", Answer(9978, 9978));
    EXPECT_EQ(context.QueryStorageEntity5(&m_server, "SOMENAME"), nullptr);
    EXPECT_EQ(context.GetLastErrorCode(), 9978);
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 9978);
}

// Each direction treats as success the answers that mean the pair is already in the wanted state:
// associate accepts 9958 and 9982, disassociate accepts 9954 and 9982, and the remaining code in
// each direction is returned, kept and shown.
TEST_F(SAStorageTest, AnAssociationAlreadyInTheWantedStateIsSuccess)
{
    struct Case {
        bool associate;
        int answer;
        int result;
    };
    const Case cases[] = {
        {true, 9958, 0}, {true, 9982, 0}, {true, 9954, 9954},
        {false, 9954, 0}, {false, 9982, 0}, {false, 9958, 9958},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.associate ? "associate " : "disassociate ") << c.answer);
        CSAApiContext context;
        const char *function = c.associate ? "Qv3VOXAssociateEntity" : "Qv3VOXDisassociateEntity";
        qv3test::FailNext(function, Answer(c.answer, c.answer));
        const int rc = c.associate ? context.AssociateStorageEntity3With5(&m_server, "E3", "E5")
                                   : context.DisassociateStorageEntity3From5(&m_server, "E3", "E5");
        EXPECT_EQ(rc, c.result);
        EXPECT_EQ(context.GetLastErrorCode(), c.result);
        // One message exactly when the case expects a failure, none when the answer became 0.
        EXPECT_EQ(TakeMessages().size(), c.result ? 1u : 0u);
    }
}

// The fronts fix the entity numbers: association queries pair 3 with 5, 2 with 4 and 4 with 2 and
// ask for 65535 entries, entity 8's update sends an empty name and "*", and validation sends "1"
// after the two pairs.
TEST_F(SAStorageTest, TheFrontsPassTheirEntityNumbersInOrder)
{
    struct Case {
        std::function<void(CSAApiContext &)> call;
        const char *function;
        std::vector<std::string> args;  // after the handle
    };
    const std::vector<Case> cases = {
        {[&](CSAApiContext &c) { c.AssociateStorageEntity2With4(&m_server, "A2", "B4"); }, "Qv3VOXAssociateEntity",
         {"2", "A2", "4", "B4", "0"}},
        {[&](CSAApiContext &c) { c.DisassociateStorageEntity2From3(&m_server, "A2", "B3"); }, "Qv3VOXDisassociateEntity",
         {"2", "A2", "3", "B3", "0"}},
        {[&](CSAApiContext &c) { c.FreeStorageResult(c.QueryStorageEntity3Associations(&m_server, "A3"), 0); },
         "Qv3VOXQueryAssociatedEntityInfo", {"3", "A3", "5", "65535", "0"}},
        {[&](CSAApiContext &c) { c.FreeStorageResult(c.QueryStorageEntity2Associations(&m_server, "A2"), 0); },
         "Qv3VOXQueryAssociatedEntityInfo", {"2", "A2", "4", "65535", "0"}},
        {[&](CSAApiContext &c) { c.FreeStorageResult(c.QueryStorageEntity4Associations(&m_server, "A4"), 0); },
         "Qv3VOXQueryAssociatedEntityInfo", {"4", "A4", "2", "65535", "0"}},
        {[&](CSAApiContext &c) { c.DeleteStorageEntity11(&m_server, "X"); }, "Qv3VOXDeleteEntity", {"11", "X", "0"}},
        {[&](CSAApiContext &c) { c.UpdateStorageEntity8(&m_server, kRecord); }, "Qv3VOXUpdateEntity", {"8", "", "*", "0", "0"}},
        {[&](CSAApiContext &c) { c.FreeStorageResult(c.ValidateStorageEntities(&m_server, 6, "N1", 2, "N2"), 0); },
         "Qv3VOXValidateEntities", {"6", "N1", "2", "N2", "1", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        qv3test::ClearCallLog();
        CSAApiContext context;
        c.call(context);
        // Checks that exactly one call to the function was made, with the storage handle first and
        // then the listed arguments.
        vlt_test::ExpectOneCall(c.function, m_server.m_hStorageSession, c.args);
    }
    TakeMessages();
}

// The texts of 9000 and 65534 are removed; -2 read as an unsigned 16-bit value is 0xFFFE = 65534,
// so dropping both means 8516 appears only if neither lookup finds a text, while the return and
// last error keep 9000 and -2 as given.
TEST_F(SAStorageTest, ACodeWithoutATextShows8516AndIsKeptSignExtended)
{
    m_resources->DropMessage(9000);
    m_resources->DropMessage(65534);
    CSAApiContext context;
    qv3test::FailNext("Qv3VOXDeleteEntity", Answer(9000, 9000));
    EXPECT_EQ(context.DeleteStorageEntity1(&m_server, "X"), 9000);
    EXPECT_EQ(context.GetLastErrorCode(), 9000);
    qv3test::FailNext("Qv3VOXCreateEntity", Answer(-2, -2));
    EXPECT_EQ(context.CreateStorageEntity1(&m_server, kRecord), -2);
    EXPECT_EQ(context.GetLastErrorCode(), -2);
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].number, 8516);
    EXPECT_EQ(shown[1].number, 8516);
}

// Numbers in the data field are never given to the release call.
TEST_F(SAStorageTest, NumbersInTheDataFieldAreNeverReleased)
{
    // The failing drive-mask query carries 0x3FFFFFF and the failing validation carries 1 in the
    // data field; neither is passed to Qv3VOXFreeEntityInfo, and neither query returns a result.
    CSAApiContext context;
    qv3test::FailNext("Qv3VOXQueryDriveInfo", Answer(9943, 9943, 0x3FFFFFF));
    EXPECT_EQ(context.QueryDriveMask(&m_server), nullptr);
    qv3test::FailNext("Qv3VOXValidateEntities", Answer(9943, 9943, 1));
    EXPECT_EQ(context.ValidateStorageEntities(&m_server, 6, "A", 2, "B"), nullptr);
    // A successful action returns 0 whatever its data field holds.
    qv3test::FailNext("Qv3VOXCreateEntity", Answer(0, 0, 5));  // an action's reply is not read
    EXPECT_EQ(context.CreateStorageEntity7(&m_server, kRecord), 0);
    EXPECT_TRUE(qv3test::CallsTo("Qv3VOXFreeEntityInfo").empty());
    // Two messages, one for each failed query; the successful action shows nothing.
    EXPECT_EQ(TakeMessages().size(), 2u);
}

// On the real object server: a second association (or disassociation) of the same pair is
// answered "already so" and comes back as success, with nothing shown.
TEST_F(SAStorageTest, RepeatingAnAssociationOnTheServerIsSilentSuccess)
{
    // Takes the first entity 3 and the first entity 5 on the server, so both lists must hold at
    // least one entry.
    CSAApiContext context;
    QV3_RESULT *p3 = context.QueryStorageEntity3(&m_server, "");
    QV3_RESULT *p5 = context.QueryStorageEntity5(&m_server, "");
    ASSERT_NE(p3, nullptr);
    ASSERT_NE(p5, nullptr);
    ASSERT_GT(intptr_t(p3->count), 0);
    ASSERT_GT(intptr_t(p5->count), 0);
    // Names are read from the record's fixed name field, 9 characters long, before the results are
    // freed.
    const CString name3 = AfxReadField(reinterpret_cast<const QV3_STORAGEENTITY3 *>(p3->data)->name, 9);
    const CString name5 = AfxReadField(reinterpret_cast<const QV3_STORAGEENTITY5 *>(p5->data)->name, 9);
    context.FreeStorageResult(p3, 3);
    context.FreeStorageResult(p5, 5);

    // Two rounds, each associating the pair twice and then disassociating it twice, so that the
    // second call of each pair is answered "already so"; the association query in the middle must
    // succeed while the pair is linked.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(context.AssociateStorageEntity3With5(&m_server, name3, name5), 0) << round;
        EXPECT_EQ(context.AssociateStorageEntity3With5(&m_server, name3, name5), 0) << round;
        QV3_RESULT *pLinked = context.QueryStorageEntity3Associations(&m_server, name3);
        ASSERT_NE(pLinked, nullptr);
        context.FreeStorageResult(pLinked, 5);
        EXPECT_EQ(context.DisassociateStorageEntity3From5(&m_server, name3, name5), 0) << round;
        EXPECT_EQ(context.DisassociateStorageEntity3From5(&m_server, name3, name5), 0) << round;
    }
    const auto answers = qv3test::CallsTo("Qv3VOXAssociateEntity");
    // Two associate calls per round, four in all; the second one is the first repeat, so its
    // logged result must be non-zero even though the wrapper returned 0.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_NE(answers[1].result, 0);  // the server did answer "already associated"
    // The final repeated disassociation also leaves the last error 0, and no repeat showed a
    // message.
    EXPECT_EQ(context.GetLastErrorCode(), 0);
    EXPECT_TRUE(TakeMessages().empty());
}
