// Server references (object type 17, storage entity 11): an entry of one object server's
// storage management that names another object server; its name is that server's name.
// They are created, pointed at another server (renamed with it) and deleted; never copied.
#pragma once

#include "storage/SAStorageEntity.h"

class CSAStorageEntity11 : public CSAStorageEntity<CSAStorageEntity11, QV3_STORAGEENTITY11, 11> {
public:
    static constexpr auto kNameField = &QV3_STORAGEENTITY11::serverName;
    enum : int {
        SERVERNAME_LENGTH = 26,
        ICON_STORAGEENTITY11 = 143,
    };

    CSAStorageEntity11();
    CSAStorageEntity11(int nImage, LPCTSTR pszName);

    // Not new: the name is upper-cased and read again first; -1 when that fails or no object
    // server was found; else the dialog's result.
    int Edit(CWnd *pParent) override;

    void BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY11> &record) const;
    void ReadRecord(const QV3_STORAGEENTITY11 &record);
    const CString &EditedName() const { return m_strServerName; }

    CString m_strServerName;   // the other object server; the item's name once stored
};

class CSAStorageEntity11Container
    : public CSAStorageEntityContainer<CSAStorageEntity11Container, CSAStorageEntity11,
                                       CSAStorageEntity11::ICON_STORAGEENTITY11, TRUE> {
public:
    using CSAStorageEntityContainer::CSAStorageEntityContainer;

    BOOL CanCopy() override { return 0; }
};
