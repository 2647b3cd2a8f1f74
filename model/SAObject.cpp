#include "model/SAObject.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "afxctl.h"
#include "model/SAItemPool.h"

// ---------------------------------------------------------------------------------------
// CSAObject

void *CSAObject::operator new(std::size_t nSize)
{
    return SAItemPoolAllocate(nSize);
}

void CSAObject::operator delete(void *p, std::size_t nSize) noexcept
{
    SAItemPoolRelease(p, nSize);
}

CSAObject::CSAObject() = default;

CSAObject::~CSAObject() = default;

CSAObject *CSAObject::NewLike()
{
    return NULL;
}

void CSAObject::CopyFrom(const CSAObject *pSource)
{
    m_strName = pSource->m_strName;
    m_nNumber = pSource->m_nNumber;
}

int CSAObject::Create()
{
    return 0;
}

int CSAObject::Delete()
{
    return 0;
}

int CSAObject::Edit(CWnd *)
{
    return -1;
}

void CSAObject::TrimText(CString &str)
{
    str.TrimLeft();
    str.TrimRight();
}

void CSAObject::UpperText(CString &str)
{
    str.MakeUpper();
}

CSAObject *CSAObject::EditAsCopy(CSAObject *pFresh)
{
    pFresh->CopyFrom(this);
    pFresh->SetCopy(1);
    pFresh->Edit(NULL);
    if (pFresh->m_bNew == 0 && pFresh->m_bCopy == 0)
        return pFresh;
    delete pFresh;
    return NULL;
}

int CSAObject::ShowNotFound()
{
    CSAMessage msg;
    msg.SetStyle(MB_ICONINFORMATION);
    msg.ShowId(SA_MSG_NOT_FOUND);
    return SA_MSG_NOT_FOUND;
}

int CSAObject::MarkCreated(int rc)
{
    if (rc == 0) {
        m_bNew = 0;
        m_bCopy = 0;
    }
    return rc;
}

CSAObject *CSAObject::FindListed(CSAObjectContainer &items, ListedName nFind) const
{
    CSAObject *pFound = items.FindByName(m_strName);
    if (pFound == NULL && nFind == NAME_OR_UPPER) {
        CString strUpper = m_strName;
        UpperText(strUpper);
        pFound = items.FindByName(strUpper);
    }
    return pFound;
}

// ---------------------------------------------------------------------------------------
// CSAObjectContainer

CSAObjectContainer::CSAObjectContainer() : CMap(10)
{
    InitHashTable(17);
}

CSAObjectContainer::~CSAObjectContainer()
{
    CSAObjectContainer::RemoveAll();
    DeleteImageLists();
}

BOOL CSAObjectContainer::CanDelete()
{
    return TRUE;
}

BOOL CSAObjectContainer::CanCopy()
{
    return TRUE;
}

bool SAIsReservedName(const CString &strName)
{
    // Exact, case-sensitive; a name shorter than a prefix does not carry it.
    return strName.Left(4) == "VLT$" || strName.Left(5) == "*VLT$";
}

BOOL CSAObjectContainer::RemoveReserved()
{
    // One walk: the position after an entry is taken before the entry is removed, so the
    // walk goes on where it was. (Starting over after each removal would find the same
    // entries, at a cost that grows with the square of the list.) The entry is removed by
    // the key it is stored under, so an item renamed after it was added is still found.
    BOOL bRemoved = FALSE;
    POSITION pos = GetStartPosition();
    while (pos != NULL) {
        CString strKey;
        CObject *pValue = NULL;
        GetNextAssoc(pos, strKey, pValue);
        if (SAIsReservedName(strKey) && RemoveByName(strKey))
            bRemoved = TRUE;
    }
    return bRemoved;
}

int CSAObjectContainer::RefreshFor(int)
{
    return 0;
}

BOOL CSAObjectContainer::FillListBox(CListBox *pListBox, int)
{
    ForEachItem([pListBox](const CString &strKey, CSAObject *pItem) {
        int nIndex = pListBox->AddString(strKey);
        if (nIndex >= 0)
            pListBox->SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pItem));
    });
    return TRUE;
}

BOOL CSAObjectContainer::FillComboBox(CComboBox *pComboBox)
{
    ForEachItem([pComboBox](const CString &strKey, CSAObject *pItem) {
        int nIndex = pComboBox->AddString(strKey);
        if (nIndex >= 0)
            pComboBox->SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pItem));
    });
    return TRUE;
}

CImageList *CSAObjectContainer::GetLargeImageList()
{
    return &m_imageListLarge;
}

CImageList *CSAObjectContainer::GetSmallImageList()
{
    if (m_imageListSmall.GetImageCount() > 0)
        return &m_imageListSmall;
    return &m_imageListLarge;
}

void CSAObjectContainer::RemoveAll()
{
    // The items are deleted in the order their entries lie in memory rather than in the
    // walk order, which jumps between buckets: a hundred thousand of them are then read one
    // after the other.
    // Each item is asked for a few items ahead of its deletion (its first lines: the item and
    // what the fill cut from the pool right after it), so that the deletions do not wait for
    // the memory one item at a time.
    constexpr size_t kAhead = 8;
    CObject *ahead[kAhead] = {};
    size_t n = 0;
    ForEachValueInPlace([&](CObject *pValue) {
        for (int line = 0; line < 6; ++line)
            __builtin_prefetch(reinterpret_cast<const char *>(pValue) + 64 * line, 1);
        CObject *&slot = ahead[n++ % kAhead];
        delete static_cast<CSAObject *>(slot);
        slot = pValue;
    });
    for (CObject *pValue : ahead)
        delete static_cast<CSAObject *>(pValue);
    CMap::RemoveAll();
}

int CSAObjectContainer::Refresh()
{
    return 1;
}

void CSAObjectContainer::Add(CSAObject *pItem)
{
    Store(pItem);
}

CSAObject *CSAObjectContainer::Store(CSAObject *pItem)
{
    BOOL bAdded = FALSE;
    CObject *&value = LookupOrAdd<CString>(pItem->GetName(), bAdded);
    CSAObject *pEarlier = bAdded ? NULL : static_cast<CSAObject *>(value);
    value = pItem;
    return pEarlier;
}

void CSAObjectContainer::AddReplacing(CSAObject *pItem)
{
    CSAObject *pEarlier = Store(pItem);
    if (pEarlier != pItem)
        delete pEarlier;
}

CSAObjectContainer::IndexOnExit::~IndexOnExit()
{
    items.IndexAdded([](CObject *pEarlier, CObject *pItem) {
        if (pEarlier != pItem)
            delete static_cast<CSAObject *>(pEarlier);   // the container no longer holds it
    });
}

void CSAObjectContainer::FillFromRecords(QV3_RESULT *)
{
}

CSAObject *CSAObjectContainer::CloneItem(const CSAObject *)
{
    return NULL;
}

void CSAObjectContainer::CopyAllFrom(CSAObjectContainer *pOther)
{
    pOther->ForEachItem([this, pOther](const CString &, CSAObject *pItem) {
        CSAObject *pClone = pOther->CloneItem(pItem);
        if (pClone != NULL)   // a kind without clones adds nothing
            Add(pClone);
    });
}

const SAListing *CSAObjectContainer::GetListing() const
{
    return NULL;
}

BOOL CSAObjectContainer::LoadIcons()
{
    m_imageListLarge.Create(32, 32, ILC_MASK, 0, 8);
    m_imageListSmall.Create(16, 16, ILC_MASK, 0, 8);
    return TRUE;
}

void CSAObjectContainer::ReloadIcons()
{
    DeleteImageLists();
    LoadIcons();
}

BOOL CSAObjectContainer::LoadIconsOf(std::initializer_list<UINT> icons, BOOL bLargeOnly)
{
    CSAObjectContainer::LoadIcons();
    for (UINT nIcon : icons) {
        m_imageListLarge.AddResourceIcon(nIcon);
        if (!bLargeOnly)
            m_imageListSmall.AddResourceIcon(nIcon);
    }
    return TRUE;
}

namespace {

// The body of LoadFromQuery and LoadFromStorageQuery: the query on a fresh context, a block
// with data to the container's FillFromRecords, then release(ctx, block).
template <typename Release>
int LoadThrough(CSAObjectContainer &items, const std::function<QV3_RESULT *(CSAApiContext &)> &query, Release release)
{
    CSAApiContext ctx;
    int nResult = 0;
    QV3_RESULT *pResult = query(ctx);
    if (pResult == NULL)
        nResult = ctx.GetLastErrorCode();
    else if (pResult->data != 0)
        items.FillFromRecords(pResult);
    release(ctx, pResult);
    return nResult;
}

} // namespace

int CSAObjectContainer::LoadFromQuery(const ListQuery &query)
{
    return LoadThrough(*this, query, [](CSAApiContext &ctx, QV3_RESULT *pResult) { ctx.FreeResult(pResult); });
}

int CSAObjectContainer::LoadFromStorageQuery(const ListQuery &query, int nReleaseEntity)
{
    return LoadThrough(*this, query, [nReleaseEntity](CSAApiContext &ctx, QV3_RESULT *pResult) {
        ctx.FreeStorageResult(pResult, nReleaseEntity);
    });
}

BOOL CSAObjectContainer::RemoveByName(const CString &strName)
{
    CObject *pValue = NULL;
    if (!Lookup<CString>(strName, pValue))
        return FALSE;
    RemoveKey<CString>(strName);
    delete pValue;
    return TRUE;
}

CSAObject *CSAObjectContainer::FindByName(const CString &strName)
{
    CObject *pValue = NULL;
    if (!Lookup<CString>(strName, pValue))
        return NULL;
    return static_cast<CSAObject *>(pValue);
}

void CSAObjectContainer::DeleteImageLists()
{
    if (m_imageListSmall.IsCreated())
        m_imageListSmall.DeleteImageList();
    if (m_imageListLarge.IsCreated())
        m_imageListLarge.DeleteImageList();
}

unsigned short CSAObjectContainer::GetMaxNameLength()
{
    int nMax = 0;
    ForEachItem([&nMax](const CString &strKey, CSAObject *) {
        if (strKey.GetLength() > nMax)
            nMax = strKey.GetLength();
    });
    return static_cast<unsigned short>(nMax);
}

int SATabStopForChars(unsigned short n)
{
    // A list box counts its tab stops in dialog units of its own font, four to the average
    // character. Multiplying by the average width in pixels instead, as the stops were once
    // computed, put the stop nearly twice as far out and cut off the column after it.
    return int(n) * 4;
}

void CSAObjectContainer::SetNameTabStops(CListBox *pListBox)
{
    int nStop = SATabStopForChars(GetMaxNameLength());
    pListBox->SetTabStops(1, &nStop);
}
