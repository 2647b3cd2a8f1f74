/*
 * Holds the kind table: one constant row per administered object type, giving its tree group and
 * texts, privileges, server residence, up to three New commands and factories for its item and
 * container. Every public function here reads that table by linear scan, so lookups cost one pass
 * over about twenty rows and keep no state. The factories build new heap objects on each call, and
 * the caller owns what they return. Table order is the tree's order; nOpenRank is a separate key,
 * so the object-server row (rank 120) stands before the server-pair row (rank 110).
 */
#include "app/SAKinds.h"

#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAKeyField.h"
#include "library/SAAccessList.h"
#include "library/SAEntity1.h"
#include "library/SAEntity22.h"
#include "library/SAEntity23.h"
#include "library/SALanguage.h"
#include "library/SALibServerConfig.h"
#include "library/SAUser.h"
#include "library/SAUserGroup.h"
#include "model/SAObject.h"
#include "model/SAPrivSet.h"
#include "storage/SAObjServer.h"
#include "storage/SAObjServerConfig.h"
#include "storage/SAServerPair.h"
#include "storage/SAStorageEntity1.h"
#include "storage/SAStorageEntity11.h"
#include "storage/SAStorageEntity2.h"
#include "storage/SAStorageEntity4.h"
#include "storage/SAStorageEntity3.h"
#include "storage/SAStorageEntity5.h"
#include "storage/SAStorageEntity6.h"

namespace {

// Each instantiation is its own argument-free function, which lets a row store it as an
// SAItemFactory or SAContainerFactory pointer; every call allocates a fresh object with new.
template <class Item> CSAObject *Item_() { return new Item; }
template <class Container> CSAObjectContainer *Container_() { return new Container; }

// The New command of the referring kind of storage class.
CSAObject *ReferringStorageClass_()
{
    // Variant factory for SA_ID_NEW_STORAGEENTITY3_SINGLE; the plain list command has no factory
    // of its own and falls back to the row's Item_<CSAStorageEntity3>.
    auto *pItem = new CSAStorageEntity3;
    pItem->SetKind(TRUE);
    return pItem;
}

// The New commands of managed volumes (kind 99) and of drive volumes of DOV servers.
CSAObject *ManagedVolume_()
{
    // Both volume variants differ from the plain Item_<CSAStorageEntity4> only in the fields set
    // here, so SA_ID_NEW_STORAGEENTITY4 keeps the default item and these two are picked by command
    // ID.
    auto *pItem = new CSAStorageEntity4;
    pItem->m_nKind = CSAStorageEntity4::KIND_MANAGED;
    return pItem;
}
CSAObject *DriveVolume_()
{
    // A drive volume is an ordinary-kind volume with m_bForDov set, unlike ManagedVolume_, which
    // only changes m_nKind.
    auto *pItem = new CSAStorageEntity4;
    pItem->m_nKind = CSAStorageEntity4::KIND_ORDINARY;
    pItem->m_bForDov = 1;
    return pItem;
}

using G = SATreeGroup;

// One row per kind, in the tree's order: the server kinds (under each object server), then
// the root's groups and kinds. A group's kinds stand together.
const SAKind kKinds[] = {
    // ---- On each object server ----
    {.nType = SA_TYPE_STORAGEENTITY5, .group = G::Servers, .nTreeString = SA_STR_TREE_STORAGEENTITY5,
     .nOpenString = SA_STR_OPEN_STORAGEENTITY5, .nOpenRank = 10, .nPrivilege = SA_PRIV_STORAGE,
     .bServerResident = TRUE,
     // Type-9 entities are never created from this system: the tree offers the command
     // without a handler.
     .newCommands = {}, .pfnMakeItem = &Item_<CSAStorageEntity5>,
     .pfnMakeContainer = &Container_<CSAStorageEntity5Container>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_STORAGEENTITY3, .group = G::Servers, .nTreeString = SA_STR_TREE_STORAGEENTITY3,
     .nOpenString = SA_STR_OPEN_STORAGEENTITY3, .nOpenRank = 20, .nPrivilege = SA_PRIV_STORAGE,
     .bServerResident = TRUE,
     .newCommands = {{SA_ID_NEW_STORAGEENTITY3},
                     {SA_ID_NEW_STORAGEENTITY3_SINGLE, SA_ON_ANY_SERVER, &ReferringStorageClass_}},
     .nContextPopup = 3, .pfnMakeItem = &Item_<CSAStorageEntity3>,
     .pfnMakeContainer = &Container_<CSAStorageEntity3Container>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_STORAGEENTITY6, .group = G::Servers, .nTreeString = SA_STR_TREE_STORAGEENTITY6,
     .nOpenString = SA_STR_OPEN_STORAGEENTITY6, .nOpenRank = 30, .nPrivilege = SA_PRIV_STORAGE,
     .bServerResident = TRUE, .newCommands = {{SA_ID_NEW_STORAGEENTITY6}},
     .pfnMakeItem = &Item_<CSAStorageEntity6>, .pfnMakeContainer = &Container_<CSAStorageEntity6Container>,
     .bHasEditor = TRUE},
    {.nType = SA_TYPE_STORAGEENTITY4, .group = G::Servers, .nTreeString = SA_STR_TREE_STORAGEENTITY4,
     .nOpenString = SA_STR_OPEN_STORAGEENTITY4, .nOpenRank = 40, .nPrivilege = SA_PRIV_STORAGE,
     .bServerResident = TRUE,
     .newCommands = {{SA_ID_NEW_STORAGEENTITY4, SA_ON_LUR | SA_ON_KEP},
                     {SA_ID_NEW_STORAGEENTITY4_99, SA_ON_DOV | SA_ON_KEP, &ManagedVolume_},
                     {SA_ID_NEW_STORAGEENTITY4_DOV, SA_ON_DOV, &DriveVolume_}},
     .nContextPopup = 2, .pfnMakeItem = &Item_<CSAStorageEntity4>,
     .pfnMakeContainer = &Container_<CSAStorageEntity4Container>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_STORAGEENTITY2, .group = G::Servers, .nTreeString = SA_STR_TREE_STORAGEENTITY2,
     .nOpenString = SA_STR_OPEN_STORAGEENTITY2, .nOpenRank = 50, .nPrivilege = SA_PRIV_STORAGE,
     .bServerResident = TRUE, .newCommands = {{SA_ID_NEW_STORAGEENTITY2}},
     .pfnMakeItem = &Item_<CSAStorageEntity2>, .pfnMakeContainer = &Container_<CSAStorageEntity2Container>,
     .bHasEditor = TRUE},
    {.nType = SA_TYPE_STORAGEENTITY1, .group = G::Servers, .nTreeString = SA_STR_TREE_STORAGEENTITY1,
     .nOpenString = SA_STR_OPEN_STORAGEENTITY1, .nOpenRank = 60, .nPrivilege = SA_PRIV_STORAGE,
     .bServerResident = TRUE, .newCommands = {{SA_ID_NEW_STORAGEENTITY1}},
     .pfnMakeItem = &Item_<CSAStorageEntity1>, .pfnMakeContainer = &Container_<CSAStorageEntity1Container>,
     .bHasEditor = TRUE},
    {.nType = SA_TYPE_STORAGEENTITY11, .group = G::Servers, .nTreeString = SA_STR_TREE_STORAGEENTITY11,
     .nOpenString = SA_STR_OPEN_STORAGEENTITY11, .nOpenRank = 70, .nPrivilege = SA_PRIV_STORAGE,
     .bServerResident = TRUE, .newCommands = {{SA_ID_NEW_STORAGEENTITY11}},
     .pfnMakeItem = &Item_<CSAStorageEntity11>, .pfnMakeContainer = &Container_<CSAStorageEntity11Container>,
     .bHasEditor = TRUE},
    {.nType = SA_TYPE_OBJSERVERCONFIG, .group = G::Servers, .nTreeString = SA_STR_TREE_OBJSERVERCONFIG,
     .nOpenString = SA_STR_OPEN_OBJSERVERCONFIG, .nOpenRank = 80, .nPrivilege = SA_PRIV_STORAGE,
     .bServerResident = TRUE, .newCommands = {{SA_ID_NEW_OBJSERVERCONFIG}},
     .pfnMakeItem = &Item_<CSAObjServerConfig>, .pfnMakeContainer = &Container_<CSAObjServerConfigContainer>,
     .bHasEditor = TRUE},

    // ---- System configuration ----
    {.nType = SA_TYPE_LIBSERVERCONFIG, .group = G::System, .nTreeString = SA_STR_TREE_LIBSERVERCONFIG,
     .nTreePrivilege = SA_PRIV_SYSTEM, .nOpenString = SA_STR_OPEN_LIBSERVERCONFIG, .nOpenRank = 90,
     .nPrivilege = SA_PRIV_SYSTEM, .newCommands = {{SA_ID_NEW_LIBSERVERCONFIG}},
     .pfnMakeItem = &Item_<CSALibServerConfig>, .pfnMakeContainer = &Container_<CSALibServerConfigContainer>,
     .bHasEditor = TRUE},
    {.nType = SA_TYPE_LANGUAGE, .group = G::System, .nTreeString = SA_STR_TREE_LANGUAGE,
     .nTreePrivilege = SA_PRIV_SYSTEM, .nOpenString = SA_STR_OPEN_LANGUAGE, .nOpenRank = 100,
     .nPrivilege = SA_PRIV_SYSTEM, .newCommands = {{SA_ID_NEW_LANGUAGE}}, .pfnMakeItem = &Item_<CSALanguage>,
     .pfnMakeContainer = &Container_<CSALanguageContainer>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_OBJSERVER, .group = G::System, .nTreeString = SA_STR_TREE_OBJSERVER,
     .nTreePrivilege = SA_PRIV_SYSTEM, .nOpenString = SA_STR_OPEN_OBJSERVER, .nOpenRank = 120,
     .nPrivilege = SA_PRIV_SYSTEM, .newCommands = {{SA_ID_NEW_OBJSERVER}}, .pfnMakeItem = &Item_<CSAObjServer>,
     .pfnMakeContainer = &Container_<CSAObjServerContainer>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_SERVERPAIR, .group = G::System, .nTreeString = SA_STR_TREE_SERVERPAIR,
     .nTreePrivilege = SA_PRIV_SYSTEM, .nOpenString = SA_STR_OPEN_SERVERPAIR, .nOpenRank = 110,
     .nPrivilege = SA_PRIV_SYSTEM, .newCommands = {{SA_ID_NEW_SERVERPAIR}}, .pfnMakeItem = &Item_<CSAServerPair>,
     .pfnMakeContainer = &Container_<CSAServerPairContainer>, .bHasEditor = TRUE},

    // ---- Index definitions ----
    {.nType = SA_TYPE_KEYFIELD, .group = G::IndexDefs, .nTreeString = SA_STR_TREE_KEYFIELD,
     .nTreePrivilege = SA_PRIV_KEYFIELDS, .nOpenString = SA_STR_OPEN_KEYFIELD, .nOpenRank = 130,
     .nPrivilege = SA_PRIV_KEYFIELDS, .newCommands = {{SA_ID_NEW_KEYFIELD}}, .pfnMakeItem = &Item_<CSAKeyField>,
     .pfnMakeContainer = &Container_<CSAKeyFieldContainer>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_INDEXCLASS, .group = G::IndexDefs, .nTreeString = SA_STR_TREE_INDEXCLASS,
     .nTreePrivilege = SA_PRIV_INDEXCLASSES, .nOpenString = SA_STR_OPEN_INDEXCLASS, .nOpenRank = 140,
     .nPrivilege = SA_PRIV_INDEXCLASSES, .newCommands = {{SA_ID_NEW_INDEXCLASS}},
     .pfnMakeItem = &Item_<CSAIndexClass>, .pfnMakeContainer = &Container_<CSAIndexClassContainer>,
     .bHasEditor = TRUE},
    // The tree shows type-1 items by privilege 111; New and Open by Name offer them to every user.
    {.nType = SA_TYPE_ENTITY1, .group = G::IndexDefs, .nTreeString = SA_STR_TREE_ENTITY1,
     .nTreePrivilege = SA_PRIV_ENTITY1, .nOpenString = SA_STR_OPEN_ENTITY1, .nOpenRank = 150,
     .nPrivilege = SA_PRIV_NONE, .newCommands = {{SA_ID_NEW_ENTITY1}}, .pfnMakeItem = &Item_<CSAEntity1>,
     .pfnMakeContainer = &Container_<CSAEntity1Container>, .bHasEditor = TRUE},

    // ---- Catalogue objects ----
    {.nType = SA_TYPE_ENTITY22, .group = G::Catalogue, .nTreeString = SA_STR_TREE_ENTITY22,
     .nTreePrivilege = SA_PRIV_ENTITY22, .nOpenString = SA_STR_OPEN_ENTITY22, .nOpenRank = 160,
     .nPrivilege = SA_PRIV_ENTITY22, .newCommands = {{SA_ID_NEW_ENTITY22}}, .pfnMakeItem = &Item_<CSAEntity22>,
     .pfnMakeContainer = &Container_<CSAEntity22Container>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_ENTITY23, .group = G::Catalogue, .nTreeString = SA_STR_TREE_ENTITY23,
     .nTreePrivilege = SA_PRIV_ENTITY23, .nOpenString = SA_STR_OPEN_ENTITY23, .nOpenRank = 170,
     .nPrivilege = SA_PRIV_ENTITY23, .newCommands = {{SA_ID_NEW_ENTITY23}}, .pfnMakeItem = &Item_<CSAEntity23>,
     .pfnMakeContainer = &Container_<CSAEntity23Container>, .bHasEditor = TRUE},

    // ---- Security ----
    {.nType = SA_TYPE_PRIVSET, .group = G::Security, .nTreeString = SA_STR_TREE_PRIVSET,
     .nTreePrivilege = SA_PRIV_PRIVSETS, .nOpenString = SA_STR_OPEN_PRIVSET, .nOpenRank = 180,
     .nPrivilege = SA_PRIV_PRIVSETS, .newCommands = {{SA_ID_NEW_PRIVSET}}, .pfnMakeItem = &Item_<CSAPrivSet>,
     .pfnMakeContainer = &Container_<CSAPrivSetContainer>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_ACCESSLIST, .group = G::Security, .nTreeString = SA_STR_TREE_ACCESSLIST,
     .nTreePrivilege = SA_PRIV_ACCESSLISTS, .nOpenString = SA_STR_OPEN_ACCESSLIST, .nOpenRank = 190,
     .nPrivilege = SA_PRIV_ACCESSLISTS, .newCommands = {{SA_ID_NEW_ACCESSLIST}},
     .pfnMakeItem = &Item_<CSAAccessList>, .pfnMakeContainer = &Container_<CSAAccessListContainer>,
     .bHasEditor = TRUE},

    // ---- At the root ----
    {.nType = SA_TYPE_USER, .group = G::Root, .nTreeString = SA_STR_TREE_USER, .nTreePrivilege = SA_PRIV_USERS,
     .nOpenString = SA_STR_OPEN_USER, .nOpenRank = 200, .nPrivilege = SA_PRIV_USERS,
     .newCommands = {{SA_ID_NEW_USER}}, .pfnMakeItem = &Item_<CSAUser>,
     .pfnMakeContainer = &Container_<CSAUserContainer>, .bHasEditor = TRUE},
    {.nType = SA_TYPE_USERGROUP, .group = G::Root, .nTreeString = SA_STR_TREE_USERGROUP,
     .nTreePrivilege = SA_PRIV_USERGROUPS, .nOpenString = SA_STR_OPEN_USERGROUP, .nOpenRank = 210,
     .nPrivilege = SA_PRIV_USERGROUPS, .newCommands = {{SA_ID_NEW_USERGROUP}}, .pfnMakeItem = &Item_<CSAUserGroup>,
     .pfnMakeContainer = &Container_<CSAUserGroupContainer>, .bHasEditor = TRUE},
};

} // namespace

// Unused slots keep the default nID 0, so only the nonzero IDs count: the STORAGEENTITY4 row gives
// 3, STORAGEENTITY3 gives 2 and STORAGEENTITY5, whose list is empty, gives 0.
int SAKind::NewCommandCount() const
{
    int n = 0;
    for (const SANewCommand &c : newCommands)
        if (c.nID)
            ++n;
    return n;
}

// Only the four groups that get their own tree item have a text; Servers, Root and any value
// outside the enum fall through to 0.
UINT SATreeGroupString(SATreeGroup group)
{
    switch (group) {
    case SATreeGroup::System: return SA_STR_GROUP_SYSTEM;
    case SATreeGroup::IndexDefs: return SA_STR_GROUP_INDEXDEFS;
    case SATreeGroup::Catalogue: return SA_STR_GROUP_CATALOGUE;
    case SATreeGroup::Security: return SA_STR_GROUP_SECURITY;
    case SATreeGroup::Servers:
    case SATreeGroup::Root: break;
    }
    return 0;
}

// The span covers the static array, so it stays valid for the whole run and must not be kept as a
// copy of rows.
std::span<const SAKind> SAKinds() { return kKinds; }

// The first row with a matching code wins. A code with no row (the header names 5 and 11) returns
// nullptr; callers such as SAMakeContainer treat that as "no kind".
const SAKind *SAFindKind(long long nType)
{
    for (const SAKind &k : kKinds)
        if (k.nType == nType)
            return &k;
    return nullptr;
}

// Search for a New command by its ID across every row's three slots; ppCommand is optional and is
// written only on a match.
const SAKind *SAFindNewCommand(UINT nID, const SANewCommand **ppCommand)
{
    // Unused slots hold nID 0, so without this guard ID 0 would match the first empty slot, which
    // is the STORAGEENTITY5 row's first slot, and report a command that does not exist.
    if (nID == 0)
        return nullptr;
    for (const SAKind &k : kKinds)
        for (const SANewCommand &c : k.newCommands)
            if (c.nID == nID) {
                // Points into the static table, so the command pointer stays valid for the life of
                // the program.
                if (ppCommand)
                    *ppCommand = &c;
                return &k;
            }
    return nullptr;
}

// Both the flag and an item factory are required, so a row marked bHasEditor without pfnMakeItem
// still counts as having no editor and is never offered or instantiated.
BOOL SAKindHasEditor(short nType)
{
    const SAKind *pKind = SAFindKind(nType);
    return pKind && pKind->bHasEditor && pKind->pfnMakeItem;
}

// Unknown codes report FALSE, so the document treats them like root kinds and sets no server.
BOOL SAKindIsServerResident(short nType)
{
    const SAKind *pKind = SAFindKind(nType);
    return pKind && pKind->bServerResident;
}

// A kind with SA_PRIV_NONE passes even when pPrivs is null; any other kind fails without a
// privilege set and otherwise depends on HasPrivNumber returning nonzero.
BOOL SAKindPrivilegeGranted(const SAKind &kind, CSAPrivSet *pPrivs)
{
    if (kind.nPrivilege == SA_PRIV_NONE)
        return TRUE;
    return pPrivs && pPrivs->HasPrivNumber(kind.nPrivilege) != 0;
}

// The checks run in order: editor, privilege, then server. For example, STORAGEENTITY4 with
// bServers FALSE is refused even for a user who holds SA_PRIV_STORAGE. A New command's platform
// bits are not checked here; its caller must test them separately.
BOOL SAKindOffered(const SAKind &kind, CSAPrivSet *pPrivs, BOOL bServers)
{
    return SAKindHasEditor(kind.nType) && SAKindPrivilegeGranted(kind, pPrivs) && (!kind.bServerResident || bServers);
}

// Returns a new object the caller owns, or nullptr for an unknown ID or a kind without an editor.
CSAObject *SAMakeNewCommandItem(UINT nID)
{
    const SANewCommand *pCommand = nullptr;
    const SAKind *pKind = SAFindNewCommand(nID, &pCommand);
    if (!pKind || !SAKindHasEditor(pKind->nType))
        return nullptr;
    // pCommand is non-null here because SAFindNewCommand sets it whenever it returns a row. A
    // variant factory takes precedence: SA_ID_NEW_STORAGEENTITY4_DOV yields DriveVolume_'s item,
    // while SA_ID_NEW_STORAGEENTITY4, with no factory, yields the row's plain CSAStorageEntity4.
    return pCommand->pfnMakeItem ? pCommand->pfnMakeItem() : pKind->pfnMakeItem();
}

// Always builds the row's own item, never a New-command variant, so Open by Name on STORAGEENTITY4
// gets a default volume rather than a managed or drive one.
CSAObject *SAMakePrototype(short nType)
{
    const SAKind *pKind = SAFindKind(nType);
    // The pKind test matters: SAKindHasEditor repeats the lookup but says nothing about pKind
    // itself, so pKind->pfnMakeItem is reached only when both checks pass.
    return pKind && SAKindHasEditor(nType) ? pKind->pfnMakeItem() : nullptr;
}

// Unlike the item factories, this one does not depend on bHasEditor: any kind with a row gets a
// container, so the tree can list kinds whose editor does not yet run.
CSAObjectContainer *SAMakeContainer(short nType)
{
    const SAKind *pKind = SAFindKind(nType);
    // nullptr only for a type code without a row; CSASplitCntrDoc::ShowByTypeCode then reports
    // failure and leaves the current list in place.
    if (!pKind)
        return nullptr;
    // A kind whose container class is not part of the system yet shows an empty plain
    // container: its Refresh reads nothing.
    return pKind->pfnMakeContainer ? pKind->pfnMakeContainer() : new CSAObjectContainer;
}
