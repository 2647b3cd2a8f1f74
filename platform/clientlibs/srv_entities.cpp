// The library server's catalogue objects of types 22 and 23: what both kinds share (their
// identifiers, their lists and their deletion). Each kind's own calls are in srv_entity22.cpp
// and srv_entity23.cpp.
#include "srv_entities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace entities {

// Records of kinds addressed by a server-assigned identifier are keyed by it; the name is
// kept unique beside it.
std::string NewIdentifier(int kind)
{
    char id[17];
    std::snprintf(id, sizeof id, "%c%015lld", kind == kKindEntity22 ? 'A' : 'B',
                  static_cast<long long>(NextNumber(kind)));
    return id;
}

std::string Id(const char *id)
{
    Need(id);
    return Trim(ArgText(id, 17));
}

StoredRecord Require(int kind, const std::string &id)
{
    auto r = GetRecord(kind, id);
    if (!r)
        Fail(RC_NOT_FOUND);
    return std::move(*r);
}

int32_t List(Session &, int kind, QV3_RESULT *b)
{
    // name column: the object's name; key: its identifier. Every object the server stores
    // has a name, so that the index of names (which holds the identifier too) gives them in
    // name order with no record read and nothing sorted; should a stored object have none,
    // every object is read and sorted by name (those without one first, as "ORDER BY name"
    // puts them). The entries go straight into a reply as large as the objects counted
    // first.
    Transaction t(Catalogue(), false);  // the count and the rows from one snapshot
    const size_t count = CountRecords(kind);
    const char *origin = kind == kKindEntity22 ? "type-22 list" : "type-23 list";
    auto list = [&](const char *sql, bool bAll) {
        RecordReply reply(sizeof(QV3_ENTITYENTRY));
        reply.ReserveRecords(count);
        Stmt st(Catalogue().handle(), sql);
        st.bind(1, kind);
        auto copy = [&st](char *field, size_t width, int col) {
            const auto *text = static_cast<const char *>(st.blob(col));   // NULL for a NULL column
            CopyField(field, width, std::string_view(text, text ? size_t(st.blobSize(col)) : 0));
        };
        while (st.step()) {
            auto *e = reinterpret_cast<QV3_ENTITYENTRY *>(reply.Next());
            e->reserved = 0;
            copy(e->identifier, sizeof e->identifier, 0);
            copy(e->name, sizeof e->name, 1);
        }
        if (!bAll && reply.Count() != count)
            return false;
        reply.Finish(b, origin);
        return true;
    };
    if (!list("SELECT key, name FROM records INDEXED BY records_name WHERE kind=? AND name IS NOT NULL ORDER BY name",
              false))
        list("SELECT key, name FROM records WHERE kind=? ORDER BY name", true);
    t.commit();
    return RC_OK;
}

int32_t Delete(Session &s, int kind, const char *id)
{
    Transaction t(Catalogue());
    RequirePriv(s, kind == kKindEntity22 ? kPrivEntity22 : kPrivEntity23);
    const std::string key = Id(id);
    const StoredRecord stored = Require(kind, key);
    if (kind == kKindEntity22) {
        // A type-22 object listed by a type-23 object stays.
        RequireUnnamed(kKindEntity22, Trim(VLT_FIELD(Load<QV3_ENTITY22>(stored.data), itemName)), {[&]() -> MaybeReferrer {
                           for (auto &r : ListRecords(kKindEntity23))
                               for (size_t off = sizeof(QV3_ENTITY23); off + QV3_ENTITY23_MEMBER_SIZE <= r.data.size();
                                    off += QV3_ENTITY23_MEMBER_SIZE)
                                   if (FieldText(reinterpret_cast<const char *>(r.data.data() + off),
                                                 QV3_ENTITY23_MEMBER_SIZE) == key)
                                       return Referrer{kKindEntity23, Trim(VLT_FIELD(Load<QV3_ENTITY23>(r.data), listName))};
                           return std::nullopt;
                       }});
    } else {
        // A type-23 object chosen on an index class's reference page stays.
        RequireUnnamed(kKindEntity23, Trim(VLT_FIELD(Load<QV3_ENTITY23>(stored.data), listName)),
                       {[&] { return ClassExtensionNaming(4, {9}, key); }});
    }
    DeleteRecord(kind, key);
    t.commit();
    return RC_OK;
}

} // namespace entities

namespace {

// The first stored object of the kind (its records of type Rec, its name in `name`) that
// names the access list.
template <class Rec, size_t N>
MaybeReferrer KindNamingAccessList(int kind, char (Rec::*name)[N], const std::string &list)
{
    for (const StoredRecord &stored : ListRecords(kind)) {
        const Rec r = Load<Rec>(stored.data);
        if (Trim(VLT_FIELD(r, accessList)) == list)
            return Referrer{kind, Trim(FieldText(r.*name, N))};
    }
    return std::nullopt;
}

} // namespace

MaybeReferrer catalog_args::EntityNamingAccessList(const std::string &list)
{
    if (auto r = KindNamingAccessList(kKindEntity22, &QV3_ENTITY22::itemName, list))
        return r;
    return KindNamingAccessList(kKindEntity23, &QV3_ENTITY23::listName, list);
}

} // namespace vltsrv
