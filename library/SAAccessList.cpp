/*
 * Models an access list and its entries for the library server. Entries read from a record are
 * kept as raw records in m_read and turned into entry objects only when something first asks for
 * them, through ReadEntries. BuildAccessListRecord gathers the changed entries into a record whose
 * entry pointer names the vector in the returned object. Apply sends that record with the action
 * that Create, Update or Delete chooses. RefreshFromServer reads the list again by name, and the
 * container builds one list per record of a query.
 */
#include "library/SAAccessList.h"

#include "access/SAApiContext.h"
#include "afxres.h"
#include "library/SAAccessListDlg.h"

#include <algorithm>
#include <cstring>

// ---- CSAAccessListEntry ---------------------------------------------------------------------

CSAAccessListEntry::CSAAccessListEntry(int nState, int nKind, const CString &strName, const CString &strPrivSet)
    : m_nState(nState), m_strName(strName), m_nKind(nKind), m_strPrivSet(strPrivSet)
{
}

// State and server name are copied too, so a copy sends the same changes as its source.
void CSAAccessListEntry::CopyFrom(const CSAAccessListEntry &source)
{
    m_nState = source.m_nState;
    m_strName = source.m_strName;
    m_nKind = source.m_nKind;
    m_strPrivSet = source.m_strPrivSet;
    m_strServerName = source.m_strServerName;
}

// ---- CSAAccessList --------------------------------------------------------------------------

CSAAccessList::CSAAccessList()
{
    m_nTypeCode = SA_TYPE_ACCESSLIST;
}

CSAAccessList::CSAAccessList(int nNumber, LPCTSTR pszName) : CSAAccessList()
{
    m_nNumber = nNumber;
    m_strName = pszName;
}

CSAAccessList::~CSAAccessList() = default;

CSAObject *CSAAccessList::NewLike()
{
    return EditAsCopy(new CSAAccessList);
}

void CSAAccessList::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    auto *pList = dynamic_cast<const CSAAccessList *>(pSource);
    // A source of another type or the list itself stops after the base part; copying itself would
    // clear its own entries first.
    if (pList == NULL || pList == this)
        return;
    m_strDescription = pList->m_strDescription;
    DeleteEntries();
    // Entries() turns the source's pending records into entries, so the copy gets all of them.
    for (const auto &pEntry : pList->Entries()) {
        auto pCopy = std::make_unique<CSAAccessListEntry>();
        pCopy->CopyFrom(*pEntry);
        m_entries.push_back(std::move(pCopy));
    }
}

void CSAAccessList::DeleteEntries()
{
    m_entries.clear();
    m_read.clear();
}

CSAAccessListEntry *CSAAccessList::AddEntry(std::unique_ptr<CSAAccessListEntry> pEntry)
{
    // Pending read entries are made first, so they come before the new one, as on the server.
    ReadEntries();
    m_entries.push_back(std::move(pEntry));
    return m_entries.back().get();
}

BOOL CSAAccessList::DeleteEntry(CSAAccessListEntry *pEntry)
{
    // Pending entries are made first, so a pointer to one of them can be found.
    ReadEntries();
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [pEntry](const auto &p) { return p.get() == pEntry; });
    if (it == m_entries.end())
        return FALSE;
    m_entries.erase(it);
    return TRUE;
}

SAAccessListRecord CSAAccessList::BuildAccessListRecord()
{
    // The name is trimmed in place, so the list itself changes.
    TrimText(m_strName);
    SAAccessListRecord out;
    QV3_ACCESSLIST &record = out.record;
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof record;
    AfxCopyField(record.name, sizeof record.name, m_strName);
    AfxCopyField(record.description, sizeof record.description, m_strDescription);
    for (const auto &pEntry : Entries()) {
        // Only changes are sent. For example, 3 kept, 1 added and 1 removed entries send 2
        // entries.
        if (pEntry->m_nState == CSAAccessListEntry::STATE_KEPT)
            continue;
        QV3_ACCESSENTRY entry;
        std::memset(&entry, 0, sizeof entry);
        entry.cb = sizeof entry;
        entry.state = pEntry->m_nState;
        entry.kind = pEntry->m_nKind;
        const CString &strName =
            pEntry->m_nState == CSAAccessListEntry::STATE_REMOVED ? pEntry->m_strServerName : pEntry->m_strName;
        AfxCopyField(entry.name, sizeof entry.name, strName);
        AfxCopyField(entry.privSet, sizeof entry.privSet, pEntry->m_strPrivSet);
        out.entries.push_back(entry);
    }
    // The count and pointer are set after the last push_back, which may move the buffer. Moving
    // the vector on return keeps its buffer, so the pointer stays valid.
    record.entryCount = int32_t(out.entries.size());
    record.entries = out.entries.empty() ? nullptr : out.entries.data();
    return out;
}

void CSAAccessList::ReadAccessListRecord(const QV3_ACCESSLIST *pRecord)
{
    ReadAccessListRecord(pRecord, AfxReadTrimmedField(pRecord->name, sizeof pRecord->name));
}

void CSAAccessList::ReadAccessListRecord(const QV3_ACCESSLIST *pRecord, const CString &strName)
{
    // The old entries and pending records go first, even for a record without a name.
    DeleteEntries();
    m_strName = strName;
    if (strName.IsEmpty())
        return;
    m_nNumber = 0;
    m_strDescription = AfxReadField(pRecord->description, sizeof pRecord->description);
    const QV3_ACCESSENTRY *pEntries = pRecord->entries;
    const int32_t nCount = pRecord->entryCount;
    if (pEntries == nullptr || nCount <= 0)
        return;
    // The records are copied so they outlive the reply buffer, which RefreshFromServer frees right
    // after reading.
    m_read.resize(size_t(nCount));
    std::memcpy(m_read.data(), pEntries, size_t(nCount) * sizeof(QV3_ACCESSENTRY));
}

// The method is const but fills the mutable members; entries made earlier stay first.
void CSAAccessList::ReadEntries() const
{
    if (m_read.empty())
        return;
    CString strEveryone;
    m_entries.reserve(m_entries.size() + m_read.size());
    for (const QV3_ACCESSENTRY &record : m_read) {
        auto pEntry = std::make_unique<CSAAccessListEntry>();
        pEntry->m_nKind = record.kind;
        if (record.kind != CSAAccessListEntry::KIND_EVERYONE) {
            pEntry->m_strName = AfxReadTrimmedField(record.name, sizeof record.name);
        } else {
            // The string is loaded only once per call, for the first everyone entry.
            if (strEveryone.IsEmpty()) {
                strEveryone = LoadResString(IDS_EVERYONE);
                TrimText(strEveryone);
            }
            pEntry->m_strName = strEveryone;
        }
        // The name as read is kept, so a later removal is sent under it.
        pEntry->m_strServerName = pEntry->m_strName;
        pEntry->m_strPrivSet = AfxReadTrimmedField(record.privSet, sizeof record.privSet);
        pEntry->m_nState = CSAAccessListEntry::STATE_KEPT;
        m_entries.push_back(std::move(pEntry));
    }
    // Freeing the raw records makes a second call do nothing.
    m_read.clear();
    m_read.shrink_to_fit();
}

int CSAAccessList::Apply(int nAction)
{
    // The built record must live until the call returns, because the call reads the entry array
    // through its pointer.
    SAAccessListRecord record = BuildAccessListRecord();
    CSAApiContext ctx;
    return ctx.ApplyAccessList(&record.record, nAction);
}

int CSAAccessList::Create()
{
    return MarkCreated(Apply(CSAApiContext::ACTION_CREATE));
}

int CSAAccessList::Update()
{
    return Apply(CSAApiContext::ACTION_UPDATE);
}

int CSAAccessList::Delete()
{
    return Apply(CSAApiContext::ACTION_DELETE);
}

int CSAAccessList::RefreshFromServer()
{
    TrimText(m_strName);
    CSAApiContext ctx;
    // NULL means the call failed, and its error code is returned.
    QV3_RESULT *pResult = ctx.QueryAccessLists(m_strName);
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    // Only the list's own record counts: a reply without it means the list is gone, and its
    // stale entries must not be opened.
    const QV3_ACCESSLIST *pFound = NULL;
    // A data value of 0 counts as no records; the first record whose trimmed name matches is used.
    if (pResult->data != 0) {
        const auto *pRecords = reinterpret_cast<const QV3_ACCESSLIST *>(pResult->data);
        for (intptr_t i = 0; i < pResult->count && pFound == NULL; ++i) {
            CString strName = AfxReadField(pRecords[i].name, sizeof pRecords[i].name);
            TrimText(strName);
            if (strName == m_strName)
                pFound = &pRecords[i];
        }
    }
    if (pFound != NULL)
        ReadAccessListRecord(pFound);
    // The reply is freed only after ReadAccessListRecord has copied the entries.
    CSAApiContext::FreeResult(pResult);
    return pFound != NULL ? 0 : ShowNotFound();
}

int CSAAccessList::Edit(CWnd *pParent)
{
    return EditWith<CSAAccessListDlg>(pParent, &CSAAccessList::RefreshFromServer);
}

// ---- CSAAccessListContainer -----------------------------------------------------------------

QV3_RESULT *CSAAccessListContainer::Query(CSAApiContext &ctx, CSAObjServer *)
{
    // A NULL name asks for every access list.
    return ctx.QueryAccessLists(NULL);
}

int CSAAccessListContainer::Load()
{
    return LoadListed();
}

void CSAAccessListContainer::FillFromRecords(QV3_RESULT *pResult)
{
    // Each record, with its name already read and trimmed, becomes a new list whose entries stay
    // raw until opened.
    AddFromRecords(pResult, kNameField, [](const QV3_ACCESSLIST &record, const CString &strName) {
        auto *pList = new CSAAccessList;
        pList->ReadAccessListRecord(&record, strName);
        return pList;
    });
}
