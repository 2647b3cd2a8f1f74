// The library server's languages.
#include "srv_catalog_shared.h"

#include <algorithm>

namespace vltsrv {

using namespace catalog_args;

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
