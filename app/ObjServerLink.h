// The main window's use of the object servers (CSAObjServer, CSAObjServerContainer,
// CSAStorageEntityBase, CSAObjServerChoiceDlg), gathered in one place: the frame, the
// document, the tree and the open dialog call these helpers and nothing else of those
// classes, so that the window builds and runs whether or not the object-server classes are
// part of the build. Without them (SA_HAVE_OBJSERVERS 0) the tree has no server subtree, no
// object server can be created or listed, and the server-dependent commands stay disabled.
// The classes live in storage/ (SAObjServer.h, SAStorageEntityBase.h); a build folder made
// before they existed must compile the includers of this header again, which a change of
// this header brings about.
#pragma once

#include "afxstr.h"
#include "afxtypes.h"

#if __has_include("storage/SAObjServer.h")
#define SA_HAVE_OBJSERVERS 1
#else
#define SA_HAVE_OBJSERVERS 0
#endif

class CSAObject;
class CSAObjectContainer;
class CSAObjServer;
class CSAObjServerContainer;
class CWnd;

// Platform codes of object servers.
enum : short { SA_PLATFORM_LUR = 0, SA_PLATFORM_BAZ = 1, SA_PLATFORM_DOV = 2, SA_PLATFORM_KEP = 3 };

// The object servers the tree shows: every definition, then those of unknown platform,
// BAZ and LUR dropped. NULL (rc: the failed call's return code, already shown) when the
// list or the platforms could not be read; NULL with rc 0 without the object-server classes.
CSAObjServerContainer *SALoadTreeServers(int &rc);
// Deletes a container of object servers with its servers (each logs itself off).
void SADeleteServers(CSAObjServerContainer *pServers);
// The container as a plain container (for iteration and counting); NULL for NULL.
CSAObjectContainer *SAServersAsContainer(CSAObjServerContainer *pServers);
CSAObjServer *SAFindServer(CSAObjServerContainer *pServers, const CString &strName);
CString SAServerName(CSAObjServer *pServer);
// The server's platform code; -1 for NULL.
short SAServerPlatform(CSAObjServer *pServer);
// Some server of the container has the platform.
BOOL SAServersHavePlatform(CSAObjServerContainer *pServers, short nPlatform);

// A new container of object servers for the list pane (type 27); a plain, empty container
// without the object-server classes.
CSAObjectContainer *SANewObjServerListContainer();
// A new object server for the New command (type 27); NULL without the classes.
CSAObject *SANewObjServerItem();
// A prototype object server for the open dialog; NULL without the classes.
CSAObject *SANewObjServerPrototype();
// The object-server choice (command 32810): the dialog with no server list and no item.
// FALSE when the dialog is not part of the build.
BOOL SARunEmptyServerChoice();
BOOL SAHasServerChoice();
// Gives a storage-kind prototype its object server after logging the server on; the logon's
// return code (0 when it succeeded). -1 when the item cannot live on a server.
int SAAttachServer(CSAObject *pItem, CSAObjServer *pServer);
