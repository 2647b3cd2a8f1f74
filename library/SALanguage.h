// Languages (object type code 26) and the per-language texts of index classes.
//
// A language is a three-character code with a name of up to 32 characters. The language
// container is the source of every language choice in the system: the languages list of the
// main window, the index-class sheet's language combo box and the configuration sheet's
// languages. After Load it holds one CSALanguage per language with a non-blank name, keyed by
// the name trimmed on both sides, each carrying its code in m_strLangCode; FillComboBox gives
// the names with the items as item data.
//
// The per-language texts of one index class (or one key field's names) are a
// CSALanguageTextContainer: after RefreshFor (the class's texts) or LoadClassNames (its names)
// it holds one CSALanguageText per language code, keyed by the code, with the text in
// m_strText. Both loads answer 0, or the return code of the failed call, whose message has
// been shown. The index-class editors also use the container as a plain keyed container for
// items of their own.
#pragma once

#include "model/SAObject.h"

class CListBox;

class CSALanguage : public CSAObject {
public:
    enum : int {
        CODE_LENGTH = 3,            // characters of a language code
        NAME_LENGTH = 32,           // characters of a language name
        ICON_LANGUAGE = 160,
    };

    CSALanguage();
    CSALanguage(int nImage, LPCTSTR pszName);

    // Languages are never copied: NewLike keeps the base's answer (no item).
    // The item part, then the name and the code as the server holds them.
    void CopyFrom(const CSAObject *pSource) override;
    // Creates the language (m_strLangName, m_strLangCode); 0 on success, and the item's
    // name is then the language's name.
    int Create() override;
    // Deletes the language; the return code.
    int Delete() override;
    // An existing language is read again first (a failed read gives -1 and no dialog); then
    // the language dialog; its result.
    int Edit(CWnd *pParent) override;

    // Sends the name and the code as they stand; on 0 the item's name follows the name.
    int Update();
    // Reads the language again by the name it is listed under (m_strName) and takes over its
    // name and code: 0; the failed load's return code; or 2191 (shown) when no language of
    // that name is left. A name typed in lower case (Open by Name) also finds the language
    // stored under that name in upper case.
    int ReRead();
    // The record's name and code as stored (not trimmed).
    void ReadRecord(const QV3_LANGUAGE *pRecord);

    CString m_strLangName;   // the name as the server holds it
    CString m_strLangCode;   // the three-character code
};

class CSALanguageContainer : public CSAListedContainer<CSALanguageContainer, CSALanguage::ICON_LANGUAGE> {
public:
    // The list: every language by its name.
    using Record = QV3_LANGUAGE;
    static constexpr auto kNameField = &QV3_LANGUAGE::name;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    BOOL CanDelete() override { return 1; }
    BOOL CanCopy() override { return 0; }
    // bWithCode 0: the base's lines (names). Otherwise one line "name<TAB>code" per language
    // with a tab stop past the longest name, the item as item data. Always 1.
    BOOL FillListBox(CListBox *pListBox, int bWithCode) override;
    void FillFromRecords(QV3_RESULT *pResult) override;

    // Reads every language: 0, also when there is none, or the return code of the failed
    // (already shown) query, after which the container stays empty. The argument is not
    // used.
    int Load(int nUnused = 0);
};

// One text of an index class in one language: the item's name is the language code.
class CSALanguageText : public CSAObject {
public:
    CSALanguageText(int nNumber, LPCTSTR pszLanguageCode);

    // The texts live only in their container: Create and Delete make no server call and
    // answer 0; there is no editor (Edit answers -1, the base's).
    CString m_strText;
};

class CSALanguageTextContainer : public CSAObjectContainer {
public:
    // The texts of index class nClass per language (VLTADM 103): 0 or the failed call's code.
    int RefreshFor(int nIndexClass) override;
    // Image lists only: there is no query without a class.
    int Refresh() override;
    // One CSALanguageText per record: the code trimmed and cut to 3 characters (a blank
    // code skips the record; a later record of the same code replaces the earlier one), the
    // text as stored. Then the reserved names are dropped.
    void FillFromRecords(QV3_RESULT *pResult) override;
    BOOL LoadIcons() override;

    // The names of index class nClass per language (VLTADM 104): 0 or the failed call's code.
    int LoadClassNames(int nIndexClass);
};
