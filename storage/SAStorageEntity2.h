// Storage groups (object type 13, storage entity 2) of one object server: a name and a set of
// volumes (type 14). Each member is held on the server as two links: the group with the
// volume, and the group with the storage class (type 12) the volume names. Groups are
// created, renamed, changed and deleted; never copied. The collection editor asks the
// groups which of them are valid for a migration plan (SelectValidFor).
//
// The members are written as the difference between what was read and what the user chose:
// a group saved unchanged makes no call. A dropped member loses its link to the volume, then
// the link to the volume's class unless another member (kept or added) belongs to that
// class; an added member gets the link to the class, then the link
// to the volume. When a link fails after the group itself was stored, the group is no longer
// new, the members as the server now holds them are read again, and the next save sends
// only what is still missing.
#pragma once

#include "storage/SAStorageLinkedEntity.h"

#include <vector>

class CSAStorageEntity2
    : public CSAStorageLinkedEntity<CSAStorageEntity2, QV3_STORAGEENTITY2, 2,
                                    &CSAApiContext::QueryStorageEntity2Associations, SANameOrder::Ignored> {
public:
    static constexpr auto kNameField = &QV3_STORAGEENTITY2::name;
    enum : int {
        NAME_LENGTH = 34,
        ICON_GROUP = 145,
    };

    CSAStorageEntity2();
    CSAStorageEntity2(int nImage, LPCTSTR pszName);

    // The group, then its members. The item is no longer new once the group is stored; a
    // failed link is the result (shown), and LinksPending() tells it.
    int Create() override;
    // The group when it differs from what was read or stored last (a rename), then the
    // members that differ. 0 without any call when nothing changed.
    int Update();
    // Not new: the name is upper-cased and the group read again with its members first.
    // Opens the editor; answers -1 whatever the editor did.
    int Edit(CWnd *pParent) override;
    // Reread and LoadAssociations (the volumes of the group, into both name lists) and
    // LinksPending come from CSAStorageLinkedEntity.
    // Sends the difference between the members read and m_names; the first failure ends
    // the work and is answered.
    int UpdateAssociations();

    void BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY2> &record) const;
    void ReadRecord(const QV3_STORAGEENTITY2 &record);
    const CString &EditedName() const { return m_strNewName; }

    // m_names: the volumes as chosen; m_loadedNames: as the server holds them.
    CString m_strNewName;                 // the name as edited
};

class CSAStorageEntity2Container
    : public CSAStorageEntityContainer<CSAStorageEntity2Container, CSAStorageEntity2,
                                       CSAStorageEntity2::ICON_GROUP> {
public:
    using CSAStorageEntityContainer::CSAStorageEntityContainer;

    BOOL CanDelete() override { return 1; }
    BOOL CanCopy() override { return 0; }

    // The groups of this container valid for the migration plan (type 10) of that name, as
    // the server judges each pair, in the container's order. FALSE (the failure shown, the
    // list empty) when one of the checks failed.
    BOOL SelectValidFor(const CString &strPlan, std::vector<CString> &valid);
};
