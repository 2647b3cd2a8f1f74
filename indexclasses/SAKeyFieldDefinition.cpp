/*
 * Holds one key field's definition while the sheet edits it, and moves it to and from the library
 * server. Static rules give each data type its group, ranges and defaults, and CorrectLimits pulls
 * the two limit texts into those ranges. Reading takes the key-field record first, then its names
 * per language and, on request, whether an index class uses it; SetFromRecord maps the record's
 * limits and yes/no fields onto the edit fields. Saving builds a record from the same fields:
 * SaveNew creates the key field once and then writes it per language, while SaveChanges updates an
 * existing one.
 */
#include "indexclasses/SAKeyFieldDefinition.h"

#include "access/SAApiContext.h"
#include "access/SASession.h"
#include "indexclasses/SAIndexClassRef.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Whether the first nChars characters of two texts are equal (case-sensitive).
bool SameStart(const CString &a, const CString &b, int nChars)
{
    // Left of a text shorter than nChars is the whole text, so "EN" and "ENU" differ when three
    // characters are compared.
    return a.Left(nChars) == b.Left(nChars);
}

CString DecimalText(long nValue)
{
    CString str;
    str.Format("%ld", nValue);
    return str;
}

} // namespace

// ---- rules ------------------------------------------------------------------------------------

bool CSAKeyFieldDefinition::IsDataType(int nDataType)
{
    switch (nDataType) {
    // Type 5 and any value above 9 are not data types; the callers here map them to 0.
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: return true;
    default: return false;
    }
}

CSAKeyFieldDefinition::Group CSAKeyFieldDefinition::GroupOf(int nDataType)
{
    switch (nDataType) {
    case 1: case 2: return GROUP_LENGTH;
    case 3: case 4: case 6: return GROUP_VALUE;
    case 7: return GROUP_CODE7;
    case 8: case 9: return GROUP_CODE89;
    default: return GROUP_NONE;
    }
}

CSAKeyFieldDefinition::TypeLimits CSAKeyFieldDefinition::LimitsOf(int nDataType, bool bBaz)
{
    // Spin ranges; the first's and the second's range; ordered, decimals, corrected; defaults.
    switch (nDataType) {
    case 1: {
        // For type 1, bBaz lowers the upper end of both limits from 3984 to 264.
        const int nMax = bBaz ? 264 : 3984;
        return {1, 328, 2, nMax, 1, nMax, 1, nMax, true, false, true, "1", "32"};
    }
    case 2:
        return {1, 253, 2, 254, 1, 254, INT_MIN, INT_MAX, false, false, true, "8", "1"};
    case 3:
        // Type 3's limits start at -32767, though its spin range starts at -32768, so a corrected
        // limit never holds -32768.
        return {-32768, 32767, -32768, 32767, -32767, 32767, -32767, 32767, true, false, true, "1", "1000"};
    case 4:
        // Type 4 is not corrected (the third flag is false), so CorrectLimits leaves its texts
        // alone.
        return {-32768, 32767, -32768, 32767, INT_MIN, INT_MAX, INT_MIN, INT_MAX, false, false, false, "1", "1000"};
    case 6:
        return {1, 14, 1, 14, 1, 14, 1, 14, false, true, true, "5", "2"};
    default:
        return {0, 0, 0, 0, INT_MIN, INT_MAX, INT_MIN, INT_MAX, false, false, false, NULL, NULL};
    }
}

int CSAKeyFieldDefinition::LimitValue(const CString &strText)
{
    // atoi, with a value beyond the record's field taken as its nearest end.
    const long long n = std::strtoll(strText.GetString(), NULL, 10);
    // Example: "99999999999" gives INT_MAX, and a text that is not a number, an empty one
    // included, gives 0.
    return int(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

bool CSAKeyFieldDefinition::CorrectLimits(int nDataType, bool bBaz, CString &strFirst, CString &strSecond,
                                          bool bKeepEmpty, bool bOrder)
{
    const TypeLimits limits = LimitsOf(nDataType, bBaz);
    // Types without correction (4, 7, 8, 9 and unknown ones) report no change.
    if (!limits.bCorrected)
        return false;
    // With bKeepEmpty an empty text stays empty; without it an empty limit reads as 0 and is
    // clamped, for type 1 to "1".
    const bool bHaveFirst = !bKeepEmpty || !strFirst.IsEmpty();
    // Type 2 has one limit, so its second text is never rewritten.
    const bool bHaveSecond = (!bKeepEmpty || !strSecond.IsEmpty()) && nDataType != 2;
    const int a0 = LimitValue(strFirst), b0 = LimitValue(strSecond);
    int a = std::clamp(a0, limits.nFirstLow, limits.nFirstHigh);
    int b = std::clamp(b0, limits.nSecondLow, limits.nSecondHigh);
    if (bOrder && bHaveFirst && bHaveSecond) {
        // Decimals may not exceed digits: for type 6, first "5" and second "9" end as "5" and "5".
        if (limits.bDecimals && b > a)
            b = a;
        // For ordered types the first limit is lowered to the second: type 3 with "500" and "100"
        // ends as "100" and "100".
        if (limits.bOrdered && a > b) {
            a = std::max(b, limits.nFirstLow);
            b = a;
        }
    }
    bool bChanged = false;
    // A text is rewritten only when it differs from the decimal form of its value, so "007"
    // becomes "7" and counts as a change.
    if (bHaveFirst && strFirst != DecimalText(a)) {
        strFirst = DecimalText(a);
        bChanged = true;
    }
    if (bHaveSecond && strSecond != DecimalText(b)) {
        strSecond = DecimalText(b);
        bChanged = true;
    }
    return bChanged;
}

bool CSAKeyFieldDefinition::CorrectLimits(bool bBaz, bool bKeepEmpty, bool bOrder)
{
    return CorrectLimits(m_nDataType, bBaz, m_strFirstLimit, m_strSecondLimit, bKeepEmpty, bOrder);
}

// ---- reading ----------------------------------------------------------------------------------

int CSAKeyFieldDefinition::FindKeyFieldNumber(const CString &strName)
{
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.QueryKeyFields();
    int nFound = -1;
    // A failed query and an empty list both give -1; otherwise the first entry whose trimmed name
    // equals strName exactly, case included, gives its number.
    if (pReply != NULL && pReply->data != 0) {
        const auto *pEntries = reinterpret_cast<const QV3_KEYFIELDENTRY *>(pReply->data);
        for (intptr_t i = 0; i < pReply->count && nFound < 0; ++i) {
            CString strListed = AfxReadField(pEntries[i].name, sizeof pEntries[i].name);
            strListed.Trim();
            if (strListed == strName)
                nFound = static_cast<unsigned short>(pEntries[i].number);
        }
    }
    CSAApiContext::FreeResult(pReply);
    return nFound;
}

int CSAKeyFieldDefinition::ReadLanguages()
{
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.QueryLanguages();
    m_languages = SALanguageList(pReply, SALanguageCode::AsStored);
    CSAApiContext::FreeResult(pReply);
    // 0 when the query answered; otherwise the context's last error code.
    return pReply != NULL ? 0 : ctx.GetLastErrorCode();
}

int CSAKeyFieldDefinition::ReadKeyField(bool bUsage)
{
    const auto nNumber = static_cast<short>(m_nNumber);
    {
        // The record first: a key field whose record cannot be read (deleted by another
        // program meanwhile) is not read any further, so that its one message is shown once.
        CSASession session;
        QV3_RESULT *pReply = session.QueryKeyField(m_nNumber);
        // -1 leaves every field as it was; a reply without data still counts as read and keeps the
        // previous values.
        if (pReply == NULL)
            return -1;
        if (pReply->data != 0) {
            QV3_KEYFIELD record;
            std::memcpy(&record, reinterpret_cast<const void *>(pReply->data), sizeof record);
            SetFromRecord(record);
        }
        session.FreeResult(pReply);
    }
    {
        CSAApiContext ctx;
        QV3_RESULT *pNames = ctx.QueryKeyFieldNames(nNumber);
        // The names come through a separate context; a failed name query is not reported, and only
        // m_names is replaced.
        m_names = SALanguageList(pNames, SALanguageCode::AsStored);
        CSAApiContext::FreeResult(pNames);
    }
    m_bInUse = false;
    if (bUsage) {
        // In use when the usage names an index class; a usage that could not be read (its
        // message shown) leaves the key field not in use, and the server still refuses a
        // change of a definition an index class depends on.
        CSAIndexClassRefContainer usingClasses;
        usingClasses.RefreshFor(nNumber);
        m_bInUse = usingClasses.GetCount() > 0;
    }
    return 0;
}

void CSAKeyFieldDefinition::SetFromRecord(const QV3_KEYFIELD &record)
{
    m_strRecordLanguage = AfxReadField(record.language, sizeof record.language);
    // An unknown data type becomes 0, and so does a sub-type other than 1, 2, 4, 8 or 16, so the
    // edit fields hold only known values.
    m_nDataType = IsDataType(record.dataType) ? record.dataType : 0;
    switch (record.subType) {
    case 1: case 2: case 4: case 8: case 16: m_nSubType = record.subType; break;
    default: m_nSubType = 0; break;
    }
    if (m_nDataType == 6) {
        // The first limit shows the digits (the upper limit), the second the decimals.
        m_strFirstLimit.Format("%d", int(record.upperLimit));
        m_strSecondLimit.Format("%d", int(record.lowerLimit));
    } else if (m_nDataType == 2) {
        // The one limit shown is the length.
        m_strFirstLimit.Format("%d", int(record.upperLimit));
        // Both texts carry the length; BuildKeyFieldRecord takes it from the first.
        m_strSecondLimit.Format("%d", int(record.upperLimit));
    } else {
        m_strFirstLimit.Format("%d", int(record.lowerLimit));
        m_strSecondLimit.Format("%d", int(record.upperLimit));
    }
    // Every attribute is cleared first, so after a record with attrFlag 0 none is left set from an
    // earlier read.
    m_bAttrAYes = m_bAttrANo = m_bAttrBYes = m_bAttrBNo = m_bAttrCFirst = m_bAttrCSecond = 0;
    m_bAttrDYes = m_bAttrDNo = m_bAttrEYes = m_bAttrENo = 0;
    m_lAttrValue = 0;
    m_bAttributes = 0;
    if (record.attrFlag != 0) {
        m_bAttrANo = record.yesNoA == 0;
        // For A, C, D and E only 0 and 1 set a box, and another value sets neither box of the
        // pair; B takes any nonzero value as yes.
        m_bAttrAYes = record.yesNoA == 1;
        m_lAttrValue = record.attrValue;
        m_bAttrBYes = record.yesNoB != 0;
        m_bAttrBNo = record.yesNoB == 0;
        m_bAttrCFirst = record.yesNoC == 1;
        m_bAttrCSecond = record.yesNoC == 0;
        m_bAttrDYes = record.yesNoD == 1;
        m_bAttrDNo = record.yesNoD == 0;
        m_bAttrEYes = record.yesNoE == 1;
        m_bAttrENo = record.yesNoE == 0;
        // As page 2 shows them: a save without page 2 sends the attributes read.
        m_bAttributes = (m_bAttrEYes || m_bAttrENo) ? 1 : 0;
    }
}

// ---- languages --------------------------------------------------------------------------------

void CSAKeyFieldDefinition::ChooseLanguage(const CString &strLangName)
{
    m_strLangName = strLangName;
    // Without names read, only the language name is kept; the code and the name stay as they were.
    if (m_names.empty())
        return;
    // The code is found by the first LANGNAME_LENGTH characters of the language name; with no
    // match the previous code stays, and the name is looked up under it.
    TakeLanguageCode();
    for (const Language &name : m_names)
        if (SameStart(name.strCode, m_strLangCode, CODE_LENGTH)) {
            m_strName = name.strName;
            break;
        }
}

void CSAKeyFieldDefinition::TakeLanguageCode()
{
    for (const Language &language : m_languages)
        if (SameStart(language.strName, m_strLangName, LANGNAME_LENGTH)) {
            m_strLangCode = language.strCode;
            break;
        }
}

void CSAKeyFieldDefinition::ChooseSessionLanguage(const CString &strSessionCode)
{
    // An empty session code falls back to "ENU"; when no language has that code, the language name
    // stays as it was.
    m_strLangCode = strSessionCode.IsEmpty() ? CString("ENU") : strSessionCode;
    for (const Language &language : m_languages)
        if (SameStart(language.strCode, m_strLangCode, CODE_LENGTH)) {
            m_strLangName = language.strName;
            break;
        }
}

// ---- building and saving ----------------------------------------------------------------------

QV3_KEYFIELD CSAKeyFieldDefinition::BuildKeyFieldRecord() const
{
    return BuildKeyFieldRecord(m_strName, m_strLangCode);
}

QV3_KEYFIELD CSAKeyFieldDefinition::BuildKeyFieldRecord(const CString &strName, const CString &strLangCode) const
{
    QV3_KEYFIELD record;
    // Zeroing first leaves at 0 every field not set below, the attribute fields included when
    // m_bAttributes is 0.
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof(QV3_KEYFIELD);
    AfxCopyField(record.name, sizeof record.name, strName.Left(NAME_LENGTH).GetString());
    AfxCopyField(record.language, sizeof record.language, strLangCode.Left(CODE_LENGTH).GetString());
    const int nFirst = LimitValue(m_strFirstLimit), nSecond = LimitValue(m_strSecondLimit);
    record.lowerLimit = nFirst;
    record.upperLimit = nSecond;
    record.subType = m_nSubType;
    // An unknown type is sent as 0.
    record.dataType = static_cast<int16_t>(IsDataType(m_nDataType) ? m_nDataType : 0);
    // Type 2 sends its one limit (the first text) as the upper limit, with lower limit 1; type 6
    // sends digits (first) as upper and decimals (second) as lower, the reverse of SetFromRecord.
    // Example: type 6 with "10" and "2" sends lower 2 and upper 10.
    if (record.dataType == 2) {
        record.upperLimit = nFirst;
        record.lowerLimit = 1;
    } else if (record.dataType == 6) {
        record.lowerLimit = nSecond;
        record.upperLimit = nFirst;
    }
    if (m_bAttributes) {
        record.attrValue = m_lAttrValue;
        record.yesNoB = m_bAttrBYes ? 1 : 0;
        record.yesNoC = m_bAttrCFirst ? 1 : 0;
        record.yesNoD = m_bAttrDYes ? 1 : 0;
        record.yesNoE = m_bAttrEYes ? 1 : 0;
    }
    return record;
}

unsigned short CSAKeyFieldDefinition::CreateRecord() const
{
    // The create call takes the record over and gives it back.
    SARecordPtr<QV3_KEYFIELD> pRecord = SAAllocRecord<QV3_KEYFIELD>();
    if (!pRecord)
        return 0;
    *pRecord = BuildKeyFieldRecord();
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.CreateKeyField(std::move(pRecord));
    if (pReply == NULL)
        return 0;
    // The reply's data holds the new number in its low 16 bits, not a pointer; a number of 0 reads
    // as a failed create in SaveNew.
    const auto nNumber = static_cast<unsigned short>(pReply->data & 0xFFFF);
    pReply->data = 0;   // a number, not a buffer
    std::free(pReply);
    return nNumber;
}

int CSAKeyFieldDefinition::UpdateRecord(int nFlag, const QV3_KEYFIELD &record) const
{
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.UpdateKeyField(m_nNumber, &record, nFlag);
    if (pReply != NULL) {
        pReply->data = 0;
        std::free(pReply);
        return 0;
    }
    // Success is 0; a failure gives the context's error code, or -1 when it has none, so every
    // failure is nonzero.
    return ctx.GetLastErrorCode() != 0 ? ctx.GetLastErrorCode() : -1;
}

int CSAKeyFieldDefinition::SaveNew()
{
    // m_bCreated makes a retry after a failed update skip the create, so one definition is not
    // created twice.
    if (!m_bCreated) {
        const unsigned short nNumber = CreateRecord();
        if (nNumber == 0)
            return RESULT_NOT_CREATED;
        // The key field is on the server from here on, whatever the updates do.
        m_nNumber = nNumber;
        m_bCreated = true;
    }
    // Flag 1 writes the definition under the chosen language; a failure returns 0, and the key
    // field stays created.
    if (UpdateRecord(1, BuildKeyFieldRecord()) != 0)
        return 0;
    // Every other language gets the same definition under the name with "*" in front; the chosen
    // language is skipped by the first CODE_LENGTH characters of its code.
    const CString strOtherName = "*" + m_strName;
    for (const Language &language : m_languages) {
        if (SameStart(language.strCode, m_strLangCode, CODE_LENGTH))
            continue;
        if (UpdateRecord(0, BuildKeyFieldRecord(strOtherName, language.strCode)) != 0)
            return 0;
    }
    return 1;
}

int CSAKeyFieldDefinition::SaveChanges()
{
    // A key field in use is updated with flag 0, one not in use with flag 1; 1 means saved.
    return UpdateRecord(m_bInUse ? 0 : 1, BuildKeyFieldRecord()) == 0 ? 1 : 0;
}

CString CSAKeyFieldDefinition::ListedNameAfterUpdate(const CString &strListed) const
{
    // The list takes the new name, cut to NAME_LENGTH, only when the record's language is known
    // and is the one edited; otherwise the listed name stays.
    if (!m_strRecordLanguage.IsEmpty() && SameStart(m_strRecordLanguage, m_strLangCode, CODE_LENGTH))
        return m_strName.Left(NAME_LENGTH);
    return strListed;
}
