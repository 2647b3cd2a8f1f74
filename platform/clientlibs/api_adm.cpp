// VLTADM - the administration library: the library server's catalogue operations.
#include "srv_catalog.h"

using namespace vltsrv;

#define ADM(ord) CallScope c("VLTADM", ord, __func__, result)
#define SES() RequireSession(session)

extern "C" {

int32_t Qv3Adm_QueryAccessLists(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 11 */
{
    ADM(11);
    c.num("session", session).text("name", name).num("reserved", reserved);
    return c.run([&] { return accesslists::Query(SES(), name, result); });
}

int32_t Qv3Adm_ApplyAccessList(QV3HANDLE session, const char *name, const char *description, int32_t action,
                               const QV3_ACCESSENTRY *entries, int32_t entryCount, int32_t reserved,
                               QV3_RESULT *result) /* VLTADM ordinal 34 */
{
    ADM(34);
    c.num("session", session).text("name", name).text("description", description).num("action", action)
        .record("entries", entries, entries && entryCount > 0 ? sizeof(QV3_ACCESSENTRY) * size_t(entryCount) : 0)
        .num("entryCount", entryCount).num("reserved", reserved);
    return c.run([&] { return accesslists::Apply(SES(), name, description, action, entries, entryCount); });
}

int32_t Qv3Adm_QueryKeyFields(QV3HANDLE session, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 12 */
{
    ADM(12);
    c.num("session", session).num("reserved", reserved);
    return c.run([&] { return keyfields::List(SES(), result); });
}

int32_t Qv3Adm_QueryKeyFieldUsage(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 35 */
{
    ADM(35);
    c.num("session", session).num("keyFieldNo", keyFieldNo).num("reserved", reserved);
    return c.run([&] { return keyfields::Usage(SES(), keyFieldNo, result); });
}

int32_t Qv3Adm_CreateKeyField(QV3HANDLE session, const QV3_KEYFIELD *record, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 49 */
{
    ADM(49);
    c.num("session", session).record("record", record, sizeof(QV3_KEYFIELD)).num("reserved", reserved);
    return c.run([&] { return keyfields::Create(SES(), record, result); });
}

int32_t Qv3Adm_DeleteKeyField(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 50 */
{
    ADM(50);
    c.num("session", session).num("keyFieldNo", keyFieldNo).num("reserved", reserved);
    return c.run([&] { return keyfields::Delete(SES(), keyFieldNo); });
}

int32_t Qv3Adm_UpdateKeyField(QV3HANDLE session, int32_t keyFieldNo, const QV3_KEYFIELD *record, int32_t flag,
                              int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 51 */
{
    ADM(51);
    c.num("session", session).num("keyFieldNo", keyFieldNo).record("record", record, sizeof(QV3_KEYFIELD))
        .num("flag", flag).num("reserved", reserved);
    return c.run([&] { return keyfields::Update(SES(), keyFieldNo, record, flag); });
}

int32_t Qv3Adm_QueryKeyFieldNames(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 102 */
{
    ADM(102);
    c.num("session", session).num("keyFieldNo", keyFieldNo).num("reserved", reserved);
    return c.run([&] { return keyfields::Names(SES(), keyFieldNo, result); });
}

int32_t Qv3Adm_QueryEntity22List(QV3HANDLE session, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 13 */
{
    ADM(13);
    c.num("session", session).num("reserved", reserved);
    return c.run([&] { return entities::List(SES(), kKindEntity22, result); });
}

int32_t Qv3Adm_QueryEntity23List(QV3HANDLE session, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 14 */
{
    ADM(14);
    c.num("session", session).num("reserved", reserved);
    return c.run([&] { return entities::List(SES(), kKindEntity23, result); });
}

int32_t Qv3Adm_ReadEntity22(QV3HANDLE session, const char *identifier, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 19 */
{
    ADM(19);
    c.num("session", session).text("identifier", identifier).num("reserved", reserved);
    return c.run([&] { return entities::Read22(SES(), identifier, result); });
}

int32_t Qv3Adm_ReadEntity23(QV3HANDLE session, const char *identifier, int32_t withMembers, int32_t reserved,
                            QV3_RESULT *result) /* VLTADM ordinal 21 */
{
    ADM(21);
    c.num("session", session).text("identifier", identifier).num("withMembers", withMembers).num("reserved", reserved);
    return c.run([&] { return entities::Read23(SES(), identifier, withMembers, result); });
}

int32_t Qv3Adm_QueryEntity22Value(QV3HANDLE session, const char *identifier, int32_t a1, int32_t a2, int32_t a3,
                                  int32_t a4, int32_t a5, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 82 */
{
    ADM(82);
    c.num("session", session).text("identifier", identifier).num("a1", a1).num("a2", a2).num("a3", a3)
        .num("a4", a4).num("a5", a5).num("reserved", reserved);
    return c.run([&] { return entities::Value22(SES(), identifier, result); });
}

int32_t Qv3Adm_CreateEntity23(QV3HANDLE session, const QV3_ENTITY23 *record, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 83 */
{
    ADM(83);
    c.num("session", session).record("record", record, sizeof(QV3_ENTITY23)).num("reserved", reserved);
    return c.run([&] { return entities::Create23(SES(), record, result); });
}

int32_t Qv3Adm_UpdateEntity23(QV3HANDLE session, const char *identifier, const QV3_ENTITY23 *record, int32_t reserved,
                              QV3_RESULT *result) /* VLTADM ordinal 84 */
{
    ADM(84);
    c.num("session", session).text("identifier", identifier).record("record", record, sizeof(QV3_ENTITY23))
        .num("reserved", reserved);
    return c.run([&] { return entities::Update23(SES(), identifier, record); });
}

int32_t Qv3Adm_DeleteEntity23(QV3HANDLE session, const char *identifier, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 85 */
{
    ADM(85);
    c.num("session", session).text("identifier", identifier).num("reserved", reserved);
    return c.run([&] { return entities::Delete(SES(), kKindEntity23, identifier); });
}

int32_t Qv3Adm_CreateEntity22(QV3HANDLE session, const QV3_ENTITY22 *record, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 86 */
{
    ADM(86);
    c.num("session", session).record("record", record, sizeof(QV3_ENTITY22)).num("reserved", reserved);
    return c.run([&] { return entities::Create22(SES(), record, result); });
}

int32_t Qv3Adm_UpdateEntity22(QV3HANDLE session, const char *identifier, const QV3_ENTITY22 *record, int32_t reserved,
                              QV3_RESULT *result) /* VLTADM ordinal 87 */
{
    ADM(87);
    c.num("session", session).text("identifier", identifier).record("record", record, sizeof(QV3_ENTITY22))
        .num("reserved", reserved);
    return c.run([&] { return entities::Update22(SES(), identifier, record); });
}

int32_t Qv3Adm_DeleteEntity22(QV3HANDLE session, const char *identifier, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 88 */
{
    ADM(88);
    c.num("session", session).text("identifier", identifier).num("reserved", reserved);
    return c.run([&] { return entities::Delete(SES(), kKindEntity22, identifier); });
}

int32_t Qv3Adm_CreateEntity1(QV3HANDLE session, const QV3_ENTITY1 *record, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 37 */
{
    ADM(37);
    c.num("session", session).record("record", record, sizeof(QV3_ENTITY1)).num("reserved", reserved);
    return c.run([&] { return entity1::Create(SES(), record); });
}

int32_t Qv3Adm_UpdateEntity1(QV3HANDLE session, const QV3_ENTITY1 *record, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 38 */
{
    ADM(38);
    c.num("session", session).record("record", record, sizeof(QV3_ENTITY1)).num("reserved", reserved);
    return c.run([&] { return entity1::Update(SES(), record); });
}

int32_t Qv3Adm_QueryEntity1List(QV3HANDLE session, int32_t reserved1, int32_t reserved2, QV3_RESULT *result) /* VLTADM ordinal 39 */
{
    ADM(39);
    c.num("session", session).num("reserved1", reserved1).num("reserved2", reserved2);
    return c.run([&] { return entity1::List(SES(), result); });
}

int32_t Qv3Adm_CreatePrivSet(QV3HANDLE session, const QV3_PRIVSET *record, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 40 */
{
    ADM(40);
    c.num("session", session).record("record", record, sizeof(QV3_PRIVSET)).num("reserved", reserved);
    return c.run([&] { return privsets::Create(SES(), record); });
}

int32_t Qv3Adm_QueryPrivSets(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 42 */
{
    ADM(42);
    c.num("session", session).text("name", name).num("reserved", reserved);
    return c.run([&] { return privsets::Query(SES(), name, result); });
}

int32_t Qv3Adm_DeletePrivSet(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 43 */
{
    ADM(43);
    c.num("session", session).text("name", name).num("reserved", reserved);
    return c.run([&] { return privsets::Delete(SES(), name); });
}

int32_t Qv3Adm_SetPrivilege(char *privString, int32_t n) /* VLTADM ordinal 66 */
{
    CallScope c("VLTADM", 66, __func__, nullptr, false);
    c.text("privString", privString).num("n", n);
    return c.run([&] { return PrivGrant(privString, n) ? RC_OK : RC_BAD_ARGUMENT; });
}

int32_t Qv3Adm_TestPrivilege(const char *privString, int32_t n, QV3_RESULT *result) /* VLTADM ordinal 67 */
{
    ADM(67);
    c.text("privString", privString).num("n", n);
    return c.run([&] {
        if (!privString || !result || n < 0 || n >= kMaxPrivileges)
            Fail(RC_BAD_ARGUMENT);
        result->kind = PrivGranted(ArgText(privString, kMaxPrivileges + 1), n) ? 1 : 0;
        return RC_OK;
    });
}

int32_t Qv3Adm_CreateUser(QV3HANDLE session, const QV3_USER *record, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 44 */
{
    ADM(44);
    c.num("session", session).record("record", record, sizeof(QV3_USER)).num("reserved", reserved);
    return c.run([&] { return users::Create(SES(), record); });
}

int32_t Qv3Adm_UpdateUser(QV3HANDLE session, const QV3_USER *record, int32_t changeMask, int32_t reserved,
                          QV3_RESULT *result) /* VLTADM ordinal 45 */
{
    ADM(45);
    c.num("session", session).record("record", record, sizeof(QV3_USER)).num("changeMask", changeMask)
        .num("reserved", reserved);
    return c.run([&] { return users::Update(SES(), record, changeMask); });
}

int32_t Qv3Adm_QueryUsers(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 46 */
{
    ADM(46);
    c.num("session", session).text("name", name).num("reserved", reserved);
    return c.run([&] { return users::Query(SES(), name, result); });
}

int32_t Qv3Adm_DeleteUser(QV3HANDLE session, const char *userName, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 47 */
{
    ADM(47);
    c.num("session", session).text("userName", userName).num("reserved", reserved);
    return c.run([&] { return users::Delete(SES(), userName); });
}

int32_t Qv3Adm_QueryGroupsOfUser(QV3HANDLE session, const char *userName, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 48 */
{
    ADM(48);
    c.num("session", session).text("userName", userName).num("reserved", reserved);
    return c.run([&] { return users::GroupsOf(SES(), userName, result); });
}

int32_t Qv3Adm_CreateUserGroup(QV3HANDLE session, const char *groupName, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 57 */
{
    ADM(57);
    c.num("session", session).text("groupName", groupName).num("reserved", reserved);
    return c.run([&] { return groups::Create(SES(), groupName); });
}

int32_t Qv3Adm_RenameUserGroup(QV3HANDLE session, const char *groupName, const char *newName, int32_t reserved,
                               QV3_RESULT *result) /* VLTADM ordinal 58 */
{
    ADM(58);
    c.num("session", session).text("groupName", groupName).text("newName", newName).num("reserved", reserved);
    return c.run([&] { return groups::Rename(SES(), groupName, newName); });
}

int32_t Qv3Adm_DeleteUserGroup(QV3HANDLE session, const char *groupName, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 59 */
{
    ADM(59);
    c.num("session", session).text("groupName", groupName).num("reserved", reserved);
    return c.run([&] { return groups::Delete(SES(), groupName); });
}

int32_t Qv3Adm_QueryUserGroups(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 60 */
{
    ADM(60);
    c.num("session", session).text("name", name).num("reserved", reserved);
    return c.run([&] { return groups::Query(SES(), name, result); });
}

int32_t Qv3Adm_AddGroupMember(QV3HANDLE session, const char *groupName, const char *userName, int32_t reserved,
                              QV3_RESULT *result) /* VLTADM ordinal 61 */
{
    ADM(61);
    c.num("session", session).text("groupName", groupName).text("userName", userName).num("reserved", reserved);
    return c.run([&] { return groups::AddMember(SES(), groupName, userName); });
}

int32_t Qv3Adm_RemoveGroupMember(QV3HANDLE session, const char *groupName, const char *userName, int32_t reserved,
                                 QV3_RESULT *result) /* VLTADM ordinal 62 */
{
    ADM(62);
    c.num("session", session).text("groupName", groupName).text("userName", userName).num("reserved", reserved);
    return c.run([&] { return groups::RemoveMember(SES(), groupName, userName); });
}

int32_t Qv3Adm_QueryGroupMembers(QV3HANDLE session, const char *groupName, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 63 */
{
    ADM(63);
    c.num("session", session).text("groupName", groupName).num("reserved", reserved);
    return c.run([&] { return groups::Members(SES(), groupName, result); });
}

int32_t Qv3Adm_CreateIndexClass(QV3HANDLE session, const QV3_INDEXCLASS *record, int32_t a, int32_t b,
                                int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 52 */
{
    ADM(52);
    c.num("session", session).record("record", record, sizeof(QV3_INDEXCLASS)).num("a", a).num("b", b)
        .num("reserved", reserved);
    return c.run([&] { return indexclasses::Create(SES(), record, result); });
}

int32_t Qv3Adm_DeleteIndexClass(QV3HANDLE session, int32_t definitionKind, int32_t classNo, int32_t reserved,
                                QV3_RESULT *result) /* VLTADM ordinal 53 */
{
    ADM(53);
    c.num("session", session).num("definitionKind", definitionKind).num("classNo", classNo).num("reserved", reserved);
    return c.run([&] { return indexclasses::Delete(SES(), definitionKind, classNo); });
}

int32_t Qv3Adm_UpdateIndexClass(QV3HANDLE session, const QV3_INDEXCLASS *record, int32_t definitionKind,
                                int32_t classNo, int32_t flag, int32_t extra, int32_t reserved,
                                QV3_RESULT *result) /* VLTADM ordinal 54 */
{
    ADM(54);
    c.num("session", session).record("record", record, sizeof(QV3_INDEXCLASS)).num("definitionKind", definitionKind)
        .num("classNo", classNo).num("flag", flag).num("extra", extra).num("reserved", reserved);
    return c.run([&] { return indexclasses::Update(SES(), record, definitionKind, classNo, flag); });
}

int32_t Qv3Adm_CheckIndexClassChange(QV3HANDLE session, int32_t classNo, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 65 */
{
    ADM(65);
    c.num("session", session).num("classNo", classNo).num("reserved", reserved);
    return c.run([&] { return indexclasses::CheckChange(SES(), classNo, result); });
}

int32_t Qv3Adm_CreateClassIndex(QV3HANDLE session, int32_t classNo, const QV3_CLASSINDEX *record, int32_t reserved,
                                QV3_RESULT *result) /* VLTADM ordinal 91 */
{
    ADM(91);
    c.num("session", session).num("classNo", classNo).record("record", record, sizeof(QV3_CLASSINDEX))
        .num("reserved", reserved);
    return c.run([&] { return indexclasses::CreateIndex(SES(), classNo, record); });
}

int32_t Qv3Adm_DeleteClassIndex(QV3HANDLE session, int32_t classNo, const char *indexName, int32_t reserved,
                                QV3_RESULT *result) /* VLTADM ordinal 92 */
{
    ADM(92);
    c.num("session", session).num("classNo", classNo).text("indexName", indexName).num("reserved", reserved);
    return c.run([&] { return indexclasses::DeleteIndex(SES(), classNo, indexName); });
}

int32_t Qv3Adm_QueryIndexClassTexts(QV3HANDLE session, int32_t classNo, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 103 */
{
    ADM(103);
    c.num("session", session).num("classNo", classNo).num("reserved", reserved);
    return c.run([&] { return indexclasses::Texts(SES(), classNo, 1, result); });
}

int32_t Qv3Adm_QueryIndexClassNames(QV3HANDLE session, int32_t classNo, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 104 */
{
    ADM(104);
    c.num("session", session).num("classNo", classNo).num("reserved", reserved);
    return c.run([&] { return indexclasses::Texts(SES(), classNo, 0, result); });
}

int32_t Qv3Adm_QueryObjServers(QV3HANDLE session, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 55 */
{
    ADM(55);
    c.num("session", session).num("reserved", reserved);
    return c.run([&] { return objservers::Query(SES(), result); });
}

int32_t Qv3Adm_ApplyObjServer(QV3HANDLE session, const QV3_OBJSERVER *record, const char *name, int32_t action,
                              int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 80 */
{
    ADM(80);
    c.num("session", session).record("record", record, sizeof(QV3_OBJSERVER)).text("name", name)
        .num("action", action).num("reserved", reserved);
    return c.run([&] { return objservers::Apply(SES(), record, name, action); });
}

int32_t Qv3Adm_QueryLinkedStorageEntities1(QV3HANDLE session, const char *objServer, int32_t reserved,
                                           QV3_RESULT *result) /* VLTADM ordinal 56 */
{
    ADM(56);
    c.num("session", session).text("objServer", objServer).num("reserved", reserved);
    return c.run([&] { return objservers::Linked(SES(), objServer, result); });
}

int32_t Qv3Adm_SetStorageEntity1Link(QV3HANDLE session, int32_t action, const char *objServer, const char *entityName,
                                     const char *extra, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 81 */
{
    ADM(81);
    c.num("session", session).num("action", action).text("objServer", objServer).text("entityName", entityName)
        .text("extra", extra).num("reserved", reserved);
    return c.run([&] { return objservers::SetLink(SES(), action, objServer, entityName); });
}

int32_t Qv3Adm_ApplyLanguage(QV3HANDLE session, int32_t action, const char *code, const char *name, int32_t reserved,
                             QV3_RESULT *result) /* VLTADM ordinal 89 */
{
    ADM(89);
    c.num("session", session).num("action", action).text("code", code).text("name", name).num("reserved", reserved);
    return c.run([&] { return languages::Apply(SES(), action, code, name); });
}

int32_t Qv3Adm_QueryLanguages(QV3HANDLE session, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 90 */
{
    ADM(90);
    c.num("session", session).num("reserved", reserved);
    return c.run([&] { return languages::Query(SES(), result); });
}

int32_t Qv3Adm_ListServers(void *buffer, int32_t bufferSize, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 93 */
{
    ADM(93);
    c.ptr("buffer", buffer).num("bufferSize", bufferSize).num("reserved", reserved);
    return c.run([&] { return ListServers(buffer, bufferSize, result); });
}

int32_t Qv3Adm_CreateLibServerConfig(QV3HANDLE session, const QV3_LIBSRVCONFIG *record, int32_t reserved,
                                     QV3_RESULT *result) /* VLTADM ordinal 98 */
{
    ADM(98);
    c.num("session", session).record("record", record, sizeof(QV3_LIBSRVCONFIG)).num("reserved", reserved);
    return c.run([&] { return configs::Create(SES(), record); });
}

int32_t Qv3Adm_QueryLibServerConfigs(QV3HANDLE session, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 99 */
{
    ADM(99);
    c.num("session", session).num("reserved", reserved);
    return c.run([&] { return configs::Query(SES(), result); });
}

int32_t Qv3Adm_UpdateLibServerConfig(QV3HANDLE session, const QV3_LIBSRVCONFIG *record, int32_t reserved,
                                     QV3_RESULT *result) /* VLTADM ordinal 100 */
{
    ADM(100);
    c.num("session", session).record("record", record, sizeof(QV3_LIBSRVCONFIG)).num("reserved", reserved);
    return c.run([&] { return configs::Update(SES(), record); });
}

int32_t Qv3Adm_DeleteLibServerConfig(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result) /* VLTADM ordinal 101 */
{
    ADM(101);
    c.num("session", session).text("name", name).num("reserved", reserved);
    return c.run([&] { return configs::Delete(SES(), name); });
}

} // extern "C"
