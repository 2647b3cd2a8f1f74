// Index classes (object type code 3): named, ordered sets of key fields of the library
// server, with texts per language, object-server assignments, indexes and extension
// attributes.
//
// A CSAIndexClass stands for one index class in the lists of the system: its name as the
// list gives it, its number on the library server and the list entry's second text. The
// class itself is read, created and changed by its property sheet (indexclasses/
// SAIndexSheet.h), never through the item.
//
// Numbers are 16-bit values. NUMBER_NOT_READ (0xCDCD) marks an item whose number is not
// known yet (a new class, or the prototype of Open by Name, which the sheet looks up by
// name before it shows anything).
#pragma once

#include "model/SAObject.h"

class CSAIndexClass : public CSAObject {
public:
    enum : int {
        NUMBER_NOT_READ = 0xCDCD,
        ICON_INDEXCLASS = 157,
        DELETE_CLASS = 1,    // delete kind of an index class
        DELETE_KIND2 = 2,    // delete kind of a kind-2 class (the sheet's page 1)
    };

    CSAIndexClass();
    CSAIndexClass(int nImage, LPCTSTR pszName);

    // The Copy command's class: a fresh class taking this one's name (as its name and its
    // text) and number, edited as a copy; kept only when the sheet created it.
    CSAObject *NewLike() override;
    // Name and image index, then the source's name as the text and its number.
    void CopyFrom(const CSAObject *pSource) override;
    // Index classes are created by their sheet: no server call, 0.
    int Create() override;
    // Deletes the class by its number (delete kind 1); the return code (a failure has been
    // shown).
    int Delete() override;
    // The class's property sheet with its pages, run modally: IDOK, IDCANCEL, or -1 when the
    // class was not found (the server's message shown).
    int Edit(CWnd *pParent) override;
    // Deletes the kind-2 class of the given number; the return code.
    int DeleteKind2(short nClassNumber);

    CString m_strText;                          // the list entry's second text
    short m_nClassNumber = short(NUMBER_NOT_READ);

    // Whether the number has been read (it is not the mark 0xCDCD).
    bool HasNumber() const { return static_cast<unsigned short>(m_nClassNumber) != NUMBER_NOT_READ; }
};

class CSAIndexClassContainer
    : public CSAListedContainer<CSAIndexClassContainer, CSAIndexClass::ICON_INDEXCLASS> {
public:
    using Record = QV3_INDEXCLASSENTRY;
    static constexpr auto kNameField = &QV3_INDEXCLASSENTRY::name;
    // The list of every index class (list selector 1), through the session library.
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    CSAIndexClassContainer() = default;
    // The container page 1 of the sheet builds; the argument is not used.
    explicit CSAIndexClassContainer(int) {}

    // One CSAIndexClass per entry with a non-blank name, keyed by the trimmed name, its
    // text the entry's second text as stored and its number the entry's number. When the
    // reply holds a record, the reserved names ("VLT$", "*VLT$") are dropped afterwards.
    void FillFromRecords(QV3_RESULT *pResult) override;

    // Every index class: 0 (a failed list has shown its message and left the container as
    // it was).
    int Load();
    // The index classes the library server lists for class nClass.
    int LoadFor(short nClass);
};
