// CSASysAdminApp: the application object, the one global instance theApp.
//
// Start-up loads the message library "vltmsg.dll" and the resource library "vltlom.dll"
// (both beside the executable), shows the About box as a splash, runs "vuepane.exe" beside
// the executable with the value of VLTROOT as its one argument, registers the document
// template 128, creates the library-server session and the main window, and runs the logon
// dialog; after a good logon the tree is built. Shut-down frees the message library; the
// main window's destruction has logged the session off by then.
//
// The application's own classes reach the session, the message library and the list view
// through theApp; the layers below reach the session and the shell through the links that
// the application registers (access/SASessionLink.h, access/SAShellLink.h).
#pragma once

#include "afxframe.h"

class CSASession;
class CSAContainerView;
class CSAObjServerContainer;

class CSASysAdminApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDR_MAINFRAME = 128,          // document template, menu, accelerators of the frame
        STRING_MAIN_TITLE = 33034,    // the main window's title
    };

    CSASysAdminApp();
    ~CSASysAdminApp() override;

    BOOL InitApplication() override;
    BOOL InitInstance() override;
    int ExitInstance() override;

    // A new document of the template in a new frame (no other frame), its initial update
    // with the frame made visible; returns the frame.
    CWnd *CreateMainFrame(CMultiDocTemplate *pTemplate);
    // The object servers shown in the main window's tree; NULL without a main window or
    // before the tree has its servers.
    CSAObjServerContainer *GetObjServerMap();
    // ID_APP_ABOUT: the About box, modal, without the splash timer.
    void OnAppAbout();

    // Fields, in this order.
    HINSTANCE m_hMessageLib = NULL;          // "vltmsg.dll"; freed at exit
    CSAContainerView *m_pListView = nullptr; // the frame's list pane, set by the frame
    CSASession *m_pSession = nullptr;        // created by start-up; the frame deletes it
};

extern CSASysAdminApp theApp;
