#include "storage/SAStorageEntity1.h"

#include "access/SAApiContext.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity1Dlg.h"

#include <cstdlib>
#include <cstring>

namespace {

// The text cut to the field, less its NUL.
void CopyField(char *pField, size_t nSize, const CString &str)
{
    std::strncpy(pField, str.GetString(), nSize - 1);
    pField[nSize - 1] = '\0';
}

} // namespace

// ---- CSAStorageEntity1 ----------------------------------------------------------------------

CSAStorageEntity1::CSAStorageEntity1()
{
    m_nTypeCode = SA_TYPE_STORAGEENTITY1;
}

CSAStorageEntity1::CSAStorageEntity1(int nImage, LPCTSTR pszName) : CSAStorageEntity1()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

void CSAStorageEntity1::CopyFrom(const CSAObject *pSource)
{
    CSAStorageEntityBase::CopyFrom(pSource);
    if (auto *pEntity = dynamic_cast<const CSAStorageEntity1 *>(pSource)) {
        m_strEntity6Name = pEntity->m_strEntity6Name;
        m_strEntityName = pEntity->m_strEntityName;
        m_strEntity2Name = pEntity->m_strEntity2Name;
    }
}

QV3_STORAGEENTITY1 *CSAStorageEntity1::BuildRecord() const
{
    auto *pRecord = static_cast<QV3_STORAGEENTITY1 *>(std::calloc(1, sizeof(QV3_STORAGEENTITY1)));
    if (pRecord == NULL)
        return NULL;
    pRecord->entity = CSAApiContext::STORAGE_ENTITY1;
    pRecord->cb = sizeof(QV3_STORAGEENTITY1);
    CopyField(pRecord->name, sizeof pRecord->name, m_strEntityName);
    CopyField(pRecord->entity2Name, sizeof pRecord->entity2Name, m_strEntity2Name);
    CopyField(pRecord->entity6Name, sizeof pRecord->entity6Name, m_strEntity6Name);
    return pRecord;
}

void CSAStorageEntity1::ReadRecord(const QV3_STORAGEENTITY1 *pRecord)
{
    m_strEntity2Name = AfxReadField(pRecord->entity2Name, sizeof pRecord->entity2Name);
    m_strEntity2Name.TrimRight();
    m_strEntity6Name = AfxReadField(pRecord->entity6Name, sizeof pRecord->entity6Name);
    m_strEntity6Name.TrimRight();
}

int CSAStorageEntity1::Reread()
{
    TrimText(m_strName);
    // The server is logged on first: without a logon the call would not be made at all.
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.QueryStorageEntity1(pServer, m_strName);
    int rc = 0;
    if (pResult == NULL)
        rc = ctx.GetLastErrorCode();
    else if (pResult->data != 0 && pResult->count > 0)
        ReadRecord(reinterpret_cast<const QV3_STORAGEENTITY1 *>(pResult->data));
    else
        rc = -2;   // answered, but the entity is gone
    ctx.FreeStorageResult(pResult, CSAApiContext::STORAGE_ENTITY1);
    // An entity deleted meanwhile is reported like every other kind's, and nothing opens.
    if (rc == -2)
        rc = ShowNotFound();
    return rc;
}

int CSAStorageEntity1::Register()
{
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    CSAApiContext ctx;
    return ctx.SetStorageEntity1Link(pServer->GetName(), m_strEntityName, CSAApiContext::ACTION_CREATE);
}

int CSAStorageEntity1::Create()
{
    QV3_STORAGEENTITY1 *pRecord = BuildRecord();
    if (pRecord == NULL)
        return -1;
    // The server is logged on first: without a logon nothing would be sent, and the entity
    // would be reported as created.
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    int rc = -1;
    if (pServer != NULL) {
        CSAApiContext ctx;
        rc = ctx.CreateStorageEntity1(pServer, pRecord);
    }
    if (MarkCreated(rc) == 0) {
        m_strName = m_strEntityName;
        rc = Register();
        // The entity stays on the object server; the next OK's update registers it.
        m_bRegisterPending = rc != 0;
    }
    std::free(pRecord);
    return rc;
}

int CSAStorageEntity1::Update()
{
    QV3_STORAGEENTITY1 *pRecord = BuildRecord();
    if (pRecord == NULL)
        return -1;
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    int rc = -1;
    if (pServer != NULL) {
        CSAApiContext ctx;
        rc = ctx.UpdateStorageEntity1(pServer, m_strName, pRecord);
    }
    if (rc == 0) {
        m_strName = m_strEntityName;
        if (m_bRegisterPending) {
            rc = Register();
            m_bRegisterPending = rc != 0;
        }
    }
    std::free(pRecord);
    return rc;
}

int CSAStorageEntity1::Delete()
{
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    CSAApiContext ctx;
    int rc = ctx.RemoveStorageEntity1Link(pServer->GetName(), m_strName);
    if (rc != 0)
        return rc;
    rc = ctx.DeleteStorageEntity1(pServer, m_strName);
    if (rc != 0 && rc != RC_ENTITY_NOT_FOUND) {
        // The object server keeps the entity (its message has been shown): it is registered
        // again, so that the delete leaves both servers as they were. An entity the object
        // server no longer holds stays unregistered.
        CSAApiContext undo;
        undo.SetStorageEntity1Link(pServer->GetName(), m_strName, CSAApiContext::ACTION_CREATE);
    }
    return rc;
}

int CSAStorageEntity1::Edit(CWnd *pParent)
{
    if (GetObjServer(FILTER_ALL) == NULL)
        return -1;
    if (!m_bNew && Reread() != 0)
        return -1;
    if (!m_bNew)
        m_strEntityName = m_strName;
    CSAStorageEntity1Dlg dlg(pParent);
    dlg.m_pEntity = this;
    return int(dlg.DoModal());
}

// ---- CSAStorageEntity1Container -------------------------------------------------------------

CSAStorageEntity1Container::CSAStorageEntity1Container() = default;

CSAStorageEntity1Container::CSAStorageEntity1Container(CSAObjServer *pServer)
{
    m_pServer = pServer;
}

int CSAStorageEntity1Container::Load()
{
    int rc = CSAObjServer::EnsureStorageLogon(m_pServer);
    if (rc != 0 || m_pServer == NULL)
        return rc;
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.QueryStorageEntity1(m_pServer, "");
    if (pResult == NULL) {
        rc = ctx.GetLastErrorCode();
    } else {
        CSAObjServer *pServer = m_pServer;
        FillItems<CSAStorageEntity1>(pResult, &QV3_STORAGEENTITY1::name,
                                     [pServer](CSAStorageEntity1 &entity, const QV3_STORAGEENTITY1 &record) {
                                         entity.m_pServer = pServer;
                                         entity.m_strEntityName = entity.GetName();
                                         entity.ReadRecord(&record);
                                     });
    }
    ctx.FreeStorageResult(pResult, CSAApiContext::STORAGE_ENTITY1);
    return rc;
}

void CSAStorageEntity1Container::FillFromRecords(QV3_RESULT *pResult)
{
    if (pResult == NULL || pResult->data == 0 || pResult->count <= 0)
        return;
    // The entries follow a header of their own.
    QV3_RESULT entries = *pResult;
    entries.data = pResult->data + QV3_ENTITY1LINK_HEADER;
    FillItems<CSAStorageEntity1>(&entries, &QV3_ENTITY1LINK::name,
                                 [](CSAStorageEntity1 &entity, const QV3_ENTITY1LINK &entry) {
                                     entity.m_nLinkWord1 = entry.number;
                                     entity.m_nLinkWord2 = entry.value2;
                                 });
}

int CSAStorageEntity1Container::LoadLinked(const CString &strObjServer)
{
    return LoadFromQuery([&strObjServer](CSAApiContext &ctx) { return ctx.QueryLinkedStorageEntities1(strObjServer); });
}
