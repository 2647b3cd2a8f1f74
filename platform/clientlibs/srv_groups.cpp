// The library server's user groups and their members.
#include "srv_catalog_shared.h"
#include "srv_grants.h"

#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace groups {

int32_t Query(Session &, const char *name, QV3_RESULT *b)
{
    return ReplyKind(kKindUserGroup, name, sizeof(QV3_USERGROUP), b, "user groups");
}

int32_t Create(Session &s, const char *name)
{
    RequirePriv(s, kPrivGroups);
    Need(name);
    const std::string n = NameArg(ArgText(name), 26);
    QV3_USERGROUP g{};
    g.cb = sizeof g;
    Transaction t(Catalogue());
    RequirePriv(s, kPrivGroups);
    // Access-list entries kept under that name grant their sets to the new group: creating
    // it hands them out.
    RequireGrantsGrantable(s, 2, n);
    const int64_t number = NextNumber(kKindUserGroup);
    g.number = static_cast<int32_t>(number);
    VLT_SET(g, name, n);
    InsertRecord(kKindUserGroup, n, number, &g, sizeof g);
    t.commit();
    return RC_OK;
}

int32_t Rename(Session &s, const char *name, const char *newName)
{
    RequirePriv(s, kPrivGroups);
    Need(name);
    Need(newName);
    const std::string n = Trim(ArgText(name));
    const std::string nn = NameArg(ArgText(newName), 26);
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivGroups);
    auto stored = GetRecord(kKindUserGroup, n);
    if (!stored)
        Fail(RC_NOT_FOUND);
    // Access-list entries name the group: they follow the new name, and entries that a name
    // outlived (in a catalogue written before renames carried over) grant the new name theirs.
    if (nn != n) {
        RequireGroupChangeable(s, n);
        RequireGrantsGrantable(s, 2, nn);
    }
    QV3_USERGROUP g = Load<QV3_USERGROUP>(stored->data);
    VLT_SET(g, name, nn);
    UpdateRecord(kKindUserGroup, n, nn, &g, sizeof g);
    Stmt(db.handle(), "UPDATE members SET grp=? WHERE grp=?").bind(1, nn).bind(2, n).exec();
    RenameEntries(2, n, nn);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, const char *name)
{
    RequirePriv(s, kPrivGroups);
    Need(name);
    const std::string n = Trim(ArgText(name));
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivGroups);
    if (!RecordExists(kKindUserGroup, n))
        Fail(RC_NOT_FOUND);
    RequireGroupChangeable(s, n);
    // An access-list entry names the group: a group made later under that name would receive
    // what it grants.
    RequireUnnamed(kKindUserGroup, n, {[&] {
                       return AccessListWithEntry([&](const QV3_ACCESSENTRY &e) { return e.kind == 2 && EntryName(e) == n; });
                   }});
    DeleteRecord(kKindUserGroup, n);
    Stmt(db.handle(), "DELETE FROM members WHERE grp=?").bind(1, n).exec();
    t.commit();
    return RC_OK;
}

static void CheckPair(const std::string &g, const std::string &u)
{
    if (!RecordExists(kKindUserGroup, g) || !RecordExists(kKindUser, u))
        Fail(RC_NOT_FOUND);
}

// A change of one membership: both names given, the group and the user there, and the user
// within what the caller may change (everything the user holds counts, the group's own grants
// too: taking the user out of the group takes them away), all checked inside the writing
// transaction; `apply` makes the change in it.
template <class Apply>
static int32_t ChangeMembership(Session &s, const char *group, const char *user, Apply apply)
{
    RequirePriv(s, kPrivGroups);
    Need(group);
    Need(user);
    const std::string g = Trim(ArgText(group)), u = Upper(Trim(ArgText(user)));
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivGroups);
    CheckPair(g, u);
    RequireChangeable(s, HeldPrivileges(Load<QV3_USER>(GetRecord(kKindUser, u)->data)));
    apply(db, g, u);
    t.commit();
    return RC_OK;
}

int32_t AddMember(Session &s, const char *group, const char *user)
{
    return ChangeMembership(s, group, user, [&](Db &db, const std::string &g, const std::string &u) {
        // The user receives what access lists grant to the group.
        RequireGrantsGrantable(s, 2, g);
        Stmt(db.handle(), "INSERT INTO members(grp, usr) VALUES(?, ?)").bind(1, g).bind(2, u).exec();
    });
}

int32_t RemoveMember(Session &s, const char *group, const char *user)
{
    return ChangeMembership(s, group, user, [](Db &db, const std::string &g, const std::string &u) {
        Stmt(db.handle(), "DELETE FROM members WHERE grp=? AND usr=?").bind(1, g).bind(2, u).exec();
        if (db.changes() == 0)
            Fail(RC_NOT_FOUND);
    });
}

int32_t Members(Session &, const char *group, QV3_RESULT *b)
{
    if (NoName(group))
        Fail(RC_BAD_NAME);
    const std::string g = Trim(ArgText(group));
    if (!RecordExists(kKindUserGroup, g))
        Fail(RC_NOT_FOUND);
    std::vector<std::string> names;
    Stmt st(Catalogue().handle(), "SELECT usr FROM members WHERE grp=? ORDER BY usr");
    st.bind(1, g);
    while (st.step())
        names.push_back(st.str(0));
    uint8_t *p = ReplyRecords(b, sizeof(QV3_USERGROUP), names.size(), "members of a group");
    for (size_t i = 0; i < names.size(); ++i) {
        QV3_USERGROUP m{};
        m.cb = sizeof m;
        VLT_SET(m, name, names[i]);
        std::memcpy(p + i * sizeof m, &m, sizeof m);
    }
    return RC_OK;
}

} // namespace groups

} // namespace vltsrv
