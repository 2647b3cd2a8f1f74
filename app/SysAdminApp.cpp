// CSASysAdminApp: start-up, shut-down, the About command, and the links through which the
// access layer, the model and the kinds reach the application's session and its shell.
#include "app/SysAdminApp.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "access/SASession.h"
#include "access/SASessionLink.h"
#include "access/SAShellLink.h"
#include "afxres.h"
#include "afxsvc.h"
#include "app/AboutDlg.h"
#include "app/LogonDlg.h"
#include "app/SplitCntrDoc.h"
#include "app/SplitterFrame.h"
#include "app/SysAdminView.h"
#include "library/SAWpriv.h"
#include "model/SAPrivSet.h"

#include <QTimer>

#include <cstdlib>
#include <string>

namespace {

// The access layer's view of the application's session: forwards to theApp.m_pSession,
// so that "no session object" is exactly theApp.m_pSession == NULL.
class CSAAppSessionLink : public CSASessionLink {
public:
    QV3HANDLE GetHandle() override { return theApp.m_pSession ? theApp.m_pSession->GetHandle() : 0; }
    CString GetUserId() override { return theApp.m_pSession ? theApp.m_pSession->GetUserId() : CString(); }
    CString GetPassword() override
    {
        return theApp.m_pSession ? theApp.m_pSession->GetPassword() : CString();
    }
    QV3_RESULT *ConfirmLogon(CString &userId, CString &password) override
    {
        return theApp.m_pSession ? theApp.m_pSession->ConfirmLogon(userId, password) : nullptr;
    }
};

CSAAppSessionLink g_sessionLink;

// The lower layers' view of the shell: the main window (when it is the splitter frame) and
// the application's session.
class CSAAppShellLink : public CSAShellLink {
public:
    void SetStatusText(const CString &strText) override
    {
        if (CSplitterFrame *pFrame = MainFrame())
            pFrame->SetStatusPaneText(strText);
    }
    void RebuildServerTree() override
    {
        CSplitterFrame *pFrame = MainFrame();
        if (CSASysAdminView *pTree = pFrame ? pFrame->GetTreeView() : nullptr)
            pTree->RebuildServerTree();
    }
    CSAObjServer *GetContextServer() override
    {
        CSplitterFrame *pFrame = MainFrame();
        return pFrame ? pFrame->GetContextServer() : nullptr;
    }
    CSAObjServerContainer *GetObjServers() override { return theApp.GetObjServerMap(); }
    CSASession *GetSession() override { return theApp.m_pSession; }

private:
    static CSplitterFrame *MainFrame() { return dynamic_cast<CSplitterFrame *>(AfxGetMainWnd()); }
};

CSAAppShellLink g_shellLink;

// The model's view of the logged-on user's privilege set.
CSAPrivSet *SessionPrivSet()
{
    return theApp.m_pSession ? theApp.m_pSession->GetPrivileges() : nullptr;
}

// A start-up library that cannot be loaded: the built-in message (no resource is needed
// for it) and the end of the process with the system error number as its exit code.
[[noreturn]] void FailLoadLibrary()
{
    const DWORD nError = GetLastError();
    CSAMessage message;
    message.SetText("Cannot load resource file.\nLoadLibrary error %1");
    message.SetArg1(CString(std::to_string(nError).c_str()));
    message.FormatText();
    message.Show();
    std::exit(int(nError));
}

} // namespace

CSASysAdminApp theApp;

BEGIN_MESSAGE_MAP(CSASysAdminApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

CSASysAdminApp::CSASysAdminApp() : CWinApp(nullptr)
{
    SASetSessionLink(&g_sessionLink);
    SASetShellLink(&g_shellLink);
    SASetSessionPrivSetProvider(&SessionPrivSet);
    SASetPrivSetEditor(&SARunPrivSetSheet);
}

CSASysAdminApp::~CSASysAdminApp()
{
    if (SAGetSessionLink() == &g_sessionLink)
        SASetSessionLink(nullptr);
    if (SAGetShellLink() == &g_shellLink)
        SASetShellLink(nullptr);
}

BOOL CSASysAdminApp::InitApplication()
{
    return CWinApp::InitApplication();
}

BOOL CSASysAdminApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    LoadStdProfileSettings(0);

    // The message library first: when both are missing, its failure is the one reported.
    m_hMessageLib = LoadLibrary("vltmsg.dll");
    if (!m_hMessageLib)
        FailLoadLibrary();
    AfxSetMessageLibrary(m_hMessageLib);

    HINSTANCE hResources = LoadLibrary("vltlom.dll");
    if (!hResources)
        FailLoadLibrary();
    AfxSetResourceHandle(hResources);

    // A first start's installation (the demonstration objects and their password hashes) is
    // made while the splash shows, begun once the splash is up: the start-up until then does
    // not share the processors with the hashes, and the splash only waits.
    QTimer::singleShot(0, [] { CSAApiContext::PrepareInstallation(); });
    CSAAboutDlg splash;
    splash.RunSplash(2);

    SetHelpFilePath("vltlom.hlp");

    // "vuepane.exe" beside the executable (never from the current folder or a search path),
    // with the value of VLTROOT as its whole command line; without VLTROOT it is not run.
    // Start-up waits for it; its result does not matter.
    if (const char *pszRoot = std::getenv("VLTROOT"))
        AfxSpawnAndWait(QStringLiteral("vuepane.exe"), QStringList{QString::fromLocal8Bit(pszRoot)});

    auto *pTemplate = new CMultiDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSASplitCntrDoc),
                                            RUNTIME_CLASS(CSplitterFrame), RUNTIME_CLASS(CSASysAdminView));
    AddDocTemplate(pTemplate);

    m_pSession = new CSASession;

    m_pMainWnd = CreateMainFrame(pTemplate);
    if (!m_pMainWnd) {
        // No window to hand the session to: nobody is logged on yet, the session goes here.
        delete m_pSession;
        m_pSession = nullptr;
        return FALSE;
    }
    m_pMainWnd->SetWindowText(LoadResString(STRING_MAIN_TITLE));

    // Cancel ends the program: the framework destroys the main window, whose destruction
    // logs the session off and deletes it.
    CSALogonDlg logon;
    if (logon.DoModal() != IDOK)
        return FALSE;

    if (auto *pFrame = dynamic_cast<CSplitterFrame *>(m_pMainWnd))
        pFrame->BuildTree();
    return TRUE;
}

int CSASysAdminApp::ExitInstance()
{
    if (m_hMessageLib) {
        FreeLibrary(m_hMessageLib);
        m_hMessageLib = NULL;
    }
    return CWinApp::ExitInstance();
}

CWnd *CSASysAdminApp::CreateMainFrame(CMultiDocTemplate *pTemplate)
{
    CDocument *pDocument = pTemplate->CreateNewDocument();
    if (!pDocument)
        return nullptr;
    CFrameWnd *pFrame = pTemplate->CreateNewFrame(pDocument, nullptr);
    if (!pFrame) {
        delete pDocument;
        return nullptr;
    }
    pTemplate->InitialUpdateFrame(pFrame, pDocument, TRUE);
    return pFrame;
}

CSAObjServerContainer *CSASysAdminApp::GetObjServerMap()
{
    auto *pFrame = dynamic_cast<CSplitterFrame *>(AfxGetMainWnd());
    return pFrame ? pFrame->GetObjServerMap() : nullptr;
}

void CSASysAdminApp::OnAppAbout()
{
    CSAAboutDlg about;
    about.DoModal();
}
