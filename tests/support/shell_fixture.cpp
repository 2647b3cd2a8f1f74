/*
 * Implements the shell rung. TestShell, installed as the shell link, holds the loaded
 * object-server container and the context server. ShellTest installs it, together with a session
 * link, a privilege-set provider and the privilege-set editor, before the lower rungs set up, and
 * restores each after they tear down. Subclasses whose OwnsShell is false skip installing and
 * restoring. ShellTest's LogOn and LogOff replace the second rung's and log on a CSASession of
 * their own. The provider is a captureless lambda, so it reaches the running fixture through a
 * file-level pointer set only while a ShellTest owns the shell.
 */
#include "support/shell_fixture.h"

#include "access/SAApiContext.h"
#include "library/SAWpriv.h"
#include "model/SAPrivSet.h"
#include "storage/SAObjServer.h"

#include <string>

namespace vlt_test {

namespace {

// The privilege numbers a privilege string holds (0 to 179).
constexpr size_t kPrivilegeNumbers = 180;

// The fixture whose session the privilege-set provider answers with.
ShellTest *g_pCurrentShellTest = nullptr;

} // namespace

// ---- TestShell -----------------------------------------------------------------------------

void TestShell::RebuildServerTree()
{
    // Every request is counted, but servers are reloaded only when already loaded, so a rebuild
    // before the first load leaves loading to ObjServers.
    ++m_nServerRebuilds;
    if (m_pServers) {
        m_pContextServer = nullptr;
        LoadServers();
    }
}

int TestShell::LoadServers()
{
    m_pContextServer = nullptr;
    // Each load makes a fresh container; assigning it destroys the previous one and its servers.
    m_pServers = std::make_unique<CSAObjServerContainer>();
    int rc = m_pServers->Load();
    if (rc == 0)
        rc = m_pServers->DropUnknownPlatforms();
    // On failure the container is emptied but kept, so ObjServers does not try to load again.
    if (rc != 0) {
        m_pServers->RemoveAll();
        return rc;
    }
    // BAZ and LUR servers are dropped only after a successful load.
    m_pServers->DropBazServers();
    m_pServers->DropLurServers();
    return 0;
}

void TestShell::DropServers()
{
    m_pContextServer = nullptr;
    m_pServers.reset();
}

// ---- ShellTest -----------------------------------------------------------------------------

void ShellTest::SetUp()
{
    if (OwnsShell()) {
        // Built before the base SetUp, because that SetUp calls the virtual LogOn, which installs
        // this link.
        m_pSessionLink = std::make_unique<SessionLink>(*this);
        m_pSavedShell = SASetShellLink(&m_shell);
        g_pCurrentShellTest = this;
        m_pfnSavedPrivSet = SASetSessionPrivSetProvider([]() -> CSAPrivSet * {
            CSASession *pSession = g_pCurrentShellTest ? g_pCurrentShellTest->Session() : nullptr;
            return pSession ? pSession->GetPrivileges() : nullptr;
        });
        m_pfnSavedPrivSetEditor = SASetPrivSetEditor(&SARunPrivSetSheet);
    }
    RecordedTest::SetUp();
    // Comes after the base SetUp, which creates m_resources.
    UsePackedResources();
}

void ShellTest::TearDown()
{
    RecordedTest::TearDown();
    if (OwnsShell()) {
        // Servers are dropped before the links and providers they may use are restored.
        m_shell.DropServers();
        SASetPrivSetEditor(m_pfnSavedPrivSetEditor);
        SASetSessionPrivSetProvider(m_pfnSavedPrivSet);
        g_pCurrentShellTest = nullptr;
        SASetShellLink(m_pSavedShell);
    }
}

void ShellTest::LogOn()
{
    if (!m_pSession)
        m_pSession = std::make_unique<CSASession>();
    m_shell.m_pSession = m_pSession.get();
    // The previous link is saved only when this link is not already installed, so a repeated
    // LogOn, such as the one in ReopenStore, does not record this link as the previous one.
    if (SAGetSessionLink() != m_pSessionLink.get())
        m_pSavedSessionLink = SASetSessionLink(m_pSessionLink.get());
    ASSERT_EQ(m_pSession->Logon(qv3test::kAdminUser, qv3test::kAdminPassword, "", qv3test::kLibServer, FALSE), 0);
}

void ShellTest::LogOff()
{
    // The servers log their storage sessions off while the library session still stands.
    m_shell.DropServers();
    if (m_pSession)
        m_pSession->Logoff();
    if (SAGetSessionLink() == m_pSessionLink.get())
        SASetSessionLink(m_pSavedSessionLink);
    m_shell.m_pSession = nullptr;
    m_pSession.reset();
}

void ShellTest::ReopenStore()
{
    m_shell.DropServers();
    // Servers go before the logoff, as in LogOff. LogOn then reuses the existing CSASession after
    // the store reopens.
    if (Session())
        Session()->Logoff();
    m_store->reopen();
    LogOn();
}

int ShellTest::LogOnAs(const char *pszUser, const char *pszPassword)
{
    CSASession *pSession = Session();
    if (!pSession) {
        ADD_FAILURE() << "no session to log on";
        return -1;
    }
    pSession->Logoff();
    // Returns the logon's code without asserting, so a test can check a refused logon.
    return pSession->Logon(pszUser, pszPassword, "", qv3test::kLibServer, FALSE);
}

void ShellTest::SetPrivileges(const std::vector<int> &privileges)
{
    CSAPrivSet *pPrivs = Session() ? Session()->GetPrivileges() : nullptr;
    ASSERT_NE(pPrivs, nullptr);
    // A privilege string as the server stores one: a '0' or '1' for every number.
    std::string privs(kPrivilegeNumbers, '0');
    for (int n : privileges) {
        // An out-of-range number returns here, before SetPrivString, so the privileges stay
        // unchanged. For {0, 5}, the 180-character string has '1' at indexes 0 and 5 and '0'
        // elsewhere.
        ASSERT_TRUE(n >= 0 && n < int(privs.size())) << n;
        privs[size_t(n)] = '1';
    }
    pPrivs->SetPrivString(privs.c_str());
}

std::vector<int> AllPrivileges()
{
    std::vector<int> all(kPrivilegeNumbers);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    return all;
}

void ShellTest::SetAllPrivileges()
{
    SetPrivileges(AllPrivileges());
}

void ShellTest::CreatePrivSets(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        CSAPrivSet set(0, name);
        set.SetNew(1);
        // Stops at the first name that fails to be created; later names are not tried.
        ASSERT_EQ(set.Create(), 0) << name;
    }
}

CSAObjServerContainer *ShellTest::ObjServers()
{
    if (!m_shell.m_pServers) {
        // Loads lazily on first use. After a failed load the container stays empty but non-null.
        EXPECT_EQ(m_shell.LoadServers(), 0);
    }
    return m_shell.m_pServers.get();
}

CSAObjServer *ShellTest::TreeServer(const char *name)
{
    CSAObjServerContainer *pServers = ObjServers();
    // Null when there is no container, or when no server has that name.
    return pServers ? static_cast<CSAObjServer *>(pServers->FindByName(name)) : nullptr;
}

} // namespace vlt_test
