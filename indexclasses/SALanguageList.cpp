/*
 * Turns a reply into a language list by reading its data as count QV3_LANGUAGE records; each code
 * is trimmed or kept as stored as asked, and each name is read as stored.
 */
#include "indexclasses/SALanguageList.h"

std::vector<SALanguageName> SALanguageList(const QV3_RESULT *pReply, SALanguageCode code)
{
    std::vector<SALanguageName> list;
    if (pReply == NULL || pReply->data == 0)
        return list;
    const auto *pRecords = reinterpret_cast<const QV3_LANGUAGE *>(pReply->data);
    // A reply with data but a count of 0 or less gives an empty list.
    for (intptr_t i = 0; i < pReply->count; ++i) {
        const QV3_LANGUAGE &record = pRecords[i];
        list.push_back({code == SALanguageCode::Trimmed ? AfxReadTrimmedField(record.code, sizeof record.code)
                                                        : AfxReadField(record.code, sizeof record.code),
                        AfxReadField(record.name, sizeof record.name)});
    }
    return list;
}
