// Every entry point answers a return code for a missing session and for missing arguments:
// none crashes and none reports success for a change it did not make.
#include "clientlibs_fixture.h"

#include <functional>
#include <vector>

namespace {

// One entry point under test, with arguments that name nothing usable; `name` labels each failure
// message and picks out the entries the tests treat differently.
struct Entry {
    const char *name;
    // Takes the handle and the result block (or nullptr, to test the missing-block refusal) and
    // returns the entry point's return code.
    std::function<int32_t(QV3HANDLE, QV3_RESULT *)> call;  // with NULL records and names
};

// Builds a fresh list on each call, so no lambda keeps state between the two tests. Each lambda
// passes null records or names, and the numbers are passed as they stand; the second test requires
// every one of these calls to fail even with a valid session.
std::vector<Entry> MutatingEntries()
{
    return {
        {"ApplyAccessList", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyAccessList(h, nullptr, nullptr, 1, nullptr, 0, 0, b); }},
        {"CreateKeyField", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateKeyField(h, nullptr, 0, b); }},
        {"DeleteKeyField", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteKeyField(h, 0xFFFD, 0, b); }},
        {"UpdateKeyField", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_UpdateKeyField(h, 12, nullptr, 1, 0, b); }},
        {"CreateEntity23", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateEntity23(h, nullptr, 0, b); }},
        {"UpdateEntity23", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_UpdateEntity23(h, nullptr, nullptr, 0, b); }},
        {"DeleteEntity23", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteEntity23(h, nullptr, 0, b); }},
        {"CreateEntity22", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateEntity22(h, nullptr, 0, b); }},
        {"UpdateEntity22", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_UpdateEntity22(h, nullptr, nullptr, 0, b); }},
        {"DeleteEntity22", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteEntity22(h, nullptr, 0, b); }},
        {"CreateEntity1", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateEntity1(h, nullptr, 0, b); }},
        {"UpdateEntity1", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_UpdateEntity1(h, nullptr, 0, b); }},
        {"CreatePrivSet", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreatePrivSet(h, nullptr, 0, b); }},
        {"DeletePrivSet", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeletePrivSet(h, nullptr, 0, b); }},
        {"CreateUser", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateUser(h, nullptr, 0, b); }},
        {"UpdateUser", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_UpdateUser(h, nullptr, 1, 0, b); }},
        {"DeleteUser", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteUser(h, nullptr, 0, b); }},
        {"CreateUserGroup", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateUserGroup(h, nullptr, 0, b); }},
        {"RenameUserGroup", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_RenameUserGroup(h, nullptr, nullptr, 0, b); }},
        {"DeleteUserGroup", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteUserGroup(h, nullptr, 0, b); }},
        {"AddGroupMember", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_AddGroupMember(h, nullptr, nullptr, 0, b); }},
        {"RemoveGroupMember", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_RemoveGroupMember(h, nullptr, nullptr, 0, b); }},
        {"CreateIndexClass", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateIndexClass(h, nullptr, 0, 0, 0, b); }},
        {"DeleteIndexClass", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteIndexClass(h, 1, 0x7FFF, 0, b); }},
        {"UpdateIndexClass", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_UpdateIndexClass(h, nullptr, 1, 4, 0, 0, 0, b); }},
        {"CreateClassIndex", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateClassIndex(h, 4, nullptr, 0, b); }},
        {"DeleteClassIndex", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteClassIndex(h, 4, nullptr, 0, b); }},
        {"ApplyObjServer", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyObjServer(h, nullptr, nullptr, 1, 0, b); }},
        {"SetStorageEntity1Link", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_SetStorageEntity1Link(h, 1, nullptr, nullptr, "", 0, b); }},
        {"ApplyLanguage", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyLanguage(h, 1, nullptr, nullptr, 0, b); }},
        {"CreateLibServerConfig", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateLibServerConfig(h, nullptr, 0, b); }},
        {"UpdateLibServerConfig", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_UpdateLibServerConfig(h, nullptr, 0, b); }},
        {"DeleteLibServerConfig", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteLibServerConfig(h, nullptr, 0, b); }},
        {"CreateItem", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_CreateItem(h, 1, 4, 3, nullptr, 2, 0, b); }},
        {"OpenItem", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_OpenItem(h, nullptr, 4, 2, 0, b); }},
        {"SetItemAttribute", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_SetItemAttribute(h, 77, 12, nullptr, 0, b); }},
        {"CloseItem", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_CloseItem(h, 77, 0, 0, b); }},
        {"SearchItems", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_SearchItems(h, 0, 0, 1, 1, 128, 128, 0, 1, nullptr, 1, 0, b); }},
        {"ConfirmLogon", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ConfirmLogon(h, nullptr, nullptr, 0, b); }},
    };
}

// The read-only entry points. Unlike the changes above, each of these calls must succeed on a
// valid session with the same kind of empty arguments.
std::vector<Entry> QueryEntries()
{
    return {
        {"QueryAccessLists", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryAccessLists(h, nullptr, 0, b); }},
        {"QueryKeyFields", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryKeyFields(h, 0, b); }},
        {"QueryKeyFieldUsage", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryKeyFieldUsage(h, 12, 0, b); }},
        {"QueryKeyFieldNames", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryKeyFieldNames(h, 12, 0, b); }},
        {"QueryEntity22List", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryEntity22List(h, 0, b); }},
        {"QueryEntity23List", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryEntity23List(h, 0, b); }},
        {"QueryEntity1List", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryEntity1List(h, 0, 0, b); }},
        {"QueryPrivSets", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryPrivSets(h, nullptr, 0, b); }},
        {"QueryUsers", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryUsers(h, nullptr, 0, b); }},
        {"QueryUserGroups", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryUserGroups(h, nullptr, 0, b); }},
        {"QueryIndexClassTexts", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryIndexClassTexts(h, 4, 0, b); }},
        {"QueryIndexClassNames", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryIndexClassNames(h, 4, 0, b); }},
        {"CheckIndexClassChange", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CheckIndexClassChange(h, 10, 0, b); }},
        {"QueryObjServers", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryObjServers(h, 0, b); }},
        {"QueryLanguages", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryLanguages(h, 0, b); }},
        {"QueryLibServerConfigs", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_QueryLibServerConfigs(h, 0, b); }},
        {"QueryKeyField", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_QueryKeyField(h, 12, 0, b); }},
        {"ListClassIndexes", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ListClassIndexes(h, 10, 0, b); }},
        {"QueryIndexClassDefinition", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_QueryIndexClassDefinition(h, 1, 4, 0, b); }},
        {"ProbeIndexClass", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ProbeIndexClass(h, 4, 0, b); }},
        {"ListIndexClasses", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ListIndexClasses(h, 1, 0, b); }},
        {"ListIndexClassesFor", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_ListIndexClassesFor(h, 10, 0, b); }},
        {"QueryPlatform", [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_QueryPlatform(h, 0, b); }},
    };
}

} // namespace

// Handle 0 stands for no session. Every entry point of both lists must refuse it with 6051,
// whatever its other arguments are.
TEST_F(ClientLibs, WithoutASessionEveryLibraryServerCallAnswers6051)
{
    // Both lists are walked in one loop; `list` is a copy of each vector, which is cheap and
    // leaves the originals untouched.
    for (auto list : {MutatingEntries(), QueryEntries()})
        for (const Entry &e : list) {
            // ConfirmLogon is called separately below with a real user and password, so a 6051
            // there can only come from the handle and not from null names.
            if (std::string(e.name) == "ConfirmLogon")
                continue;  // not logged on either way; covered below
            Block b;
            // The code must come back both as the return value and in the block's rc.
            EXPECT_EQ(e.call(0, &b), 6051) << e.name;
            // The unary plus turns the block fields into plain integers before the comparison.
            EXPECT_EQ(+b.rc, 6051) << e.name;
            // A refused call must hand out no reply buffer, so there is nothing to release.
            EXPECT_EQ(+b.data, 0) << e.name;
        }
    Block c;
    EXPECT_EQ(Qv3Ses_ConfirmLogon(0, "VLTADMIN", "PASSWORD", 0, &c), 6051);
}

// Runs with a logged-on administrator, so the refusals below come from the arguments and not from
// the session.
TEST_F(ClientLibs, MissingArgumentsAreRefusedAndChangeNothing)
{
    ASSERT_EQ(LogonAdmin(), 0);
    for (const Entry &e : MutatingEntries()) {
        Block b;
        // Any non-zero code is accepted, because each entry point may report its own argument
        // error.
        const int32_t rc = e.call(session, &b);
        EXPECT_NE(rc, 0) << e.name;
        // The block must repeat the returned code, and no reply may be handed out for the refused
        // change.
        EXPECT_EQ(+b.rc, rc) << e.name;
        EXPECT_EQ(+b.data, 0) << e.name;
    }
    // Queries answer (with replies to give back); without a result block every call is refused.
    for (const Entry &e : QueryEntries()) {
        Block b;
        // A query with empty arguments must still answer 0 on a valid session.
        EXPECT_EQ(e.call(session, &b), 0) << e.name;
        // Every other query's reply buffer is handed back before the next call;
        // CheckIndexClassChange's reply is left as it is.
        if (std::string(e.name) != "CheckIndexClassChange")
            Release(b);
        // The same call without a result block is refused with 6052, even though the session is
        // valid and the call succeeds when a block is given.
        EXPECT_EQ(e.call(session, nullptr), 6052) << e.name;
    }
    // For the changes, the missing block must give exactly 6052, which is stricter than the
    // any-non-zero check above.
    for (const Entry &e : MutatingEntries())
        EXPECT_EQ(e.call(session, nullptr), 6052) << e.name;
    std::string why;
    // LedgerClean fills `why` when it fails, and that text becomes the failure message.
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}
