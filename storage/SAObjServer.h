// Object servers (object type code 27): the definition of an object server in the library
// server's catalogue (CSAObjServer, record QV3_OBJSERVER), the list of them
// (CSAObjServerContainer) and the platform of each server as the configured-server list
// gives it. An object server also carries its own storage-management logon, which every
// storage kind that lives on the server uses; the logon is opened on first use
// (EnsureStorageLogon) and closed when the server object goes away.
#pragma once

#include "access/SAApiContext.h"
#include "access/SAPlatform.h"
#include "access/SARecordPtr.h"
#include "model/SAObject.h"

struct QV3_OBJSERVER;

class CSAObjServer : public CSAObject, public CSAStorageServer {
public:
    enum : int {
        NAME_LENGTH = 26,            // characters of the name in the record
        KINDS_TEXT_LENGTH = 61,      // characters of the kind-'S' text
        TEXT9_LENGTH = 8,
        CODE_LENGTH = 4,             // characters of the code and of the kind-'A' code
        TEXT27_LENGTH = 26,
        MSG_NOT_IN_CATALOGUE = 8183, // the server is no longer in the catalogue
        ICON_OBJSERVER = 162,
    };

    CSAObjServer();
    CSAObjServer(int nImage, LPCTSTR pszName);
    // Logs the server's storage-management session off first.
    ~CSAObjServer() override;

    CSAObject *NewLike() override;
    // The item part, every definition field and the platform; the storage logon stays the
    // copy's own (none).
    void CopyFrom(const CSAObject *pSource) override;
    // Creates the definition (action 1), then registers the server's default collection;
    // 0 on success. A definition that was created is no longer new even when the
    // registration failed (a second OK in the editor updates it and registers the collection
    // then).
    int Create() override;
    // Deletes the definition (action 3); 0 on success.
    int Delete() override;
    // IDOK, IDCANCEL, or -1 when an existing server (or the source of a copy) could not be
    // read again.
    int Edit(CWnd *pParent) override;

    // Changes the definition (action 2), renaming the server to m_strNewName; 0 on success,
    // also for a rename that other servers' references follow later (8411, its message shown).
    // A server whose default collection could not be registered when it was created has it
    // registered after the change (under the new name); the result is then the registration's.
    int Update();
    // Reads the server again by its name: 0, the failed load's return code, or 8183 (shown)
    // when it is no longer in the catalogue.
    int RefreshFromServer();
    // Registers the collection "DWX.CLLCT001" for the server; the return code.
    int CreateDefaultCollection();

    // Logs the server on to storage management when it is not yet; 0 when logged on, else
    // the logon's (shown) return code.
    int EnsureStorageLogon();
    // The same for a server that may be NULL (0 for NULL).
    static int EnsureStorageLogon(CSAObjServer *pServer);
    // Logs the storage-management session off; the logoff's return code, 0 when there was
    // none. The handle is 0 afterwards in either case.
    int EndStorageLogon();
    BOOL IsStorageLoggedOn() const { return m_hStorageSession != 0; }

    // The platform of a server kind "VLTOSBAZ", "VLTOSDOV", "VLTOSLUR" or "VLTOSKEP"
    // (exactly); any other text leaves the platform as it is.
    void SetPlatformFromKind(CString strKind);
    BOOL IsLurPlatform() const { return m_nPlatform == SA_PLATFORM_LUR; }
    BOOL IsDovPlatform() const { return m_nPlatform == SA_PLATFORM_DOV; }
    BOOL IsKepPlatform() const { return m_nPlatform == SA_PLATFORM_KEP; }

    // The definition as a record (zero-filled); every text cut to its field and
    // NUL-terminated. Empty only when out of memory.
    SARecordPtr<QV3_OBJSERVER> BuildRecord();
    // Takes the record's fields (not the name) and sets the platform to -1.
    void ReadRecord(const QV3_OBJSERVER *pRecord);

    // Asks the main window's tree to build its object-server subtree again; nothing happens
    // without a main window or tree.
    static void UpdateTreeServers();

    // Fields after the item part and the storage logon handle (m_hStorageSession of
    // CSAStorageServer), in this order.
    short m_nPlatform = SA_PLATFORM_NONE;   // an SAPlatform
    CString m_strNewName;     // the name an update gives an existing server
    CString m_strKindSText;   // text of a kind-'S' server
    char m_cKind = ' ';       // 'A', 'S', or ' ' when the library server is not a BAZ server
    CString m_strText9;
    CString m_strCode;        // required on a BAZ library server
    CString m_strKindACode;   // code of a kind-'A' server
    CString m_strText27;      // kept from the server
    int m_nKindSNumber = 0;   // number of a kind-'S' server
    short m_nFlags = 0;       // bit 0: the server is active (check box 6918)
    short m_nValue = 0;       // the server's number in the catalogue, kept from the server
    // Created, but the default collection is not registered yet (its call failed).
    BOOL m_bCollectionPending = FALSE;

private:
    // Copies the definition fields (not the item part, not the logon) from another server.
    void CopyDefinition(const CSAObjServer &source);
    // The record sent with an action of VLTADM ordinal 80; 0 or the (shown) return code.
    // 5001 (shown) when the record could not be made.
    int SendRecord(int nAction);
};

class CSAObjServerContainer : public CSAListedContainer<CSAObjServerContainer, CSAObjServer::ICON_OBJSERVER> {
public:
    // The list: every object-server definition by its name.
    using Record = QV3_OBJSERVER;
    static constexpr auto kNameField = &QV3_OBJSERVER::name;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    void FillFromRecords(QV3_RESULT *pResult) override;

    // Reads every object-server definition: 0, or the return code of the failed query.
    int Load();
    // Gives each server the platform of its entry in the configured-server list: 0, or the
    // return code of the failed list call (every platform then stays as it was).
    int AssignPlatforms();
    // AssignPlatforms; only when that gives 0 are the servers of unknown platform dropped.
    int DropUnknownPlatforms();
    void DropBazServers();
    void DropLurServers();
    BOOL HasDovServer();
    BOOL HasLurServer();
    BOOL HasKepServer();

private:
    void DropPlatform(short nPlatform);
    BOOL HasPlatform(short nPlatform);
};
