/*
 * Converts a configuration between its fields and its QV3_LIBSRVCONFIG record, and holds the text
 * rules the sheet pages use for number fields and radio-button choices. Building a record
 * zero-fills it first; reading one narrows the two 4-byte choices to 16 bits. Number fields go
 * through a table of rules indexed by SAConfigNumber. SAConfigNumberText formats a field through
 * FieldValue. SAConfigNumberRead parses with SAReadDecimal or SAReadSeconds against the rule's
 * range, then stores through SetFieldValue. The choice helpers map a stored value to buttons and
 * back, keeping the stored value while the checked buttons still match what was shown.
 */
#include "library/SALibServerConfigDefinition.h"

#include "access/SAApiContext.h"

#include <cstring>

// ---- CSALibServerConfigDefinition ------------------------------------------------------------------

void CSALibServerConfigDefinition::SetLibServerConfigDefaults()
{
    m_strConfigName.Empty();
    m_strKeptText.Empty();
    m_strLanguage = "ENU";
    m_nValue34 = 50;
    m_lValue36 = 5000;
    m_bSwitch40 = 0;
    m_lLowerLimit = 0;
    m_lUpperLimit = 500;
    m_nCount52 = 3;
    m_nCount54 = 365;
    m_bSwitch56 = 0;
    m_bSwitch60 = 1;
    m_nChoice64 = 2;
    m_strAccessList.Empty();
    m_nChoice85 = 0;
    m_nKeptValue = 0;
    m_bSwitch91 = 1;
    m_nValue95 = 10;
    m_nValue97 = 5;
    m_bSwitch99 = 0;
    m_bSwitch103 = 0;
    m_lValue107 = 850;
    m_lTimeout111 = 720000;
    m_lTimeout115 = 480000;
    m_nCount119 = 5;
    m_nBits121 = BITS121_ALL;
    m_nChoice123 = 1;
    m_dwFlags = 1;
}

QV3_LIBSRVCONFIG CSALibServerConfigDefinition::BuildLibServerConfigRecord() const
{
    QV3_LIBSRVCONFIG r;
    // Zero-filling first means that text tails and bytes no field writes go out as zeros; each
    // AfxCopyField is bounded by its field's size.
    std::memset(&r, 0, sizeof r);
    r.cb = RECORD_SIZE;
    AfxCopyField(r.name, sizeof r.name, m_strConfigName);
    AfxCopyField(r.keptText, sizeof r.keptText, m_strKeptText);
    AfxCopyField(r.language, sizeof r.language, m_strLanguage);
    r.value34 = m_nValue34;
    r.value36 = m_lValue36;
    r.switch40 = m_bSwitch40;
    r.lowerLimit = m_lLowerLimit;
    r.upperLimit = m_lUpperLimit;
    r.count52 = m_nCount52;
    r.count54 = m_nCount54;
    r.switch56 = m_bSwitch56;
    r.switch60 = m_bSwitch60;
    r.choice64 = int32_t(m_nChoice64);   // sign-extended
    AfxCopyField(r.accessList, sizeof r.accessList, m_strAccessList);
    r.choice85 = int32_t(m_nChoice85);
    r.keptValue = m_nKeptValue;
    r.switch91 = m_bSwitch91;
    r.value95 = m_nValue95;
    r.value97 = m_nValue97;
    r.switch99 = m_bSwitch99;
    r.switch103 = m_bSwitch103;
    r.value107 = m_lValue107;
    r.timeout111 = m_lTimeout111;
    r.timeout115 = m_lTimeout115;
    r.count119 = m_nCount119;
    r.bits121 = m_nBits121;
    r.choice123 = m_nChoice123;
    r.flags = m_dwFlags;
    return r;
}

void CSALibServerConfigDefinition::ReadLibServerConfigRecord(const QV3_LIBSRVCONFIG *pRecord)
{
    const QV3_LIBSRVCONFIG &r = *pRecord;
    m_strConfigName = AfxReadTrimmedField(r.name, sizeof r.name);
    m_strKeptText = AfxReadField(r.keptText, sizeof r.keptText);
    m_strLanguage = AfxReadField(r.language, sizeof r.language);
    m_nValue34 = r.value34;
    m_lValue36 = r.value36;
    m_bSwitch40 = r.switch40;
    m_lLowerLimit = r.lowerLimit;
    m_lUpperLimit = r.upperLimit;
    m_nCount52 = r.count52;
    m_nCount54 = r.count54;
    m_bSwitch56 = r.switch56;
    m_bSwitch60 = r.switch60;
    // Only the low 16 bits are kept, read as signed: 0xFFFFFFFF gives -1 and 0x00010002 gives 2.
    m_nChoice64 = int16_t(uint16_t(uint32_t(r.choice64) & 0xFFFFu));
    // The access-list text is read only when the choice is 3; otherwise it stays empty even if the
    // record holds bytes there.
    m_strAccessList = m_nChoice64 == CHOICE64_ACCESSLIST ? AfxReadTrimmedField(r.accessList, sizeof r.accessList)
                                                         : CString();
    m_nChoice85 = int16_t(uint16_t(uint32_t(r.choice85) & 0xFFFFu));
    m_nKeptValue = r.keptValue;
    m_bSwitch91 = r.switch91;
    m_nValue95 = r.value95;
    m_nValue97 = r.value97;
    m_bSwitch99 = r.switch99;
    m_bSwitch103 = r.switch103;
    m_lValue107 = r.value107;
    m_lTimeout111 = r.timeout111;
    m_lTimeout115 = r.timeout115;
    m_nCount119 = r.count119;
    m_nBits121 = r.bits121;
    m_nChoice123 = r.choice123;
    m_dwFlags = r.flags;
}

void CSALibServerConfigDefinition::CopyConfigFrom(const CSALibServerConfigDefinition &other)
{
    *this = other;
    if (m_nChoice64 != CHOICE64_ACCESSLIST)
        m_strAccessList.Empty();
}

int CSALibServerConfigDefinition::SendLibServerConfig(CSAApiContext &ctx, bool bCreate) const
{
    const QV3_LIBSRVCONFIG record = BuildLibServerConfigRecord();
    return bCreate ? ctx.CreateLibServerConfig(&record) : ctx.UpdateLibServerConfig(&record);
}

// ---- Numbers -------------------------------------------------------------------------------

namespace {

// The time-outs are int32 milliseconds: at most 2147483 whole seconds.
constexpr uint64_t kMaxTimeoutSeconds = 2147483;

// SAConfigNumberRuleOf indexes this table by the enum's value, so the entries must stay in the
// enum's order. Time-out ranges are in seconds; every other range is in the field's own units.
// Count52 stops at 32767 because it is int16_t, and Value36 at 2147483647 because it is int32_t.
const SAConfigNumberRule kRules[SA_CONFIG_NUMBER_COUNT] = {
    {SAConfigNumber::Timeout115, "m_lTimeout115", 1, kMaxTimeoutSeconds, true, 11},
    {SAConfigNumber::Timeout111, "m_lTimeout111", 1, kMaxTimeoutSeconds, true, 11},
    {SAConfigNumber::Count52, "m_nCount52", 1, 32767, false, 5},
    {SAConfigNumber::Count119, "m_nCount119", 1, 65535, false, 5},
    {SAConfigNumber::Count54, "m_nCount54", 1, 65535, false, 5},
    {SAConfigNumber::Value107, "m_lValue107", 0, 4294967295u, false, 10},
    {SAConfigNumber::LowerLimit, "m_lLowerLimit", 0, 4294967295u, false, 10},
    {SAConfigNumber::UpperLimit, "m_lUpperLimit", 1, 4294967295u, false, 10},
    {SAConfigNumber::Value34, "m_nValue34", 1, 65535, false, 5},
    {SAConfigNumber::Value36, "m_lValue36", 1, 2147483647, false, 10},
    {SAConfigNumber::Value95, "m_nValue95", 0, 65535, false, 5},
    {SAConfigNumber::Value97, "m_nValue97", 0, 65535, false, 5},
};

// The field's value as a signed 64-bit number (time-outs in milliseconds).
int64_t FieldValue(const CSALibServerConfigDefinition &def, SAConfigNumber field)
{
    switch (field) {
    case SAConfigNumber::Timeout115: return def.m_lTimeout115;
    case SAConfigNumber::Timeout111: return def.m_lTimeout111;
    case SAConfigNumber::Count52: return def.m_nCount52;
    case SAConfigNumber::Count119: return def.m_nCount119;
    case SAConfigNumber::Count54: return def.m_nCount54;
    case SAConfigNumber::Value107: return def.m_lValue107;
    case SAConfigNumber::LowerLimit: return def.m_lLowerLimit;
    case SAConfigNumber::UpperLimit: return def.m_lUpperLimit;
    case SAConfigNumber::Value34: return def.m_nValue34;
    case SAConfigNumber::Value36: return def.m_lValue36;
    case SAConfigNumber::Value95: return def.m_nValue95;
    case SAConfigNumber::Value97: return def.m_nValue97;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// Stores a value the field's rule accepted (so it fits the field's width).
void SetFieldValue(CSALibServerConfigDefinition &def, SAConfigNumber field, int64_t nValue)
{
    switch (field) {
    case SAConfigNumber::Timeout115: def.m_lTimeout115 = int32_t(nValue); break;
    case SAConfigNumber::Timeout111: def.m_lTimeout111 = int32_t(nValue); break;
    case SAConfigNumber::Count52: def.m_nCount52 = int16_t(nValue); break;
    case SAConfigNumber::Count119: def.m_nCount119 = uint16_t(nValue); break;
    case SAConfigNumber::Count54: def.m_nCount54 = uint16_t(nValue); break;
    case SAConfigNumber::Value107: def.m_lValue107 = uint32_t(nValue); break;
    case SAConfigNumber::LowerLimit: def.m_lLowerLimit = uint32_t(nValue); break;
    case SAConfigNumber::UpperLimit: def.m_lUpperLimit = uint32_t(nValue); break;
    case SAConfigNumber::Value34: def.m_nValue34 = uint16_t(nValue); break;
    case SAConfigNumber::Value36: def.m_lValue36 = int32_t(nValue); break;
    case SAConfigNumber::Value95: def.m_nValue95 = uint16_t(nValue); break;
    case SAConfigNumber::Value97: def.m_nValue97 = uint16_t(nValue); break;
    }
}

} // namespace

const SAConfigNumberRule &SAConfigNumberRuleOf(SAConfigNumber field)
{
    // The field must be one of the twelve enumerators, because its value is used directly as the
    // index.
    return kRules[int(field)];
}

bool SAReadDecimal(const CString &strText, uint64_t nMin, uint64_t nMax, uint64_t &nValue)
{
    const CString s = AfxTrimmed(strText);
    // The length limit applies before the digits are parsed, so twenty characters are refused even
    // when leading zeros keep the value small.
    if (s.IsEmpty() || s.GetLength() > 19)   // 19 digits cannot overflow 64 bits
        return false;
    uint64_t n = 0;
    for (int i = 0; i < s.GetLength(); ++i) {
        if (!AfxIsDigit(s[i]))
            return false;
        n = n * 10 + uint64_t(s[i] - '0');
    }
    // The range is checked only after parsing; for example, "40000" for Count52 exceeds 32767,
    // returns false, and leaves nValue untouched.
    if (n < nMin || n > nMax)
        return false;
    nValue = n;
    return true;
}

CString SAMillisecondsText(int32_t nMilliseconds)
{
    const int64_t n = nMilliseconds;
    // The value is widened to 64 bits first, so negating INT32_MIN cannot overflow.
    const uint64_t nAbs = uint64_t(n < 0 ? -n : n);
    CString s;
    if (nAbs % 1000 == 0) {
        s.Format("%s%llu", n < 0 ? "-" : "", (unsigned long long)(nAbs / 1000));
        return s;
    }
    s.Format("%s%llu.%03llu", n < 0 ? "-" : "", (unsigned long long)(nAbs / 1000), (unsigned long long)(nAbs % 1000));
    // Only fractional zeros are dropped: 1500 gives "1.500" and then "1.5". The fraction is not
    // zero on this path, so the loop never reaches the point.
    while (s.Right(1) == "0")
        s = s.Left(s.GetLength() - 1);
    return s;
}

bool SAReadSeconds(const CString &strText, uint64_t nMinSeconds, uint64_t nMaxSeconds, int32_t &nMilliseconds)
{
    const CString s = AfxTrimmed(strText);
    const int nPoint = s.Find('.');
    const CString strWhole = nPoint < 0 ? s : s.Left(nPoint);
    const CString strFraction = nPoint < 0 ? CString() : s.Mid(nPoint + 1);
    uint64_t nWhole = 0;
    // The whole seconds: digits only; a point needs digits on both sides, at most three after.
    if (!SAReadDecimal(strWhole, 0, UINT64_MAX / 2000, nWhole) || strWhole != AfxTrimmed(strWhole))
        return false;
    if (nPoint >= 0 && (strFraction.IsEmpty() || strFraction.GetLength() > 3))
        return false;
    uint64_t nFraction = 0;
    for (int i = 0; i < strFraction.GetLength(); ++i) {
        if (!AfxIsDigit(strFraction[i]))
            return false;
        nFraction = nFraction * 10 + uint64_t(strFraction[i] - '0');
    }
    // Pads the fraction to milliseconds: "1.5" gives 5, then 500, so nMs is 1500; "0.25" gives
    // 250.
    for (int i = strFraction.GetLength(); i < 3; ++i)
        nFraction *= 10;
    const uint64_t nMs = nWhole * 1000 + nFraction;
    // The limits are compared in milliseconds, so with a minimum of 1 second "0.999" is refused.
    // The maximum 2147483 seconds is 2147483000 ms, which is within INT32_MAX.
    if (nMs < nMinSeconds * 1000 || nMs > nMaxSeconds * 1000 || nMs > uint64_t(INT32_MAX))
        return false;
    nMilliseconds = int32_t(nMs);
    return true;
}

CString SAConfigNumberText(const CSALibServerConfigDefinition &def, SAConfigNumber field)
{
    const int64_t n = FieldValue(def, field);
    if (SAConfigNumberRuleOf(field).bSeconds)
        return SAMillisecondsText(int32_t(n));
    CString s;
    s.Format("%lld", (long long)n);
    return s;
}

bool SAConfigNumberRead(CSALibServerConfigDefinition &def, SAConfigNumber field, const CString &strText)
{
    const SAConfigNumberRule &rule = SAConfigNumberRuleOf(field);
    if (rule.bSeconds) {
        int32_t nMs = 0;
        if (!SAReadSeconds(strText, rule.nMin, rule.nMax, nMs))
            return false;
        // nMs already fits an int32_t, so SetFieldValue's narrowing keeps the value.
        SetFieldValue(def, field, nMs);
        return true;
    }
    uint64_t n = 0;
    if (!SAReadDecimal(strText, rule.nMin, rule.nMax, n))
        return false;
    SetFieldValue(def, field, int64_t(n));
    return true;
}

bool SAConfigLimitsAgree(const CSALibServerConfigDefinition &def)
{
    // Both limits are unsigned; for example, lower 600 with upper 500 gives false.
    return def.m_lUpperLimit != 0 && def.m_lLowerLimit <= def.m_lUpperLimit;
}

// ---- Choices -------------------------------------------------------------------------------

int SAChoice123Shown(int16_t nValue)
{
    // A value outside 0 to 2 leaves every button unchecked.
    return nValue >= 0 && nValue <= 2 ? nValue : -1;
}

int16_t SAChoice123Stored(int16_t nStored, int nShown, int nChecked)
{
    // Unchanged buttons keep even a value no button stands for: stored 7, shown -1, checked -1
    // keeps 7.
    if (nChecked == nShown)
        return nStored;
    // A checked value other than 0 or 1 stores 2.
    return int16_t(nChecked == 0 ? 0 : nChecked == 1 ? 1 : 2);
}

int SAChoice64Shown(int16_t nValue)
{
    // Any other value shows button 3, the access-list choice; for example, stored 9 shows 3 and is
    // kept while button 3 stays checked.
    return nValue >= 0 && nValue <= 2 ? nValue : 3;
}

int16_t SAChoice64Stored(int16_t nStored, int nShown, int nChecked)
{
    if (nChecked == nShown)
        return nStored;
    // A checked value outside 0 to 2 stores 3.
    return int16_t(nChecked >= 0 && nChecked <= 2 ? nChecked : 3);
}

void SAChoice85Shown(int16_t nValue, int &nA, int &nB)
{
    switch (nValue) {
    case 0: nA = 0; nB = 0; return;
    case 1: nA = 1; nB = 1; return;
    case 2: nA = 0; nB = 1; return;
    case 3: nA = 1; nB = 0; return;
    default: nA = -1; nB = -1; return;
    }
}

int16_t SAChoice85Stored(int16_t nStored, int nShownA, int nShownB, int nCheckedA, int nCheckedB)
{
    // Both groups as shown keep the stored value, even one outside 0 to 3.
    if (nCheckedA == nShownA && nCheckedB == nShownB)
        return nStored;
    // The pairs map back as SAChoice85Shown maps them out: (0,0) gives 0, (0,1) gives 2, (1,0)
    // gives 3, and (1,1) gives 1.
    if (nCheckedA == 0)
        return int16_t(nCheckedB == 0 ? 0 : 2);
    return int16_t(nCheckedB == 0 ? 3 : 1);
}
