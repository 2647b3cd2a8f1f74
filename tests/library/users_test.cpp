// Users and user groups against the real library server: the user and group dialogs for new
// users, copies, renames and membership changes (the exact calls in order and the change
// mask), the password that never leaves the server, the privilege sets offered, the
// server's own refusal of a set beyond the caller, failed loads and failed membership calls,
// and users or groups deleted meanwhile.
#include "library_fixture.h"
#include "support/object_probe.h"
#include "support/window_probe.h"

#include "library/SAUser.h"
#include "library/SAUserDlg.h"
#include "library/SAUserGroup.h"
#include "library/SAUserGroupDlg.h"
#include "model/SAPrivSet.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace library_test;

namespace {

using UserDlg = CSAUserDlg;
using GroupDlg = CSAUserGroupDlg;

using window_probe::Ended;

// Looks the entry up by its text and clicks that row, so the tests name groups and users instead
// of relying on list positions. If the text is missing, ASSERT_GE fails the test and leaves this
// helper at once, so no row is clicked.
void ClickEntry(CModalDriver &d, int nID, const char *pszText)
{
    int nIndex = window_probe::EntryIndex(d, nID, pszText);
    // The missing entry's text goes into the failure message, so a failure says which entry was
    // not found.
    ASSERT_GE(nIndex, 0) << pszText;
    d.ClickListItem(nID, nIndex);
}

// The calls that change users and memberships, in order, as "function(args)".
std::vector<std::string> Changes()
{
    std::vector<std::string> out;
    // Walks the whole call log in the order of the calls and skips every entry point not named
    // below, such as the queries a dialog makes while it loads, so the result depends only on the
    // changes that were sent.
    for (const qv3test::Call &c : qv3test::CallLog()) {
        const std::string &f = c.function;
        if (f == "Qv3Adm_AddGroupMember" || f == "Qv3Adm_RemoveGroupMember")
            out.push_back(f.substr(7) + " " + c.arg("groupName") + " " + c.arg("userName"));
        else if (f == "Qv3Adm_CreateUser" || f == "Qv3Adm_UpdateUser" || f == "Qv3Adm_CreateUserGroup" ||
                 f == "Qv3Adm_RenameUserGroup" || f == "Qv3Adm_DeleteUser" || f == "Qv3Adm_DeleteUserGroup")
            out.push_back(f.substr(7));
    }
    return out;
}

// Copies the raw record passed as the call's argument at index 1 into a QV3_USER. Tests can then
// compare the exact strings that went to the server.
QV3_USER SentUser(const char *pszFunction)
{
    // The record starts zeroed. If there is no call, or its bytes are shorter than the struct, the
    // string fields read as empty and the caller's EXPECT_STREQ reports a mismatch.
    QV3_USER user{};
    std::vector<qv3test::Call> calls = qv3test::CallsTo(pszFunction);
    // EXPECT rather than ASSERT: a wrong number of calls is reported, and the first call's record
    // is still used if there is one.
    EXPECT_EQ(calls.size(), 1u) << pszFunction;
    if (!calls.empty() && calls[0].bytes(1).size() >= sizeof user)
        std::memcpy(&user, calls[0].bytes(1).data(), sizeof user);
    return user;
}

// Parses the changeMask argument of the single UpdateUser call into an integer. It returns -1 when
// there were zero calls or more than one, so the caller's comparison fails instead of reading some
// other call's mask.
int SentMask()
{
    std::vector<qv3test::Call> calls = qv3test::CallsTo("Qv3Adm_UpdateUser");
    return calls.size() == 1 ? std::stoi(calls[0].arg("changeMask")) : -1;
}

// Reads the user's groups from the server itself, not from a dialog, so the check covers what was
// actually stored. A load status of 0 is success. The names come back as a set, so their order
// does not matter.
std::set<std::string> GroupsOf(const char *pszUser)
{
    CSAUserGroupContainer groups;
    EXPECT_EQ(groups.LoadGroupsOfUser(pszUser), 0);
    return vlt_test::NameSet(groups);
}

// Like GroupsOf, but the other way round: the group's members as the server now lists them, as a
// set of names.
std::set<std::string> MembersOf(const char *pszGroup)
{
    CSAUserContainer users;
    EXPECT_EQ(users.LoadMembersOf(pszGroup), 0);
    return vlt_test::NameSet(users);
}

} // namespace

class UserTest : public LibraryTest {
protected:
    // Each test starts with the caller holding every privilege and with an empty call log.
    void SetUp() override
    {
        LibraryTest::SetUp();
        // Grants privileges 0 to 179, so every privilege set on the server is within the caller's
        // own and is offered. The test of restricted offers narrows this again with its own call.
        UserPrivileges(AllPrivileges().c_str());
        // Clearing after the setup keeps the fixture's own calls out of Changes() and CallsTo().
        qv3test::ClearCallLog();
    }
    static std::string AllPrivileges()
    {
        std::string s;
        // Builds "0,1,...,179". The loop always runs, so pop_back below always has a trailing
        // comma to remove.
        for (int i = 0; i < 180; ++i)
            s += std::to_string(i) + ",";
        s.pop_back();
        return s;
    }
};

TEST_F(UserTest, ANewUserIsCreatedThenJoinsItsGroups)
{
    CSAUser user;
    // Marks the object as new, so Edit opens the dialog for creating a user: ID empty and OK
    // disabled.
    user.SetNew(1);
    AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(UserDlg::IDC_USERID), "");
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_EQ(d.Selection(UserDlg::IDC_PRIVSET), std::vector<int>{0});
        EXPECT_EQ(d.Selection(UserDlg::IDC_OBJSERVER), std::vector<int>{0});
        EXPECT_EQ(d.Items(UserDlg::IDC_COLLECTION), (std::vector<CString>{"DWX.CLLCT001", "DWX.CLLCT002"}));
        EXPECT_EQ(d.Items(UserDlg::IDC_MEMBER_OF), std::vector<CString>{});
        // Blanks and lower case on purpose. The name checked after Edit is "NEWU", so the ID is
        // trimmed and upper-cased.
        d.Type(UserDlg::IDC_USERID, "  newu ");
        EXPECT_FALSE(d.Enabled(IDOK)) << "no password yet";
        d.Type(UserDlg::IDC_PASSWORD, "secret");
        EXPECT_TRUE(d.Enabled(IDOK));
        // Selecting a group and pressing Add moves it into the Member Of list; nothing is sent
        // until OK.
        ClickEntry(d, UserDlg::IDC_AVAILABLE_GROUPS, "CLERKS");
        d.Click(UserDlg::IDC_ADD);
        d.PressOK();
    });
    // Edit runs the modal dialog scripted above. The expectation must be registered before the
    // call that opens the dialog.
    EXPECT_EQ(user.Edit(nullptr), IDOK);
    EXPECT_FALSE(user.IsNew());
    EXPECT_EQ(user.GetName(), "NEWU");
    // The user is created first and joins its group afterwards, so the membership names a user the
    // server already has.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"CreateUser", "AddGroupMember CLERKS NEWU"}));
    QV3_USER sent = SentUser("Qv3Adm_CreateUser");
    EXPECT_STREQ(sent.id, "NEWU");
    // For a new user the second ID is the typed ID. The collection is the first of the two listed,
    // because the dialog selects entry 0 by default.
    EXPECT_STREQ(sent.secondId, "NEWU");
    EXPECT_STREQ(sent.folder, "Top Folder");
    EXPECT_STREQ(sent.password, "secret");
    EXPECT_STREQ(sent.collection, "DWX.CLLCT001");
    EXPECT_EQ(GroupsOf("NEWU"), std::set<std::string>{"CLERKS"});
    // No message box appeared during the whole save.
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(UserTest, ACopyOpensWithoutIdAndPasswordAndJoinsTheSourcesGroups)
{
    CSAUser source(0, "OPER01");
    AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(UserDlg::IDC_USERID), "");
        EXPECT_EQ(d.Text(UserDlg::IDC_PASSWORD), "");
        EXPECT_EQ(d.Items(UserDlg::IDC_MEMBER_OF), std::vector<CString>{"CLERKS"});
        EXPECT_EQ(d.Text(UserDlg::IDC_PRIVSET), "OPERATOR");
        EXPECT_EQ(d.Text(UserDlg::IDC_OBJSERVER), "OSDOV01");
        d.Type(UserDlg::IDC_USERID, "OPER02");
        d.Type(UserDlg::IDC_PASSWORD, "pw2");
        d.PressOK();
    });
    // NewLike opens the dialog filled from OPER01: its groups, privilege set and object server,
    // but no ID and no password. The test deletes the returned copy itself.
    CSAObject *pCopy = source.NewLike();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetName(), "OPER02");
    delete pCopy;
    // The copy's memberships are sent just as a new user's are: create first, then each group
    // under the copy's ID.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"CreateUser", "AddGroupMember CLERKS OPER02"}));
    QV3_USER sent = SentUser("Qv3Adm_CreateUser");
    EXPECT_STREQ(sent.privSet, "OPERATOR");
    EXPECT_STREQ(sent.objServer, "OSDOV01");
    EXPECT_EQ(GroupsOf("OPER02"), std::set<std::string>{"CLERKS"});
}

TEST_F(UserTest, ARenameSendsOneUpdateThenRemovalsThenAdditionsUnderTheNewId)
{
    CSAUser user(0, "CLERK01");
    AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
        // The password edit shows the server's placeholder, never a password.
        EXPECT_EQ(d.Text(UserDlg::IDC_PASSWORD), "********");
        // Nothing has changed yet, so OK stays disabled for an existing user.
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Type(UserDlg::IDC_USERID, "CLERK02");
        ClickEntry(d, UserDlg::IDC_MEMBER_OF, "CLERKS");
        d.Click(UserDlg::IDC_REMOVE);
        ClickEntry(d, UserDlg::IDC_AVAILABLE_GROUPS, "ADMINS");
        d.Click(UserDlg::IDC_ADD);
        d.PressOK();
    });
    EXPECT_EQ(user.Edit(nullptr), IDOK);
    EXPECT_EQ(user.GetName(), "CLERK02");
    // One UpdateUser carries the rename. Removals follow, then additions, and both name the user
    // by its new ID, CLERK02.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"UpdateUser", "RemoveGroupMember CLERKS CLERK02",
                                                   "AddGroupMember ADMINS CLERK02"}));
    EXPECT_EQ(SentMask(), CSAUser::CHANGE_ID) << "no password bit: nothing was typed";
    QV3_USER sent = SentUser("Qv3Adm_UpdateUser");
    // The record names the user by its old ID and carries the new one in newId.
    EXPECT_STREQ(sent.id, "CLERK01");
    EXPECT_STREQ(sent.newId, "CLERK02");
    // Together with the mask, this shows an untouched placeholder counts as no password at all.
    EXPECT_STREQ(sent.password, "") << "the placeholder is not sent back";
    EXPECT_EQ(GroupsOf("CLERK02"), std::set<std::string>{"ADMINS"});
}

TEST_F(UserTest, OnlyATypedPasswordIsSentWithItsBit)
{
    CSAUser user(0, "CLERK01");
    AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
        d.Type(UserDlg::IDC_PASSWORD, "newpw");
        d.PressOK();
    });
    EXPECT_EQ(user.Edit(nullptr), IDOK);
    EXPECT_EQ(SentMask(), CSAUser::CHANGE_PASSWORD);
    // The typed password is copied into the record unchanged.
    EXPECT_STREQ(SentUser("Qv3Adm_UpdateUser").password, "newpw");
    // The new password logs on (3356: set by an administrator, to be changed).
    vlt_test::TestSession other;
    EXPECT_EQ(other.Logon("CLERK01", "newpw"), 3356);
}

TEST_F(UserTest, APasswordClickedIntoAndTypedGoesOutWhateverItSays)
{
    struct Case {
        const char *pszTyped;
        bool bByTab;   // entered with Tab from the ID field instead of a click
    };
    // The placeholder's own text is a password like any other once it is typed.
    const Case cases[] = {{"newpw", false}, {"********", false}, {"tabbed", true}};
    // Each case starts from an empty log and a fresh CLERK01, so SentMask and SentUser see exactly
    // one update. The second case's password equals the placeholder's text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszTyped);
        qv3test::ClearCallLog();
        CSAUser user(0, "CLERK01");
        AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
            // ASSERT inside the script returns from the lambda only: the dialog script stops, and
            // the test records the failure.
            ASSERT_EQ(d.Text(UserDlg::IDC_PASSWORD), "********");
            // Two ways into the field: a click on it, or Tab from the ID field. Both must leave
            // the placeholder selected.
            if (c.bByTab) {
                d.Click(UserDlg::IDC_USERID);
                d.Key(VK_TAB);
            } else {
                d.Click(UserDlg::IDC_PASSWORD);
            }
            ASSERT_EQ(d.FocusID(), int(UserDlg::IDC_PASSWORD));
            // Entered, the field holds its placeholder selected: typing replaces it.
            d.TypeKeys(c.pszTyped);
            EXPECT_EQ(d.Text(UserDlg::IDC_PASSWORD), c.pszTyped);
            EXPECT_TRUE(d.Enabled(IDOK));
            d.PressOK();
        });
        EXPECT_EQ(user.Edit(nullptr), IDOK);
        EXPECT_EQ(SentMask(), CSAUser::CHANGE_PASSWORD);
        EXPECT_STREQ(SentUser("Qv3Adm_UpdateUser").password, c.pszTyped);
        vlt_test::TestSession other;
        // Each case's password is what the server now stores: the logon gives the same result as
        // in the single-password test.
        EXPECT_EQ(other.Logon("CLERK01", c.pszTyped), 3356);
    }
}

TEST_F(UserTest, TheSecondIdGoesOutAsStored)
{
    // A user whose second ID is the public one keeps it through a password reset.
    CSAUser stored(0, "CLERK01");
    ASSERT_EQ(stored.RefreshFromServer(), 0);
    // The second ID is stored outside the dialog. The log is then cleared, so only the dialog's
    // own update is checked below.
    stored.m_strSecondId = "VLT$PUBLIC";
    ASSERT_EQ(stored.Update(0), 0);
    qv3test::ClearCallLog();

    CSAUser user(0, "CLERK01");
    AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
        d.Type(UserDlg::IDC_PASSWORD, "reset1");
        d.PressOK();
    });
    EXPECT_EQ(user.Edit(nullptr), IDOK);
    // Unlike a new user, whose second ID is its ID, an existing user's second ID goes out exactly
    // as loaded.
    EXPECT_STREQ(SentUser("Qv3Adm_UpdateUser").secondId, "VLT$PUBLIC");
    EXPECT_EQ(user.m_strSecondId, "VLT$PUBLIC");
    CSAUser reread(0, "CLERK01");
    ASSERT_EQ(reread.RefreshFromServer(), 0);
    // A fresh read from the server shows the reset did not replace the second ID.
    EXPECT_EQ(reread.m_strSecondId, "VLT$PUBLIC");
}

TEST_F(UserTest, AFailedMembershipCallKeepsTheDialogOpenAndTheNextOKSendsTheRest)
{
    CSAUser user(0, "CLERK01");
    // Only the next AddGroupMember fails, with 6304. Any later call to that entry point succeeds,
    // which the second OK relies on.
    qv3test::FailNext("Qv3Adm_AddGroupMember", {.result = 6304, .rc = 6304});
    AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
        d.Type(UserDlg::IDC_USERID, "CLERK03");
        ClickEntry(d, UserDlg::IDC_AVAILABLE_GROUPS, "ADMINS");
        d.Click(UserDlg::IDC_ADD);
        d.PressOK();
        // The failed call's message, then the report that the save is incomplete.
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6304, UserDlg::MSG_MEMBERSHIPS_INCOMPLETE}));
        // The group whose call failed stays in the member list, so the pending addition survives
        // until the next OK.
        EXPECT_EQ(d.Items(UserDlg::IDC_MEMBER_OF), (std::vector<CString>{"ADMINS", "CLERKS"}));
        EXPECT_TRUE(d.Enabled(IDOK));
        // Clearing the log here leaves only the second OK's calls for the check after Edit.
        qv3test::ClearCallLog();
        d.PressOK();
    });
    EXPECT_EQ(user.Edit(nullptr), IDOK);
    // The second OK sends only what was missing, under the new ID.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"AddGroupMember ADMINS CLERK03"}));
    EXPECT_EQ(GroupsOf("CLERK03"), (std::set<std::string>{"ADMINS", "CLERKS"}));
}

TEST_F(UserTest, AFailedLoadEndsTheDialogAsCancelled)
{
    // Each of these queries is made while the dialog loads. Failing any one of them ends Edit with
    // IDCANCEL and exactly one message.
    for (const char *pszEntry : {"Qv3Adm_QueryPrivSets", "Qv3Adm_QueryGroupsOfUser", "Qv3Adm_QueryUserGroups",
                                 "Qv3Adm_QueryLinkedStorageEntities1"}) {
        CSAUser user(0, "CLERK01");
        qv3test::FailNext(pszEntry, {.result = 6288, .rc = 6288});
        EXPECT_EQ(user.Edit(nullptr), IDCANCEL) << pszEntry;
        EXPECT_EQ(TakeMessageNumbers().size(), 1u) << pszEntry;
    }
    // Checked once after all four cases: no load failure sent any change.
    EXPECT_TRUE(Changes().empty());
}

TEST_F(UserTest, AUserDeletedMeanwhileOpensNothing)
{
    // The server answers without the user's record (a deleted user).
    CSAUser user(0, "CLERK01");
    // A successful answer that has no data and a count of zero, which Edit treats as the user
    // being gone.
    qv3test::FailNext("Qv3Adm_QueryUsers", {.result = 0, .rc = 0, .data = 0, .count = 0});
    // -1 is kept apart from IDCANCEL: the object was not found, rather than the dialog being
    // cancelled.
    EXPECT_EQ(user.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{SA_MSG_NOT_FOUND});
    // A user no longer on the server: its message, no dialog.
    CSAUser gone(0, "GHOST");
    EXPECT_EQ(gone.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
}

TEST_F(UserTest, OnlySetsWithinTheAdministratorsOwnAreOfferedAndTheStoredOneIsFoundExactly)
{
    // A set whose name begins with OPER01's set name, granting only what the administrator holds.
    CSAPrivSet near(0, "OPERATORS");
    near.SetNew(1);
    // The new set's privilege string, which the comment above says grants only what the
    // administrator holds.
    near.SetPrivString("1111");
    ASSERT_EQ(near.Create(), 0);
    // The administrator's own set lacks 140, which OPERATOR grants.
    UserPrivileges("0,1,2,3,101,102,110");
    qv3test::ClearCallLog();
    CSAUser user(0, "OPER01");
    AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
        std::vector<CString> sets = d.Items(UserDlg::IDC_PRIVSET);
        // OPERATOR and MAXPRIVS go beyond the caller's privileges and are missing. OPERATORS stays
        // within them and is listed once.
        EXPECT_EQ(std::count(sets.begin(), sets.end(), CString("OPERATOR")), 0);
        EXPECT_EQ(std::count(sets.begin(), sets.end(), CString("MAXPRIVS")), 0);
        EXPECT_EQ(std::count(sets.begin(), sets.end(), CString("OPERATORS")), 1);
        // The stored set is not offered, and OPERATORS is not taken for it.
        EXPECT_EQ(d.Selection(UserDlg::IDC_PRIVSET), std::vector<int>{});
        ClickEntry(d, UserDlg::IDC_AVAILABLE_GROUPS, "ADMINS");
        d.Click(UserDlg::IDC_ADD);
        d.PressOK();
    });
    EXPECT_EQ(user.Edit(nullptr), IDOK);
    // Only the membership is sent; the user keeps its set.
    EXPECT_EQ(Changes(), std::vector<std::string>{"AddGroupMember ADMINS OPER01"});
    CSAUser stored(0, "OPER01");
    ASSERT_EQ(stored.RefreshFromServer(), 0);
    EXPECT_EQ(stored.m_strPrivSet, "OPERATOR");
}

TEST_F(UserTest, TheServerRefusesASetBeyondTheCallersOwn)
{
    // OPER01 holds user privileges but not every privilege of MAXPRIVS.
    CSAUser oper(0, "OPER01");
    ASSERT_EQ(oper.RefreshFromServer(), 0);
    // newId is set to the same ID, so the update keeps the name while changing the password.
    oper.m_strNewId = "OPER01";
    oper.m_strPassword = "operpw";
    ASSERT_EQ(oper.Update(CSAUser::CHANGE_PASSWORD), 0);
    // From here on, calls run in OPER01's session, with OPER01's rights.
    ASSERT_EQ(LogOnAs("OPER01", "operpw"), 3356);   // logged on; a password set by an administrator

    CSAUser fresh;
    fresh.SetNew(1);
    fresh.SetName("POWER");
    fresh.m_strNewId = "POWER";
    fresh.m_strPassword = "pw";
    fresh.m_strPrivSet = "MAXPRIVS";
    fresh.m_strObjServer = "OSDOV01";
    fresh.m_strCollection = "DWX.CLLCT001";
    // The server refuses the create with 6289, and the object stays new, so a later save would try
    // to create it again.
    EXPECT_EQ(fresh.Create(), 6289);
    EXPECT_TRUE(fresh.IsNew());

    CSAUser clerk(0, "CLERK01");
    ASSERT_EQ(clerk.RefreshFromServer(), 0);
    clerk.m_strNewId = "CLERK01";
    clerk.m_strPassword = "";
    clerk.m_strPrivSet = "MAXPRIVS";
    // The same refusal for an update that only changes the privilege set.
    EXPECT_EQ(clerk.Update(CSAUser::CHANGE_PRIVSET), 6289);
    // Each refused call shows its message once, in the order of the calls.
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6289, 6289}));
}

TEST_F(UserTest, ContainersListUsersMembersAndGroups)
{
    CSAUserContainer users;
    EXPECT_EQ(users.Load(), 0);
    EXPECT_NE(users.FindByName("VLTADMIN"), nullptr);
    EXPECT_NE(users.FindByName("CLERK01"), nullptr);
    EXPECT_EQ(MembersOf("CLERKS"), (std::set<std::string>{"CLERK01", "OPER01"}));
    CSAUserContainer none;
    // An empty group name loads successfully and gives no members.
    EXPECT_EQ(none.LoadMembersOf(""), 0);
    EXPECT_EQ(none.GetCount(), 0);
    CSAUserGroupContainer groups;
    EXPECT_EQ(groups.Load(), 0);
    EXPECT_NE(groups.FindByName("ADMINS"), nullptr);
    EXPECT_NE(groups.FindByName("CLERKS"), nullptr);
}

// ---- groups ---------------------------------------------------------------------------------

class UserGroupTest : public UserTest {};

TEST_F(UserGroupTest, ANewGroupIsCreatedWithItsMembers)
{
    CSAUserGroup group;
    group.SetNew(1);
    AfxTestExpectModal(GroupDlg::IDD, [&](CModalDriver &d) {
        EXPECT_FALSE(d.Enabled(IDOK));
        // After trimming, blanks leave an empty name, which cannot enable OK.
        d.Type(GroupDlg::IDC_NAME, "   ");
        EXPECT_FALSE(d.Enabled(IDOK)) << "a name of blanks is no name";
        d.Type(GroupDlg::IDC_NAME, " ops ");
        EXPECT_TRUE(d.Enabled(IDOK));
        ClickEntry(d, GroupDlg::IDC_AVAILABLE_USERS, "OPER01");
        d.Click(GroupDlg::IDC_ADD);
        ClickEntry(d, GroupDlg::IDC_AVAILABLE_USERS, "CLERK01");
        d.Click(GroupDlg::IDC_ADD);
        d.PressOK();
    });
    EXPECT_EQ(group.Edit(nullptr), IDOK);
    EXPECT_EQ(group.GetName(), "OPS");
    EXPECT_FALSE(group.IsNew());
    // The members are added in name order, CLERK01 before OPER01, although they were picked the
    // other way round.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"CreateUserGroup", "AddGroupMember OPS CLERK01",
                                                   "AddGroupMember OPS OPER01"}));
    EXPECT_EQ(MembersOf("OPS"), (std::set<std::string>{"CLERK01", "OPER01"}));
}

TEST_F(UserGroupTest, ARenameAndMemberChangesUseTheNewName)
{
    CSAUserGroup group(0, "CLERKS");
    AfxTestExpectModal(GroupDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(GroupDlg::IDC_MEMBERS), (std::vector<CString>{"CLERK01", "OPER01"}));
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Type(GroupDlg::IDC_NAME, "STAFF");
        ClickEntry(d, GroupDlg::IDC_MEMBERS, "OPER01");
        d.Click(GroupDlg::IDC_REMOVE);
        ClickEntry(d, GroupDlg::IDC_AVAILABLE_USERS, "VLTADMIN");
        d.Click(GroupDlg::IDC_ADD);
        // Out and back in: no call for it.
        ClickEntry(d, GroupDlg::IDC_MEMBERS, "CLERK01");
        d.Click(GroupDlg::IDC_REMOVE);
        ClickEntry(d, GroupDlg::IDC_AVAILABLE_USERS, "CLERK01");
        d.Click(GroupDlg::IDC_ADD);
        d.PressOK();
    });
    EXPECT_EQ(group.Edit(nullptr), IDOK);
    EXPECT_EQ(group.GetName(), "STAFF");
    // The rename comes first, then removals, then additions, all under STAFF. CLERK01 went out and
    // came back in, so it sends nothing.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"RenameUserGroup", "RemoveGroupMember STAFF OPER01",
                                                   "AddGroupMember STAFF VLTADMIN"}));
    EXPECT_EQ(MembersOf("STAFF"), (std::set<std::string>{"CLERK01", "VLTADMIN"}));
}

TEST_F(UserGroupTest, ACopyIsCreatedWithTheSourcesMembers)
{
    CSAUserGroup source(0, "CLERKS");
    AfxTestExpectModal(GroupDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(GroupDlg::IDC_NAME), "");
        EXPECT_EQ(d.Items(GroupDlg::IDC_MEMBERS), (std::vector<CString>{"CLERK01", "OPER01"}));
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Type(GroupDlg::IDC_NAME, "CLERKS2");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    CSAObject *pCopy = source.NewLike();
    ASSERT_NE(pCopy, nullptr);
    delete pCopy;
    // The copy is checked on the server: it was created with the source's two members.
    EXPECT_EQ(MembersOf("CLERKS2"), (std::set<std::string>{"CLERK01", "OPER01"}));
}

TEST_F(UserGroupTest, AFailedMemberCallKeepsTheDialogOpenAndTheNextOKSendsTheRest)
{
    CSAUserGroup group(0, "CLERKS");
    // Only the removal fails. The addition of VLTADMIN after it still goes out on the first OK.
    qv3test::FailNext("Qv3Adm_RemoveGroupMember", {.result = 6304, .rc = 6304});
    AfxTestExpectModal(GroupDlg::IDD, [&](CModalDriver &d) {
        ClickEntry(d, GroupDlg::IDC_MEMBERS, "OPER01");
        d.Click(GroupDlg::IDC_REMOVE);
        ClickEntry(d, GroupDlg::IDC_AVAILABLE_USERS, "VLTADMIN");
        d.Click(GroupDlg::IDC_ADD);
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6304, GroupDlg::MSG_MEMBERSHIPS_INCOMPLETE}));
        EXPECT_EQ(d.Items(GroupDlg::IDC_MEMBERS), (std::vector<CString>{"CLERK01", "VLTADMIN"}));
        qv3test::ClearCallLog();
        d.PressOK();
    });
    EXPECT_EQ(group.Edit(nullptr), IDOK);
    // The second OK retries only the failed removal. VLTADMIN was added by the first OK.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"RemoveGroupMember CLERKS OPER01"}));
    EXPECT_EQ(MembersOf("CLERKS"), (std::set<std::string>{"CLERK01", "VLTADMIN"}));
}

TEST_F(UserGroupTest, AFailedLoadOrAGroupDeletedMeanwhileOpensNothing)
{
    CSAUserGroup group(0, "CLERKS");
    // A failing user query while the group dialog loads ends Edit with IDCANCEL and one message.
    qv3test::FailNext("Qv3Adm_QueryUsers", {.result = 6288, .rc = 6288});
    EXPECT_EQ(group.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    // An empty answer for the group itself means the group is gone: -1 and the not-found message.
    qv3test::FailNext("Qv3Adm_QueryUserGroups", {.result = 0, .rc = 0, .data = 0, .count = 0});
    EXPECT_EQ(group.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{SA_MSG_NOT_FOUND});
    EXPECT_TRUE(Changes().empty());

    // A group the server no longer has: its absence (2191), not the server's code.
    CSAUserGroup gone(0, "GHOSTS");
    EXPECT_EQ(gone.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{SA_MSG_NOT_FOUND});
    // Pins the constant to the number named in the comment above.
    EXPECT_EQ(SA_MSG_NOT_FOUND, 2191);
}

TEST_F(UserTest, ARefusedCreateOrUpdateKeepsTheDialogWithWhatWasTypedAndSendsNoMembership)
{
    struct Case {
        const char *pszUser;   // nullptr: a new user
        const char *pszEntry;
        int rc;
        int nFocus;            // the field the code names; 0: none in particular
    };
    const Case cases[] = {
        {nullptr, "Qv3Adm_CreateUser", 8405, UserDlg::IDC_USERID},
        {nullptr, "Qv3Adm_CreateUser", 6245, UserDlg::IDC_PASSWORD},
        {"CLERK01", "Qv3Adm_UpdateUser", 8403, UserDlg::IDC_PRIVSET},
        {"CLERK01", "Qv3Adm_UpdateUser", 6288, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pszEntry) + " " + std::to_string(c.rc));
        // A new user starts with an empty name; an existing one is loaded by its ID.
        CSAUser user(0, c.pszUser ? c.pszUser : "");
        user.SetNew(c.pszUser == nullptr);
        qv3test::ClearCallLog();
        // Each code fails the first create or update. The case's nFocus field says which field, if
        // any, receives the focus for that code.
        qv3test::FailNext(c.pszEntry, {.result = c.rc, .rc = c.rc});
        AfxTestExpectModal(UserDlg::IDD, [&](CModalDriver &d) {
            d.Type(UserDlg::IDC_USERID, "CLERK09");
            d.Type(UserDlg::IDC_PASSWORD, "pw9");
            ClickEntry(d, UserDlg::IDC_AVAILABLE_GROUPS, "ADMINS");
            d.Click(UserDlg::IDC_ADD);
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers().size(), 1u);
            // After a refused save the dialog is still running, with the typed ID, the password
            // and the pending group kept.
            EXPECT_FALSE(Ended(d));
            EXPECT_EQ(d.Text(UserDlg::IDC_USERID), "CLERK09");
            EXPECT_EQ(d.Text(UserDlg::IDC_PASSWORD), "pw9");
            EXPECT_GE(window_probe::EntryIndex(d, UserDlg::IDC_MEMBER_OF, "ADMINS"), 0);
            if (c.nFocus != 0) {
                EXPECT_EQ(d.FocusID(), c.nFocus);
            }
            // Cancelling now drops the pending membership, so none is sent for the refused save.
            d.PressCancel();
        });
        EXPECT_EQ(user.Edit(nullptr), IDCANCEL);
        // The refused call was the only change: no membership went out.
        EXPECT_EQ(Changes(), std::vector<std::string>{std::string(c.pszEntry).substr(7)});
        // A refused create leaves the user new. A refused update keeps its old name and its single
        // group CLERKS.
        EXPECT_EQ(user.IsNew(), c.pszUser == nullptr);
        if (c.pszUser != nullptr) {
            EXPECT_EQ(user.GetName(), c.pszUser);
            EXPECT_EQ(GroupsOf(c.pszUser), std::set<std::string>{"CLERKS"});
        }
        CSAUserContainer users;
        ASSERT_EQ(users.Load(), 0);
        // The typed ID never reached the server in any case.
        EXPECT_EQ(users.FindByName("CLERK09"), nullptr);
    }
}

TEST_F(UserGroupTest, ARefusedCreateOrRenameKeepsTheDialogWithWhatWasTypedAndSendsNoMember)
{
    struct Case {
        const char *pszGroup;   // nullptr: a new group
        const char *pszEntry;
    };
    const Case cases[] = {{nullptr, "Qv3Adm_CreateUserGroup"}, {"CLERKS", "Qv3Adm_RenameUserGroup"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszEntry);
        CSAUserGroup group(0, c.pszGroup ? c.pszGroup : "");
        group.SetNew(c.pszGroup == nullptr);
        qv3test::ClearCallLog();
        // Every case uses the same refusal, 6057, for either the create or the rename.
        qv3test::FailNext(c.pszEntry, {.result = 6057, .rc = 6057});
        AfxTestExpectModal(GroupDlg::IDD, [&](CModalDriver &d) {
            d.Type(GroupDlg::IDC_NAME, "STAFF");
            ClickEntry(d, GroupDlg::IDC_AVAILABLE_USERS, "VLTADMIN");
            d.Click(GroupDlg::IDC_ADD);
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6057});
            EXPECT_FALSE(Ended(d));
            EXPECT_EQ(d.Text(GroupDlg::IDC_NAME), "STAFF");
            EXPECT_GE(window_probe::EntryIndex(d, GroupDlg::IDC_MEMBERS, "VLTADMIN"), 0);
            // Whichever call was refused, the focus returns to the name field.
            EXPECT_EQ(d.FocusID(), GroupDlg::IDC_NAME);
            d.PressCancel();
        });
        EXPECT_EQ(group.Edit(nullptr), IDCANCEL);
        EXPECT_EQ(Changes(), std::vector<std::string>{std::string(c.pszEntry).substr(7)});
        EXPECT_EQ(group.IsNew(), c.pszGroup == nullptr);
        if (c.pszGroup != nullptr) {
            EXPECT_EQ(group.GetName(), c.pszGroup);
            // A refused rename keeps the group's name and its two members.
            EXPECT_EQ(MembersOf(c.pszGroup), (std::set<std::string>{"CLERK01", "OPER01"}));
        }
        // VLTADMIN, picked in the dialog, never joined a group named STAFF.
        EXPECT_EQ(GroupsOf("VLTADMIN").count("STAFF"), 0u);
    }
}
