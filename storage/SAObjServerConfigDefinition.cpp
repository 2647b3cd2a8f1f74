/*
 * Holds the window-free side of an object-server configuration: its defaults, its mapping to and
 * from the QV3_OBJSERVERCONFIG record, and the text rules the sheet uses for time-outs, start
 * times and durations. In memory a time-out is 64-bit milliseconds with -1 for none; in the record
 * it is an unsigned 32-bit value with all ones for none, and TimeoutToRecord and TimeoutFromRecord
 * convert between the two.
 */
#include "storage/SAObjServerConfigDefinition.h"

#include "storage/SAStorageEntity.h"

#include <cctype>
#include <cstring>

void CSAObjServerConfigDefinition::SetConfigDefaults()
{
    m_strText.Empty();
    m_strNewName.Empty();
    m_nValue92 = 100;
    // The memset clears each day record, then its start becomes 00:00 and its duration a whole
    // day.
    for (QV3_CONFIGDAY &day : m_days) {
        std::memset(&day, 0, sizeof day);
        std::memcpy(day.hh, "00", 2);
        std::memcpy(day.mm, "00", 2);
        day.minutes = WHOLE_DAY;
    }
    m_nValue2 = 50;
    m_nValue1 = 50;
    m_nDuration3 = 15;
    m_nDuration2 = 30;
    m_nDuration1 = 60;
    m_nTimeout1 = m_nTimeout2 = m_nTimeout3 = m_nTimeout4 = 600000;
    m_nConfigNumber = 5;
    m_nValue4 = 0;
    m_nValue194 = 0;
    m_nValue198 = 24;
    m_nValue200 = 0;
    m_nValue204 = 24;
    m_nValue206 = 10;
    m_nValue208 = 0;
}

uint32_t CSAObjServerConfigDefinition::TimeoutToRecord(int64_t nMilliseconds)
{
    // Any negative value, and anything at or above the all-ones marker, becomes none. The sheet's
    // largest time-out, 2415919 s (2415919000 ms), still fits below the marker.
    if (nMilliseconds < 0 || nMilliseconds >= int64_t(RECORD_NO_TIMEOUT))
        return RECORD_NO_TIMEOUT;
    return uint32_t(nMilliseconds);
}

int64_t CSAObjServerConfigDefinition::TimeoutFromRecord(int32_t nField)
{
    // The signed field is read as unsigned, so values above INT32_MAX, such as 2415919000, come
    // back positive. A field of -1 is all ones and gives NO_TIMEOUT.
    const uint32_t n = uint32_t(nField);
    return n == RECORD_NO_TIMEOUT ? NO_TIMEOUT : int64_t(n);
}

QV3_OBJSERVERCONFIG CSAObjServerConfigDefinition::BuildConfigRecord() const
{
    QV3_OBJSERVERCONFIG r;
    // Zero-filling first leaves every byte not assigned below at 0.
    std::memset(&r, 0, sizeof r);
    r.entity = 7;
    r.cb = int16_t(sizeof r);
    r.value4 = m_nValue4;
    r.configNumber = m_nConfigNumber;
    r.timeout1 = int32_t(TimeoutToRecord(m_nTimeout1));
    r.timeout2 = int32_t(TimeoutToRecord(m_nTimeout2));
    r.timeout3 = int32_t(TimeoutToRecord(m_nTimeout3));
    r.timeout4 = int32_t(TimeoutToRecord(m_nTimeout4));
    r.duration1 = m_nDuration1;
    r.duration2 = m_nDuration2;
    r.duration3 = m_nDuration3;
    r.value1 = m_nValue1;
    r.value2 = m_nValue2;
    std::memcpy(r.days, m_days, sizeof r.days);
    r.value92 = m_nValue92;
    AfxCopyField(r.name, sizeof r.name, m_strNewName.str());
    AfxCopyField(r.text, sizeof r.text, m_strText.str());
    r.value194 = m_nValue194;
    r.value198 = m_nValue198;
    r.value200 = m_nValue200;
    r.value204 = m_nValue204;
    r.value206 = m_nValue206;
    r.value208 = m_nValue208;
    return r;
}

void CSAObjServerConfigDefinition::ReadConfigRecord(const QV3_OBJSERVERCONFIG &r)
{
    m_nValue4 = r.value4;
    m_nConfigNumber = r.configNumber;
    m_nTimeout1 = TimeoutFromRecord(r.timeout1);
    m_nTimeout2 = TimeoutFromRecord(r.timeout2);
    m_nTimeout3 = TimeoutFromRecord(r.timeout3);
    m_nTimeout4 = TimeoutFromRecord(r.timeout4);
    m_nDuration1 = r.duration1;
    m_nDuration2 = r.duration2;
    m_nDuration3 = r.duration3;
    m_nValue1 = r.value1;
    m_nValue2 = r.value2;
    std::memcpy(m_days, r.days, sizeof m_days);
    m_nValue92 = r.value92;
    m_strNewName = AfxReadField(r.name, sizeof r.name);
    // Only the name is trimmed; the text keeps what AfxReadField returns.
    m_strNewName.Trim();
    m_strText = AfxReadField(r.text, sizeof r.text);
    m_nValue194 = r.value194;
    m_nValue198 = r.value198;
    m_nValue200 = r.value200;
    m_nValue204 = r.value204;
    m_nValue206 = r.value206;
    m_nValue208 = r.value208;
}

// ---- Rules -------------------------------------------------------------------------------------

namespace {
// The text is trimmed and upper-cased, so a keyword typed in any case and with blanks around it
// still matches.
CString Normalised(const CString &strText)
{
    CString str = strText;
    str.Trim();
    str.MakeUpper();
    return str;
}
} // namespace

int64_t SALeadingNumber(const CString &strText)
{
    const CString str = Normalised(strText);
    int64_t n = 0;
    // Reading stops at the first non-digit: "12AB" gives 12, "AB12" gives 0.
    for (int i = 0; i < str.GetLength() && std::isdigit(static_cast<unsigned char>(str[i])); ++i) {
        n = n * 10 + (str[i] - '0');
        // The cap keeps n * 10 from overflowing on long digit strings, and because it lies far
        // above MAX_TIMEOUT_SECONDS such a text is still rejected.
        if (n > INT64_C(1000000000000))
            return INT64_C(1000000000000);   // far beyond any limit: saturate
    }
    return n;
}

bool SAIsValidTimeoutText(const CString &strText, const CString &strKeyword)
{
    const CString str = Normalised(strText);
    // strKeyword is compared as given, so only an upper-case keyword without blanks around it can
    // match.
    if (str == strKeyword)
        return true;
    if (str.IsEmpty())
        return false;
    // A sign, a point or an inner blank fails the check; "2415919" passes, while "2415920" fails
    // the limit.
    for (int i = 0; i < str.GetLength(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(str[i])))
            return false;
    return SALeadingNumber(str) <= CSAObjServerConfigDefinition::MAX_TIMEOUT_SECONDS;
}

bool SAReadTimeout(const CString &strText, const CString &strKeyword, int64_t &nMilliseconds)
{
    if (!SAIsValidTimeoutText(strText, strKeyword))
        return false;
    // Text that is not the keyword is read as seconds and turned into milliseconds: "90" gives
    // 90000.
    if (Normalised(strText) == strKeyword)
        nMilliseconds = CSAObjServerConfigDefinition::NO_TIMEOUT;
    else
        nMilliseconds = SALeadingNumber(strText) * 1000;
    return true;
}

CString SATimeoutText(int64_t nMilliseconds, const CString &strKeyword)
{
    if (nMilliseconds == CSAObjServerConfigDefinition::NO_TIMEOUT)
        return strKeyword;
    CString str;
    // The division truncates, so 1500 ms shows as "1".
    str.Format("%lld", static_cast<long long>(nMilliseconds / 1000));
    return str;
}

bool SAIsValidTimeOfDay(const CString &strText)
{
    CString str = strText;
    str.Trim();
    const int n = str.GetLength();
    const int nColon = str.Find(':');
    // The colon must follow one or two hour digits and be followed by exactly two characters:
    // "7:05" passes, "705", ":05" and "7:5" fail.
    if (nColon < 1 || nColon > 2 || n != nColon + 3)
        return false;
    for (int i = 0; i < n; ++i)
        if (i != nColon && !std::isdigit(static_cast<unsigned char>(str[i])))
            return false;
    const int nHour = nColon == 1 ? str[0] - '0' : (str[0] - '0') * 10 + (str[1] - '0');
    const int nMinute = (str[nColon + 1] - '0') * 10 + (str[nColon + 2] - '0');
    // "24:00" and "7:60" fail here.
    return nHour <= 23 && nMinute <= 59;
}

CString SAFormatTime(const char (&hh)[3], const char (&mm)[3])
{
    CString str = AfxReadField(hh, 2);
    str += ":";
    str += AfxReadField(mm, 2);
    return str;
}

void SAParseTime(const CString &strText, char (&hh)[3], char (&mm)[3])
{
    // Both parts start as "00", so an empty text means 00:00; only the first two bytes of each
    // array are written.
    std::memcpy(hh, "00", 2);
    std::memcpy(mm, "00", 2);
    CString str = strText;
    str.Trim();
    if (str.IsEmpty())
        return;
    // Positions past the end read as '0': "7:" gives "07" and "00".
    const auto at = [&str](int i) { return i < str.GetLength() ? str[i] : '0'; };
    // A colon at index 1 means a single hour digit, which gets a leading zero. Otherwise
    // characters 0-1 are the hour and 3-4 the minutes: "12:30" gives "12" and "30".
    if (at(1) == ':') {
        hh[0] = '0';
        hh[1] = at(0);
        mm[0] = at(2);
        mm[1] = at(3);
    } else {
        hh[0] = at(0);
        hh[1] = at(1);
        mm[0] = at(3);
        mm[1] = at(4);
    }
}

void SASplitDuration(int16_t nMinutes, int &nHours, int &nMins)
{
    // A negative stored value becomes 32768..65535 before the modulo is taken.
    const int v = uint16_t(nMinutes);
    if (v == CSAObjServerConfigDefinition::WHOLE_DAY) {
        nHours = 24;
        nMins = 0;
        return;
    }
    // 90 gives 1 h 30 min, and 1500 gives 1 h 0 min.
    const int r = v % CSAObjServerConfigDefinition::WHOLE_DAY;
    nHours = r / 60;
    nMins = r % 60;
}

bool SAIsValidDuration(int nHours, int nMins)
{
    // Allowing 24 hours only with 0 minutes matches the 1440 case of SASplitDuration; 24 h 30 min
    // fails.
    return nHours >= 0 && nHours <= 24 && nMins >= 0 && nMins <= 59 && (nHours < 24 || nMins == 0);
}
