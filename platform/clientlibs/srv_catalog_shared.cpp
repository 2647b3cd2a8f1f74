// What the library server's kinds share: a kind's stored records as a reply.
#include "srv_catalog_shared.h"

#include <algorithm>
#include <cstring>

namespace vltsrv {

namespace catalog_args {

int32_t ReplyKind(int kind, const char *name, size_t size, QV3_RESULT *b, const char *origin, int32_t notFound,
                  bool upper, void (*adjust)(uint8_t *))
{
    if (NoName(name)) {
        if (!b)
            return RC_OK;
        // Every record, streamed from the store straight into the reply: each record's bytes
        // are copied once into their place. The records are counted first, from the index of
        // their numbers (not their pages), so that the reply is as large as they are.
        Transaction t(Catalogue(), false);  // the count, the rows (and a damaged record's key) from one snapshot
        RecordReply reply(size);
        reply.ReserveRecords(CountRecords(kind));
        RecordCursor rows(kind, false);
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

void RequireUnnamed(int objectType, const std::string &name, std::initializer_list<std::function<MaybeReferrer()>> searches,
                    int32_t rc)
{
    for (const auto &search : searches)
        if (MaybeReferrer r = search())
            FailInUse(objectType, name, r->type, r->name, rc);
}

MaybeReferrer AccessListWithEntry(const std::function<bool(const QV3_ACCESSENTRY &)> &test)
{
    for (const StoredRecord &r : ListRecords(kKindAccessList))
        for (const QV3_ACCESSENTRY &e : DecodeAccessList(r.data).entries)
            if (test(e))
                return Referrer{kKindAccessList, r.key};
    return std::nullopt;
}

MaybeReferrer UserReferring(const std::function<bool(const QV3_USER &)> &test)
{
    for (const StoredRecord &r : ListRecords(kKindUser))
        if (test(Load<QV3_USER>(r.data)))
            return Referrer{kKindUser, r.key};
    return std::nullopt;
}

} // namespace catalog_args

} // namespace vltsrv
