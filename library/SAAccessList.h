// Access lists of the library server (object type code 21): a named list of entries, each
// granting one privilege set to one user, one user group or everyone.
//
// One call (VLTADM 34) creates, updates or deletes a list; it carries only the entries that
// changed since the list was read: the added ones (state 1) and the removed ones (state 3,
// sent under the name the server knows them by). Entries change state only in the editor;
// the next edit reads the list again, which makes every entry "kept" (state 0).
#pragma once

#include "model/SAObject.h"

#include <memory>
#include <vector>

// One entry of an access list.
class CSAAccessListEntry {
public:
    enum : int {
        STATE_KEPT = 0,
        STATE_ADDED = 1,
        STATE_REMOVED = 3,
    };
    enum : int {
        KIND_EVERYONE = 0,
        KIND_GROUP = 2,
        KIND_USER = 3,
    };

    CSAAccessListEntry() = default;
    CSAAccessListEntry(int nState, int nKind, const CString &strName, const CString &strPrivSet);
    virtual ~CSAAccessListEntry() = default;

    // Entries come from the item pool, as their lists do: a list of many access lists makes
    // and releases their entries with them.
    static void *operator new(std::size_t nSize) { return CSAObject::operator new(nSize); }
    static void operator delete(void *p, std::size_t nSize) noexcept { CSAObject::operator delete(p, nSize); }

    void CopyFrom(const CSAAccessListEntry &source);

    int m_nState = STATE_KEPT;
    CString m_strName;         // user ID, group name, or the text of string 33573; empty once removed
    int m_nKind = KIND_EVERYONE;
    CString m_strPrivSet;      // the privilege set granted
    CString m_strServerName;   // the name as read; empty for an entry added since the read
};

// Allocator of an access list's entry array: its room comes from the item pool, as the list
// and its entries do, so that a list of many access lists makes and releases their arrays
// with them instead of one heap allocation each.
template <class T>
struct SAItemPoolAllocator {
    using value_type = T;
    SAItemPoolAllocator() noexcept = default;
    template <class U>
    SAItemPoolAllocator(const SAItemPoolAllocator<U> &) noexcept {}
    T *allocate(std::size_t n) { return static_cast<T *>(CSAObject::operator new(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) noexcept { CSAObject::operator delete(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SAItemPoolAllocator<U> &) const noexcept { return true; }
};

// The records of one VLTADM 34 call: the list record and the entry array its pointer names.
// The pointer stays valid while this object lives and is not moved.
struct SAAccessListRecord {
    QV3_ACCESSLIST record;
    std::vector<QV3_ACCESSENTRY> entries;
};

class CSAAccessList : public CSAObject {
public:
    enum : int {
        NAME_LENGTH = 16,            // characters the editor takes for a name
        DESCRIPTION_LENGTH = 255,
        ENTRY_NAME_LENGTH = 26,      // user, group and privilege-set names in an entry
        ICON_ACCESSLIST = 130,
        IDS_EVERYONE = 33573,        // the name shown (and sent) for the entry of everyone
    };

    CSAAccessList();
    CSAAccessList(int nNumber, LPCTSTR pszName);
    ~CSAAccessList() override;

    CSAObject *NewLike() override;
    // The item part, the description, then copies of the source's entries (same states).
    void CopyFrom(const CSAObject *pSource) override;
    // Apply with action 1; on 0 the list is neither new nor a copy any more.
    int Create() override;
    int Delete() override;
    // A list that is not new is read again first (a failed read, or a list no longer on the
    // server: -1 and no dialog); then the dialog and its result.
    int Edit(CWnd *pParent) override;

    int Update();
    // The record with the changed entries, then VLTADM 34 with the action; the return code.
    int Apply(int nAction);
    // Reads the list again by its name (trimmed): 0; the failed call's code; or 2191
    // (shown) when the reply holds no list of that name.
    int RefreshFromServer();
    // Trims the name in place; the record (cb its size, name, description) with the
    // entries whose state is not 0, in list order: a removed entry under its server name.
    // Texts are bounded to their fields.
    SAAccessListRecord BuildAccessListRecord();
    // Replaces every entry and the name, description and entries by the record's. A record
    // without a name leaves an item with an empty name and no entries. An everyone entry is
    // named by string 33573 (trimmed). The entries are kept as the record gave them and made
    // into entries when they are first asked for (Entries, a change, a copy, the record
    // built): a list of a million access lists makes no entry objects until one is opened.
    void ReadAccessListRecord(const QV3_ACCESSLIST *pRecord);
    // The same for a record whose name was read (trimmed) already: strName.
    void ReadAccessListRecord(const QV3_ACCESSLIST *pRecord, const CString &strName);

    void DeleteEntries();
    // Appends an entry (owned from now on).
    CSAAccessListEntry *AddEntry(std::unique_ptr<CSAAccessListEntry> pEntry);
    // Takes the entry out of the list and deletes it; FALSE when it is not one of the list's.
    BOOL DeleteEntry(CSAAccessListEntry *pEntry);
    using EntryArray = std::vector<std::unique_ptr<CSAAccessListEntry>, SAItemPoolAllocator<std::unique_ptr<CSAAccessListEntry>>>;
    const EntryArray &Entries() const
    {
        ReadEntries();
        return m_entries;
    }

    CString m_strDescription;

private:
    // The entries kept as read (m_read) are made into m_entries, after any made before.
    void ReadEntries() const;

    mutable EntryArray m_entries;   // in insertion order
    mutable std::vector<QV3_ACCESSENTRY, SAItemPoolAllocator<QV3_ACCESSENTRY>> m_read;   // read, not yet made
};

class CSAAccessListContainer : public CSAListedContainer<CSAAccessListContainer, CSAAccessList::ICON_ACCESSLIST> {
public:
    // The list: every access list (its entries follow the records) by its name.
    using Record = QV3_ACCESSLIST;
    static constexpr auto kNameField = &QV3_ACCESSLIST::name;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    void FillFromRecords(QV3_RESULT *pResult) override;

    // Reads every list with its entries: 0, or the return code of the failed (shown) query.
    int Load();
};
