// Storage classes (object type 12, storage entity 3) of one object server, of two kinds:
//  - kind 1, a name and an ordered list of storage areas (type 9), held on the server as
//    links from the class to each area, in the order they were made;
//  - kind 2 (referring), a name, a server reference (type 17) of the same object server, a
//    collection (type 7) registered under that reference's name, two short texts and a number.
// They are created (one New command per kind), changed, renamed and deleted; never copied.
//
// The links are written as the difference between what was read and what the user left
// (SADifference, order kept): a class saved unchanged makes no call at all. When a link
// fails after the class itself was stored, the class is no longer new, the links as the
// server now holds them are read again, and the next save sends only what is still missing.
#pragma once

#include "storage/SAStorageLinkedEntity.h"

#include <vector>

class CSAStorageEntity3
    : public CSAStorageLinkedEntity<CSAStorageEntity3, QV3_STORAGEENTITY3, 3,
                                    &CSAApiContext::QueryStorageEntity3Associations, SANameOrder::Kept> {
public:
    static constexpr auto kNameField = &QV3_STORAGEENTITY3::name;
    enum : int {
        KIND_LIST = 1,
        KIND_REFERRING = 2,
        NAME_LENGTH = 8,
        ENTITY11_LENGTH = 26,
        ENTITY1_LENGTH = 44,
        TEXT8_LENGTH = 8,
        TEXT10_LENGTH = 10,
        ICON_LIST = 144,
        ICON_REFERRING = 193,
    };

    CSAStorageEntity3();
    CSAStorageEntity3(int nImage, LPCTSTR pszName);

    void SetKind(BOOL bKind2) { m_nKind = bKind2 ? KIND_REFERRING : KIND_LIST; }
    BOOL IsKind2() const { return m_nKind == KIND_REFERRING; }

    // The class, then (kind 1) its links. The item is no longer new once the class is stored;
    // a failed link is the result (shown), and LinksPending() tells it.
    int Create() override;
    // The class when it differs from what was read or stored last (a rename included), then
    // (kind 1) the links that differ. 0 without any call when nothing changed.
    int Update();
    // Not new: the name is upper-cased and the class read again with its links first. Opens
    // the kind's editor; answers -1 whatever the editor did (the Open dialog stays open).
    int Edit(CWnd *pParent) override;
    // Reread (the record, then the links) and LoadAssociations (the areas the class is
    // linked to, into both name lists) come from CSAStorageLinkedEntity.
    // Sends the difference between the links read and m_names: removals first, then the
    // links to make, in order; the first failure ends the work and is answered.
    int UpdateAssociations();

    void BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY3> &record) const;
    // Every field, the name into both the item's name and the edited name.
    void ReadRecord(const QV3_STORAGEENTITY3 &record);
    // An item of the list: the record, and image 1 for the referring kind.
    void ReadListed(const QV3_STORAGEENTITY3 &record);
    const CString &EditedName() const { return m_strNewName; }

    CString m_strEntity11Name;          // kind 2: the server reference
    // m_names, m_loadedNames (kind 1): the areas, in order, as edited and as the server holds them.
    CString m_strText10;
    CString m_strText8;
    CString m_strEntity1Name;           // kind 2: the collection
    CString m_strNewName;               // the name as edited
    int m_nValue = 0;                   // kind 2
    int m_nKind = KIND_LIST;
};

class CSAStorageEntity3Container
    : public CSAStorageEntityContainer<CSAStorageEntity3Container, CSAStorageEntity3,
                                       CSAStorageEntity3::ICON_LIST> {
public:
    using CSAStorageEntityContainer::CSAStorageEntityContainer;

    BOOL CanDelete() override { return 1; }
    BOOL CanCopy() override { return 0; }
    // Image 0 for kind 1, image 1 for the referring kind.
    BOOL LoadIcons() override;
    // Drops (and deletes) the referring classes.
    void RemoveKind2Items();
};
