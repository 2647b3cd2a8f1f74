/*
 * Implements the session and recorded rungs. TestSession logs on to the library server through the
 * session library. LoggedOnTest registers it as the access layer's session link around each test.
 * RecordedTest adds the resource fixture and the recorder, and turns recorded message boxes into
 * ShownMessage values. SetUp runs the store, then the logon, then clears the call log, so
 * ExpectOneCall sees only calls made by the test body; TearDown unwinds in reverse order.
 * RecordedTest keeps a cursor into the recorder's boxes, so each take returns only boxes shown
 * since the previous one.
 */
#include "support/session_fixture.h"

#include "access/SAApiContext.h"
#include "afxtest.h"
#include "qv3api.h"

#include <algorithm>
#include <cstring>

namespace vlt_test {

void ExpectOneCall(const char *function, QV3HANDLE handle, const std::vector<std::string> &args)
{
    const auto calls = qv3test::CallsTo(function);
    ASSERT_EQ(calls.size(), 1u);
    // The handle is compared as the decimal text that std::to_string makes of it.
    EXPECT_EQ(calls[0].arg(0), std::to_string(handle));
    // Recorded arguments include the handle, so args {"A", "*"} requires exactly three.
    ASSERT_EQ(calls[0].args.size(), args.size() + 1) << calls[0].text();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "*") {
            EXPECT_EQ(calls[0].arg(i + 1), args[i]) << calls[0].text();
        }
    }
}

namespace {

void CopyLogonBuffer(char (&buffer)[9], const char *text)
{
    std::memset(buffer, 0, sizeof buffer);
    // Copies at most 8 characters and zero-fills the rest, so the buffer always ends in a zero:
    // "ABCDEFGHIJ" becomes "ABCDEFGH".
    std::memcpy(buffer, text, std::min(std::strlen(text), sizeof buffer - 1));
}

// Takes "MSG N [a] [b]" apart; leaves number -1 for any other text.
void ParseFixtureText(ShownMessage &m)
{
    const std::string &t = m.text;
    if (t.rfind("MSG ", 0) != 0)
        return;
    size_t pos = 4, end = pos;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9')
        ++end;
    const size_t open1 = end + 1, close2 = t.size() - 1;
    // "MSG 8560 [x] [y]" gives pos 4, end 8, open1 9 (the first '[') and close2 15. It is rejected
    // when no digits follow "MSG ", when " [" does not follow them, or when the text does not end
    // in ']'.
    if (end == pos || t.compare(end, 2, " [") != 0 || t[close2] != ']')
        return;
    // Splits at the first "] [", so an argument that itself contains "] [" is cut there. In the
    // example, middle is 11, arg1 is substr(10, 1) = "x" and arg2 is substr(14, 1) = "y".
    const size_t middle = t.find("] [", open1);
    if (middle == std::string::npos)
        return;
    m.number = std::stoi(t.substr(pos, end - pos));
    m.arg1 = t.substr(open1 + 1, middle - open1 - 1);
    m.arg2 = t.substr(middle + 3, close2 - middle - 3);
}

} // namespace

// ---- TestSession ---------------------------------------------------------------------------

int TestSession::Logon(const char *userId, const char *password)
{
    // Logs off first, so a repeated logon replaces the earlier session instead of leaving it open.
    Logoff();
    char server[9], user[9], pass[9];
    CopyLogonBuffer(server, qv3test::kLibServer);
    CopyLogonBuffer(user, userId);
    CopyLogonBuffer(pass, password);
    QV3_RESULT result;
    std::memset(&result, 0, sizeof result);
    const int rc = Qv3Ses_Logon(server, "", user, pass, nullptr, 0, 0, 1, 0, &result);
    // Return codes 3355 and 3356 are kept as logged on too. Any other nonzero code leaves the
    // handle 0 and the stored user and password unchanged.
    if (rc == 0 || rc == 3355 || rc == 3356) {
        m_hSession = QV3HANDLE(result.data);
        m_strUserId = userId;
        m_strPassword = password;
        // The reply that count points to is freed at once, using the new handle.
        if (result.count != 0) {
            QV3_RESULT scratch;
            std::memset(&scratch, 0, sizeof scratch);
            Qv3Buf_FreeReply(m_hSession, reinterpret_cast<void *>(result.count), &scratch);
        }
    }
    return rc;
}

void TestSession::Logoff()
{
    // Does nothing when not logged on, which also makes the destructor's call harmless.
    if (!m_hSession)
        return;
    QV3_RESULT result;
    std::memset(&result, 0, sizeof result);
    Qv3Ses_Logoff(m_hSession, 0, &result);
    m_hSession = 0;
}

QV3_RESULT *TestSession::ConfirmLogon(CString &userId, CString &password)
{
    // Both strings are changed in place, so the caller sees upper-cased, trimmed values even when
    // NULL comes back.
    userId.MakeUpper().TrimRight().TrimLeft();
    password.MakeUpper().TrimRight().TrimLeft();
    if (!m_hSession)
        return nullptr;
    QV3_RESULT *pResult = CSAApiContext::AllocResult();
    pResult->cb = 0;
    // On success the caller gets the block allocated above; on failure it is freed here.
    if (Qv3Ses_ConfirmLogon(m_hSession, userId, password, 0, pResult) == 0)
        return pResult;
    CSAApiContext::FreeResult(pResult);
    return nullptr;
}

// ---- LoggedOnTest --------------------------------------------------------------------------

void LoggedOnTest::SetUp()
{
    StoreTest::SetUp();
    LogOn();
    // Cleared after the logon, so the logon's own calls never appear in the log.
    qv3test::ClearCallLog();
}

void LoggedOnTest::TearDown()
{
    LogOff();
    StoreTest::TearDown();
}

void LoggedOnTest::LogOn()
{
    // A failed logon returns before the link is set, leaving the access layer's previous link in
    // place.
    ASSERT_EQ(m_session.Logon(), 0);
    SASetSessionLink(&m_session);
}

void LoggedOnTest::LogOff()
{
    // Unregisters only if the link is still this session, so a link another test installed is not
    // cleared.
    if (SAGetSessionLink() == &m_session)
        SASetSessionLink(nullptr);
    m_session.Logoff();
}

void LoggedOnTest::WithoutSession()
{
    SASetSessionLink(nullptr);
}

void LoggedOnTest::DefineServer(const char *name)
{
    QV3_OBJSERVER record;
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof record;
    AfxCopyField(record.name, sizeof record.name, name);
    record.kind = ' ';
    CSAApiContext ctx;
    ASSERT_EQ(ctx.ApplyObjServer(&record, "", CSAApiContext::ACTION_CREATE), 0) << name;
}

void LoggedOnTest::WriteMixedServerList()
{
    WriteServerList({{"VLTLIB01", "VLTLSDOV"},
                     {"OSDOV01", "VLTOSDOV"},
                     {"OSKEP01", "VLTOSKEP"},
                     {"OSLUR01", "VLTOSLUR"},
                     {"OSBAZ01", "VLTOSBAZ"},
                     {"LIBTWIN", "VLTLSKEP"},
                     {"OSODD", "VLTOSXYZ"}});
    // OSNOLIST is defined in the catalogue but absent from the list. The other three are both
    // listed and defined.
    for (const char *name : {"OSBAZ01", "LIBTWIN", "OSODD", "OSNOLIST"})
        DefineServer(name);
}

// ---- RecordedTest --------------------------------------------------------------------------

void RecordedTest::SetUp()
{
    LoggedOnTest::SetUp();
    m_resources = std::make_unique<CResourceFixture>();
    m_recorder = std::make_unique<CAfxRecorder>();
    // The words of each kind for the in-use message: "type N <%1>".
    for (int type = 1; type <= 28; ++type)
        m_resources->SetString(34200 + type, CString(("type " + std::to_string(type) + " <%1>").c_str()));
}

std::string RecordedTest::InUsePhrase(int type, const std::string &name)
{
    return "type " + std::to_string(type) + " <" + name + ">";
}

void RecordedTest::ExpectInUseMessage(int objectType, const std::string &object, int referrerType,
                                      const std::string &referrer)
{
    // Takes every untaken box, so an earlier box the test never took also counts against the
    // single one expected.
    const std::vector<ShownMessage> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 8560) << shown[0].text;
    EXPECT_EQ(shown[0].arg1, InUsePhrase(objectType, object));
    EXPECT_EQ(shown[0].arg2, InUsePhrase(referrerType, referrer));
}

void RecordedTest::TearDown()
{
    // Checked before the scripts are dropped; dropping them keeps leftovers out of the next test.
    EXPECT_EQ(AfxTestPendingModalScripts(), 0) << "a modal script was left unused";
    AfxTestDropModalScripts();
    m_recorder.reset();
    m_resources.reset();
    if (m_hPackedResources)
        FreeLibrary(m_hPackedResources);
    m_hPackedResources = nullptr;
    LoggedOnTest::TearDown();
}

void RecordedTest::UsePackedResources()
{
    // Loaded once per fixture; later calls reuse the handle.
    if (!m_hPackedResources)
        m_hPackedResources = LoadLibrary("vltlom.dll");
    ASSERT_NE(m_hPackedResources, nullptr) << "the packed resource library lies beside the tests";
    m_resources->SetFallback(m_hPackedResources);
}

std::vector<int> RecordedTest::TakeMessageNumbers()
{
    std::vector<int> numbers;
    for (const ShownMessage &m : TakeMessages())
        numbers.push_back(int(m.noted));
    return numbers;
}

std::vector<ShownMessage> RecordedTest::TakeMessages()
{
    std::vector<ShownMessage> shown;
    const auto &boxes = m_recorder->messageBoxes;
    // The cursor moves past each box, so a box is never returned twice.
    for (; m_nTakenBoxes < boxes.size(); ++m_nTakenBoxes) {
        ShownMessage m;
        m.text = boxes[m_nTakenBoxes].text.str();
        m.style = boxes[m_nTakenBoxes].style;
        m.noted = boxes[m_nTakenBoxes].messageId;
        ParseFixtureText(m);
        shown.push_back(m);
    }
    return shown;
}

} // namespace vlt_test
