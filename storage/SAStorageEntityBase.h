// CSAStorageEntityBase: the base of every item that lives on an object server (object type
// codes 7, 8, 9, 10, 12, 13, 14, 17 and 28). It remembers the object server of the item and
// finds it when it is not known yet (GetObjServer): the item's own, else the server of the
// tree node last right-clicked, else the only suitable server of the tree, else the user's
// choice in CSAObjServerChoiceDlg. The server found is logged on to storage management
// before it is handed out, so that nothing done on it is lost silently.
#pragma once

#include "model/SAObject.h"

class CStringArray;
class CSAObjServerContainer;

class CSAStorageEntityBase : public CSAObject {
public:
    // Platform filters of GetObjServer: the servers that pass.
    enum : WORD {
        FILTER_ALL = 0,       // every server
        FILTER_LUR = 1,       // LUR
        FILTER_DOV = 2,       // DOV
        FILTER_DOV_KEP = 3,   // DOV or KEP
        FILTER_LUR_KEP = 4,   // LUR or KEP
    };
    enum : int {
        NAME_SLOT_SIZE = 1024,   // bytes of one name slot of a storage-management name list
    };

    CSAStorageEntityBase();
    ~CSAStorageEntityBase() override;

    CSAObject *NewLike() override;
    // The item part, then the source's object server.
    void CopyFrom(const CSAObject *pSource) override;
    int Create() override;
    int Delete() override;
    int Edit(CWnd *pParent) override;

    // The item's object server, logged on; NULL when none was chosen or its logon failed
    // (the failure has been shown).
    CSAObjServer *GetObjServer(WORD wFilter);
    // A new container (owned by the caller) holding the servers of pServers that pass the
    // filter: the same objects, not copies, so empty it without deleting them.
    static CSAObjServerContainer *FilterObjServersByPlatform(CSAObjServerContainer *pServers, WORD wFilter);
    // True when the server's platform passes the filter.
    static BOOL PassesFilter(const CSAObjServer *pServer, WORD wFilter);
    // The names of a storage-management reply of name slots (1024 bytes each, a
    // NUL-terminated name at the start of each); NULL for no block, no data or count 0.
    // The caller owns the array.
    static CStringArray *NameSlotsToArray(const QV3_RESULT *pResult);

    CSAObjServer *m_pServer = NULL;   // the server the item lives on; not owned
};
