// CSAIndexClassDefinition: one index class as the index-class sheet edits it, without any
// window (the division of work between a definition, its pages and its sheet is described in
// indexclasses/SAKeyFieldDefinition.h).
//
// An index class is kept on the library server in three places:
// - its definition record (QV3_INDEXCLASS): name in one language, language, access list, the
//   ordered key fields with a flag and an attribute value each, and two texts; read by
//   definition kind (1: the class, 2: its kind-2 definition) and sent by create and update;
// - its names per language: a class is created in the chosen language and then named "*"
//   and its name in every other language;
// - two extension items in the system index classes 4 (21 values) and 5 (7 values), found
//   by a search for the class's number in the first attribute of each.
//
// The attribute number of each extension position comes from the definition of the system
// class (its key field at that position); a position the definition does not reach takes
// the installation's fixed number (12 + p in class 4, 33 + p in class 5). Reads, writes,
// creates and searches all use that one number per position.
//
// Saving runs one of three paths: a new class or a copy is created (then its extension items
// and its names in the other languages); an existing class is updated with everything, or
// renamed only. A class that was created stays created: a later save after a failure goes on
// with updates and never creates it again, and an extension item is created only while the
// class has none.
#pragma once

#include "afxstr.h"
#include "indexclasses/SALanguageList.h"
#include "qv3records.h"

#include <array>
#include <optional>
#include <vector>

class CSALanguageContainer;

class CSAIndexClassDefinition {
public:
    enum : int {
        NAME_LENGTH = 73,          // characters of a name in the record
        ACCESSLIST_LENGTH = 17,
        CODE_LENGTH = 3,
        TEXT112_LENGTH = 44,
        TEXT157_LENGTH = 8,
        COPY_NAME_LENGTH = 31,     // characters of the name after "*" in the other languages
        EXT4_COUNT = 21,           // values of the extension item in system class 4
        EXT5_COUNT = 7,            // ... in system class 5
        EXT4_FIRST_ATTR = 12,      // the installation's attribute numbers of position 0
        EXT5_FIRST_ATTR = 33,
        SYSTEM_CLASS_EXT4 = 4,
        SYSTEM_CLASS_EXT5 = 5,
        KIND2_FIRST_TEXT = 3,      // class-5 positions 3 to 6: the four texts of a kind-2 class
        ITEM_ID_LENGTH = 17,
        MSG_NAME_EMPTY = 8392,     // "The name is empty."
        MSG_NO_NEW_NUMBER = 7067,  // the create answered no number for the new class
    };
    // Results of the save paths.
    enum : int {
        SAVED = 1,
        FAILED = 0,                // a call failed (shown); what was created stays created
        RESULT_NOT_CREATED = -2,   // the create failed (shown): nothing is on the server
        RESULT_BLANK_NAME = -3,    // the name is empty or blank: nothing was sent
        RESULT_NO_NUMBER = -4,     // the create answered no number (not shown): nothing is taken
                                   // as created; the caller shows MSG_NO_NEW_NUMBER
    };
    enum Mode : int { MODE_EXISTING = 0, MODE_NEW = 1, MODE_COPY = 2 };

    // One key field of the class, in the class's order.
    struct Entry {
        int32_t nFlag = 0;         // the key field's yes/no flag in this class
        int32_t nAttribute = 0;    // 2, 4 or 6; 0 where none was known
        short nKeyField = 0;
        bool operator==(const Entry &) const = default;
    };
    using Language = SALanguageName;
    // What a definition record gave (kind 1 or 2).
    struct Summary {
        int nEntries = 0;
        short nOffset12 = 0;       // the class number
        short nOffset14 = 0;       // the kind-2 class number
        CString strAccessList, strLanguage, strName, strText112, strText157;
        std::vector<Entry> entries;
        bool bRead = false;        // a record came back
    };
    // A record ready for the create and update calls; the entries it points to live in it.
    struct BuiltRecord {
        // The record with its entry pointer set (NULL without entries).
        QV3_INDEXCLASS *Get()
        {
            record.fields = fields.empty() ? nullptr : fields.data();
            return &record;
        }
        QV3_INDEXCLASS record{};
        std::vector<QV3_INDEXCLASSFIELD> fields;
    };
    // The values of one extension item: by position, what a save writes (nothing where the
    // position is not given).
    template <size_t N> using ExtValues = std::array<std::optional<CString>, N>;

    // ---- the class -------------------------------------------------------------------------

    Mode m_nMode = MODE_NEW;
    short m_nClassNumber = 0;       // the class edited (a copy: its source), or the one created
    bool m_bCreated = false;        // the create of this edit succeeded (m_nClassNumber is new)
    bool m_bMayChange = true;       // the library server allows changes to the class
    CString m_strName;              // the name in the chosen language
    CString m_strLanguageCode;      // the chosen language
    CString m_strAccessList;
    CString m_strText112, m_strText157;   // the record's two texts
    std::vector<Entry> m_entries;   // the key fields in the class's order
    std::vector<Language> m_languages;    // the installation's languages, in map order
    std::vector<Language> m_names;        // the class's names per language

    Summary m_own;                  // the class's kind-2 definition as read
    Summary m_ownKind1;             // its kind-1 definition as read (texts 112 and 157)
    // The extension values read: empty when the class has no item in that system class.
    std::vector<CString> m_ext4, m_ext5;
    // The extension values the pages give for the next save.
    ExtValues<EXT4_COUNT> m_write4;
    ExtValues<EXT5_COUNT> m_write5;

    // The kind-2 class that page 1 shows: its number, what its definition gave, and what the
    // pages give for it (its name, language, access list, key fields, class-5 values).
    struct Kind2 {
        short nClass = 0;
        Summary read;
        CString strName, strLanguageCode, strAccessList;
        std::vector<Entry> entries;
        ExtValues<EXT5_COUNT> write5;
        bool bCreated = false;      // this edit created it (nClass is its new number)
    };
    Kind2 m_kind2;

    // The attribute numbers of the system classes' positions, as their definitions give them.
    std::vector<short> m_ext4Map, m_ext5Map;
    short m_nExt5Offset12 = 0;      // the class number in system class 5's definition

    // ---- rules -----------------------------------------------------------------------------

    // A 16-bit number (a class, key field, server or collection number) as the extension
    // items keep it: unsigned decimal digits.
    static CString NumberText(short nNumber);
    // The attribute number of position p of the extension item in system class 4 or 5.
    short AttributeOf(int nSystemClass, int nPosition) const;
    // The search text for the class's item in a system class ("A<attr of position 0> EQ <n>").
    CString ExtensionQuery(int nSystemClass, short nClass) const;
    // The name as saved: trimmed on both sides.
    CString SavedName() const;
    // Whether the name can be saved (not empty once trimmed).
    bool HasName() const { return !SavedName().IsEmpty(); }
    // Whether the key fields differ from those read (added, removed or a flag switched; a
    // move alone is no change).
    bool KeyFieldsChanged() const;

    // ---- reading ---------------------------------------------------------------------------

    // The number of the class listed under exactly this name, else -1.
    static int FindNumber(const CString &strName);
    // The installation's languages; 0 or the failed query's (shown) return code.
    int ReadLanguages();
    // The languages of the container (its reserved names removed), in its map order: the
    // order in which a new class is named in the other languages.
    void TakeLanguages(CSALanguageContainer &languages);
    // The definitions of system classes 4 (kind 1) and 5 (kind 2): their attribute maps.
    void ReadSystemDefinitions();
    // Class nClass: its kind-2 and kind-1 definitions, names per language, extension items,
    // and whether it may be changed (a refusal has shown its message). The class's values
    // are taken from what was read. What cannot be read stays empty (shown).
    void ReadClass(short nClass);
    // The values of the class's item in a system class (empty when it has none).
    std::vector<CString> ReadExtension(int nSystemClass, short nClass);
    // Whether the class has an item in the system class.
    bool HasExtension(int nSystemClass, short nClass);

    // ---- building and saving ---------------------------------------------------------------

    // The record of the class's values: its key fields in order, access list, chosen
    // language, trimmed name and the two texts; the class number at offset 12 (0 for a class
    // not yet created), 0 at offset 14.
    BuiltRecord BuildRecord() const;
    // A new class or a copy: created (or, once created, updated), its extension items
    // created while it has none, its names in the other languages. SAVED, FAILED,
    // RESULT_NOT_CREATED, RESULT_NO_NUMBER or RESULT_BLANK_NAME.
    int SaveNew();
    // An existing class: the record (flag 1 when the key fields changed, else 2), then its
    // extension items (each created while the class has none, else written). SAVED, FAILED
    // or RESULT_BLANK_NAME.
    int SaveChanges();
    // An existing class whose name alone changed: the record with the texts read. SAVED,
    // FAILED or RESULT_BLANK_NAME.
    int SaveName();

    // ---- the kind-2 class of page 1 ------------------------------------------------------

    // Reads the kind-2 class nKind2Class: its definition and its class-5 values into m_kind2.
    void ReadKind2(short nKind2Class);
    // Its record: the edited class's number at offset 12, the kind-2 class's at 14, no texts.
    BuiltRecord BuildKind2Record() const;
    // Updates the kind-2 class shown with flag 1 (its key fields were filled from its
    // definition); then, when the class was read, its class-5 values (positions
    // 1 and 2 when not empty, the texts 3 to 6 whenever given, an emptied one empty; an item
    // it lacks is created). SAVED, FAILED or RESULT_BLANK_NAME.
    int SaveKind2Changes();
    // Creates a kind-2 class of the edited class from m_kind2 (system class 5's class number
    // at offset 14), its class-5 item with the values page 1 gives, then its name "*" + name
    // in every other language; nClass becomes the new number. Once created, a save after a
    // failure updates it and creates only a missing item. SAVED, FAILED, RESULT_NOT_CREATED,
    // RESULT_NO_NUMBER or RESULT_BLANK_NAME.
    int SaveKind2New();

private:
    // The create of the record (nOfClass 0: a class; else a kind-2 class of that class); the
    // number it answered (0 when none), nothing when the call failed (shown).
    std::optional<short> CreateRecord(BuiltRecord &record, short nOfClass);
    // One update; true when it succeeded (a failure has been shown).
    bool UpdateRecord(BuiltRecord &record, int nKind, short nClass, short nFlag);
    // The record sent with strOther as its name in every language but strCode, by update of
    // definition kind nKind of class nClass with flag 0; false on a failure.
    bool NameInOtherLanguages(BuiltRecord &record, const CString &strCode, const CString &strOther, int nKind,
                              short nClass);
    // The extension item of the class in a system class, created with the create values (of
    // the kind-2 class's values when bKind2).
    bool CreateExtension(int nSystemClass, short nClass, int nMode = 2, bool bKind2 = false);
    // The given values written into the class's item; false when it was not found or a call
    // failed.
    bool WriteExtension(int nSystemClass, short nClass, bool bKind2 = false);
    // The value of position p as a create sends it (cut, defaulted); NULL-valued: nothing.
    std::optional<CString> CreateValue(int nSystemClass, int nPosition, short nClass, bool bKind2 = false) const;
    // The value of position p as an update writes it; nothing when not given.
    std::optional<CString> UpdateValue(int nSystemClass, int nPosition, short nClass, bool bKind2 = false) const;
    // The class-5 item of the kind-2 class created with the values page 1 gives.
    bool CreateKind2Extension(short nClass);
    // The item ID the search found, empty when none.
    CString FindExtension(int nSystemClass, short nClass);
    // A definition record of kind nKind of class nClass (bRead false when none came back).
    Summary ReadDefinition(int nKind, short nClass) const;
};
