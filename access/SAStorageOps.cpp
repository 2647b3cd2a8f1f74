// CSAApiContext: the storage-management wrappers. Every call acts on one object server
// through that server's own logon handle; the library's 16-bit return codes are
// sign-extended, and a failure is shown as the message numbered like the code.
#include "access/SAApiContext.h"

#include "access/SAMessage.h"
#include "access/SASessionLink.h"
#include "qv3api.h"

#include <cstring>

namespace {

// Answers that count as success and are not reported.
enum : int {
    // Each code is accepted only where it is checked. 9978 counts as success only in
    // QueryStorageEntities, and only when no name was given. The association codes count only in
    // AssociationCall, each for its own direction, and 9982 is accepted for both directions.
    RC_NO_ENTITIES = 9978,          // a query for all entities of a kind found none
    RC_ALREADY_ASSOCIATED = 9958,
    RC_NOT_ASSOCIATED = 9954,
    RC_ASSOCIATION_UNCHANGED = 9982,
};

// Passed as the count argument instead of 1 when a query wants every entity of a kind.
// QueryStorageEntities passes it for an empty name (except entity 8), and each association query
// always passes it.
constexpr int kAllEntities = 0xFFFF;

// A null server gives 0, the same as a server that is not logged on, so every wrapper built on
// this returns without a call in both cases.
QV3HANDLE StorageHandleOf(const CSAStorageServer *pServer)
{
    return pServer ? pServer->m_hStorageSession : 0;
}

} // namespace

// ---- The two storage shapes -----------------------------------------------------------

// Storage query: no handle -> NULL, no call. Success -> the block, released by the caller
// with FreeStorageResult. Failure -> shown, released with the given entity number, NULL.
template <typename Call>
QV3_RESULT *CSAApiContext::RunStorageQuery(CSAStorageServer *pServer, int nEntity, Call call)
{
    const QV3HANDLE h = StorageHandleOf(pServer);
    if (!h)
        return nullptr;
    // The block is allocated only after the handle test, so a missing handle costs nothing and
    // leaves the last error as it was.
    QV3_RESULT *pResult = AllocResult();
    if (!pResult) {
        // An allocation failure is recorded through SetLastAllocError, and the caller sees NULL as
        // for any other failure.
        SetLastAllocError();
        return nullptr;
    }
    // The lambda may rewrite the code or the block before it is judged. QueryStorageEntities turns
    // "none found" into 0 with a zero count, and the validate and drive-mask calls clear the data
    // field on failure.
    const int rc = call(h, pResult);
    if (rc == 0)
        return pResult;
    SetLastStorageError(pResult);
    // A failed block is released with nEntity so that any entity info in it goes back as the kind
    // it holds. The association queries pass the listed kind, not the named one; other callers
    // pass 0.
    FreeStorageResult(pResult, nEntity);
    return nullptr;
}

// Storage action: no handle -> 0, no call. The reply carries nothing the caller reads, so
// the data field is cleared before the block is released (but for a refusal's report).
template <typename Call>
int CSAApiContext::RunStorageAction(CSAStorageServer *pServer, Call call)
{
    // Returns 0 without a handle, the same value as success, so a caller cannot tell "not logged
    // on" from "done" by the code alone.
    const QV3HANDLE h = StorageHandleOf(pServer);
    if (!h)
        return 0;
    return RunStorageCall(h, call);
}

// One call with a block of its own whose reply nothing reads (an action, the logon and the
// logoff): a failure is kept as the last error; the block is released.
template <typename Call>
int CSAApiContext::RunStorageCall(QV3HANDLE hStorage, Call call)
{
    QV3_RESULT *pResult = AllocResult();
    // The value of SetLastAllocError becomes the call's result code, since there is no block to
    // call with.
    if (!pResult)
        return SetLastAllocError();
    // hStorage is only passed through. StorageLogon passes 0 because no handle exists yet and its
    // lambda ignores this argument.
    const int rc = call(hStorage, pResult);
    if (rc != 0)
        SetLastStorageError(pResult);
    // A report of what still names an entity whose delete was refused is a reply, released
    // once the message has taken it; anything else in the data field is not the caller's.
    if (pResult->kind != QV3_REPLY_INUSE)
        pResult->data = 0;
    // Once data is cleared, only an in-use report is left to release, and it goes back with entity
    // 0.
    FreeStorageResult(pResult, 0);
    return rc;
}

// ---- Logon, logoff, release -----------------------------------------------------------

int CSAApiContext::StorageLogon(const CString &strObjServer, QV3HANDLE *phStorage)
{
    *phStorage = 0;
    // Without a global session handle there is nobody to log on as. *phStorage stays 0 and 0 is
    // returned, so a caller must look at the handle as well as the code to know whether the logon
    // was made.
    if (!GetSessionHandle())
        return 0;
    CSASessionLink *pSession = SAGetSessionLink();
    const CString strUserId = pSession->GetUserId();
    const CString strPassword = pSession->GetPassword();
    // Logs the global user on to the named object server with the user's ID and password. The
    // library writes the new handle through phStorage.
    const int rc = RunStorageCall(0, [&](QV3HANDLE, QV3_RESULT *pResult) {
        return Qv3VOXLogonTIKU(strUserId, strPassword, strObjServer, phStorage, pResult);
    });
    // On any failure the handle is cleared again, so a value the library may have written never
    // reaches the caller.
    if (rc != 0)
        *phStorage = 0;
    return rc;
}

int CSAApiContext::StorageLogoff(QV3HANDLE hStorage)
{
    // A zero handle (never logged on, or a failed logon) is a no-op that returns 0.
    if (!hStorage)
        return 0;
    return RunStorageCall(hStorage, [](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3VOXLogoffTIKU(h, pResult); });
}

// nEntity tells the library what kind of entity info the data field points at. The release reports
// into a zeroed scratch block, so pResult is not overwritten, and the release's own result is not
// looked at. Data is cleared so that FreeResult sees an empty field.
void CSAApiContext::FreeStorageResult(QV3_RESULT *pResult, int nEntity)
{
    // Null is ignored, so the failure paths may call this without testing.
    if (!pResult)
        return;
    if (pResult->data) {
        QV3_RESULT scratch;
        std::memset(&scratch, 0, sizeof scratch);
        Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(pResult->data), nEntity, &scratch);
        pResult->data = 0;
    }
    FreeResult(pResult);
}

// ---- Generic calls ----------------------------------------------------------------------

QV3_RESULT *CSAApiContext::QueryStorageEntities(CSAStorageServer *pServer, int nEntity, CString &strName)
{
    // Traced: entity 3 with name "A" sends "A" and count 1. Entity 3 with an empty name sends the
    // string and 0xFFFF. Entity 8 always sends a null name and count 1, whatever strName holds.
    const bool bAll = strName.IsEmpty();
    const char *pszName = nEntity == STORAGE_ENTITY8 ? nullptr : strName.GetString();
    const int nCount = (!bAll || nEntity == STORAGE_ENTITY8) ? 1 : kAllEntities;
    return RunStorageQuery(pServer, nEntity, [&](QV3HANDLE h, QV3_RESULT *pResult) {
        const int rc = Qv3VOXQueryEntityInfo(h, nEntity, pszName, nCount, 0, 0, pResult);
        // "None found" counts as success only when all were asked for, and the count is zeroed so
        // the caller sees an empty list. A named query that finds nothing is still a shown
        // failure.
        if (rc == RC_NO_ENTITIES && bAll) {
            pResult->count = 0;
            return 0;
        }
        return rc;
    });
}

int CSAApiContext::CreateStorageEntity(CSAStorageServer *pServer, int nEntity, const void *pRecord)
{
    // Each action returns the library's code, which is 0 on success or when there is no handle.
    // The record is passed through as given, and its layout belongs to nEntity.
    return RunStorageAction(pServer, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        return Qv3VOXCreateEntity(h, nEntity, pRecord, 0, pResult);
    });
}

int CSAApiContext::UpdateStorageEntity(CSAStorageServer *pServer, int nEntity, const CString &strName,
                                       const void *pRecord)
{
    return RunStorageAction(pServer, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        return Qv3VOXUpdateEntity(h, nEntity, strName, pRecord, 0, 0, pResult);
    });
}

int CSAApiContext::DeleteStorageEntity(CSAStorageServer *pServer, int nEntity, const CString &strName)
{
    return RunStorageAction(pServer, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        return Qv3VOXDeleteEntity(h, nEntity, strName, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::ValidateStorageEntities(CSAStorageServer *pServer, int nEntity,
                                                   const CString &strName1, int n, const CString &strName2)
{
    // Entity 0 is used because this reply is not entity info, so a failed block is released
    // without an entity kind.
    return RunStorageQuery(pServer, 0, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        const int rc = Qv3VOXValidateEntities(h, nEntity, strName1, n, strName2, 1, 0, pResult);
        if (rc != 0)
            pResult->data = 0;  // a number, never a buffer
        return rc;
    });
}

QV3_RESULT *CSAApiContext::QueryDriveMask(CSAStorageServer *pServer)
{
    return RunStorageQuery(pServer, 0, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        const int rc = Qv3VOXQueryDriveInfo(h, pResult);
        if (rc != 0)
            pResult->data = 0;  // a drive mask, never a buffer
        return rc;
    });
}

// Makes the same library call as QueryDriveMask, but a failed reply's data field is released as it
// came back.
QV3_RESULT *CSAApiContext::QueryDriveInfo(CSAStorageServer *pServer)
{
    return RunStorageQuery(pServer, 0, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        return Qv3VOXQueryDriveInfo(h, pResult);
    });
}

// The answers saying that the pair already is in the wanted state count as success. The
// data field is released as it came back.
int CSAApiContext::AssociationCall(bool bAssociate, CSAStorageServer *pServer, int nEntity1,
                                   const CString &strName1, int nEntity2, const CString &strName2)
{
    // Written out here rather than on RunStorageAction so that the accepted codes become 0 before
    // the failure test; such an answer is neither reported nor returned. Unlike RunStorageCall,
    // the data field is not cleared before the release.
    const QV3HANDLE h = StorageHandleOf(pServer);
    if (!h)
        return 0;
    QV3_RESULT *pResult = AllocResult();
    if (!pResult)
        return SetLastAllocError();
    int rc;
    if (bAssociate) {
        rc = Qv3VOXAssociateEntity(h, nEntity1, strName1, nEntity2, strName2, 0, pResult);
        // Example: associating a pair that is already associated gives 9958, which becomes 0. A
        // 9954 on associate is still reported and returned.
        if (rc == RC_ALREADY_ASSOCIATED || rc == RC_ASSOCIATION_UNCHANGED)
            rc = 0;
    } else {
        rc = Qv3VOXDisassociateEntity(h, nEntity1, strName1, nEntity2, strName2, 0, pResult);
        if (rc == RC_NOT_ASSOCIATED || rc == RC_ASSOCIATION_UNCHANGED)
            rc = 0;
    }
    if (rc != 0)
        SetLastStorageError(pResult);
    FreeStorageResult(pResult, 0);
    return rc;
}

int CSAApiContext::AssociateStorageEntities(CSAStorageServer *pServer, int nEntity1, const CString &strName1,
                                            int nEntity2, const CString &strName2)
{
    return AssociationCall(true, pServer, nEntity1, strName1, nEntity2, strName2);
}

int CSAApiContext::DisassociateStorageEntities(CSAStorageServer *pServer, int nEntity1, const CString &strName1,
                                               int nEntity2, const CString &strName2)
{
    return AssociationCall(false, pServer, nEntity1, strName1, nEntity2, strName2);
}

// ---- Association queries and fronts ------------------------------------------------------

QV3_RESULT *CSAApiContext::QueryStorageEntity3Associations(CSAStorageServer *pServer, const CString &strName)
{
    // Asks for every kind-5 entity associated with the named kind-3 one. Kind 5 goes to
    // RunStorageQuery because the reply's records are of that kind.
    return RunStorageQuery(pServer, STORAGE_ENTITY5, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        return Qv3VOXQueryAssociatedEntityInfo(h, STORAGE_ENTITY3, strName, STORAGE_ENTITY5, kAllEntities, 0,
                                               pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryStorageEntity2Associations(CSAStorageServer *pServer, const CString &strName)
{
    // Lists the kind-4 entities of the named kind-2 one; failures are released as kind-4 info.
    return RunStorageQuery(pServer, STORAGE_ENTITY4, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        return Qv3VOXQueryAssociatedEntityInfo(h, STORAGE_ENTITY2, strName, STORAGE_ENTITY4, kAllEntities, 0,
                                               pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryStorageEntity4Associations(CSAStorageServer *pServer, const CString &strName)
{
    // The reverse of the query above: the kind-2 entities of a named kind-4 one, released as
    // kind-2 info.
    return RunStorageQuery(pServer, STORAGE_ENTITY2, [&](QV3HANDLE h, QV3_RESULT *pResult) -> int {
        return Qv3VOXQueryAssociatedEntityInfo(h, STORAGE_ENTITY4, strName, STORAGE_ENTITY2, kAllEntities, 0,
                                               pResult);
    });
}

int CSAApiContext::AssociateStorageEntity3With5(CSAStorageServer *pServer, const CString &str3, const CString &str5)
{
    // These fronts fix the kinds and their order; the first name always belongs to the first kind
    // in the front's name.
    return AssociateStorageEntities(pServer, STORAGE_ENTITY3, str3, STORAGE_ENTITY5, str5);
}

int CSAApiContext::DisassociateStorageEntity3From5(CSAStorageServer *pServer, const CString &str3,
                                                   const CString &str5)
{
    return DisassociateStorageEntities(pServer, STORAGE_ENTITY3, str3, STORAGE_ENTITY5, str5);
}

int CSAApiContext::AssociateStorageEntity2With4(CSAStorageServer *pServer, const CString &str2, const CString &str4)
{
    return AssociateStorageEntities(pServer, STORAGE_ENTITY2, str2, STORAGE_ENTITY4, str4);
}

int CSAApiContext::DisassociateStorageEntity2From4(CSAStorageServer *pServer, const CString &str2,
                                                   const CString &str4)
{
    return DisassociateStorageEntities(pServer, STORAGE_ENTITY2, str2, STORAGE_ENTITY4, str4);
}

int CSAApiContext::AssociateStorageEntity2With3(CSAStorageServer *pServer, const CString &str2, const CString &str3)
{
    return AssociateStorageEntities(pServer, STORAGE_ENTITY2, str2, STORAGE_ENTITY3, str3);
}

int CSAApiContext::DisassociateStorageEntity2From3(CSAStorageServer *pServer, const CString &str2,
                                                   const CString &str3)
{
    return DisassociateStorageEntities(pServer, STORAGE_ENTITY2, str2, STORAGE_ENTITY3, str3);
}

// ---- Fixed-type fronts --------------------------------------------------------------------

#define SA_STORAGE_QUERY_FRONT(n)                                                               \
    QV3_RESULT *CSAApiContext::QueryStorageEntity##n(CSAStorageServer *pServer, CString strName) \
    {                                                                                          \
        return QueryStorageEntities(pServer, STORAGE_ENTITY##n, strName);                      \
    }
#define SA_STORAGE_CREATE_FRONT(n)                                                              \
    int CSAApiContext::CreateStorageEntity##n(CSAStorageServer *pServer, const void *pRecord)   \
    {                                                                                          \
        return CreateStorageEntity(pServer, STORAGE_ENTITY##n, pRecord);                       \
    }
#define SA_STORAGE_UPDATE_FRONT(n)                                                              \
    int CSAApiContext::UpdateStorageEntity##n(CSAStorageServer *pServer, const CString &strName, \
                                              const void *pRecord)                             \
    {                                                                                          \
        return UpdateStorageEntity(pServer, STORAGE_ENTITY##n, strName, pRecord);              \
    }
#define SA_STORAGE_DELETE_FRONT(n)                                                              \
    int CSAApiContext::DeleteStorageEntity##n(CSAStorageServer *pServer, const CString &strName) \
    {                                                                                          \
        return DeleteStorageEntity(pServer, STORAGE_ENTITY##n, strName);                       \
    }

// Each front fixes only the kind number. The sets differ: there is no create front for kind 5, and
// kind 8 has its own query and update below.
SA_STORAGE_QUERY_FRONT(1)
SA_STORAGE_QUERY_FRONT(2)
SA_STORAGE_QUERY_FRONT(3)
SA_STORAGE_QUERY_FRONT(4)
SA_STORAGE_QUERY_FRONT(5)
SA_STORAGE_QUERY_FRONT(6)
SA_STORAGE_QUERY_FRONT(7)
SA_STORAGE_QUERY_FRONT(11)
SA_STORAGE_CREATE_FRONT(1)
SA_STORAGE_CREATE_FRONT(2)
SA_STORAGE_CREATE_FRONT(3)
SA_STORAGE_CREATE_FRONT(4)
SA_STORAGE_CREATE_FRONT(6)
SA_STORAGE_CREATE_FRONT(7)
SA_STORAGE_CREATE_FRONT(11)
SA_STORAGE_UPDATE_FRONT(1)
SA_STORAGE_UPDATE_FRONT(2)
SA_STORAGE_UPDATE_FRONT(3)
SA_STORAGE_UPDATE_FRONT(4)
SA_STORAGE_UPDATE_FRONT(5)
SA_STORAGE_UPDATE_FRONT(6)
SA_STORAGE_UPDATE_FRONT(7)
SA_STORAGE_UPDATE_FRONT(11)
SA_STORAGE_DELETE_FRONT(1)
SA_STORAGE_DELETE_FRONT(2)
SA_STORAGE_DELETE_FRONT(3)
SA_STORAGE_DELETE_FRONT(4)
SA_STORAGE_DELETE_FRONT(5)
SA_STORAGE_DELETE_FRONT(6)
SA_STORAGE_DELETE_FRONT(7)
SA_STORAGE_DELETE_FRONT(11)

// Entity 8 is one record per object server, addressed without a name.
QV3_RESULT *CSAApiContext::QueryStorageEntity8(CSAStorageServer *pServer)
{
    // The empty name only fills the generic query's parameter; for entity 8 it is not sent and the
    // count is 1.
    CString strName;
    return QueryStorageEntities(pServer, STORAGE_ENTITY8, strName);
}

int CSAApiContext::UpdateStorageEntity8(CSAStorageServer *pServer, const void *pRecord)
{
    // The update for entity 8 passes an empty name to the library as it is.
    return UpdateStorageEntity(pServer, STORAGE_ENTITY8, CString(), pRecord);
}
