// The library server's catalogue operations for privilege sets, users, user groups, access
// lists, languages, configurations, object servers, catalogue types 1, 22 and 23.
#include "srv_catalog.h"
#include "srv_demo.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>

namespace vltsrv {

namespace {

using namespace catalog_args;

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

bool NoName(const char *name)
{
    return !name || Trim(ArgText(name)).empty();
}

// The stored records of a kind (or the one named) as fixed-size reply records; `adjust`, when
// given, is applied to each reply record after its bytes were copied.
int32_t ReplyKind(int kind, const char *name, size_t size, QV3_RESULT *b, const char *origin,
                  int32_t notFound = RC_NOT_FOUND, bool upper = false, void (*adjust)(uint8_t *) = nullptr)
{
    if (NoName(name)) {
        if (!b)
            return RC_OK;
        // Every record, streamed from the store straight into the reply: each record's bytes
        // are copied once into their place, which grows with the records read (no count first,
        // which would walk every record's pages a second time).
        Transaction t(Catalogue(), false);  // the rows (and a damaged record's key) from one snapshot
        RecordReply reply(size);
        // The records (stored with their keys) take less room than the file holding them:
        // room for that many is reserved, and only what is written is ever taken.
        RecordCursor rows(kind, false);
        reply.Reserve(CatalogueBytes());
        while (rows.Next()) {
            uint8_t *p = reply.Next();
            const size_t bytes = std::min(size, rows.Size());
            if (bytes)
                std::memcpy(p, rows.Data(), bytes);
            if (bytes < size)
                std::memset(p + bytes, 0, size - bytes);
            if (adjust)
                adjust(p);
        }
        t.commit();
        reply.Finish(b, origin);
        return RC_OK;
    }
    std::string key = Trim(ArgText(name));
    if (upper)
        key = Upper(key);
    auto r = GetRecord(kind, key);
    if (!r)
        Fail(notFound);
    uint8_t *p = ReplyRecords(b, size, 1, origin);
    if (p) {
        std::memcpy(p, r->data.data(), std::min(size, r->data.size()));
        if (adjust)
            adjust(p);
    }
    return RC_OK;
}

bool IsBuiltinPrivSet(const std::string &name)
{
    return name == "MAXPRIVS" || name == "VLTRESERVED";
}

bool ValidPrivString(const char *privs, size_t width)
{
    size_t n = strnlen(privs, width);
    if (n >= width)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (privs[i] != '0' && privs[i] != '1')
            return false;
    return true;
}

void UsersReferring(const std::function<bool(const QV3_USER &)> &test, std::vector<StoredRecord> *out)
{
    for (auto &r : ListRecords(kKindUser))
        if (test(Load<QV3_USER>(r.data)))
            out->push_back(r);
}

// An access list as stored: its head record followed by its entries.
struct AccessList {
    QV3_ACCESSLIST head{};
    std::vector<QV3_ACCESSENTRY> entries;
};

AccessList DecodeAccessList(const std::vector<uint8_t> &data)
{
    AccessList l;
    l.head = Load<QV3_ACCESSLIST>(data);
    size_t n = (data.size() - std::min(data.size(), sizeof(QV3_ACCESSLIST))) / sizeof(QV3_ACCESSENTRY);
    l.entries.resize(n);
    if (n)
        std::memcpy(l.entries.data(), data.data() + sizeof(QV3_ACCESSLIST), n * sizeof(QV3_ACCESSENTRY));
    return l;
}

// ---- who may hand out and change privileges ----
// Nobody gets more than the caller holds: a set is handed out (to a user, or through an
// access-list entry) only by a caller who holds every privilege it grants, and a user, group
// or access-list entry that holds more than the caller is not the caller's to change. The
// callers read `s.privs` inside the change's transaction (RequirePriv reads it again there).

std::string UserPrivs(const QV3_USER &u)
{
    return PrivSetPrivileges(Trim(VLT_FIELD(u, privSet)));
}

void RequireGrantable(const Session &s, const std::string &privSet)
{
    if (!PrivsWithin(PrivSetPrivileges(privSet), s.privs))
        Fail(RC_SET_BEYOND_CALLER);
}

void RequireChangeable(const Session &s, const std::string &privs)
{
    if (!PrivsWithin(privs, s.privs))
        Fail(RC_HOLDER_BEYOND_CALLER);
}

// Names of the sets that access-list entries grant to one user (kind 3) or group (kind 2).
std::vector<std::string> SetsGrantedTo(int32_t kind, const std::string &name)
{
    std::vector<std::string> sets;
    for (const StoredRecord &r : ListRecords(kKindAccessList))
        for (const QV3_ACCESSENTRY &e : DecodeAccessList(r.data).entries) {
            std::string who = Trim(VLT_FIELD(e, name));
            if (kind == 3)
                who = Upper(who);
            if (e.kind == kind && who == name)
                sets.push_back(Trim(VLT_FIELD(e, privSet)));
        }
    return sets;
}

// A user ID or group name that access-list entries name already (entries outlive a deleted
// user or group) receives their sets when it comes into being: the caller must hold them.
void RequireGrantsGrantable(const Session &s, int32_t kind, const std::string &name)
{
    for (const std::string &set : SetsGrantedTo(kind, name))
        RequireGrantable(s, set);
}

// A group's members and the sets granted to it: the caller changes or removes them all when
// the group goes away or changes its name.
void RequireGroupChangeable(const Session &s, const std::string &group)
{
    Stmt st(Catalogue().handle(), "SELECT usr FROM members WHERE grp=?");
    st.bind(1, group);
    while (st.step())
        if (auto u = GetRecord(kKindUser, st.str(0)))
            RequireChangeable(s, UserPrivs(Load<QV3_USER>(u->data)));
    for (const std::string &set : SetsGrantedTo(2, group))
        RequireChangeable(s, PrivSetPrivileges(set));
}

// Deleting or demoting a user who holds every privilege needs another such user: the
// installation never loses its last full administrator.
void RequireAnotherFullAccount(const std::string &id)
{
    bool other = false;
    ForEachRecord(kKindUser, [&](const std::string &key, int64_t, const void *data, size_t size) {
        if (other || key == id)
            return;
        QV3_USER u{};
        std::memcpy(&u, data, std::min(sizeof u, size));
        other = GrantsEveryPrivilege(UserPrivs(u));
    });
    if (!other)
        Fail(RC_LAST_FULL_ACCOUNT);
}

} // namespace

// ---- privilege sets -----------------------------------------------------------------------

namespace privsets {

int32_t Query(Session &, const char *name, QV3_RESULT *b)
{
    return ReplyKind(kKindPrivSet, name, sizeof(QV3_PRIVSET), b, "privilege sets", RC_UNKNOWN_PRIVSET);
}

int32_t Create(Session &s, const QV3_PRIVSET *rec)
{
    RequirePriv(s, kPrivPrivSets);
    NeedRecord(rec);
    QV3_PRIVSET r = *rec;
    const std::string name = NameArg(VLT_FIELD(r, name), sizeof r.name - 1, RC_PRIVSET_INVALID);
    if (!ValidPrivString(r.privs, sizeof r.privs))
        Fail(RC_BAD_ARGUMENT);
    VLT_SET(r, name, name);
    VLT_SET(r, description, VLT_FIELD(r, description));
    VLT_SET(r, privs, VLT_FIELD(r, privs));
    Transaction t(Catalogue());
    RequirePriv(s, kPrivPrivSets);
    if (RecordExists(kKindPrivSet, name))
        Fail(RC_PRIVSET_EXISTS);
    InsertRecord(kKindPrivSet, name, 0, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, const char *name)
{
    RequirePriv(s, kPrivPrivSets);
    Need(name);
    const std::string n = Trim(ArgText(name));
    if (IsBuiltinPrivSet(n))
        Fail(RC_BUILTIN);
    if (!RecordExists(kKindPrivSet, n))
        Fail(RC_UNKNOWN_PRIVSET);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivPrivSets);
    if (!RecordExists(kKindPrivSet, n))
        Fail(RC_UNKNOWN_PRIVSET);
    std::vector<StoredRecord> users;
    UsersReferring([&](const QV3_USER &u) { return Trim(VLT_FIELD(u, privSet)) == n; }, &users);
    if (!users.empty())
        Fail(RC_IN_USE);
    // Access-list entries refer to the set by name: a set of that name made later would
    // be handed out through them.
    for (const StoredRecord &r : ListRecords(kKindAccessList))
        for (const QV3_ACCESSENTRY &e : DecodeAccessList(r.data).entries)
            if (Trim(VLT_FIELD(e, privSet)) == n)
                Fail(RC_IN_USE);
    DeleteRecord(kKindPrivSet, n);
    t.commit();
    return RC_OK;
}

} // namespace privsets

// ---- users --------------------------------------------------------------------------------

namespace users {

// Passwords never leave the server: every reply carries this placeholder in the password
// field, and an update that sends it back unchanged keeps the stored password. (The user
// editor needs a non-empty password text to enable OK and may resend what it read.)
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
    RequireGrantsGrantable(s, 3, id);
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
    if ((mask & QV3_USER_CHANGE_PASSWORD) && VLT_FIELD(*rec, password) != kPasswordPlaceholder)
        hash = HashPassword(PasswordArg(VLT_FIELD(*rec, password)));  // before the catalogue is locked
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivUsers);
    auto stored = GetRecord(kKindUser, id);
    if (!stored)
        Fail(RC_NOT_FOUND);
    QV3_USER u = Load<QV3_USER>(stored->data);
    const std::string oldPrivs = UserPrivs(u);
    RequireChangeable(s, oldPrivs);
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
    if (id == s.user)
        Fail(RC_IN_USE);
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivUsers);
    if (id == s.user)  // the session's user ID as it is now (a rename elsewhere is followed)
        Fail(RC_IN_USE);
    auto stored = GetRecord(kKindUser, id);
    if (!stored)
        Fail(RC_NOT_FOUND);
    const std::string privs = UserPrivs(Load<QV3_USER>(stored->data));
    RequireChangeable(s, privs);
    if (GrantsEveryPrivilege(privs))
        RequireAnotherFullAccount(id);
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

// ---- user groups --------------------------------------------------------------------------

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
    // Access-list entries name the group: its members lose what the old name was granted
    // and receive what the new name is granted.
    if (nn != n) {
        RequireGroupChangeable(s, n);
        RequireGrantsGrantable(s, 2, nn);
    }
    QV3_USERGROUP g = Load<QV3_USERGROUP>(stored->data);
    VLT_SET(g, name, nn);
    UpdateRecord(kKindUserGroup, n, nn, &g, sizeof g);
    Stmt(db.handle(), "UPDATE members SET grp=? WHERE grp=?").bind(1, nn).bind(2, n).exec();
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

int32_t AddMember(Session &s, const char *group, const char *user)
{
    RequirePriv(s, kPrivGroups);
    Need(group);
    Need(user);
    const std::string g = Trim(ArgText(group)), u = Upper(Trim(ArgText(user)));
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivGroups);
    CheckPair(g, u);
    // The user is changed, and receives what access lists grant to the group.
    RequireChangeable(s, UserPrivs(Load<QV3_USER>(GetRecord(kKindUser, u)->data)));
    RequireGrantsGrantable(s, 2, g);
    Stmt(db.handle(), "INSERT INTO members(grp, usr) VALUES(?, ?)").bind(1, g).bind(2, u).exec();
    t.commit();
    return RC_OK;
}

int32_t RemoveMember(Session &s, const char *group, const char *user)
{
    RequirePriv(s, kPrivGroups);
    Need(group);
    Need(user);
    const std::string g = Trim(ArgText(group)), u = Upper(Trim(ArgText(user)));
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivGroups);
    CheckPair(g, u);
    RequireChangeable(s, UserPrivs(Load<QV3_USER>(GetRecord(kKindUser, u)->data)));
    Stmt(db.handle(), "DELETE FROM members WHERE grp=? AND usr=?").bind(1, g).bind(2, u).exec();
    if (db.changes() == 0)
        Fail(RC_NOT_FOUND);
    t.commit();
    return RC_OK;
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

// ---- access lists -------------------------------------------------------------------------

namespace accesslists {

namespace {

using List = AccessList;

List Decode(const std::vector<uint8_t> &data)
{
    return DecodeAccessList(data);
}

std::vector<uint8_t> Encode(List l)
{
    l.head.entryCount = static_cast<int32_t>(l.entries.size());
    l.head.entries = nullptr;
    std::vector<uint8_t> out(sizeof(QV3_ACCESSLIST) + l.entries.size() * sizeof(QV3_ACCESSENTRY));
    std::memcpy(out.data(), &l.head, sizeof l.head);
    if (!l.entries.empty())
        std::memcpy(out.data() + sizeof l.head, l.entries.data(), l.entries.size() * sizeof(QV3_ACCESSENTRY));
    return out;
}

bool SameEntry(const QV3_ACCESSENTRY &a, const QV3_ACCESSENTRY &b)
{
    return a.kind == b.kind && (a.kind == 0 || Trim(VLT_FIELD(a, name)) == Trim(VLT_FIELD(b, name)));
}

} // namespace

// Every access list, streamed from the store into the reply: the list records go one after
// the other into the reply's buffer and their entries into a second buffer, each record's
// entry pointer holding its entries' place there; at the end the entries follow the records
// and the pointers are set to where they landed. No record is decoded or kept on its own.
constexpr size_t kPrepareStep = 256 * 1024;

static int32_t QueryAll(QV3_RESULT *b)
{
    constexpr size_t kHead = sizeof(QV3_ACCESSLIST), kEntry = sizeof(QV3_ACCESSENTRY);
    Transaction t(Catalogue(), false);  // the rows from one snapshot
    RecordCursor rows(kKindAccessList, false);
    // The reply (records and entries as stored) takes no more room than the file holding
    // them: that much is allocated (address space only: the pages are taken as they are
    // written). A larger list goes through a buffer of its own and is copied at the end.
    const size_t room = b ? std::min(CatalogueBytes(), RecordReply::kMaxReserved) : 0;
    uint8_t *reply = room ? static_cast<uint8_t *>(AllocReply(room, "access lists")) : nullptr;
    // The room is asked to lie on huge pages (its 2 MB stretches): taking them costs one
    // fault and one clearing per 2 MB instead of per page, and so does giving them back. A
    // system without them, or one that refuses, takes ordinary pages as before.
    if (reply) {
        constexpr uintptr_t kHuge = uintptr_t(2) << 20;
        const uintptr_t a = (reinterpret_cast<uintptr_t>(reply) + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t z = (reinterpret_cast<uintptr_t>(reply) + room) & ~(kHuge - 1);
        if (z > a)
            madvise(reinterpret_cast<void *>(a), z - a, MADV_HUGEPAGE);
    }
    std::vector<uint8_t> spill;   // the records past the room
    // The entries, kept from one list to the next (their pages are taken once).
    static thread_local std::vector<uint8_t> entries;
    entries.clear();
    entries.reserve(room / 4);
    // The reply's pages are taken a stretch at a time ahead of the records written, in one
    // call each instead of one fault per page.
    size_t prepared = 0;
    auto prepare = [reply, room, &prepared](size_t from, size_t to) {
        TakePagesForWriting(reply + from, reply + std::min(to, room));
        prepared = std::max(prepared, std::min(to, room));
    };
    size_t count = 0, bytes = 0;
    try {
        while (b && rows.Next()) {
            const size_t size = rows.Size();
            const size_t n = (size - std::min(size, kHead)) / kEntry;
            QV3_ACCESSLIST h{};
            std::memcpy(&h, rows.Data(), std::min(size, kHead));
            h.entryCount = static_cast<int32_t>(n);
            // The entries' place + 1 (0: none) until they have theirs in the reply.
            h.entries = n ? reinterpret_cast<QV3_ACCESSENTRY *>(entries.size() + 1) : nullptr;
            if (bytes + kHead <= room) {
                if (bytes + kHead > prepared)
                    prepare(prepared, bytes + kHead + kPrepareStep);
                std::memcpy(reply + bytes, &h, kHead);
            } else {
                if (spill.empty() && bytes)
                    spill.assign(reply, reply + bytes);
                spill.insert(spill.end(), reinterpret_cast<const uint8_t *>(&h),
                             reinterpret_cast<const uint8_t *>(&h) + kHead);
            }
            bytes += kHead;
            if (n)
                entries.insert(entries.end(), rows.Data() + kHead, rows.Data() + kHead + n * kEntry);
            ++count;
        }
        while (!b && rows.Next())   // without a block the records are only read (and checked)
            ++count;
        t.commit();
    } catch (...) {
        if (reply)
            ReleaseReply(reply);
        throw;
    }
    if (!b || count == 0) {
        if (reply)
            ReleaseReply(reply);
        return ReplyRecords(b, 1, 0, ""), RC_OK;
    }
    if (spill.empty() && bytes + entries.size() > room)
        spill.assign(reply, reply + bytes);
    if (!spill.empty()) {
        if (reply)
            ReleaseReply(reply);
        reply = nullptr;
        reply = static_cast<uint8_t *>(AllocReply(bytes + entries.size(), "access lists"));
        std::memcpy(reply, spill.data(), bytes);
    }
    uint8_t *e = reply + bytes;
    if (spill.empty())
        prepare(prepared, bytes + entries.size());
    if (!entries.empty())
        std::memcpy(e, entries.data(), entries.size());
    for (size_t i = 0; i < count; ++i) {
        uint8_t *field = reply + i * kHead + offsetof(QV3_ACCESSLIST, entries);
        uintptr_t place;
        std::memcpy(&place, field, sizeof place);
        if (place) {
            auto *p = reinterpret_cast<QV3_ACCESSENTRY *>(e + (place - 1));
            std::memcpy(field, &p, sizeof p);
        }
    }
    b->data = reinterpret_cast<intptr_t>(reply);
    b->count = static_cast<intptr_t>(count);
    return RC_OK;
}

int32_t Query(Session &, const char *name, QV3_RESULT *b)
{
    if (NoName(name))
        return QueryAll(b);
    std::vector<StoredRecord> recs;
    {
        auto r = GetRecord(kKindAccessList, Trim(ArgText(name)));
        if (!r)
            Fail(RC_NOT_FOUND);
        recs.push_back(std::move(*r));
    }
    // One buffer: the list records, then the entries of every list; each record's entry
    // pointer points into the same buffer.
    std::vector<List> lists;
    size_t entries = 0;
    for (auto &r : recs) {
        lists.push_back(Decode(r.data));
        entries += lists.back().entries.size();
    }
    if (!b || lists.empty())
        return ReplyRecords(b, 1, 0, ""), RC_OK;
    size_t size = lists.size() * sizeof(QV3_ACCESSLIST) + entries * sizeof(QV3_ACCESSENTRY);
    auto *p = static_cast<uint8_t *>(AllocReply(size, "access lists"));
    uint8_t *e = p + lists.size() * sizeof(QV3_ACCESSLIST);
    for (size_t i = 0; i < lists.size(); ++i) {
        QV3_ACCESSLIST h = lists[i].head;
        h.entryCount = static_cast<int32_t>(lists[i].entries.size());
        h.entries = h.entryCount ? reinterpret_cast<QV3_ACCESSENTRY *>(e) : nullptr;
        std::memcpy(p + i * sizeof h, &h, sizeof h);
        if (h.entryCount) {
            std::memcpy(e, lists[i].entries.data(), lists[i].entries.size() * sizeof(QV3_ACCESSENTRY));
            e += lists[i].entries.size() * sizeof(QV3_ACCESSENTRY);
        }
    }
    b->data = reinterpret_cast<intptr_t>(p);
    b->count = static_cast<intptr_t>(lists.size());
    return RC_OK;
}

int32_t Apply(Session &s, const char *name, const char *description, int32_t action, const QV3_ACCESSENTRY *entries,
              int32_t count)
{
    RequirePriv(s, kPrivAccessLists);
    Need(name);
    if (count < 0 || (count > 0 && !entries) || action < 1 || action > 3)
        Fail(RC_BAD_ARGUMENT);
    for (int32_t i = 0; i < count; ++i)
        if (entries[i].cb != static_cast<int32_t>(sizeof(QV3_ACCESSENTRY)))
            Fail(RC_BAD_ARGUMENT);
    const std::string n = NameArg(ArgText(name), 17);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivAccessLists);
    // An entry that grants more than the caller holds is not the caller's to remove or change.
    auto changeable = [&](const QV3_ACCESSENTRY &e) {
        RequireChangeable(s, PrivSetPrivileges(Trim(VLT_FIELD(e, privSet))));
    };
    if (action == 3) {
        auto r = GetRecord(kKindAccessList, n);
        if (!r)
            Fail(RC_NOT_FOUND);
        for (const QV3_ACCESSENTRY &e : Decode(r->data).entries)
            changeable(e);
        DeleteRecord(kKindAccessList, n);
        t.commit();
        return RC_OK;
    }
    List l;
    if (action == 2) {
        auto r = GetRecord(kKindAccessList, n);
        if (!r)
            Fail(RC_NOT_FOUND);
        l = Decode(r->data);
    } else {
        l.head.cb = sizeof l.head;
        VLT_SET(l.head, name, n);
    }
    VLT_SET(l.head, description, ArgText(description, 255));
    for (int32_t i = 0; i < count; ++i) {
        QV3_ACCESSENTRY e = entries[i];
        if (e.kind != 0 && e.kind != 2 && e.kind != 3)
            Fail(RC_BAD_ARGUMENT);
        auto same = [&](const QV3_ACCESSENTRY &x) { return SameEntry(x, e); };
        for (const QV3_ACCESSENTRY &old : l.entries)
            if (same(old))
                changeable(old);
        l.entries.erase(std::remove_if(l.entries.begin(), l.entries.end(), same), l.entries.end());
        if (e.state == 3)
            continue;
        const std::string who = Trim(VLT_FIELD(e, name));
        if (e.kind == 3 && !RecordExists(kKindUser, Upper(who)))
            Fail(RC_NOT_FOUND);
        if (e.kind == 2 && !RecordExists(kKindUserGroup, who))
            Fail(RC_NOT_FOUND);
        if (!RecordExists(kKindPrivSet, Trim(VLT_FIELD(e, privSet))))
            Fail(RC_UNKNOWN_PRIVSET);
        RequireGrantable(s, Trim(VLT_FIELD(e, privSet)));
        e.cb = sizeof e;
        e.state = 0;
        l.entries.push_back(e);
    }
    std::vector<uint8_t> blob = Encode(l);
    if (action == 1) {
        const int64_t number = NextNumber(kKindAccessList);
        reinterpret_cast<QV3_ACCESSLIST *>(blob.data())->number = static_cast<int32_t>(number);
        InsertRecord(kKindAccessList, n, number, blob.data(), blob.size());
    } else {
        UpdateRecord(kKindAccessList, n, n, blob.data(), blob.size());
    }
    t.commit();
    return RC_OK;
}

} // namespace accesslists

// ---- catalogue type 1 ---------------------------------------------------------------------

namespace entity1 {

int32_t List(Session &, QV3_RESULT *b)
{
    return ReplyKind(kKindEntity1, nullptr, sizeof(QV3_ENTITY1), b, "type-1 objects");
}

int32_t Create(Session &s, const QV3_ENTITY1 *rec)
{
    RequirePriv(s, kPrivEntity1);
    NeedRecord(rec);
    QV3_ENTITY1 r = *rec;
    const std::string n = NameArg(VLT_FIELD(r, name), 8);
    VLT_SET(r, name, n);
    VLT_SET(r, text, VLT_FIELD(r, text));
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity1);
    if (r.number == 0)
        r.number = static_cast<int16_t>(NextNumber(kKindEntity1));
    InsertRecord(kKindEntity1, n, r.number, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Update(Session &s, const QV3_ENTITY1 *rec)
{
    RequirePriv(s, kPrivEntity1);
    NeedRecord(rec);
    const std::string n = Trim(VLT_FIELD(*rec, name));
    // Read and written in one transaction: a change of another program in between is kept.
    Transaction t(Catalogue());
    RequirePriv(s, kPrivEntity1);
    auto stored = GetRecord(kKindEntity1, n);
    if (!stored)
        Fail(RC_NOT_FOUND);
    QV3_ENTITY1 r = Load<QV3_ENTITY1>(stored->data);
    VLT_SET(r, text, VLT_FIELD(*rec, text));
    UpdateRecord(kKindEntity1, n, n, &r, sizeof r);
    t.commit();
    return RC_OK;
}

} // namespace entity1

// ---- languages ----------------------------------------------------------------------------

namespace languages {

namespace {

// The language that a stored record of the kind names as its own.
template <class R>
bool OwnLanguageOf(int kind, const std::string &code)
{
    for (const StoredRecord &r : ListRecords(kind)) {
        const R rec = Load<R>(r.data);
        if (Trim(VLT_FIELD(rec, language)) == code)
            return true;
    }
    return false;
}

// A language is in use while texts are kept in it (names of key fields, names and texts of
// index classes) or while a key field, an index class or a configuration names it as its own:
// deleting it would drop those texts or leave the objects naming a language that is gone.
bool InUse(const std::string &code)
{
    Stmt st(Catalogue().handle(), "SELECT 1 FROM texts WHERE language=? LIMIT 1");
    st.bind(1, code);
    return st.step() || OwnLanguageOf<QV3_KEYFIELD>(kKindKeyField, code) ||
           OwnLanguageOf<QV3_INDEXCLASS>(kKindIndexClass, code) ||
           OwnLanguageOf<QV3_LIBSRVCONFIG>(kKindLibSrvConfig, code);
}

} // namespace

int32_t Query(Session &, QV3_RESULT *b)
{
    return ReplyKind(kKindLanguage, nullptr, sizeof(QV3_LANGUAGE), b, "languages");
}

int32_t Apply(Session &s, int32_t action, const char *code, const char *name)
{
    RequirePriv(s, kPrivServers);
    Need(code);
    if (action < 1 || action > 3)
        Fail(RC_BAD_ARGUMENT);
    const std::string c = Upper(NameArg(ArgText(code), 3));
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivServers);
    if (action == 3) {
        if (c == "ENU")
            Fail(RC_BUILTIN);
        if (!RecordExists(kKindLanguage, c))
            Fail(RC_NOT_FOUND);
        if (InUse(c))
            Fail(RC_LANGUAGE_IN_USE);
        DeleteRecord(kKindLanguage, c);
        t.commit();
        return RC_OK;
    }
    Need(name);
    // Language names are unique as well: the system keys its language lists by name.
    const std::string n = NameArg(ArgText(name), 32, RC_LANGUAGE_NAME_INVALID);
    {
        Stmt st(db.handle(), "SELECT key FROM records WHERE kind=? AND name=?");
        st.bind(1, kKindLanguage).bind(2, n);
        if (st.step() && st.str(0) != c)
            Fail(RC_LANGUAGE_NAME_EXISTS);
    }
    if (action == 1 && RecordExists(kKindLanguage, c))
        Fail(RC_EXISTS);
    QV3_LANGUAGE l{};
    VLT_SET(l, code, c);
    VLT_SET(l, name, n);
    if (action == 1) {
        InsertRecord(kKindLanguage, c, 0, &l, sizeof l, &n);
    } else {
        UpdateRecord(kKindLanguage, c, c, &l, sizeof l);
        SetRecordName(kKindLanguage, c, n);
    }
    t.commit();
    return RC_OK;
}

} // namespace languages

// ---- library-server configurations ---------------------------------------------------------

namespace configs {

int32_t Query(Session &, QV3_RESULT *b)
{
    return ReplyKind(kKindLibSrvConfig, nullptr, sizeof(QV3_LIBSRVCONFIG), b, "library-server configurations");
}

int32_t Create(Session &s, const QV3_LIBSRVCONFIG *rec)
{
    RequirePriv(s, kPrivServers);
    NeedRecord(rec);
    QV3_LIBSRVCONFIG r = *rec;
    const std::string n = NameArg(VLT_FIELD(r, name), 16);
    VLT_SET(r, name, n);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivServers);
    InsertRecord(kKindLibSrvConfig, n, 0, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Update(Session &s, const QV3_LIBSRVCONFIG *rec)
{
    RequirePriv(s, kPrivServers);
    NeedRecord(rec);
    QV3_LIBSRVCONFIG r = *rec;
    const std::string n = Trim(VLT_FIELD(r, name));
    if (n == "TALCONFIG")
        Fail(RC_TALCONFIG);
    VLT_SET(r, name, n);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivServers);
    if (!RecordExists(kKindLibSrvConfig, n))
        Fail(RC_CONFIG_NOT_FOUND);
    UpdateRecord(kKindLibSrvConfig, n, n, &r, sizeof r);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, const char *name)
{
    RequirePriv(s, kPrivServers);
    Need(name);
    const std::string n = Trim(ArgText(name));
    if (n == "TALCONFIG")
        Fail(RC_TALCONFIG);
    Transaction t(Catalogue());
    RequirePriv(s, kPrivServers);
    if (!RecordExists(kKindLibSrvConfig, n))
        Fail(RC_CONFIG_NOT_FOUND);
    DeleteRecord(kKindLibSrvConfig, n);
    t.commit();
    return RC_OK;
}

} // namespace configs

// ---- object servers -------------------------------------------------------------------------

namespace objservers {

bool IsDefined(const std::string &name)
{
    return RecordExists(kKindObjServer, name);
}

int32_t Query(Session &, QV3_RESULT *b)
{
    return ReplyKind(kKindObjServer, nullptr, sizeof(QV3_OBJSERVER), b, "object servers");
}

int32_t Apply(Session &s, const QV3_OBJSERVER *rec, const char *name, int32_t action)
{
    RequirePriv(s, kPrivServers);
    NeedRecord(rec);
    if (action < 1 || action > 3)
        Fail(RC_BAD_ARGUMENT);
    QV3_OBJSERVER r = *rec;
    const std::string current = NameArg(VLT_FIELD(r, name), 26);
    // The configured-server list separates its fields with blanks: a name with a blank inside
    // could never be configured there.
    auto blankInside = [](const std::string &n) { return n.find_first_of(" \t") != std::string::npos; };
    if (action == 1 && blankInside(current))
        Fail(RC_BAD_NAME);
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivServers);
    if (action == 1) {
        if (RecordExists(kKindObjServer, current))
            Fail(RC_OBJSERVER_EXISTS);
        const int64_t number = NextNumber(kKindObjServer);
        r.value = static_cast<int16_t>(number);
        VLT_SET(r, name, current);
        InsertRecord(kKindObjServer, current, number, &r, sizeof r);
    } else if (action == 2) {
        auto stored = GetRecord(kKindObjServer, current);
        if (!stored)
            Fail(RC_OBJSERVER_NOT_FOUND);
        std::string newName = Trim(ArgText(name));
        if (newName.empty())
            newName = current;
        if (newName.size() > 26 || (newName != current && blankInside(newName)))
            Fail(RC_BAD_NAME);
        if (newName != current && RecordExists(kKindObjServer, newName))
            Fail(RC_OBJSERVER_EXISTS);
        r.value = Load<QV3_OBJSERVER>(stored->data).value;  // the server's number stays
        VLT_SET(r, name, newName);
        UpdateRecord(kKindObjServer, current, newName, &r, sizeof r);
        if (newName != current) {
            Stmt(db.handle(), "UPDATE links SET server=? WHERE server=?").bind(1, newName).bind(2, current).exec();
            std::vector<StoredRecord> users;
            UsersReferring([&](const QV3_USER &u) { return Trim(VLT_FIELD(u, objServer)) == current; }, &users);
            for (auto &ur : users) {
                QV3_USER u = Load<QV3_USER>(ur.data);
                VLT_SET(u, objServer, newName);
                UpdateRecord(kKindUser, ur.key, ur.key, &u, sizeof u);
            }
        }
    } else {
        std::vector<StoredRecord> users;
        UsersReferring([&](const QV3_USER &u) { return Trim(VLT_FIELD(u, objServer)) == current; }, &users);
        if (!users.empty())
            Fail(RC_IN_USE);
        if (!RecordExists(kKindObjServer, current))
            Fail(RC_OBJSERVER_NOT_FOUND);
        DeleteRecord(kKindObjServer, current);
        Stmt(db.handle(), "DELETE FROM links WHERE server=?").bind(1, current).exec();
    }
    t.commit();
    return RC_OK;
}

int32_t Linked(Session &, const char *server, QV3_RESULT *b)
{
    Need(server);
    const std::string n = Trim(ArgText(server));
    if (!IsDefined(n))
        Fail(RC_OBJSERVER_NOT_FOUND);
    std::vector<std::pair<int64_t, std::string>> links;
    Stmt st(Catalogue().handle(), "SELECT number, entity FROM links WHERE server=? ORDER BY entity");
    st.bind(1, n);
    while (st.step())
        links.emplace_back(st.i64(0), st.str(1));
    if (!b)
        return RC_OK;
    if (links.empty()) {
        b->data = 0;
        b->count = 0;
        return RC_OK;
    }
    auto *p = static_cast<uint8_t *>(
        AllocReply(QV3_ENTITY1LINK_HEADER + links.size() * sizeof(QV3_ENTITY1LINK), "storage-entity-1 registrations"));
    for (size_t i = 0; i < links.size(); ++i) {
        QV3_ENTITY1LINK e{};
        e.number = static_cast<int16_t>(links[i].first);
        VLT_SET(e, name, links[i].second);
        std::memcpy(p + QV3_ENTITY1LINK_HEADER + i * sizeof e, &e, sizeof e);
    }
    b->data = reinterpret_cast<intptr_t>(p);
    b->count = static_cast<intptr_t>(links.size());
    return RC_OK;
}

int32_t SetLink(Session &s, int32_t action, const char *server, const char *entity)
{
    RequirePriv(s, kPrivServers);
    Need(server);
    Need(entity);
    if (action != 1 && action != 3)
        Fail(RC_BAD_ARGUMENT);
    const std::string n = Trim(ArgText(server));
    const std::string e = NameArg(ArgText(entity), 84);
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivServers);
    if (!IsDefined(n))
        Fail(RC_OBJSERVER_NOT_FOUND);
    if (action == 1) {
        Stmt(db.handle(), "INSERT INTO links(server, entity) VALUES(?, ?)").bind(1, n).bind(2, e).exec();
    } else {
        Stmt(db.handle(), "DELETE FROM links WHERE server=? AND entity=?").bind(1, n).bind(2, e).exec();
        if (db.changes() == 0)
            Fail(RC_NOT_FOUND);
    }
    t.commit();
    return RC_OK;
}

} // namespace objservers

// ---- configured servers ---------------------------------------------------------------------

int32_t ListServers(void *buffer, int32_t size, QV3_RESULT *b)
{
    if (!b || size < 0)
        Fail(RC_BAD_ARGUMENT);
    const std::vector<ServerEntry> servers = ConfiguredServers();
    const size_t need = servers.size() * sizeof(QV3_SERVERENTRY);
    if (!buffer || static_cast<size_t>(size) < need) {
        b->data = static_cast<intptr_t>(servers.size());
        Fail(RC_BUFFER_TOO_SMALL);
    }
    auto *p = static_cast<uint8_t *>(buffer);
    std::memset(p, 0, static_cast<size_t>(size));
    for (size_t i = 0; i < servers.size(); ++i) {
        QV3_SERVERENTRY e{};
        VLT_SET(e, name, servers[i].name);
        VLT_SET(e, serverKind, servers[i].kind);
        std::memcpy(p + i * sizeof e, &e, sizeof e);
    }
    // The entries stay in the caller's buffer: data points at it, it is no reply to release.
    b->data = reinterpret_cast<intptr_t>(buffer);
    b->count = static_cast<intptr_t>(servers.size());
    return RC_OK;
}

} // namespace vltsrv
