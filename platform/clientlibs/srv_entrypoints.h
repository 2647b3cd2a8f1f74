// srv_entrypoints.h - the entry points of the five client libraries: library, ordinal and
// function name, written once. The call scope of every entry point finds its row by the
// function's own name (__func__) while the library is compiled, so a function missing from
// the table does not build; a test holds qv3api.h's comments against the table.
#pragma once

#include <cstddef>
#include <string_view>

namespace vltsrv {

struct EntryPoint {
    const char *library;    // "VLTSES", "VLTADM", "VLTBUF", "VLTSTOR", "VLTLOMXT"
    int ordinal;            // 0 for the functions imported by name
    const char *function;   // e.g. "Qv3Adm_QueryPrivSets"
};

inline constexpr EntryPoint kEntryPoints[] = {
    // VLTSES - session library
    {"VLTSES", 1, "Qv3Ses_Logon"},
    {"VLTSES", 2, "Qv3Ses_Logoff"},
    {"VLTSES", 5, "Qv3Ses_CloseItem"},
    {"VLTSES", 6, "Qv3Ses_CreateItem"},
    {"VLTSES", 8, "Qv3Ses_QueryKeyField"},
    {"VLTSES", 9, "Qv3Ses_ListClassIndexes"},
    {"VLTSES", 10, "Qv3Ses_QueryIndexClassDefinition"},
    {"VLTSES", 14, "Qv3Ses_ProbeIndexClass"},
    {"VLTSES", 19, "Qv3Ses_ListIndexClasses"},
    {"VLTSES", 20, "Qv3Ses_ListIndexClassesFor"},
    {"VLTSES", 21, "Qv3Ses_OpenItem"},
    {"VLTSES", 22, "Qv3Ses_GetItemAttribute"},
    {"VLTSES", 25, "Qv3Ses_SearchItems"},
    {"VLTSES", 27, "Qv3Ses_SetItemAttribute"},
    {"VLTSES", 28, "Qv3Ses_QueryPlatform"},
    {"VLTSES", 29, "Qv3Ses_ConfirmLogon"},
    // VLTADM - administration library
    {"VLTADM", 11, "Qv3Adm_QueryAccessLists"},
    {"VLTADM", 34, "Qv3Adm_ApplyAccessList"},
    {"VLTADM", 12, "Qv3Adm_QueryKeyFields"},
    {"VLTADM", 35, "Qv3Adm_QueryKeyFieldUsage"},
    {"VLTADM", 49, "Qv3Adm_CreateKeyField"},
    {"VLTADM", 50, "Qv3Adm_DeleteKeyField"},
    {"VLTADM", 51, "Qv3Adm_UpdateKeyField"},
    {"VLTADM", 102, "Qv3Adm_QueryKeyFieldNames"},
    {"VLTADM", 13, "Qv3Adm_QueryEntity22List"},
    {"VLTADM", 14, "Qv3Adm_QueryEntity23List"},
    {"VLTADM", 19, "Qv3Adm_ReadEntity22"},
    {"VLTADM", 21, "Qv3Adm_ReadEntity23"},
    {"VLTADM", 82, "Qv3Adm_QueryEntity22Value"},
    {"VLTADM", 83, "Qv3Adm_CreateEntity23"},
    {"VLTADM", 84, "Qv3Adm_UpdateEntity23"},
    {"VLTADM", 85, "Qv3Adm_DeleteEntity23"},
    {"VLTADM", 86, "Qv3Adm_CreateEntity22"},
    {"VLTADM", 87, "Qv3Adm_UpdateEntity22"},
    {"VLTADM", 88, "Qv3Adm_DeleteEntity22"},
    {"VLTADM", 37, "Qv3Adm_CreateEntity1"},
    {"VLTADM", 38, "Qv3Adm_UpdateEntity1"},
    {"VLTADM", 39, "Qv3Adm_QueryEntity1List"},
    {"VLTADM", 40, "Qv3Adm_CreatePrivSet"},
    {"VLTADM", 42, "Qv3Adm_QueryPrivSets"},
    {"VLTADM", 43, "Qv3Adm_DeletePrivSet"},
    {"VLTADM", 66, "Qv3Adm_SetPrivilege"},
    {"VLTADM", 67, "Qv3Adm_TestPrivilege"},
    {"VLTADM", 44, "Qv3Adm_CreateUser"},
    {"VLTADM", 45, "Qv3Adm_UpdateUser"},
    {"VLTADM", 46, "Qv3Adm_QueryUsers"},
    {"VLTADM", 47, "Qv3Adm_DeleteUser"},
    {"VLTADM", 48, "Qv3Adm_QueryGroupsOfUser"},
    {"VLTADM", 57, "Qv3Adm_CreateUserGroup"},
    {"VLTADM", 58, "Qv3Adm_RenameUserGroup"},
    {"VLTADM", 59, "Qv3Adm_DeleteUserGroup"},
    {"VLTADM", 60, "Qv3Adm_QueryUserGroups"},
    {"VLTADM", 61, "Qv3Adm_AddGroupMember"},
    {"VLTADM", 62, "Qv3Adm_RemoveGroupMember"},
    {"VLTADM", 63, "Qv3Adm_QueryGroupMembers"},
    {"VLTADM", 52, "Qv3Adm_CreateIndexClass"},
    {"VLTADM", 53, "Qv3Adm_DeleteIndexClass"},
    {"VLTADM", 54, "Qv3Adm_UpdateIndexClass"},
    {"VLTADM", 65, "Qv3Adm_CheckIndexClassChange"},
    {"VLTADM", 91, "Qv3Adm_CreateClassIndex"},
    {"VLTADM", 92, "Qv3Adm_DeleteClassIndex"},
    {"VLTADM", 103, "Qv3Adm_QueryIndexClassTexts"},
    {"VLTADM", 104, "Qv3Adm_QueryIndexClassNames"},
    {"VLTADM", 55, "Qv3Adm_QueryObjServers"},
    {"VLTADM", 80, "Qv3Adm_ApplyObjServer"},
    {"VLTADM", 56, "Qv3Adm_QueryLinkedStorageEntities1"},
    {"VLTADM", 81, "Qv3Adm_SetStorageEntity1Link"},
    {"VLTADM", 89, "Qv3Adm_ApplyLanguage"},
    {"VLTADM", 90, "Qv3Adm_QueryLanguages"},
    {"VLTADM", 93, "Qv3Adm_ListServers"},
    {"VLTADM", 0, "Qv3Adm_PrepareInstallation"},
    {"VLTADM", 98, "Qv3Adm_CreateLibServerConfig"},
    {"VLTADM", 99, "Qv3Adm_QueryLibServerConfigs"},
    {"VLTADM", 100, "Qv3Adm_UpdateLibServerConfig"},
    {"VLTADM", 101, "Qv3Adm_DeleteLibServerConfig"},
    // VLTBUF - reply release
    {"VLTBUF", 14, "Qv3Buf_FreeReply"},
    // VLTSTOR - storage management, imported by name
    {"VLTSTOR", 0, "Qv3VOXLogonTIKU"},
    {"VLTSTOR", 0, "Qv3VOXLogoffTIKU"},
    {"VLTSTOR", 0, "Qv3VOXFreeEntityInfo"},
    {"VLTSTOR", 0, "Qv3VOXQueryEntityInfo"},
    {"VLTSTOR", 0, "Qv3VOXCreateEntity"},
    {"VLTSTOR", 0, "Qv3VOXUpdateEntity"},
    {"VLTSTOR", 0, "Qv3VOXDeleteEntity"},
    {"VLTSTOR", 0, "Qv3VOXValidateEntities"},
    {"VLTSTOR", 0, "Qv3VOXQueryDriveInfo"},
    {"VLTSTOR", 0, "Qv3VOXAssociateEntity"},
    {"VLTSTOR", 0, "Qv3VOXDisassociateEntity"},
    {"VLTSTOR", 0, "Qv3VOXQueryAssociatedEntityInfo"},
    // VLTLOMXT - user exits, imported by name
    {"VLTLOMXT", 0, "Qv3ExitChangeApplPriv"},
    {"VLTLOMXT", 0, "Qv3ExitCompareStrings"},
};

// The row of `function`; a name that has no row stops the build.
consteval const EntryPoint &EntryPointOf(std::string_view function)
{
    for (const EntryPoint &e : kEntryPoints)
        if (function == e.function)
            return e;
    throw "entry point missing from kEntryPoints";
}

namespace detail {
// No function twice, and no ordinal twice within one library.
consteval bool EntryPointsDistinct()
{
    constexpr size_t n = sizeof kEntryPoints / sizeof kEntryPoints[0];
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const EntryPoint &a = kEntryPoints[i], &b = kEntryPoints[j];
            if (std::string_view(a.function) == b.function)
                return false;
            if (a.ordinal != 0 && a.ordinal == b.ordinal && std::string_view(a.library) == b.library)
                return false;
        }
    return true;
}
} // namespace detail
static_assert(detail::EntryPointsDistinct(), "an entry point or an ordinal appears twice in kEntryPoints");

} // namespace vltsrv
