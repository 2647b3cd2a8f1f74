/*
 * qv3api.h - the C entry points of the five client libraries.
 *
 *   VLTSES    session library            (functions Qv3Ses_*, imported by ordinal)
 *   VLTADM    administration library     (functions Qv3Adm_*, imported by ordinal)
 *   VLTBUF    buffer release             (function  Qv3Buf_*, imported by ordinal)
 *   VLTSTOR   storage management         (functions Qv3VOX*, imported by name)
 *   VLTLOMXT  user exits                 (functions Qv3Exit*, imported by name)
 *
 * Each entry point carries its library and ordinal (or "by name") in a comment, the same as
 * its row of kEntryPoints in srv_entrypoints.h (a test compares them); the arguments are in
 * the order the library receives them. Every library-server call takes a result block
 * (QV3_RESULT) last; `reserved` arguments are passed as 0. Numbers described as 16-bit
 * (key-field and index-class numbers) travel in a 32-bit int.
 *
 * Library-server and user-exit functions return a 32-bit return code (0 = success);
 * storage-management functions return a 16-bit code. A reply placed at the block's data
 * belongs to the library until it is given back with Qv3Buf_FreeReply (library server) or
 * Qv3VOXFreeEntityInfo (storage management). The return codes of this implementation are
 * listed in platform/clientlibs/README.md.
 */
#ifndef QV3API_H
#define QV3API_H

#include "qv3records.h"

#if defined(__GNUC__)
#define QV3API __attribute__((visibility("default")))
#else
#define QV3API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* =======================================================================================
 * VLTSES - session library
 * ===================================================================================== */

/* Logs a user on to a library server. The texts are zero-filled 9-byte buffers (at most
 * 8 characters); newPassword is NULL unless the password is changed at the same time.
 * The block's data receives the session handle, its count the QV3_LOGONINFO record
 * (return codes 0, 3355, 3356), to be released with Qv3Buf_FreeReply. */
QV3API int32_t Qv3Ses_Logon(const char *libServer, const char *reserved1, const char *userId,
                            const char *password, const char *newPassword, int32_t option1,
                            int32_t option2, int32_t option3, int32_t option4,
                            QV3_RESULT *result); /* VLTSES ordinal 1 */
QV3API int32_t Qv3Ses_Logoff(QV3HANDLE session, int32_t reserved, QV3_RESULT *result); /* VLTSES ordinal 2 */
QV3API int32_t Qv3Ses_CloseItem(QV3HANDLE session, QV3HANDLE item, int32_t discard, int32_t reserved,
                                QV3_RESULT *result); /* VLTSES ordinal 5 */
QV3API int32_t Qv3Ses_CreateItem(QV3HANDLE session, int32_t one, int32_t classNo, int32_t attrCount,
                                 const QV3_ATTRVALUE *attrs, int32_t mode, int32_t reserved,
                                 QV3_RESULT *result); /* VLTSES ordinal 6 */
QV3API int32_t Qv3Ses_QueryKeyField(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved,
                                    QV3_RESULT *result); /* VLTSES ordinal 8 */
QV3API int32_t Qv3Ses_ListClassIndexes(QV3HANDLE session, int32_t classNo, int32_t reserved,
                                       QV3_RESULT *result); /* VLTSES ordinal 9 */
QV3API int32_t Qv3Ses_QueryIndexClassDefinition(QV3HANDLE session, int32_t definitionKind, int32_t classNo,
                                                int32_t reserved, QV3_RESULT *result); /* VLTSES ordinal 10 */
QV3API int32_t Qv3Ses_ProbeIndexClass(QV3HANDLE session, int32_t classNo, int32_t reserved,
                                      QV3_RESULT *result); /* VLTSES ordinal 14 */
QV3API int32_t Qv3Ses_ListIndexClasses(QV3HANDLE session, int32_t selector, int32_t reserved,
                                       QV3_RESULT *result); /* VLTSES ordinal 19 */
QV3API int32_t Qv3Ses_ListIndexClassesFor(QV3HANDLE session, int32_t classNo, int32_t reserved,
                                          QV3_RESULT *result); /* VLTSES ordinal 20 */
QV3API int32_t Qv3Ses_OpenItem(QV3HANDLE session, const char *itemId, int32_t classNo, int32_t mode,
                               int32_t reserved, QV3_RESULT *result); /* VLTSES ordinal 21 */
QV3API int32_t Qv3Ses_GetItemAttribute(QV3HANDLE session, QV3HANDLE item, int32_t attrNo, int32_t reserved,
                                       QV3_RESULT *result); /* VLTSES ordinal 22 */
QV3API int32_t Qv3Ses_SearchItems(QV3HANDLE session, int32_t reserved1, int32_t reserved2, int32_t a1,
                                  int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                                  const QV3_SEARCH *request, int32_t after, int32_t reserved3,
                                  QV3_RESULT *result); /* VLTSES ordinal 25 */
QV3API int32_t Qv3Ses_SetItemAttribute(QV3HANDLE session, QV3HANDLE item, int32_t attrNo, const char *value,
                                       int32_t reserved, QV3_RESULT *result); /* VLTSES ordinal 27 */
/* Reply: the platform name (e.g. "VLTLSDOV") as text at the block's data. */
QV3API int32_t Qv3Ses_QueryPlatform(QV3HANDLE session, int32_t reserved, QV3_RESULT *result); /* VLTSES ordinal 28 */
QV3API int32_t Qv3Ses_ConfirmLogon(QV3HANDLE session, const char *userId, const char *password, int32_t reserved,
                                   QV3_RESULT *result); /* VLTSES ordinal 29 */

/* =======================================================================================
 * VLTADM - administration library
 * ===================================================================================== */

/* Access lists */
QV3API int32_t Qv3Adm_QueryAccessLists(QV3HANDLE session, const char *name, int32_t reserved,
                                       QV3_RESULT *result); /* VLTADM ordinal 11 */
/* action 1 create, 2 update, 3 delete; the entries carry only what changed. */
QV3API int32_t Qv3Adm_ApplyAccessList(QV3HANDLE session, const char *name, const char *description,
                                      int32_t action, const QV3_ACCESSENTRY *entries, int32_t entryCount,
                                      int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 34 */

/* Key fields */
QV3API int32_t Qv3Adm_QueryKeyFields(QV3HANDLE session, int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 12 */
QV3API int32_t Qv3Adm_QueryKeyFieldUsage(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved,
                                         QV3_RESULT *result); /* VLTADM ordinal 35 */
/* Reply: the new key field's number at the block's data. */
QV3API int32_t Qv3Adm_CreateKeyField(QV3HANDLE session, const QV3_KEYFIELD *record, int32_t reserved,
                                     QV3_RESULT *result); /* VLTADM ordinal 49 */
QV3API int32_t Qv3Adm_DeleteKeyField(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved,
                                     QV3_RESULT *result); /* VLTADM ordinal 50 */
QV3API int32_t Qv3Adm_UpdateKeyField(QV3HANDLE session, int32_t keyFieldNo, const QV3_KEYFIELD *record,
                                     int32_t flag, int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 51 */
QV3API int32_t Qv3Adm_QueryKeyFieldNames(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved,
                                         QV3_RESULT *result); /* VLTADM ordinal 102 */

/* Catalogue objects of types 22 and 23 */
QV3API int32_t Qv3Adm_QueryEntity22List(QV3HANDLE session, int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 13 */
QV3API int32_t Qv3Adm_QueryEntity23List(QV3HANDLE session, int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 14 */
QV3API int32_t Qv3Adm_ReadEntity22(QV3HANDLE session, const char *identifier, int32_t reserved,
                                   QV3_RESULT *result); /* VLTADM ordinal 19 */
QV3API int32_t Qv3Adm_ReadEntity23(QV3HANDLE session, const char *identifier, int32_t withMembers,
                                   int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 21 */
/* Reply: a number at the block's data (not a buffer). */
QV3API int32_t Qv3Adm_QueryEntity22Value(QV3HANDLE session, const char *identifier, int32_t a1, int32_t a2,
                                         int32_t a3, int32_t a4, int32_t a5, int32_t reserved,
                                         QV3_RESULT *result); /* VLTADM ordinal 82 */
/* Reply of the creates: the new identifier as text at the block's data. */
QV3API int32_t Qv3Adm_CreateEntity23(QV3HANDLE session, const QV3_ENTITY23 *record, int32_t reserved,
                                     QV3_RESULT *result); /* VLTADM ordinal 83 */
QV3API int32_t Qv3Adm_UpdateEntity23(QV3HANDLE session, const char *identifier, const QV3_ENTITY23 *record,
                                     int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 84 */
QV3API int32_t Qv3Adm_DeleteEntity23(QV3HANDLE session, const char *identifier, int32_t reserved,
                                     QV3_RESULT *result); /* VLTADM ordinal 85 */
QV3API int32_t Qv3Adm_CreateEntity22(QV3HANDLE session, const QV3_ENTITY22 *record, int32_t reserved,
                                     QV3_RESULT *result); /* VLTADM ordinal 86 */
QV3API int32_t Qv3Adm_UpdateEntity22(QV3HANDLE session, const char *identifier, const QV3_ENTITY22 *record,
                                     int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 87 */
QV3API int32_t Qv3Adm_DeleteEntity22(QV3HANDLE session, const char *identifier, int32_t reserved,
                                     QV3_RESULT *result); /* VLTADM ordinal 88 */

/* Catalogue objects of type 1 */
QV3API int32_t Qv3Adm_CreateEntity1(QV3HANDLE session, const QV3_ENTITY1 *record, int32_t reserved,
                                    QV3_RESULT *result); /* VLTADM ordinal 37 */
QV3API int32_t Qv3Adm_UpdateEntity1(QV3HANDLE session, const QV3_ENTITY1 *record, int32_t reserved,
                                    QV3_RESULT *result); /* VLTADM ordinal 38 */
QV3API int32_t Qv3Adm_QueryEntity1List(QV3HANDLE session, int32_t reserved1, int32_t reserved2,
                                       QV3_RESULT *result); /* VLTADM ordinal 39 */

/* Privilege sets and privileges */
QV3API int32_t Qv3Adm_CreatePrivSet(QV3HANDLE session, const QV3_PRIVSET *record, int32_t reserved,
                                    QV3_RESULT *result); /* VLTADM ordinal 40 */
QV3API int32_t Qv3Adm_QueryPrivSets(QV3HANDLE session, const char *name, int32_t reserved,
                                    QV3_RESULT *result); /* VLTADM ordinal 42 */
QV3API int32_t Qv3Adm_DeletePrivSet(QV3HANDLE session, const char *name, int32_t reserved,
                                    QV3_RESULT *result); /* VLTADM ordinal 43 */
/* Grants privilege n in the string in place: positions before n that are missing are
 * padded with '0'; the string never grows past 400 characters (room for 401 bytes). */
QV3API int32_t Qv3Adm_SetPrivilege(char *privString, int32_t n); /* VLTADM ordinal 66 */
/* Tests privilege n: return code 0 and the block's kind non-zero when it is granted. */
QV3API int32_t Qv3Adm_TestPrivilege(const char *privString, int32_t n, QV3_RESULT *result); /* VLTADM ordinal 67 */

/* Users and user groups */
QV3API int32_t Qv3Adm_CreateUser(QV3HANDLE session, const QV3_USER *record, int32_t reserved,
                                 QV3_RESULT *result); /* VLTADM ordinal 44 */
QV3API int32_t Qv3Adm_UpdateUser(QV3HANDLE session, const QV3_USER *record, int32_t changeMask, int32_t reserved,
                                 QV3_RESULT *result); /* VLTADM ordinal 45 */
QV3API int32_t Qv3Adm_QueryUsers(QV3HANDLE session, const char *name, int32_t reserved,
                                 QV3_RESULT *result); /* VLTADM ordinal 46 */
QV3API int32_t Qv3Adm_DeleteUser(QV3HANDLE session, const char *userName, int32_t reserved,
                                 QV3_RESULT *result); /* VLTADM ordinal 47 */
QV3API int32_t Qv3Adm_QueryGroupsOfUser(QV3HANDLE session, const char *userName, int32_t reserved,
                                        QV3_RESULT *result); /* VLTADM ordinal 48 */
QV3API int32_t Qv3Adm_CreateUserGroup(QV3HANDLE session, const char *groupName, int32_t reserved,
                                      QV3_RESULT *result); /* VLTADM ordinal 57 */
QV3API int32_t Qv3Adm_RenameUserGroup(QV3HANDLE session, const char *groupName, const char *newName,
                                      int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 58 */
QV3API int32_t Qv3Adm_DeleteUserGroup(QV3HANDLE session, const char *groupName, int32_t reserved,
                                      QV3_RESULT *result); /* VLTADM ordinal 59 */
QV3API int32_t Qv3Adm_QueryUserGroups(QV3HANDLE session, const char *name, int32_t reserved,
                                      QV3_RESULT *result); /* VLTADM ordinal 60 */
/* The group comes before the user. */
QV3API int32_t Qv3Adm_AddGroupMember(QV3HANDLE session, const char *groupName, const char *userName,
                                     int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 61 */
QV3API int32_t Qv3Adm_RemoveGroupMember(QV3HANDLE session, const char *groupName, const char *userName,
                                        int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 62 */
QV3API int32_t Qv3Adm_QueryGroupMembers(QV3HANDLE session, const char *groupName, int32_t reserved,
                                        QV3_RESULT *result); /* VLTADM ordinal 63 */

/* Index classes and class indexes */
/* Reply: the new index-class number at the block's data. */
QV3API int32_t Qv3Adm_CreateIndexClass(QV3HANDLE session, const QV3_INDEXCLASS *record, int32_t a, int32_t b,
                                       int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 52 */
QV3API int32_t Qv3Adm_DeleteIndexClass(QV3HANDLE session, int32_t definitionKind, int32_t classNo,
                                       int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 53 */
QV3API int32_t Qv3Adm_UpdateIndexClass(QV3HANDLE session, const QV3_INDEXCLASS *record, int32_t definitionKind,
                                       int32_t classNo, int32_t flag, int32_t extra, int32_t reserved,
                                       QV3_RESULT *result); /* VLTADM ordinal 54 */
/* Reply: a number at the block's data: 0 when the class may be changed, else a code. */
QV3API int32_t Qv3Adm_CheckIndexClassChange(QV3HANDLE session, int32_t classNo, int32_t reserved,
                                            QV3_RESULT *result); /* VLTADM ordinal 65 */
QV3API int32_t Qv3Adm_CreateClassIndex(QV3HANDLE session, int32_t classNo, const QV3_CLASSINDEX *record,
                                       int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 91 */
QV3API int32_t Qv3Adm_DeleteClassIndex(QV3HANDLE session, int32_t classNo, const char *indexName,
                                       int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 92 */
QV3API int32_t Qv3Adm_QueryIndexClassTexts(QV3HANDLE session, int32_t classNo, int32_t reserved,
                                           QV3_RESULT *result); /* VLTADM ordinal 103 */
QV3API int32_t Qv3Adm_QueryIndexClassNames(QV3HANDLE session, int32_t classNo, int32_t reserved,
                                           QV3_RESULT *result); /* VLTADM ordinal 104 */

/* Object servers and their storage-entity-1 registrations */
QV3API int32_t Qv3Adm_QueryObjServers(QV3HANDLE session, int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 55 */
/* action 1 create (name empty), 2 update (name = the new name), 3 delete (name empty). */
QV3API int32_t Qv3Adm_ApplyObjServer(QV3HANDLE session, const QV3_OBJSERVER *record, const char *name,
                                     int32_t action, int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 80 */
QV3API int32_t Qv3Adm_QueryLinkedStorageEntities1(QV3HANDLE session, const char *objServer, int32_t reserved,
                                                  QV3_RESULT *result); /* VLTADM ordinal 56 */
/* action 1 adds the registration, 3 removes it; `extra` is passed as an empty string. */
QV3API int32_t Qv3Adm_SetStorageEntity1Link(QV3HANDLE session, int32_t action, const char *objServer,
                                            const char *entityName, const char *extra, int32_t reserved,
                                            QV3_RESULT *result); /* VLTADM ordinal 81 */

/* Languages */
/* action 1 create, 2 update, 3 delete. */
QV3API int32_t Qv3Adm_ApplyLanguage(QV3HANDLE session, int32_t action, const char *code, const char *name,
                                    int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 89 */
QV3API int32_t Qv3Adm_QueryLanguages(QV3HANDLE session, int32_t reserved, QV3_RESULT *result); /* VLTADM ordinal 90 */

/* Configured servers: needs no session. The caller's buffer receives the entries; when it
 * is too small the answer is 8175 with the number of configured servers at the block's
 * data. On success the block's data points at the caller's buffer, the count gives the
 * number of entries. */
QV3API int32_t Qv3Adm_ListServers(void *buffer, int32_t bufferSize, int32_t reserved,
                                  QV3_RESULT *result); /* VLTADM ordinal 93 */
/* This installation's own call, not one of the numbered ones: a program calls it first, so
 * that a first start's installation (the catalogue with its password hashes, the object
 * servers' stores) is made while the program starts up instead of when the catalogue is
 * first needed; a call made meanwhile waits for it. Nothing on a later start. */
QV3API void Qv3Adm_PrepareInstallation(void); /* VLTADM by name */

/* Library-server configurations */
QV3API int32_t Qv3Adm_CreateLibServerConfig(QV3HANDLE session, const QV3_LIBSRVCONFIG *record, int32_t reserved,
                                            QV3_RESULT *result); /* VLTADM ordinal 98 */
QV3API int32_t Qv3Adm_QueryLibServerConfigs(QV3HANDLE session, int32_t reserved,
                                            QV3_RESULT *result); /* VLTADM ordinal 99 */
QV3API int32_t Qv3Adm_UpdateLibServerConfig(QV3HANDLE session, const QV3_LIBSRVCONFIG *record, int32_t reserved,
                                            QV3_RESULT *result); /* VLTADM ordinal 100 */
QV3API int32_t Qv3Adm_DeleteLibServerConfig(QV3HANDLE session, const char *name, int32_t reserved,
                                            QV3_RESULT *result); /* VLTADM ordinal 101 */

/* =======================================================================================
 * VLTBUF - reply release
 * ===================================================================================== */

/* Gives a reply buffer (a block's data, or the logon information) back to the library
 * that made it. `scratch` is a zero-filled block for the release's own result. */
QV3API int32_t Qv3Buf_FreeReply(QV3HANDLE session, void *reply, QV3_RESULT *scratch); /* VLTBUF ordinal 14 */

/* =======================================================================================
 * VLTSTOR - storage management (imported by name). Return codes are 16-bit.
 * ===================================================================================== */

QV3API int16_t Qv3VOXLogonTIKU(const char *userId, const char *password, const char *objServer,
                               QV3HANDLE *handle, QV3_RESULT *result); /* VLTSTOR by name */
QV3API int16_t Qv3VOXLogoffTIKU(QV3HANDLE handle, QV3_RESULT *result); /* VLTSTOR by name */
QV3API int16_t Qv3VOXFreeEntityInfo(void *data, int32_t entity, QV3_RESULT *scratch); /* VLTSTOR by name */
/* count 1 for one entity (or entity 8), 0xFFFF for all; 9978 when none. */
QV3API int16_t Qv3VOXQueryEntityInfo(QV3HANDLE handle, int32_t entity, const char *name, int32_t count,
                                     int32_t reserved1, int32_t reserved2, QV3_RESULT *result); /* VLTSTOR by name */
QV3API int16_t Qv3VOXCreateEntity(QV3HANDLE handle, int32_t entity, const void *record, int32_t reserved,
                                  QV3_RESULT *result); /* VLTSTOR by name */
QV3API int16_t Qv3VOXUpdateEntity(QV3HANDLE handle, int32_t entity, const char *name, const void *record,
                                  int32_t reserved1, int32_t reserved2, QV3_RESULT *result); /* VLTSTOR by name */
QV3API int16_t Qv3VOXDeleteEntity(QV3HANDLE handle, int32_t entity, const char *name, int32_t reserved,
                                  QV3_RESULT *result); /* VLTSTOR by name */
/* Reply: a number at the block's data, 1 when the pair is valid. */
QV3API int16_t Qv3VOXValidateEntities(QV3HANDLE handle, int32_t entity, const char *name1, int32_t n,
                                      const char *name2, int32_t one, int32_t reserved,
                                      QV3_RESULT *result); /* VLTSTOR by name */
/* Reply: a drive mask at the block's data (LUR, KEP servers) or drive records (DOV). */
QV3API int16_t Qv3VOXQueryDriveInfo(QV3HANDLE handle, QV3_RESULT *result); /* VLTSTOR by name */
/* 9958 / 9982 when already associated. */
QV3API int16_t Qv3VOXAssociateEntity(QV3HANDLE handle, int32_t entity1, const char *name1, int32_t entity2,
                                     const char *name2, int32_t reserved, QV3_RESULT *result); /* VLTSTOR by name */
/* 9954 / 9982 when not associated. */
QV3API int16_t Qv3VOXDisassociateEntity(QV3HANDLE handle, int32_t entity1, const char *name1, int32_t entity2,
                                        const char *name2, int32_t reserved, QV3_RESULT *result); /* VLTSTOR by name */
QV3API int16_t Qv3VOXQueryAssociatedEntityInfo(QV3HANDLE handle, int32_t entity, const char *name,
                                               int32_t associatedEntity, int32_t count, int32_t reserved,
                                               QV3_RESULT *result); /* VLTSTOR by name */

/* =======================================================================================
 * VLTLOMXT - user exits (imported by name)
 * ===================================================================================== */

/* Called before a privilege set is created; a non-zero result vetoes the creation. */
QV3API int32_t Qv3ExitChangeApplPriv(QV3HANDLE session, const char *userId, intptr_t mainWindow,
                                     intptr_t sheetWindow, int32_t reserved,
                                     const char *privString); /* VLTLOMXT by name */
/* 1 when equal, 2 when `first` sorts before `second`, 3 when after. */
QV3API int16_t Qv3ExitCompareStrings(int32_t reserved, const char *first, const char *second); /* VLTLOMXT by name */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV3API_H */
