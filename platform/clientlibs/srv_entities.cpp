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
    // name column: the object's name; key: its identifier.
    std::vector<std::pair<std::string, std::string>> rows;
    Stmt st(Catalogue().handle(), "SELECT key, name FROM records WHERE kind=? ORDER BY name");
    st.bind(1, kind);
    while (st.step())
        rows.emplace_back(st.str(0), st.str(1));
    uint8_t *p = ReplyRecords(b, sizeof(QV3_ENTITYENTRY), rows.size(), kind == kKindEntity22 ? "type-22 list" : "type-23 list");
    for (size_t i = 0; i < rows.size(); ++i) {
        QV3_ENTITYENTRY e{};
        VLT_SET(e, identifier, rows[i].first);
        VLT_SET(e, name, rows[i].second);
        std::memcpy(p + i * sizeof e, &e, sizeof e);
    }
    return RC_OK;
}

int32_t Delete(Session &s, int kind, const char *id)
{
    Transaction t(Catalogue());
    RequirePriv(s, kind == kKindEntity22 ? kPrivEntity22 : kPrivEntity23);
    const std::string key = Id(id);
    Require(kind, key);
    if (kind == kKindEntity22) {
        // A type-22 object listed by a type-23 object stays.
        for (auto &r : ListRecords(kKindEntity23)) {
            for (size_t off = sizeof(QV3_ENTITY23); off + QV3_ENTITY23_MEMBER_SIZE <= r.data.size();
                 off += QV3_ENTITY23_MEMBER_SIZE)
                if (FieldText(reinterpret_cast<const char *>(r.data.data() + off), QV3_ENTITY23_MEMBER_SIZE) == key)
                    Fail(RC_IN_USE);
        }
    }
    DeleteRecord(kind, key);
    t.commit();
    return RC_OK;
}

} // namespace entities

} // namespace vltsrv
