// CSAApiContext: result blocks, the last error, the link to the application's session, and
// the library-server wrappers of the administration library and the user exits.
#include "access/SAApiContext.h"

#include "access/SAMessage.h"
#include "access/SARecordPtr.h"
#include "access/SASessionLink.h"
#include "qv3api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

CSASessionLink *g_pSessionLink = nullptr;

// Reply codes that the wrappers treat specially.
enum : int {
    RC_BUFFER_TOO_SMALL = 8175,  // configured-server list: data holds the number of servers
    RC_PRIVSET_NOT_FOUND = 8415, // privilege-set query for a name that gave nothing
    RC_NO_MEMORY = 5001,         // no memory for a block or a buffer: nothing was sent
    RC_NO_SUCH_OBJECT = 6054,    // no object of that name
};

// Room for 100 entries in the first configured-server list call.
constexpr int kFirstServerListEntries = 100;

} // namespace

CSASessionLink *SAGetSessionLink()
{
    return g_pSessionLink;
}

CSASessionLink *SASetSessionLink(CSASessionLink *pLink)
{
    return std::exchange(g_pSessionLink, pLink);
}

// ---- Result blocks and errors ----------------------------------------------------------

CSAApiContext::CSAApiContext() = default;

CSAApiContext::~CSAApiContext()
{
    delete m_pLastError;
}

QV3_RESULT *CSAApiContext::AllocResult()
{
    auto *pResult = static_cast<QV3_RESULT *>(std::calloc(1, sizeof(QV3_RESULT)));
    if (pResult)
        pResult->cb = sizeof(QV3_RESULT);
    return pResult;
}

void CSAApiContext::FreeResult(QV3_RESULT *pResult)
{
    if (pResult)
        FreeResultWith(GetSessionHandle(), pResult);
}

void CSAApiContext::FreeResultWith(QV3HANDLE hSession, QV3_RESULT *pResult)
{
    if (!pResult)
        return;
    if (pResult->data) {
        if (hSession) {
            QV3_RESULT scratch;
            std::memset(&scratch, 0, sizeof scratch);
            Qv3Buf_FreeReply(hSession, reinterpret_cast<void *>(pResult->data), &scratch);
        } else {
            std::free(reinterpret_cast<void *>(pResult->data));
        }
        pResult->data = 0;
    }
    std::free(pResult);
}

void CSAApiContext::FreeServerList(QV3_RESULT *pResult)
{
    if (!pResult)
        return;
    const SARecordPtr<QV3_SERVERENTRY> pEntries(reinterpret_cast<QV3_SERVERENTRY *>(pResult->data));
    pResult->data = 0;
    FreeResult(pResult);
}

QV3HANDLE CSAApiContext::GetSessionHandle()
{
    return g_pSessionLink ? g_pSessionLink->GetHandle() : 0;
}

UINT CSAApiContext::SetLastApiError(QV3_RESULT *pResult, int nRc)
{
    if (pResult->rc == 0)
        pResult->rc = nRc;
    auto *pMessage = new CSAMessage(pResult);
    delete m_pLastError;
    m_pLastError = pMessage;
    return m_pLastError->ShowApiError();
}

UINT CSAApiContext::SetLastStorageError(QV3_RESULT *pResult)
{
    auto *pMessage = new CSAMessage(pResult);
    delete m_pLastError;
    m_pLastError = pMessage;
    return m_pLastError->ShowStorageError();
}

// No memory for a result block or a reply buffer: no call is made, and the failure is
// shown and kept like a failed call, with the code of a request that could not be built.
int CSAApiContext::SetLastAllocError()
{
    auto *pMessage = new CSAMessage;
    pMessage->m_nReturnCode = RC_NO_MEMORY;
    delete m_pLastError;
    m_pLastError = pMessage;
    m_pLastError->ShowApiError();
    return RC_NO_MEMORY;
}

int CSAApiContext::GetLastErrorCode() const
{
    return m_pLastError ? m_pLastError->GetReturnCode() : 0;
}

// ---- The two library-server shapes -------------------------------------------------------

// Query: no session -> NULL, no call. Success -> the block. Failure -> shown, freed, NULL.
template <typename Call>
QV3_RESULT *CSAApiContext::RunQuery(Call call)
{
    const QV3HANDLE h = GetSessionHandle();
    if (!h)
        return nullptr;
    QV3_RESULT *pResult = AllocResult();
    if (!pResult) {
        SetLastAllocError();
        return nullptr;
    }
    const int rc = call(h, pResult);
    if (rc == 0)
        return pResult;
    SetLastApiError(pResult, rc);
    FreeResult(pResult);
    return nullptr;
}

// A query whose reply is a number in the data field: on failure that field is cleared
// before the block is released, so a number is never handed to the release call (a report
// of what names an object is a reply, and is released).
template <typename Call>
QV3_RESULT *CSAApiContext::RunNumberQuery(Call call)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        const int rc = call(h, pResult);
        if (rc != 0 && pResult->kind != QV3_REPLY_INUSE)
            pResult->data = 0;
        return rc;
    });
}

// Action: no session -> 0, no call. Failure shown; the block freed in every case.
template <typename Call>
int CSAApiContext::RunAction(Call call)
{
    const QV3HANDLE h = GetSessionHandle();
    if (!h)
        return 0;
    QV3_RESULT *pResult = AllocResult();
    if (!pResult)
        return SetLastAllocError();
    const int rc = call(h, pResult);
    if (rc != 0)
        SetLastApiError(pResult, rc);
    FreeResult(pResult);
    return rc;
}

// ---- Privilege sets and privileges ---------------------------------------------------------

QV3_RESULT *CSAApiContext::QueryPrivSets(LPCSTR pszName)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        int rc = Qv3Adm_QueryPrivSets(h, pszName, 0, pResult);
        // A named set that gave nothing and no code in the block counts as "not found".
        if (rc != 0 && pszName && *pszName && pResult->rc == 0 && pResult->data == 0) {
            pResult->rc = RC_PRIVSET_NOT_FOUND;
            rc = RC_PRIVSET_NOT_FOUND;
        }
        return rc;
    });
}

int CSAApiContext::CreatePrivSet(const QV3_PRIVSET *pRecord)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_CreatePrivSet(h, pRecord, 0, pResult); });
}

int CSAApiContext::DeletePrivSet(LPCSTR pszName)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_DeletePrivSet(h, pszName, 0, pResult); });
}

int CSAApiContext::TestPrivilege(LPCSTR pszPrivs, int n)
{
    QV3_RESULT result;
    std::memset(&result, 0, sizeof result);
    if (Qv3Adm_TestPrivilege(pszPrivs, n, &result) != 0)
        return 0;
    return static_cast<WORD>(result.kind);
}

int CSAApiContext::SetPrivilege(LPSTR pszPrivs, int n)
{
    return Qv3Adm_SetPrivilege(pszPrivs, n);
}

// ---- Users and user groups -----------------------------------------------------------------

QV3_RESULT *CSAApiContext::QueryUsers(LPCSTR pszName)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_QueryUsers(h, pszName, 0, pResult); });
}

int CSAApiContext::CreateUser(const QV3_USER *pRecord)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_CreateUser(h, pRecord, 0, pResult); });
}

int CSAApiContext::UpdateUser(const QV3_USER *pRecord, int nChangeMask)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_UpdateUser(h, pRecord, nChangeMask, 0, pResult);
    });
}

int CSAApiContext::DeleteUser(LPCSTR pszUser)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_DeleteUser(h, pszUser, 0, pResult); });
}

QV3_RESULT *CSAApiContext::QueryGroupsOfUser(LPCSTR pszUser)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryGroupsOfUser(h, pszUser, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryUserGroups(LPCSTR pszName)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        const int rc = Qv3Adm_QueryUserGroups(h, pszName, 0, pResult);
        // A named group the server does not have is a reply without a record: the caller
        // says that the group is gone (message 2191) rather than the server's code.
        if (rc == RC_NO_SUCH_OBJECT && pszName && *pszName && pResult->data == 0) {
            pResult->rc = 0;
            pResult->reason = 0;
            pResult->extRc = 0;
            pResult->count = 0;
            return 0;
        }
        return rc;
    });
}

int CSAApiContext::CreateUserGroup(const QV3_USERGROUP *pRecord)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_CreateUserGroup(h, pRecord->name, 0, pResult);
    });
}

int CSAApiContext::UpdateUserGroup(const QV3_USERGROUP *pRecord, LPCSTR pszNewName)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_RenameUserGroup(h, pRecord->name, pszNewName, 0, pResult);
    });
}

int CSAApiContext::DeleteUserGroup(LPCSTR pszGroup)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_DeleteUserGroup(h, pszGroup, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryGroupMembers(LPCSTR pszGroup)
{
    if (!pszGroup || !*pszGroup)
        return nullptr;
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryGroupMembers(h, pszGroup, 0, pResult);
    });
}

// The wrapper takes the user first; the library receives the group first.
int CSAApiContext::AddGroupMember(LPCSTR pszUser, LPCSTR pszGroup)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_AddGroupMember(h, pszGroup, pszUser, 0, pResult);
    });
}

int CSAApiContext::RemoveGroupMember(LPCSTR pszUser, LPCSTR pszGroup)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_RemoveGroupMember(h, pszGroup, pszUser, 0, pResult);
    });
}

// ---- Access lists, configurations, languages, catalogue types 1, 22, 23 ------------------

QV3_RESULT *CSAApiContext::QueryAccessLists(LPCSTR pszName)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryAccessLists(h, pszName, 0, pResult);
    });
}

int CSAApiContext::ApplyAccessList(const QV3_ACCESSLIST *pRecord, int nAction)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        QV3_ACCESSENTRY *pEntries = nullptr;
        std::memcpy(&pEntries, reinterpret_cast<const char *>(pRecord) + offsetof(QV3_ACCESSLIST, entries),
                    sizeof pEntries);
        return Qv3Adm_ApplyAccessList(h, pRecord->name, pRecord->description, nAction, pEntries,
                                      pRecord->entryCount, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryLibServerConfigs()
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_QueryLibServerConfigs(h, 0, pResult); });
}

int CSAApiContext::CreateLibServerConfig(const QV3_LIBSRVCONFIG *pRecord)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_CreateLibServerConfig(h, pRecord, 0, pResult);
    });
}

int CSAApiContext::UpdateLibServerConfig(const QV3_LIBSRVCONFIG *pRecord)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_UpdateLibServerConfig(h, pRecord, 0, pResult);
    });
}

int CSAApiContext::DeleteLibServerConfig(LPCSTR pszName)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_DeleteLibServerConfig(h, pszName, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryLanguages()
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_QueryLanguages(h, 0, pResult); });
}

// The wrapper takes name, code, action; the library receives action, code, name.
int CSAApiContext::ApplyLanguage(LPCSTR pszName, LPCSTR pszCode, int nAction)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_ApplyLanguage(h, nAction, pszCode, pszName, 0, pResult);
    });
}

int CSAApiContext::UpdateLanguage(LPCSTR pszName, LPCSTR pszCode)
{
    return ApplyLanguage(pszName, pszCode, ACTION_UPDATE);
}

int CSAApiContext::DeleteLanguage(LPCSTR pszName, LPCSTR pszCode)
{
    return ApplyLanguage(pszName, pszCode, ACTION_DELETE);
}

QV3_RESULT *CSAApiContext::QueryEntity1List()
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_QueryEntity1List(h, 0, 0, pResult); });
}

int CSAApiContext::CreateEntity1(const QV3_ENTITY1 *pRecord)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_CreateEntity1(h, pRecord, 0, pResult); });
}

int CSAApiContext::UpdateEntity1(const QV3_ENTITY1 *pRecord)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_UpdateEntity1(h, pRecord, 0, pResult); });
}

QV3_RESULT *CSAApiContext::QueryEntity22List()
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_QueryEntity22List(h, 0, pResult); });
}

QV3_RESULT *CSAApiContext::QueryEntity23List()
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_QueryEntity23List(h, 0, pResult); });
}

QV3_RESULT *CSAApiContext::ReadEntity22(LPCSTR pszIdentifier)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_ReadEntity22(h, pszIdentifier, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::ReadEntity23(LPCSTR pszIdentifier)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_ReadEntity23(h, pszIdentifier, 1, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryEntity22Value(LPCSTR pszIdentifier)
{
    return RunNumberQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryEntity22Value(h, pszIdentifier, 256, 128, 128, 0, 0, 0, pResult);
    });
}

// On success the reply is the new item's identifier as text at the block's data; it is
// copied into the caller's string before the block is released.
static void TakeIdentifier(const QV3_RESULT *pResult, CString &strIdentifier)
{
    if (pResult->data)
        strIdentifier = reinterpret_cast<const char *>(pResult->data);
}

int CSAApiContext::CreateEntity22(const QV3_ENTITY22 *pRecord, CString &strIdentifier)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        const int rc = Qv3Adm_CreateEntity22(h, pRecord, 0, pResult);
        if (rc == 0)
            TakeIdentifier(pResult, strIdentifier);
        return rc;
    });
}

int CSAApiContext::CreateEntity23(const QV3_ENTITY23 *pRecord, CString &strIdentifier)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        const int rc = Qv3Adm_CreateEntity23(h, pRecord, 0, pResult);
        if (rc == 0)
            TakeIdentifier(pResult, strIdentifier);
        return rc;
    });
}

// The wrapper takes the record first; the library receives the identifier first.
int CSAApiContext::UpdateEntity22(const QV3_ENTITY22 *pRecord, LPCSTR pszIdentifier)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_UpdateEntity22(h, pszIdentifier, pRecord, 0, pResult);
    });
}

int CSAApiContext::UpdateEntity23(const QV3_ENTITY23 *pRecord, LPCSTR pszIdentifier)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_UpdateEntity23(h, pszIdentifier, pRecord, 0, pResult);
    });
}

int CSAApiContext::DeleteEntity22(LPCSTR pszIdentifier)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_DeleteEntity22(h, pszIdentifier, 0, pResult);
    });
}

int CSAApiContext::DeleteEntity23(LPCSTR pszIdentifier)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_DeleteEntity23(h, pszIdentifier, 0, pResult);
    });
}

// ---- Key fields and index classes ---------------------------------------------------------

QV3_RESULT *CSAApiContext::QueryKeyFields()
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_QueryKeyFields(h, 0, pResult); });
}

QV3_RESULT *CSAApiContext::QueryKeyFieldNames(short nKeyField)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryKeyFieldNames(h, nKeyField, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryKeyFieldUsage(short nKeyField)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryKeyFieldUsage(h, nKeyField, 0, pResult);
    });
}

// The key-field create and update use a block of their own whose cb stays 0. Their reply
// is a number in the data field, cleared on failure before the block is released.
QV3_RESULT *CSAApiContext::CreateKeyField(SARecordPtr<QV3_KEYFIELD> pRecord)
{
    QV3_RESULT *pReply = nullptr;
    const QV3HANDLE h = GetSessionHandle();
    if (h) {
        auto *pResult = static_cast<QV3_RESULT *>(std::calloc(1, sizeof(QV3_RESULT)));
        if (!pResult) {
            SetLastAllocError();
        } else {
            const int rc = Qv3Adm_CreateKeyField(h, pRecord.get(), 0, pResult);
            if (rc == 0) {
                pReply = pResult;
            } else {
                pResult->data = 0;
                SetLastApiError(pResult, rc);
                FreeResult(pResult);
            }
        }
    }
    return pReply;   // the record handed over is given back with its owner, in every case
}

QV3_RESULT *CSAApiContext::UpdateKeyField(int nKeyField, const QV3_KEYFIELD *pRecord, int nFlag)
{
    const QV3HANDLE h = GetSessionHandle();
    if (!h)
        return nullptr;
    auto *pResult = static_cast<QV3_RESULT *>(std::calloc(1, sizeof(QV3_RESULT)));
    if (!pResult) {
        SetLastAllocError();
        return nullptr;
    }
    const int rc = Qv3Adm_UpdateKeyField(h, nKeyField, pRecord, nFlag, 0, pResult);
    if (rc == 0)
        return pResult;
    pResult->data = 0;
    SetLastApiError(pResult, rc);
    FreeResult(pResult);
    return nullptr;
}

int CSAApiContext::DeleteKeyField(short nKeyField)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_DeleteKeyField(h, nKeyField, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::CreateIndexClass(const QV3_INDEXCLASS *pRecord, int a, int b)
{
    return RunNumberQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_CreateIndexClass(h, pRecord, a, b, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::UpdateIndexClass(const QV3_INDEXCLASS *pRecord, int nKind, int nClass, short nFlag,
                                            int nExtra)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_UpdateIndexClass(h, pRecord, nKind, nClass, nFlag, nExtra, 0, pResult);
    });
}

int CSAApiContext::DeleteIndexClass(int nKind, short nClass)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_DeleteIndexClass(h, nKind, nClass, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::CheckIndexClassChange(short nClass)
{
    return RunNumberQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_CheckIndexClassChange(h, nClass, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::CreateClassIndex(short nClass, const QV3_CLASSINDEX *pRecord)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_CreateClassIndex(h, nClass, pRecord, 0, pResult);
    });
}

int CSAApiContext::DeleteClassIndex(short nClass, LPCSTR pszIndexName)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_DeleteClassIndex(h, nClass, pszIndexName, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryIndexClassNames(short nClass)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryIndexClassNames(h, nClass, 0, pResult);
    });
}

QV3_RESULT *CSAApiContext::QueryIndexClassTexts(short nClass)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryIndexClassTexts(h, nClass, 0, pResult);
    });
}

// ---- Object servers --------------------------------------------------------------------------

QV3_RESULT *CSAApiContext::QueryObjServers()
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) { return Qv3Adm_QueryObjServers(h, 0, pResult); });
}

int CSAApiContext::ApplyObjServer(const QV3_OBJSERVER *pRecord, LPCSTR pszName, int nAction)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_ApplyObjServer(h, pRecord, pszName, nAction, 0, pResult);
    });
}

int CSAApiContext::UpdateObjServer(const QV3_OBJSERVER *pRecord, LPCSTR pszNewName)
{
    return ApplyObjServer(pRecord, pszNewName, ACTION_UPDATE);
}

int CSAApiContext::DeleteObjServer(const QV3_OBJSERVER *pRecord)
{
    return ApplyObjServer(pRecord, "", ACTION_DELETE);
}

QV3_RESULT *CSAApiContext::QueryLinkedStorageEntities1(LPCSTR pszObjServer)
{
    return RunQuery([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_QueryLinkedStorageEntities1(h, pszObjServer, 0, pResult);
    });
}

// The wrapper takes server, entity, action; the library receives the action first.
int CSAApiContext::SetStorageEntity1Link(LPCSTR pszObjServer, LPCSTR pszEntity, int nAction)
{
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        return Qv3Adm_SetStorageEntity1Link(h, nAction, pszObjServer, pszEntity, "", 0, pResult);
    });
}

int CSAApiContext::RemoveStorageEntity1Link(LPCSTR pszObjServer, LPCSTR pszEntity)
{
    return SetStorageEntity1Link(pszObjServer, pszEntity, ACTION_DELETE);
}

int CSAApiContext::DeregisterCollection(LPCSTR pszObjServer, LPCSTR pszEntity)
{
    // Object type codes of the report: a server pair (the registration) and a collection.
    constexpr int16_t kServerPair = 28, kCollection = 7;
    return RunAction([&](QV3HANDLE h, QV3_RESULT *pResult) {
        const int rc = Qv3Adm_SetStorageEntity1Link(h, ACTION_DELETE, pszObjServer, pszEntity, "", 0, pResult);
        if (rc != 0 && pResult->kind == QV3_REPLY_INUSE && pResult->data) {
            QV3_INUSE report;
            std::memcpy(&report, reinterpret_cast<const void *>(pResult->data), sizeof report);
            if (report.cb == static_cast<int32_t>(sizeof report) && report.objectType == kServerPair) {
                report.objectType = kCollection;
                std::snprintf(report.objectName, sizeof report.objectName, "%s", pszEntity);
                std::memcpy(reinterpret_cast<void *>(pResult->data), &report, sizeof report);
            }
        }
        return rc;
    });
}

void CSAApiContext::PrepareInstallation()
{
    Qv3Adm_PrepareInstallation();
}

// The configured servers. The first call offers room for 100 entries; the answer 8175
// gives the real number in the data field, and one more call is made with room for one
// entry more than that. The data field never carries that number into the release: it is
// cleared before the block is freed on every failing path, and each buffer that does not
// end in the reply is freed here.
QV3_RESULT *CSAApiContext::ListServers()
{
    QV3_RESULT *pResult = AllocResult();
    if (!pResult) {
        SetLastAllocError();
        return nullptr;
    }
    size_t nEntries = kFirstServerListEntries;
    SARecordPtr<QV3_SERVERENTRY> pBuffer = SAAllocRecord<QV3_SERVERENTRY>(nEntries);
    if (!pBuffer) {
        FreeResult(pResult);
        SetLastAllocError();
        return nullptr;
    }
    int rc = Qv3Adm_ListServers(pBuffer.get(), int(nEntries * sizeof(QV3_SERVERENTRY)), 0, pResult);
    if (rc == RC_BUFFER_TOO_SMALL) {
        const intptr_t nServers = pResult->data;  // a number, not a buffer
        pResult->data = 0;
        pBuffer.reset();
        if (nServers >= 0 && nServers < INT32_MAX / intptr_t(sizeof(QV3_SERVERENTRY)) - 1) {
            nEntries = size_t(nServers + 1);
            pBuffer = SAAllocRecord<QV3_SERVERENTRY>(nEntries);
        }
        if (pBuffer)
            rc = Qv3Adm_ListServers(pBuffer.get(), int(nEntries * sizeof(QV3_SERVERENTRY)), 0, pResult);
    }
    if (rc == 0) {
        // The entries lie in our buffer, which the caller frees through the data field
        // (FreeServerList).
        if (reinterpret_cast<QV3_SERVERENTRY *>(pResult->data) == pBuffer.get())
            pBuffer.release();
        return pResult;
    }
    // Whatever the data field holds now is our own buffer or a number: never released.
    pBuffer.reset();
    pResult->data = 0;
    SetLastApiError(pResult, rc);
    FreeResult(pResult);
    return nullptr;
}

// ---- User exits ----------------------------------------------------------------------------

int CSAApiContext::CallChangePrivExit(LPCSTR pszPrivs, const void *hWndMain, const void *hWndSheet)
{
    const QV3HANDLE h = GetSessionHandle();
    if (!h)
        return 0;
    const CString strUserId = g_pSessionLink->GetUserId();
    return Qv3ExitChangeApplPriv(h, strUserId, reinterpret_cast<intptr_t>(hWndMain),
                                 reinterpret_cast<intptr_t>(hWndSheet), 0, pszPrivs);
}

int CSAApiContext::CompareStrings(LPCSTR pszFirst, LPCSTR pszSecond)
{
    return static_cast<WORD>(Qv3ExitCompareStrings(0, pszFirst, pszSecond));
}
