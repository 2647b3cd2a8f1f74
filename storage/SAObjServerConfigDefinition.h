// CSAObjServerConfigDefinition: the settings of one object-server configuration (storage
// entity 7) as a plain value, without a window: the fields of the 212-byte
// QV3_OBJSERVERCONFIG, their defaults, the building and reading of the record, and the rules
// by which the configuration sheet shows and reads its time-outs, durations and schedule. The
// item CSAObjServerConfig is a definition with a place in a list; the sheet CSAWcnfg edits a
// copy of it and gives the copy back to the item only once the server took it.
//
// A time-out is kept in milliseconds, -1 standing for none, in a field wide enough for every
// time-out the sheet accepts (up to 2415919 seconds): the record carries it as an unsigned
// 32-bit number, all ones for none. A duration of a whole day (1440 minutes) is shown as 24
// hours and 0 minutes and stays 1440 when it is read back.
#pragma once

#include "afxstr.h"
#include "qv3records.h"

#include <cstdint>

class CSAObjServerConfigDefinition {
public:
    enum : int {
        NAME_LENGTH = 16,
        TEXT_LENGTH = 80,
        DAYS = 7,
        WHOLE_DAY = 1440,                        // minutes
    };
    static constexpr int64_t NO_TIMEOUT = -1;
    static constexpr int64_t MAX_TIMEOUT_SECONDS = 2415919;
    static constexpr uint32_t RECORD_NO_TIMEOUT = 0xFFFFFFFFu;

    CSAObjServerConfigDefinition() { SetConfigDefaults(); }

    // Every field to its default: time-outs 600000 ms, number 5, values 50 and 50, durations
    // 60, 30 and 15 minutes, each day "00", "00", 1440, the kept fields 100, 24, 24 and 10 at
    // offsets 92, 198, 204 and 206 and 0 elsewhere; the name and the text empty.
    void SetConfigDefaults();
    // The record of the fields: entity 7, size 212, texts cut to their fields.
    QV3_OBJSERVERCONFIG BuildConfigRecord() const;
    // Every field from the record (the name trimmed into m_strNewName).
    void ReadConfigRecord(const QV3_OBJSERVERCONFIG &record);

    // A time-out as the record carries it, and back.
    static uint32_t TimeoutToRecord(int64_t nMilliseconds);
    static int64_t TimeoutFromRecord(int32_t nField);

    CString m_strText;
    int16_t m_nValue92 = 100;
    QV3_CONFIGDAY m_days[DAYS] = {};
    int16_t m_nValue2 = 50;
    int16_t m_nValue1 = 50;
    int16_t m_nDuration3 = 15;
    int16_t m_nDuration2 = 30;
    int16_t m_nDuration1 = 60;
    int64_t m_nTimeout4 = 600000;   // milliseconds, NO_TIMEOUT for none
    int64_t m_nTimeout3 = 600000;
    CString m_strNewName;           // the edited name: the record's name
    int64_t m_nTimeout2 = 600000;
    int64_t m_nTimeout1 = 600000;
    int16_t m_nConfigNumber = 5;
    int32_t m_nValue4 = 0;
    int32_t m_nValue194 = 0;
    int16_t m_nValue198 = 24;
    int32_t m_nValue200 = 0;
    int16_t m_nValue204 = 24;
    int16_t m_nValue206 = 10;
    int32_t m_nValue208 = 0;
};

// ---- The rules of the sheet, over text --------------------------------------------------------

// A time-out text (trimmed, upper-cased): the keyword, or digits only up to 2415919 seconds.
bool SAIsValidTimeoutText(const CString &strText, const CString &strKeyword);
// The decimal value of the leading digits of the trimmed text (0 when it starts with none);
// saturates rather than wraps.
int64_t SALeadingNumber(const CString &strText);
// A valid time-out text as milliseconds (the keyword: NO_TIMEOUT); FALSE for an invalid one.
bool SAReadTimeout(const CString &strText, const CString &strKeyword, int64_t &nMilliseconds);
// What a time-out edit shows: the keyword for none, else whole seconds.
CString SATimeoutText(int64_t nMilliseconds, const CString &strKeyword);

// A start time: one or two hour digits, ":", two minute digits, hour 0..23, minute 0..59.
bool SAIsValidTimeOfDay(const CString &strText);
// "hh:mm" from a day's two texts (their first two characters each).
CString SAFormatTime(const char (&hh)[3], const char (&mm)[3]);
// A start time into a day's texts ("7:05" gives "07" and "05"; an empty text "00" and "00").
void SAParseTime(const CString &strText, char (&hh)[3], char (&mm)[3]);

// A duration in minutes as hours and minutes: a whole day as 24 and 0, else (taken as an
// unsigned 16-bit number) what remains of whole days.
void SASplitDuration(int16_t nMinutes, int &nHours, int &nMins);
// Hours and minutes as they stand in valid edits: 0..24 hours, 0..59 minutes, and no minutes
// beside 24 hours.
bool SAIsValidDuration(int nHours, int nMins);
