/*
 * Keeps one type-23 object in memory and moves it to and from the server. BuildEntity23Record
 * packs the fields and member identifiers into a record plus a zero-filled member buffer, and
 * ReadRecord and ReadMembers unpack a read result. Create, Update, ReRead and Delete call
 * CSAApiContext. Create and Update first run CheckMembers, and a failing check means nothing is
 * sent.
 */
#include "library/SAEntity23.h"

#include "access/SAApiContext.h"
#include "library/SAEntity23Dlg.h"

#include <cstring>

// ---- CSAEntity23 ----------------------------------------------------------------------------

CSAEntity23::CSAEntity23()
{
    m_nTypeCode = SA_TYPE_ENTITY23;
}

CSAEntity23::CSAEntity23(int nNumber, LPCTSTR pszName) : CSAEntity23()
{
    m_nNumber = nNumber;
    m_strName = pszName;
}

CSAObject *CSAEntity23::NewLike()
{
    return EditAsCopy(new CSAEntity23);
}

void CSAEntity23::CopyFrom(const CSAObject *pSource)
{
    // The base part comes first; the type-23 fields are copied only from a CSAEntity23 source, and
    // the member array is replaced, not appended to.
    CSAEntity22::CopyFrom(pSource);
    if (auto *p = dynamic_cast<const CSAEntity23 *>(pSource)) {
        m_nChoice53 = p->m_nChoice53;
        m_nKeptValue = p->m_nKeptValue;
        m_strListName = p->m_strListName;
        m_arrMembers.RemoveAll();
        for (INT_PTR i = 0; i < p->m_arrMembers.GetSize(); ++i)
            m_arrMembers.Add(p->m_arrMembers[i]);
    }
}

SAEntity23Record CSAEntity23::BuildEntity23Record() const
{
    SAEntity23Record out;
    QV3_ENTITY23 &record = out.record;
    // Zeroing first leaves every byte not written afterwards, including the padding of each text
    // field, at 0.
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof record;
    AfxCopyField(record.listName, sizeof record.listName, m_strListName);
    AfxCopyField(record.accessList, sizeof record.accessList, m_strAccessList);
    record.choice53 = m_nChoice53;
    record.keptValue = m_nKeptValue;
    const size_t nMembers = size_t(m_arrMembers.GetSize());
    // A count past 16 bits would wrap here; Create and Update reach this only after
    // CheckMemberCount has refused more than MAX_MEMBERS.
    record.memberCount = static_cast<uint16_t>(nMembers);
    // Each identifier gets one fixed slot; for example, 3 members of 17 bytes give a 51-byte
    // buffer, with each identifier zero-padded in its slot.
    out.members.assign(size_t(record.memberCount) * QV3_ENTITY23_MEMBER_SIZE, '\0');
    for (size_t i = 0; i < record.memberCount; ++i)
        AfxCopyField(out.members.data() + i * QV3_ENTITY23_MEMBER_SIZE, QV3_ENTITY23_MEMBER_SIZE,
                     m_arrMembers[INT_PTR(i)]);
    // The record points into out.members, so the pointer belongs with the returned
    // SAEntity23Record; with no members it is null.
    record.members = out.members.empty() ? nullptr : out.members.data();
    AfxCopyField(record.keptText, sizeof record.keptText, m_strKeptText);
    return out;
}

void CSAEntity23::ReadRecord(const QV3_ENTITY23 *pRecord)
{
    m_strAccessList = AfxReadField(pRecord->accessList, sizeof pRecord->accessList);
    m_nChoice53 = pRecord->choice53;
    m_nKeptValue = pRecord->keptValue;
    m_strKeptText = AfxReadField(pRecord->keptText, sizeof pRecord->keptText);
    ReadMembers(pRecord);
}

void CSAEntity23::ReadMembers(const QV3_ENTITY23 *pRecord)
{
    // A null member pointer means no members, whatever memberCount says.
    const size_t nMembers = pRecord->members ? pRecord->memberCount : 0;
    m_arrMembers.SetSize(INT_PTR(nMembers));
    for (size_t i = 0; i < nMembers; ++i)
        m_arrMembers[INT_PTR(i)] =
            AfxReadField(pRecord->members + i * QV3_ENTITY23_MEMBER_SIZE, QV3_ENTITY23_MEMBER_SIZE);
}

int CSAEntity23::ReRead()
{
    // The identifier is found first through the type-23 list by name; a name no longer listed
    // answers MSG_NOT_FOUND.
    int rc = ResolveIdentifier<CSAEntity23Container>(MSG_NOT_FOUND);
    if (rc != 0)
        return rc;
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.ReadEntity23(m_strIdentifier);
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    // An empty result leaves the fields as they were and still answers 0.
    if (pResult->data != 0 && pResult->count > 0)
        ReadRecord(reinterpret_cast<const QV3_ENTITY23 *>(pResult->data));
    CSAApiContext::FreeResult(pResult);
    return 0;
}

int CSAEntity23::CheckMemberCount() const
{
    // The record counts its members in 16 bits: more would be sent as the count's low bits,
    // and the list saved cut short (65,536 members as none at all).
    return m_arrMembers.GetSize() > MAX_MEMBERS ? ShowMissing(MSG_TOO_MANY_MEMBERS) : 0;
}

int CSAEntity23::CheckMembers() const
{
    // Checks in order and stops at the first failure: access list, member count, then one type-22
    // load and a lookup of each member, repeated members included.
    int rc = CheckAccessList();
    if (rc != 0)
        return rc;
    rc = CheckMemberCount();
    if (rc != 0)
        return rc;
    CSAEntity22Container entities;
    rc = entities.Load();
    if (rc != 0)
        return rc;
    for (INT_PTR i = 0; i < m_arrMembers.GetSize(); ++i)
        if (entities.FindByIdentifier(m_arrMembers[i]) == nullptr)
            return ShowMissing(CSAEntity22::MSG_NOT_FOUND);
    return 0;
}

int CSAEntity23::Create()
{
    // A member deleted since the dialog listed it is reported, not saved as a dangling
    // identifier (the server refuses one as well, inside its transaction).
    int rc = CheckMembers();
    if (rc != 0)
        return rc;
    const SAEntity23Record built = BuildEntity23Record();
    CSAApiContext ctx;
    CString strIdentifier;
    rc = ctx.CreateEntity23(&built.record, strIdentifier);
    // The new identifier and the edited name are taken over only on success; MarkCreated gets the
    // code either way.
    if (rc == 0) {
        m_strIdentifier = strIdentifier;
        m_strName = m_strListName;
    }
    return MarkCreated(rc);
}

int CSAEntity23::Update()
{
    int rc = CheckMembers();
    if (rc != 0)
        return rc;
    const SAEntity23Record built = BuildEntity23Record();
    CSAApiContext ctx;
    rc = ctx.UpdateEntity23(&built.record, m_strIdentifier);
    if (rc == 0)
        m_strName = m_strListName;
    return rc;
}

int CSAEntity23::Delete()
{
    // An item without an identifier looks it up by name first; a failed lookup answers -1 and
    // sends no delete.
    if (m_strIdentifier.IsEmpty() && ReRead() != 0)
        return -1;
    CSAApiContext ctx;
    return ctx.DeleteEntity23(m_strIdentifier);
}

int CSAEntity23::Edit(CWnd *pParent)
{
    return EditWith<CSAEntity23Dlg>(pParent, &CSAEntity23::ReRead);
}

// ---- CSAEntity23Container -------------------------------------------------------------------

QV3_RESULT *CSAEntity23Container::Query(CSAApiContext &ctx, CSAObjServer *)
{
    return ctx.QueryEntity23List();
}
