// The fixture ladder, fourth rung (see store_fixture.h): the shell as the layers below the
// application see it, without the application. A kind's tests stand here when they need
// what the main window would give them (the logged-on session object, the tree's object
// servers, the right-clicked server, the status pane) but not the window itself, and link
// only their own layer and this rung (library vlt_test_shell, over the kinds).
#pragma once

#include "access/SAShellLink.h"
#include "access/SASession.h"
#include "afxtest.h"
#include "storage/SAObjServer.h"
#include "support/session_fixture.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CSAPrivSet;

namespace vlt_test {

// The shell of the rung: what a main window would answer, set by the test.
class TestShell : public CSAShellLink {
public:
    void SetStatusText(const CString &strText) override { m_statusTexts.push_back(strText.GetString()); }
    // Counted; the servers, when loaded, are loaded again as the tree rebuilds its branch
    // (the old server objects are destroyed, the context server is cleared with them).
    void RebuildServerTree() override;
    CSAObjServer *GetContextServer() override { return m_pContextServer; }
    CSAObjServerContainer *GetObjServers() override { return m_pServers.get(); }
    CSASession *GetSession() override { return m_pSession; }

    // Loads the object servers the tree shows (every definition but those of unknown
    // platform, BAZ and LUR); the load's return code, already shown when it failed.
    int LoadServers();
    void DropServers();

    CSASession *m_pSession = nullptr;
    CSAObjServer *m_pContextServer = nullptr;
    std::unique_ptr<CSAObjServerContainer> m_pServers;
    std::vector<std::string> m_statusTexts;
    int m_nServerRebuilds = 0;
};

// Every privilege number the session's privilege set holds, in order.
std::vector<int> AllPrivileges();

class ShellTest : public RecordedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rung logs its own CSASession on as the administrator; the main-window rung the
    // application's.
    void LogOn() override;
    void LogOff() override;
    // The logged-on session object.
    virtual CSASession *Session() const { return m_pSession.get(); }
    // The rung registers its session, shell, privilege-set provider and privilege-set editor
    // with the layers; the main-window rung keeps the application's.
    virtual bool OwnsShell() const { return true; }

    // Ends the servers and starts them again on the same data, the session logged on anew
    // (as after a restart of the program).
    void ReopenStore();
    // Logs the session off and on again as that user (its privilege set read anew); the
    // logon's return code (3355 and 3356 count as logged on).
    int LogOnAs(const char *pszUser, const char *pszPassword);
    // The session's privilege set grants exactly these numbers (what the client tests; the
    // server still checks the administrator's own).
    void SetPrivileges(std::initializer_list<int> privileges) { SetPrivileges(std::vector<int>(privileges)); }
    void SetPrivileges(const std::vector<int> &privileges);
    // A privilege set that grants every number.
    void SetAllPrivileges();
    // Creates privilege sets on the server (as the privilege-set item does).
    void CreatePrivSets(std::initializer_list<const char *> names);

    // The object servers the tree would show (loaded on first use and handed to the shell);
    // the server of that name among them (NULL when none).
    virtual CSAObjServerContainer *ObjServers();
    CSAObjServer *TreeServer(const char *name);
    // The server of the last right-click in the tree (NULL: none).
    virtual void SetContextServer(CSAObjServer *pServer) { m_shell.m_pContextServer = pServer; }

    TestShell m_shell;

private:
    // The access layer's view of the rung's session, as the application's link is of its own.
    class SessionLink : public CSASessionLink {
    public:
        explicit SessionLink(ShellTest &test) : m_test(test) {}
        QV3HANDLE GetHandle() override { return m_test.Session() ? m_test.Session()->GetHandle() : 0; }
        CString GetUserId() override { return m_test.Session() ? m_test.Session()->GetUserId() : CString(); }
        CString GetPassword() override { return m_test.Session() ? m_test.Session()->GetPassword() : CString(); }
        QV3_RESULT *ConfirmLogon(CString &userId, CString &password) override
        {
            return m_test.Session() ? m_test.Session()->ConfirmLogon(userId, password) : nullptr;
        }

    private:
        ShellTest &m_test;
    };

    std::unique_ptr<CSASession> m_pSession;
    std::unique_ptr<SessionLink> m_pSessionLink;
    CSAShellLink *m_pSavedShell = nullptr;
    CSASessionLink *m_pSavedSessionLink = nullptr;
    CSAPrivSet *(*m_pfnSavedPrivSet)() = nullptr;
    int (*m_pfnSavedPrivSetEditor)(CSAPrivSet *) = nullptr;
};

} // namespace vlt_test
