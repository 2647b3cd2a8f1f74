/*
 * Implements the type-22 object, which the server addresses by identifier rather than by name.
 * Create receives the identifier, while Update and Delete send it. A re-read first resolves the
 * identifier from a fresh list by name, then reads the record and the server's number. Records are
 * built zero-filled from the item's fields and read back field by field. The access list's name is
 * checked against its field length before any create or update.
 */
#include "library/SAEntity22.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "afxres.h"
#include "library/SAEntity22Dlg.h"

#include <cstring>

// ---- CSAEntity22 ----------------------------------------------------------------------------

CSAEntity22::CSAEntity22()
{
    m_nTypeCode = SA_TYPE_ENTITY22;
}

CSAEntity22::CSAEntity22(int nNumber, LPCTSTR pszName) : CSAEntity22()
{
    m_nNumber = nNumber;
    m_strName = pszName;
}

CSAObject *CSAEntity22::NewLike()
{
    return EditAsCopy(new CSAEntity22);
}

void CSAEntity22::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    if (auto *p = dynamic_cast<const CSAEntity22 *>(pSource)) {
        m_strValue = p->m_strValue;
        m_strItemName = p->m_strItemName;
        m_strKeptText = p->m_strKeptText;
        m_strText113 = p->m_strText113;
        m_bOption109 = p->m_bOption109;
        m_strText146 = p->m_strText146;
        m_bSwitch105 = p->m_bSwitch105;
        m_nNumber103 = p->m_nNumber103;
        m_strAccessList = p->m_strAccessList;
        m_strIdentifier = p->m_strIdentifier;
    }
}

QV3_ENTITY22 CSAEntity22::BuildEntity22Record() const
{
    QV3_ENTITY22 record;
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof record;
    AfxCopyField(record.itemName, sizeof record.itemName, m_strItemName);
    AfxCopyField(record.accessList, sizeof record.accessList, m_strAccessList);
    record.number103 = m_nNumber103;
    // Both flags go out as exactly 0 or 1, whatever non-zero value the fields hold; ReadRecord
    // normalises them the same way.
    record.switch105 = m_bSwitch105 ? 1 : 0;
    record.option109 = m_bOption109 ? 1 : 0;
    AfxCopyField(record.text113, sizeof record.text113, m_strText113);
    AfxCopyField(record.text146, sizeof record.text146, m_strText146);
    AfxCopyField(record.keptText, sizeof record.keptText, m_strKeptText);
    return record;
}

void CSAEntity22::ReadRecord(const QV3_ENTITY22 *pRecord)
{
    m_strAccessList = AfxReadField(pRecord->accessList, sizeof pRecord->accessList);
    m_nNumber103 = pRecord->number103;
    m_bSwitch105 = pRecord->switch105 ? 1 : 0;
    m_bOption109 = pRecord->option109 ? 1 : 0;
    m_strText113 = AfxReadField(pRecord->text113, sizeof pRecord->text113);
    m_strText146 = AfxReadField(pRecord->text146, sizeof pRecord->text146);
    m_strKeptText = AfxReadField(pRecord->keptText, sizeof pRecord->keptText);
}

int CSAEntity22::ReadValue()
{
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.QueryEntity22Value(m_strIdentifier);
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    // The number travels in the result's data member itself and is cut to a signed 32-bit value
    // before formatting.
    const long nValue = long(int32_t(pResult->data));
    pResult->data = 0;   // a number, not a buffer
    CSAApiContext::FreeResult(pResult);
    m_strValue.Format("%ld", nValue);
    return 0;
}

int CSAEntity22::ShowMissing(int nMessage)
{
    CSAMessage msg;
    msg.SetStyle(MB_ICONSTOP);
    msg.ShowId(WORD(nMessage));
    return nMessage;
}

int CSAEntity22::ReRead()
{
    int rc = ResolveIdentifier<CSAEntity22Container>(MSG_NOT_FOUND);
    if (rc != 0)
        return rc;
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.ReadEntity22(m_strIdentifier);
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    // An empty result leaves the fields as they were; the number is still read and decides the
    // return code.
    if (pResult->data != 0 && pResult->count > 0)
        ReadRecord(reinterpret_cast<const QV3_ENTITY22 *>(pResult->data));
    CSAApiContext::FreeResult(pResult);
    return ReadValue();
}

int CSAEntity22::CheckAccessList() const
{
    // Example: a 17-character name passes, while an 18-character one is refused with the name and
    // 17 as the message's arguments.
    if (m_strAccessList.GetLength() <= ACCESSLIST_LENGTH)
        return 0;
    CSAMessage msg;
    msg.SetArg1(m_strAccessList);
    CString strLength;
    strLength.Format("%d", int(ACCESSLIST_LENGTH));
    msg.SetArg2(strLength);
    msg.ShowId(WORD(MSG_ACCESSLIST_TOO_LONG));
    return MSG_ACCESSLIST_TOO_LONG;
}

int CSAEntity22::Create()
{
    if (const int rc = CheckAccessList())
        return rc;
    const QV3_ENTITY22 record = BuildEntity22Record();
    CSAApiContext ctx;
    CString strIdentifier;
    const int rc = ctx.CreateEntity22(&record, strIdentifier);
    // The identifier is kept only on success, so a failed create leaves any earlier one untouched.
    if (rc == 0)
        m_strIdentifier = strIdentifier;
    return MarkCreated(rc);
}

int CSAEntity22::Update()
{
    if (const int rc = CheckAccessList())
        return rc;
    const QV3_ENTITY22 record = BuildEntity22Record();
    CSAApiContext ctx;
    const int rc = ctx.UpdateEntity22(&record, m_strIdentifier);
    if (rc == 0)
        m_strName = m_strItemName;
    return rc;
}

int CSAEntity22::Delete()
{
    // A known identifier is used as it stands; a failed re-read's own code is replaced by -1 and
    // nothing is sent.
    if (m_strIdentifier.IsEmpty() && ReRead() != 0)
        return -1;
    CSAApiContext ctx;
    return ctx.DeleteEntity22(m_strIdentifier);
}

int CSAEntity22::Edit(CWnd *pParent)
{
    // ReRead is the refresh step, so the dialog works on the identifier and record of the object
    // that now carries the name.
    return EditWith<CSAEntity22Dlg>(pParent, &CSAEntity22::ReRead);
}

// ---- CSAEntity22Container -------------------------------------------------------------------

QV3_RESULT *CSAEntity22Container::Query(CSAApiContext &ctx, CSAObjServer *)
{
    // The query takes no server, so the same list comes back whichever server is given.
    return ctx.QueryEntity22List();
}
