// CSAMessage: every message box the system shows. Holds a message number, up to two
// inserts and a style; loads the number's text from the message-text library, puts the
// inserts in and shows it. Also maps the return codes of failed library calls to message
// numbers: ShowApiError (library server), ShowStorageError (storage management) and
// ShowLogonResult (the result of a logon).
#pragma once

#include "afxstr.h"
#include "afxtypes.h"
#include "qv3records.h"

class CSAMessage {
public:
    // Message numbers the mappings use.
    enum : UINT {
        MSG_NOT_FOUND = 8180,        // shown when a number has no text of its own
        MSG_STORAGE_DEFAULT = 8516,  // storage-management return code without a text
        MSG_API_DEFAULT = 8517,      // library-server return code without a message
        MSG_IN_USE_BY = 8560,        // a refused delete with what still names the object
        MSG_IN_USE_BY_LOGON = 8561,  // a refused delete of the user ID one is logged on with
        STR_KIND_PHRASE = 34200,     // + object type code: "<kind> "%1"" (the kind in words)
    };

    CSAMessage();
    // Built from a result block (not NULL): takes its rc, reason and extRc, the report of what
    // still names the object of a refused delete when the block carries one, and the names of
    // the object servers whose references follow a rename later (8411) when it carries those.
    explicit CSAMessage(const QV3_RESULT *pResult);
    virtual ~CSAMessage();

    void SetStyle(UINT nStyle) { m_nStyle = nStyle; }
    void SetArg1(CString strArg) { m_strArg1 = strArg; }
    void SetArg2(CString strArg) { m_strArg2 = strArg; }
    void SetText(CString strText) { m_strText = strText; }

    // Sets the number, then LoadText.
    BOOL LoadId(WORD nId);
    // Loads the text of m_nMessageId: the number itself (TRUE), else text 8180, else the
    // built-in "Error Loading message #<number>" (FALSE for both fallbacks).
    BOOL LoadText();
    // Replaces the text by itself formatted with the inserts %1 and %2.
    void FormatText();
    // Shows the text in a message box of style m_nStyle; returns the button pressed.
    int Show();
    // LoadId, FormatText, Show; returns the button pressed.
    int ShowId(WORD nId);

    // The three mappings; each shows the message and returns what its description says.
    UINT ShowApiError();
    UINT ShowStorageError();
    int ShowLogonResult(CString &strUserId, CString &strPassword);

    // True when rc is one of the library-server return codes shown as their own message.
    static bool IsOwnMessageCode(int rc);
    // An object of a kind in words, e.g. key field "CUSTNO" (the kind's phrase string; the bare
    // name for a kind without one).
    static CString KindPhrase(int nType, const CString &strName);
    // Whether the message carries a report of what names the object of a refused delete.
    BOOL HasInUseReport() const { return m_bInUseReport; }

    int GetReturnCode() const { return m_nReturnCode; }
    int GetSecondaryCode() const { return m_nSecondaryCode; }
    int GetExtendedCode() const { return m_nExtendedCode; }
    WORD GetMessageId() const { return m_nMessageId; }
    const CString &GetText() const { return m_strText; }
    UINT GetStyle() const { return m_nStyle; }

    // Fields, in this order.
    BOOL m_bFromResult = FALSE;  // built from a result block
    CString m_strArg2;           // insert %2
    CString m_strArg1;           // insert %1
    UINT m_nHelpId = 0;          // help context of the message box; always 0
    UINT m_nStyle = MB_ICONSTOP; // message-box style
    CString m_strText;           // the loaded and formatted text
    WORD m_nMessageId = 0;       // number of the text in the message-text library
    int m_nExtendedCode = 0;     // the block's extRc
    int m_nSecondaryCode = 0;    // the block's reason
    int m_nReturnCode = 0;       // the block's rc
    // The report of a refused delete (QV3_INUSE): the object and what still names it.
    BOOL m_bInUseReport = FALSE;
    int m_nInUseObjectType = 0;
    CString m_strInUseObject;
    int m_nInUseReferrerType = 0;  // 0: the caller's own logon
    CString m_strInUseReferrer;
    // The object servers whose server references follow a rename when they are next opened
    // (reply of 8411), ", " between them; empty without that reply.
    CString m_strServersBehind;

private:
    // Shows the report of a refused delete; returns the message number shown.
    UINT ShowInUse();
};
