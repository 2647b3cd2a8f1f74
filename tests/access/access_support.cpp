/*
 * Sets up the shared access-test fixture. LoggedOnSession logs on through the session library with
 * 9-byte name buffers, and the code under test uses it as its session link. AccessTest builds the
 * store, message fixture and box recorder, logs on as administrator and registers the session. On
 * tear-down it undoes this in reverse order and checks the ledger. TakeMessages turns each
 * recorded box into a ShownMessage once, parsing fixture texts.
 */
#include "access_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace access_test {

namespace {

void CopyLogonBuffer(char (&buffer)[9], const char *text)
{
    // The buffer is zeroed and at most 8 bytes are copied, so it always ends in a terminator; a
    // 13-character ID keeps its first 8.
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, text, std::min(std::strlen(text), sizeof buffer - 1));
}

// Takes "MSG N [a] [b]" apart; leaves number -1 for any other text.
void ParseFixtureText(ShownMessage &m)
{
    const std::string &t = m.text;
    if (t.rfind("MSG ", 0) != 0)
        return;
    size_t pos = 4, end = pos;
    // Collects the digits after "MSG "; none found leaves end equal to pos and the text unparsed.
    while (end < t.size() && t[end] >= '0' && t[end] <= '9')
        ++end;
    const size_t open1 = end + 1, close2 = t.size() - 1;
    // After the digits the text must go on with " [" and end with ']'.
    if (end == pos || t.compare(end, 2, " [") != 0 || t.empty() || t[close2] != ']')
        return;
    const size_t middle = t.find("] [", open1);
    if (middle == std::string::npos)
        return;
    // For "MSG 6020 [a] [b]": the digits at 4 to 7 give 6020, open1 is 9, middle is 11, so arg1 is
    // "a" and arg2 is "b".
    m.number = std::stoi(t.substr(pos, end - pos));
    m.arg1 = t.substr(open1 + 1, middle - open1 - 1);
    m.arg2 = t.substr(middle + 3, close2 - middle - 3);
}

} // namespace

int LoggedOnSession::Logon(const char *userId, const char *password)
{
    char server[9], user[9], pass[9];
    CopyLogonBuffer(server, qv3test::kLibServer);
    CopyLogonBuffer(user, userId);
    CopyLogonBuffer(pass, password);
    QV3_RESULT result;
    std::memset(&result, 0, sizeof result);
    const int rc = Qv3Ses_Logon(server, "", user, pass, nullptr, 0, 0, 1, 0, &result);
    // The handle is kept whatever the code, so Logoff later releases it.
    m_hSession = result.data;
    // 3355 and 3356 are also taken as logged on; the user and password are then kept for GetUserId
    // and GetPassword.
    if (rc == 0 || rc == 3355 || rc == 3356) {
        m_strUserId = userId;
        m_strPassword = password;
        QV3_RESULT scratch;
        std::memset(&scratch, 0, sizeof scratch);
        Qv3Buf_FreeReply(m_hSession, reinterpret_cast<void *>(result.count), &scratch);
    }
    return rc;
}

void LoggedOnSession::Logoff()
{
    if (!m_hSession)
        return;
    QV3_RESULT result;
    std::memset(&result, 0, sizeof result);
    Qv3Ses_Logoff(m_hSession, 0, &result);
    // Cleared so that a second Logoff does nothing.
    m_hSession = 0;
}

QV3_RESULT *LoggedOnSession::ConfirmLogon(CString &userId, CString &password)
{
    // The caller's strings are changed in place, upper case and trimmed, even when there is no
    // session.
    userId.MakeUpper().TrimRight().TrimLeft();
    password.MakeUpper().TrimRight().TrimLeft();
    if (!m_hSession)
        return nullptr;
    QV3_RESULT *pResult = CSAApiContext::AllocResult();
    pResult->cb = 0;
    // On success the caller owns the block; otherwise it is freed here and NULL is returned.
    if (Qv3Ses_ConfirmLogon(m_hSession, userId, password, 0, pResult) == 0)
        return pResult;
    CSAApiContext::FreeResult(pResult);
    return nullptr;
}

void AccessTest::SetUp()
{
    m_store = std::make_unique<qv3test::TemporaryStore>();
    m_resources = std::make_unique<CResourceFixture>();
    m_boxes = std::make_unique<CAfxRecorder>();
    // Every test starts logged on as administrator; a failed logon stops the test before it runs.
    ASSERT_EQ(m_session.Logon(qv3test::kAdminUser, qv3test::kAdminPassword), 0);
    SASetSessionLink(&m_session);
    // Cleared after logon, so the logon's own calls never appear in a test's call log.
    qv3test::ClearCallLog();
}

void AccessTest::TearDown()
{
    SASetSessionLink(nullptr);
    m_session.Logoff();
    std::string report;
    // The ledger report is printed when the check fails.
    EXPECT_TRUE(qv3test::LedgerClean(&report)) << report;
    m_boxes.reset();
    m_resources.reset();
    m_store.reset();
}

void AccessTest::WithoutSession()
{
    SASetSessionLink(nullptr);
}

std::vector<ShownMessage> AccessTest::TakeMessages()
{
    std::vector<ShownMessage> shown;
    const auto &boxes = m_boxes->messageBoxes;
    // m_nTaken persists across calls, so each recorded box is returned once, in the order shown.
    for (; m_nTaken < boxes.size(); ++m_nTaken) {
        ShownMessage m;
        m.text = boxes[m_nTaken].text.str();
        m.style = boxes[m_nTaken].style;
        m.noted = boxes[m_nTaken].messageId;
        // Texts that are not fixture messages keep number -1 and empty arguments.
        ParseFixtureText(m);
        shown.push_back(m);
    }
    return shown;
}

void AccessTest::AnswerNext(int button)
{
    m_boxes->ScriptMessageBox(button);
}

} // namespace access_test
