// The main window's few compound uses of the object servers (the tree's server list, the
// platform rules of the New commands, the empty server choice, a prototype's server), kept
// apart so that the frame's, tree's and open dialog's headers stay free of the storage layer.
#pragma once

#include "afxtypes.h"

class CSAObject;
class CSAObjServer;
class CSAObjServerContainer;

// The object servers the tree shows: every definition, then those of unknown platform,
// BAZ and LUR dropped. When the list or the platforms could not be read, rc is the failed
// call's return code (already shown) and the container is empty.
CSAObjServerContainer *SALoadTreeServers(int &rc);
// Some server of the container has the platform (SA_PLATFORM_LUR, _DOV, _KEP).
BOOL SAServersHavePlatform(CSAObjServerContainer *pServers, short nPlatform);

// The object-server choice (command 32810): the dialog with no server list and no item;
// TRUE once it ran.
BOOL SARunEmptyServerChoice();
// Gives a storage-kind prototype its object server after logging the server on; the logon's
// return code (0 when it succeeded). -1 when the item cannot live on a server.
int SAAttachServer(CSAObject *pItem, CSAObjServer *pServer);
