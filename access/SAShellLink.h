// The application's shell, as the layers below it see it.
//
// The access layer, the model and the kinds never include app/: what they need of the main
// window and of the application object they ask through this interface, which the
// application implements and registers when it is constructed:
//
//     class CSAAppShellLink : public CSAShellLink { ... forwards to theApp and its frame ... };
//     SASetShellLink(&link);     // in the application's constructor
//     SASetShellLink(NULL);      // in its destructor
//
// With nothing registered (a program or test without the application) there is no shell:
// SAGetShellLink gives NULL, and a caller does what it would do without a main window.
#pragma once

#include "afxstr.h"

class CSASession;
class CSAObjServer;
class CSAObjServerContainer;

class CSAShellLink {
public:
    virtual ~CSAShellLink() = default;

    // Shows the text in the main window's first status pane; nothing without a main window.
    virtual void SetStatusText(const CString &strText) = 0;
    // Rebuilds the object-server branch of the main window's tree from the servers.
    virtual void RebuildServerTree() = 0;
    // The object server the user right-clicked in the tree, NULL when there is none.
    virtual CSAObjServer *GetContextServer() = 0;
    // The object servers shown in the tree; NULL without a main window or before the tree
    // has its servers.
    virtual CSAObjServerContainer *GetObjServers() = 0;
    // The application's library-server session (the global session); NULL when there is none.
    virtual CSASession *GetSession() = 0;
};

// The registered shell, NULL when there is none.
CSAShellLink *SAGetShellLink();
// Registers the application's shell (NULL unregisters). Returns the previous one.
CSAShellLink *SASetShellLink(CSAShellLink *pLink);
