/*
 * Storage entity 1 keeps state on two servers: the entity record on the object server, through the
 * CSAStorageEntity template, and a registration of its name on the library server. Create and
 * Update run the template's call, then Register, and m_bRegisterPending carries a failed
 * registration over to the next Update. Delete deregisters first, and registers again when the
 * object server keeps the entity. The container reads either entity records or, only inside
 * LoadLinked, registration entries; m_bLinked tells FillFromRecords which layout to read.
 */
#include "storage/SAStorageEntity1.h"

#include "access/SAApiContext.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity1Dlg.h"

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

void CSAStorageEntity1::BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY1> &record) const
{
    // The record arrives zero-filled from CSAStorageRecord; each text is copied within its field's
    // size.
    AfxCopyField(record->name, sizeof record->name, m_strEntityName.str());
    AfxCopyField(record->entity2Name, sizeof record->entity2Name, m_strEntity2Name.str());
    AfxCopyField(record->entity6Name, sizeof record->entity6Name, m_strEntity6Name.str());
}

void CSAStorageEntity1::ReadRecord(const QV3_STORAGEENTITY1 &record)
{
    // The name is not read here; ReadListed and RereadEdited set m_strEntityName from the item's
    // name.
    m_strEntity2Name = AfxReadField(record.entity2Name, sizeof record.entity2Name);
    m_strEntity2Name.TrimRight();
    m_strEntity6Name = AfxReadField(record.entity6Name, sizeof record.entity6Name);
    m_strEntity6Name.TrimRight();
}

void CSAStorageEntity1::ReadListed(const QV3_STORAGEENTITY1 &record)
{
    // FillItems has already set the item's name from the record's name field, so the edited name
    // starts as the listed one.
    m_strEntityName = GetName();
    ReadRecord(record);
}

int CSAStorageEntity1::Register()
{
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    CSAApiContext ctx;
    // The name is registered under the object server's name, the key LoadLinked and
    // CSAServerPairContainer list by.
    return ctx.SetStorageEntity1Link(pServer->GetName(), m_strEntityName, CSAApiContext::ACTION_CREATE);
}

int CSAStorageEntity1::Create()
{
    int rc = Kind::Create();
    // Registration runs only once the entity exists; on a failed registration, the entity stays
    // created but the registration's code is returned.
    if (rc == 0) {
        rc = Register();
        // The entity stays on the object server; the next OK's update registers it.
        m_bRegisterPending = rc != 0;
    }
    return rc;
}

int CSAStorageEntity1::Update()
{
    int rc = Kind::Update();
    // Example: Create stored the entity but Register failed, so the flag is TRUE and the item is
    // no longer new. The next OK runs Update, which registers only after its own call succeeded,
    // and clears the flag on 0.
    if (rc == 0 && m_bRegisterPending) {
        rc = Register();
        m_bRegisterPending = rc != 0;
    }
    return rc;
}

int CSAStorageEntity1::Delete()
{
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    CSAApiContext ctx;
    // Deregistering by the stored name comes first, so a failure here leaves both servers
    // untouched.
    int rc = ctx.DeregisterCollection(pServer->GetName(), m_strName);
    if (rc != 0)
        return rc;
    rc = Kind::Delete();
    if (rc != 0 && rc != RC_ENTITY_NOT_FOUND) {
        // The object server keeps the entity (its message has been shown): it is registered
        // again, so that the delete leaves both servers as they were. An entity the object
        // server no longer holds stays unregistered.
        CSAApiContext undo;
        // The result of this registration is not checked; the delete's own code is returned.
        undo.SetStorageEntity1Link(pServer->GetName(), m_strName, CSAApiContext::ACTION_CREATE);
    }
    return rc;
}

int CSAStorageEntity1::Edit(CWnd *pParent)
{
    // RereadEdited is passed so that a stored entity's edit field starts from the name the object
    // server holds.
    return EditOnServer<CSAStorageEntity1Dlg>(pParent, &CSAStorageEntity1::RereadEdited);
}

int CSAStorageEntity1::RereadEdited()
{
    const int rc = Reread();
    if (rc == 0)
        m_strEntityName = m_strName;
    return rc;
}

// ---- CSAStorageEntity1Container -------------------------------------------------------------

void CSAStorageEntity1Container::FillFromRecords(QV3_RESULT *pResult)
{
    if (!m_bLinked) {
        CSAStorageEntityContainer::FillFromRecords(pResult);
        return;
    }
    // A failed or empty listing adds no items.
    if (pResult == NULL || pResult->data == 0 || pResult->count <= 0)
        return;
    // The entries follow a header of their own.
    QV3_RESULT entries = *pResult;
    // The copy moves only its own data pointer past the header, so the caller's result is
    // unchanged.
    entries.data = pResult->data + QV3_ENTITY1LINK_HEADER;
    FillItems<CSAStorageEntity1>(&entries, &QV3_ENTITY1LINK::name,
                                 [](CSAStorageEntity1 &entity, const QV3_ENTITY1LINK &entry) {
                                     // The two words of each registration entry are kept on the
                                     // item; the item gets no server.
                                     entity.m_nLinkWord1 = entry.number;
                                     entity.m_nLinkWord2 = entry.value2;
                                 });
}

int CSAStorageEntity1Container::LoadLinked(const CString &strObjServer)
{
    // The flag is set only for the time of this query, so that FillFromRecords reads link entries.
    // Resetting it afterwards lets a later Load fill entity records again.
    m_bLinked = TRUE;
    const int rc =
        LoadFromQuery([&strObjServer](CSAApiContext &ctx) { return ctx.QueryLinkedStorageEntities1(strObjServer); });
    m_bLinked = FALSE;
    return rc;
}
