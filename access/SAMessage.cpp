// CSAMessage: loading, formatting and showing message texts, and the three mappings from
// return codes to message numbers.
#include "access/SAMessage.h"

#include "access/SAApiContext.h"
#include "access/SASessionLink.h"
#include "afxres.h"
#include "afxsvc.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Library-server return codes that have a message of their own (ranges include both ends).
struct CodeRange {
    int first;
    int last;
};
const CodeRange kOwnMessageCodes[] = {
    {2004, 2004}, {2005, 2005}, {3024, 3024}, {3354, 3356}, {4600, 4606}, {5001, 5001},
    {6020, 6020}, {6051, 6055}, {6057, 6057}, {6062, 6062}, {6064, 6064}, {6065, 6065},
    {6080, 6087}, {6100, 6100}, {6106, 6106}, {6108, 6111}, {6210, 6213}, {6216, 6216},
    {6219, 6219}, {6220, 6220}, {6223, 6225}, {6227, 6229}, {6235, 6235}, {6243, 6243},
    {6245, 6245}, {6250, 6250}, {6259, 6259}, {6260, 6260}, {6266, 6266}, {6274, 6274},
    {6279, 6279}, {6280, 6280}, {6282, 6282}, {6285, 6285}, {6289, 6289}, {6290, 6290},
    {6292, 6292}, {6293, 6293}, {6296, 6304}, {6307, 6310}, {6316, 6316}, {6322, 6322},
    {7005, 7005}, {7013, 7013}, {7014, 7014}, {7018, 7018}, {7021, 7021}, {7023, 7023},
    {7025, 7025}, {7055, 7055}, {7059, 7059}, {7064, 7066}, {7069, 7073}, {7076, 7084},
    {7086, 7088}, {7091, 7094}, {7097, 7097}, {7105, 7105}, {7117, 7117}, {7207, 7210},
    {7311, 7311}, {7366, 7366}, {7376, 7376}, {7380, 7387}, {7389, 7389}, {7390, 7390},
    {7393, 7399}, {7406, 7406}, {7450, 7450}, {7637, 7640}, {7738, 7738}, {8077, 8077},
    {8125, 8131}, {8179, 8179}, {8183, 8185}, {8233, 8233}, {8234, 8234}, {8248, 8251},
    {8255, 8255}, {8274, 8274}, {8276, 8276}, {8361, 8361}, {8368, 8368}, {8375, 8375},
    {8376, 8376}, {8383, 8383}, {8384, 8384}, {8386, 8389}, {8391, 8391}, {8392, 8392},
    {8396, 8396}, {8397, 8397}, {8403, 8403}, {8405, 8405}, {8408, 8408}, {8409, 8409}, {8410, 8410},
    {8439, 8439}, {8457, 8460}, {8466, 8466}, {8467, 8467}, {8470, 8470}, {8475, 8475},
    {8477, 8477}, {8488, 8488}, {8535, 8535}, {9100, 9100}, {9101, 9101}, {9103, 9105},
    {9124, 9126}, {9128, 9128}, {9129, 9129}, {9136, 9136}, {9139, 9139}, {9942, 9947},
    {9949, 9949}, {9954, 9954}, {9955, 9955}, {9957, 9957}, {9958, 9958}, {9964, 9964},
    {9967, 9967}, {9968, 9968}, {9970, 9970}, {9971, 9971}, {9973, 9975}, {9978, 9978},
    {9980, 9980}, {9982, 9984}, {9988, 9991}, {9993, 9998},
};

// The longest list of object-server names that a message takes from a reply.
constexpr size_t kMaxServersBehind = 1024;

// Numbers in inserts are written as unsigned 32-bit decimals (-1 shows as 4294967295).
CString UnsignedText(int n)
{
    CString s;
    s.Format("%u", static_cast<unsigned>(n));
    return s;
}

bool IsLogonFailureShownAsItself(int rc)
{
    switch (rc) {
    case 3010: case 3011: case 3012: case 3013: case 3020: case 3021: case 3031:
    case 6235: case 6240: case 6243: case 6245: case 6316:
        return true;
    default:
        return false;
    }
}

} // namespace

CSAMessage::CSAMessage() = default;

CSAMessage::CSAMessage(const QV3_RESULT *pResult)
{
    m_bFromResult = TRUE;
    m_nReturnCode = pResult->rc;
    m_nSecondaryCode = pResult->reason;
    m_nExtendedCode = pResult->extRc;
    if (pResult->kind == QV3_REPLY_INUSE && pResult->data) {
        QV3_INUSE report;
        std::memcpy(&report, reinterpret_cast<const void *>(pResult->data), sizeof report);
        if (report.cb == static_cast<int32_t>(sizeof report)) {
            m_bInUseReport = TRUE;
            m_nInUseObjectType = report.objectType;
            m_strInUseObject = CString(report.objectName, static_cast<int>(strnlen(report.objectName, sizeof report.objectName)));
            m_nInUseReferrerType = report.referrerType;
            m_strInUseReferrer =
                CString(report.referrerName, static_cast<int>(strnlen(report.referrerName, sizeof report.referrerName)));
        }
    }
    if (pResult->kind == QV3_REPLY_REFERENCES_BEHIND && pResult->data) {
        const char *pszNames = reinterpret_cast<const char *>(pResult->data);
        m_strServersBehind = CString(pszNames, static_cast<int>(strnlen(pszNames, kMaxServersBehind)));
    }
}

CSAMessage::~CSAMessage() = default;

bool CSAMessage::IsOwnMessageCode(int rc)
{
    const CodeRange *end = std::end(kOwnMessageCodes);
    const CodeRange *it = std::lower_bound(std::begin(kOwnMessageCodes), end, rc,
                                           [](const CodeRange &r, int code) { return r.last < code; });
    return it != end && it->first <= rc;
}

BOOL CSAMessage::LoadId(WORD nId)
{
    m_nMessageId = nId;
    return LoadText();
}

BOOL CSAMessage::LoadText()
{
    CString strText;
    if (AfxLoadMessageText(nullptr, m_nMessageId, &strText)) {
        m_strText = strText;
        return TRUE;
    }
    if (AfxLoadMessageText(nullptr, MSG_NOT_FOUND, &strText)) {
        m_strText = strText;
        return FALSE;
    }
    // The built-in text names the number that was asked for, not the caller's insert.
    m_strText.Format("Error Loading message #%u", static_cast<unsigned>(m_nMessageId));
    return FALSE;
}

void CSAMessage::FormatText()
{
    m_strText = CString::AfxFormatMessageText(m_strText, {AfxMsgArg(m_strArg1.str()), AfxMsgArg(m_strArg2.str())});
}

int CSAMessage::Show()
{
    AfxNoteMessageBoxId(m_nMessageId);
    return AfxMessageBox(m_strText, m_nStyle, m_nHelpId);
}

int CSAMessage::ShowId(WORD nId)
{
    LoadId(nId);
    FormatText();
    return Show();
}

// The problem of a failed data store (reason 8635) in words, from its extended code (a SQLite
// result code: the data folder not writable, full, the catalogue damaged, missing or of an
// unknown format); empty for any other failure.
static CString StoreProblemText(int reason, int ext)
{
    if (reason != 8635)
        return CString();
    switch (ext & 0xFF) {
    case 3:    // SQLITE_PERM
    case 8:    // SQLITE_READONLY
    case 14:   // SQLITE_CANTOPEN
        return LoadResString(33950);
    case 13:   // SQLITE_FULL
        return LoadResString(33951);
    case 11:   // SQLITE_CORRUPT
    case 26:   // SQLITE_NOTADB
        return LoadResString(33952);
    case 12:   // SQLITE_NOTFOUND: the catalogue is missing beside the object servers' stores
        return LoadResString(33953);
    case 24:   // SQLITE_FORMAT
        return LoadResString(33954);
    default:
        return CString();
    }
}

CString CSAMessage::KindPhrase(int nType, const CString &strName)
{
    CString strPhrase;
    if (nType <= 0 || !AfxLoadString(AfxGetResourceHandle(), STR_KIND_PHRASE + static_cast<UINT>(nType), &strPhrase))
        return strName;
    return CString::AfxFormatMessageText(strPhrase, {AfxMsgArg(strName.str())});
}

// A refused delete with the report of what still names the object: the object and its
// referrer, each in the words of its kind; deleting one's own user ID has a message of its own.
UINT CSAMessage::ShowInUse()
{
    if (m_nInUseReferrerType == 0) {
        SetArg1(m_strInUseObject);
        SetArg2(CString());
        LoadId(MSG_IN_USE_BY_LOGON);
    } else {
        SetArg1(KindPhrase(m_nInUseObjectType, m_strInUseObject));
        SetArg2(KindPhrase(m_nInUseReferrerType, m_strInUseReferrer));
        LoadId(MSG_IN_USE_BY);
    }
    FormatText();
    Show();
    return m_nMessageId;
}

UINT CSAMessage::ShowApiError()
{
    if (m_bInUseReport)
        return ShowInUse();
    const int rc = m_nReturnCode;
    const int reason = m_nSecondaryCode;
    const int ext = m_nExtendedCode;
    WORD nId;
    if (rc == CSAApiContext::RC_REFERENCES_BEHIND) {
        // The rename is stored: a warning, which names the servers that follow it later.
        nId = static_cast<WORD>(rc);
        SetArg1(m_strServersBehind);
        SetStyle(MB_ICONEXCLAMATION);
    } else if (IsOwnMessageCode(rc)) {
        nId = static_cast<WORD>(rc);
    } else if (rc == 6056 && m_bFromResult) {
        if (reason == 7018) {
            nId = 8541;
        } else if (reason == 7038) {
            nId = 8536;
        } else if (reason == 7670 && ext == -2292) {
            nId = 8545;
        } else {
            nId = 6056;
            SetArg1(UnsignedText(reason));
            SetArg2(UnsignedText(ext));
        }
    } else if (rc == 6288) {
        if (!m_bFromResult) {
            nId = MSG_API_DEFAULT;
            SetArg1(UnsignedText(rc));
        } else if (reason == 7055) {
            nId = 7055;
        } else if (reason == 8711) {
            nId = 8541;
        } else {
            nId = 6288;
            SetArg1(UnsignedText(reason));
            SetArg2(StoreProblemText(reason, ext));
        }
    } else if (rc == 8415) {
        nId = 8538;
    } else {
        nId = reason == 7311 ? WORD(7311) : WORD(MSG_API_DEFAULT);
        SetArg1(UnsignedText(rc));
    }
    LoadId(nId);
    FormatText();
    Show();
    return m_nMessageId;
}

UINT CSAMessage::ShowStorageError()
{
    if (m_bInUseReport)
        return ShowInUse();
    m_nMessageId = static_cast<WORD>(m_nReturnCode);
    if (!LoadText())
        LoadId(MSG_STORAGE_DEFAULT);
    FormatText();
    Show();
    return m_nMessageId;
}

int CSAMessage::ShowLogonResult(CString &strUserId, CString &strPassword)
{
    const int rc = m_nReturnCode;
    if (IsLogonFailureShownAsItself(rc))
        return ShowId(static_cast<WORD>(rc));
    if (rc >= 3355 && rc <= 3358) {
        SetStyle(MB_ICONINFORMATION);
        return ShowId(static_cast<WORD>(rc));
    }
    // A store failure (6288) reaches here with its reason as the code, since the session
    // replaces 6288 by a non-zero reason: 8635 and 8759 keep their own messages that way too.
    if (rc == 6288 || rc == 8635 || rc == 8759) {
        const int reason = rc == 6288 ? m_nSecondaryCode : rc;
        LoadId(reason == 8635 ? 6734 : reason == 8759 ? 6731 : 6737);
        if (reason == 8635) {
            SetArg1(StoreProblemText(reason, m_nExtendedCode));
            FormatText();
        }
        return Show();
    }
    if (rc == 7213 || rc == 7214) {
        SetStyle(MB_YESNO | MB_ICONEXCLAMATION);
        LoadId(rc == 7213 ? 2712 : 2713);
        const int nButton = Show();
        if (nButton != IDYES)
            return nButton;
        if (CSASessionLink *pSession = SAGetSessionLink())
            CSAApiContext::FreeResult(pSession->ConfirmLogon(strUserId, strPassword));
        return IDYES;
    }
    return ShowId(6737);
}
