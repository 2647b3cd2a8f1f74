// CSAApiContext: result blocks, the last error, the library-server shapes and wrappers, and
// the user exits.
#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "qv3api.h"
#include "support/session_fixture.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using AccessTest = vlt_test::RecordedTest;

namespace {

// An empty subclass, so these tests are reported under their own suite name on the shared recorded
// fixture.
class SAContextTest : public AccessTest {};

// Builds a Fault for FailNext. result is the code the failed call gives back, rc is the code left
// in the result block, and data is what the block's data field carries. For example, Failure(7005,
// 0) fails a call without leaving a code in the block.
qv3test::Fault Failure(int result, int rc, int reason = 0, int ext = 0, intptr_t data = 0)
{
    qv3test::Fault fault;
    fault.result = result;
    fault.rc = rc;
    fault.reason = reason;
    fault.extRc = ext;
    fault.data = data;
    return fault;
}

} // namespace

TEST_F(SAContextTest, AllocResultIsZeroedWithItsSizeAndFreeResultOfNullDoesNothing)
{
    QV3_RESULT *pResult = CSAApiContext::AllocResult();
    ASSERT_NE(pResult, nullptr);
    // The expected block is all zero except cb, so any other field set by AllocResult fails the
    // memcmp.
    QV3_RESULT expected;
    std::memset(&expected, 0, sizeof expected);
    expected.cb = sizeof(QV3_RESULT);
    EXPECT_EQ(std::memcmp(pResult, &expected, sizeof expected), 0);
    CSAApiContext::FreeResult(pResult);  // data NULL: no release call
    CSAApiContext::FreeResult(nullptr);
    EXPECT_TRUE(qv3test::CallLog().empty());
}

TEST_F(SAContextTest, AReplyIsReleasedThroughTheLibraryExactlyOnce)
{
    CSAApiContext context;
    // Against the real store, which holds at least two privilege sets.
    QV3_RESULT *pResult = context.QueryPrivSets(nullptr);
    ASSERT_NE(pResult, nullptr);
    ASSERT_NE(intptr_t(pResult->data), 0);
    EXPECT_GE(intptr_t(pResult->count), 2);
    CSAApiContext::FreeResult(pResult);
    // Freeing the reply must reach Qv3Buf_FreeReply exactly once, with the session handle, as
    // text, as its first argument.
    const auto releases = qv3test::CallsTo("Qv3Buf_FreeReply");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].arg(0), std::to_string(m_session.m_hSession));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SAContextTest, GetLastErrorCodeAfterNoneOneAndTwoFailures)
{
    CSAApiContext context;
    // A fresh context reports 0, and a query that succeeds leaves it at 0.
    EXPECT_EQ(context.GetLastErrorCode(), 0);
    CSAApiContext::FreeResult(context.QueryLanguages());
    EXPECT_EQ(context.GetLastErrorCode(), 0);

    // The query fails with 6020 in the block: it gives NULL and 6020 is kept as the last error.
    qv3test::FailNext("Qv3Adm_QueryUsers", Failure(6020, 6020));
    EXPECT_EQ(context.QueryUsers(nullptr), nullptr);
    EXPECT_EQ(context.GetLastErrorCode(), 6020);

    // The library left rc 0 in the block: the wrapper's code is recorded and shown.
    qv3test::FailNext("Qv3Adm_DeleteUser", Failure(7005, 0));
    EXPECT_EQ(context.DeleteUser("NOBODY"), 7005);
    EXPECT_EQ(context.GetLastErrorCode(), 7005);

    // Each failure showed one box, in call order.
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].number, 6020);
    EXPECT_EQ(shown[1].number, 7005);
}

TEST_F(SAContextTest, TheBlocksOwnCodeWinsOverTheWrappersCode)
{
    CSAApiContext context;
    qv3test::FailNext("Qv3Adm_DeletePrivSet", Failure(1, 6051));
    // The wrapper passes on the call's result 1, while the last error and the message take the
    // block's 6051.
    EXPECT_EQ(context.DeletePrivSet("SOMESET"), 1);
    EXPECT_EQ(context.GetLastErrorCode(), 6051);
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 6051);
}

TEST_F(SAContextTest, AFailureOnTheRealServerIsShownOnceAndKept)
{
    CSAApiContext context;
    // No failure is injected: the real server refuses the unknown user, and whatever code it gives
    // is both returned and kept.
    const int rc = context.DeleteUser("NOSUCHUSER");
    EXPECT_NE(rc, 0);
    EXPECT_EQ(context.GetLastErrorCode(), rc);
    EXPECT_EQ(TakeMessages().size(), 1u);
}

// Every library-server wrapper that passes the session handle, and the privilege-set exit:
// without a session each returns NULL or 0, calls nothing and shows nothing.
TEST_F(SAContextTest, WithoutASessionNoWrapperCallsOrShowsAnything)
{
    WithoutSession();
    QV3_PRIVSET privSet{};
    QV3_USER user{};
    QV3_USERGROUP group{};
    QV3_ACCESSLIST accessList{};
    QV3_LIBSRVCONFIG config{};
    QV3_ENTITY1 entity1{};
    QV3_ENTITY22 entity22{};
    QV3_ENTITY23 entity23{};
    QV3_KEYFIELD keyField{};
    QV3_INDEXCLASS indexClass{};
    QV3_CLASSINDEX classIndex{};
    QV3_OBJSERVER objServer{};
    // Passed to the two create wrappers that hand back an identifier; it must come back unchanged.
    CString identifier = "unchanged";
    using Q = std::function<QV3_RESULT *(CSAApiContext &)>;
    using A = std::function<int(CSAApiContext &)>;
    // Each entry pairs a wrapper's name, used in the failure text, with a call that returns a
    // result block; every one must give NULL.
    const std::vector<std::pair<const char *, Q>> queries = {
        {"QueryPrivSets", [](CSAApiContext &c) { return c.QueryPrivSets("MAXPRIVS"); }},
        {"QueryUsers", [](CSAApiContext &c) { return c.QueryUsers(nullptr); }},
        {"QueryGroupsOfUser", [](CSAApiContext &c) { return c.QueryGroupsOfUser("U"); }},
        {"QueryUserGroups", [](CSAApiContext &c) { return c.QueryUserGroups(nullptr); }},
        {"QueryGroupMembers", [](CSAApiContext &c) { return c.QueryGroupMembers("G"); }},
        {"QueryAccessLists", [](CSAApiContext &c) { return c.QueryAccessLists(nullptr); }},
        {"QueryLibServerConfigs", [](CSAApiContext &c) { return c.QueryLibServerConfigs(); }},
        {"QueryLanguages", [](CSAApiContext &c) { return c.QueryLanguages(); }},
        {"QueryEntity1List", [](CSAApiContext &c) { return c.QueryEntity1List(); }},
        {"QueryEntity22List", [](CSAApiContext &c) { return c.QueryEntity22List(); }},
        {"QueryEntity23List", [](CSAApiContext &c) { return c.QueryEntity23List(); }},
        {"ReadEntity22", [](CSAApiContext &c) { return c.ReadEntity22("I"); }},
        {"ReadEntity23", [](CSAApiContext &c) { return c.ReadEntity23("I"); }},
        {"QueryEntity22Value", [](CSAApiContext &c) { return c.QueryEntity22Value("I"); }},
        {"QueryKeyFields", [](CSAApiContext &c) { return c.QueryKeyFields(); }},
        {"QueryKeyFieldNames", [](CSAApiContext &c) { return c.QueryKeyFieldNames(12); }},
        {"QueryKeyFieldUsage", [](CSAApiContext &c) { return c.QueryKeyFieldUsage(12); }},
        {"CreateKeyField",
         [](CSAApiContext &c) { return c.CreateKeyField(SAAllocRecord<QV3_KEYFIELD>()); }},
        {"UpdateKeyField", [&](CSAApiContext &c) { return c.UpdateKeyField(12, &keyField, 1); }},
        {"CreateIndexClass", [&](CSAApiContext &c) { return c.CreateIndexClass(&indexClass, 1, 2); }},
        {"UpdateIndexClass", [&](CSAApiContext &c) { return c.UpdateIndexClass(&indexClass, 1, 300, 0, 0); }},
        {"CheckIndexClassChange", [](CSAApiContext &c) { return c.CheckIndexClassChange(300); }},
        {"CreateClassIndex", [&](CSAApiContext &c) { return c.CreateClassIndex(300, &classIndex); }},
        {"QueryIndexClassNames", [](CSAApiContext &c) { return c.QueryIndexClassNames(300); }},
        {"QueryIndexClassTexts", [](CSAApiContext &c) { return c.QueryIndexClassTexts(300); }},
        {"QueryObjServers", [](CSAApiContext &c) { return c.QueryObjServers(); }},
        {"QueryLinkedStorageEntities1", [](CSAApiContext &c) { return c.QueryLinkedStorageEntities1("S"); }},
    };
    // The wrappers that return a code; without a session every one must give 0.
    const std::vector<std::pair<const char *, A>> actions = {
        {"CreatePrivSet", [&](CSAApiContext &c) { return c.CreatePrivSet(&privSet); }},
        {"DeletePrivSet", [](CSAApiContext &c) { return c.DeletePrivSet("P"); }},
        {"CreateUser", [&](CSAApiContext &c) { return c.CreateUser(&user); }},
        {"UpdateUser", [&](CSAApiContext &c) { return c.UpdateUser(&user, 1); }},
        {"DeleteUser", [](CSAApiContext &c) { return c.DeleteUser("U"); }},
        {"CreateUserGroup", [&](CSAApiContext &c) { return c.CreateUserGroup(&group); }},
        {"UpdateUserGroup", [&](CSAApiContext &c) { return c.UpdateUserGroup(&group, "N"); }},
        {"DeleteUserGroup", [](CSAApiContext &c) { return c.DeleteUserGroup("G"); }},
        {"AddGroupMember", [](CSAApiContext &c) { return c.AddGroupMember("U", "G"); }},
        {"RemoveGroupMember", [](CSAApiContext &c) { return c.RemoveGroupMember("U", "G"); }},
        {"ApplyAccessList", [&](CSAApiContext &c) { return c.ApplyAccessList(&accessList, 1); }},
        {"CreateLibServerConfig", [&](CSAApiContext &c) { return c.CreateLibServerConfig(&config); }},
        {"UpdateLibServerConfig", [&](CSAApiContext &c) { return c.UpdateLibServerConfig(&config); }},
        {"DeleteLibServerConfig", [](CSAApiContext &c) { return c.DeleteLibServerConfig("C"); }},
        {"ApplyLanguage", [](CSAApiContext &c) { return c.ApplyLanguage("N", "DEU", 1); }},
        {"UpdateLanguage", [](CSAApiContext &c) { return c.UpdateLanguage("N", "DEU"); }},
        {"DeleteLanguage", [](CSAApiContext &c) { return c.DeleteLanguage("N", "DEU"); }},
        {"CreateEntity1", [&](CSAApiContext &c) { return c.CreateEntity1(&entity1); }},
        {"UpdateEntity1", [&](CSAApiContext &c) { return c.UpdateEntity1(&entity1); }},
        {"CreateEntity22", [&](CSAApiContext &c) { return c.CreateEntity22(&entity22, identifier); }},
        {"CreateEntity23", [&](CSAApiContext &c) { return c.CreateEntity23(&entity23, identifier); }},
        {"UpdateEntity22", [&](CSAApiContext &c) { return c.UpdateEntity22(&entity22, "I"); }},
        {"UpdateEntity23", [&](CSAApiContext &c) { return c.UpdateEntity23(&entity23, "I"); }},
        {"DeleteEntity22", [](CSAApiContext &c) { return c.DeleteEntity22("I"); }},
        {"DeleteEntity23", [](CSAApiContext &c) { return c.DeleteEntity23("I"); }},
        {"DeleteKeyField", [](CSAApiContext &c) { return c.DeleteKeyField(12); }},
        {"DeleteIndexClass", [](CSAApiContext &c) { return c.DeleteIndexClass(1, 300); }},
        {"DeleteClassIndex", [](CSAApiContext &c) { return c.DeleteClassIndex(300, "X"); }},
        {"ApplyObjServer", [&](CSAApiContext &c) { return c.ApplyObjServer(&objServer, "", 1); }},
        {"UpdateObjServer", [&](CSAApiContext &c) { return c.UpdateObjServer(&objServer, "N"); }},
        {"DeleteObjServer", [&](CSAApiContext &c) { return c.DeleteObjServer(&objServer); }},
        {"SetStorageEntity1Link", [](CSAApiContext &c) { return c.SetStorageEntity1Link("S", "E", 1); }},
        {"RemoveStorageEntity1Link", [](CSAApiContext &c) { return c.RemoveStorageEntity1Link("S", "E"); }},
        {"CallChangePrivExit", [](CSAApiContext &c) { return c.CallChangePrivExit("1", nullptr, nullptr); }},
    };
    for (const auto &[name, call] : queries) {
        // A fresh context for each call, so a code left by one wrapper cannot hide another's.
        CSAApiContext context;
        EXPECT_EQ(call(context), nullptr) << name;
        EXPECT_EQ(context.GetLastErrorCode(), 0) << name;
    }
    for (const auto &[name, call] : actions) {
        CSAApiContext context;
        EXPECT_EQ(call(context), 0) << name;
        EXPECT_EQ(context.GetLastErrorCode(), 0) << name;
    }
    EXPECT_EQ(identifier, "unchanged");
    // Every library call logged during both loops is reported by its own text, so a stray call
    // names itself.
    for (const auto &call : qv3test::CallLog())
        ADD_FAILURE() << "called without a session: " << call.text();
    EXPECT_TRUE(TakeMessages().empty());
}

// Wrappers whose argument order differs from the library's, and the constants they add.
TEST_F(SAContextTest, ArgumentsReachTheLibraryInItsOwnOrder)
{
    QV3_USERGROUP group{};
    // Names are copied into the records so that the expected arguments can be compared as text.
    std::strcpy(group.name, "OLDGROUP");
    QV3_ACCESSLIST accessList{};
    std::strcpy(accessList.name, "ALIST");
    std::strcpy(accessList.description, "DESC");
    QV3_ENTITY22 entity22{};
    QV3_ENTITY23 entity23{};
    QV3_INDEXCLASS indexClass{};
    QV3_CLASSINDEX classIndex{};
    QV3_KEYFIELD keyField{};
    QV3_OBJSERVER objServer{};
    // One wrapper call and the single library call it must make.
    struct Case {
        const char *function;
        std::function<void(CSAApiContext &)> call;
        std::vector<std::string> args;  // after the session handle; "*" = not compared
    };
    // The expectations show the reorderings. Group comes before user for membership. The
    // identifier comes before the record for type-22 and type-23 updates. A leading 1, 2 or 3
    // tells apart the wrappers that share one library function: 1, 2, 3 for languages and object
    // servers, and 1 and 3 for storage links. The exit receives VLTADMIN, the two pointers as
    // numbers, and the privilege string last.
    const std::vector<Case> cases = {
        {"Qv3Adm_AddGroupMember", [](CSAApiContext &c) { c.AddGroupMember("USER1", "GROUP1"); }, {"GROUP1", "USER1", "0"}},
        {"Qv3Adm_RemoveGroupMember", [](CSAApiContext &c) { c.RemoveGroupMember("USER1", "GROUP1"); }, {"GROUP1", "USER1", "0"}},
        {"Qv3Adm_UpdateEntity22", [&](CSAApiContext &c) { c.UpdateEntity22(&entity22, "ID22"); }, {"ID22", "*", "0"}},
        {"Qv3Adm_UpdateEntity23", [&](CSAApiContext &c) { c.UpdateEntity23(&entity23, "ID23"); }, {"ID23", "*", "0"}},
        {"Qv3Adm_ApplyLanguage", [](CSAApiContext &c) { c.ApplyLanguage("Deutsch", "DEU", 1); }, {"1", "DEU", "Deutsch", "0"}},
        {"Qv3Adm_ApplyLanguage", [](CSAApiContext &c) { c.UpdateLanguage("Deutsch", "DEU"); }, {"2", "DEU", "Deutsch", "0"}},
        {"Qv3Adm_ApplyLanguage", [](CSAApiContext &c) { c.DeleteLanguage("Deutsch", "DEU"); }, {"3", "DEU", "Deutsch", "0"}},
        {"Qv3Adm_SetStorageEntity1Link", [](CSAApiContext &c) { c.SetStorageEntity1Link("OSX", "ENT1", 1); },
         {"1", "OSX", "ENT1", "", "0"}},
        {"Qv3Adm_SetStorageEntity1Link", [](CSAApiContext &c) { c.RemoveStorageEntity1Link("OSX", "ENT1"); },
         {"3", "OSX", "ENT1", "", "0"}},
        {"Qv3Adm_CreateUserGroup", [&](CSAApiContext &c) { c.CreateUserGroup(&group); }, {"OLDGROUP", "0"}},
        {"Qv3Adm_RenameUserGroup", [&](CSAApiContext &c) { c.UpdateUserGroup(&group, "NEWGROUP"); }, {"OLDGROUP", "NEWGROUP", "0"}},
        {"Qv3Adm_ApplyAccessList", [&](CSAApiContext &c) { c.ApplyAccessList(&accessList, 2); },
         {"ALIST", "DESC", "2", "NULL", "0", "0"}},
        {"Qv3Adm_ApplyObjServer", [&](CSAApiContext &c) { c.ApplyObjServer(&objServer, "", 1); }, {"*", "", "1", "0"}},
        {"Qv3Adm_ApplyObjServer", [&](CSAApiContext &c) { c.UpdateObjServer(&objServer, "NEWNAME"); }, {"*", "NEWNAME", "2", "0"}},
        {"Qv3Adm_ApplyObjServer", [&](CSAApiContext &c) { c.DeleteObjServer(&objServer); }, {"*", "", "3", "0"}},
        {"Qv3Adm_QueryEntity22Value", [](CSAApiContext &c) { CSAApiContext::FreeResult(c.QueryEntity22Value("ID22")); },
         {"ID22", "256", "128", "128", "0", "0", "0"}},
        {"Qv3Adm_ReadEntity23", [](CSAApiContext &c) { CSAApiContext::FreeResult(c.ReadEntity23("ID23")); }, {"ID23", "1", "0"}},
        {"Qv3Adm_QueryEntity1List", [](CSAApiContext &c) { CSAApiContext::FreeResult(c.QueryEntity1List()); }, {"0", "0"}},
        {"Qv3Adm_UpdateIndexClass", [&](CSAApiContext &c) { CSAApiContext::FreeResult(c.UpdateIndexClass(&indexClass, 1, 300, 1, 7)); },
         {"*", "1", "300", "1", "7", "0"}},
        {"Qv3Adm_CreateClassIndex", [&](CSAApiContext &c) { CSAApiContext::FreeResult(c.CreateClassIndex(300, &classIndex)); },
         {"300", "*", "0"}},
        {"Qv3Adm_UpdateKeyField", [&](CSAApiContext &c) { std::free(c.UpdateKeyField(12, &keyField, 1)); }, {"12", "*", "1", "0"}},
        {"Qv3Adm_DeleteIndexClass", [](CSAApiContext &c) { c.DeleteIndexClass(2, 300); }, {"2", "300", "0"}},
        {"Qv3Adm_DeleteClassIndex", [](CSAApiContext &c) { c.DeleteClassIndex(300, "IDX"); }, {"300", "IDX", "0"}},
        {"Qv3ExitChangeApplPriv",
         [](CSAApiContext &c) { c.CallChangePrivExit("1010", reinterpret_cast<void *>(16), reinterpret_cast<void *>(32)); },
         {"VLTADMIN", "16", "32", "0", "1010"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        // Each case starts from an empty log, so ExpectOneCall sees only that case's call.
        qv3test::ClearCallLog();
        CSAApiContext context;
        c.call(context);
        // Expects exactly one call to the function, with the session handle first and the listed
        // arguments after it.
        vlt_test::ExpectOneCall(c.function, m_session.m_hSession, c.args);
    }
    // Any boxes the cases showed are taken and ignored; this test checks only what reached the
    // library.
    TakeMessages();
}

TEST_F(SAContextTest, ANamedPrivilegeSetThatGaveNothingIsReportedAs8415)
{
    struct Case {
        const char *name;
        int blockRc;
        int expectedCode;
        int expectedMessage;
    };
    // Each row gives the privilege-set name and the code left in the block, then the expected last
    // error and message number.
    const Case cases[] = {
        {"NOSUCHSET", 0, 8415, 8538},
        {"NOSUCHSET", 6020, 6020, 6020},  // the block carries a code: it stands
        {nullptr, 0, 6020, 6020},         // no name: the wrapper's code
        {"", 0, 6020, 6020},
    };
    // With a name and no code in the block, the last error is 8415 and the message 8538. A block
    // code, or a missing or empty name, leaves 6020 for both.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "NULL");
        CSAApiContext context;
        // Every row fails the query with wrapper result 6020 and the row's block code.
        qv3test::FailNext("Qv3Adm_QueryPrivSets", Failure(6020, c.blockRc));
        EXPECT_EQ(context.QueryPrivSets(c.name), nullptr);
        EXPECT_EQ(context.GetLastErrorCode(), c.expectedCode);
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].number, c.expectedMessage);
    }
}

TEST_F(SAContextTest, QueryGroupMembersWithoutAGroupNameMakesNoCall)
{
    CSAApiContext context;
    // An empty name and a NULL name both give NULL, and the empty log shows that no library call
    // was made.
    EXPECT_EQ(context.QueryGroupMembers(""), nullptr);
    EXPECT_EQ(context.QueryGroupMembers(nullptr), nullptr);
    EXPECT_TRUE(qv3test::CallLog().empty());
}

// Replies that carry a number in the data field: a failing call that left a number there
// never hands it to the release call.
TEST_F(SAContextTest, ANumberInTheDataFieldOfAFailedCallIsNeverReleased)
{
    QV3_INDEXCLASS indexClass{};
    QV3_KEYFIELD keyField{};
    const std::vector<std::pair<const char *, std::function<QV3_RESULT *(CSAApiContext &)>>> cases = {
        {"Qv3Adm_QueryEntity22Value", [](CSAApiContext &c) { return c.QueryEntity22Value("ID"); }},
        {"Qv3Adm_CheckIndexClassChange", [](CSAApiContext &c) { return c.CheckIndexClassChange(300); }},
        {"Qv3Adm_CreateIndexClass", [&](CSAApiContext &c) { return c.CreateIndexClass(&indexClass, 0, 0); }},
        {"Qv3Adm_CreateKeyField",
         [](CSAApiContext &c) { return c.CreateKeyField(SAAllocRecord<QV3_KEYFIELD>()); }},
        {"Qv3Adm_UpdateKeyField", [&](CSAApiContext &c) { return c.UpdateKeyField(12, &keyField, 0); }},
    };
    // Each case clears the log, so the release check covers only that case's call.
    for (const auto &[function, call] : cases) {
        SCOPED_TRACE(function);
        qv3test::ClearCallLog();
        CSAApiContext context;
        // Each call fails with 6020 in the block and the number 4242 in data. The test expects
        // NULL, last error 6020, one box and no release call.
        qv3test::FailNext(function, Failure(6020, 6020, 0, 0, 4242));
        EXPECT_EQ(call(context), nullptr);
        EXPECT_EQ(context.GetLastErrorCode(), 6020);
        EXPECT_TRUE(qv3test::CallsTo("Qv3Buf_FreeReply").empty());
        EXPECT_EQ(TakeMessages().size(), 1u);
    }
}

TEST_F(SAContextTest, TheKeyFieldCreateUsesABlockOfItsOwnAndReturnsTheNewNumber)
{
    CSAApiContext context;
    // Only data is set: the injected answer carries 77, and the create must hand it back.
    qv3test::Fault answer;
    answer.data = 77;
    qv3test::FailNext("Qv3Adm_CreateKeyField", answer);
    QV3_RESULT *pResult = context.CreateKeyField(SAAllocRecord<QV3_KEYFIELD>());
    ASSERT_NE(pResult, nullptr);
    // cb is 0, unlike the sizeof(QV3_RESULT) that AllocResult sets, which shows that the create
    // fills a block of its own.
    EXPECT_EQ(intptr_t(pResult->cb), 0);
    EXPECT_EQ(intptr_t(pResult->data), 77);
    std::free(pResult);  // the data is a number: the block goes back to the allocator
}

TEST_F(SAContextTest, TestPrivilegeNeedsNoSessionAndGivesZeroWhenTheCallFails)
{
    // The session is removed, yet the privilege test still reaches the library, as the four logged
    // calls show.
    WithoutSession();
    CSAApiContext context;
    // In "0100" privilege 1 is granted; 2 is not, and neither is 250, beyond the string's four
    // positions.
    EXPECT_NE(context.TestPrivilege("0100", 1), 0);
    EXPECT_EQ(context.TestPrivilege("0100", 2), 0);
    EXPECT_EQ(context.TestPrivilege("0100", 250), 0);
    qv3test::Fault failure = Failure(6020, 6020);
    failure.kind = 1;
    // Under this injected failure (kind 1), even privilege 1 of "1111" gives 0.
    qv3test::FailNext("Qv3Adm_TestPrivilege", failure);
    EXPECT_EQ(context.TestPrivilege("1111", 1), 0);
    // All four tests reached the library, the failed one included.
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_TestPrivilege").size(), 4u);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SAContextTest, SetPrivilegeNeedsNoSessionAndGrantsInPlace)
{
    WithoutSession();
    CSAApiContext context;
    // 401 chars give the privilege string room to grow in place.
    char privs[401] = "1";
    // Granting 3 to "1" fills the gap with zeros to give "1001", which TestPrivilege then
    // confirms.
    EXPECT_EQ(context.SetPrivilege(privs, 3), 0);
    EXPECT_STREQ(privs, "1001");
    EXPECT_NE(context.TestPrivilege(privs, 3), 0);
    qv3test::FailNext("Qv3Adm_SetPrivilege", Failure(6020, 0));
    EXPECT_EQ(context.SetPrivilege(privs, 5), 6020);  // returned unchanged, not reported
    EXPECT_EQ(context.GetLastErrorCode(), 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SAContextTest, ThePrivilegeSetExitAnswersAndItsVetoIsReturned)
{
    CSAApiContext context;
    // The exit answers 0; an injected 9 then comes back as the veto, with no last error and no
    // box.
    EXPECT_EQ(context.CallChangePrivExit("1", nullptr, nullptr), 0);
    qv3test::FailNext("Qv3ExitChangeApplPriv", Failure(9, 0));
    EXPECT_EQ(context.CallChangePrivExit("1", nullptr, nullptr), 9);
    EXPECT_EQ(context.GetLastErrorCode(), 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SAContextTest, TheExitsNameComparison)
{
    // The answers are 1 for equal, 2 when the first name sorts before the second, and 3 when it
    // sorts after.
    EXPECT_EQ(CSAApiContext::CompareStrings("ALPHA", "ALPHA"), 1);
    EXPECT_EQ(CSAApiContext::CompareStrings("ALPHA", "BETA"), 2);
    EXPECT_EQ(CSAApiContext::CompareStrings("BETA", "ALPHA"), 3);
    // Each compare reaches the exit; the second call shows 0 as its first argument and both names
    // in the order given.
    const auto calls = qv3test::CallsTo("Qv3ExitCompareStrings");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].arg(0), "0");
    EXPECT_EQ(calls[1].arg(1), "ALPHA");
    EXPECT_EQ(calls[1].arg(2), "BETA");
}

// The create of a type-22 object answers the new identifier as text in the data field: it
// is copied into the caller's string and the reply released; the identifier then serves
// the read, the update (identifier before the record) and the delete.
TEST_F(SAContextTest, CreateEntity22HandsBackTheNewIdentifier)
{
    QV3_ENTITY22 record{};
    // cb is set to the record's size and the two names are copied into their fixed fields;
    // everything else stays zero.
    record.cb = sizeof record;
    AfxCopyField(record.itemName, sizeof record.itemName, "SAMPLE ITEM");
    AfxCopyField(record.accessList, sizeof record.accessList, "PUBLIC");
    CSAApiContext context;
    CString identifier;
    // identifier receives the new object's identifier, which must not be empty.
    ASSERT_EQ(context.CreateEntity22(&record, identifier), 0);
    EXPECT_FALSE(identifier.IsEmpty());
    // The new identifier reads the object back, and the reply is freed through FreeResult.
    QV3_RESULT *pRead = context.ReadEntity22(identifier);
    ASSERT_NE(pRead, nullptr);
    CSAApiContext::FreeResult(pRead);
    EXPECT_EQ(context.UpdateEntity22(&record, identifier), 0);
    EXPECT_EQ(context.DeleteEntity22(identifier), 0);
    EXPECT_EQ(context.ReadEntity22(identifier), nullptr);  // gone: shown once
    // Only the last read showed a box; the create, read, update and delete showed none.
    EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(SAContextTest, WithoutASessionFreeResultGivesTheDataBackToTheAllocator)
{
    WithoutSession();
    QV3_RESULT *pResult = CSAApiContext::AllocResult();
    // data holds a heap block. Without a session FreeResult must free it itself and must not call
    // Qv3Buf_FreeReply.
    pResult->data = reinterpret_cast<intptr_t>(std::malloc(64));
    CSAApiContext::FreeResult(pResult);  // a leak or a wrong free shows in the sanitizer build
    EXPECT_TRUE(qv3test::CallsTo("Qv3Buf_FreeReply").empty());
}

// The server's refusals to hand out or touch more privileges than the caller holds each show
// a message of their own.
TEST_F(SAContextTest, PrivilegeRefusalsShowTheirOwnMessages)
{
    // Builds a zero-filled user record with cb set and the ID, privilege set and password copied
    // in.
    auto user = [](const char *id, const char *privSet, const char *password) {
        QV3_USER u{};
        u.cb = sizeof u;
        std::strcpy(u.id, id);
        std::strcpy(u.privSet, privSet);
        std::strcpy(u.password, password);
        return u;
    };
    CSAApiContext context;
    // The last user with every privilege keeps it.
    const QV3_USER demote = user("VLTADMIN", "VIEWER", "");
    EXPECT_EQ(context.UpdateUser(&demote, QV3_USER_CHANGE_PRIVSET), 8368);
    const QV3_USER oper = user("OPER01", "OPERATOR", "OPERPW");
    // OPER01's password is set to OPERPW so that the session can log on as that user next.
    ASSERT_EQ(context.UpdateUser(&oper, QV3_USER_CHANGE_PASSWORD), 0);

    // OPER01 may change users, but not beyond its own set.
    m_session.Logoff();
    // The logon answers 3356, which Logon still takes as logged on; context now works as OPER01
    // through the same session link.
    ASSERT_EQ(m_session.Logon("OPER01", "OPERPW"), 3356);
    const QV3_USER grab = user("GRAB", "MAXPRIVS", "PW");
    // Creating a user with MAXPRIVS, beyond OPERATOR's own set, is refused with 6289.
    EXPECT_EQ(context.CreateUser(&grab), 6289);
    const QV3_USER adminPassword = user("VLTADMIN", "", "MINE");
    // Changing the administrator's password as OPER01 is refused with 8361.
    EXPECT_EQ(context.UpdateUser(&adminPassword, QV3_USER_CHANGE_PASSWORD), 8361);
    const auto shown = TakeMessages();
    // Each refusal showed its own box, with the numbers in call order.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].number, 8368);
    EXPECT_EQ(shown[1].number, 6289);
    EXPECT_EQ(shown[2].number, 8361);
}
