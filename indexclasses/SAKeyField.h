// Key fields (object type code 2): the typed attributes of the library server's documents.
//
// A CSAKeyField stands for one key field in the lists of the system: its name as the list
// gives it, its number on the library server and the list entry's second text. The key field
// itself (data type, sub-type, limits, names per language, yes/no attributes) is read and
// written by its property sheet (indexclasses/SAKeyFieldSheet.h), which Edit runs.
//
// Numbers are 16-bit values. NUMBER_NOT_READ (0xCDCD) marks an item whose number is not
// known yet (a new key field, or the prototype of Open by Name, which the sheet looks up by
// name before it shows anything).
#pragma once

#include "model/SAObject.h"

class CSAKeyField : public CSAObject {
public:
    enum : int {
        NUMBER_NOT_READ = 0xCDCD,
        NAME_LENGTH = 32,        // characters of a key-field name
        ICON_KEYFIELD = 155,
    };

    CSAKeyField();
    CSAKeyField(int nImage, LPCTSTR pszName);

    // The Copy command's key field: a fresh key field taking this one's name and number,
    // edited as a copy; kept only when the sheet created it.
    CSAObject *NewLike() override;
    // Name and image index, then the key-field number.
    void CopyFrom(const CSAObject *pSource) override;
    // Key fields are created by their sheet: no server call, 0.
    int Create() override;
    // Deletes the key field by its number; the return code (a failure has been shown).
    int Delete() override;
    // Runs the key-field sheet; IDOK, IDCANCEL, or -1 when the key field was not found.
    int Edit(CWnd *pParent) override;

    CString m_strText;                                  // the list entry's second text
    unsigned short m_nKeyFieldNumber = NUMBER_NOT_READ;
    CString m_strListName;                              // the name as listed, trimmed
};

class CSAKeyFieldContainer : public CSAListedContainer<CSAKeyFieldContainer, CSAKeyField::ICON_KEYFIELD> {
public:
    // The list: an entry per key field by its name.
    using Record = QV3_KEYFIELDENTRY;
    static constexpr auto kNameField = &QV3_KEYFIELDENTRY::name;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    // Icons, Load, then the reserved names ("VLT$", "*VLT$") are dropped. Always 1.
    int Refresh() override;
    // One CSAKeyField per list entry with a non-blank name, keyed by the trimmed name
    // (a later entry of the same name replaces the earlier one).
    void FillFromRecords(QV3_RESULT *pResult) override;
    // A key field with the item's image index and name; without one a default key field.
    CSAObject *CloneItem(const CSAObject *pItem) override;

    // Reads every key field: 0, or the return code of the failed (already shown) query,
    // after which the container is as it was.
    int Load();
};
