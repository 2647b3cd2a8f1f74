// VLTADM - the administration library: the library server's catalogue operations.
#include "srv_catalog.h"
#include "srv_install.h"

using namespace vltsrv;

// SES() expands to RequireSession(session), and it appears only inside the lambdas handed to run.
// The session check therefore happens within run, after args has recorded the parameters. Each
// entry point using it must name its handle parameter session.
#define SES() RequireSession(session)

extern "C" {

// Every session-bound entry point here takes three steps. It builds a CallScope from the entry
// point that EntryPointOf finds for __func__ and the caller's result pointer, records its
// parameters with args in declaration order, and returns whatever run returns. Here the name is
// forwarded to accesslists::Query, which also gets result.
int32_t Qv3Adm_QueryAccessLists(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, name, reserved));
    return c.run([&] { return accesslists::Query(SES(), name, result); });
}

// action and description are forwarded unchanged, so their meaning is settled entirely by
// accesslists::Apply, which receives the whole entry array with its count but not result.
int32_t Qv3Adm_ApplyAccessList(QV3HANDLE session, const char *name, const char *description, int32_t action,
                               const QV3_ACCESSENTRY *entries, int32_t entryCount, int32_t reserved,
                               QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    // The entries array is recorded as a byte block placed between the scalar arguments, so the
    // recording keeps parameter order. Its length is sizeof(QV3_ACCESSENTRY) times entryCount; for
    // example, 3 entries record 3 * sizeof(QV3_ACCESSENTRY) bytes. A null array, or a count of
    // zero or less, records 0 bytes, which stops a negative count from being converted to size_t
    // and wrapping to a huge length.
    c.args(VLT_ARGS(session, name, description, action))
        .record("entries", entries, entries && entryCount > 0 ? sizeof(QV3_ACCESSENTRY) * size_t(entryCount) : 0)
        .args(VLT_ARGS(entryCount, reserved));
    // Apply receives entryCount as the signed value the caller passed; only the recording step
    // above looks at its sign.
    return c.run([&] { return accesslists::Apply(SES(), name, description, action, entries, entryCount); });
}

// keyfields::List takes no name or number filter, only the session and result.
int32_t Qv3Adm_QueryKeyFields(QV3HANDLE session, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved));
    return c.run([&] { return keyfields::List(SES(), result); });
}

// Usage and Names both select a key field by its number and write their answer through result.
int32_t Qv3Adm_QueryKeyFieldUsage(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, keyFieldNo, reserved));
    return c.run([&] { return keyfields::Usage(SES(), keyFieldNo, result); });
}

int32_t Qv3Adm_CreateKeyField(QV3HANDLE session, const QV3_KEYFIELD *record, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return keyfields::Create(SES(), record, result); });
}

// keyfields::Delete is not given result, so for this call result is reached only through the
// CallScope. The same holds wherever a catalogue function below is called without result, as in
// the updates, the deletes and most user and group calls.
int32_t Qv3Adm_DeleteKeyField(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, keyFieldNo, reserved));
    return c.run([&] { return keyfields::Delete(SES(), keyFieldNo); });
}

// keyFieldNo picks the field to change, and record and flag are passed to keyfields::Update
// exactly as received.
int32_t Qv3Adm_UpdateKeyField(QV3HANDLE session, int32_t keyFieldNo, const QV3_KEYFIELD *record, int32_t flag,
                              int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, keyFieldNo, record, flag, reserved));
    return c.run([&] { return keyfields::Update(SES(), keyFieldNo, record, flag); });
}

int32_t Qv3Adm_QueryKeyFieldNames(QV3HANDLE session, int32_t keyFieldNo, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, keyFieldNo, reserved));
    return c.run([&] { return keyfields::Names(SES(), keyFieldNo, result); });
}

// The two entity lists share entities::List and differ only in the kind constant: kKindEntity22
// here, kKindEntity23 in the next entry.
int32_t Qv3Adm_QueryEntity22List(QV3HANDLE session, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved));
    return c.run([&] { return entities::List(SES(), kKindEntity22, result); });
}

int32_t Qv3Adm_QueryEntity23List(QV3HANDLE session, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved));
    return c.run([&] { return entities::List(SES(), kKindEntity23, result); });
}

int32_t Qv3Adm_ReadEntity22(QV3HANDLE session, const char *identifier, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, identifier, reserved));
    return c.run([&] { return entities::Read22(SES(), identifier, result); });
}

// withMembers is forwarded to Read23 as given; Read22 takes no such switch.
int32_t Qv3Adm_ReadEntity23(QV3HANDLE session, const char *identifier, int32_t withMembers, int32_t reserved,
                            QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, identifier, withMembers, reserved));
    return c.run([&] { return entities::Read23(SES(), identifier, withMembers, result); });
}

int32_t Qv3Adm_QueryEntity22Value(QV3HANDLE session, const char *identifier, int32_t a1, int32_t a2, int32_t a3,
                                  int32_t a4, int32_t a5, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, identifier, a1, a2, a3, a4, a5, reserved));
    return c.run([&] { return entities::Value22(SES(), identifier, result); });
}

// Create23 is handed result as well as the record, while Update23 and the delete entry are not.
int32_t Qv3Adm_CreateEntity23(QV3HANDLE session, const QV3_ENTITY23 *record, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return entities::Create23(SES(), record, result); });
}

int32_t Qv3Adm_UpdateEntity23(QV3HANDLE session, const char *identifier, const QV3_ENTITY23 *record, int32_t reserved,
                              QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, identifier, record, reserved));
    return c.run([&] { return entities::Update23(SES(), identifier, record); });
}

// Both entity kinds are deleted through entities::Delete, so this entry and Qv3Adm_DeleteEntity22
// differ only in the kind constant they pass along with the identifier.
int32_t Qv3Adm_DeleteEntity23(QV3HANDLE session, const char *identifier, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, identifier, reserved));
    return c.run([&] { return entities::Delete(SES(), kKindEntity23, identifier); });
}

// Create22 mirrors Create23: the record plus result, with identifier-based update and delete
// following.
int32_t Qv3Adm_CreateEntity22(QV3HANDLE session, const QV3_ENTITY22 *record, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return entities::Create22(SES(), record, result); });
}

int32_t Qv3Adm_UpdateEntity22(QV3HANDLE session, const char *identifier, const QV3_ENTITY22 *record, int32_t reserved,
                              QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, identifier, record, reserved));
    return c.run([&] { return entities::Update22(SES(), identifier, record); });
}

int32_t Qv3Adm_DeleteEntity22(QV3HANDLE session, const char *identifier, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, identifier, reserved));
    return c.run([&] { return entities::Delete(SES(), kKindEntity22, identifier); });
}

// entity1::Create and entity1::Update each take the record alone.
int32_t Qv3Adm_CreateEntity1(QV3HANDLE session, const QV3_ENTITY1 *record, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return entity1::Create(SES(), record); });
}

int32_t Qv3Adm_UpdateEntity1(QV3HANDLE session, const QV3_ENTITY1 *record, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return entity1::Update(SES(), record); });
}

// entity1::List receives only the session and result, and both trailing integers go to the
// recording alone.
int32_t Qv3Adm_QueryEntity1List(QV3HANDLE session, int32_t reserved1, int32_t reserved2, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved1, reserved2));
    return c.run([&] { return entity1::List(SES(), result); });
}

// privsets::Create and privsets::Delete take no result; privsets::Query filters by name and writes
// through result.
int32_t Qv3Adm_CreatePrivSet(QV3HANDLE session, const QV3_PRIVSET *record, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return privsets::Create(SES(), record); });
}

int32_t Qv3Adm_QueryPrivSets(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, name, reserved));
    return c.run([&] { return privsets::Query(SES(), name, result); });
}

int32_t Qv3Adm_DeletePrivSet(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, name, reserved));
    return c.run([&] { return privsets::Delete(SES(), name); });
}

// This entry needs no session handle. When CallsObserved() is false, PrivGrant runs directly with
// no CallScope at all. Otherwise the same PrivGrant call runs inside one. Both paths turn
// PrivGrant's true into RC_OK and false into RC_BAD_ARGUMENT.
int32_t Qv3Adm_SetPrivilege(char *privString, int32_t n)
{
    // Every privilege-set item sets its default privileges when it is made.
    if (!CallsObserved())
        return PrivGrant(privString, n) ? RC_OK : RC_BAD_ARGUMENT;
    // This signature has no result pointer, so nullptr is passed. Qv3Adm_PrepareInstallation, the
    // other entry without one, passes the same nullptr and false pair.
    CallScope c(EntryPointOf(__func__), nullptr, false);
    c.args(VLT_ARGS(privString, n));
    return c.run([&] { return PrivGrant(privString, n) ? RC_OK : RC_BAD_ARGUMENT; });
}

// Like Qv3Adm_SetPrivilege, this takes no session and works on the caller's privilege string
// directly, but it always goes through a CallScope.
int32_t Qv3Adm_TestPrivilege(const char *privString, int32_t n, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(privString, n));
    return c.run([&] {
        // These checks run inside run, so a rejected call reaches Fail with RC_BAD_ARGUMENT there.
        // n must satisfy 0 <= n < kMaxPrivileges; n = -1 or n = kMaxPrivileges is turned away. So
        // is a null privString or a null result, which the write to result->kind below depends on.
        if (!privString || !result || n < 0 || n >= kMaxPrivileges)
            Fail(RC_BAD_ARGUMENT);
        // The string is read through ArgText with a bound of kMaxPrivileges + 1. The answer goes
        // into result->kind as 1 when PrivGranted reports the privilege and 0 when it does not.
        // The function returns RC_OK either way, so callers must read kind, not the return code,
        // to learn the outcome.
        result->kind = PrivGranted(ArgText(privString, kMaxPrivileges + 1), n) ? 1 : 0;
        return RC_OK;
    });
}

// users::Create takes only the record; the user entries that follow use a record, a name filter or
// a single user name.
int32_t Qv3Adm_CreateUser(QV3HANDLE session, const QV3_USER *record, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return users::Create(SES(), record); });
}

// changeMask is passed through unchanged, and which parts of the record it selects is decided by
// users::Update.
int32_t Qv3Adm_UpdateUser(QV3HANDLE session, const QV3_USER *record, int32_t changeMask, int32_t reserved,
                          QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, changeMask, reserved));
    return c.run([&] { return users::Update(SES(), record, changeMask); });
}

int32_t Qv3Adm_QueryUsers(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, name, reserved));
    return c.run([&] { return users::Query(SES(), name, result); });
}

// users::Delete identifies the user by userName and gets no result.
int32_t Qv3Adm_DeleteUser(QV3HANDLE session, const char *userName, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, userName, reserved));
    return c.run([&] { return users::Delete(SES(), userName); });
}

// GroupsOf takes a single user name and writes its answer through result.
int32_t Qv3Adm_QueryGroupsOfUser(QV3HANDLE session, const char *userName, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, userName, reserved));
    return c.run([&] { return users::GroupsOf(SES(), userName, result); });
}

// Group create, rename and delete all address the group by name and take no result.
int32_t Qv3Adm_CreateUserGroup(QV3HANDLE session, const char *groupName, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, groupName, reserved));
    return c.run([&] { return groups::Create(SES(), groupName); });
}

// Rename receives the current name first and the new name second, the same order in which both are
// recorded.
int32_t Qv3Adm_RenameUserGroup(QV3HANDLE session, const char *groupName, const char *newName, int32_t reserved,
                               QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, groupName, newName, reserved));
    return c.run([&] { return groups::Rename(SES(), groupName, newName); });
}

int32_t Qv3Adm_DeleteUserGroup(QV3HANDLE session, const char *groupName, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, groupName, reserved));
    return c.run([&] { return groups::Delete(SES(), groupName); });
}

int32_t Qv3Adm_QueryUserGroups(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, name, reserved));
    return c.run([&] { return groups::Query(SES(), name, result); });
}

// groupName comes before userName in both membership entries, in their recorded arguments and in
// the calls to AddMember and RemoveMember.
int32_t Qv3Adm_AddGroupMember(QV3HANDLE session, const char *groupName, const char *userName, int32_t reserved,
                              QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, groupName, userName, reserved));
    return c.run([&] { return groups::AddMember(SES(), groupName, userName); });
}

int32_t Qv3Adm_RemoveGroupMember(QV3HANDLE session, const char *groupName, const char *userName, int32_t reserved,
                                 QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, groupName, userName, reserved));
    return c.run([&] { return groups::RemoveMember(SES(), groupName, userName); });
}

// groups::Members takes the group name and writes through result, while the group listing in
// Qv3Adm_QueryUserGroups filters by name instead.
int32_t Qv3Adm_QueryGroupMembers(QV3HANDLE session, const char *groupName, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, groupName, reserved));
    return c.run([&] { return groups::Members(SES(), groupName, result); });
}

// indexclasses::Create is handed record, a and result.
int32_t Qv3Adm_CreateIndexClass(QV3HANDLE session, const QV3_INDEXCLASS *record, int32_t a, int32_t b,
                                int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, a, b, reserved));
    return c.run([&] { return indexclasses::Create(SES(), record, a, result); });
}

// definitionKind and classNo together pick the class here. Qv3Adm_UpdateIndexClass passes the same
// pair to indexclasses::Update.
int32_t Qv3Adm_DeleteIndexClass(QV3HANDLE session, int32_t definitionKind, int32_t classNo, int32_t reserved,
                                QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, definitionKind, classNo, reserved));
    return c.run([&] { return indexclasses::Delete(SES(), definitionKind, classNo); });
}

// flag goes to indexclasses::Update as given, along with record and the class-selecting pair.
int32_t Qv3Adm_UpdateIndexClass(QV3HANDLE session, const QV3_INDEXCLASS *record, int32_t definitionKind,
                                int32_t classNo, int32_t flag, int32_t extra, int32_t reserved,
                                QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, definitionKind, classNo, flag, extra, reserved));
    return c.run([&] { return indexclasses::Update(SES(), record, definitionKind, classNo, flag); });
}

// CheckChange takes only the class number and reports through result.
int32_t Qv3Adm_CheckIndexClassChange(QV3HANDLE session, int32_t classNo, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, classNo, reserved));
    return c.run([&] { return indexclasses::CheckChange(SES(), classNo, result); });
}

// Indexes within a class are created from a record and deleted by indexName, always under the
// given classNo.
int32_t Qv3Adm_CreateClassIndex(QV3HANDLE session, int32_t classNo, const QV3_CLASSINDEX *record, int32_t reserved,
                                QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, classNo, record, reserved));
    return c.run([&] { return indexclasses::CreateIndex(SES(), classNo, record); });
}

int32_t Qv3Adm_DeleteClassIndex(QV3HANDLE session, int32_t classNo, const char *indexName, int32_t reserved,
                                QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, classNo, indexName, reserved));
    return c.run([&] { return indexclasses::DeleteIndex(SES(), classNo, indexName); });
}

// Texts is called with 1 here and 0 in Qv3Adm_QueryIndexClassNames; that third argument is the
// only difference between the two entries.
int32_t Qv3Adm_QueryIndexClassTexts(QV3HANDLE session, int32_t classNo, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, classNo, reserved));
    return c.run([&] { return indexclasses::Texts(SES(), classNo, 1, result); });
}

int32_t Qv3Adm_QueryIndexClassNames(QV3HANDLE session, int32_t classNo, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, classNo, reserved));
    return c.run([&] { return indexclasses::Texts(SES(), classNo, 0, result); });
}

int32_t Qv3Adm_QueryObjServers(QV3HANDLE session, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved));
    return c.run([&] { return objservers::Query(SES(), result); });
}

// objservers::Apply is handed result along with record, name and action, unlike accesslists::Apply
// and languages::Apply, which are not.
int32_t Qv3Adm_ApplyObjServer(QV3HANDLE session, const QV3_OBJSERVER *record, const char *name, int32_t action,
                              int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, name, action, reserved));
    return c.run([&] { return objservers::Apply(SES(), record, name, action, result); });
}

// Linked looks up by object-server name and writes through result.
int32_t Qv3Adm_QueryLinkedStorageEntities1(QV3HANDLE session, const char *objServer, int32_t reserved,
                                           QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, objServer, reserved));
    return c.run([&] { return objservers::Linked(SES(), objServer, result); });
}

// action is the first parameter here, but it is passed to objservers::SetLink in the same position
// relative to objServer and entityName.
int32_t Qv3Adm_SetStorageEntity1Link(QV3HANDLE session, int32_t action, const char *objServer, const char *entityName,
                                     const char *extra, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, action, objServer, entityName, extra, reserved));
    return c.run([&] { return objservers::SetLink(SES(), action, objServer, entityName); });
}

// The action comes before code and name, and languages::Apply receives all three in that order
// without result.
int32_t Qv3Adm_ApplyLanguage(QV3HANDLE session, int32_t action, const char *code, const char *name, int32_t reserved,
                             QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, action, code, name, reserved));
    return c.run([&] { return languages::Apply(SES(), action, code, name); });
}

int32_t Qv3Adm_QueryLanguages(QV3HANDLE session, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved));
    return c.run([&] { return languages::Query(SES(), result); });
}

// No session is involved: buffer and bufferSize are forwarded as given to ListServers together
// with result.
int32_t Qv3Adm_ListServers(void *buffer, int32_t bufferSize, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(buffer, bufferSize, reserved));
    return c.run([&] { return ListServers(buffer, bufferSize, result); });
}

// There is no result and there are no arguments, so nothing is recorded before run. The lambda
// always yields RC_OK, and the value run returns is dropped because the function returns void.
void Qv3Adm_PrepareInstallation(void)
{
    CallScope c(EntryPointOf(__func__), nullptr, false);
    c.run([] {
        PrepareInstallation();
        return RC_OK;
    });
}

// A config is created and updated from the record alone, deleted by name, and listed through
// result.
int32_t Qv3Adm_CreateLibServerConfig(QV3HANDLE session, const QV3_LIBSRVCONFIG *record, int32_t reserved,
                                     QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return configs::Create(SES(), record); });
}

int32_t Qv3Adm_QueryLibServerConfigs(QV3HANDLE session, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, reserved));
    return c.run([&] { return configs::Query(SES(), result); });
}

int32_t Qv3Adm_UpdateLibServerConfig(QV3HANDLE session, const QV3_LIBSRVCONFIG *record, int32_t reserved,
                                     QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, record, reserved));
    return c.run([&] { return configs::Update(SES(), record); });
}

int32_t Qv3Adm_DeleteLibServerConfig(QV3HANDLE session, const char *name, int32_t reserved, QV3_RESULT *result)
{
    CallScope c(EntryPointOf(__func__), result);
    c.args(VLT_ARGS(session, name, reserved));
    return c.run([&] { return configs::Delete(SES(), name); });
}

} // extern "C"
