/*
 * Converts class-index definitions between the object model and flat records. CreateIndex asks
 * BuildRecord to flatten an item's name, option and parts, ordered by m_nPosition, into a
 * QV3_CLASSINDEX header with a parts array, then sends it through CSAApiContext. RefreshFor goes
 * the other way: FillFromRecords turns each record of a list reply into an item that owns a new
 * container of parts. The container class serves both as the item list and as a part list. In a
 * part list, order is held only in each part's m_nPosition, which AppendPart, RemovePart and
 * MovePart maintain.
 */
#include "indexclasses/SAClassIndex.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "access/SASession.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------
// CSAClassIndexPart

CSAClassIndexPart::CSAClassIndexPart()
{
    m_nTypeCode = SA_TYPE_INDEXCLASS;
}

CSAClassIndexPart::CSAClassIndexPart(LPCTSTR pszName, short nKeyField, short nOption)
    : m_nKeyField(nKeyField), m_nOption(nOption)
{
    m_nTypeCode = SA_TYPE_INDEXCLASS;
    m_strName = pszName;
}

CSAObject *CSAClassIndexPart::NewLike()
{
    return NULL;
}

int CSAClassIndexPart::Create()
{
    return 0;
}

int CSAClassIndexPart::Delete()
{
    return 0;
}

int CSAClassIndexPart::Edit(CWnd *)
{
    return -1;
}

// ---------------------------------------------------------------------------------------
// CSAClassIndexRecord

const QV3_CLASSINDEX *CSAClassIndexRecord::Get()
{
    // The parts pointer is refreshed on every call because the vector's buffer can change after a
    // move or a push_back. The returned header is valid only while this record and its parts stay
    // unchanged. An empty list gives nullptr.
    m_head.parts = m_parts.empty() ? nullptr : m_parts.data();
    return &m_head;
}

// ---------------------------------------------------------------------------------------
// CSAClassIndexItem

CSAClassIndexItem::CSAClassIndexItem() : CSAClassIndexItem(0, " ", NULL) {}

CSAClassIndexItem::CSAClassIndexItem(int nImage, LPCTSTR pszName, CSAClassIndexContainer *pParts)
    : m_pParts(pParts)
{
    m_nTypeCode = SA_TYPE_INDEXCLASS;
    m_nNumber = nImage;
    m_strName = pszName;
}

CSAClassIndexItem::~CSAClassIndexItem()
{
    // The item owns its parts container; FillFromRecords stores a newly allocated one here.
    delete m_pParts;
}

CSAObject *CSAClassIndexItem::NewLike()
{
    return NULL;
}

int CSAClassIndexItem::Create()
{
    return 0;
}

int CSAClassIndexItem::Delete()
{
    return 0;
}

int CSAClassIndexItem::Edit(CWnd *)
{
    return 0;
}

int CSAClassIndexItem::DeleteIndex(short nClass, const CString &strName)
{
    CSAApiContext ctx;
    // Deletion is keyed by class number and index name; the API's result code is returned
    // unchanged.
    return ctx.DeleteClassIndex(nClass, strName);
}

BOOL CSAClassIndexItem::BuildRecord(CSAClassIndexRecord &record) const
{
    // An over-long name is rejected before anything is built. Because building happens in a local
    // record that is moved into the output only at the end, the caller's record is left untouched
    // on failure.
    if (m_strIndexName.GetLength() > NAME_LENGTH)
        return FALSE;
    CSAClassIndexRecord built;
    built.m_head.cb = sizeof(QV3_CLASSINDEX);
    built.m_head.option = m_nOption;
    if (m_pParts != NULL) {
        // Parts are written in m_nPosition order, not in container order.
        for (const CSAClassIndexPart *pPart : m_pParts->PartsInOrder()) {
            QV3_CLASSINDEXPART part{};
            part.cb = sizeof part;
            part.keyFieldNo = pPart->m_nKeyField;
            part.option = pPart->m_nOption;
            built.m_parts.push_back(part);
        }
    }
    built.m_head.partCount = static_cast<int16_t>(built.m_parts.size());
    AfxCopyField(built.m_head.name, sizeof built.m_head.name, m_strIndexName);
    record = std::move(built);
    return TRUE;
}

int CSAClassIndexItem::CreateIndex(short nClass)
{
    CSAClassIndexRecord record;
    // A failed build is reported to the user and its message id is returned as the error code.
    if (!BuildRecord(record)) {
        CSAMessage msg;
        msg.ShowId(MSG_NAME_TOO_LONG);
        return MSG_NAME_TOO_LONG;
    }
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.CreateClassIndex(nClass, record.Get());
    // A NULL reply yields the context's last error code; a non-NULL reply is freed and counts as
    // success.
    if (pReply == NULL)
        return ctx.GetLastErrorCode();
    CSAApiContext::FreeResult(pReply);
    return 0;
}

// ---------------------------------------------------------------------------------------
// CSAClassIndexContainer

int CSAClassIndexContainer::RefreshFor(int nClass)
{
    CSASession session;
    // Returns -1 only when there is no reply. A reply with no data still returns 0 and leaves the
    // container unchanged.
    QV3_RESULT *pReply = session.ListClassIndexes(nClass);
    if (pReply == NULL)
        return -1;
    if (pReply->data != 0)
        FillFromRecords(pReply);
    CSAApiContext::FreeResult(pReply);
    return 0;
}

int CSAClassIndexContainer::Refresh()
{
    // Unlike RefreshFor, this path does not query the session; it only reloads icons.
    ReloadIcons();
    return 1;
}

void CSAClassIndexContainer::FillFromRecords(QV3_RESULT *pResult)
{
    // Only replies of kind 1 are read; anything else is ignored without error.
    if (pResult == NULL || pResult->data == 0 || pResult->kind != 1)
        return;
    const auto *pBytes = reinterpret_cast<const unsigned char *>(pResult->data);
    for (intptr_t i = 0; i < pResult->count; ++i) {
        QV3_CLASSINDEX record;
        // Records lie back to back in the reply buffer, so record i starts at i × sizeof record;
        // copying into a local avoids reading through a possibly misaligned pointer.
        std::memcpy(&record, pBytes + size_t(i) * sizeof record, sizeof record);
        const CString strName = AfxReadTrimmedField(record.name, sizeof record.name);
        auto *pIndex = new CSAClassIndexItem(0, strName, NULL);
        pIndex->m_strIndexName = strName;
        pIndex->m_nPosition = static_cast<short>(i);
        pIndex->m_nOption = record.option;
        // The parts pointer points into the reply, so all parts must be copied here, before
        // RefreshFor frees the reply.
        if (record.parts != nullptr && record.partCount != 0) {
            pIndex->m_pParts = new CSAClassIndexContainer;
            const auto *pParts = reinterpret_cast<const unsigned char *>(record.parts);
            for (int j = 0; j < record.partCount; ++j) {
                QV3_CLASSINDEXPART part;
                std::memcpy(&part, pParts + size_t(j) * sizeof part, sizeof part);
                CString strPosition;
                // Each part is named by its decimal position ("0", "1", …), so names within one
                // index are unique.
                strPosition.Format("%d", j);
                auto *pPart = new CSAClassIndexPart(strPosition, part.keyFieldNo, part.option);
                pPart->m_nPosition = j;
                pIndex->m_pParts->Add(pPart);
            }
        }
        AddReplacing(pIndex);   // a later index of the same name replaces the earlier one
    }
}

CSAObject *CSAClassIndexContainer::CloneItem(const CSAObject *)
{
    return NULL;
}

BOOL CSAClassIndexContainer::LoadIcons()
{
    return LoadIconsOf({CSAIndexClass::ICON_INDEXCLASS});
}

std::vector<CSAClassIndexPart *> CSAClassIndexContainer::PartsInOrder()
{
    std::vector<CSAClassIndexPart *> parts;
    // Every item is cast to a part, so this must only be called on a container that holds nothing
    // but parts. The stable sort keeps the ForEachItem order for parts that share a position.
    ForEachItem([&parts](const CString &, CSAObject *pItem) { parts.push_back(static_cast<CSAClassIndexPart *>(pItem)); });
    std::stable_sort(parts.begin(), parts.end(), [](const CSAClassIndexPart *a, const CSAClassIndexPart *b) {
        return a->m_nPosition < b->m_nPosition;
    });
    return parts;
}

void CSAClassIndexContainer::AppendPart(CSAClassIndexPart *pPart)
{
    // The next position is one past the highest existing one: positions 0, 1 and 3 give 4, and an
    // empty container gives 0.
    int nNext = 0;
    for (const CSAClassIndexPart *pOther : PartsInOrder())
        nNext = std::max(nNext, pOther->m_nPosition + 1);
    pPart->m_nPosition = nNext;
    AddReplacing(pPart);
}

BOOL CSAClassIndexContainer::RemovePart(const CString &strName)
{
    if (FindByName(strName) == NULL)
        return FALSE;
    // After the removal, the remaining parts are renumbered densely in their previous order:
    // positions 0, 2 and 5 become 0, 1 and 2.
    RemoveByName(strName);
    int nPosition = 0;
    for (CSAClassIndexPart *pPart : PartsInOrder())
        pPart->m_nPosition = nPosition++;
    return TRUE;
}

BOOL CSAClassIndexContainer::MovePart(const CString &strName, int nBy)
{
    std::vector<CSAClassIndexPart *> parts = PartsInOrder();
    const auto it = std::find_if(parts.begin(), parts.end(),
                                 [&strName](const CSAClassIndexPart *pPart) { return pPart->GetName() == strName; });
    // Only single steps are allowed. An unknown name or any other step fails with nothing changed.
    if (it == parts.end() || (nBy != -1 && nBy != 1))
        return FALSE;
    const auto nAt = it - parts.begin();
    const auto nTo = nAt + nBy;
    // Moving the first part up or the last part down fails.
    if (nTo < 0 || nTo >= static_cast<std::ptrdiff_t>(parts.size()))
        return FALSE;
    // The swap is followed by a dense renumbering: with A0 B1 C2, MovePart("C", -1) gives A0 C1
    // B2.
    std::swap(parts[size_t(nAt)], parts[size_t(nTo)]);
    int nPosition = 0;
    for (CSAClassIndexPart *pPart : parts)
        pPart->m_nPosition = nPosition++;
    return TRUE;
}
