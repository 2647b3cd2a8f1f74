// User groups of the library server (object type code 24): a name with member users.
//
// CSAUserGroupContainer holds groups by name: every group (Load) or the groups of one user
// (LoadGroupsOfUser); both answer 0 or the return code of the failed, already shown call.
// The user and group editors and the access-list editor read their choices from it.
#pragma once

#include "access/SARecordPtr.h"
#include "model/SAObject.h"

class CSAUserContainer;

class CSAUserGroup : public CSAObject {
public:
    enum : int {
        NAME_LENGTH = 8,   // characters of a name the editor takes
        ICON_USERGROUP = 147,
    };

    CSAUserGroup();
    CSAUserGroup(int nNumber, LPCTSTR pszName);
    ~CSAUserGroup() override;

    CSAObject *NewLike() override;
    // The item part, the rename target and a copy of the source's members.
    void CopyFrom(const CSAObject *pSource) override;
    int Create() override;
    int Delete() override;
    // An existing group (or a copy's source) is read again with its members first: -1 and no
    // dialog when that fails or the group is gone; else the dialog's result.
    int Edit(CWnd *pParent) override;

    // Renames the group to m_strNewName; on 0 the group takes that name.
    int Update();
    // Reads the group and its members again: 0, the failed call's code, or 2191 (shown).
    int RefreshFromServer();
    // The record (zero-filled, the name cut to its field; empty when out of memory).
    SARecordPtr<QV3_USERGROUP> BuildUserGroupRecord() const;
    // A copy of the members (the caller owns it); NULL without members read.
    CSAUserContainer *CloneMembers() const;

    CString m_strNewName;
    CSAUserContainer *m_pMembers = nullptr;   // owned
};

class CSAUserGroupContainer : public CSAListedContainer<CSAUserGroupContainer, CSAUserGroup::ICON_USERGROUP> {
public:
    // The list: every user group by its name.
    using Record = QV3_USERGROUP;
    static constexpr auto kNameField = &QV3_USERGROUP::name;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    void FillFromRecords(QV3_RESULT *pResult) override;

    int Load();
    int LoadGroupsOfUser(const CString &strUser);
};
