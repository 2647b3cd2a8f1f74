// The library server's access lists.
#include "srv_catalog_shared.h"
#include "srv_grants.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vltsrv {

using namespace catalog_args;

namespace catalog_args {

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

} // namespace catalog_args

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

// Entries of one list are one per user, group or everyone: user IDs are compared upper-cased
// (as the server keeps them), group names as they are.
bool SameEntry(const QV3_ACCESSENTRY &a, const QV3_ACCESSENTRY &b)
{
    return a.kind == b.kind && (a.kind == 0 || EntryName(a) == EntryName(b));
}

} // namespace

} // namespace accesslists

void catalog_args::RenameEntries(int32_t kind, const std::string &from, const std::string &to)
{
    if (from == to)
        return;
    auto names = [kind](const QV3_ACCESSENTRY &e, const std::string &who) { return e.kind == kind && EntryName(e) == who; };
    for (StoredRecord &r : ListRecords(kKindAccessList)) {
        AccessList l = DecodeAccessList(r.data);
        if (std::none_of(l.entries.begin(), l.entries.end(), [&](const QV3_ACCESSENTRY &e) { return names(e, from); }))
            continue;
        l.entries.erase(std::remove_if(l.entries.begin(), l.entries.end(),
                                       [&](const QV3_ACCESSENTRY &e) { return names(e, to); }),
                        l.entries.end());
        for (QV3_ACCESSENTRY &e : l.entries)
            if (names(e, from))
                VLT_SET(e, name, to);
        const std::vector<uint8_t> blob = accesslists::Encode(l);
        UpdateRecord(kKindAccessList, r.key, r.key, blob.data(), blob.size());
    }
}

namespace accesslists {

// Every access list, streamed from the store into the reply: the list records go one after
// the other into the reply's buffer and their entries into the room kept after them (as
// much as the last list's entries took; entries beyond it into a second buffer that Finish
// puts after them), each record's entry pointer holding its entries' place there; at the
// end the pointers are set to where the entries landed. No record is decoded or kept on its
// own. The lists are counted first (from an index, not their records): the reply has room
// for exactly their records.
static int32_t QueryAll(QV3_RESULT *b)
{
    constexpr size_t kHead = sizeof(QV3_ACCESSLIST), kEntry = sizeof(QV3_ACCESSENTRY);
    Transaction t(Catalogue(), false);  // the count and the rows from one snapshot
    RecordCursor rows(kKindAccessList, false);
    if (!b) {
        while (rows.Next()) {   // without a block the records are only read (and checked)
        }
        t.commit();
        return ReplyRecords(b, 1, 0, ""), RC_OK;
    }
    // The entries' bytes of the last list, and the entries that found no room in the reply
    // (both kept from one list to the next).
    static thread_local size_t lastEntryBytes = 0;
    static thread_local std::vector<uint8_t> spilled;
    RecordReply reply(kHead);
    reply.ReserveRecords(CountRecords(kKindAccessList), lastEntryBytes);
    spilled.clear();
    size_t entryBytes = 0;
    while (rows.Next()) {
        const size_t size = rows.Size();
        const size_t n = (size - std::min(size, kHead)) / kEntry;
        QV3_ACCESSLIST h{};
        std::memcpy(&h, rows.Data(), std::min(size, kHead));
        h.entryCount = static_cast<int32_t>(n);
        // The entries' place + 1 (0: none) until they have theirs in the reply.
        h.entries = n ? reinterpret_cast<QV3_ACCESSENTRY *>(entryBytes + 1) : nullptr;
        std::memcpy(reply.Next(), &h, kHead);
        if (n) {
            const uint8_t *from = rows.Data() + kHead;
            if (uint8_t *to = reply.TakeTail(n * kEntry))
                std::memcpy(to, from, n * kEntry);
            else
                spilled.insert(spilled.end(), from, from + n * kEntry);
            entryBytes += n * kEntry;
        }
    }
    t.commit();
    lastEntryBytes = entryBytes;
    const size_t count = reply.Count();
    uint8_t *p = reply.Finish(b, "access lists", spilled.data(), spilled.size());
    if (!p)
        return RC_OK;
    uint8_t *e = p + count * kHead;
    for (size_t i = 0; i < count; ++i) {
        uint8_t *field = p + i * kHead + offsetof(QV3_ACCESSLIST, entries);
        uintptr_t place;
        std::memcpy(&place, field, sizeof place);
        if (place) {
            auto *q = reinterpret_cast<QV3_ACCESSENTRY *>(e + (place - 1));
            std::memcpy(field, &q, sizeof q);
        }
    }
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
        // A configuration, an index class or a type-22/23 object that names the list would keep
        // a name that no longer stands for anything (a configuration's next save would be
        // refused; the access list of a type-22/23 object cannot be changed afterwards).
        RequireUnnamed(kKindAccessList, n,
                       {[&] { return ConfigurationNamingAccessList(n); }, [&] { return IndexClassNamingAccessList(n); },
                        [&] { return EntityNamingAccessList(n); }});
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
        const std::string who = EntryName(e);
        if (e.kind == 3)
            VLT_SET(e, name, who);  // stored as the user ID is
        if (e.kind == 3 && !RecordExists(kKindUser, who))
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

} // namespace vltsrv
