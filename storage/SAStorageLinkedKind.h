// The storage kinds whose entity is linked to entities of another kind (groups with volumes,
// classes with areas, volumes with groups): the bookkeeping of the links is written once.
// A kind
//     class CSAStorageEntityN : public CSAStorageLinkedKind<CSAStorageEntityN, QV3_STORAGEENTITYN,
//                                                           N, &CSAApiContext::Query..., order>
// keeps the names it is linked to as the server holds them (m_loadedNames) and as chosen
// (m_names), the record as stored or read last, and whether the links of the last save could
// not all be stored. The kind itself sends the links (UpdateAssociations): what each link
// needs differs from kind to kind.
#pragma once

#include "model/SANameDifference.h"
#include "storage/SAStorageKind.h"

#include <vector>

template <typename Item, typename RecordType, int nEntity,
          QV3_RESULT *(CSAApiContext::*Query)(CSAStorageServer *, const CString &), SANameOrder Order>
class CSAStorageLinkedKind : public CSAStorageKind<Item, RecordType, nEntity> {
    using Kind = CSAStorageKind<Item, RecordType, nEntity>;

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
    // The names linked to the entity on its server; the failed call's code otherwise.
    int ReadAssociations(std::vector<CString> &names) { return this->ReadLinkedNames(Query, names); }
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
        this->ReloadLinkedNames(Query, m_loadedNames);
        return rc;
    }

    std::vector<unsigned char> m_storedRecord;   // the record as stored or read last
    BOOL m_bLinksPending = FALSE;
};
