/*
 * Keeps privilege sets as 400-character strings of '0' and '1' that CSAApiContext reads and
 * writes, and moves them between that string, a QV3_PRIVSET record and the server. A set starts
 * with default privileges, is filled by ReadRecord (from RefreshFromServer or the container's
 * list), is edited through the installed editor function, and goes back through Create and
 * BuildRecord. The grant-only HasPriv/SetPriv accessors are generated from SA_PRIV_NUMBERS, and a
 * higher level in a group cascades to the lower ones. The container lists every set and can drop
 * those that grant more than the session user's own set.
 */
#include "model/SAPrivSet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "access/SAApiContext.h"
#include "access/SAMessage.h"

// ---------------------------------------------------------------------------------------
// The session's privilege set

namespace {
// Both hooks stay NULL until the application installs them; SAGetSessionPrivSet and Edit check for
// NULL before calling.
SASessionPrivSetProvider g_pfnSessionPrivSet = NULL;
SAPrivSetEditor g_pfnPrivSetEditor = NULL;
}

// std::exchange stores the new provider and returns the old one, so a caller can put it back
// later; passing NULL removes the provider.
SASessionPrivSetProvider SASetSessionPrivSetProvider(SASessionPrivSetProvider pfnProvider)
{
    return std::exchange(g_pfnSessionPrivSet, pfnProvider);
}

CSAPrivSet *SAGetSessionPrivSet()
{
    return g_pfnSessionPrivSet != NULL ? g_pfnSessionPrivSet() : NULL;
}

SAPrivSetEditor SASetPrivSetEditor(SAPrivSetEditor pfnEditor)
{
    return std::exchange(g_pfnPrivSetEditor, pfnEditor);
}

// ---------------------------------------------------------------------------------------
// CSAPrivSet

CSAPrivSet::CSAPrivSet()
{
    // m_szPrivs is already all zeros from its member initializer when SetDefaultPrivs writes into
    // it.
    SetDefaultPrivs();
    InitType();
}

CSAPrivSet::CSAPrivSet(int nImage, LPCTSTR pszName)
{
    // nImage goes into m_nNumber, and the name is stored as given, not upper-cased here.
    m_nNumber = nImage;
    m_strName = pszName;
    SetDefaultPrivs();
    InitType();
}

CSAPrivSet::~CSAPrivSet() = default;

void CSAPrivSet::InitType()
{
    m_nFlags = 0;
    m_nTypeCode = SA_TYPE_PRIVSET;
}

void CSAPrivSet::SetPrivString(const char *pszPrivs)
{
    // The copy is bounded by the size of the 401-byte buffer.
    AfxCopyField(m_szPrivs, sizeof(m_szPrivs), pszPrivs);
}

void CSAPrivSet::SetDefaultPrivs()
{
    CSAApiContext ctx;
    ctx.SetPrivilege(m_szPrivs, 0);
    ctx.SetPrivilege(m_szPrivs, 140);
}

void CSAPrivSet::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    // The cast assumes pSource really is a CSAPrivSet; the base copy runs first, then description,
    // privileges and flags follow.
    const CSAPrivSet *pSet = static_cast<const CSAPrivSet *>(pSource);
    m_strDescription = pSet->m_strDescription;
    SetPrivString(pSet->m_szPrivs);
    m_nFlags = pSet->m_nFlags;
}

CSAObject *CSAPrivSet::NewLike()
{
    return EditAsCopy(new CSAPrivSet);
}

SARecordPtr<QV3_PRIVSET> CSAPrivSet::BuildRecord()
{
    SARecordPtr<QV3_PRIVSET> pRecord = SAAllocRecord<QV3_PRIVSET>();
    // An empty pointer is returned unchanged, and Create reports it as MSG_NO_MEMORY.
    if (!pRecord)
        return pRecord;
    AfxCopyField(pRecord->name, sizeof(pRecord->name), m_strName);
    AfxCopyField(pRecord->privs, sizeof(pRecord->privs), m_szPrivs);
    AfxCopyField(pRecord->description, sizeof(pRecord->description), m_strDescription);
    pRecord->flags = m_nFlags;
    // cb carries the record's own size.
    pRecord->cb = sizeof(QV3_PRIVSET);
    return pRecord;
}

void CSAPrivSet::ReadRecord(const QV3_PRIVSET *pRecord)
{
    // The name is left alone here; only description, flags and privileges come from the record.
    m_strDescription = AfxReadTrimmedField(pRecord->description, sizeof(pRecord->description));
    m_nFlags = pRecord->flags;
    // The privileges straight from the record's field (which may lack its NUL), at most
    // 400 of them, the rest of the string zero-filled as SetPrivString leaves it.
    const size_t nPrivs = strnlen(pRecord->privs, std::min(sizeof(pRecord->privs), size_t(PRIVS_LENGTH)));
    // Example: a field holding "1101" and then a NUL gives nPrivs 4, so four characters are copied
    // and the remaining 397 bytes are zeroed.
    std::memcpy(m_szPrivs, pRecord->privs, nPrivs);
    std::memset(m_szPrivs + nPrivs, 0, sizeof(m_szPrivs) - nPrivs);
}

int CSAPrivSet::RefreshFromServer()
{
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.QueryPrivSets(m_strName);
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    // A result without data still counts as success (0) and leaves the set as it was; the result
    // is freed either way.
    if (pResult->data != 0)
        ReadRecord(reinterpret_cast<const QV3_PRIVSET *>(pResult->data));
    ctx.FreeResult(pResult);
    return 0;
}

int CSAPrivSet::Edit(CWnd *)
{
    if (!m_bNew) {
        // The name is upper-cased before the lookup, so a set opened by a mixed-case name is
        // queried in upper case.
        UpperText(m_strName);
        // A failed refresh ends Edit with -1 before any editor runs; a new set skips the query.
        if (RefreshFromServer() != 0)
            return -1;
    }
    // The privilege-set sheet (CSAWpriv) runs the set; without it nothing opens.
    if (g_pfnPrivSetEditor == NULL)
        return -1;
    return g_pfnPrivSetEditor(this);
}

int CSAPrivSet::Create()
{
    // The record holds 26 characters of name and 254 of description: longer text is
    // refused with its message rather than cut on the way to the server.
    int nRefused = 0;
    // Only the first failing check is reported: a 30-character name with a 300-character
    // description shows only MSG_NAME_INVALID.
    if (m_strName.GetLength() > NAME_LENGTH)
        nRefused = MSG_NAME_INVALID;
    else if (m_strDescription.GetLength() > DESCRIPTION_LENGTH)
        nRefused = MSG_DESCRIPTION_TOO_LONG;
    if (nRefused != 0) {
        CSAMessage msg;
        msg.ShowId(static_cast<WORD>(nRefused));
        return nRefused;
    }
    CSAApiContext ctx;
    // The change-privilege exit runs on the privilege string before anything is built; any
    // non-zero code ends Create with that code.
    int rc = ctx.CallChangePrivExit(m_szPrivs, m_hWndMain, m_hWndSheet);
    if (rc != 0)
        return rc;
    const SARecordPtr<QV3_PRIVSET> pRecord = BuildRecord();
    if (!pRecord) {
        CSAMessage msg;
        msg.ShowId(MSG_NO_MEMORY);
        return MSG_NO_MEMORY;
    }
    // The server's return code for the new record goes through MarkCreated, and Create returns
    // that result.
    return MarkCreated(ctx.CreatePrivSet(pRecord.get()));
}

int CSAPrivSet::Delete()
{
    // The comparison is exact, so only these two spellings are refused; any other name goes
    // straight to DeletePrivSet.
    if (m_strName == "VLTRESERVED" || m_strName == "MAXPRIVS") {
        CSAMessage msg;
        msg.SetStyle(MB_ICONSTOP);
        msg.ShowId(MSG_BUILTIN_SET);
        return MSG_BUILTIN_SET;
    }
    CSAApiContext ctx;
    return ctx.DeletePrivSet(m_strName);
}

int CSAPrivSet::TestPriv(int n)
{
    CSAApiContext ctx;
    return ctx.TestPrivilege(m_szPrivs, n);
}

void CSAPrivSet::GrantPriv(int n, BOOL bGrant)
{
    if (!bGrant)
        return;   // an accessor never takes a privilege away
    CSAApiContext ctx;
    ctx.SetPrivilege(m_szPrivs, n);
}

// The accessors. Levels of a group grant the lower levels of their group, from the next
// lower level down: A 154 < 155 < 156, B 157 < 158 < 159, C 164 < 165 < 166 < 167.
#define SA_DEFINE_HASPRIV(n)                                                               \
    int CSAPrivSet::HasPriv##n() { return TestPriv(n); }
// One HasPriv<n> per number in SA_PRIV_NUMBERS, each forwarding to TestPriv(n), so the header's
// declarations and these bodies come from the same list.
SA_PRIV_NUMBERS(SA_DEFINE_HASPRIV)
#undef SA_DEFINE_HASPRIV

int CSAPrivSet::HasPrivNumber(int n)
{
    // The cases come from the same list, so a number added to SA_PRIV_NUMBERS gets its case here;
    // any other number, such as 109 or 140, answers 0.
    switch (n) {
#define SA_HASPRIV_CASE(k)                                                                 \
    case k: return HasPriv##k();
        SA_PRIV_NUMBERS(SA_HASPRIV_CASE)
#undef SA_HASPRIV_CASE
    default: return 0;
    }
}

void CSAPrivSet::RevokePriv(int n)
{
    // Only positions inside the string's current length change: with a 141-character string,
    // RevokePriv(150) leaves it alone, and a negative n is ignored.
    if (n >= 0 && size_t(n) < strnlen(m_szPrivs, sizeof(m_szPrivs)))
        m_szPrivs[n] = '0';
}

// The extra statements run after the grant; with bGrant FALSE, GrantPriv returns at once and so
// does every cascaded call, so nothing changes.
#define SA_DEFINE_SETPRIV(n, ...)                                                          \
    void CSAPrivSet::SetPriv##n(BOOL bGrant)                                               \
    {                                                                                      \
        GrantPriv(n, bGrant);                                                              \
        __VA_ARGS__                                                                        \
    }
// SetPriv167(TRUE) grants 167, then calls SetPriv166 (which grants 166, 165 and 164), then 165 and
// 164 again, so the lower levels are granted more than once.
SA_DEFINE_SETPRIV(1)
SA_DEFINE_SETPRIV(2)
SA_DEFINE_SETPRIV(3)
SA_DEFINE_SETPRIV(4)
SA_DEFINE_SETPRIV(5)
SA_DEFINE_SETPRIV(6)
SA_DEFINE_SETPRIV(7)
SA_DEFINE_SETPRIV(100)
SA_DEFINE_SETPRIV(101)
SA_DEFINE_SETPRIV(102)
SA_DEFINE_SETPRIV(103)
SA_DEFINE_SETPRIV(104)
SA_DEFINE_SETPRIV(105)
SA_DEFINE_SETPRIV(106)
SA_DEFINE_SETPRIV(107)
SA_DEFINE_SETPRIV(108)
SA_DEFINE_SETPRIV(110)
SA_DEFINE_SETPRIV(111)
SA_DEFINE_SETPRIV(112)
SA_DEFINE_SETPRIV(150)
SA_DEFINE_SETPRIV(151)
SA_DEFINE_SETPRIV(152)
SA_DEFINE_SETPRIV(153)
SA_DEFINE_SETPRIV(154)
SA_DEFINE_SETPRIV(155, SetPriv154(bGrant);)
SA_DEFINE_SETPRIV(156, SetPriv155(bGrant); SetPriv154(bGrant);)
SA_DEFINE_SETPRIV(157)
SA_DEFINE_SETPRIV(158, SetPriv157(bGrant);)
SA_DEFINE_SETPRIV(159, SetPriv158(bGrant); SetPriv157(bGrant);)
SA_DEFINE_SETPRIV(160)
SA_DEFINE_SETPRIV(161)
SA_DEFINE_SETPRIV(162)
SA_DEFINE_SETPRIV(163)
SA_DEFINE_SETPRIV(164)
SA_DEFINE_SETPRIV(165, SetPriv164(bGrant);)
SA_DEFINE_SETPRIV(166, SetPriv165(bGrant); SetPriv164(bGrant);)
SA_DEFINE_SETPRIV(167, SetPriv166(bGrant); SetPriv165(bGrant); SetPriv164(bGrant);)
SA_DEFINE_SETPRIV(168)
SA_DEFINE_SETPRIV(169)
SA_DEFINE_SETPRIV(170)
SA_DEFINE_SETPRIV(171)
SA_DEFINE_SETPRIV(172)
SA_DEFINE_SETPRIV(173)
SA_DEFINE_SETPRIV(174)
SA_DEFINE_SETPRIV(175)
SA_DEFINE_SETPRIV(176)
SA_DEFINE_SETPRIV(177)
SA_DEFINE_SETPRIV(178)
#undef SA_DEFINE_SETPRIV

// ---------------------------------------------------------------------------------------
// CSAPrivSetContainer

QV3_RESULT *CSAPrivSetContainer::Query(CSAApiContext &ctx, CSAObjServer *)
{
    // A NULL name asks for the sets without naming one; FillFromRecords turns the result into
    // items.
    return ctx.QueryPrivSets(NULL);
}

int CSAPrivSetContainer::Load()
{
    return LoadListed();
}

void CSAPrivSetContainer::FillFromRecords(QV3_RESULT *pResult)
{
    // Each record becomes a CSAPrivSet keyed by its name field, and ReadRecord supplies
    // description, flags and privileges.
    FillItems<CSAPrivSet>(pResult, kNameField,
                          [](CSAPrivSet &set, const QV3_PRIVSET &record) { set.ReadRecord(&record); });
}

BOOL CSAPrivSetContainer::RemoveBeyondUser()
{
    CSAPrivSet *pUser = SAGetSessionPrivSet();
    if (pUser == NULL)
        return FALSE;
    const char *pszUser = pUser->GetPrivString();
    // Scans the user's string up to its NUL; each '0' position removes every set that holds '1'
    // there. Example: for a user with "1101" and a set with "0011", the user has '0' at position 2
    // and the set has '1', so the set is removed.
    for (int i = 0; i <= CSAPrivSet::PRIVS_LENGTH && pszUser[i] != '\0'; ++i) {
        if (pszUser[i] != '0')
            continue;
        POSITION pos = GetStartPosition();
        while (pos != NULL) {
            CString strKey;
            CObject *pValue = NULL;
            GetNextAssoc(pos, strKey, pValue);   // pos now names the following entry
            const char *pszSet = static_cast<CSAPrivSet *>(pValue)->GetPrivString();
            // The length check keeps i inside a shorter set string; a set too short to reach
            // position i is kept.
            if (strnlen(pszSet, CSAPrivSet::PRIVS_LENGTH + 1) > size_t(i) && pszSet[i] == '1')
                RemoveByName(strKey);
        }
    }
    // TRUE once the scan has run, even when nothing was removed.
    return TRUE;
}
