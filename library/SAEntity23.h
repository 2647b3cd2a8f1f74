// Catalogue objects of type 23 (object type code 23): a named (up to 30 characters), ordered
// list of type-22 objects bound to one access list, with one switch. The members are kept on
// the server as the type-22 objects' identifiers, in list order; the same object may stand
// in the list more than once. Members and access list are chosen when the object is created
// (or copied) and stay fixed afterwards; name and switch can change.
#pragma once

#include "library/SAEntity22.h"

#include <vector>

// The records of one create or update: the list record and the member array its pointer
// names (17 bytes per identifier, zero-filled). The pointer stays valid while this object
// lives and is not moved.
struct SAEntity23Record {
    QV3_ENTITY23 record;
    std::vector<char> members;
};

class CSAEntity23 : public CSAEntity22 {
public:
    enum : int {
        LIST_NAME_LENGTH = 30,
        CHOICE_ON = 1,
        CHOICE_OFF = 2,
        ICON_ENTITY23 = 179,
        MSG_NOT_FOUND = 8532,   // the type-23 object cannot be found
        MSG_TOO_MANY_MEMBERS = 7396,   // "The object list has too many members."
        MAX_MEMBERS = QV3_ENTITY23_MAX_MEMBERS,   // the most the record's member count can say
    };

    CSAEntity23();
    CSAEntity23(int nNumber, LPCTSTR pszName);

    CSAObject *NewLike() override;
    // CSAEntity22's part (all its fields and the identifier), then the switch, the kept
    // value, the edited name and the members.
    void CopyFrom(const CSAObject *pSource) override;
    // Sends the record with its members (VLTADM 83); on 0 the new identifier is kept, the
    // name follows the edited name, and the item is neither new nor a copy any more. A
    // member that no type-22 object carries any longer is reported (8531) and nothing sent;
    // so are an access list's name longer than the record holds (8562) and more members than
    // the record can count (7396), before any call.
    int Create() override;
    int Delete() override;
    int Edit(CWnd *pParent) override;
    // The same for an update under the identifier read (VLTADM 84).
    int Update() override;
    // As CSAEntity22::ReRead, through the type-23 list (8532 when no object has the name);
    // then the record with its members (VLTADM 21).
    int ReRead() override;

    // The access list, switch, kept value, kept text and the members of the record.
    void ReadRecord(const QV3_ENTITY23 *pRecord);
    // The member identifiers at the record's member array, in order.
    void ReadMembers(const QV3_ENTITY23 *pRecord);
    // The record with its member array: size, name, access list, switch, kept value, member
    // count, the array, kept text; every text bounded to its field.
    SAEntity23Record BuildEntity23Record() const;

    CString m_strListName;   // the name as edited
    CStringArray m_arrMembers;   // the member type-22 objects' identifiers, in order
    short m_nKeptValue = 0;
    short m_nChoice53 = CHOICE_ON;

private:
    // 0 when the record can count the members; else 7396, shown.
    int CheckMemberCount() const;
    // 0 when the record can count the members and every member names a type-22 object now
    // listed; else CheckMemberCount's answer, 8531 (shown) when a member is not listed, or the
    // failed (shown) list load's code.
    int CheckMembers() const;
};

class CSAEntity23Container : public CSAEntityListContainer<CSAEntity23Container, CSAEntity23, CSAEntity23::ICON_ENTITY23> {
public:
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);
};
