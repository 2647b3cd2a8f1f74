// CSAStorageEntity: the template base of the kinds kept on an object server, which writes their
// server work once (CSAStorageEntityBase, below it, finds the item's server). A kind
//     class CSAStorageEntityN : public CSAStorageEntity<CSAStorageEntityN, QV3_STORAGEENTITYN, N>
// supplies only how its record is built and read:
//     void BuildRecord(CSAStorageRecord<Record> &record) const;  // the fields of the kind
//     void ReadRecord(const Record &record);                       // what a re-read brings
//     const CString &EditedName() const;   // the name the entity has once stored
// and, where the list needs more than the name, ReadListed(record) for an item of the list.
// The template then gives Reread, Create, Update, Delete (each logs the item's object server
// on first and answers 0 or the already shown code of the failed call), and its container
// CSAStorageEntityContainer gives Load. The entity number and the record's size are written
// into every record by the template. The kind's Edit is one call of EditOnServer: the
// server first, then CSAObject::EditWith with the kind's re-read (Reread, RereadUpper or its
// own) and its editor.
#pragma once

#include "access/SAApiContext.h"
#include "model/SAObject.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntityBase.h"

#include <cstddef>
#include <memory>
#include <vector>

// A storage record built for one call: zero-filled, released together with the memory that
// it points at (Keep), whatever way the call ends.
template <typename Record>
class CSAStorageRecord {
public:
    CSAStorageRecord() : m_pRecord(new Record()) {}
    CSAStorageRecord(const CSAStorageRecord &) = delete;
    CSAStorageRecord &operator=(const CSAStorageRecord &) = delete;

    Record *Get() { return m_pRecord.get(); }
    const Record *Get() const { return m_pRecord.get(); }
    Record *operator->() { return m_pRecord.get(); }
    Record &operator*() { return *m_pRecord; }

    // n zero-filled elements of a byte-packed record type that live as long as this record
    // (the step array a record points at); NULL for n 0.
    template <typename Element> Element *Keep(std::size_t n)
    {
        static_assert(alignof(Element) == 1, "kept elements are byte-packed records");
        if (n == 0)
            return nullptr;
        m_kept.emplace_back(new unsigned char[n * sizeof(Element)]());
        return reinterpret_cast<Element *>(m_kept.back().get());
    }

private:
    std::unique_ptr<Record> m_pRecord;
    std::vector<std::unique_ptr<unsigned char[]>> m_kept;
};

template <typename Item, typename RecordType, int nEntity>
class CSAStorageEntity : public CSAStorageEntityBase {
public:
    using Record = RecordType;
    static constexpr int kEntity = nEntity;

    // Reads the entity again by its name (trimmed in the item): 0; -1 without an object
    // server; the failed call's code; or 2191 (shown) when the object server no longer holds
    // it, so that nothing opens on an entity deleted meanwhile.
    int Reread()
    {
        TrimText(m_strName);
        CSAObjServer *pServer = GetObjServer(FILTER_ALL);
        if (pServer == NULL)
            return -1;
        const int rc = ReadByName(pServer);
        return rc == SA_MSG_NOT_FOUND ? ShowNotFound() : rc;
    }

    // Creates the entity; on 0 the item takes the edited name and is neither new nor a copy.
    int Create() override
    {
        return Send([this](CSAApiContext &ctx, CSAObjServer *pServer, const void *pRecord) {
            const int rc = ctx.CreateStorageEntity(pServer, nEntity, pRecord);
            if (rc == 0)
                m_strName = Self().EditedName();
            return MarkCreated(rc);
        });
    }

    // Sends the record under the item's (old) name; on 0 the item takes the edited name.
    int Update()
    {
        return Send([this](CSAApiContext &ctx, CSAObjServer *pServer, const void *pRecord) {
            const int rc = ctx.UpdateStorageEntity(pServer, nEntity, m_strName, pRecord);
            if (rc == 0)
                m_strName = Self().EditedName();
            return rc;
        });
    }

    // The Edit of a storage kind: the item's object server is found first (none: -1, with
    // nothing read and no editor); then EditWith: a stored item is read again with
    // pfnReRead, and Dialog(pParent, item) runs and answers, or runEditor(item) opens the
    // kind's editor and answers.
    template <typename Dialog> int EditOnServer(CWnd *pParent, int (Item::*pfnReRead)())
    {
        return EditOnServer(pfnReRead, [pParent](Item &item) { return RunDialog<Dialog>(pParent, item); });
    }
    template <typename RunEditor>
    int EditOnServer(int (Item::*pfnReRead)(), RunEditor runEditor, WORD wFilter = FILTER_ALL)
    {
        if (GetObjServer(wFilter) == NULL)
            return -1;
        return EditWith(pfnReRead, runEditor);
    }

    // The re-read of a stored item whose name the server keeps in upper case: the name is
    // upper-cased, then the kind's Reread runs.
    int RereadUpper()
    {
        UpperText(m_strName);
        return Self().Reread();
    }

    int Delete() override
    {
        CSAObjServer *pServer = GetObjServer(FILTER_ALL);
        if (pServer == NULL)
            return -1;
        CSAApiContext ctx;
        return ctx.DeleteStorageEntity(pServer, nEntity, m_strName);
    }

    // The record the item sends, entity number and size written.
    std::unique_ptr<CSAStorageRecord<Record>> MakeRecord() const
    {
        auto pRecord = std::make_unique<CSAStorageRecord<Record>>();
        Self().BuildRecord(*pRecord);
        (*pRecord)->entity = nEntity;
        (*pRecord)->cb = sizeof(Record);
        return pRecord;
    }

    // An item of the list: the name is set; the rest of the record is not read.
    void ReadListed(const Record &) {}

    // The record as the item would send it now, in bytes: a save sends the record only when
    // these differ from the bytes stored or read last.
    std::vector<unsigned char> RecordBytes() const
    {
        const auto pRecord = MakeRecord();
        const auto *p = reinterpret_cast<const unsigned char *>(pRecord->Get());
        return std::vector<unsigned char>(p, p + sizeof(Record));
    }

protected:
    // The entity of the item's name, as that server holds it, read into the item: 0, the
    // failed call's code (shown), or SA_MSG_NOT_FOUND (not shown) when the server holds none.
    int ReadByName(CSAObjServer *pServer)
    {
        CSAApiContext ctx;
        QV3_RESULT *pResult = ctx.QueryStorageEntities(pServer, nEntity, m_strName);
        int rc = 0;
        if (pResult == NULL)
            rc = ctx.GetLastErrorCode();
        else if (pResult->data != 0 && pResult->count > 0)
            Self().ReadRecord(*reinterpret_cast<const Record *>(pResult->data));
        else
            rc = SA_MSG_NOT_FOUND;
        ctx.FreeStorageResult(pResult, nEntity);
        return rc;
    }

    Item &Self() { return static_cast<Item &>(*this); }
    const Item &Self() const { return static_cast<const Item &>(*this); }

private:
    // The server is logged on first: without a logon no call would be made, and the entity
    // would be reported as stored although nothing was sent.
    template <typename Call> int Send(Call call)
    {
        CSAObjServer *pServer = GetObjServer(FILTER_ALL);
        if (pServer == NULL)
            return -1;
        auto pRecord = MakeRecord();
        CSAApiContext ctx;
        return call(ctx, pServer, pRecord->Get());
    }
};

// The container of a storage kind, listing the entities of its object server (logged on
// first). Each item is Item(0, name) with the container's server, then ReadListed(record).
template <typename Derived, typename Item, UINT nIcon, BOOL bLargeOnly = FALSE>
class CSAStorageEntityContainer : public CSAListedContainer<Derived, nIcon, bLargeOnly> {
public:
    // The list: every entity of the kind on the server, by the item's name field.
    using Record = typename Item::Record;
    static constexpr auto kNameField = Item::kNameField;
    static constexpr int kStorageEntity = Item::kEntity;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer)
    {
        CString strAll;
        return ctx.QueryStorageEntities(pServer, kStorageEntity, strAll);
    }

    CSAStorageEntityContainer() = default;
    explicit CSAStorageEntityContainer(CSAObjServer *pServer) { this->m_pServer = pServer; }

    // Every entity of the kind on the container's server: 0, or the code of the failed,
    // already shown logon or query.
    int Load()
    {
        int rc = CSAObjServer::EnsureStorageLogon(this->m_pServer);
        if (rc != 0 || this->m_pServer == NULL)
            return rc;
        return this->LoadFromStorageQuery([this](CSAApiContext &ctx) { return Query(ctx, this->m_pServer); },
                                          kStorageEntity);
    }

    void FillFromRecords(QV3_RESULT *pResult) override
    {
        CSAObjServer *pServer = this->m_pServer;
        this->template FillItems<Item>(pResult, kNameField, [pServer](Item &item, const Record &record) {
            item.m_pServer = pServer;
            item.ReadListed(record);
        });
    }
};
