// CSAKeyFieldDefinition: one key field as the key-field sheet edits it, without any window.
//
// How a property sheet, its pages and its definition divide the work (the pattern every
// sheet of the system follows):
// - The definition (this class) is a value type that holds the object being edited: it reads
//   it from the server, builds its records, runs the save sequence over the API context, and
//   holds the rules of its values (here the data types with their lengths and value limits)
//   as plain functions. It knows no control; tests drive it directly against the server.
// - Each page (one file pair per page) moves its controls to and from the definition: it
//   fills its controls from the definition when it is shown, stores them into it before a
//   save, and asks the definition's rules what a control may hold. A page keeps only the
//   state of its controls (what was typed, whether a handler already ran).
// - The sheet owns the definition and its pages: it reads the definition when it opens,
//   decides when OK is ready and which save path runs (create or update), shows what a
//   save needs from the user, and keeps the edited item in step after a save.
//
// Key fields: a new key field (or a copy) is created in the chosen language, updated once in
// that language, and then named "*" and its name in every other language. An existing key
// field is updated in the chosen language; while an index class uses it only its names may
// change (flag 0). A create that succeeded stays created: a later save after a failed update
// goes on with the updates.
#pragma once

#include "afxstr.h"
#include "indexclasses/SALanguageList.h"
#include "qv3records.h"

#include <vector>

class CSAKeyFieldDefinition {
public:
    enum : int {
        NAME_LENGTH = 32,       // characters of a key-field name in a record
        CODE_LENGTH = 3,        // characters of a language code
        LANGNAME_LENGTH = 32,   // characters of a language name compared
    };
    // The groups of data types, which decide the attributes that can be set.
    enum Group : int { GROUP_NONE, GROUP_LENGTH, GROUP_VALUE, GROUP_CODE7, GROUP_CODE89 };

    // What a data type allows of its two limits (the page's first and second limit edit):
    // the spin ranges, the ranges a limit is kept in, and a new key field's defaults.
    struct TypeLimits {
        int nFirstSpinLow, nFirstSpinHigh, nSecondSpinLow, nSecondSpinHigh;
        int nFirstLow, nFirstHigh;     // the first limit's range
        int nSecondLow, nSecondHigh;   // the second limit's range
        bool bOrdered;          // the first limit is at most the second (types 1, 3)
        bool bDecimals;         // the second limit is at most the first (type 6)
        bool bCorrected;        // whether limits are corrected at all
        const char *pszFirstDefault, *pszSecondDefault;
    };

    // One language of the installation, or one name of the key field in a language.
    using Language = SALanguageName;

    // ---- rules ---------------------------------------------------------------------------

    // Whether the code is one of the eight data types a key field can be given.
    static bool IsDataType(int nDataType);
    static Group GroupOf(int nDataType);
    // The limits of a data type; bBaz: the library server is of platform BAZ.
    static TypeLimits LimitsOf(int nDataType, bool bBaz);
    // The two limit texts brought into the data type's ranges and into order: the minimum
    // gives way to the maximum (types 1, 3), the decimals to the digits (type 6); where the
    // maximum lies below the minimum's own range both take the minimum's lowest value. Type 2
    // keeps its one length in range; type 4 and the types without limits are left as they
    // are. bKeepEmpty: an empty text is left as it is and orders nothing (an edit still being
    // filled in); otherwise it counts as 0, as the record would carry it. bOrder: the pair is
    // put in order too (else each limit is only kept in its range). A text that is not the
    // decimal of its value is written as that value. TRUE when a text changed.
    static bool CorrectLimits(int nDataType, bool bBaz, CString &strFirst, CString &strSecond, bool bKeepEmpty,
                              bool bOrder = true);
    // The value of a limit text as C-runtime atoi reads it (leading blanks, a sign, leading
    // digits; 0 when none), a value beyond an int being its nearest end.
    static int LimitValue(const CString &strText);

    // ---- the key field -------------------------------------------------------------------

    unsigned short m_nNumber = 0;      // the key field's number (a copy: its source's)
    bool m_bCreated = false;           // the create of this edit succeeded (m_nNumber is new)
    bool m_bInUse = false;             // an index class uses the key field
    CString m_strName;                 // the name in the chosen language: the record's name
    CString m_strLangCode;             // the chosen language
    CString m_strLangName;
    CString m_strRecordLanguage;       // the language of the record read
    int m_nDataType = 0;               // 1, 2, 3, 4, 6, 7, 8, 9, or 0 for none
    int m_nSubType = 0;                // 1, 2, 4, 8, 16, or 0 for none
    // The two limits as the page shows them: for type 2 the length in the first; for type 6
    // the digits (the upper limit) in the first and the decimals in the second; else the
    // lower limit in the first and the upper in the second.
    CString m_strFirstLimit, m_strSecondLimit;
    // The yes/no attributes: sent only with m_bAttributes. Pair A is read but never sent.
    int m_bAttributes = 0;
    int32_t m_lAttrValue = 0;          // record offset 8, carried unchanged
    int m_bAttrAYes = 0, m_bAttrANo = 0;
    int m_bAttrBYes = 0, m_bAttrBNo = 0;
    int m_bAttrCFirst = 0, m_bAttrCSecond = 0;
    int m_bAttrDYes = 0, m_bAttrDNo = 0;
    int m_bAttrEYes = 0, m_bAttrENo = 0;
    std::vector<Language> m_languages; // the installation's languages, in list order
    std::vector<Language> m_names;     // the key field's names per language

    Group GetGroup() const { return GroupOf(m_nDataType); }
    // The rules of the data type applied to the definition's limits (see CorrectLimits).
    bool CorrectLimits(bool bBaz, bool bKeepEmpty, bool bOrder = true);

    // ---- reading -------------------------------------------------------------------------

    // The number (0..65535) of the key field listed under exactly this trimmed name, else -1.
    static int FindKeyFieldNumber(const CString &strName);
    // The installation's languages; 0 or the failed query's (shown) return code.
    int ReadLanguages();
    // The key field of m_nNumber: its record, its names per language and (bUsage) whether an
    // index class uses it. 0 when the record was read (names or usage that cannot be read
    // stay empty, their message shown); -1 when it was not (its one message has been shown,
    // nothing else is read): the key field is gone or cannot be shown.
    int ReadKeyField(bool bUsage);
    // The values of one record read back.
    void SetFromRecord(const QV3_KEYFIELD &record);

    // ---- languages -----------------------------------------------------------------------

    // The language chosen by its name: with names per language, the language's code and the
    // key field's name in it (each unchanged when not found).
    void ChooseLanguage(const CString &strLangName);
    // The chosen language's code from its name (unchanged when not listed).
    void TakeLanguageCode();
    // The code of the session's language ("ENU" when it has none) and the listed language's
    // name for it.
    void ChooseSessionLanguage(const CString &strSessionCode);

    // ---- building and saving -------------------------------------------------------------

    // The 75-byte record of the chosen language's name and every value.
    QV3_KEYFIELD BuildKeyFieldRecord() const;
    // The same values under the name given, in the language of the code given.
    QV3_KEYFIELD BuildKeyFieldRecord(const CString &strName, const CString &strLangCode) const;
    // A new key field or a copy: created once (its number into m_nNumber), updated in the
    // chosen language (flag 1), then named "*" + name in every other language (flag 0).
    // 1 saved; 0 an update failed (the key field is created; the next save goes on with the
    // updates); RESULT_NOT_CREATED the create failed. A failure has shown its message.
    int SaveNew();
    // An existing key field: one update in the chosen language, flag 0 while an index class
    // uses it, else 1. 1 saved, 0 failed (the message has been shown).
    int SaveChanges();
    // The name the key field is listed under after a save: a name given in the language of
    // the record read (the language the list names key fields in), else the name it had.
    CString ListedNameAfterUpdate(const CString &strListed) const;

    enum : int { RESULT_NOT_CREATED = -2 };

private:
    // The create: the new number, 0 when the call failed or gave none.
    unsigned short CreateRecord() const;
    // One update of the key field m_nNumber with the record given; its return code (-1
    // without a reply).
    int UpdateRecord(int nFlag, const QV3_KEYFIELD &record) const;
};
