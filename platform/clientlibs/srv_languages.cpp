// The library server's languages.
#include "srv_catalog_shared.h"

#include <algorithm>

namespace vltsrv {

using namespace catalog_args;

namespace languages {

namespace {

// The first stored object of the kind that names the language as its own (its records of
// type R; a kind-2 class definition is reported as the index class it stands for).
template <class R>
MaybeReferrer OwnLanguageOf(int kind, const std::string &code)
{
    for (const StoredRecord &r : ListRecords(kind)) {
        const R rec = Load<R>(r.data);
        if (Trim(VLT_FIELD(rec, language)) == code)
            return Referrer{kind, r.key};
    }
    return std::nullopt;
}

// The first object with a text kept in the language (a name of a key field, a name or text of
// an index class or of a kind-2 class).
MaybeReferrer TextIn(const std::string &code)
{
    Stmt st(Catalogue().handle(), "SELECT kind, number FROM texts WHERE language=? ORDER BY kind, number LIMIT 1");
    st.bind(1, code);
    if (!st.step())
        return std::nullopt;
    const int kind = static_cast<int>(st.i64(0));
    const auto r = GetRecordByNumber(kind, st.i64(1));
    if (kind == kKindIndexClassDefinition2)
        return Referrer{kKindIndexClass, r ? Trim(VLT_FIELD(Load<QV3_INDEXCLASS>(r->data), name)) : std::string()};
    return Referrer{kind, r ? r->key : std::string()};
}

// A language is in use while texts are kept in it or while a key field, an index class or a
// configuration names it as its own: deleting it would drop those texts or leave the objects
// naming a language that is gone.
void RequireUnused(const std::string &code)
{
    RequireUnnamed(kKindLanguage, code,
                   {[&] { return TextIn(code); }, [&] { return OwnLanguageOf<QV3_KEYFIELD>(kKindKeyField, code); },
                    [&] { return OwnLanguageOf<QV3_INDEXCLASS>(kKindIndexClass, code); },
                    [&] { return OwnLanguageOf<QV3_LIBSRVCONFIG>(kKindLibSrvConfig, code); }},
                   RC_LANGUAGE_IN_USE);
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
        RequireUnused(c);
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
    if (action == 1) {
        // A new language's code is three letters; the stored ones are kept as they are.
        if (c.size() != 3 || !std::all_of(c.begin(), c.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
            Fail(RC_LANGUAGE_CODE_INVALID);
        if (RecordExists(kKindLanguage, c))
            Fail(RC_EXISTS);
    }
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

} // namespace vltsrv
