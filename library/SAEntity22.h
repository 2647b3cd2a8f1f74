// Catalogue objects of type 22 (object type code 22): a named object (up to 80 characters,
// case kept) bound to one access list, with a switch, a two-way option and an optional number
// (0 to 9999) with two texts that belong to it. The library server gives each object an
// identifier of up to 16 characters by which it is read, changed and deleted; the list gives
// name and identifier of every object.
//
// Type-23 objects (SAEntity23.h) are ordered lists of type-22 objects; their items derive
// from CSAEntity22 and their container is built on the same list container.
#pragma once

#include "model/SAObject.h"

class CSAEntity22 : public CSAObject {
public:
    enum : int {
        NAME_LENGTH = 80,
        ACCESSLIST_LENGTH = 17,
        TEXT113_LENGTH = 32,
        TEXT146_LENGTH = 8,
        NUMBER_DIGITS = 4,
        NUMBER_MAX = 9999,
        NO_NUMBER = -1,
        ICON_ENTITY22 = 178,
        MSG_NOT_FOUND = 8531,   // the type-22 object cannot be found
        MSG_ACCESSLIST_TOO_LONG = 8562,   // the access list's name is longer than the record holds
    };

    CSAEntity22();
    CSAEntity22(int nNumber, LPCTSTR pszName);

    CSAObject *NewLike() override;
    // The item part, then every own field, the identifier included.
    void CopyFrom(const CSAObject *pSource) override;
    // Sends the record (VLTADM 86); on 0 the new identifier is kept and the item is neither
    // new nor a copy any more. The caller sets the name first. An access list's name longer
    // than the record holds is refused first (CheckAccessList), before any call.
    int Create() override;
    // An object whose identifier is not known yet is read again first (its failure: -1 and
    // nothing deleted); then VLTADM 88 and its return code.
    int Delete() override;
    // A stored object (or a copy) is read again first (failure: -1, no dialog); the dialog.
    int Edit(CWnd *pParent) override;

    // Sends the record under the identifier read (VLTADM 87); on 0 the name follows the
    // edited name.
    virtual int Update();
    // Reads the object again. The identifier is looked up afresh under the object's name
    // whenever it has one, so that the object read, shown and saved is the one of that name
    // (an item reused under another name keeps no identifier of the object it named
    // before); no object of that name: message 8531 (shown), 8531. Then the record
    // (VLTADM 19) and the server's number (VLTADM 82): 0 or the failed call's code.
    virtual int ReRead();

    // Every field of the record but its size and its name, texts as stored.
    void ReadRecord(const QV3_ENTITY22 *pRecord);
    // The record: zero-filled, size 556, every text bounded to its field.
    QV3_ENTITY22 BuildEntity22Record() const;
    // The number the server reports for the object (VLTADM 82), as decimal text.
    int ReadValue();

    CString m_strValue;
    CString m_strItemName;   // the name as edited
    CString m_strKeptText;   // read and sent back, never shown
    CString m_strText113;
    int m_bOption109 = 0;
    CString m_strText146;
    int m_bSwitch105 = 1;
    short m_nNumber103 = NO_NUMBER;
    CString m_strAccessList;
    CString m_strIdentifier;   // the server's identifier; empty until known

    // Shows message nMessage (an object of the kind cannot be found) and returns it.
    static int ShowMissing(int nMessage);
    // 0 when the access list's name fits the record (17 characters); else message 8562
    // (shown) and 8562: a longer name is refused, never cut to another list's name.
    int CheckAccessList() const;

protected:
    // The identifier of the object of this kind listed under the name (exactly), through a
    // fresh container of the kind: 0 and the identifier (empty when none is listed), or the
    // failed (shown) load's code.
    template <typename Container>
    static int LookupIdentifierIn(const CString &strName, CString &strIdentifier)
    {
        strIdentifier.Empty();
        Container items;
        const int rc = items.Load();
        if (rc != 0)
            return rc;
        if (auto *pFound = dynamic_cast<CSAEntity22 *>(items.FindByName(strName)))
            strIdentifier = pFound->m_strIdentifier;
        return 0;
    }
    // Step 1 of a re-read: the identifier of this object's name (see ReRead); 0, the failed
    // load's code, or nMissing (message nMissing shown) when no object has the name.
    template <typename Container>
    int ResolveIdentifier(int nMissing)
    {
        if (m_strName.IsEmpty())
            return m_strIdentifier.IsEmpty() ? ShowMissing(nMissing) : 0;
        CString strIdentifier;
        const int rc = LookupIdentifierIn<Container>(m_strName, strIdentifier);
        if (rc != 0)
            return rc;
        m_strIdentifier = strIdentifier;
        return m_strIdentifier.IsEmpty() ? ShowMissing(nMissing) : 0;
    }
};

// The list of one kind addressed by identifier (types 22 and 23): one entry of 102 bytes per
// object, name and identifier; an entry with a blank name is not listed.
template <typename Derived, typename Item, UINT nIcon>
class CSAEntityListContainer : public CSAListedContainer<Derived, nIcon> {
public:
    using Record = QV3_ENTITYENTRY;
    static constexpr auto kNameField = &QV3_ENTITYENTRY::name;

    BOOL CanDelete() override { return 1; }
    BOOL CanCopy() override { return 1; }
    void FillFromRecords(QV3_RESULT *pResult) override
    {
        this->template FillItems<Item>(pResult, kNameField, [](Item &item, const QV3_ENTITYENTRY &record) {
            item.m_strIdentifier = AfxReadField(record.identifier, sizeof record.identifier);
        });
    }
    // Reads every object of the kind: 0, or the failed (shown) query's return code.
    int Load() { return this->LoadListed(); }
    // The first item whose identifier is exactly the text; NULL when none.
    Item *FindByIdentifier(const CString &strIdentifier)
    {
        Item *pFound = nullptr;
        this->ForEachItem([&](const CString &, CSAObject *pItem) {
            auto *pEntity = static_cast<Item *>(pItem);
            if (pFound == nullptr && pEntity->m_strIdentifier == strIdentifier)
                pFound = pEntity;
        });
        return pFound;
    }
};

class CSAEntity22Container : public CSAEntityListContainer<CSAEntity22Container, CSAEntity22, CSAEntity22::ICON_ENTITY22> {
public:
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);
};
