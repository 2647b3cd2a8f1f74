// Storage areas (object type 9, storage entity 5) of one object server: a name of up to eight
// characters, two free texts, a yes/no option, a kind code and code kept from the server,
// and, on LUR and KEP servers, the drive letters the area uses. They are listed, changed
// (renamed too) and deleted; this system never creates or copies them.
#pragma once

#include "storage/SAStorageEntity.h"

class CSAStorageEntity5 : public CSAStorageEntity<CSAStorageEntity5, QV3_STORAGEENTITY5, 5> {
    using Kind = CSAStorageEntity<CSAStorageEntity5, QV3_STORAGEENTITY5, 5>;

public:
    static constexpr auto kNameField = &QV3_STORAGEENTITY5::name;
    enum : int {
        NAME_LENGTH = 8,
        TEXT_LENGTH = 80,
        LONGTEXT_LENGTH = 128,
        CODE_LENGTH = 9,
        KIND_DRIVELESS = 2,       // a kind that takes no drive letters
        DRIVE_LETTERS = 26,       // bits 0 to 25: drives A to Z
        ICON_STORAGEENTITY5 = 135,
    };

    CSAStorageEntity5();
    CSAStorageEntity5(int nImage, LPCTSTR pszName);

    // Storage areas are made by the object server alone: nothing is sent, 0.
    int Create() override;
    // Not new: the name (upper-cased on LUR and KEP servers) is read again first; -1 when
    // that fails or no object server was found; else the dialog's result.
    int Edit(CWnd *pParent) override;

    // The area takes no drive letters (its kind is 2).
    BOOL IsDriveless() const { return m_nKind == KIND_DRIVELESS; }
    // The item's server takes drive letters (LUR or KEP); FALSE without a server.
    BOOL ServerHasDriveLetters() const;

    void BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY5> &record) const;
    // Every field but the item's name (m_strNewName takes the record's).
    void ReadRecord(const QV3_STORAGEENTITY5 &record);
    // An item of the list knows its kind, so that the drive-volume editor offers only the
    // areas that take drives.
    void ReadListed(const QV3_STORAGEENTITY5 &record) { m_nKind = record.kind; }
    const CString &EditedName() const { return m_strNewName; }

    CString m_strLongText;   // up to 128 characters
    CString m_strText;       // up to 80 characters
    CString m_strNewName;    // the name as edited; the item's once the update succeeded
    short m_nKind = 0;       // kept from the server
    CString m_strCode;       // kept from the server (trailing blanks removed)
    int m_bOption = 0;
    int m_nDriveMask = 0;    // bit i: drive 'A' + i

private:
    // Edit's re-read: the name upper-cased on LUR and KEP servers, then Reread.
    int RereadByServerName();
};

class CSAStorageEntity5Container
    : public CSAStorageEntityContainer<CSAStorageEntity5Container, CSAStorageEntity5,
                                       CSAStorageEntity5::ICON_STORAGEENTITY5> {
public:
    using CSAStorageEntityContainer::CSAStorageEntityContainer;

    BOOL CanDelete() override { return 1; }
    BOOL CanCopy() override { return 0; }
};
