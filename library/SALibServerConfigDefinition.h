// CSALibServerConfigDefinition: the settings of one library-server configuration as a plain
// value, without a window: the 26 fields of the 129-byte QV3_LIBSRVCONFIG, their defaults, the
// reading and building of the record, the create and update calls, and the rules by which
// the configuration sheet shows and reads each field. The item CSALibServerConfig is a
// definition with a place in a list. The sheet CSAWlscfg owns a copy of it that its pages
// move their controls to and from (one file pair per page); the sheet decides when OK is
// offered and which page sends, and gives the copy back to the item only once the server
// took it, so that a refused save keeps what was typed and a cancelled sheet leaves the item
// as it was.
//
// The rules are plain functions over text, so that they are tested without a page:
//  - a number is read strictly: blanks around it, then digits only, within the field's
//    range (anything else is refused, never cut or wrapped);
//  - a time-out is kept in milliseconds and shown in seconds with as many decimals as it
//    needs (720000 as "720", 1500 as "1.5"), so that reading back what is shown gives the
//    value stored;
//  - a choice shown by radio buttons keeps its stored value, also one that no button stands
//    for, as long as the buttons show what they showed when the page was filled.
#pragma once

#include "afxstr.h"
#include "qv3records.h"

#include <cstdint>

class CSAApiContext;

// The name of the built-in configuration, compared exactly (case-sensitive).
inline constexpr const char *SA_BUILTIN_LIBSRVCONFIG = "TALCONFIG";

class CSALibServerConfigDefinition {
public:
    enum : int {
        RECORD_SIZE = int(sizeof(QV3_LIBSRVCONFIG)),
        NAME_LENGTH = 16,          // characters of the name and of the access-list name
        NAME_LENGTH_BAZ = 4,       // of a new name on a BAZ library server
        KEPT_TEXT_LENGTH = 8,
        LANGUAGE_LENGTH = 3,
        CHOICE64_ACCESSLIST = 3,   // the first choice that names an access list
        BITS121_ALL = 511,
        FLAG0 = 0x1,
        FLAG1 = 0x2,
    };

    CSALibServerConfigDefinition() { SetLibServerConfigDefaults(); }

    // Every field to its default; the name, the kept text and the access-list name empty.
    void SetLibServerConfigDefaults();
    // The record of the fields: size 129, texts bounded to their fields and NUL-terminated,
    // the two choices sign-extended into their 4-byte fields, the rest at their own width.
    QV3_LIBSRVCONFIG BuildLibServerConfigRecord() const;
    // Every field from the record: the name trimmed (strName receives it as well); the
    // access-list name only when the choice at 64 is 3, trimmed; the kept text and the
    // language as stored; of each 4-byte choice its low 16 bits.
    void ReadLibServerConfigRecord(const QV3_LIBSRVCONFIG *pRecord);
    // The configuration's fields of another definition; the access-list name only when the
    // copied first choice is 3, else empty.
    void CopyConfigFrom(const CSALibServerConfigDefinition &other);

    // Sends the fields: create (bCreate) or update, over ctx; the return code (shown by the
    // access layer when it is not 0).
    int SendLibServerConfig(CSAApiContext &ctx, bool bCreate) const;

    // Flag and choice accessors.
    int IsFlag0Clear() const { return (m_dwFlags & FLAG0) == 0; }
    void SetFlag0Clear(int bClear) { m_dwFlags = bClear ? (m_dwFlags & ~FLAG0) : (m_dwFlags | FLAG0); }
    int GetFlag1() const { return m_dwFlags & FLAG1; }
    void SetFlag1(int bSet) { m_dwFlags = bSet ? (m_dwFlags | FLAG1) : (m_dwFlags & ~FLAG1); }
    void SetBits121(int bSet) { m_nBits121 = int16_t(bSet ? BITS121_ALL : 0); }
    int IsChoice64(int n) const { return m_nChoice64 == n; }
    void SetChoice64(int n, int bSet) { if (bSet) m_nChoice64 = int16_t(n); }
    int IsChoice85(int n) const { return m_nChoice85 == n; }
    void SetChoice85(int n, int bSet) { if (bSet) m_nChoice85 = int16_t(n); }

    // Whether the name is the built-in configuration's.
    static bool IsBuiltInName(const CString &strName) { return strName == SA_BUILTIN_LIBSRVCONFIG; }

    int32_t m_dwFlags = 0;
    int16_t m_nChoice123 = 0;
    int16_t m_nBits121 = 0;
    uint16_t m_nCount119 = 0;
    int32_t m_lTimeout115 = 0;     // milliseconds
    int32_t m_lTimeout111 = 0;     // milliseconds
    uint32_t m_lValue107 = 0;
    int32_t m_bSwitch103 = 0;
    int32_t m_bSwitch99 = 0;
    uint16_t m_nValue97 = 0;
    uint16_t m_nValue95 = 0;
    int32_t m_bSwitch91 = 0;
    int16_t m_nKeptValue = 0;      // kept as read, never shown
    int16_t m_nChoice85 = 0;
    CString m_strAccessList;       // meaningful only while m_nChoice64 is 3
    int16_t m_nChoice64 = 0;
    int32_t m_bSwitch60 = 0;
    int32_t m_bSwitch56 = 0;
    uint16_t m_nCount54 = 0;
    int16_t m_nCount52 = 0;
    uint32_t m_lUpperLimit = 0;
    uint32_t m_lLowerLimit = 0;
    int32_t m_bSwitch40 = 0;
    int32_t m_lValue36 = 0;
    uint16_t m_nValue34 = 0;
    CString m_strLanguage;
    CString m_strKeptText;         // kept as read, never shown
    CString m_strConfigName;
};

// ---- The number fields as the sheet shows and reads them ----------------------------------

enum class SAConfigNumber {
    Timeout115,   // page 1, seconds
    Timeout111,   // page 1, seconds
    Count52,
    Count119,
    Count54,
    Value107,     // page 2
    LowerLimit,   // page 3
    UpperLimit,
    Value34,
    Value36,
    Value95,
    Value97,
};
inline constexpr int SA_CONFIG_NUMBER_COUNT = 12;

struct SAConfigNumberRule {
    SAConfigNumber field;
    const char *pszName;      // the member, for messages of tests
    uint64_t nMin;            // the range of what is typed (seconds for a time-out)
    uint64_t nMax;
    bool bSeconds;            // milliseconds shown as seconds
    int nTextLimit;           // characters the edit takes
};

// The rule of one field; every field has one.
const SAConfigNumberRule &SAConfigNumberRuleOf(SAConfigNumber field);

// What the field's edit shows for the definition.
CString SAConfigNumberText(const CSALibServerConfigDefinition &def, SAConfigNumber field);
// Reads the edit's text into the field: TRUE and the field set when the text is a number of
// the field's range; FALSE and the field unchanged otherwise.
bool SAConfigNumberRead(CSALibServerConfigDefinition &def, SAConfigNumber field, const CString &strText);

// A whole unsigned decimal number: blanks around it allowed, then one or more digits and
// nothing else, from nMin to nMax. FALSE for anything else (a sign, a point, a letter,
// nothing, too many digits).
bool SAReadDecimal(const CString &strText, uint64_t nMin, uint64_t nMax, uint64_t &nValue);
// Milliseconds as seconds: whole seconds without a point, else with the decimals needed
// (1500 as "1.5", 1 as "0.001"); a negative value with its sign.
CString SAMillisecondsText(int32_t nMilliseconds);
// Seconds with at most three decimals ("720", "1.5", "0.25") as milliseconds, from nMinSeconds
// to nMaxSeconds seconds (inclusive, compared exactly). FALSE for anything else.
bool SAReadSeconds(const CString &strText, uint64_t nMinSeconds, uint64_t nMaxSeconds, int32_t &nMilliseconds);

// The limits of page 3 agree: the upper limit is not 0 (checked with its field) and the lower
// one does not exceed it.
bool SAConfigLimitsAgree(const CSALibServerConfigDefinition &def);

// ---- Choices shown by radio buttons --------------------------------------------------------
//
// A choice's buttons are numbered from 0 in the order of the field's values; -1 stands for
// "none checked". A page remembers what it showed (…Shown) and, on OK, passes what is checked
// now: while that is what it showed, the stored value is kept, whatever it is.

// Choice 123: buttons 0, 1, 2 for the values 0, 1, 2; other values: none.
int SAChoice123Shown(int16_t nValue);
int16_t SAChoice123Stored(int16_t nStored, int nShown, int nChecked);
// Choice 64: buttons 0 to 3 for the values 0 to 3; other values show button 3 (the access
// list) as well.
int SAChoice64Shown(int16_t nValue);
int16_t SAChoice64Stored(int16_t nStored, int nShown, int nChecked);
// Choice 85: two groups of two buttons, (a, b): 0 → (0, 0), 1 → (1, 1), 2 → (0, 1),
// 3 → (1, 0); other values: none in both.
void SAChoice85Shown(int16_t nValue, int &nA, int &nB);
int16_t SAChoice85Stored(int16_t nStored, int nShownA, int nShownB, int nCheckedA, int nCheckedB);
