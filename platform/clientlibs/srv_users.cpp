// The library server's users.
#include "srv_catalog_shared.h"
#include "srv_grants.h"

#include <cstddef>
#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace {

// A user ID: 1 to 8 letters, digits, '$', '#' or '@' (upper-cased).
std::string UserIdArg(const std::string &raw)
{
    std::string id = Upper(Trim(raw));
    if (id.empty() || id.size() > 8)
        Fail(RC_USER_ID_INVALID);
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '#' || c == '@'))
            Fail(RC_USER_ID_INVALID);
    return id;
}

std::string PasswordArg(const std::string &raw)
{
    std::string p = NormalisePassword(raw);
    if (p.empty() || p.size() > 8)
        Fail(RC_PASSWORD_INVALID);
    return p;
}

bool Linked(const std::string &server, const std::string &entity)
{
    Stmt st(Catalogue().handle(), "SELECT 1 FROM links WHERE server=? AND entity=?");
    st.bind(1, server).bind(2, entity);
    return st.step();
}

// The user's object server must be defined and the collection registered for it.
void CheckUserPlacement(const QV3_USER &u)
{
    const std::string server = Trim(VLT_FIELD(u, objServer));
    const std::string collection = Trim(VLT_FIELD(u, collection));
    if (server.empty())
        return;
    if (!RecordExists(kKindObjServer, server))
        Fail(RC_USER_OBJSERVER);
    if (!collection.empty() && !Linked(server, collection))
        Fail(RC_USER_COLLECTION);
}

} // namespace

namespace catalog_args {

void UsersReferring(const std::function<bool(const QV3_USER &)> &test, std::vector<StoredRecord> *out)
{
    for (auto &r : ListRecords(kKindUser))
        if (test(Load<QV3_USER>(r.data)))
            out->push_back(r);
}

} // namespace catalog_args

namespace users {

// Passwords never leave the server: every reply carries this placeholder in the password
// field. An update changes the password exactly when its mask says so, whatever the text:
// the placeholder's own text typed as a password is a password like any other.
const char *const kPasswordPlaceholder = "********";

int32_t Query(Session &, const char *name, QV3_RESULT *b)
{
    return ReplyKind(kKindUser, name, sizeof(QV3_USER), b, "users", RC_NOT_FOUND, true, [](uint8_t *rec) {
        CopyField(reinterpret_cast<char *>(rec + offsetof(QV3_USER, password)), sizeof(QV3_USER::password),
                  kPasswordPlaceholder);
    });
}

int32_t Create(Session &s, const QV3_USER *rec)
{
    RequirePriv(s, kPrivUsers);
    NeedRecord(rec);
    QV3_USER u = *rec;
    const std::string id = UserIdArg(VLT_FIELD(u, id));
    if (RecordExists(kKindUser, id))
        Fail(RC_USER_ID_EXISTS);
    const std::string password = PasswordArg(VLT_FIELD(u, password));
    const std::string privSet = Trim(VLT_FIELD(u, privSet));
    VLT_SET(u, objServer, Trim(VLT_FIELD(u, objServer)));
    VLT_SET(u, collection, Trim(VLT_FIELD(u, collection)));
    VLT_SET(u, id, id);
    VLT_SET(u, newId, "");
    VLT_SET(u, password, "");
    VLT_SET(u, privSet, privSet);
    // Hashing takes long: it is done before the catalogue is locked for the change.
    const std::string hash = HashPassword(password);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivUsers);
    if (RecordExists(kKindUser, id))
        Fail(RC_USER_ID_EXISTS);
    if (!RecordExists(kKindPrivSet, privSet))
        Fail(RC_PRIVSET_INVALID);
    RequireGrantable(s, privSet);
    // The new user receives, besides the set, what access lists grant to the ID and to
    // everyone: all of it is handed out.
    if (!PrivsWithin(AccessGrants().HeldBy(id, PrivSetPrivileges(privSet)), s.privs))
        Fail(RC_SET_BEYOND_CALLER);
    CheckUserPlacement(u);
    InsertRecord(kKindUser, id, 0, &u, sizeof u);
    StoreUserPasswordHash(id, hash, true);
    t.commit();
    return RC_OK;
}

int32_t Update(Session &s, const QV3_USER *rec, int32_t mask)
{
    RequirePriv(s, kPrivUsers);
    NeedRecord(rec);
    const std::string id = Upper(Trim(VLT_FIELD(*rec, id)));
    std::string newId = Trim(VLT_FIELD(*rec, newId));
    newId = newId.empty() ? id : UserIdArg(newId);
    std::string hash;
    if (mask & QV3_USER_CHANGE_PASSWORD)
        hash = HashPassword(PasswordArg(VLT_FIELD(*rec, password)));  // before the catalogue is locked
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivUsers);
    auto stored = GetRecord(kKindUser, id);
    if (!stored)
        Fail(RC_NOT_FOUND);
    QV3_USER u = Load<QV3_USER>(stored->data);
    const std::string oldPrivs = UserPrivs(u);
    RequireChangeable(s, HeldPrivileges(u));
    VLT_SET(u, folder, VLT_FIELD(*rec, folder));
    VLT_SET(u, secondId, VLT_FIELD(*rec, secondId));
    if (mask & QV3_USER_CHANGE_PRIVSET) {
        const std::string privSet = Trim(VLT_FIELD(*rec, privSet));
        if (!RecordExists(kKindPrivSet, privSet))
            Fail(RC_PRIVSET_INVALID);
        RequireGrantable(s, privSet);
        if (GrantsEveryPrivilege(oldPrivs) && !GrantsEveryPrivilege(PrivSetPrivileges(privSet)))
            RequireAnotherFullAccount(id);
        VLT_SET(u, privSet, privSet);
    }
    if (mask & (QV3_USER_CHANGE_OBJSERVER | QV3_USER_CHANGE_COLLECTION)) {
        VLT_SET(u, objServer, Trim(VLT_FIELD(*rec, objServer)));
        VLT_SET(u, collection, Trim(VLT_FIELD(*rec, collection)));
        CheckUserPlacement(u);
    }
    if (newId != id) {
        if (RecordExists(kKindUser, newId))
            Fail(RC_USER_ID_EXISTS);
        RequireGrantsGrantable(s, 3, newId);
    }
    VLT_SET(u, id, newId);
    UpdateRecord(kKindUser, id, newId, &u, sizeof u);
    if (newId != id) {
        Stmt(db.handle(), "UPDATE passwords SET user=? WHERE user=?").bind(1, newId).bind(2, id).exec();
        Stmt(db.handle(), "UPDATE members SET usr=? WHERE usr=?").bind(1, newId).bind(2, id).exec();
        // The access-list entries for the user follow the new ID.
        RenameEntries(3, id, newId);
        // The user's open sessions go on under the new ID.
        Stmt(db.handle(), "UPDATE sessions SET user=? WHERE user=?").bind(1, newId).bind(2, id).exec();
    }
    if (!hash.empty())
        StoreUserPasswordHash(newId, hash, newId != s.user && id != s.user);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, const char *name)
{
    RequirePriv(s, kPrivUsers);
    Need(name);
    const std::string id = Upper(Trim(ArgText(name)));
    // The session's own user ID stays while the session uses it (referrer type 0: the logon).
    if (id == s.user)
        FailInUse(kKindUser, id, 0, "");
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivUsers);
    if (id == s.user)  // the session's user ID as it is now (a rename elsewhere is followed)
        FailInUse(kKindUser, id, 0, "");
    auto stored = GetRecord(kKindUser, id);
    if (!stored)
        Fail(RC_NOT_FOUND);
    const QV3_USER u = Load<QV3_USER>(stored->data);
    const std::string privs = UserPrivs(u);
    RequireChangeable(s, HeldPrivileges(u));
    if (GrantsEveryPrivilege(privs))
        RequireAnotherFullAccount(id);
    // An access-list entry names the user: a user made later under that ID would receive
    // what it grants.
    RequireUnnamed(kKindUser, id, {[&] {
                       return AccessListWithEntry([&](const QV3_ACCESSENTRY &e) { return e.kind == 3 && EntryName(e) == id; });
                   }});
    DeleteRecord(kKindUser, id);
    Stmt(db.handle(), "DELETE FROM passwords WHERE user=?").bind(1, id).exec();
    Stmt(db.handle(), "DELETE FROM members WHERE usr=?").bind(1, id).exec();
    // The user's open sessions end: their next call answers that they are not logged on.
    Stmt(db.handle(), "DELETE FROM sessions WHERE user=?").bind(1, id).exec();
    t.commit();
    return RC_OK;
}

int32_t GroupsOf(Session &, const char *user, QV3_RESULT *b)
{
    Need(user);
    const std::string id = Upper(Trim(ArgText(user)));
    if (!RecordExists(kKindUser, id))
        Fail(RC_NOT_FOUND);
    std::vector<StoredRecord> groups;
    Stmt st(Catalogue().handle(), "SELECT grp FROM members WHERE usr=? ORDER BY grp");
    st.bind(1, id);
    while (st.step())
        if (auto g = GetRecord(kKindUserGroup, st.str(0)))
            groups.push_back(std::move(*g));
    uint8_t *p = ReplyRecords(b, sizeof(QV3_USERGROUP), groups.size(), "groups of a user");
    for (size_t i = 0; i < groups.size(); ++i)
        std::memcpy(p + i * sizeof(QV3_USERGROUP), groups[i].data.data(),
                    std::min(sizeof(QV3_USERGROUP), groups[i].data.size()));
    return RC_OK;
}

} // namespace users

} // namespace vltsrv
