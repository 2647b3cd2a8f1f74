// Storage entity 1 (object type code 7): a named entity of an object server's storage
// management that ties one storage entity 6 to one storage entity 2 valid for it. Each is
// also registered with the library server under its object server's name; the library
// server lists the names registered for a server (the collections a user may be given).
//
// CSAStorageEntity1Container loads either the entities of its object server (Load, through
// storage management) or the names registered for an object server on the library server
// (LoadLinked, with each registration's two words); both answer 0 or the return code of the
// failed, already shown call.
#pragma once

#include "storage/SAStorageEntity.h"

class CSAObjServer;

class CSAStorageEntity1 : public CSAStorageEntity<CSAStorageEntity1, QV3_STORAGEENTITY1, 1> {
    using Kind = CSAStorageEntity<CSAStorageEntity1, QV3_STORAGEENTITY1, 1>;

public:
    static constexpr auto kNameField = &QV3_STORAGEENTITY1::name;

    enum : int {
        NAME_LENGTH = 44,          // characters of the name in the record
        ENTITY2_LENGTH = 32,
        ENTITY6_LENGTH = 8,
        ICON_STORAGEENTITY1 = 163,
        RC_ENTITY_NOT_FOUND = 9949,   // the object server holds no entity of that name
    };

    CSAStorageEntity1();
    CSAStorageEntity1(int nImage, LPCTSTR pszName);

    // Entities of this kind are not copied (NewLike of the base: none).
    // The item part, the server and the three texts.
    void CopyFrom(const CSAObject *pSource) override;
    // Creates the entity on the object server, then registers its name with the library
    // server. An entity created whose registration failed is no longer new: the result is
    // the registration's code and a second OK updates it and registers it then.
    int Create() override;
    // Deregisters first; only when that succeeded is the entity deleted on the object server.
    // The return code of the deletion (or of a failed deregistration). An entity that the
    // object server keeps (its deletion failed) is registered again, so that the library
    // server still knows it.
    int Delete() override;
    // -1 when no object server was found or the entity could not be read again (a deleted
    // entity included); else the dialog's result.
    int Edit(CWnd *pParent) override;

    // Reads the entity again by its name (Reread of CSAStorageEntity).
    // Sends the two references under the entity's name; on 0 the name follows the edited name.
    // An entity whose registration failed when it was created is registered after the change;
    // the result is then the registration's.
    int Update();
    // Registers m_strEntityName for the item's object server; the return code.
    int Register();

    // The record's texts, each cut to its field.
    void BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY1> &record) const;
    // Takes the two references (trimmed on the right); the name is not read.
    void ReadRecord(const QV3_STORAGEENTITY1 &record);
    // An entity of the list: its references, and the name as the edited name.
    void ReadListed(const QV3_STORAGEENTITY1 &record);
    const CString &EditedName() const { return m_strEntityName; }

    CString m_strEntity6Name;   // storage entity 6 used
    CString m_strEntityName;    // the name as edited: the record's and the registered name
    CString m_strEntity2Name;   // storage entity 2 used
    short m_nLinkWord1 = 0;     // the registration's number on the library server
    short m_nLinkWord2 = 0;
    // Created on the object server, but not registered yet (the registration failed).
    BOOL m_bRegisterPending = FALSE;

private:
    // Edit's re-read: Reread, then the name read is the edited name.
    int RereadEdited();
};

class CSAStorageEntity1Container
    : public CSAStorageEntityContainer<CSAStorageEntity1Container, CSAStorageEntity1,
                                       CSAStorageEntity1::ICON_STORAGEENTITY1, TRUE> {
public:
    CSAStorageEntity1Container() = default;
    explicit CSAStorageEntity1Container(CSAObjServer *pServer) : CSAStorageEntityContainer(pServer) {}

    BOOL CanCopy() override { return 0; }
    // The entities of the object server (Load), or the registration entries of LoadLinked:
    // one item per non-blank name, carrying the entry's two words; no server.
    void FillFromRecords(QV3_RESULT *pResult) override;
    // The names registered on the library server for the object server of that name.
    virtual int LoadLinked(const CString &strObjServer);

private:
    BOOL m_bLinked = FALSE;   // FillFromRecords reads registration entries
};
