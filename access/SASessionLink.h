// The application's library-server session, as the access layer sees it.
//
// The access layer needs four things from the session object that the application keeps
// (theApp.m_pSession): its handle, which every library-server wrapper passes first; the
// logged-on user's ID and password, which the storage-management logon and the
// privilege-set user exit pass on; and the confirm-logon call, which a Yes to the
// logon-confirmation questions sends. The session registers itself here when it is
// created and unregisters when it is deleted:
//
//     class CSAAppSessionLink : public CSASessionLink { ... forwards to theApp.m_pSession ... };
//     SASetSessionLink(&link);     // after m_pSession = new CSASession
//     SASetSessionLink(NULL);      // before delete m_pSession
//
// With nothing registered there is no session object: GetSessionHandle gives 0, so every
// library-server wrapper that passes a handle returns at once without a call or a message.
#pragma once

#include "afxstr.h"
#include "qv3records.h"

class CSASessionLink {
public:
    virtual ~CSASessionLink() = default;

    // The session handle; 0 while nobody is logged on.
    virtual QV3HANDLE GetHandle() = 0;
    // Copies of the logged-on user's ID and password.
    virtual CString GetUserId() = 0;
    virtual CString GetPassword() = 0;
    // Upper-cases and trims both strings in place, then confirms the logon with them.
    // Returns the result block on success (the caller releases it with FreeResult), or NULL
    // (the failure has been shown, or there was no handle and nothing was called).
    virtual QV3_RESULT *ConfirmLogon(CString &userId, CString &password) = 0;
};

// The registered session of the application, NULL when there is none.
CSASessionLink *SAGetSessionLink();
// Registers the application's session (NULL unregisters). Returns the previous one.
CSASessionLink *SASetSessionLink(CSASessionLink *pLink);
