// The items of the system index classes (extension attributes).
#include "srv_catalog_shared.h"

#include <cstdio>
#include <map>

namespace vltsrv {

using namespace catalog_args;

namespace items {

namespace {

// An item opened by Open: its identifier and class, its mode, the session that owns it, and
// pending attribute values by attribute number, which are written only at Close.
struct OpenItem {
    std::string id;
    int32_t classNo = 0;
    int32_t mode = 0;
    QV3HANDLE session = 0;
    std::map<int32_t, std::string> changes;
};

std::map<QV3HANDLE, OpenItem> &OpenItems()
{
    // Made on first use and never freed, so the session-end hook can still reach the map during
    // static destruction.
    static auto *m = new std::map<QV3HANDLE, OpenItem>;
    return *m;
}

// Item handles start above this value and rise by one with each Open, so the first handle is
// 0x10001. Handles are not reused.
QV3HANDLE g_nextItem = 0x10000;

// Items left open by a session are closed without writing when it ends.
const bool g_itemsDropped = (RegisterSessionEndHook([](QV3HANDLE session) {
    auto &open = OpenItems();
    for (auto it = open.begin(); it != open.end();)
        it = it->second.session == session ? open.erase(it) : std::next(it);
}), true);

// A handle that belongs to another session fails with the same not-found code as an unknown
// handle.
OpenItem &RequireItem(Session &s, QV3HANDLE h)
{
    auto it = OpenItems().find(h);
    if (it == OpenItems().end() || it->second.session != s.handle)
        Fail(RC_NOT_FOUND);
    return it->second;
}

} // namespace

int32_t Create(Session &s, int32_t classNo, int32_t count, const QV3_ATTRVALUE *attrs, QV3_RESULT *b)
{
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivIndexClasses);
    if (count < 0 || (count > 0 && !attrs))
        Fail(RC_BAD_ARGUMENT);
    for (int32_t i = 0; i < count; ++i)
        if (attrs[i].cb != static_cast<int32_t>(sizeof(QV3_ATTRVALUE)))
            Fail(RC_BAD_ARGUMENT);
    classNo = Number16Arg(classNo);
    if (!GetRecordByNumber(kKindIndexClass, classNo))
        Fail(RC_NOT_FOUND);
    // Holds 'X', sixteen digits and the terminator.
    char id[18];
    int64_t serial;
    {
        // The numbering starts at the item count plus one. With 3 items it tries X0000000000000004
        // first, then moves up one at a time past any identifier already taken.
        Stmt st(db.handle(), "SELECT count(*) + 1 FROM items");
        st.step();
        serial = st.i64(0);
    }
    do {
        std::snprintf(id, sizeof id, "X%016lld", static_cast<long long>(serial++));
        Stmt st(db.handle(), "SELECT 1 FROM items WHERE id=?");
        st.bind(1, std::string(id));
        if (!st.step())
            break;
    } while (true);
    Stmt(db.handle(), "INSERT INTO items(id, class) VALUES(?, ?)").bind(1, std::string(id)).bind(2, classNo).exec();
    for (int32_t i = 0; i < count; ++i) {
        // An attribute with a null value is left unset.
        if (!attrs[i].value)
            continue;
        Stmt(db.handle(), "INSERT OR REPLACE INTO item_attrs(id, attr, value) VALUES(?, ?, ?)")
            .bind(1, std::string(id)).bind(2, attrs[i].attrNo).bind(3, ArgText(attrs[i].value)).exec();
    }
    t.commit();
    ReplyText(b, id, "identifier of a new item");
    return RC_OK;
}

int32_t Open(Session &s, const char *itemId, int32_t classNo, int32_t mode, QV3_RESULT *b)
{
    Need(itemId);
    classNo = Number16Arg(classNo);
    const std::string id = Trim(ArgText(itemId, 17));
    Stmt st(Catalogue().handle(), "SELECT 1 FROM items WHERE id=? AND class=?");
    st.bind(1, id).bind(2, classNo);
    if (!st.step())
        Fail(RC_NOT_FOUND);
    // Mode 0 is read-only and needs no privilege. Any other mode needs the privilege, and Set
    // refuses items opened in mode 0.
    if (mode != 0)
        RequirePriv(s, kPrivIndexClasses);
    QV3HANDLE h = ++g_nextItem;
    OpenItems()[h] = OpenItem{id, classNo, mode, s.handle, {}};
    ReplyNumber(b, h);
    return RC_OK;
}

int32_t Get(Session &s, QV3HANDLE item, int32_t attrNo, QV3_RESULT *b)
{
    OpenItem &it = RequireItem(s, item);
    std::string value;
    // A pending change shadows the stored value. An attribute with neither a change nor a stored
    // value is returned as empty text.
    if (auto c = it.changes.find(attrNo); c != it.changes.end()) {
        value = c->second;
    } else {
        Stmt st(Catalogue().handle(), "SELECT value FROM item_attrs WHERE id=? AND attr=?");
        st.bind(1, it.id).bind(2, attrNo);
        if (st.step())
            value = st.str(0);
    }
    ReplyText(b, value, "item attribute");
    return RC_OK;
}

int32_t Set(Session &s, QV3HANDLE item, int32_t attrNo, const char *value)
{
    OpenItem &it = RequireItem(s, item);
    if (it.mode == 0)
        Fail(RC_NOT_AUTHORISED);
    // The value is kept in memory only, and a later Set of the same attribute replaces it.
    it.changes[attrNo] = ArgText(value);
    return RC_OK;
}

int32_t Close(Session &s, QV3HANDLE item, int32_t discard)
{
    // The item is copied because the erase would leave a reference dangling. It is already closed
    // if the write below fails.
    OpenItem it = RequireItem(s, item);
    OpenItems().erase(item);
    // Nothing is written when the caller discards the changes or there are none.
    if (discard || it.changes.empty())
        return RC_OK;
    Db &db = Catalogue();
    Transaction t(db);
    RequirePriv(s, kPrivIndexClasses);  // as the user's set is now, not as it was at the opening
    // The item as it is now: one deleted since the opening (with its class, by another program)
    // gets no values that no item would own.
    {
        Stmt st(db.handle(), "SELECT 1 FROM items WHERE id=? AND class=?");
        st.bind(1, it.id).bind(2, it.classNo);
        if (!st.step())
            Fail(RC_NOT_FOUND);
    }
    for (auto &c : it.changes)
        Stmt(db.handle(), "INSERT OR REPLACE INTO item_attrs(id, attr, value) VALUES(?, ?, ?)")
            .bind(1, it.id).bind(2, c.first).bind(3, c.second).exec();
    t.commit();
    return RC_OK;
}

int32_t Search(Session &, const QV3_SEARCH *request, QV3_RESULT *b)
{
    NeedRecord(request);
    const std::string query = Trim(ArgText(request->query, 80));
    int attr = 0;
    long long value = 0;
    char tail = 0;
    // Exactly two fields must be converted. For example, "A5 EQ 42" is accepted, while "A5 EQ 42x"
    // fills tail, returns 3 and is refused.
    if (std::sscanf(query.c_str(), "A%d EQ %lld%c", &attr, &value, &tail) != 2)
        Fail(RC_BAD_ARGUMENT);
    Stmt st(Catalogue().handle(),
            "SELECT a.id FROM item_attrs a JOIN items i ON i.id = a.id "
            "WHERE a.attr=? AND a.value=? AND i.class=? ORDER BY a.id LIMIT 1");
    // The value is compared as the decimal text of the parsed number, so "A5 EQ 007" looks for a
    // stored "7". Only the lowest matching identifier is returned.
    st.bind(1, attr).bind(2, std::to_string(value)).bind(3, Number16Arg(request->classNo));
    // No hit is no failure: the reply simply has no data.
    if (st.step())
        ReplyText(b, st.str(0), "found item");
    return RC_OK;
}

} // namespace items

} // namespace vltsrv
