// CSAStorageLinkedEntity: the storage kinds whose entity is linked to entities of another
// kind (groups with volumes, classes with areas, volumes with groups): the bookkeeping of the
// links is written once. A kind
//     class CSAStorageEntityN : public CSAStorageLinkedEntity<CSAStorageEntityN, QV3_STORAGEENTITYN,
//                                                             N, &CSAApiContext::Query..., order>
// keeps the names it is linked to as the server holds them (m_loadedNames) and as chosen
// (m_names), the record as stored or read last, and whether the links of the last save could
// not all be stored. The kind itself sends the links (UpdateAssociations): what each link
// needs differs from kind to kind.
#pragma once

#include "model/SANameDifference.h"
#include "storage/SAStorageEntity.h"

#include <memory>
#include <vector>

template <typename Item, typename RecordType, int nEntity,
          QV3_RESULT *(CSAApiContext::*Query)(CSAStorageServer *, const CString &), SANameOrder Order>
class CSAStorageLinkedEntity : public CSAStorageEntity<Item, RecordType, nEntity> {
    using Kind = CSAStorageEntity<Item, RecordType, nEntity>;

public:
    // The record, then the links.
    int Reread()
    {
        const int rc = Kind::Reread();
        if (rc != 0)
            return rc;
        m_storedRecord = this->RecordBytes();
        return LoadAssociations();
    }
    // The names linked to the entity, as the server holds them, into both name lists.
    int LoadAssociations()
    {
        m_names.clear();
        m_loadedNames.clear();
        const int rc = ReadAssociations(m_loadedNames);
        m_names = m_loadedNames;
        return rc;
    }
    // The links of the last save could not all be stored.
    BOOL LinksPending() const { return m_bLinksPending; }

    std::vector<CString> m_names;         // the linked names as chosen
    std::vector<CString> m_loadedNames;   // the linked names as the server holds them

protected:
    // The names linked to the entity on its server, as the kind's association query answers
    // them: 0, -1 without a server, or the failed call's code (shown; names as they were).
    int ReadAssociations(std::vector<CString> &names)
    {
        CSAObjServer *pServer = this->GetObjServer(CSAStorageEntityBase::FILTER_ALL);
        if (pServer == NULL)
            return -1;
        CSAApiContext ctx;
        QV3_RESULT *pResult = (ctx.*Query)(pServer, this->m_strName);
        if (pResult == NULL)
            return ctx.GetLastErrorCode();
        names.clear();
        if (std::unique_ptr<CStringArray> pNames{CSAStorageEntityBase::NameSlotsToArray(pResult)})
            for (INT_PTR i = 0; i < pNames->GetSize(); ++i)
                names.push_back(pNames->GetAt(i));
        ctx.FreeStorageResult(pResult, 0);
        return 0;
    }
    // The record sent as a new entity; on 0 it is the record stored last.
    int CreateRecord()
    {
        const int rc = Kind::Create();
        if (rc == 0)
            m_storedRecord = this->RecordBytes();
        return rc;
    }
    // The record sent under the item's name when it differs from the one stored or read last
    // (a rename included): 0 without a call when it does not.
    int UpdateRecord()
    {
        if (!m_storedRecord.empty() && this->RecordBytes() == m_storedRecord)
            return 0;
        const int rc = Kind::Update();
        if (rc == 0)
            m_storedRecord = this->RecordBytes();
        return rc;
    }
    // The links to remove and to make: what was read against what was chosen.
    SANameDifference EditedDifference() const { return SADifference(m_loadedNames, m_names, Order); }
    // The end of sending the links: on success what was chosen is what the server holds;
    // after a failure the links are pending and the server's links as they are now are the
    // starting point of the next save. Answers rc.
    int FinishAssociations(int rc)
    {
        if (rc == 0) {
            m_loadedNames = m_names;
            return 0;
        }
        m_bLinksPending = TRUE;
        // The names as chosen stay. When even the server's links cannot be read, the next
        // save sends every link again (a link that exists already counts as made).
        if (ReadAssociations(m_loadedNames) != 0)
            m_loadedNames.clear();
        return rc;
    }

    std::vector<unsigned char> m_storedRecord;   // the record as stored or read last
    BOOL m_bLinksPending = FALSE;
};
