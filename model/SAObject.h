// Items and containers: every administered object that the system lists or edits is a
// CSAObject; every list of them is a CSAObjectContainer, a map from the item's name to the
// item, which owns its items. Each kind has an object type code (SA_TYPE_*), one item class
// and one container class.
#pragma once

#include "afxcoll.h"
#include "afxfwd.h"
#include "afximagelist.h"
#include "afxstr.h"
#include "afxtypes.h"
#include "model/SAListing.h"
#include "qv3records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class CSAApiContext;
class CSAObjServer;
class CSAObjectContainer;

// Object type codes: the item data of a tree node, the document's current kind and
// m_nTypeCode of every item. 6, 15, 16, 18 and 20 are not used.
enum : short {
    SA_TYPE_ENTITY1 = 1,
    SA_TYPE_KEYFIELD = 2,
    SA_TYPE_INDEXCLASS = 3,
    SA_TYPE_LIBSERVERCONFIG = 4,
    SA_TYPE_NO_OBJSERVERS = 5,       // tree node shown when no object server is defined
    SA_TYPE_STORAGEENTITY1 = 7,
    SA_TYPE_OBJSERVERCONFIG = 8,
    SA_TYPE_STORAGEENTITY5 = 9,
    SA_TYPE_STORAGEENTITY6 = 10,
    SA_TYPE_STORAGESETTINGS = 11,    // tree node that opens an object server's storage settings
    SA_TYPE_STORAGEENTITY3 = 12,
    SA_TYPE_STORAGEENTITY2 = 13,
    SA_TYPE_STORAGEENTITY4 = 14,
    SA_TYPE_STORAGEENTITY11 = 17,
    SA_TYPE_PRIVSET = 19,
    SA_TYPE_ACCESSLIST = 21,
    SA_TYPE_ENTITY22 = 22,
    SA_TYPE_ENTITY23 = 23,
    SA_TYPE_USERGROUP = 24,
    SA_TYPE_USER = 25,
    SA_TYPE_LANGUAGE = 26,
    SA_TYPE_OBJSERVER = 27,
    SA_TYPE_SERVERPAIR = 28,
};

// Message shown when a re-read no longer finds an item on the server.
enum : int { SA_MSG_NOT_FOUND = 2191 };

class CSAObject : public CObject {
public:
    CSAObject();
    ~CSAObject() override;

    // Items come from the item pool (model/SAItemPool.h) rather than one allocation each: a
    // list of a hundred thousand items is made and released many times over, and the pool
    // lays the items of one list side by side and keeps their memory for the next list.
    static void *operator new(std::size_t nSize);
    static void operator delete(void *p, std::size_t nSize) noexcept;

    // A copy of this item's kind run through its editor (EditAsCopy); NULL for kinds that
    // cannot be copied.
    virtual CSAObject *NewLike();
    // Copies name and image index; derived kinds copy their own fields after calling it.
    virtual void CopyFrom(const CSAObject *pSource);
    // Creates the item on the server; 0 on success (then neither new nor copy any more).
    virtual int Create();
    virtual int Delete();
    // Runs the kind's editor modally and returns its result; -1 when there is no editor or
    // the item cannot be opened.
    virtual int Edit(CWnd *pParent);

    CString &GetName() { return m_strName; }
    const CString &GetName() const { return m_strName; }
    void SetName(const CString &strName) { m_strName = strName; }
    int IsNew() const { return m_bNew; }
    void SetNew(int bNew) { m_bNew = bNew; }
    int IsCopy() const { return m_bCopy; }
    void SetCopy(int bCopy) { m_bCopy = bCopy; }
    // An item that its editor's OK creates rather than updates: a new item or a copy.
    int IsNewOrCopy() const { return m_bNew || m_bCopy; }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int nNumber) { m_nNumber = nNumber; }
    short GetTypeCode() const { return m_nTypeCode; }

    // Trims the given string on the left, then on the right; the item is not touched.
    static void TrimText(CString &str);
    static void UpperText(CString &str);

    // Called on the item to copy with a fresh default item of the same class: the fresh
    // item takes this item's data, is marked a copy and edited. It is returned when the
    // editor created it on the server; otherwise it is deleted and NULL returned.
    CSAObject *EditAsCopy(CSAObject *pFresh);

    // Reports that the item is no longer on the server (message 2191) and returns 2191.
    static int ShowNotFound();

    // ---- The steps every kind's Create, re-read and Edit share -------------------------
    //
    // A kind with an editor dialog writes its Edit, its re-read and the end of its Create
    // with these, for instance
    //     int CSAKind::ReRead() { return ReReadListed<CSAKindContainer>(); }
    //     int CSAKind::Edit(CWnd *pParent) { return EditWith<CSAKindDlg>(pParent, &CSAKind::ReRead); }
    //     int CSAKind::Create() { ...; return MarkCreated(ctx.CreateKind(&record)); }
    // and writes itself only what differs: its record, its calls, its dialog.

    // The end of a Create: on rc 0 the item is neither new nor a copy any more. Returns rc.
    int MarkCreated(int rc);

    // How a re-read finds the item in the fresh list.
    enum ListedName {
        NAME_EXACT,      // under the name it is listed under, exactly
        NAME_OR_UPPER,   // that; when it finds nothing, the name in upper case
    };

    // A re-read through the kind's list: a fresh Container is loaded (Load(); a failed load's
    // return code is returned, its message having been shown); the item listed under this
    // item's name (see ListedName) is copied into this one with the virtual CopyFrom and 0
    // returned. When none is listed, missing() reports it and its answer is returned
    // (ShowNotFound: message 2191, 2191).
    template <typename Container, typename Missing = int (*)()>
    int ReReadListed(Missing missing = &CSAObject::ShowNotFound, ListedName nFind = NAME_EXACT)
    {
        auto pItems = std::make_unique<Container>();
        int rc = pItems->Load();
        if (rc != 0)
            return rc;
        CSAObject *pFound = FindListed(*pItems, nFind);
        if (pFound == NULL)
            return missing();
        CopyFrom(pFound);
        return 0;
    }

    // The Edit of a kind with an editor dialog: a stored item (not new) is read again first
    // with reread (any answer but 0: -1, and no dialog); then Dialog(pParent, item) runs
    // modally and its result is returned.
    template <typename Dialog, typename Item>
    int EditWith(CWnd *pParent, int (Item::*pfnReRead)())
    {
        return EditWith(pfnReRead, [pParent](Item &item) { return RunDialog<Dialog>(pParent, item); });
    }
    // The same for a kind that opens its editor itself: runEditor(item) runs after the re-read
    // and answers the Edit's result (a kind whose editor depends on what the re-read brought,
    // or whose editor is not built from the parent and the item).
    template <typename Item, typename RunEditor>
    int EditWith(int (Item::*pfnReRead)(), RunEditor runEditor)
    {
        Item *pItem = static_cast<Item *>(this);
        if (!IsNew() && (pItem->*pfnReRead)() != 0)
            return -1;
        return runEditor(*pItem);
    }
    // Dialog(pParent, item) run modally: its result.
    template <typename Dialog, typename Item>
    static int RunDialog(CWnd *pParent, Item &item)
    {
        Dialog dlg(pParent, &item);
        return int(dlg.DoModal());
    }

    int m_bCopy = 0;
    short m_nTypeCode = 0;
    int m_nNumber = 0;
    CString m_strName;
    int m_bNew = 0;

private:
    // The item of items listed under this item's name (ListedName); NULL when none is.
    CSAObject *FindListed(CSAObjectContainer &items, ListedName nFind) const;
};

// The list-box tab stop that lies n average characters of the list box's font to the right.
int SATabStopForChars(unsigned short n);

// Whether the name is one of the system's own (it begins with "VLT$" or "*VLT$", exactly and
// case-sensitive): the lists drop such items (RemoveReserved).
bool SAIsReservedName(const CString &strName);

class CSAObjectContainer : public CMap<CString, LPCSTR, CObject *, CObject *> {
public:
    CSAObjectContainer();
    ~CSAObjectContainer() override;

    CSAObjectContainer(const CSAObjectContainer &) = delete;
    CSAObjectContainer &operator=(const CSAObjectContainer &) = delete;

    virtual BOOL CanDelete();
    virtual BOOL CanCopy();
    // Drops the items of reserved names (SAIsReservedName); 1 when any was dropped.
    virtual BOOL RemoveReserved();
    virtual int RefreshFor(int nKey);
    // One line per item: the name as text, the item as item data. Always 1.
    virtual BOOL FillListBox(CListBox *pListBox, int nUnused);
    virtual BOOL FillComboBox(CComboBox *pComboBox);
    virtual CImageList *GetLargeImageList();
    // The small list when it holds an image, else the large one.
    virtual CImageList *GetSmallImageList();
    // Deletes every item, then empties the map.
    virtual void RemoveAll();
    // Base: 1. Overrides load the container from the server: DeleteImageLists and the
    // virtual LoadIcons; the kind's list wrapper on a CSAApiContext; FillFromRecords with a
    // block whose data is set (one item per record, its name trimmed on both sides, records
    // with an empty name skipped, Add); FreeResult; most kinds RemoveReserved. They answer 1,
    // or (kinds that report it) the return code of the failed, already shown call. Items
    // already in the container stay: callers refresh freshly constructed containers.
    // The kinds write these steps with ReloadIcons, LoadIconsOf, LoadFromQuery (or
    // LoadFromStorageQuery) and FillItems / AddFromRecords below.
    virtual int Refresh();
    // Stores the item under its current name. An item already stored under that name is
    // replaced and no longer owned by the container.
    virtual void Add(CSAObject *pItem);
    virtual void FillFromRecords(QV3_RESULT *pResult);
    virtual CSAObject *CloneItem(const CSAObject *pItem);
    virtual void CopyAllFrom(CSAObjectContainer *pOther);
    virtual BOOL LoadIcons();
    // What the container lists (its record, name field and query), for those who list a kind
    // without knowing it (the benchmark); NULL for a container that declares none.
    virtual const SAListing *GetListing() const;

    BOOL RemoveByName(const CString &strName);
    CSAObject *FindByName(const CString &strName);
    void DeleteImageLists();
    unsigned short GetMaxNameLength();
    void SetNameTabStops(CListBox *pListBox);

    // Walks the container in the order its items came from the server (the order of the
    // records its fill read, less the items removed since), when every item came that way
    // and none replaced another; FALSE, and nothing walked, otherwise. Same-named items and
    // items added otherwise leave only the map order (ForEachItem).
    template <typename Fn> BOOL ForEachItemInReplyOrder(Fn fn)
    {
        return ForEachInAddedOrder(
            [&fn](const CString &strKey, CObject *pValue) { fn(strKey, static_cast<CSAObject *>(pValue)); });
    }

    // Walks the container in its map order.
    template <typename Fn> void ForEachItem(Fn fn)
    {
        POSITION pos = GetStartPosition();
        while (pos != NULL) {
            CString strKey;
            CObject *pValue = NULL;
            GetNextAssoc(pos, strKey, pValue);
            fn(strKey, static_cast<CSAObject *>(pValue));
        }
    }

    CSAObjServer *m_pServer = NULL;
    CImageList m_imageListSmall;
    CImageList m_imageListLarge;

protected:
    // Add's work: stores the item under its current name and returns the item stored under
    // that name before (NULL when there was none), which the container no longer holds.
    CSAObject *Store(CSAObject *pItem);
    // Stores the item under its current name; an item stored under that name before is
    // deleted (for containers that own what they replace).
    void AddReplacing(CSAObject *pItem);

    // Puts the items AddUnindexed added into the map's index when it goes out of scope;
    // an earlier item a later one replaced is deleted.
    struct IndexOnExit {
        CSAObjectContainer &items;
        explicit IndexOnExit(CSAObjectContainer &c) : items(c) {}
        IndexOnExit(const IndexOnExit &) = delete;
        IndexOnExit &operator=(const IndexOnExit &) = delete;
        ~IndexOnExit();
    };

    // ---- The steps every kind's Refresh, Load, LoadIcons and FillFromRecords share ------

    // One list wrapper called on the given context: the reply block, or NULL when the call
    // failed (the wrapper has shown it) or made no call (no session, no logon).
    using ListQuery = std::function<QV3_RESULT *(CSAApiContext &)>;

    // The first step of a Refresh: DeleteImageLists, then the virtual LoadIcons.
    void ReloadIcons();
    // The body of a kind's LoadIcons: the base's empty lists, then each icon by resource
    // number appended to the large list and, unless bLargeOnly, to the small list (an
    // item's m_nNumber indexes them in this order). Always 1.
    BOOL LoadIconsOf(std::initializer_list<UINT> icons, BOOL bLargeOnly = FALSE);
    // A Load through a library-server list wrapper: the query on a fresh CSAApiContext;
    // a block with data goes to the virtual FillFromRecords; the block is freed
    // (FreeResult). 0, or the return code of the failed (already shown) call.
    int LoadFromQuery(const ListQuery &query);
    // The same for a storage-management wrapper of the container's object server, whose
    // logon the kind ensures first; the block goes back through FreeStorageResult with the
    // given entity number.
    int LoadFromStorageQuery(const ListQuery &query, int nReleaseEntity = 0);

    // The fill loop of every kind: the block's count records of type Record, laid
    // sizeof(Record) apart from its data. Each record's name field (pName) is read up to its
    // NUL and trimmed on both sides; a record whose name is then empty is skipped; otherwise
    // make(record, name) gives the item, which is stored as Add stores it (a NULL item is
    // skipped). A later record of a name already stored replaces the earlier item, which is
    // deleted. Nothing for a NULL block or one without data. Linear in the number of
    // records: the map makes room for them all first, and the items go into its index
    // together once they are made (the earlier items replaced are deleted then), so make
    // must not look into the container.
    template <typename Record, std::size_t N, typename Make>
    void AddFromRecords(const QV3_RESULT *pResult, char (Record::*pName)[N], Make make)
    {
        if (pResult == NULL || pResult->data == 0)
            return;
        if (pResult->count > 0)
            Reserve(GetCount() + INT_PTR(pResult->count));
        IndexOnExit indexed(*this);   // also when make throws
        const auto *pBytes = reinterpret_cast<const unsigned char *>(pResult->data);
        for (intptr_t i = 0; i < pResult->count; ++i) {
            const auto &record = *reinterpret_cast<const Record *>(pBytes + size_t(i) * sizeof(Record));
            const CString strName = AfxReadTrimmedField(record.*pName, N);
            if (strName.IsEmpty())
                continue;
            CSAObject *pItem = make(record, strName);
            if (pItem != NULL)
                AddUnindexed<CString>(pItem->GetName(), pItem);
        }
    }
    // AddFromRecords with the kind's own item: Item(0, name), then init(item, record) for
    // the fields the list needs from the record.
    template <typename Item, typename Record, std::size_t N, typename Init>
    void FillItems(const QV3_RESULT *pResult, char (Record::*pName)[N], Init init)
    {
        AddFromRecords(pResult, pName, [&init](const Record &record, const CString &strName) {
            Item *pItem = new Item(0, strName);
            init(*pItem, record);
            return pItem;
        });
    }
    // Items made from the name alone.
    template <typename Item, typename Record, std::size_t N>
    void FillItems(const QV3_RESULT *pResult, char (Record::*pName)[N])
    {
        FillItems<Item>(pResult, pName, [](Item &, const Record &) {});
    }
};

// The container of a kind whose Refresh is "the icons again, then Load" and whose list shows
// one icon (nIcon; bLargeOnly: on the large list only). A kind's container derives from
//     class CSAKindContainer : public CSAListedContainer<CSAKindContainer, CSAKind::ICON_KIND>
// and writes its Load (usually LoadFromQuery with its list wrapper), FillFromRecords and,
// where it differs from the base, CanDelete and CanCopy. Refresh answers 1 whatever Load
// answered (a failed load has shown its message and left the container empty).
template <typename Derived, UINT nIcon, BOOL bLargeOnly = FALSE>
class CSAListedContainer : public CSAObjectContainer {
public:
    int Refresh() override
    {
        ReloadIcons();
        static_cast<Derived *>(this)->Load();
        return 1;
    }
    BOOL LoadIcons() override { return LoadIconsOf({nIcon}, bLargeOnly); }
    const SAListing *GetListing() const override { return SAListingOf<Derived>(); }

protected:
    // The Load of a kind of the library server that declares its listing (SAListing.h):
    // its Query through LoadFromQuery.
    int LoadListed()
    {
        return LoadFromQuery([this](CSAApiContext &ctx) { return Derived::Query(ctx, m_pServer); });
    }
};
