// Users of the library server (object type code 25): an ID with a password, one privilege
// set, a default object server and collection, a folder, a second ID and memberships in user
// groups. The password never leaves the server: a user read back carries a placeholder, and
// an update sends a password only with change-mask bit 0x01, which the editor sets only when
// the administrator typed one.
//
// CSAUserContainer holds users by ID: every user (Load) or the members of one group
// (LoadMembersOf); both answer 0 or the return code of the failed, already shown call.
// Reserved IDs are listed like any other.
#pragma once

#include "access/SARecordPtr.h"
#include "model/SAObject.h"

class CSAUser : public CSAObject {
public:
    enum : int {
        ID_LENGTH = 8,             // characters of an ID the editor takes
        PASSWORD_LENGTH = 8,
        PRIVSET_LENGTH = 26,
        OBJSERVER_LENGTH = 26,
        COLLECTION_LENGTH = 80,
        ICON_USER = 180,
    };
    // Change mask of Update (the parts that changed).
    enum : int {
        CHANGE_PASSWORD = 0x01,
        CHANGE_PRIVSET = 0x02,
        CHANGE_OBJSERVER = 0x40,
        CHANGE_COLLECTION = 0x80,
        CHANGE_ID = 0x100,
    };

    CSAUser();
    CSAUser(int nNumber, LPCTSTR pszName);

    CSAObject *NewLike() override;
    // The item part, then every field of the user.
    void CopyFrom(const CSAObject *pSource) override;
    // Creates the user; on 0 neither new nor copy.
    int Create() override;
    int Delete() override;
    // An existing user (or the source of a copy) is read again first: -1 and no dialog when
    // that fails or the user is gone; else the dialog's result.
    int Edit(CWnd *pParent) override;

    // Sends the user with the change mask; the ID field carries the current name and the new
    // ID field m_strNewId (a rename when they differ, with CHANGE_ID).
    int Update(int nMask);
    // Reads the user again by its trimmed ID: 0, the failed call's code, or 2191 (shown) when
    // no user of that ID is left.
    int RefreshFromServer();
    // The record (zero-filled, texts cut to their fields; empty when out of memory). Trims
    // and upper-cases the name first; every other field goes out as the item holds it.
    SARecordPtr<QV3_USER> BuildUserRecord();
    void ReadUserRecord(const QV3_USER *pRecord);

    CString m_strCollection;
    CString m_strObjServer;
    CString m_strSecondId;
    CString m_strFolder;
    CString m_strPrivSet;
    CString m_strPassword;   // as read: the server's placeholder
    CString m_strNewId;
};

class CSAUserContainer : public CSAListedContainer<CSAUserContainer, CSAUser::ICON_USER> {
public:
    // The list: every user by its user ID.
    using Record = QV3_USER;
    static constexpr auto kNameField = &QV3_USER::id;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    void FillFromRecords(QV3_RESULT *pResult) override;
    CSAObject *CloneItem(const CSAObject *pItem) override;

    int Load();
    // The members of the group; no call (empty, 0) for an empty name.
    int LoadMembersOf(const CString &strGroup);
    void FillFromMemberRecords(QV3_RESULT *pResult);

private:
    BOOL m_bMembers = FALSE;   // FillFromRecords reads member records
};
