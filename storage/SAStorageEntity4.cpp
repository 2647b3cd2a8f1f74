/*
 * Implements volumes: reading and writing their server record, picking the list image, editor and
 * server filter from the server's platform and the volume's kind, and keeping group memberships in
 * step with the user's choice. ReadRecord fills the fields and sets the edited name, the display
 * name and the class as read; BuildRecord writes them back and puts the edited name into the
 * platform's name field. Create and Update both check the name's length, but Create stores the
 * record before its links while Update sends the links first. Both rely on UpdateAssociations,
 * which compares the groups and class as loaded with those chosen. The container fills items from
 * query results, maps volume names to classes and loads a DOV server's drives.
 */
#include "storage/SAStorageEntity4.h"

#include "access/SAMessage.h"
#include "model/SANameDifference.h"
#include "storage/SAManagedStorageDlg.h"
#include "storage/SAStorageEntity2.h"
#include "storage/SAStorageEntity4Dlg.h"
#include "storage/SAStorageEntity4DovDlg.h"

#include <memory>

CSAStorageEntity4::CSAStorageEntity4()
{
    m_nTypeCode = SA_TYPE_STORAGEENTITY4;
}

CSAStorageEntity4::CSAStorageEntity4(int nImage, LPCTSTR pszName) : CSAStorageEntity4()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

void CSAStorageEntity4::CopyFrom(const CSAObject *pSource)
{
    CSAStorageEntityBase::CopyFrom(pSource);
    // A source of another type leaves only the base part copied.
    const auto *p = dynamic_cast<const CSAStorageEntity4 *>(pSource);
    if (p == NULL)
        return;
    m_strNewName = p->m_strNewName;
    m_strLongText = p->m_strLongText;
    m_strText9 = p->m_strText9;
    m_strText128 = p->m_strText128;
    m_nWord1 = p->m_nWord1;
    m_nKind = p->m_nKind;
    m_nValue1 = p->m_nValue1;
    m_nValue2 = p->m_nValue2;
    m_nValue3 = p->m_nValue3;
    m_nValue4 = p->m_nValue4;
    m_dCapacity = p->m_dCapacity;
    m_strShortName = p->m_strShortName;
    m_strEntity5Name = p->m_strEntity5Name;
    m_nWord2 = p->m_nWord2;
    m_strLongName = p->m_strLongName;
    m_strText255 = p->m_strText255;
    m_cLetter = p->m_cLetter;
    m_strEntity3Name = p->m_strEntity3Name;
    m_bForDov = p->m_bForDov;
}

BOOL CSAStorageEntity4::IsOnDov() const
{
    // Without a server the volume counts as not on DOV, so its name goes to shortName.
    return m_pServer != NULL && m_pServer->IsDovPlatform();
}

WORD CSAStorageEntity4::ServerFilter() const
{
    // The DOV flag is checked before the kind and only the value 1 counts: for example, m_bForDov
    // 1 with kind 99 still gives FILTER_DOV.
    if (m_bForDov == 1)
        return FILTER_DOV;
    return m_nKind == KIND_MANAGED ? FILTER_DOV_KEP : FILTER_LUR_KEP;
}

int CSAStorageEntity4::NameLengthOn(const CSAObjServer *pServer)
{
    // For example, a DOV server allows 1023 characters; any other server, or none, allows 32.
    return pServer != NULL && pServer->IsDovPlatform() ? LONG_NAME_LENGTH : SHORT_NAME_LENGTH;
}

int CSAStorageEntity4::ImageFor(const CSAObjServer *pServer, int nKind)
{
    // The checks run in order. A LUR server, or none, always gives the ordinary image; kind 0 on
    // DOV gives the drive image; kind 99 elsewhere gives the managed one. Kind 99 on LUR and kind
    // 5 on DOV both give IMAGE_VOLUME.
    if (pServer == NULL || pServer->IsLurPlatform())
        return IMAGE_VOLUME;
    if (pServer->IsDovPlatform() && nKind == KIND_ORDINARY)
        return IMAGE_DRIVE;
    return nKind == KIND_MANAGED ? IMAGE_MANAGED : IMAGE_VOLUME;
}

void CSAStorageEntity4::BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY4> &record) const
{
    // Every field is first written from its member, so the record echoes what was read apart from
    // the edited name written last.
    AfxCopyField(record->text255, sizeof record->text255, m_strText255.str());
    AfxCopyField(record->longName, sizeof record->longName, m_strLongName.str());
    AfxCopyField(record->longText, sizeof record->longText, m_strLongText.str());
    record->word2 = m_nWord2;
    AfxCopyField(record->entity5Name, sizeof record->entity5Name, m_strEntity5Name.str());
    AfxCopyField(record->shortName, sizeof record->shortName, m_strShortName.str());
    record->value2 = m_nValue2;
    record->capacity = m_dCapacity;
    record->value3 = m_nValue3;
    record->value4 = m_nValue4;
    record->value1 = m_nValue1;
    record->kind = m_nKind;
    record->word1 = m_nWord1;
    record->letter = m_cLetter;
    AfxCopyField(record->text128, sizeof record->text128, m_strText128.str());
    AfxCopyField(record->text9, sizeof record->text9, m_strText9.str());
    AfxCopyField(record->entity3Name, sizeof record->entity3Name, m_strEntity3Name.str());
    // The name goes over the field the server's platform keeps it in; the other keeps what
    // the server gave.
    if (IsOnDov())
        AfxCopyField(record->longName, sizeof record->longName, m_strNewName.str());
    else
        AfxCopyField(record->shortName, sizeof record->shortName, m_strNewName.str());
}

void CSAStorageEntity4::ReadRecord(const QV3_STORAGEENTITY4 &record)
{
    m_strText255 = AfxReadField(record.text255, sizeof record.text255);
    m_strLongName = AfxReadField(record.longName, sizeof record.longName);
    m_strLongText = AfxReadField(record.longText, sizeof record.longText);
    m_nWord2 = record.word2;
    m_strEntity5Name = AfxReadField(record.entity5Name, sizeof record.entity5Name);
    m_strShortName = AfxReadField(record.shortName, sizeof record.shortName);
    m_nValue2 = record.value2;
    m_dCapacity = record.capacity;
    m_nValue3 = record.value3;
    m_nValue4 = record.value4;
    m_nValue1 = record.value1;
    m_nKind = record.kind;
    m_nWord1 = record.word1;
    m_cLetter = record.letter;
    m_strText128 = AfxReadField(record.text128, sizeof record.text128);
    m_strText9 = AfxReadField(record.text9, sizeof record.text9);
    m_strEntity3Name = AfxReadField(record.entity3Name, sizeof record.entity3Name);
    // Trailing blanks are cut so the class as read compares equal to the same class chosen in the
    // editor; otherwise UpdateAssociations would see a class change.
    m_strEntity3Name.TrimRight();
    // The class as read is the baseline UpdateAssociations uses to detect a move to another class.
    m_strLoadedEntity3Name = m_strEntity3Name;
    // The name comes from the same platform field that BuildRecord writes it to, and the display
    // name follows it.
    m_strNewName = IsOnDov() ? m_strLongName : m_strShortName;
    TrimText(m_strNewName);
    m_strName = m_strNewName;
}

void CSAStorageEntity4::ReadListed(const QV3_STORAGEENTITY4 &record)
{
    ReadRecord(record);
    // ReadRecord does not set the list image, so rows from a listing get it here from the server
    // and kind.
    SetNumber(ImageFor(m_pServer, m_nKind));
}

int CSAStorageEntity4::CheckNameFits()
{
    // The server must match this volume's filter; without one, -1 is answered and no message is
    // shown.
    CSAObjServer *pServer = GetObjServer(ServerFilter());
    if (pServer == NULL)
        return -1;
    // For example, a 40-character name passes on DOV (limit 1023); on a KEP server (limit 32) it
    // shows the message with 32 as its argument and answers MSG_NAME_TOO_LONG.
    if (m_strNewName.GetLength() <= NameLengthOn(pServer))
        return 0;
    CSAMessage msg;
    msg.SetStyle(MB_ICONEXCLAMATION);
    CString strLength;
    strLength.Format("%d", NameLengthOn(pServer));
    msg.SetArg1(strLength);
    msg.ShowId(MSG_NAME_TOO_LONG);
    return MSG_NAME_TOO_LONG;
}

int CSAStorageEntity4::Reread()
{
    TrimText(m_strName);
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    // LUR names are looked up in upper case from the start; KEP names get the upper-case retry
    // below only after a miss.
    if (pServer->IsLurPlatform())
        UpperText(m_strName);
    int rc = ReadByName(pServer);
    // A KEP server answers a name it does not know with an empty reply; the volume may be
    // stored in upper case.
    if (rc == SA_MSG_NOT_FOUND && pServer->IsKepPlatform()) {
        UpperText(m_strName);
        rc = ReadByName(pServer);
    }
    if (rc == SA_MSG_NOT_FOUND)
        return ShowNotFound();
    if (rc != 0)
        return rc;
    // The record's bytes as read become the baseline for telling whether the record changed.
    // Memberships are loaded only after a successful read.
    m_storedRecord = RecordBytes();
    return LoadAssociations();
}

int CSAStorageEntity4::UpdateAssociations()
{
    // Cleared before any work, so an early return with nothing to send leaves no pending mark.
    m_bLinksPending = FALSE;
    // A volume moved to another storage class: every group's link to the old class goes, and
    // every chosen group is linked to the new one.
    const BOOL bClassChanged = !m_strLoadedEntity3Name.IsEmpty() && m_strLoadedEntity3Name != m_strEntity3Name;
    SANameDifference diff;
    if (bClassChanged) {
        diff.removed = m_loadedNames;
        diff.added = m_names;
    } else {
        diff = EditedDifference();
    }
    // With nothing to send, the current class becomes the baseline and no server call is made.
    if (diff.IsEmpty()) {
        m_strLoadedEntity3Name = m_strEntity3Name;
        return 0;
    }
    CSAObjServer *pServer = GetObjServer(FILTER_ALL);
    if (pServer == NULL)
        return -1;
    // For a plain edit the class is unchanged, so groups leave the current class.
    const CString strOldClass = bClassChanged ? m_strLoadedEntity3Name : m_strEntity3Name;
    // The classes of the volumes, for the groups this volume leaves: a group keeps its link
    // to the old class while another of its members still belongs to it.
    std::map<CString, CString> classOf;
    // The volume list is loaded only when a group is left, since only removals ask which class the
    // other members use.
    if (!diff.removed.empty()) {
        CSAStorageEntity4Container volumes(pServer);
        if (const int rc = volumes.Load(); rc != 0)
            return FinishAssociations(rc);
        classOf = volumes.ClassOfEach();
    }
    BOOL bRemovalsDone = FALSE;
    CSAApiContext ctx;
    const int rc = diff.Apply(
        [&](const CString &strGroup) {
            // The volume's own link goes first. The group's members are then read from the server;
            // strExcept skips this volume whether or not it still appears among them.
            int r = ctx.DisassociateStorageEntity2From4(pServer, strGroup, m_strName);
            if (r != 0)
                return r;
            CSAStorageEntity2 group(0, strGroup);
            group.m_pServer = pServer;
            r = group.LoadAssociations();
            // If the group's members cannot be loaded, the class link stays and that code is
            // answered.
            if (r == 0 && !CSAStorageEntity4Container::AnyMemberOfClass(classOf, group.m_names, m_strName, strOldClass))
                r = ctx.DisassociateStorageEntity2From3(pServer, strGroup, strOldClass);
            return r;
        },
        [&](const CString &strGroup) {
            // Set on the first addition. Apply sends all removals first and stops at the first
            // failure, so reaching an addition means every removal succeeded.
            bRemovalsDone = TRUE;
            int r = ctx.AssociateStorageEntity2With3(pServer, strGroup, m_strEntity3Name);
            if (r == 0)
                r = ctx.AssociateStorageEntity2With4(pServer, strGroup, m_strName);
            return r;
        });
    // The loaded class moves to the current one after full success, after all removals were done,
    // or when there was nothing to remove. A failure among removals keeps the old class, so the
    // next save again treats it as a class change.
    if (rc == 0 || bRemovalsDone || diff.removed.empty())
        m_strLoadedEntity3Name = m_strEntity3Name;
    return FinishAssociations(rc);
}

int CSAStorageEntity4::Create()
{
    // A name that is too long is refused before anything is stored.
    if (int rc = CheckNameFits(); rc != 0)
        return rc;
    if (const int rc = CreateRecord(); rc != 0)
        return rc;
    SetNumber(ImageFor(m_pServer, m_nKind));
    // Nothing is linked to a volume just made: every chosen group is linked, to its class.
    m_loadedNames.clear();
    m_strLoadedEntity3Name = m_strEntity3Name;
    return UpdateAssociations();
}

int CSAStorageEntity4::Update()
{
    if (int rc = CheckNameFits(); rc != 0)
        return rc;
    // The links first, under the name the server knows: a link refused leaves the volume's
    // record (its name and storage class) as it was, so the volume was not stored and nothing
    // is pending beyond what the next save sends again. The links follow a rename on the
    // server.
    if (const int rc = UpdateAssociations(); rc != 0) {
        m_bLinksPending = FALSE;
        return rc;
    }
    return UpdateRecord();
}

UINT CSAStorageEntity4::EditorFor(const CSAObjServer *pServer, int nKind)
{
    if (pServer == NULL)
        return EDITOR_NONE;
    // For example, kind 99 on KEP skips this test and reaches EDITOR_MANAGED; kind 5 on DOV falls
    // through to EDITOR_NONE.
    if (pServer->IsLurPlatform() || (pServer->IsKepPlatform() && nKind != KIND_MANAGED))
        return EDITOR_VOLUME;
    if (pServer->IsDovPlatform() && nKind == KIND_ORDINARY)
        return EDITOR_DRIVE;
    if (nKind == KIND_MANAGED)
        return EDITOR_MANAGED;
    return EDITOR_NONE;
}

int CSAStorageEntity4::Edit(CWnd *pParent)
{
    // The editor follows the server's platform and the volume's kind as the re-read brought it.
    EditOnServer(
        &CSAStorageEntity4::Reread,
        [pParent](CSAStorageEntity4 &item) {
            // A server and kind pair with no editor answers -1 without opening a dialog.
            switch (EditorFor(item.m_pServer, item.m_nKind)) {
            case EDITOR_VOLUME: return RunDialog<CSAStorageEntity4Dlg>(pParent, item);
            case EDITOR_MANAGED: return RunDialog<CSAManagedStorageDlg>(pParent, item);
            case EDITOR_DRIVE: return RunDialog<CSAStorageEntity4DovDlg>(pParent, item);
            default: return -1;
            }
        },
        ServerFilter());
    return -1;
}

// ---- CSAStorageEntity4Container -------------------------------------------------------------

BOOL CSAStorageEntity4Container::LoadIcons()
{
    // The order must follow IMAGE_VOLUME, IMAGE_MANAGED and IMAGE_DRIVE, because ImageFor's values
    // select from this list.
    return LoadIconsOf({CSAStorageEntity4::ICON_VOLUME, CSAStorageEntity4::ICON_MANAGED,
                        CSAStorageEntity4::ICON_DRIVE});
}

void CSAStorageEntity4Container::FillFromRecords(QV3_RESULT *pResult)
{
    CSAObjServer *pServer = m_pServer;
    // Each item gets its server before ReadListed, because IsOnDov and ImageFor read it.
    auto init = [pServer](CSAStorageEntity4 &item, const QV3_STORAGEENTITY4 &record) {
        item.m_pServer = pServer;
        item.ReadListed(record);
    };
    // The key field given to FillItems is the same field ReadRecord takes the name from.
    if (pServer != NULL && pServer->IsDovPlatform())
        FillItems<CSAStorageEntity4>(pResult, &QV3_STORAGEENTITY4::longName, init);
    else
        FillItems<CSAStorageEntity4>(pResult, &QV3_STORAGEENTITY4::shortName, init);
}

std::map<CString, CString> CSAStorageEntity4Container::ClassOfEach()
{
    std::map<CString, CString> classOf;
    ForEachItem([&](const CString &strName, CSAObject *pItem) {
        // If two items share a name, the class of the last one visited is kept.
        classOf[strName] = static_cast<CSAStorageEntity4 *>(pItem)->m_strEntity3Name;
    });
    return classOf;
}

BOOL CSAStorageEntity4Container::AnyMemberOfClass(const std::map<CString, CString> &classOf,
                                                  const std::vector<CString> &members, const CString &strExcept,
                                                  const CString &strClass)
{
    for (const CString &strMember : members) {
        // For example, with members V1, V2 and V3, strExcept V1, V2 in class GOLD and V3 absent
        // from the map: class GOLD answers TRUE, and SILVER answers FALSE, because a member
        // missing from the map counts as outside the class.
        if (strMember == strExcept)
            continue;
        const auto it = classOf.find(strMember);
        if (it != classOf.end() && it->second == strClass)
            return TRUE;
    }
    return FALSE;
}

int CSAStorageEntity4Container::LoadDrives()
{
    int rc = CSAObjServer::EnsureStorageLogon(m_pServer);
    // A logon failure answers its code. With no server after a successful logon, 0 is answered and
    // nothing is loaded.
    if (rc != 0 || m_pServer == NULL)
        return rc;
    CSAObjServer *pServer = m_pServer;
    return LoadFromStorageQuery([pServer](CSAApiContext &ctx) { return ctx.QueryDriveInfo(pServer); }, 0);
}
