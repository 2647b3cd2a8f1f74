/*
 * Keeps an object server's definition and moves it to and from the QV3_OBJSERVER record that
 * CSAApiContext creates, updates or deletes. Create also links a default collection; if that link
 * fails, the pending flag makes the next Update try again. A server can hold one storage logon
 * handle, which its destructor ends. The container fills its servers from a query, then
 * AssignPlatforms sets each platform from the server list so that Drop and Has can filter by
 * platform. Every successful change rebuilds the shell's server tree.
 */
#include "storage/SAObjServer.h"

#include "access/SAMessage.h"
#include "access/SAShellLink.h"
#include "storage/SAObjServerDlg.h"

#include <cstdlib>
#include <cstring>

namespace {

// The default collection every new object server gets.
const char kDefaultCollection[] = "DWX.CLLCT001";

CString ReadText(const char *pField, size_t nCap)
{
    return AfxReadField(pField, nCap);
}

} // namespace

// ---- CSAObjServer ---------------------------------------------------------------------------

CSAObjServer::CSAObjServer()
{
    // A new server has no storage session, and its platform stays none until AssignPlatforms or
    // CopyFrom sets it.
    m_nTypeCode = SA_TYPE_OBJSERVER;
    m_hStorageSession = 0;
    m_nPlatform = SA_PLATFORM_NONE;
}

CSAObjServer::CSAObjServer(int nImage, LPCTSTR pszName) : CSAObjServer()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

CSAObjServer::~CSAObjServer()
{
    // Ends an open storage logon so its handle is not left behind.
    if (m_hStorageSession != 0)
        EndStorageLogon();
    m_hStorageSession = 0;
}

CSAObject *CSAObjServer::NewLike()
{
    return EditAsCopy(new CSAObjServer);
}

void CSAObjServer::CopyDefinition(const CSAObjServer &source)
{
    // Copies the record's fields and the new name; m_strName, the platform and the session handle
    // are not copied here.
    m_strNewName = source.m_strNewName;
    m_strKindSText = source.m_strKindSText;
    m_cKind = source.m_cKind;
    m_strText9 = source.m_strText9;
    m_strCode = source.m_strCode;
    m_strKindACode = source.m_strKindACode;
    m_strText27 = source.m_strText27;
    m_nKindSNumber = source.m_nKindSNumber;
    m_nFlags = source.m_nFlags;
    m_nValue = source.m_nValue;
}

void CSAObjServer::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    // A source of another type gets only the base copy.
    auto *pServer = dynamic_cast<const CSAObjServer *>(pSource);
    if (pServer == NULL)
        return;
    CopyDefinition(*pServer);
    m_nPlatform = pServer->m_nPlatform;
}

SARecordPtr<QV3_OBJSERVER> CSAObjServer::BuildRecord()
{
    // A failed allocation gives a null record, which SendRecord reports as 5001.
    SARecordPtr<QV3_OBJSERVER> pRecord = SAAllocRecord<QV3_OBJSERVER>();
    if (!pRecord)
        return pRecord;
    pRecord->cb = sizeof(QV3_OBJSERVER);
    pRecord->value = m_nValue;
    pRecord->flags = m_nFlags;
    pRecord->kindSNumber = m_nKindSNumber;
    AfxCopyField(pRecord->text27, sizeof pRecord->text27, m_strText27);
    AfxCopyField(pRecord->kindACode, sizeof pRecord->kindACode, m_strKindACode);
    AfxCopyField(pRecord->code, sizeof pRecord->code, m_strCode);
    AfxCopyField(pRecord->text9, sizeof pRecord->text9, m_strText9);
    // The record carries the current name; for an update, SendRecord passes the new name
    // separately.
    AfxCopyField(pRecord->name, sizeof pRecord->name, m_strName);
    pRecord->kind = m_cKind;
    AfxCopyField(pRecord->kindSText, sizeof pRecord->kindSText, m_strKindSText);
    return pRecord;
}

void CSAObjServer::ReadRecord(const QV3_OBJSERVER *pRecord)
{
    m_nValue = pRecord->value;
    m_nFlags = pRecord->flags;
    m_nKindSNumber = pRecord->kindSNumber;
    m_strText27 = ReadText(pRecord->text27, sizeof pRecord->text27);
    m_strKindACode = ReadText(pRecord->kindACode, sizeof pRecord->kindACode);
    m_strCode = ReadText(pRecord->code, sizeof pRecord->code);
    m_strText9 = ReadText(pRecord->text9, sizeof pRecord->text9);
    m_cKind = pRecord->kind;
    m_strKindSText = ReadText(pRecord->kindSText, sizeof pRecord->kindSText);
    // The name field is not read here. The platform goes back to none until AssignPlatforms
    // matches the server in the server list.
    m_nPlatform = SA_PLATFORM_NONE;
}

int CSAObjServer::SendRecord(int nAction)
{
    const SARecordPtr<QV3_OBJSERVER> pRecord = BuildRecord();
    if (!pRecord) {
        CSAMessage msg;
        msg.ShowId(5001);
        return 5001;
    }
    CSAApiContext ctx;
    int rc = 0;
    switch (nAction) {
    // Create sends an empty name, update sends m_strNewName, and any other action deletes.
    case CSAApiContext::ACTION_CREATE: rc = ctx.ApplyObjServer(pRecord.get(), "", CSAApiContext::ACTION_CREATE); break;
    case CSAApiContext::ACTION_UPDATE: rc = ctx.UpdateObjServer(pRecord.get(), m_strNewName); break;
    default: rc = ctx.DeleteObjServer(pRecord.get()); break;
    }
    return rc;
}

int CSAObjServer::Create()
{
    int rc = MarkCreated(SendRecord(CSAApiContext::ACTION_CREATE));
    if (rc == 0) {
        rc = CreateDefaultCollection();
        // The definition stays; the collection is registered by the next OK's update.
        m_bCollectionPending = rc != 0;
        // The tree is rebuilt even when only the collection failed, because the server definition
        // now exists.
        UpdateTreeServers();
    }
    return rc;
}

int CSAObjServer::CreateDefaultCollection()
{
    CSAApiContext ctx;
    return ctx.SetStorageEntity1Link(m_strName, kDefaultCollection, CSAApiContext::ACTION_CREATE);
}

int CSAObjServer::Update()
{
    int rc = SendRecord(CSAApiContext::ACTION_UPDATE);
    // A rename that some other servers' references follow only when those servers are next
    // opened is stored all the same (the message said which): the item goes on under its new
    // name, and the tree's servers are opened afresh.
    if (rc == CSAApiContext::RC_REFERENCES_BEHIND)
        rc = 0;
    if (rc == 0) {
        // The new name is taken only after the update succeeds, so a failed rename keeps sending
        // the old name.
        m_strName = m_strNewName;
        if (m_bCollectionPending) {
            rc = CreateDefaultCollection();
            m_bCollectionPending = rc != 0;
        }
        UpdateTreeServers();
    }
    return rc;
}

int CSAObjServer::Delete()
{
    int rc = SendRecord(CSAApiContext::ACTION_DELETE);
    if (rc == 0)
        UpdateTreeServers();
    return rc;
}

int CSAObjServer::RefreshFromServer()
{
    // When the server is no longer listed, the catalogue message is shown and its code returned.
    return ReReadListed<CSAObjServerContainer>([] {
        CSAMessage msg;
        msg.ShowId(MSG_NOT_IN_CATALOGUE);
        return int(MSG_NOT_IN_CATALOGUE);
    });
}

int CSAObjServer::Edit(CWnd *pParent)
{
    return EditWith<CSAObjServerDlg>(pParent, &CSAObjServer::RefreshFromServer);
}

int CSAObjServer::EnsureStorageLogon(CSAObjServer *pServer)
{
    // A null server needs no logon and counts as success.
    return pServer != NULL ? pServer->EnsureStorageLogon() : 0;
}

int CSAObjServer::EnsureStorageLogon()
{
    // An open session is reused, so StorageLogon runs at most once until EndStorageLogon.
    if (m_hStorageSession != 0)
        return 0;
    CSAApiContext ctx;
    return ctx.StorageLogon(m_strName, &m_hStorageSession);
}

int CSAObjServer::EndStorageLogon()
{
    if (m_hStorageSession == 0)
        return 0;
    CSAApiContext ctx;
    int rc = ctx.StorageLogoff(m_hStorageSession);
    // The handle is given up whatever the logoff answered: a second logoff of it could only
    // fail again.
    m_hStorageSession = 0;
    return rc;
}

void CSAObjServer::SetPlatformFromKind(CString strKind)
{
    // An unrecognised kind leaves the current platform as it was.
    const SAPlatform nPlatform = SAPlatformOfKind(strKind, "VLTOS");
    if (nPlatform != SA_PLATFORM_NONE)
        m_nPlatform = nPlatform;
}

void CSAObjServer::UpdateTreeServers()
{
    // Without a shell link there is no tree to rebuild.
    if (CSAShellLink *pShell = SAGetShellLink())
        pShell->RebuildServerTree();
}

// ---- CSAObjServerContainer ------------------------------------------------------------------

QV3_RESULT *CSAObjServerContainer::Query(CSAApiContext &ctx, CSAObjServer *)
{
    return ctx.QueryObjServers();
}

int CSAObjServerContainer::Load()
{
    return LoadListed();
}

void CSAObjServerContainer::FillFromRecords(QV3_RESULT *pResult)
{
    FillItems<CSAObjServer>(pResult, kNameField,
                            [](CSAObjServer &server, const QV3_OBJSERVER &record) { server.ReadRecord(&record); });
}

int CSAObjServerContainer::AssignPlatforms()
{
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.ListServers();
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    const auto *pBytes = reinterpret_cast<const unsigned char *>(pResult->data);
    // The entries are read as a contiguous array of QV3_SERVERENTRY, with count taken as 16-bit
    // unsigned; null data means nothing is read.
    const unsigned nCount = static_cast<unsigned short>(pResult->count);
    for (unsigned i = 0; pBytes != NULL && i < nCount; ++i) {
        const auto *pEntry = reinterpret_cast<const QV3_SERVERENTRY *>(pBytes + size_t(i) * sizeof(QV3_SERVERENTRY));
        CString strKind = AfxReadField(pEntry->serverKind, sizeof pEntry->serverKind);
        // Only entries whose kind begins with "VLTOS" are used, and names the container lacks are
        // skipped.
        if (strKind.Left(5) != "VLTOS")
            continue;
        CString strName = AfxReadField(pEntry->name, sizeof pEntry->name);
        if (auto *pServer = static_cast<CSAObjServer *>(FindByName(strName)))
            pServer->SetPlatformFromKind(strKind);
    }
    // The list is freed only on this path; a NULL list returns the context's last error first.
    ctx.FreeServerList(pResult);
    return 0;
}

int CSAObjServerContainer::DropUnknownPlatforms()
{
    int rc = AssignPlatforms();
    // If the platforms could not be assigned, nothing is dropped, since every server would still
    // show none.
    if (rc == 0)
        DropPlatform(SA_PLATFORM_NONE);
    return rc;
}

void CSAObjServerContainer::DropBazServers()
{
    DropPlatform(SA_PLATFORM_BAZ);
}

void CSAObjServerContainer::DropLurServers()
{
    DropPlatform(SA_PLATFORM_LUR);
}

void CSAObjServerContainer::DropPlatform(short nPlatform)
{
    POSITION pos = GetStartPosition();
    while (pos != NULL) {
        CString strKey;
        CObject *pValue = NULL;
        GetNextAssoc(pos, strKey, pValue);   // the next position is taken before a removal
        auto *pServer = static_cast<CSAObjServer *>(pValue);
        if (pServer->m_nPlatform == nPlatform)
            RemoveByName(strKey);
    }
}

BOOL CSAObjServerContainer::HasPlatform(short nPlatform)
{
    BOOL bFound = FALSE;
    // Visits every item without stopping early; any single match makes the answer TRUE.
    ForEachItem([&](const CString &, CSAObject *pItem) {
        if (static_cast<CSAObjServer *>(pItem)->m_nPlatform == nPlatform)
            bFound = TRUE;
    });
    return bFound;
}

BOOL CSAObjServerContainer::HasDovServer()
{
    return HasPlatform(SA_PLATFORM_DOV);
}

BOOL CSAObjServerContainer::HasLurServer()
{
    return HasPlatform(SA_PLATFORM_LUR);
}

BOOL CSAObjServerContainer::HasKepServer()
{
    return HasPlatform(SA_PLATFORM_KEP);
}
