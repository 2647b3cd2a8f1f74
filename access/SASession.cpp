// CSASession: logon, logoff, platform query, the session's messages, and the session-library
// calls of the index classes.
#include "access/SASession.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "access/SAShellLink.h"
#include "afxres.h"
// The one include upward: the session owns the logged-on user's privilege set.
#include "model/SAPrivSet.h"
#include "qv3api.h"

#include <cstdlib>
#include <cstring>

namespace {

// Logon results that carry the real cause in the reason code.
bool IsLogonReasonCarrier(int rc)
{
    // For these codes, a non-zero reason field replaces the return code in what Logon returns and
    // in the message it records.
    return rc == 3016 || rc == 6056 || rc == 6288;
}

bool IsLogonSuccess(int rc)
{
    // Both info codes count as a logged-on session: Logon reads the info block, loads privileges
    // and queries the platform for them as for 0, but queries languages only for 0.
    return rc == 0 || rc == CSASession::RC_LOGON_INFO || rc == CSASession::RC_LOGON_INFO2;
}

// Shown through the logon's message when a text does not fit its logon buffer: "the logon
// failed; check the server, the user ID and the password".
constexpr int kRcLogonTextTooLong = 6737;

// A zero-filled logon buffer: at most 8 characters and the terminating NUL.
constexpr size_t kLogonBufferSize = CSASession::LOGON_FIELD_MAX + 1;

// Overwrites a string's characters before it is emptied, so that a password does not stay
// in freed memory.
void WipeString(CString &str)
{
    const int n = str.GetLength();
    if (n > 0) {
        // The zeroing goes through a volatile pointer so its stores are kept even though the
        // string is emptied right after; ReleaseBuffer(0) sets the length to 0.
        volatile char *p = str.GetBuffer(n);
        for (int i = 0; i < n; ++i)
            p[i] = 0;
        str.ReleaseBuffer(0);
    }
    str.Empty();
}

void WipeBuffer(char *p, size_t n)
{
    if (!p)
        return;
    // The pointer is volatile for the same reason as in WipeString; a null pointer is skipped, so
    // callers can pass a buffer that was never allocated.
    volatile char *v = p;
    for (size_t i = 0; i < n; ++i)
        v[i] = 0;
}

// Logon text as the session keeps it: trimmed on the right, then on the left, upper case.
CString NormaliseLogonText(const char *pszBuffer)
{
    // The buffer size bounds the read; for example "  bob " becomes "BOB".
    CString str = AfxReadField(pszBuffer, kLogonBufferSize);
    str.TrimRight();
    str.TrimLeft();
    str.MakeUpper();
    return str;
}

// The application's session, reached through the shell; NULL without one.
CSASession *GlobalSession()
{
    CSAShellLink *pShell = SAGetShellLink();
    return pShell ? pShell->GetSession() : nullptr;
}

} // namespace

CSASession::CSASession()
{
    // The session owns this set and deletes it in the destructor; LoadPrivileges writes into it.
    m_pPrivileges = new CSAPrivSet;
}

CSASession::~CSASession()
{
    delete m_pLastMessage;
    delete m_pPrivileges;
    WipeString(m_strPassword);
}

void CSASession::SetLastMessage(CSAMessage *pMessage)
{
    // The session takes ownership of the new message and deletes the one it replaces, so it holds
    // at most one.
    delete m_pLastMessage;
    m_pLastMessage = pMessage;
}

// ---- Session management ----------------------------------------------------------------

short CSASession::Logon(CString userId, CString password, CString newPassword, CString libServer,
                        BOOL changePassword)
{
    QV3_RESULT block;
    std::memset(&block, 0, sizeof block);
    int rc = 0;

    // Each buffer is freed when Logon returns, whichever branch runs; all are zero-filled, so a
    // copied text stays NUL-terminated.
    const SARecordPtr<char> serverText = SAAllocRecord<char>(kLogonBufferSize);
    const SARecordPtr<char> userText = SAAllocRecord<char>(kLogonBufferSize);
    const SARecordPtr<char> passwordText = SAAllocRecord<char>(kLogonBufferSize);
    // Without a password change there is no new-password buffer, and a null pointer goes to the
    // logon call.
    const SARecordPtr<char> newPasswordText = changePassword ? SAAllocRecord<char>(kLogonBufferSize) : nullptr;
    char *pszServer = serverText.get();
    char *pszUser = userText.get();
    char *pszPassword = passwordText.get();
    char *pszNewPassword = newPasswordText.get();

    // A failed allocation is recorded in the block so that the message made at the end reports it.
    if (!pszServer || !pszUser || !pszPassword || (changePassword && !pszNewPassword)) {
        rc = RC_NO_MEMORY;
        block.rc = rc;
    } else if (libServer.GetLength() > LOGON_FIELD_MAX || userId.GetLength() > LOGON_FIELD_MAX
               || password.GetLength() > LOGON_FIELD_MAX
               || (changePassword && newPassword.GetLength() > LOGON_FIELD_MAX)) {
        // A text that does not fit its buffer is refused rather than cut: a cut server name
        // or password would log on somewhere or with something the user did not type.
        rc = kRcLogonTextTooLong;
        block.rc = rc;
    } else {
        AfxCopyField(pszServer, kLogonBufferSize, libServer);
        AfxCopyField(pszUser, kLogonBufferSize, userId);
        AfxCopyField(pszPassword, kLogonBufferSize, password);
        if (changePassword)
            AfxCopyField(pszNewPassword, kLogonBufferSize, newPassword);

        rc = Qv3Ses_Logon(pszServer, "", pszUser, pszPassword, pszNewPassword, 0, 0, 1, 0, &block);
        if (rc != 0 && block.rc == 0)
            block.rc = rc;  // the message carries the code the call answered
        // m_hSession is set from the block's data on every outcome of the call, success or not.
        m_hSession = block.data;

        // The block's count field carries the address of the logon information; it is handed back
        // to the library at the end of Logon, and only on success.
        const QV3_LOGONINFO *pInfo = reinterpret_cast<const QV3_LOGONINFO *>(block.count);
        if (IsLogonSuccess(rc)) {
            if (pInfo)
                m_strLanguage = AfxReadField(pInfo->language, sizeof pInfo->language);
            if (rc == 0) {
                CSAApiContext context;
                context.FreeResult(context.QueryLanguages());
            }
            if (pInfo) {
                // The privilege field has no terminator of its own, so it is copied into an array
                // one byte longer whose last byte stays zero.
                char szPrivs[sizeof pInfo->privs + 1] = {};
                std::memcpy(szPrivs, pInfo->privs, sizeof pInfo->privs);
                LoadPrivileges(szPrivs);
            }
            // The platform is not kept here; a failed query shows its own message through
            // ReportResult.
            QueryPlatform();
            m_strUserId = NormaliseLogonText(pszUser);
            WipeString(m_strPassword);
            // After a successful change the new password is the one kept; the old kept text is
            // wiped first.
            m_strPassword = NormaliseLogonText(changePassword ? pszNewPassword : pszPassword);
            ShowLogonStatus(*this, libServer);
        } else if (IsLogonReasonCarrier(rc) && block.reason != 0) {
            // The reason names the cause; a reason of 0 names none, and the original
            // failure stands (it must never read as a success).
            block.rc = block.reason;
            rc = block.reason;
        }
    }

    // The passwords are wiped before their buffers go back.
    WipeBuffer(pszPassword, pszPassword ? kLogonBufferSize : 0);
    WipeBuffer(pszNewPassword, pszNewPassword ? kLogonBufferSize : 0);

    // A message is made on every path, including success, so the caller can read the block's codes
    // through the last message.
    SetLastMessage(new CSAMessage(&block));

    if (IsLogonSuccess(rc) && block.count) {
        void *pInfo = reinterpret_cast<void *>(block.count);
        // The count is cleared before the info is freed, so the block passed to the library no
        // longer points at it.
        block.count = 0;
        Qv3Buf_FreeReply(m_hSession, pInfo, &block);
    }
    // Returns 0 or an info code on success; otherwise it returns the failure code or the reason
    // that replaced it.
    return static_cast<short>(rc);
}

int CSASession::Logoff()
{
    QV3_RESULT block;
    std::memset(&block, 0, sizeof block);
    // The logoff call's answer is not examined; the password is wiped and 0 is returned in every
    // case.
    Qv3Ses_Logoff(m_hSession, 0, &block);
    WipeString(m_strPassword);
    return 0;
}

QV3HANDLE CSASession::GetHandle() const
{
    // A session without a handle borrows the handle of the shell's session; the result is 0 when
    // there is neither.
    if (m_hSession)
        return m_hSession;
    const CSASession *pGlobal = GlobalSession();
    if (pGlobal && pGlobal != this)
        return pGlobal->m_hSession;
    return 0;
}

QV3_RESULT *CSASession::ConfirmLogon(CString &userId, CString &password)
{
    // The caller's strings are changed in place: upper-cased and trimmed on both sides before they
    // are sent.
    userId.MakeUpper();
    userId.TrimRight();
    userId.TrimLeft();
    password.MakeUpper();
    password.TrimRight();
    password.TrimLeft();
    const QV3HANDLE hSession = GetHandle();
    return RunCall([&](QV3_RESULT *pBlock) {
        return Qv3Ses_ConfirmLogon(hSession, userId, password, 0, pBlock);
    });
}

SAPlatform CSASession::QueryPlatform()
{
    const QV3HANDLE hSession = GetHandle();
    // Without a handle the platform is taken as LUR, not as unknown.
    if (!hSession)
        return SA_PLATFORM_LUR;
    // The block is freed through FreeResult on every path after the call.
    auto *pBlock = static_cast<QV3_RESULT *>(std::calloc(1, sizeof(QV3_RESULT)));
    if (!pBlock)
        return SA_PLATFORM_NONE;
    const int rc = Qv3Ses_QueryPlatform(hSession, 0, pBlock);
    SAPlatform nPlatform = SA_PLATFORM_NONE;
    if (rc != 0) {
        if (pBlock->rc == 0)
            pBlock->rc = rc;
        ReportResult(pBlock);
    } else if (pBlock->data) {
        // The reply text is trimmed and read as "VLTLS<platform>"; for example "VLTLSDOV " gives
        // SA_PLATFORM_DOV.
        CString strPlatform(reinterpret_cast<const char *>(pBlock->data));
        strPlatform.Trim();
        nPlatform = SAPlatformOfKind(strPlatform, "VLTLS");
    }
    FreeResult(pBlock);
    return nPlatform;
}

BOOL CSASession::IsBazLibraryServer()
{
    CSASession *pGlobal = GlobalSession();
    // The library server is asked on each call; the answer is false when there is no shell
    // session.
    return pGlobal && pGlobal->QueryPlatform() == SA_PLATFORM_BAZ;
}

void CSASession::LoadPrivileges(const char *pszPrivs)
{
    m_pPrivileges->SetPrivString(pszPrivs);
}

CString CSASession::GetLanguage() const
{
    // An empty language falls back to that of the shell's session.
    if (m_strLanguage.IsEmpty()) {
        const CSASession *pGlobal = GlobalSession();
        if (pGlobal && pGlobal != this)
            return pGlobal->m_strLanguage;
    }
    return m_strLanguage;
}

UINT CSASession::ReportResult(QV3_RESULT *pResult)
{
    // The message is kept as the last message before it is shown; the message number shown is
    // returned.
    SetLastMessage(new CSAMessage(pResult));
    return m_pLastMessage->ShowApiError();
}

void CSASession::FreeResult(QV3_RESULT *pResult)
{
    CSAApiContext::FreeResultWith(GetHandle(), pResult);
}

void CSASession::ShowLogonStatus(const CSASession &session, CString libServer)
{
    CString strText;
    // Insert %1 is the user ID as kept and %2 is the server as typed.
    strText.FormatMessage(LoadResString(STRING_LOGON_STATUS), session.m_strUserId, libServer);
    if (CSAShellLink *pShell = SAGetShellLink())
        pShell->SetStatusText(strText);
}

// ---- Session-library calls of the index classes -------------------------------------------

template <typename Call> QV3_RESULT *CSASession::RunCall(Call call)
{
    // On success the caller owns the block and must release it with FreeResult; after a failed
    // call the block is reported and freed, and nullptr is returned. Without a handle or memory,
    // nullptr comes back with no message.
    if (!GetHandle())
        return nullptr;
    auto *pBlock = static_cast<QV3_RESULT *>(std::calloc(1, sizeof(QV3_RESULT)));
    if (!pBlock)
        return nullptr;
    const int rc = call(pBlock);
    if (rc == 0)
        return pBlock;
    if (pBlock->rc == 0)
        pBlock->rc = rc;  // the message carries the code the call answered
    ReportResult(pBlock);
    FreeResult(pBlock);
    return nullptr;
}

QV3_RESULT *CSASession::QueryKeyField(int nKeyField)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_QueryKeyField(h, nKeyField, 0, b); });
}

QV3_RESULT *CSASession::ListClassIndexes(int nClass)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_ListClassIndexes(h, nClass, 0, b); });
}

QV3_RESULT *CSASession::QueryIndexClassDefinition(int nKind, int nClass)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_QueryIndexClassDefinition(h, nKind, nClass, 0, b); });
}

QV3_RESULT *CSASession::ProbeIndexClass(int nClass)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_ProbeIndexClass(h, nClass, 0, b); });
}

QV3_RESULT *CSASession::ListIndexClasses(int nSelector)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_ListIndexClasses(h, nSelector, 0, b); });
}

QV3_RESULT *CSASession::ListIndexClassesFor(int nClass)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_ListIndexClassesFor(h, nClass, 0, b); });
}

QV3_RESULT *CSASession::SearchItems(int a1, int a2, int a3, int a4, int a5, int a6, int nAfter,
                                    int nRequest1, int nRequest2, CString strQuery, short nClass)
{
    const QV3HANDLE h = GetHandle();
    if (!h)
        return nullptr;
    const SARecordPtr<QV3_SEARCH> pRequest = SAAllocRecord<QV3_SEARCH>();
    if (!pRequest)
        return nullptr;
    // The query text lives in this local buffer and the request points at it; both stay alive
    // until the call inside RunCall has returned.
    char szQuery[QUERY_TEXT_MAX + 1] = {};
    AfxCopyField(szQuery, sizeof szQuery, strQuery);
    pRequest->cb = sizeof(QV3_SEARCH);
    pRequest->request1 = nRequest1;
    pRequest->request2 = nRequest2;
    pRequest->query = szQuery;
    pRequest->classNo = nClass;
    pRequest->reserved = 0;
    QV3_RESULT *pResult = RunCall([&](QV3_RESULT *b) {
        return Qv3Ses_SearchItems(h, 0, 0, a1, a2, a3, a4, a5, a6, pRequest.get(), nAfter, 0, b);
    });
    return pResult;
}

QV3_RESULT *CSASession::OpenItem(CString strItemId, int nClass, int nMode)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_OpenItem(h, strItemId, nClass, nMode, 0, b); });
}

QV3_RESULT *CSASession::GetItemAttribute(QV3HANDLE hItem, int nAttr)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_GetItemAttribute(h, hItem, nAttr, 0, b); });
}

QV3_RESULT *CSASession::CloseItem(QV3HANDLE hItem, int nFlag)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_CloseItem(h, hItem, nFlag, 0, b); });
}

QV3_RESULT *CSASession::SetItemAttribute(QV3HANDLE hItem, int nAttr, CString strValue)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_SetItemAttribute(h, hItem, nAttr, strValue, 0, b); });
}

QV3_RESULT *CSASession::CreateItem(int nClass, int nAttrCount, const QV3_ATTRVALUE *pAttrs, int nMode)
{
    const QV3HANDLE h = GetHandle();
    return RunCall([&](QV3_RESULT *b) { return Qv3Ses_CreateItem(h, 1, nClass, nAttrCount, pAttrs, nMode, 0, b); });
}
