#include "access_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <regex>

namespace access_test {

namespace {

void CopyLogonBuffer(char (&buffer)[9], const char *text)
{
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, text, std::min(std::strlen(text), sizeof buffer - 1));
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
    m_hSession = result.data;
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
    m_hSession = 0;
}

QV3_RESULT *LoggedOnSession::ConfirmLogon(CString &userId, CString &password)
{
    userId.MakeUpper().TrimRight().TrimLeft();
    password.MakeUpper().TrimRight().TrimLeft();
    if (!m_hSession)
        return nullptr;
    QV3_RESULT *pResult = CSAApiContext::AllocResult();
    pResult->cb = 0;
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
    ASSERT_EQ(m_session.Logon(qv3test::kAdminUser, qv3test::kAdminPassword), 0);
    SASetSessionLink(&m_session);
    qv3test::ClearCallLog();
}

void AccessTest::TearDown()
{
    SASetSessionLink(nullptr);
    m_session.Logoff();
    std::string report;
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
    static const std::regex fixture(R"(MSG (\d+) \[(.*)\] \[(.*)\])");
    std::vector<ShownMessage> shown;
    const auto &boxes = m_boxes->messageBoxes;
    for (; m_nTaken < boxes.size(); ++m_nTaken) {
        ShownMessage m;
        m.text = boxes[m_nTaken].text.str();
        m.style = boxes[m_nTaken].style;
        m.noted = boxes[m_nTaken].messageId;
        std::smatch match;
        if (std::regex_match(m.text, match, fixture)) {
            m.number = std::stoi(match[1]);
            m.arg1 = match[2];
            m.arg2 = match[3];
        }
        shown.push_back(m);
    }
    return shown;
}

void AccessTest::AnswerNext(int button)
{
    m_boxes->ScriptMessageBox(button);
}

} // namespace access_test
