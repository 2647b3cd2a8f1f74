/*
 * Implements storage classes of two kinds: a list kind linked to ordered storage areas, and a
 * referring kind that has no links. Create and Update store the record first; only the list kind
 * then sends the difference between its loaded and its edited area names as link calls through
 * UpdateAssociations. Edit reads the class again and opens the editor that matches the kind it now
 * has. The container loads two icons and can drop its referring classes.
 */
#include "storage/SAStorageEntity3.h"

#include "model/SANameDifference.h"
#include "storage/SAStorageEntity3Dlg.h"
#include "storage/SAStorageEntity3ListDlg.h"

#include <memory>

CSAStorageEntity3::CSAStorageEntity3()
{
    m_nTypeCode = SA_TYPE_STORAGEENTITY3;
}

CSAStorageEntity3::CSAStorageEntity3(int nImage, LPCTSTR pszName) : CSAStorageEntity3()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

void CSAStorageEntity3::BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY3> &record) const
{
    record->kind = m_nKind;
    record->value = m_nValue;
    AfxCopyField(record->name, sizeof record->name, m_strNewName.str());
    AfxCopyField(record->entity11Name, sizeof record->entity11Name, m_strEntity11Name.str());
    AfxCopyField(record->entity1Name, sizeof record->entity1Name, m_strEntity1Name.str());
    AfxCopyField(record->text8, sizeof record->text8, m_strText8.str());
    AfxCopyField(record->text10, sizeof record->text10, m_strText10.str());
}

void CSAStorageEntity3::ReadRecord(const QV3_STORAGEENTITY3 &record)
{
    m_nKind = record.kind;
    m_nValue = record.value;
    m_strNewName = AfxReadField(record.name, sizeof record.name);
    // Only the name is trimmed, so it compares with the names typed in the editor.
    m_strNewName.TrimRight();
    m_strName = m_strNewName;
    m_strEntity1Name = AfxReadField(record.entity1Name, sizeof record.entity1Name);
    m_strText8 = AfxReadField(record.text8, sizeof record.text8);
    m_strText10 = AfxReadField(record.text10, sizeof record.text10);
    m_strEntity11Name = AfxReadField(record.entity11Name, sizeof record.entity11Name);
}

void CSAStorageEntity3::ReadListed(const QV3_STORAGEENTITY3 &record)
{
    ReadRecord(record);
    // The image index follows the LoadIcons order: 0 for the list kind, 1 for the referring kind.
    SetNumber(IsKind2() ? 1 : 0);
}

int CSAStorageEntity3::UpdateAssociations()
{
    const SANameDifference diff = EditedDifference();   // the order of the areas counts
    m_bLinksPending = FALSE;
    if (diff.IsEmpty())
        return 0;
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    CSAApiContext ctx;
    // The first lambda removes a link and the second makes one, so the area names the difference
    // yields become link calls.
    const int rc = diff.Apply(
        [&](const CString &strArea) { return ctx.DisassociateStorageEntity3From5(pServer, m_strName, strArea); },
        [&](const CString &strArea) { return ctx.AssociateStorageEntity3With5(pServer, m_strName, strArea); });
    return FinishAssociations(rc);
}

int CSAStorageEntity3::Create()
{
    if (const int rc = CreateRecord(); rc != 0)
        return rc;
    // A referring class has no area links: once the record is stored it only takes image 1.
    if (IsKind2()) {
        SetNumber(1);
        return 0;
    }
    // With the loaded names cleared, every chosen area is sent as a new link.
    m_loadedNames.clear();
    return UpdateAssociations();
}

int CSAStorageEntity3::Update()
{
    if (const int rc = UpdateRecord(); rc != 0)
        return rc;
    // For a referring class, a successful record update is the whole save.
    return IsKind2() ? 0 : UpdateAssociations();
}

int CSAStorageEntity3::Edit(CWnd *pParent)
{
    // The editor follows the kind as the re-read brought it.
    EditOnServer(&CSAStorageEntity3::RereadUpper, [pParent](CSAStorageEntity3 &item) {
        // The kind is tested after the re-read, so a class whose kind changed on the server opens
        // the right editor.
        return item.IsKind2() ? RunDialog<CSAStorageEntity3Dlg>(pParent, item)
                              : RunDialog<CSAStorageEntity3ListDlg>(pParent, item);
    });
    return -1;
}

// ---- CSAStorageEntity3Container -------------------------------------------------------------

BOOL CSAStorageEntity3Container::LoadIcons()
{
    return LoadIconsOf({CSAStorageEntity3::ICON_LIST, CSAStorageEntity3::ICON_REFERRING});
}

void CSAStorageEntity3Container::RemoveKind2Items()
{
    // The names are gathered first and removed after the walk, so the container is not changed
    // while ForEachItem runs over it.
    std::vector<CString> referring;
    ForEachItem([&](const CString &strName, CSAObject *pItem) {
        if (static_cast<CSAStorageEntity3 *>(pItem)->IsKind2())
            referring.push_back(strName);
    });
    for (const CString &strName : referring)
        RemoveByName(strName);
}
