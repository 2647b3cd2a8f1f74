/*
 * Implements storage groups: the record mapping, saving, editing, and filtering groups by a
 * migration plan. Create and Update first store the group record and then call UpdateAssociations.
 * That method turns the difference between the loaded and the chosen volume names into link calls,
 * looking up each volume's storage class from a fresh load of the server's volumes. SelectValidFor
 * asks the server about each group of the container paired with one plan and collects the groups
 * it accepts.
 */
#include "storage/SAStorageEntity2.h"

#include "model/SANameDifference.h"
#include "storage/SAStorageEntity2Dlg.h"
#include "storage/SAStorageEntity4.h"

#include <map>
#include <memory>

CSAStorageEntity2::CSAStorageEntity2()
{
    m_nTypeCode = SA_TYPE_STORAGEENTITY2;
}

CSAStorageEntity2::CSAStorageEntity2(int nImage, LPCTSTR pszName) : CSAStorageEntity2()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

void CSAStorageEntity2::BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY2> &record) const
{
    // Only the edited name goes into the record; the members live on the server as links, not as
    // fields.
    AfxCopyField(record->name, sizeof record->name, m_strNewName.str());
}

void CSAStorageEntity2::ReadRecord(const QV3_STORAGEENTITY2 &record)
{
    m_strNewName = AfxReadField(record.name, sizeof record.name);
    // Trailing padding of the fixed-width field is dropped, so the name compares with typed names.
    m_strNewName.TrimRight();
    // Both names are equal after a read, so a group saved untouched is not taken as a rename.
    m_strName = m_strNewName;
}

int CSAStorageEntity2::UpdateAssociations()
{
    m_bLinksPending = FALSE;
    const SANameDifference diff = EditedDifference();
    if (diff.IsEmpty())
        return 0;
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    // The class each volume names, as the server holds the volumes now.
    CSAStorageEntity4Container volumes(pServer);
    // When the volumes cannot be loaded, no link call is made and the load's code goes to
    // FinishAssociations.
    int rc = volumes.Load();
    if (rc == 0) {
        const std::map<CString, CString> classOf = volumes.ClassOfEach();
        CSAApiContext ctx;
        rc = diff.Apply(
            [&](const CString &strVolume) {
                // A member whose volume is gone has no pair left to remove.
                const auto it = classOf.find(strVolume);
                if (it == classOf.end())
                    return 0;
                // The volume link is removed first; the class link is considered only once that
                // removal succeeded.
                int r = ctx.DisassociateStorageEntity2From4(pServer, m_strName, strVolume);
                // The link to the class stays while another member, kept or added, uses it.
                if (r == 0 && !it->second.IsEmpty() &&
                    !CSAStorageEntity4Container::AnyMemberOfClass(classOf, m_names, strVolume, it->second))
                    r = ctx.DisassociateStorageEntity2From3(pServer, m_strName, it->second);
                return r;
            },
            [&](const CString &strVolume) {
                const auto it = classOf.find(strVolume);
                int r = 0;
                // The class link is made before the volume link. A volume with a blank class, or
                // one missing from the load, gets the volume link only.
                if (it != classOf.end() && !it->second.IsEmpty())
                    r = ctx.AssociateStorageEntity2With3(pServer, m_strName, it->second);
                if (r == 0)
                    r = ctx.AssociateStorageEntity2With4(pServer, m_strName, strVolume);
                return r;
            });
    }
    return FinishAssociations(rc);
}

int CSAStorageEntity2::Create()
{
    if (const int rc = CreateRecord(); rc != 0)
        return rc;
    // With no loaded names, every chosen volume counts as an addition.
    m_loadedNames.clear();
    return UpdateAssociations();
}

int CSAStorageEntity2::Update()
{
    if (const int rc = UpdateRecord(); rc != 0)
        return rc;
    return UpdateAssociations();
}

int CSAStorageEntity2::Edit(CWnd *pParent)
{
    EditOnServer<CSAStorageEntity2Dlg>(pParent, &CSAStorageEntity2::RereadUpper);
    return -1;
}

// ---- CSAStorageEntity2Container -------------------------------------------------------------

BOOL CSAStorageEntity2Container::SelectValidFor(const CString &strPlan, std::vector<CString> &valid)
{
    // The result starts empty, so stale entries never survive.
    valid.clear();
    CSAObjServer *pServer = m_pServer;
    BOOL bOk = TRUE;
    auto check = [&](const CString &strName, CSAObject *) {
        // After the first failed check, the remaining groups are skipped with no further server
        // calls.
        if (!bOk)
            return;
        CSAApiContext ctx;
        QV3_RESULT *pResult = ctx.ValidateStorageEntities(pServer, 6, strPlan, 2, strName);
        if (pResult == NULL) {
            bOk = FALSE;
            return;
        }
        if (pResult->data == 1)
            valid.push_back(strName);
        // The data is a number, not a buffer.
        pResult->data = 0;
        ctx.FreeStorageResult(pResult, 0);
    };
    // When ForEachItemInReplyOrder answers FALSE, the groups are walked with ForEachItem instead.
    if (!ForEachItemInReplyOrder(check))
        ForEachItem(check);
    // A failure part of the way through also discards the groups already found.
    if (!bOk)
        valid.clear();
    return bOk;
}
