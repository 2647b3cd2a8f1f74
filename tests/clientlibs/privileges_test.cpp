// Who may change whom: nobody hands out or touches more privileges than they hold, the last
// full administrator stays, sessions follow changes of their user, and the logon's defences.
#include "clientlibs_fixture.h"

#include "srv_store.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

QV3_USER UserRec(const char *id, const char *privSet = "", const char *password = "")
{
    QV3_USER u = Rec<QV3_USER>();
    std::strncpy(u.id, id, sizeof u.id - 1);
    std::strncpy(u.privSet, privSet, sizeof u.privSet - 1);
    std::strncpy(u.password, password, sizeof u.password - 1);
    return u;
}

// Change-mask bit of a rename (the ID typed differs from the stored one).
constexpr int32_t kChangeId = 0x100;

std::string Grant(std::initializer_list<int> privs)
{
    std::string s(400, '0');
    for (int n : privs)
        s[size_t(n)] = '1';
    return s;
}

} // namespace

class PrivilegeRules : public ClientLibs {
protected:
    void SetUp() override
    {
        ClientLibs::SetUp();
        ASSERT_EQ(LogonAdmin(), 0);
        admin = session;
        // HELPDESK: users, groups and access lists, nothing else (no storage, no privilege sets);
        // its users log on, use the program, and hold what viewers hold.
        QV3_PRIVSET ps = Rec<QV3_PRIVSET>();
        std::strcpy(ps.name, "HELPDESK");
        const std::string privs = Grant({0, 100, 101, 102, 104, 140, 150, 151, 152, 154, 157, 160});
        std::strcpy(ps.privs, privs.c_str());
        ASSERT_EQ(Qv3Adm_CreatePrivSet(admin, &ps, 0, &scratch), 0);
        for (auto [id, set] : {std::pair{"LOOKER", "VIEWER"}, std::pair{"HELPER", "HELPDESK"},
                               std::pair{"NEWBIE", "VIEWER"}}) {
            QV3_USER u = UserRec(id, set, "SECRET");
            ASSERT_EQ(Qv3Adm_CreateUser(admin, &u, 0, &scratch), 0) << id;
        }
        ASSERT_EQ(Qv3Adm_CreateUserGroup(admin, "HELPERS", 0, &scratch), 0);
    }

    void TearDown() override
    {
        for (QV3HANDLE h : others)
            Qv3Ses_Logoff(h, 0, &scratch);
        ClientLibs::TearDown();
    }

    // Logs `user` on beside the administrator; returns the handle.
    QV3HANDLE LogonAs(const char *user, const char *password = "SECRET")
    {
        const QV3HANDLE keep = session;
        const int32_t rc = Logon(user, password);
        EXPECT_TRUE(rc == 0 || rc == 3356) << user << ": " << rc;
        const QV3HANDLE h = session;
        session = keep;
        others.push_back(h);
        return h;
    }

    std::string SetOf(const char *user)
    {
        Block q;
        EXPECT_EQ(Qv3Adm_QueryUsers(admin, user, 0, &q), 0) << user;
        std::string set = q.data ? reinterpret_cast<QV3_USER *>(q.data)->privSet : "";
        Release(q);
        return set;
    }

    QV3HANDLE admin = 0;
    std::vector<QV3HANDLE> others;
};

TEST_F(PrivilegeRules, NobodyHandsOutOrTouchesMoreThanTheyHold)
{
    using Change = std::function<int32_t(QV3HANDLE, QV3_RESULT *)>;
    auto update = [](const char *id, const char *set, const char *password, const char *newId, int32_t mask) {
        return [=](QV3HANDLE h, QV3_RESULT *b) {
            QV3_USER u = UserRec(id, set, password);
            std::strcpy(u.newId, newId);
            return Qv3Adm_UpdateUser(h, &u, mask, 0, b);
        };
    };
    auto create = [](const char *id, const char *set) {
        return [=](QV3HANDLE h, QV3_RESULT *b) {
            QV3_USER u = UserRec(id, set, "PW");
            return Qv3Adm_CreateUser(h, &u, 0, b);
        };
    };
    auto list = [](const char *name, int32_t action, std::vector<QV3_ACCESSENTRY> entries) {
        return [=](QV3HANDLE h, QV3_RESULT *b) {
            return Qv3Adm_ApplyAccessList(h, name, "", action, entries.empty() ? nullptr : entries.data(),
                                          int32_t(entries.size()), 0, b);
        };
    };
    struct Case {
        const char *what;
        int lookerPriv;    // the privilege the look-only user lacks first (6062, reason)
        int32_t helperRc;  // the answer to the user who holds users, groups and access lists
        Change change;
    } cases[] = {
        {"own set to one granting all", 101, 6289, update("HELPER", "MAXPRIVS", "", "", QV3_USER_CHANGE_PRIVSET)},
        {"create a user with every privilege", 101, 6289, create("NEWADM", "MAXPRIVS")},
        {"create a user with storage privileges", 101, 6289, create("NEWOPER", "OPERATOR")},
        {"a user's set to one granting more", 101, 6289, update("NEWBIE", "OPERATOR", "", "", QV3_USER_CHANGE_PRIVSET)},
        {"the administrator's password", 101, 8361, update("VLTADMIN", "", "MINE", "", QV3_USER_CHANGE_PASSWORD)},
        {"demote the administrator", 101, 8361, update("VLTADMIN", "VIEWER", "", "", QV3_USER_CHANGE_PRIVSET)},
        {"rename the administrator", 101, 8361, update("VLTADMIN", "", "", "OLDADMIN", kChangeId)},
        {"another operator's password", 101, 8361, update("OPER01", "", "MINE", "", QV3_USER_CHANGE_PASSWORD)},
        {"delete the administrator", 101, 8361,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteUser(h, "VLTADMIN", 0, b); }},
        {"add the administrator to a group", 102, 8361,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_AddGroupMember(h, "HELPERS", "VLTADMIN", 0, b); }},
        {"take the administrator out of a group", 102, 8361,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_RemoveGroupMember(h, "ADMINS", "VLTADMIN", 0, b); }},
        {"delete the administrator's group", 102, 8361,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteUserGroup(h, "ADMINS", 0, b); }},
        {"rename the administrator's group", 102, 8361,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_RenameUserGroup(h, "ADMINS", "OLDADMS", 0, b); }},
        {"join a group an access list grants more", 102, 6289,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_AddGroupMember(h, "CLERKS", "NEWBIE", 0, b); }},
        {"an access list granting every privilege", 104, 6289,
         list("GRAB", 1, {AccessEntry(1, 3, "NEWBIE", "MAXPRIVS")})},
        {"an entry granting more in a list", 104, 6289, list("PUBLIC", 2, {AccessEntry(1, 3, "HELPER", "OPERATOR")})},
        {"remove an entry that grants more", 104, 8361, list("PUBLIC", 2, {AccessEntry(3, 2, "CLERKS", "OPERATOR")})},
        {"replace an entry that grants more", 104, 8361, list("PUBLIC", 2, {AccessEntry(1, 2, "CLERKS", "VIEWER")})},
        {"delete a list with an entry that grants more", 104, 8361, list("PUBLIC", 3, {})},
        // Every other change needs its own privilege, which neither user holds.
        {"create a privilege set", 103, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_PRIVSET r = Rec<QV3_PRIVSET>();
             std::strcpy(r.name, "NEWSET");
             return Qv3Adm_CreatePrivSet(h, &r, 0, b);
         }},
        {"delete a privilege set", 103, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeletePrivSet(h, "HELPDESK", 0, b); }},
        {"create a type-22 object", 105, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY22 r = Rec<QV3_ENTITY22>();
             return Qv3Adm_CreateEntity22(h, &r, 0, b);
         }},
        {"update a type-22 object", 105, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY22 r = Rec<QV3_ENTITY22>();
             return Qv3Adm_UpdateEntity22(h, "A000000000000001", &r, 0, b);
         }},
        {"delete a type-22 object", 105, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteEntity22(h, "A000000000000001", 0, b); }},
        {"create a type-23 list", 106, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY23 r = Rec<QV3_ENTITY23>();
             return Qv3Adm_CreateEntity23(h, &r, 0, b);
         }},
        {"update a type-23 list", 106, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY23 r = Rec<QV3_ENTITY23>();
             return Qv3Adm_UpdateEntity23(h, "B000000000000001", &r, 0, b);
         }},
        {"delete a type-23 list", 106, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteEntity23(h, "B000000000000001", 0, b); }},
        {"create a key field", 107, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_KEYFIELD r = Rec<QV3_KEYFIELD>();
             return Qv3Adm_CreateKeyField(h, &r, 0, b);
         }},
        {"update a key field", 107, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_KEYFIELD r = Rec<QV3_KEYFIELD>();
             return Qv3Adm_UpdateKeyField(h, 100, &r, 0, 0, b);
         }},
        {"delete a key field", 107, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteKeyField(h, 100, 0, b); }},
        {"create an index class", 108, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_INDEXCLASS r = Rec<QV3_INDEXCLASS>();
             return Qv3Adm_CreateIndexClass(h, &r, 0, 0, 0, b);
         }},
        {"update an index class", 108, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_INDEXCLASS r = Rec<QV3_INDEXCLASS>();
             return Qv3Adm_UpdateIndexClass(h, &r, 1, 10, 0, 0, 0, b);
         }},
        {"delete an index class", 108, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteIndexClass(h, 1, 10, 0, b); }},
        {"create a class index", 108, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_CLASSINDEX r = Rec<QV3_CLASSINDEX>();
             return Qv3Adm_CreateClassIndex(h, 10, &r, 0, b);
         }},
        {"delete a class index", 108, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteClassIndex(h, 10, "IDX", 0, b); }},
        {"create an extension item", 108, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_CreateItem(h, 1, 4, 0, nullptr, 0, 0, b); }},
        {"open an extension item to write", 108, 6062,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Ses_OpenItem(h, "X0000000000000001", 4, 2, 0, b); }},
        {"create a type-1 object", 111, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY1 r = Rec<QV3_ENTITY1>();
             std::strcpy(r.name, "NEW1");
             return Qv3Adm_CreateEntity1(h, &r, 0, b);
         }},
        {"update a type-1 object", 111, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_ENTITY1 r = Rec<QV3_ENTITY1>();
             std::strcpy(r.name, "DOC");
             return Qv3Adm_UpdateEntity1(h, &r, 0, b);
         }},
        {"a language", 112, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_ApplyLanguage(h, 1, "ITA", "Italian", 0, b); }},
        {"create a configuration", 112, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_LIBSRVCONFIG r = Rec<QV3_LIBSRVCONFIG>();
             std::strcpy(r.name, "NEWCFG");
             return Qv3Adm_CreateLibServerConfig(h, &r, 0, b);
         }},
        {"update a configuration", 112, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_LIBSRVCONFIG r = Rec<QV3_LIBSRVCONFIG>();
             std::strcpy(r.name, "NIGHTLY");
             return Qv3Adm_UpdateLibServerConfig(h, &r, 0, b);
         }},
        {"delete a configuration", 112, 6062, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_DeleteLibServerConfig(h, "NIGHTLY", 0, b); }},
        {"an object server", 112, 6062, [](QV3HANDLE h, QV3_RESULT *b) {
             QV3_OBJSERVER r = Rec<QV3_OBJSERVER>();
             std::strcpy(r.name, "OSDOV01");
             return Qv3Adm_ApplyObjServer(h, &r, "", 3, 0, b);
         }},
        {"a collection's registration", 112, 6062,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_SetStorageEntity1Link(h, 1, "OSDOV01", "NEW.CLLCT", "", 0, b); }},
        // What lies within the caller's own privileges stays possible.
        {"create a look-only user", 101, 0, create("HELPED", "VIEWER")},
        {"a look-only user's password", 101, 0, update("NEWBIE", "", "NEWPW", "", QV3_USER_CHANGE_PASSWORD)},
        {"create a group", 102, 0, [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_CreateUserGroup(h, "HELPED", 0, b); }},
        {"a look-only user into a group", 102, 0,
         [](QV3HANDLE h, QV3_RESULT *b) { return Qv3Adm_AddGroupMember(h, "HELPERS", "NEWBIE", 0, b); }},
        {"an access list within the caller's set", 104, 0, list("MINE", 1, {AccessEntry(1, 0, "", "VIEWER")})},
    };

    const QV3HANDLE looker = LogonAs("LOOKER");
    const QV3HANDLE helper = LogonAs("HELPER");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Block lb, hb;
        EXPECT_EQ(c.change(looker, &lb), 6062);
        EXPECT_EQ(+lb.reason, c.lookerPriv);
        EXPECT_EQ(c.change(helper, &hb), c.helperRc);
        EXPECT_EQ(+hb.rc, c.helperRc);
        if (c.helperRc == 6062) {
            EXPECT_EQ(+hb.reason, c.lookerPriv);
        }
    }

    // Nothing refused was stored: the administrator keeps set, password, group and grants.
    EXPECT_EQ(SetOf("VLTADMIN"), "MAXPRIVS");
    EXPECT_EQ(SetOf("HELPER"), "HELPDESK");
    EXPECT_EQ(SetOf("NEWBIE"), "VIEWER");
    Block q;
    EXPECT_EQ(Qv3Adm_QueryUsers(admin, "NEWADM", 0, &q), 6054);
    Block m;
    ASSERT_EQ(Qv3Adm_QueryGroupMembers(admin, "ADMINS", 0, &m), 0);
    ASSERT_EQ(+m.count, 1);
    EXPECT_STREQ(reinterpret_cast<QV3_USERGROUP *>(m.data)->name, "VLTADMIN");
    Release(m);
    Block l;
    ASSERT_EQ(Qv3Adm_QueryAccessLists(admin, "PUBLIC", 0, &l), 0);
    ASSERT_EQ(+reinterpret_cast<QV3_ACCESSLIST *>(l.data)->entryCount, 2);
    EXPECT_STREQ(reinterpret_cast<QV3_ACCESSLIST *>(l.data)->entries[1].privSet, "OPERATOR");
    Release(l);
    Qv3Ses_Logoff(admin, 0, &scratch);
    session = 0;
    EXPECT_EQ(LogonAdmin(), 0);
}

TEST_F(PrivilegeRules, AccessListEntriesOfAGoneUserOrGroupAreNotInheritedByANewOne)
{
    // A user or group that entries name stays (the refusal names the list); entries that
    // outlived theirs (in a catalogue written before that rule) grant their sets to whoever is
    // created under that name, so creating it needs them.
    QV3_USER ghost = UserRec("GHOST", "VIEWER", "PW");
    ASSERT_EQ(Qv3Adm_CreateUser(admin, &ghost, 0, &scratch), 0);
    ASSERT_EQ(Qv3Adm_CreateUserGroup(admin, "GHOSTS", 0, &scratch), 0);
    QV3_ACCESSENTRY e[2] = {AccessEntry(1, 3, "GHOST", "MAXPRIVS"), AccessEntry(1, 2, "GHOSTS", "MAXPRIVS")};
    ASSERT_EQ(Qv3Adm_ApplyAccessList(admin, "ORPHANS", "", 1, e, 2, 0, &scratch), 0);
    for (const bool user : {true, false}) {
        Block refused;
        EXPECT_EQ(user ? Qv3Adm_DeleteUser(admin, "GHOST", 0, &refused) : Qv3Adm_DeleteUserGroup(admin, "GHOSTS", 0, &refused),
                  6064);
        ASSERT_EQ(+refused.kind, QV3_REPLY_INUSE);
        EXPECT_STREQ(reinterpret_cast<const QV3_INUSE *>(refused.data)->referrerName, "ORPHANS");
        Release(refused);
    }
    ExecOutside(store->catalogueFile(), "DELETE FROM records WHERE (kind=25 AND key='GHOST') OR (kind=24 AND key='GHOSTS')");

    const QV3HANDLE helper = LogonAs("HELPER");
    Block b1, b2, b3, b4, b5;
    EXPECT_EQ(Qv3Adm_CreateUser(helper, &ghost, 0, &b1), 6289);
    QV3_USER rename = UserRec("NEWBIE");
    std::strcpy(rename.newId, "GHOST");
    EXPECT_EQ(Qv3Adm_UpdateUser(helper, &rename, kChangeId, 0, &b2), 6289);
    EXPECT_EQ(Qv3Adm_RenameUserGroup(helper, "HELPERS", "GHOSTS", 0, &b3), 6289);
    // A group of that name, even empty, is handed what the entries grant it.
    EXPECT_EQ(Qv3Adm_CreateUserGroup(helper, "GHOSTS", 0, &b4), 6289);
    Block q;
    EXPECT_EQ(Qv3Adm_QueryUserGroups(admin, "GHOSTS", 0, &q), 6054);
    ASSERT_EQ(Qv3Adm_CreateUserGroup(admin, "GHOSTS", 0, &scratch), 0);
    EXPECT_EQ(Qv3Adm_AddGroupMember(helper, "GHOSTS", "NEWBIE", 0, &b5), 6289);
    EXPECT_EQ(SetOf("NEWBIE"), "VIEWER");

    // A privilege set that entries refer to stays: a new set of its name would be handed out.
    QV3_PRIVSET ps = Rec<QV3_PRIVSET>();
    std::strcpy(ps.name, "LISTED");
    std::strcpy(ps.privs, "1");
    ASSERT_EQ(Qv3Adm_CreatePrivSet(admin, &ps, 0, &scratch), 0);
    QV3_ACCESSENTRY listed = AccessEntry(1, 0, "", "LISTED");
    ASSERT_EQ(Qv3Adm_ApplyAccessList(admin, "ORPHANS", "", 2, &listed, 1, 0, &scratch), 0);
    Block d;
    EXPECT_EQ(Qv3Adm_DeletePrivSet(admin, "LISTED", 0, &d), 6064);
    Release(d);
}

// What access lists grant a user counts as the user's own: a user whose set is small but who
// is granted more directly, through a group or as everyone is not the helper's to change,
// and creating a user while everyone is granted more hands that out.
TEST_F(PrivilegeRules, WhatAccessListsGrantAUserCountsEveryWay)
{
    struct Route {
        const char *what;
        std::vector<QV3_ACCESSENTRY> entries;  // the list GRANTS, made by the administrator
    } routes[] = {
        {"directly", {AccessEntry(1, 3, "small", "OPERATOR")}},
        {"through a group", {AccessEntry(1, 2, "BIG", "OPERATOR")}},
        {"as everyone", {AccessEntry(1, 0, "", "OPERATOR")}},
    };
    const QV3HANDLE helper = LogonAs("HELPER");
    for (const Route &r : routes) {
        SCOPED_TRACE(r.what);
        QV3_USER small = UserRec("SMALL", "VIEWER", "SECRET");
        ASSERT_EQ(Qv3Adm_CreateUser(admin, &small, 0, &scratch), 0);
        ASSERT_EQ(Qv3Adm_CreateUserGroup(admin, "BIG", 0, &scratch), 0);
        ASSERT_EQ(Qv3Adm_AddGroupMember(admin, "BIG", "SMALL", 0, &scratch), 0);
        ASSERT_EQ(Qv3Adm_ApplyAccessList(admin, "GRANTS", "", 1, r.entries.data(), int32_t(r.entries.size()), 0,
                                         &scratch), 0);
        Block b1, b2, b3, b4, b5;
        QV3_USER reset = UserRec("SMALL", "", "MINE");
        EXPECT_EQ(Qv3Adm_UpdateUser(helper, &reset, QV3_USER_CHANGE_PASSWORD, 0, &b1), 8361);
        EXPECT_EQ(Qv3Adm_RemoveGroupMember(helper, "BIG", "SMALL", 0, &b2), 8361);
        EXPECT_EQ(Qv3Adm_DeleteUser(helper, "SMALL", 0, &b3), 8361);
        EXPECT_EQ(Qv3Adm_DeleteUserGroup(helper, "BIG", 0, &b4), 8361);
        QV3_USER fresh = UserRec("FRESH", "VIEWER", "PW");
        EXPECT_EQ(Qv3Adm_CreateUser(helper, &fresh, 0, &b5), r.entries[0].kind == 0 ? 6289 : 0);
        // Nothing of it was done: the password is the administrator's, the member stays.
        const QV3HANDLE keep = session;
        session = 0;
        EXPECT_EQ(Logon("SMALL", "SECRET"), 3356);
        others.push_back(session);
        session = keep;
        Block m;
        ASSERT_EQ(Qv3Adm_QueryGroupMembers(admin, "BIG", 0, &m), 0);
        EXPECT_EQ(+m.count, 1);
        Release(m);
        // Without the grant, the same user is the helper's to change.
        ASSERT_EQ(Qv3Adm_ApplyAccessList(admin, "GRANTS", "", 3, nullptr, 0, 0, &scratch), 0);
        Block ok1, ok2, ok3;
        EXPECT_EQ(Qv3Adm_UpdateUser(helper, &reset, QV3_USER_CHANGE_PASSWORD, 0, &ok1), 0);
        EXPECT_EQ(Qv3Adm_RemoveGroupMember(helper, "BIG", "SMALL", 0, &ok2), 0);
        Block gone;
        Qv3Adm_DeleteUser(admin, "FRESH", 0, &gone);
        Qv3Ses_Logoff(others.back(), 0, &scratch);
        others.pop_back();
        ASSERT_EQ(Qv3Adm_DeleteUser(admin, "SMALL", 0, &scratch), 0);
        ASSERT_EQ(Qv3Adm_DeleteUserGroup(admin, "BIG", 0, &ok3), 0);
    }
}

// Entries name users by ID whatever the case they are written in, as every other call does:
// one user has one entry, and an entry is replaced or removed by its user in any case.
TEST_F(PrivilegeRules, AccessListEntriesOfUsersAreMatchedByTheirID)
{
    std::vector<QV3_ACCESSENTRY> two = {AccessEntry(1, 3, "helper", "VIEWER"), AccessEntry(1, 3, "HELPER ", "HELPDESK")};
    ASSERT_EQ(Qv3Adm_ApplyAccessList(admin, "CASES", "", 1, two.data(), 2, 0, &scratch), 0);
    auto entries = [&] {
        Block l;
        EXPECT_EQ(Qv3Adm_QueryAccessLists(admin, "CASES", 0, &l), 0);
        std::vector<std::pair<std::string, std::string>> out;
        const auto *list = reinterpret_cast<QV3_ACCESSLIST *>(l.data);
        for (int32_t i = 0; list && i < list->entryCount; ++i)
            out.emplace_back(list->entries[i].name, list->entries[i].privSet);
        Release(l);
        return out;
    };
    using Entries = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(entries(), (Entries{{"HELPER", "HELPDESK"}}));
    QV3_ACCESSENTRY remove = AccessEntry(3, 3, "Helper", "");
    Block b;
    EXPECT_EQ(Qv3Adm_ApplyAccessList(admin, "CASES", "", 2, &remove, 1, 0, &b), 0);
    EXPECT_EQ(entries(), Entries{});
    // An entry a program stored before in lower case is matched as well.
    QV3_ACCESSENTRY lower = AccessEntry(1, 3, "HELPER", "VIEWER");
    ASSERT_EQ(Qv3Adm_ApplyAccessList(admin, "CASES", "", 2, &lower, 1, 0, &scratch), 0);
    const std::string file = store->catalogueFile();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT data FROM records WHERE kind=21 AND key='CASES'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    std::string blob(static_cast<const char *>(sqlite3_column_blob(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
    sqlite3_finalize(st);
    const size_t at = sizeof(QV3_ACCESSLIST) + offsetof(QV3_ACCESSENTRY, name);
    ASSERT_EQ(blob.compare(at, 6, "HELPER"), 0);
    blob.replace(at, 6, "helper");
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE records SET data=? WHERE kind=21 AND key='CASES'", -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_blob(st, 1, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The helper is granted HELPDESK by it: the entry of "helper" is the helper's.
    QV3_ACCESSENTRY again = AccessEntry(1, 3, "HELPER", "HELPDESK");
    ASSERT_EQ(Qv3Adm_ApplyAccessList(admin, "CASES", "", 2, &again, 1, 0, &scratch), 0);
    EXPECT_EQ(entries(), (Entries{{"HELPER", "HELPDESK"}}));
}

TEST_F(PrivilegeRules, TheLastUserWithEveryPrivilegeIsNotDemoted)
{
    QV3_USER demote = UserRec("VLTADMIN", "VIEWER");
    Block b1;
    EXPECT_EQ(Qv3Adm_UpdateUser(admin, &demote, QV3_USER_CHANGE_PRIVSET, 0, &b1), 8368);
    EXPECT_EQ(+b1.rc, 8368);
    EXPECT_EQ(SetOf("VLTADMIN"), "MAXPRIVS");
    // Other changes of the last full administrator, and a set that grants every privilege
    // as well, are fine.
    QV3_PRIVSET all = Rec<QV3_PRIVSET>();
    std::strcpy(all.name, "ALLOFIT");
    std::strcpy(all.privs, std::string(400, '1').c_str());
    ASSERT_EQ(Qv3Adm_CreatePrivSet(admin, &all, 0, &scratch), 0);
    QV3_USER same = UserRec("VLTADMIN", "ALLOFIT");
    Block b2;
    EXPECT_EQ(Qv3Adm_UpdateUser(admin, &same, QV3_USER_CHANGE_PRIVSET, 0, &b2), 0);

    // With a second full administrator either may be demoted, then the other is the last.
    QV3_USER second = UserRec("ADMIN2", "MAXPRIVS", "SECRET");
    ASSERT_EQ(Qv3Adm_CreateUser(admin, &second, 0, &scratch), 0);
    const QV3HANDLE admin2 = LogonAs("ADMIN2");
    Block b3, b4, b5;
    EXPECT_EQ(Qv3Adm_UpdateUser(admin2, &demote, QV3_USER_CHANGE_PRIVSET, 0, &b3), 0);
    QV3_USER self = UserRec("ADMIN2", "OPERATOR");
    EXPECT_EQ(Qv3Adm_UpdateUser(admin2, &self, QV3_USER_CHANGE_PRIVSET, 0, &b4), 8368);
    EXPECT_EQ(Qv3Adm_DeleteUser(admin2, "ADMIN2", 0, &b5), 6064);
    Release(b5);
    EXPECT_EQ(SetOf("ADMIN2"), "MAXPRIVS");
}

TEST_F(PrivilegeRules, OpenSessionsFollowTheirUsersSetRenameAndDeletion)
{
    const QV3HANDLE helper = LogonAs("HELPER");
    Block b1;
    ASSERT_EQ(Qv3Adm_CreateUserGroup(helper, "FIRST", 0, &b1), 0);

    // Reduced by the administrator: the helper's next call has only the new set.
    QV3_USER reduce = UserRec("HELPER", "VIEWER");
    ASSERT_EQ(Qv3Adm_UpdateUser(admin, &reduce, QV3_USER_CHANGE_PRIVSET, 0, &scratch), 0);
    Block b2;
    EXPECT_EQ(Qv3Adm_CreateUserGroup(helper, "SECOND", 0, &b2), 6062);
    EXPECT_EQ(+b2.reason, 102);

    // Renamed: the session goes on under the new ID.
    QV3_USER rename = UserRec("HELPER");
    std::strcpy(rename.newId, "HELPER2");
    ASSERT_EQ(Qv3Adm_UpdateUser(admin, &rename, kChangeId, 0, &scratch), 0);
    Block b3;
    EXPECT_EQ(Qv3Ses_QueryPlatform(helper, 0, &b3), 0);
    Release(b3);

    // Deleted: the session has ended, and stays ended for a new user of the same ID.
    ASSERT_EQ(Qv3Adm_DeleteUser(admin, "HELPER2", 0, &scratch), 0);
    QV3_USER again = UserRec("HELPER2", "HELPDESK", "PW");
    ASSERT_EQ(Qv3Adm_CreateUser(admin, &again, 0, &scratch), 0);
    Block b4, b5;
    EXPECT_EQ(Qv3Ses_QueryPlatform(helper, 0, &b4), 6051);
    EXPECT_EQ(Qv3Adm_CreateUserGroup(helper, "THIRD", 0, &b5), 6051);
}

TEST_F(PrivilegeRules, AnItemOpenedToWriteIsStoredOnlyWhileTheUserMayStillChangeIt)
{
    QV3_USER u = UserRec("IDXADM", "MAXPRIVS", "SECRET");
    ASSERT_EQ(Qv3Adm_CreateUser(admin, &u, 0, &scratch), 0);
    const QV3HANDLE h = LogonAs("IDXADM");
    Block open;
    ASSERT_EQ(Qv3Ses_OpenItem(h, "X0000000000000001", 4, 2, 0, &open), 0);
    const QV3HANDLE item = open.data;
    Block set;
    ASSERT_EQ(Qv3Ses_SetItemAttribute(h, item, 12, "99", 0, &set), 0);
    QV3_USER reduce = UserRec("IDXADM", "VIEWER");
    ASSERT_EQ(Qv3Adm_UpdateUser(admin, &reduce, QV3_USER_CHANGE_PRIVSET, 0, &scratch), 0);
    Block close;
    EXPECT_EQ(Qv3Ses_CloseItem(h, item, 0, 0, &close), 6062);
    Block read, get;
    ASSERT_EQ(Qv3Ses_OpenItem(admin, "X0000000000000001", 4, 0, 0, &read), 0);
    ASSERT_EQ(Qv3Ses_GetItemAttribute(admin, read.data, 12, 0, &get), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(get.data), "10");
    Release(get);
    Qv3Ses_CloseItem(admin, read.data, 1, 0, &scratch);
}

TEST_F(PrivilegeRules, StorageSessionsFollowTheirUsersSetAndDeletion)
{
    QV3_USER pw = UserRec("OPER01", "", "SECRET");
    ASSERT_EQ(Qv3Adm_UpdateUser(admin, &pw, QV3_USER_CHANGE_PASSWORD, 0, &scratch), 0);
    QV3HANDLE h = 0;
    Block logon;
    ASSERT_EQ(Qv3VOXLogonTIKU("OPER01", "SECRET", "OSDOV01", &h, &logon), 0);
    Block b1, b2, b3;
    EXPECT_EQ(Qv3VOXDeleteEntity(h, 1, "NOSUCH", 0, &b1), 9949);  // allowed, nothing to delete
    QV3_USER reduce = UserRec("OPER01", "VIEWER");
    ASSERT_EQ(Qv3Adm_UpdateUser(admin, &reduce, QV3_USER_CHANGE_PRIVSET, 0, &scratch), 0);
    EXPECT_EQ(Qv3VOXDeleteEntity(h, 1, "NOSUCH", 0, &b2), 9964);
    ASSERT_EQ(Qv3Adm_DeleteUser(admin, "OPER01", 0, &scratch), 0);
    EXPECT_EQ(Qv3VOXDeleteEntity(h, 1, "NOSUCH", 0, &b3), 9944);
}

// Sessions of both servers belong to the user they were opened for, not to a user ID: a
// user deleted and made again under the same ID with a larger set is somebody else, and two
// users who swap their IDs by renames keep their own privileges in their open sessions.
TEST_F(PrivilegeRules, SessionsOfBothServersFollowTheirUserNotTheID)
{
    auto create = [&](const char *id, const char *set) {
        QV3_USER u = UserRec(id, set, "SECRET");
        ASSERT_EQ(Qv3Adm_CreateUser(admin, &u, 0, &scratch), 0) << id;
    };
    auto rename = [&](const char *from, const char *to) {
        QV3_USER u = UserRec(from);
        std::strcpy(u.newId, to);
        ASSERT_EQ(Qv3Adm_UpdateUser(admin, &u, kChangeId, 0, &scratch), 0) << from << " to " << to;
    };
    auto storageLogon = [](const char *id) {
        QV3HANDLE h = 0;
        Block b;
        EXPECT_EQ(Qv3VOXLogonTIKU(id, "SECRET", "OSDOV01", &h, &b), 0) << id;
        return h;
    };
    // What a storage change of each session answers: 9949 (allowed, nothing to delete), 9964
    // (no storage privilege), 9944 (the session has ended).
    auto storageChange = [](QV3HANDLE h) {
        Block b;
        return int(Qv3VOXDeleteEntity(h, 1, "NOSUCH", 0, &b));
    };
    auto groupChange = [](QV3HANDLE h, const char *name) {
        Block b;
        return int(Qv3Adm_CreateUserGroup(h, name, 0, &b));
    };

    // Deleted and made again with every privilege.
    create("GONE", "VIEWER");
    const QV3HANDLE goneStorage = storageLogon("GONE");
    const QV3HANDLE goneLibrary = LogonAs("GONE", "SECRET");
    EXPECT_EQ(storageChange(goneStorage), 9964);
    ASSERT_EQ(Qv3Adm_DeleteUser(admin, "GONE", 0, &scratch), 0);
    create("GONE", "MAXPRIVS");
    EXPECT_EQ(storageChange(goneStorage), 9944);
    EXPECT_EQ(groupChange(goneLibrary, "BYGONE"), 6051);
    EXPECT_EQ(storageChange(goneStorage), 9944) << "and stays ended";

    // Two users swap their IDs: LOWLY (viewer) and MIGHTY (operator).
    create("LOWLY", "VIEWER");
    create("MIGHTY", "OPERATOR");
    const QV3HANDLE lowStorage = storageLogon("LOWLY"), highStorage = storageLogon("MIGHTY");
    const QV3HANDLE lowLibrary = LogonAs("LOWLY", "SECRET"), highLibrary = LogonAs("MIGHTY", "SECRET");
    rename("LOWLY", "SWAPPING");
    rename("MIGHTY", "LOWLY");
    rename("SWAPPING", "MIGHTY");
    EXPECT_EQ(storageChange(lowStorage), 9964);
    EXPECT_EQ(storageChange(highStorage), 9949);
    EXPECT_EQ(groupChange(lowLibrary, "LOWS"), 6062);
    EXPECT_EQ(groupChange(highLibrary, "HIGHS"), 0);
    for (QV3HANDLE h : {lowStorage, highStorage}) {
        Block b;
        EXPECT_EQ(Qv3VOXLogoffTIKU(h, &b), 0);
    }
}

TEST_F(PrivilegeRules, AStorageChangeWhosePrivilegesCannotBeReadSaysSo)
{
    QV3HANDLE h = 0;
    Block logon;
    ASSERT_EQ(Qv3VOXLogonTIKU(qv3test::kAdminUser, qv3test::kAdminPassword, "OSDOV01", &h, &logon), 0);
    // The first SQLite call of the change reads the user's privileges in the catalogue.
    qv3test::FailStoreCall(1);
    Block b1;
    EXPECT_EQ(Qv3VOXDeleteEntity(h, 1, "NOSUCH", 0, &b1), 9975);
    EXPECT_TRUE(qv3test::StoreCallFailed());
    qv3test::ClearFaults();
    Block b2;
    EXPECT_EQ(Qv3VOXDeleteEntity(h, 1, "NOSUCH", 0, &b2), 9949);
}

// ---- logon ------------------------------------------------------------------------------

// The logon's own rights: logging on needs "Log on to the library server" (150), a password
// change at the logon "Change own password" (160); a refused logon changes nothing. The
// administration program's own right (100) is the program's to check, not the server's.
TEST_F(PrivilegeRules, TheLogonNeedsItsPrivilegeAndAPasswordChangeItsOwn)
{
    struct Case {
        const char *set;
        std::initializer_list<int> privs;
        const char *newPassword;
        int32_t rc, reason;
    } cases[] = {
        {"NOTHING", {}, nullptr, 3016, 3020},
        {"PROGONLY", {0, 100, 140, 160}, nullptr, 3016, 3020},
        {"PROGONLY", {0, 100, 140, 160}, "NEWPW", 3016, 3020},
        {"LOGONLY", {150}, nullptr, 3356, 0},
        {"LOGONLY", {150}, "NEWPW", 3016, 3021},
        {"NOPROG", {0, 140, 150, 160}, "NEWPW", 0, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::string id = "USER" + std::to_string(++n);
        SCOPED_TRACE(id + " of " + c.set + (c.newPassword ? " with a password change" : ""));
        QV3_PRIVSET ps = Rec<QV3_PRIVSET>();
        std::strcpy(ps.name, c.set);
        std::strcpy(ps.privs, Grant(c.privs).c_str());
        Block created;
        const int32_t made = Qv3Adm_CreatePrivSet(admin, &ps, 0, &created);
        ASSERT_TRUE(made == 0 || made == 8125) << made;  // the table's sets are made once
        QV3_USER u = UserRec(id.c_str(), c.set, "SECRET");
        ASSERT_EQ(Qv3Adm_CreateUser(admin, &u, 0, &scratch), 0);
        const QV3HANDLE keep = session;
        session = 0;
        EXPECT_EQ(Logon(id.c_str(), "SECRET", c.newPassword), c.rc);
        EXPECT_EQ(+lastBlock.reason, c.reason);
        const bool loggedOn = session != 0;
        if (loggedOn)
            others.push_back(session);
        session = keep;
        EXPECT_EQ(loggedOn, c.rc != 3016);
        if (c.rc != 3016 || !c.newPassword)
            continue;
        // Refused: the password is the old one, and no session was opened for the user.
        const std::string file = store->catalogueFile();
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT (SELECT by_admin FROM passwords WHERE user=?1), "
                               "(SELECT count(*) FROM sessions WHERE user=?1)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 1) << "the password set by the administrator stays";
        EXPECT_EQ(sqlite3_column_int(st, 1), 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (c.reason == 3021) {
            session = 0;
            EXPECT_EQ(Logon(id.c_str(), "SECRET"), 3356) << "the old password still logs on";
            others.push_back(session);
            session = keep;
        }
    }
}

// The demonstration's sets give their users what they are for: operators and viewers log on
// and change their own passwords, only operators may use the administration program;
// VLTRESERVED logs on to nothing.
TEST_F(PrivilegeRules, TheDemonstrationsUsersLogOnAsTheirSetsIntend)
{
    for (auto [id, administers] : {std::pair{"OPER01", true}, std::pair{"CLERK01", false}, std::pair{"LOOKER", false}}) {
        SCOPED_TRACE(id);
        QV3_USER pw = UserRec(id, "", "FIRST");
        ASSERT_EQ(Qv3Adm_UpdateUser(admin, &pw, QV3_USER_CHANGE_PASSWORD, 0, &scratch), 0);
        const QV3HANDLE keep = session;
        session = 0;
        std::string privs;
        EXPECT_EQ(Logon(id, "FIRST", "MINE", qv3test::kLibServer, &privs), 0);
        auto granted = [&](size_t n) { return privs.size() > n && privs[n] == '1'; };
        EXPECT_TRUE(granted(150) && granted(160));
        EXPECT_EQ(granted(100), administers);
        others.push_back(session);
        session = keep;
    }
    QV3_USER reserved = UserRec("SYSTEM1", "VLTRESERVED", "SECRET");
    ASSERT_EQ(Qv3Adm_CreateUser(admin, &reserved, 0, &scratch), 0);
    const QV3HANDLE keep = session;
    session = 0;
    EXPECT_EQ(Logon("SYSTEM1", "SECRET"), 3016);
    EXPECT_EQ(+lastBlock.reason, 3020);
    session = keep;
}


TEST_F(ClientLibs, UnknownAndKnownUsersCostOnePasswordCheckEach)
{
    struct Case {
        const char *user, *password;
    } cases[] = {{"VLTADMIN", "WRONG"}, {"NOBODY", "WRONG"}, {"NOBODY2", "PASSWORD"}, {"VLTADMIN", "PASSWORD"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        const uint64_t before = qv3test::PasswordVerifications();
        Logon(c.user, c.password);
        EXPECT_EQ(qv3test::PasswordVerifications() - before, 1u);
    }
}

TEST_F(ClientLibs, WrongPasswordsDelayFurtherLogonsOfThatUserAWhile)
{
    // A user ID that does not exist is treated alike: the delay says nothing about existence.
    for (const char *user : {"VLTADMIN", "NOBODY"}) {
        SCOPED_TRACE(user);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Logon(user, "WRONG"), 3016);
            EXPECT_EQ(+lastBlock.reason, 3010);
        }
        // Even the right password waits now, without being checked.
        const uint64_t before = qv3test::PasswordVerifications();
        EXPECT_EQ(Logon(user, qv3test::kAdminPassword), 3016);
        EXPECT_EQ(+lastBlock.reason, 6235);
        EXPECT_EQ(qv3test::PasswordVerifications(), before);
    }
    // Another user is not slowed.
    Block b;
    QV3HANDLE h = 0;
    EXPECT_EQ(Qv3VOXLogonTIKU("CLERK01", "WRONG", "OSDOV01", &h, &b), 9942);
    // The storage logon counts and waits alike.
    EXPECT_EQ(Qv3VOXLogonTIKU("VLTADMIN", qv3test::kAdminPassword, "OSDOV01", &h, &b), 9942);

    // The delay grows: 1 second after the third wrong password, 2 after the fourth.
    qv3test::AdvanceServerClock(1);
    EXPECT_EQ(Logon("VLTADMIN", "WRONG"), 3016);
    EXPECT_EQ(+lastBlock.reason, 3010);
    qv3test::AdvanceServerClock(1);
    EXPECT_EQ(Logon("VLTADMIN", qv3test::kAdminPassword), 3016);
    EXPECT_EQ(+lastBlock.reason, 6235);
    qv3test::AdvanceServerClock(1);
    ASSERT_EQ(LogonAdmin(), 0);
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    // A logon clears the count: three more wrong passwords are needed for the next delay.
    EXPECT_EQ(Logon("VLTADMIN", "WRONG"), 3016);
    EXPECT_EQ(LogonAdmin(), 0);
}

TEST_F(ClientLibs, TheDelayIsCappedAndTheAccountNeverLockedForGood)
{
    for (int i = 0; i < 20; ++i) {
        Logon("VLTADMIN", "WRONG");
        qv3test::AdvanceServerClock(3600);  // every attempt after its delay: each one counts
        EXPECT_EQ(+lastBlock.reason, 3010) << i;
    }
    EXPECT_EQ(Logon("VLTADMIN", "WRONG"), 3016);
    qv3test::AdvanceServerClock(299);
    EXPECT_EQ(LogonAdmin(), 3016);
    EXPECT_EQ(+lastBlock.reason, 6235);
    qv3test::AdvanceServerClock(1);
    EXPECT_EQ(LogonAdmin(), 0);
}

namespace {

} // namespace

// Eight programs guess one user's password at the same moment: the rule's allowance is all
// they get, one guess where one is allowed, because the check and the count are one step.
TEST_F(ClientLibs, ParallelGuessesGetNoMoreThanTheDelayAllows)
{
    struct Case {
        const char *what;
        int failures;   // wrong passwords counted before
        int64_t ago;    // seconds since the last of them
        int checked;    // guesses that are checked; the others are told to wait
    } cases[] = {
        {"three wrong passwords, their second of waiting over", 3, 2, 1},
        {"the five-minute cap over", 20, 301, 1},
        {"two wrong passwords: one more is free", 2, 0, 1},
        {"no wrong password yet: three are free", 0, 0, 3},
    };
    constexpr int kPrograms = 8;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t now = vltsrv::ServerNow();
        ExecOutside(store->catalogueFile(), "DELETE FROM logon_failures");
        if (c.failures)
            ExecOutside(store->catalogueFile(), "INSERT INTO logon_failures(user, count, last) VALUES('VLTADMIN', " +
                                            std::to_string(c.failures) + ", " + std::to_string(now - c.ago) + ")");
        // No connection of this program crosses into the others.
        vltsrv::CloseAll();
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kPrograms; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                close(start[1]);
                char go;
                (void)!read(start[0], &go, 1);  // all start together, when the pipe closes
                char srv[9] = "VLTLIB01", usr[9] = "VLTADMIN", pw[9] = "GUESS";
                Block b;
                const int32_t rc = Qv3Ses_Logon(srv, "", usr, pw, nullptr, 0, 0, 1, 0, &b);
                _exit(rc == 3016 && b.reason == 3010 ? 1 : rc == 3016 && b.reason == 6235 ? 2 : 3);
            }
            children.push_back(child);
        }
        close(start[0]);
        close(start[1]);
        int checked = 0, waited = 0;
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            checked += code == 1;
            waited += code == 2;
        }
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(waited, kPrograms - c.checked);
    }
}

// A wrong password stamped in the future (the clock was set back an hour) makes the user wait
// the delay it earned from now on, not until its stamp has come and gone.
TEST_F(ClientLibs, AWrongPasswordStampedInTheFutureCountsFromNow)
{
    const int64_t now = vltsrv::ServerNow();
    ExecOutside(store->catalogueFile(), "INSERT INTO logon_failures(user, count, last) VALUES('VLTADMIN', 5, " +
                                    std::to_string(now + 3600) + ")");
    EXPECT_EQ(LogonAdmin(), 3016);
    EXPECT_EQ(+lastBlock.reason, 6235);
    qv3test::AdvanceServerClock(vltsrv::LogonDelay(5) - 1);
    EXPECT_EQ(LogonAdmin(), 3016);
    EXPECT_EQ(+lastBlock.reason, 6235);
    qv3test::AdvanceServerClock(1);
    EXPECT_EQ(LogonAdmin(), 0);
}


TEST_F(ClientLibs, ALogonWithAPasswordChangeThatAsksForConfirmationChangesNothing)
{
    // Another running program (this test's parent) holds a session of VLTADMIN.
    ExecOutside(store->catalogueFile(), "INSERT INTO sessions(user, pid, started) VALUES('VLTADMIN', " +
                                    std::to_string(getppid()) + ", 0)");
    ASSERT_EQ(Logon("VLTADMIN", "PASSWORD", "NEWPASS1"), 7213);
    // The confirmation takes the password that is still valid: the old one.
    Block ok;
    ASSERT_EQ(Qv3Ses_ConfirmLogon(+lastBlock.data, "VLTADMIN", "PASSWORD", 0, &ok), 0);
    ASSERT_EQ(Logon("VLTADMIN", "PASSWORD", "NEWPASS1"), 0);
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    EXPECT_EQ(Logon("VLTADMIN", "PASSWORD"), 3016);
    EXPECT_EQ(Logon("VLTADMIN", "NEWPASS1"), 0);
}

TEST_F(ClientLibs, AConfirmedLogonEndsTheOtherProgramsSessionAtItsNextCall)
{
    ASSERT_EQ(LogonAdmin(), 0);
    const QV3HANDLE first = session;
    // The other program's session is this one, as the server's table sees it.
    ExecOutside(store->catalogueFile(), "UPDATE sessions SET pid=" + std::to_string(getppid()) +
                                    " WHERE handle=" + std::to_string(first));
    ASSERT_EQ(LogonAdmin(), 7213);
    Block ok;
    ASSERT_EQ(Qv3Ses_ConfirmLogon(+lastBlock.data, "VLTADMIN", "PASSWORD", 0, &ok), 0);
    Block q;
    EXPECT_EQ(Qv3Ses_QueryPlatform(first, 0, &q), 6051);
    session = 0;
    ASSERT_EQ(LogonAdmin(), 0);
}

TEST_F(PrivilegeRules, TheCallersSetIsReadAgainInsideTheChangesTransaction)
{
    const QV3HANDLE helper = LogonAs("HELPER");
    // Another program holds the catalogue's write lock and demotes the helper meanwhile.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(store->catalogueFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QV3_USER demoted{};
    {
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT data FROM records WHERE kind=25 AND key='HELPER'", -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        std::memcpy(&demoted, sqlite3_column_blob(st, 0), sizeof demoted);
        sqlite3_finalize(st);
    }
    std::memset(demoted.privSet, 0, sizeof demoted.privSet);
    std::strcpy(demoted.privSet, "VIEWER");

    // The helper's change starts while it still holds the users privilege, and waits for the lock.
    int32_t rc = -1;
    std::thread change([&] {
        QV3_USER u = UserRec("LATE", "VIEWER", "PW");
        Block b;
        rc = Qv3Adm_CreateUser(helper, &u, 0, &b);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "UPDATE records SET data=? WHERE kind=25 AND key='HELPER'", -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_blob(st, 1, &demoted, sizeof demoted, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    change.join();

    EXPECT_EQ(rc, 6062);
    Block q;
    EXPECT_EQ(Qv3Adm_QueryUsers(admin, "LATE", 0, &q), 6054);
}
