// CSAApiContext: every call into the client libraries goes through a member of this small
// object, which a caller creates on its stack for one operation. Each wrapper makes one
// library call with the result block last, shows a failed call at once as a message and
// keeps that failure as the context's last error.
//
// Library-server wrappers (administration library) come in two shapes:
//   query  -> QV3_RESULT* (NULL on failure or without a session); release with FreeResult.
//   action -> the return code (0 = success; 0 also without a session).
// Storage-management wrappers act on one object server and use its own logon handle:
//   storage query  -> QV3_RESULT*; release with FreeStorageResult.
//   storage action -> the sign-extended 16-bit return code.
// Without a library-server session (or, for storage, without the server's logon handle)
// a wrapper makes no call, shows nothing and returns NULL or 0.
//
// Numbers that a call returns in the block's data field (a new number, a check result, a
// drive mask) are not buffers: take them out and set data to 0 before releasing the block.
#pragma once

#include "access/SARecordPtr.h"
#include "afxstr.h"
#include "afxtypes.h"
#include "qv3records.h"

class CSAMessage;

// An object server as the storage-management wrappers see it: the handle of its own
// storage-management logon, 0 until StorageLogon succeeds. CSAObjServer derives from it.
class CSAStorageServer {
public:
    QV3HANDLE m_hStorageSession = 0;
};

class CSAApiContext {
public:
    // Actions of the calls that create, update or delete through one entry point.
    enum { ACTION_CREATE = 1, ACTION_UPDATE = 2, ACTION_DELETE = 3 };
    // An object server's rename answered with this code is stored, but the server references
    // of other object servers follow it only when those servers are next opened (the block's
    // reply names them; the message shown says so).
    enum { RC_REFERENCES_BEHIND = QV3_REPLY_REFERENCES_BEHIND };
    // Storage entity numbers.
    enum {
        STORAGE_ENTITY1 = 1, STORAGE_ENTITY2 = 2, STORAGE_ENTITY3 = 3, STORAGE_ENTITY4 = 4,
        STORAGE_ENTITY5 = 5, STORAGE_ENTITY6 = 6, STORAGE_ENTITY7 = 7, STORAGE_ENTITY8 = 8,
        STORAGE_ENTITY11 = 11,
    };

    CSAApiContext();
    ~CSAApiContext();
    CSAApiContext(const CSAApiContext &) = delete;
    CSAApiContext &operator=(const CSAApiContext &) = delete;

    // ---- Result blocks and errors ----------------------------------------------------
    // A new zero-filled block with cb = sizeof(QV3_RESULT); NULL only when out of memory.
    static QV3_RESULT *AllocResult();
    // Gives the block's data back (release call while a session exists, else free), then
    // frees the block. NULL does nothing.
    static void FreeResult(QV3_RESULT *pResult);
    // The same with the session handle given: the data goes back through the release call
    // with that handle when it is not 0, else it is freed.
    static void FreeResultWith(QV3HANDLE hSession, QV3_RESULT *pResult);
    // The application's session handle, 0 when there is no session object.
    static QV3HANDLE GetSessionHandle();
    // Records and shows the failure of a library-server call; returns the message shown.
    // The block's rc becomes nRc when the library left it 0.
    UINT SetLastApiError(QV3_RESULT *pResult, int nRc);
    // Records and shows the failure of a storage-management call (code from the block's rc).
    UINT SetLastStorageError(QV3_RESULT *pResult);
    // The return code of the last failure through this context, 0 when none.
    int GetLastErrorCode() const;
    CSAMessage *GetLastError() const { return m_pLastError; }

    // ---- Privilege sets and privileges ------------------------------------------------
    QV3_RESULT *QueryPrivSets(LPCSTR pszName);                   // NULL: every set
    int CreatePrivSet(const QV3_PRIVSET *pRecord);
    int DeletePrivSet(LPCSTR pszName);
    // Needs no session; reports nothing. Non-zero when privilege n is granted.
    int TestPrivilege(LPCSTR pszPrivs, int n);
    // Needs no session; grants privilege n in the string in place; reports nothing.
    int SetPrivilege(LPSTR pszPrivs, int n);

    // ---- Users and user groups --------------------------------------------------------
    QV3_RESULT *QueryUsers(LPCSTR pszName);
    int CreateUser(const QV3_USER *pRecord);
    int UpdateUser(const QV3_USER *pRecord, int nChangeMask);
    int DeleteUser(LPCSTR pszUser);
    QV3_RESULT *QueryGroupsOfUser(LPCSTR pszUser);
    QV3_RESULT *QueryUserGroups(LPCSTR pszName);
    int CreateUserGroup(const QV3_USERGROUP *pRecord);
    int UpdateUserGroup(const QV3_USERGROUP *pRecord, LPCSTR pszNewName);
    int DeleteUserGroup(LPCSTR pszGroup);
    QV3_RESULT *QueryGroupMembers(LPCSTR pszGroup);              // empty name: NULL, no call
    int AddGroupMember(LPCSTR pszUser, LPCSTR pszGroup);
    int RemoveGroupMember(LPCSTR pszUser, LPCSTR pszGroup);

    // ---- Access lists, configurations, languages, catalogue types 1, 22, 23 ------------
    QV3_RESULT *QueryAccessLists(LPCSTR pszName);
    int ApplyAccessList(const QV3_ACCESSLIST *pRecord, int nAction);
    QV3_RESULT *QueryLibServerConfigs();
    int CreateLibServerConfig(const QV3_LIBSRVCONFIG *pRecord);
    int UpdateLibServerConfig(const QV3_LIBSRVCONFIG *pRecord);
    int DeleteLibServerConfig(LPCSTR pszName);
    QV3_RESULT *QueryLanguages();
    int ApplyLanguage(LPCSTR pszName, LPCSTR pszCode, int nAction);
    int UpdateLanguage(LPCSTR pszName, LPCSTR pszCode);
    int DeleteLanguage(LPCSTR pszName, LPCSTR pszCode);
    QV3_RESULT *QueryEntity1List();
    int CreateEntity1(const QV3_ENTITY1 *pRecord);
    int UpdateEntity1(const QV3_ENTITY1 *pRecord);
    QV3_RESULT *QueryEntity22List();
    QV3_RESULT *QueryEntity23List();
    QV3_RESULT *ReadEntity22(LPCSTR pszIdentifier);
    QV3_RESULT *ReadEntity23(LPCSTR pszIdentifier);
    QV3_RESULT *QueryEntity22Value(LPCSTR pszIdentifier);        // data: a number
    int CreateEntity22(const QV3_ENTITY22 *pRecord, CString &strIdentifier);
    int CreateEntity23(const QV3_ENTITY23 *pRecord, CString &strIdentifier);
    int UpdateEntity22(const QV3_ENTITY22 *pRecord, LPCSTR pszIdentifier);
    int UpdateEntity23(const QV3_ENTITY23 *pRecord, LPCSTR pszIdentifier);
    int DeleteEntity22(LPCSTR pszIdentifier);
    int DeleteEntity23(LPCSTR pszIdentifier);

    // ---- Key fields and index classes -------------------------------------------------
    QV3_RESULT *QueryKeyFields();
    QV3_RESULT *QueryKeyFieldNames(short nKeyField);
    QV3_RESULT *QueryKeyFieldUsage(short nKeyField);
    // Takes the record over and gives it back in every case.
    // data: the new key field's number. The block's cb is 0.
    QV3_RESULT *CreateKeyField(SARecordPtr<QV3_KEYFIELD> pRecord);
    QV3_RESULT *UpdateKeyField(int nKeyField, const QV3_KEYFIELD *pRecord, int nFlag);
    int DeleteKeyField(short nKeyField);
    QV3_RESULT *CreateIndexClass(const QV3_INDEXCLASS *pRecord, int a, int b);  // data: number
    QV3_RESULT *UpdateIndexClass(const QV3_INDEXCLASS *pRecord, int nKind, int nClass,
                                 short nFlag, int nExtra);
    int DeleteIndexClass(int nKind, short nClass);
    QV3_RESULT *CheckIndexClassChange(short nClass);             // data: a number
    QV3_RESULT *CreateClassIndex(short nClass, const QV3_CLASSINDEX *pRecord);
    int DeleteClassIndex(short nClass, LPCSTR pszIndexName);
    QV3_RESULT *QueryIndexClassNames(short nClass);
    QV3_RESULT *QueryIndexClassTexts(short nClass);

    // ---- Object servers ---------------------------------------------------------------
    QV3_RESULT *QueryObjServers();
    int ApplyObjServer(const QV3_OBJSERVER *pRecord, LPCSTR pszName, int nAction);
    int UpdateObjServer(const QV3_OBJSERVER *pRecord, LPCSTR pszNewName);
    int DeleteObjServer(const QV3_OBJSERVER *pRecord);
    QV3_RESULT *QueryLinkedStorageEntities1(LPCSTR pszObjServer);
    int SetStorageEntity1Link(LPCSTR pszObjServer, LPCSTR pszEntity, int nAction);
    int RemoveStorageEntity1Link(LPCSTR pszObjServer, LPCSTR pszEntity);
    // The deregistration that a collection's delete begins with: a refusal that reports what
    // still names the registration is shown for the collection, the kind that was deleted.
    int DeregisterCollection(LPCSTR pszObjServer, LPCSTR pszEntity);
    // The configured servers (needs no session). On success data points at the
    // QV3_SERVERENTRY records, count (16 bits) gives their number; give the answer back with
    // FreeServerList.
    QV3_RESULT *ListServers();
    // Gives back an answer of ListServers (NULL: nothing): the entries' buffer is the list's
    // own and is freed, never released through the buffer library; then the block.
    static void FreeServerList(QV3_RESULT *pResult);
    // Lets the libraries make a first start's installation while the program starts up (the
    // splash shows meanwhile); the program calls it first.
    static void PrepareInstallation();

    // ---- User exits -------------------------------------------------------------------
    // The privilege-set exit, called before a set is created: non-zero vetoes it.
    // Without a session: 0, no call.
    int CallChangePrivExit(LPCSTR pszPrivs, const void *hWndMain, const void *hWndSheet);
    // The exit's name comparison: 1 equal, 2 first sorts before second, else after.
    static int CompareStrings(LPCSTR pszFirst, LPCSTR pszSecond);

    // ---- Storage management: logon, logoff, release -----------------------------------
    int StorageLogon(const CString &strObjServer, QV3HANDLE *phStorage);
    int StorageLogoff(QV3HANDLE hStorage);
    void FreeStorageResult(QV3_RESULT *pResult, int nEntity);

    // ---- Storage management: generic calls --------------------------------------------
    QV3_RESULT *QueryStorageEntities(CSAStorageServer *pServer, int nEntity, CString &strName);
    int CreateStorageEntity(CSAStorageServer *pServer, int nEntity, const void *pRecord);
    int UpdateStorageEntity(CSAStorageServer *pServer, int nEntity, const CString &strName,
                            const void *pRecord);
    int DeleteStorageEntity(CSAStorageServer *pServer, int nEntity, const CString &strName);
    // data: a number, 1 when the pair is valid.
    QV3_RESULT *ValidateStorageEntities(CSAStorageServer *pServer, int nEntity,
                                        const CString &strName1, int n, const CString &strName2);
    QV3_RESULT *QueryDriveMask(CSAStorageServer *pServer);       // data: a drive mask
    QV3_RESULT *QueryDriveInfo(CSAStorageServer *pServer);       // data: drive records
    int AssociateStorageEntities(CSAStorageServer *pServer, int nEntity1, const CString &strName1,
                                 int nEntity2, const CString &strName2);
    int DisassociateStorageEntities(CSAStorageServer *pServer, int nEntity1,
                                    const CString &strName1, int nEntity2,
                                    const CString &strName2);

    // ---- Storage management: association queries and fronts ---------------------------
    QV3_RESULT *QueryStorageEntity3Associations(CSAStorageServer *pServer, const CString &strName);
    QV3_RESULT *QueryStorageEntity2Associations(CSAStorageServer *pServer, const CString &strName);
    QV3_RESULT *QueryStorageEntity4Associations(CSAStorageServer *pServer, const CString &strName);
    int AssociateStorageEntity3With5(CSAStorageServer *pServer, const CString &str3, const CString &str5);
    int DisassociateStorageEntity3From5(CSAStorageServer *pServer, const CString &str3, const CString &str5);
    int AssociateStorageEntity2With4(CSAStorageServer *pServer, const CString &str2, const CString &str4);
    int DisassociateStorageEntity2From4(CSAStorageServer *pServer, const CString &str2, const CString &str4);
    int AssociateStorageEntity2With3(CSAStorageServer *pServer, const CString &str2, const CString &str3);
    int DisassociateStorageEntity2From3(CSAStorageServer *pServer, const CString &str2, const CString &str3);

    // ---- Storage management: fixed-type fronts (an empty name asks for all) -----------
    QV3_RESULT *QueryStorageEntity1(CSAStorageServer *pServer, CString strName);
    QV3_RESULT *QueryStorageEntity2(CSAStorageServer *pServer, CString strName);
    QV3_RESULT *QueryStorageEntity3(CSAStorageServer *pServer, CString strName);
    QV3_RESULT *QueryStorageEntity4(CSAStorageServer *pServer, CString strName);
    QV3_RESULT *QueryStorageEntity5(CSAStorageServer *pServer, CString strName);
    QV3_RESULT *QueryStorageEntity6(CSAStorageServer *pServer, CString strName);
    QV3_RESULT *QueryStorageEntity7(CSAStorageServer *pServer, CString strName);
    QV3_RESULT *QueryStorageEntity8(CSAStorageServer *pServer);
    QV3_RESULT *QueryStorageEntity11(CSAStorageServer *pServer, CString strName);
    int CreateStorageEntity1(CSAStorageServer *pServer, const void *pRecord);
    int CreateStorageEntity2(CSAStorageServer *pServer, const void *pRecord);
    int CreateStorageEntity3(CSAStorageServer *pServer, const void *pRecord);
    int CreateStorageEntity4(CSAStorageServer *pServer, const void *pRecord);
    int CreateStorageEntity6(CSAStorageServer *pServer, const void *pRecord);
    int CreateStorageEntity7(CSAStorageServer *pServer, const void *pRecord);
    int CreateStorageEntity11(CSAStorageServer *pServer, const void *pRecord);
    int UpdateStorageEntity1(CSAStorageServer *pServer, const CString &strName, const void *pRecord);
    int UpdateStorageEntity2(CSAStorageServer *pServer, const CString &strName, const void *pRecord);
    int UpdateStorageEntity3(CSAStorageServer *pServer, const CString &strName, const void *pRecord);
    int UpdateStorageEntity4(CSAStorageServer *pServer, const CString &strName, const void *pRecord);
    int UpdateStorageEntity5(CSAStorageServer *pServer, const CString &strName, const void *pRecord);
    int UpdateStorageEntity6(CSAStorageServer *pServer, const CString &strName, const void *pRecord);
    int UpdateStorageEntity7(CSAStorageServer *pServer, const CString &strName, const void *pRecord);
    int UpdateStorageEntity8(CSAStorageServer *pServer, const void *pRecord);
    int UpdateStorageEntity11(CSAStorageServer *pServer, const CString &strName, const void *pRecord);
    int DeleteStorageEntity1(CSAStorageServer *pServer, const CString &strName);
    int DeleteStorageEntity2(CSAStorageServer *pServer, const CString &strName);
    int DeleteStorageEntity3(CSAStorageServer *pServer, const CString &strName);
    int DeleteStorageEntity4(CSAStorageServer *pServer, const CString &strName);
    int DeleteStorageEntity5(CSAStorageServer *pServer, const CString &strName);
    int DeleteStorageEntity6(CSAStorageServer *pServer, const CString &strName);
    int DeleteStorageEntity7(CSAStorageServer *pServer, const CString &strName);
    int DeleteStorageEntity11(CSAStorageServer *pServer, const CString &strName);

private:
    template <typename Call> QV3_RESULT *RunQuery(Call call);
    template <typename Call> QV3_RESULT *RunNumberQuery(Call call);
    template <typename Call> int RunAction(Call call);
    template <typename Call> QV3_RESULT *RunStorageQuery(CSAStorageServer *pServer, int nEntity, Call call);
    template <typename Call> int RunStorageAction(CSAStorageServer *pServer, Call call);
    template <typename Call> int RunStorageCall(QV3HANDLE hStorage, Call call);
    int SetLastAllocError();
    int AssociationCall(bool bAssociate, CSAStorageServer *pServer, int nEntity1,
                        const CString &strName1, int nEntity2, const CString &strName2);

    CSAMessage *m_pLastError = nullptr;  // message of the last failed call, owned
};
