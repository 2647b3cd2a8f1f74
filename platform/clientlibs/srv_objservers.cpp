// The object servers defined on the library server and the storage entities of type 1
// registered for them.
#include "srv_catalog_shared.h"
#include "objserver/storage_references.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace vltsrv {

using namespace catalog_args;

namespace objservers {

// The object type code of a registration (a server pair), as the administration program shows it.
constexpr int kKindServerPair = 28;

bool IsDefined(const std::string &name)
{
    return RecordExists(kKindObjServer, name);
}

bool IsLinked(const std::string &server, const std::string &collection)
{
    Stmt st(Catalogue().handle(), "SELECT 1 FROM links WHERE server=? AND entity=?");
    st.bind(1, server).bind(2, collection);
    return st.step();
}

int32_t Query(Session &, QV3_RESULT *b)
{
    return ReplyKind(kKindObjServer, nullptr, sizeof(QV3_OBJSERVER), b, "object servers");
}

int32_t Apply(Session &s, const QV3_OBJSERVER *rec, const char *name, int32_t action, QV3_RESULT *b)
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
    // A rename or a delete asks the other object servers' databases: those still to follow an
    // earlier rename follow it first.
    if (action != 1)
        vltstor::CarryOverNoted();
    // The other object servers' databases are changed beside the catalogue (a rename), and
    // committed after it: the catalogue's commit decides, and notes which servers are to follow,
    // so that a database that fails to commit its part follows when its server is next opened.
    // Declared before the catalogue's transaction, so that they end after it.
    vltstor::StoreChanges references;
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
            // So do the index classes that have it as their first object server.
            RenameFirstServer(current, newName);
            // The other servers' server references follow the new name (and it is noted which).
            vltstor::RenameServerReferences(references, current, newName);
        }
    } else {
        auto stored = GetRecord(kKindObjServer, current);
        if (!stored)
            Fail(RC_OBJSERVER_NOT_FOUND);
        // Users, and index classes (their first server by name, the others by number in their
        // extension items), name object servers.
        const std::string number = std::to_string(Load<QV3_OBJSERVER>(stored->data).value);
        RequireUnnamed(kKindObjServer, current,
                       {[&] {
                            return UserReferring([&](const QV3_USER &u) { return Trim(VLT_FIELD(u, objServer)) == current; });
                        },
                        // Nor while another object server's server reference names it (the report
                        // names the reference and the server that keeps it).
                        [&]() -> MaybeReferrer {
                            if (auto r = vltstor::ReferenceToServer(current))
                                return Referrer{r->type, r->name + " on " + r->server};
                            return std::nullopt;
                        },
                        [&] { return IndexClassNamingServer(current); },
                        [&] { return ClassExtensionNaming(4, {1, 3, 5}, number); }});
        DeleteRecord(kKindObjServer, current);
        Stmt(db.handle(), "DELETE FROM links WHERE server=?").bind(1, current).exec();
    }
    t.commit();
    // A database that cannot commit its part once the catalogue has (its disk failed in between)
    // keeps its reference under the old name until its server is next opened: the rename stands,
    // and the answer says which servers are behind.
    const std::vector<std::string> behind = references.commit();
    if (behind.empty())
        return RC_OK;
    std::string names;
    for (const std::string &server : behind)
        names += (names.empty() ? "" : ", ") + server;
    try {
        ReplyText(b, names, "object servers whose references follow a rename later");
        b->kind = QV3_REPLY_REFERENCES_BEHIND;
    } catch (const std::bad_alloc &) {
        // Without memory for the names the answer goes without them: it stays this one.
    }
    return RC_REFERENCES_BEHIND;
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
    // The object servers' databases are asked: those still to follow a rename follow it first.
    vltstor::CarryOverNoted();
    Transaction t(db);
    RequirePriv(s, kPrivServers);
    if (!IsDefined(n))
        Fail(RC_OBJSERVER_NOT_FOUND);
    if (action == 1) {
        if (IsLinked(n, e))
            Fail(RC_EXISTS);
        // Only a collection that the object server keeps is registered. A server that was never
        // reached (defined here, but without storage yet) cannot be asked: its registrations are
        // taken as they come, as the default collection that defining a server registers is.
        if (vltstor::KeepsCollection(n, e) == false)
            Fail(RC_NO_COLLECTION);
        Stmt(db.handle(), "INSERT INTO links(server, entity) VALUES(?, ?)").bind(1, n).bind(2, e).exec();
    } else {
        // A registration stays while a user has the collection as theirs, a referring storage
        // class of an object server names it, or an index class has it on its object-server page.
        int64_t number = -1;
        {
            Stmt st(db.handle(), "SELECT number FROM links WHERE server=? AND entity=?");
            st.bind(1, n).bind(2, e);
            if (st.step())
                number = st.i64(0);
        }
        RequireUnnamed(kKindServerPair, n + " " + e,
                       {[&] {
                            return UserReferring([&](const QV3_USER &u) {
                                return Trim(VLT_FIELD(u, objServer)) == n && Trim(VLT_FIELD(u, collection)) == e;
                            });
                        },
                        [&]() -> MaybeReferrer {
                            if (auto c = vltstor::ClassNamingCollection(n, e))
                                return Referrer{c->type, c->name + " on " + c->server};
                            return std::nullopt;
                        },
                        [&]() -> MaybeReferrer {
                            return number < 0 ? std::nullopt : IndexClassNamingRegistration(n, e, number);
                        }});
        Stmt(db.handle(), "DELETE FROM links WHERE server=? AND entity=?").bind(1, n).bind(2, e).exec();
        if (db.changes() == 0)
            Fail(RC_NOT_FOUND);
    }
    t.commit();
    return RC_OK;
}

} // namespace objservers

} // namespace vltsrv
