// The kind table: one row per object type code holding everything the main window knows
// about a kind as a whole (its tree item and group, the privilege that shows it, its New
// commands and their rules, whether it lives on an object server, its item and container
// classes, and whether its editor exists). The document's show family, the New commands and
// their enabling, Copy, Open by Name and the tree read their kind facts from here and from
// nowhere else.
//
// Adding a kind (every type code of the system has its row already):
//  1. Write the kind's item, container and editor in its own files, on the shared helpers
//     (its Edit through CSAObject::EditWith; a kind kept on an object server on the template
//     CSAStorageEntity in storage/SAStorageEntity.h, its Edit one call of EditOnServer).
//  2. In its row in SAKinds.cpp, point pfnMakeItem and pfnMakeContainer (and a New command's
//     pfnMakeItem, for a variant) at the new classes and set bHasEditor once the editor runs:
//     New, Copy and Open by Name then offer the kind under the row's one privilege and server
//     rule, and the tree lists it with its own container.
//  3. Add the kind's row to kRoundTrips in tests/mainwin/roundtrip_test.cpp (its editor's
//     scripts and three names): New, Properties, Copy, Delete, Open by Name and Refresh then
//     run through the main window for it; a kind with an editor and no row fails there.
//     Likewise its row in kDemoKinds (or its entry in kShownOnly) in
//     tests/mainwin/demo_editors_test.cpp, which opens the demonstration's objects of the
//     kind and confirms them unchanged.
//  Nothing else in app/ changes. The table test (tests/mainwin/kinds_test.cpp) checks the
//  rows against each other and against what New, Open by Name and the tree make of them.
#pragma once

#include "access/SAPlatform.h"
#include "afxtypes.h"

#include <span>

class CSAObject;
class CSAObjectContainer;
class CSAPrivSet;

// New commands (the main menu's New sub-menu and the tree's context menus).
enum : UINT {
    SA_ID_NEW_USER = 32772,
    SA_ID_NEW_USERGROUP = 32773,
    SA_ID_NEW_STORAGEENTITY3 = 32790,          // the list variant
    SA_ID_NEW_STORAGEENTITY4 = 32792,          // LUR and KEP servers
    SA_ID_NEW_STORAGEENTITY4_99 = 32793,       // variant 99: DOV and KEP servers
    SA_ID_NEW_STORAGEENTITY4_DOV = 32794,      // DOV servers
    SA_ID_NEW_STORAGEENTITY2 = 32795,
    SA_ID_NEW_STORAGEENTITY1 = 32796,
    SA_ID_NEW_STORAGEENTITY11 = 32797,
    SA_ID_NEW_OBJSERVERCONFIG = 32799,
    SA_ID_NEW_LIBSERVERCONFIG = 32800,
    SA_ID_NEW_KEYFIELD = 32801,
    SA_ID_NEW_INDEXCLASS = 32802,
    SA_ID_NEW_ENTITY1 = 32803,
    SA_ID_NEW_ENTITY22 = 32804,
    SA_ID_NEW_ENTITY23 = 32805,
    SA_ID_NEW_PRIVSET = 32806,
    SA_ID_NEW_ACCESSLIST = 32807,
    SA_ID_NEW_STORAGEENTITY6 = 32808,
    SA_ID_NEW_LANGUAGE = 32811,
    SA_ID_NEW_SERVERPAIR = 32812,
    SA_ID_NEW_OBJSERVER = 32813,
    SA_ID_NEW_STORAGEENTITY3_SINGLE = 32814,   // the single variant
    SA_ID_NO_NEW_COMMAND = 32816,              // the context menu's entry for a node without New
};

// Texts of the kinds: the tree item (SA_STR_TREE_*), the tree groups (SA_STR_GROUP_*) and
// the entries of Open by Name (SA_STR_OPEN_*).
enum : UINT {
    SA_STR_GROUP_SYSTEM = 33133,
    SA_STR_GROUP_INDEXDEFS = 33626,
    SA_STR_GROUP_CATALOGUE = 33625,
    SA_STR_GROUP_SECURITY = 33521,

    SA_STR_TREE_STORAGEENTITY5 = 33150,
    SA_STR_TREE_STORAGEENTITY3 = 33143,
    SA_STR_TREE_STORAGEENTITY6 = 33147,
    SA_STR_TREE_STORAGEENTITY4 = 33145,
    SA_STR_TREE_STORAGEENTITY2 = 33144,
    SA_STR_TREE_STORAGEENTITY1 = 33148,
    SA_STR_TREE_STORAGEENTITY11 = 33151,
    SA_STR_TREE_OBJSERVERCONFIG = 33149,
    SA_STR_TREE_STORAGESETTINGS = 33142,
    SA_STR_TREE_LIBSERVERCONFIG = 33149,
    SA_STR_TREE_LANGUAGE = 33084,
    SA_STR_TREE_OBJSERVER = 33087,
    SA_STR_TREE_SERVERPAIR = 33085,
    SA_STR_TREE_KEYFIELD = 33045,
    SA_STR_TREE_INDEXCLASS = 33047,
    SA_STR_TREE_ENTITY1 = 33058,
    SA_STR_TREE_ENTITY22 = 33036,
    SA_STR_TREE_ENTITY23 = 33038,
    SA_STR_TREE_PRIVSET = 33051,
    SA_STR_TREE_ACCESSLIST = 33053,
    SA_STR_TREE_USER = 33052,
    SA_STR_TREE_USERGROUP = 33056,

    SA_STR_OPEN_STORAGEENTITY5 = 33082,
    SA_STR_OPEN_STORAGEENTITY3 = 33076,
    SA_STR_OPEN_STORAGEENTITY6 = 33079,
    SA_STR_OPEN_STORAGEENTITY4 = 33078,
    SA_STR_OPEN_STORAGEENTITY2 = 33077,
    SA_STR_OPEN_STORAGEENTITY1 = 33080,
    SA_STR_OPEN_STORAGEENTITY11 = 33083,
    SA_STR_OPEN_OBJSERVERCONFIG = 33081,
    SA_STR_OPEN_LIBSERVERCONFIG = 33040,
    SA_STR_OPEN_LANGUAGE = 33084,
    SA_STR_OPEN_SERVERPAIR = 33085,
    SA_STR_OPEN_OBJSERVER = 33087,
    SA_STR_OPEN_KEYFIELD = 33045,
    SA_STR_OPEN_INDEXCLASS = 33047,
    SA_STR_OPEN_ENTITY1 = 33058,
    SA_STR_OPEN_ENTITY22 = 33036,
    SA_STR_OPEN_ENTITY23 = 33038,
    SA_STR_OPEN_PRIVSET = 33051,
    SA_STR_OPEN_ACCESSLIST = 33053,
    SA_STR_OPEN_USER = 33054,
    SA_STR_OPEN_USERGROUP = 33056,
};

// Where the tree shows a kind. A group item is inserted when at least two of its kinds are
// shown; otherwise its shown kind stands at the root in its place.
enum class SATreeGroup : unsigned char {
    Servers,     // under each object server's item, after the kinds before it in the table
    Root,
    System,      // SA_STR_GROUP_SYSTEM
    IndexDefs,   // SA_STR_GROUP_INDEXDEFS
    Catalogue,   // SA_STR_GROUP_CATALOGUE
    Security,    // SA_STR_GROUP_SECURITY
};
// The text of a group's item; 0 for Servers and Root.
UINT SATreeGroupString(SATreeGroup group);

// Platforms a New command's object server must have (bits 1 << SA_PLATFORM_*).
enum : unsigned {
    SA_ON_ANY_SERVER = 0,   // any object server of the tree
    SA_ON_LUR = 1u << SA_PLATFORM_LUR,
    SA_ON_DOV = 1u << SA_PLATFORM_DOV,
    SA_ON_KEP = 1u << SA_PLATFORM_KEP,
};

using SAItemFactory = CSAObject *(*)();
using SAContainerFactory = CSAObjectContainer *(*)();

struct SANewCommand {
    UINT nID = 0;                        // 0: no command
    unsigned platforms = SA_ON_ANY_SERVER; // server-resident kinds only
    SAItemFactory pfnMakeItem = nullptr;    // a variant of the kind's item; nullptr: the kind's own
};

enum : int { SA_MAX_NEW_COMMANDS = 3 };

struct SAKind {
    short nType = 0;                     // SA_TYPE_*
    SATreeGroup group = SATreeGroup::Root;
    UINT nTreeString = 0;                // the tree item's text
    // Privilege the tree tests before it shows the kind; 0: none (the server kinds are shown
    // under every object server, and the server subtree itself needs SA_PRIV_STORAGE).
    int nTreePrivilege = 0;
    UINT nOpenString = 0;                // the kind's entry in Open by Name
    int nOpenRank = 0;                   // the entry's place in Open by Name, ascending
    // The one privilege of the kind's New commands and its Open by Name entry; 0: every user.
    int nPrivilege = 0;
    // Lives on an object server: listed under each server in the tree, and its New commands
    // and Open by Name entry need an object server in the tree.
    BOOL bServerResident = FALSE;
    SANewCommand newCommands[SA_MAX_NEW_COMMANDS] = {};   // none: the system never creates it
    int nContextPopup = -1;              // sub-menu of the tree's context menu offering several New commands
    SAItemFactory pfnMakeItem = nullptr;    // nullptr until the kind's item class is part of the system
    SAContainerFactory pfnMakeContainer = nullptr;   // nullptr: an empty CSAObjectContainer until the kind's own
    // The kind's editor runs. Until then New makes nothing, Copy stays disabled and Open by
    // Name does not offer the kind; its list shows whatever its container reads.
    BOOL bHasEditor = FALSE;

    int NewCommandCount() const;
};

// Every row, in the tree's order (server kinds first).
std::span<const SAKind> SAKinds();
// The row of a type code; NULL for a code without a kind (5, 11, unused codes).
const SAKind *SAFindKind(long long nType);
// The row whose New commands hold nID, and that command; NULL for another ID.
const SAKind *SAFindNewCommand(UINT nID, const SANewCommand **ppCommand = nullptr);

BOOL SAKindHasEditor(short nType);
BOOL SAKindIsServerResident(short nType);
// The row's privilege rule: nPrivilege 0 passes without a privilege set.
BOOL SAKindPrivilegeGranted(const SAKind &kind, CSAPrivSet *pPrivs);
// The one rule of New and Open by Name, apart from a New command's platforms: the kind's
// editor exists, its privilege is granted and, for a server-resident kind, the tree holds an
// object server.
BOOL SAKindOffered(const SAKind &kind, CSAPrivSet *pPrivs, BOOL bServers);
// The item a New command makes (its variant, else the kind's), NULL until the kind has an
// editor.
CSAObject *SAMakeNewCommandItem(UINT nID);
// A default item of the kind for Open by Name to name and open; NULL until it has an editor.
CSAObject *SAMakePrototype(short nType);
// A fresh container of the kind (plain until the kind's own class); NULL without a row.
CSAObjectContainer *SAMakeContainer(short nType);
