// The main window's use of the object servers (CSAObjServer, CSAObjServerContainer,
// CSAStorageEntityBase, CSAObjServerChoiceDlg), gathered in one place: the frame, the
// document, the tree and the open dialog reach those classes through these helpers, so that
// their own headers stay free of the storage layer.
#pragma once

#include "afxstr.h"
#include "afxtypes.h"

class CSAObject;
class CSAObjectContainer;
class CSAObjServer;
class CSAObjServerContainer;
class CWnd;

// Platform codes of object servers.
enum : short { SA_PLATFORM_LUR = 0, SA_PLATFORM_BAZ = 1, SA_PLATFORM_DOV = 2, SA_PLATFORM_KEP = 3 };

// The object servers the tree shows: every definition, then those of unknown platform,
// BAZ and LUR dropped. When the list or the platforms could not be read, rc is the failed
// call's return code (already shown) and the container is empty.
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

// A new container of object servers for the list pane (type 27).
CSAObjectContainer *SANewObjServerListContainer();
// A new object server for the New command (type 27).
CSAObject *SANewObjServerItem();
// A prototype object server for the open dialog.
CSAObject *SANewObjServerPrototype();
// The object-server choice (command 32810): the dialog with no server list and no item;
// TRUE once it ran. SAHasServerChoice: the dialog is part of the system (always TRUE).
BOOL SARunEmptyServerChoice();
BOOL SAHasServerChoice();
// Gives a storage-kind prototype its object server after logging the server on; the logon's
// return code (0 when it succeeded). -1 when the item cannot live on a server.
int SAAttachServer(CSAObject *pItem, CSAObjServer *pServer);
