// The per-language texts of key fields and index classes.
#include "srv_catalog_shared.h"

#include <cstring>

namespace vltsrv {

namespace catalog_args {

void RequireLanguage(const std::string &language)
{
    if (!RecordExists(kKindLanguage, language))
        Fail(RC_CONFIG_LANGUAGE);
}

// There is one text per kind, number, language and role: putting the same four keys again replaces
// the text instead of adding a row.
void PutText(int kind, int64_t number, const std::string &language, int role, const std::string &text)
{
    Stmt(Catalogue().handle(),
         "INSERT INTO texts(kind, number, language, role, text) VALUES(?, ?, ?, ?, ?) "
         "ON CONFLICT(kind, number, language, role) DO UPDATE SET text=excluded.text")
        .bind(1, kind).bind(2, number).bind(3, language).bind(4, role).bind(5, text).exec();
}

// Removes the texts for every language and role of the record.
void DropTexts(int kind, int64_t number)
{
    Stmt(Catalogue().handle(), "DELETE FROM texts WHERE kind=? AND number=?").bind(1, kind).bind(2, number).exec();
}

// Per-language texts as 41-byte language-shaped records, the record's own language first.
int32_t ReplyTexts(int kind, int64_t number, int role, const std::string &ownLanguage, const std::string &ownText,
                   QV3_RESULT *b)
{
    // Example: own language EN with stored rows for DE and EN gives two records, EN carrying the
    // record's own text and then DE. The stored EN row is skipped.
    std::vector<QV3_LANGUAGE> recs;
    // With an empty own language no own record is added, and only stored rows whose language is
    // empty are skipped.
    if (!ownLanguage.empty()) {
        QV3_LANGUAGE l{};
        VLT_SET(l, code, ownLanguage);
        VLT_SET(l, name, ownText);
        recs.push_back(l);
    }
    Stmt st(Catalogue().handle(), "SELECT language, text FROM texts WHERE kind=? AND number=? AND role=? ORDER BY language");
    st.bind(1, kind).bind(2, number).bind(3, role);
    while (st.step()) {
        if (st.str(0) == ownLanguage)
            continue;
        QV3_LANGUAGE l{};
        VLT_SET(l, code, st.str(0));
        VLT_SET(l, name, st.str(1));
        recs.push_back(l);
    }
    // Records are copied whole, back to back, in the order they were collected.
    uint8_t *p = ReplyRecords(b, sizeof(QV3_LANGUAGE), recs.size(), "per-language texts");
    for (size_t i = 0; i < recs.size(); ++i)
        std::memcpy(p + i * sizeof(QV3_LANGUAGE), &recs[i], sizeof(QV3_LANGUAGE));
    return RC_OK;
}

} // namespace catalog_args

} // namespace vltsrv
