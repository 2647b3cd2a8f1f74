/*
 * Maps a library-server user between its editable fields and the fixed-size QV3_USER record, and
 * sends create, update, delete and query calls through a CSAApiContext made for each call. Edit
 * refreshes an existing user from the server, then hands the item to CSAUserDlg, which fills the
 * fields and calls Create or Update. CSAUserContainer lists users from the all-users query or,
 * while m_bMembers is raised, from a group's member query. Both paths meet in FillFromRecords.
 */
#include "library/SAUser.h"

#include "access/SAApiContext.h"
#include "library/SAUserDlg.h"

#include <cstdlib>

namespace {

// Reads a fixed-width field and strips the surrounding blanks, so record IDs compare equal to
// trimmed item names.
CString TrimmedField(const char *pField, size_t nSize)
{
    CString str = AfxReadField(pField, nSize);
    CSAObject::TrimText(str);
    return str;
}

} // namespace

// ---- CSAUser --------------------------------------------------------------------------------

CSAUser::CSAUser()
{
    m_nTypeCode = SA_TYPE_USER;
}

CSAUser::CSAUser(int nNumber, LPCTSTR pszName) : CSAUser()
{
    m_nNumber = nNumber;
    m_strName = pszName;
}

CSAObject *CSAUser::NewLike()
{
    return EditAsCopy(new CSAUser);
}

void CSAUser::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    // Only a user source carries the user fields; any other object type gives just the base part.
    // The new ID and the password are copied as well, so a copy holds whatever the source last
    // held.
    if (auto *pUser = dynamic_cast<const CSAUser *>(pSource)) {
        m_strCollection = pUser->m_strCollection;
        m_strObjServer = pUser->m_strObjServer;
        m_strSecondId = pUser->m_strSecondId;
        m_strFolder = pUser->m_strFolder;
        m_strPrivSet = pUser->m_strPrivSet;
        m_strPassword = pUser->m_strPassword;
        m_strNewId = pUser->m_strNewId;
    }
}

SARecordPtr<QV3_USER> CSAUser::BuildUserRecord()
{
    SARecordPtr<QV3_USER> pRecord = SAAllocRecord<QV3_USER>();
    if (!pRecord)
        return pRecord;
    // The name is normalised in place, so the item keeps the trimmed, upper-case ID after the
    // call; for example ' alice' is sent as 'ALICE' and stays 'ALICE'.
    TrimText(m_strName);
    UpperText(m_strName);
    AfxCopyField(pRecord->id, sizeof pRecord->id, m_strName);
    AfxCopyField(pRecord->newId, sizeof pRecord->newId, m_strNewId);
    AfxCopyField(pRecord->password, sizeof pRecord->password, m_strPassword);
    AfxCopyField(pRecord->privSet, sizeof pRecord->privSet, m_strPrivSet);
    AfxCopyField(pRecord->folder, sizeof pRecord->folder, m_strFolder);
    // The second ID goes out as it is stored: a user whose second ID is the public one keeps
    // it on every save.
    AfxCopyField(pRecord->secondId, sizeof pRecord->secondId, m_strSecondId);
    AfxCopyField(pRecord->objServer, sizeof pRecord->objServer, m_strObjServer);
    AfxCopyField(pRecord->collection, sizeof pRecord->collection, m_strCollection);
    pRecord->cb = sizeof(QV3_USER);
    return pRecord;
}

void CSAUser::ReadUserRecord(const QV3_USER *pRecord)
{
    // Password, folder and new ID are kept as read, untrimmed, and the other texts are trimmed.
    // The ID field is not read, so the item keeps its own name.
    m_strPassword = AfxReadField(pRecord->password, sizeof pRecord->password);
    m_strPrivSet = TrimmedField(pRecord->privSet, sizeof pRecord->privSet);
    m_strFolder = AfxReadField(pRecord->folder, sizeof pRecord->folder);
    m_strSecondId = TrimmedField(pRecord->secondId, sizeof pRecord->secondId);
    m_strCollection = TrimmedField(pRecord->collection, sizeof pRecord->collection);
    m_strObjServer = TrimmedField(pRecord->objServer, sizeof pRecord->objServer);
    m_strNewId = AfxReadField(pRecord->newId, sizeof pRecord->newId);
}

int CSAUser::Create()
{
    const SARecordPtr<QV3_USER> pRecord = BuildUserRecord();
    // -1 means the record could not be allocated, and no server call is made.
    if (!pRecord)
        return -1;
    CSAApiContext ctx;
    return MarkCreated(ctx.CreateUser(pRecord.get()));
}

int CSAUser::Update(int nMask)
{
    const SARecordPtr<QV3_USER> pRecord = BuildUserRecord();
    if (!pRecord)
        return -1;
    CSAApiContext ctx;
    // nMask is passed on unchanged; the caller decides which parts it names.
    return ctx.UpdateUser(pRecord.get(), nMask);
}

int CSAUser::Delete()
{
    CSAApiContext ctx;
    return ctx.DeleteUser(m_strName);
}

int CSAUser::RefreshFromServer()
{
    TrimText(m_strName);
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.QueryUsers(m_strName);
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    // The query answers every user whose ID it matches; only the user's own record counts.
    const QV3_USER *pFound = NULL;
    if (pResult->data != 0) {
        const auto *pRecords = reinterpret_cast<const QV3_USER *>(pResult->data);
        // Stops at the first record whose trimmed ID equals the name. The name must already be
        // upper case, as Edit makes it, to match the upper-case IDs that BuildUserRecord sends.
        for (intptr_t i = 0; i < pResult->count && pFound == NULL; ++i)
            if (TrimmedField(pRecords[i].id, sizeof pRecords[i].id) == m_strName)
                pFound = &pRecords[i];
    }
    // pFound points into the result's data, so the record is read before FreeResult releases it.
    if (pFound != NULL)
        ReadUserRecord(pFound);
    CSAApiContext::FreeResult(pResult);
    // A user deleted meanwhile is reported, and its stale data is not opened.
    return pFound != NULL ? 0 : ShowNotFound();
}

int CSAUser::Edit(CWnd *pParent)
{
    CSAUserDlg dlg(pParent);
    // Upper-casing before the refresh lets the ID match the stored upper-case IDs. A new user has
    // nothing on the server to read.
    if (!m_bNew) {
        UpperText(m_strName);
        dlg.m_strUserId = m_strName;
        if (RefreshFromServer() != 0)
            return -1;
    }
    dlg.m_pUser = this;
    return int(dlg.DoModal());
}

// ---- CSAUserContainer -----------------------------------------------------------------------

QV3_RESULT *CSAUserContainer::Query(CSAApiContext &ctx, CSAObjServer *)
{
    // An empty ID asks for every user.
    return ctx.QueryUsers("");
}

int CSAUserContainer::Load()
{
    // Lowering the flag makes this load read plain QV3_USER records.
    m_bMembers = FALSE;
    return LoadListed();
}

int CSAUserContainer::LoadMembersOf(const CString &strGroup)
{
    if (strGroup.IsEmpty())
        return 0;
    // The flag is raised only around this load, so FillFromRecords reads member records here and
    // user records in any other load. It is lowered again whatever the load returns.
    m_bMembers = TRUE;
    int rc = LoadFromQuery([&strGroup](CSAApiContext &ctx) { return ctx.QueryGroupMembers(strGroup); });
    m_bMembers = FALSE;
    return rc;
}

void CSAUserContainer::FillFromRecords(QV3_RESULT *pResult)
{
    if (m_bMembers)
        FillFromMemberRecords(pResult);
    else
        FillItems<CSAUser>(pResult, kNameField);
}

void CSAUserContainer::FillFromMemberRecords(QV3_RESULT *pResult)
{
    // Member records are QV3_USERGROUP records; each becomes a CSAUser named by the record's name
    // field.
    FillItems<CSAUser>(pResult, &QV3_USERGROUP::name);
}

CSAObject *CSAUserContainer::CloneItem(const CSAObject *pItem)
{
    if (pItem == NULL)
        return new CSAUser;
    // Only the number and the name are carried over; the user fields of the clone stay empty.
    return new CSAUser(pItem->GetNumber(), pItem->GetName());
}
