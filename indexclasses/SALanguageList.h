// The languages of a reply of language-shaped records (code, name), in reply order: the
// installation's languages, or the names of one object per language, as the index-class and
// key-field definitions keep them.
#pragma once

#include "afxstr.h"
#include "qv3records.h"

#include <vector>

struct SALanguageName {
    CString strCode;
    CString strName;
};

// How the code is taken from the record: as stored, or trimmed on both sides.
enum class SALanguageCode { AsStored, Trimmed };

// The records of the reply (none without a reply or without data).
std::vector<SALanguageName> SALanguageList(const QV3_RESULT *pReply, SALanguageCode code);
