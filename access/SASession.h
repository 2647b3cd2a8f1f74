// CSASession: the logon to the library server through the session library.
//
// One long-lived session (theApp.m_pSession, "the global session") holds the session handle,
// the logged-on user's ID, password, language and privilege set. Short-lived sessions are
// built on a caller's stack around one session-library call: they have no handle of their
// own and borrow the global session's (GetHandle).
//
// Every call but the logon shows a failure at once (ReportResult) and keeps its message in
// this session; the logon shows nothing and leaves its message in GetLastMessage for the
// logon dialog. Without a handle the calls return NULL (QueryPlatform 0) and call nothing.
// A returned result block belongs to the caller, who releases it with FreeResult.
#pragma once

#include "access/SAPlatform.h"
#include "afxstr.h"
#include "afxtypes.h"
#include "qv3records.h"

class CSAMessage;
class CSAPrivSet;

class CSASession {
public:
    enum : int {
        LOGON_FIELD_MAX = 8,   // characters of a logon buffer (server, user, passwords)
        RC_NO_MEMORY = 5001,   // the logon buffers could not be obtained
        RC_LOGON_INFO = 3355,  // logon succeeded with information (3355, 3356)
        RC_LOGON_INFO2 = 3356,
        STRING_LOGON_STATUS = 33088,
        QUERY_TEXT_MAX = 79,   // characters of a search's query text
    };

    CSASession();
    ~CSASession();  // deletes the message and the privilege set; does not log off
    CSASession(const CSASession &) = delete;
    CSASession &operator=(const CSASession &) = delete;

    // ---- Session management ------------------------------------------------------------
    // Logs on (with changePassword, setting newPassword at the same time). 0, 3355 and 3356
    // count as success. Replaces the handle and the last message whatever the result.
    short Logon(CString userId, CString password, CString newPassword, CString libServer,
                BOOL changePassword);
    // Logs the handle off (the result is not looked at); returns 0. Wipes the password.
    int Logoff();
    // This session's handle; else the global session's (when that is another object); else 0.
    QV3HANDLE GetHandle() const;
    // Upper-cases and trims both strings in place, then confirms the logon with them.
    // The block on success (the caller releases it); NULL after a shown failure or
    // without a handle.
    QV3_RESULT *ConfirmLogon(CString &userId, CString &password);
    // The library server's platform; SA_PLATFORM_NONE when it is unknown or the query failed
    // (shown), SA_PLATFORM_LUR (0) without a handle.
    SAPlatform QueryPlatform();
    // The global session's server is a BAZ server (asks the server at every call).
    static BOOL IsBazLibraryServer();
    void LoadPrivileges(const char *pszPrivs);
    CSAPrivSet *GetPrivileges() const { return m_pPrivileges; }
    CString GetUserId() const { return m_strUserId; }
    CString GetPassword() const { return m_strPassword; }
    // The user's language; for a temporary session without one, the global session's.
    CString GetLanguage() const;
    CSAMessage *GetLastMessage() const { return m_pLastMessage; }
    // Keeps a message built from the block as the last message and shows it
    // (CSAMessage::ShowApiError); returns the message number shown.
    UINT ReportResult(QV3_RESULT *pResult);
    // Releases the block's data (release call with a handle, else free), then the block.
    void FreeResult(QV3_RESULT *pResult);
    // Status pane 1 of the main window: string 33088 with the user ID and the server.
    static void ShowLogonStatus(const CSASession &session, CString libServer);

    // ---- Session-library calls of the index classes ---------------------------------------
    QV3_RESULT *QueryKeyField(int nKeyField);
    QV3_RESULT *ListClassIndexes(int nClass);
    // Reply kind 1 when a record is present; data: the QV3_INDEXCLASS record.
    QV3_RESULT *QueryIndexClassDefinition(int nKind, int nClass);
    QV3_RESULT *ProbeIndexClass(int nClass);
    QV3_RESULT *ListIndexClasses(int nSelector);
    QV3_RESULT *ListIndexClassesFor(int nClass);
    // data: the first hit's item ID.
    QV3_RESULT *SearchItems(int a1, int a2, int a3, int a4, int a5, int a6, int nAfter,
                            int nRequest1, int nRequest2, CString strQuery, short nClass);
    // data: the opened item's handle; keep the block until CloseItem.
    QV3_RESULT *OpenItem(CString strItemId, int nClass, int nMode);
    QV3_RESULT *GetItemAttribute(QV3HANDLE hItem, int nAttr);
    QV3_RESULT *CloseItem(QV3HANDLE hItem, int nFlag);
    QV3_RESULT *SetItemAttribute(QV3HANDLE hItem, int nAttr, CString strValue);
    QV3_RESULT *CreateItem(int nClass, int nAttrCount, const QV3_ATTRVALUE *pAttrs, int nMode);

    // Fields, in this order.
    CString m_strUserId;                  // trimmed, upper case; empty before logon
    CString m_strPassword;                // in use (the new one after a change); wiped at logoff
    QV3HANDLE m_hSession = 0;             // 0 in a new or temporary session
    CSAMessage *m_pLastMessage = nullptr; // owned: the last logon's or failed call's message
    CString m_strLanguage;
    CSAPrivSet *m_pPrivileges = nullptr;  // owned

private:
    void SetLastMessage(CSAMessage *pMessage);
    // The shape of the session-library calls: no handle -> NULL; a new zeroed block; the
    // call; 0 -> the block, else ReportResult, FreeResult, NULL.
    template <typename Call> QV3_RESULT *RunCall(Call call);
};
