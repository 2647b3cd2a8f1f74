// srv_catalog.h - the library server's operations per kind, called by the entry points of
// the session and administration libraries inside their call scope. Each returns the
// return code (0) or throws ServerError; replies go to the block `b`.
#pragma once

#include "srv_store.h"

namespace vltsrv {

namespace privsets {
int32_t Query(Session &s, const char *name, QV3_RESULT *b);
int32_t Create(Session &s, const QV3_PRIVSET *rec);
int32_t Delete(Session &s, const char *name);
} // namespace privsets

namespace users {
int32_t Query(Session &s, const char *name, QV3_RESULT *b);
int32_t Create(Session &s, const QV3_USER *rec);
int32_t Update(Session &s, const QV3_USER *rec, int32_t changeMask);
int32_t Delete(Session &s, const char *name);
int32_t GroupsOf(Session &s, const char *user, QV3_RESULT *b);
} // namespace users

namespace groups {
int32_t Query(Session &s, const char *name, QV3_RESULT *b);
int32_t Create(Session &s, const char *name);
int32_t Rename(Session &s, const char *name, const char *newName);
int32_t Delete(Session &s, const char *name);
int32_t AddMember(Session &s, const char *group, const char *user);
int32_t RemoveMember(Session &s, const char *group, const char *user);
int32_t Members(Session &s, const char *group, QV3_RESULT *b);
} // namespace groups

namespace accesslists {
int32_t Query(Session &s, const char *name, QV3_RESULT *b);
int32_t Apply(Session &s, const char *name, const char *description, int32_t action, const QV3_ACCESSENTRY *entries,
              int32_t count);
} // namespace accesslists

namespace entity1 {
int32_t List(Session &s, QV3_RESULT *b);
int32_t Create(Session &s, const QV3_ENTITY1 *rec);
int32_t Update(Session &s, const QV3_ENTITY1 *rec);
} // namespace entity1

namespace entities {  // catalogue objects of types 22 and 23, addressed by identifier
int32_t List(Session &s, int kind, QV3_RESULT *b);
int32_t Read22(Session &s, const char *id, QV3_RESULT *b);
int32_t Read23(Session &s, const char *id, int32_t withMembers, QV3_RESULT *b);
int32_t Value22(Session &s, const char *id, QV3_RESULT *b);
int32_t Create22(Session &s, const QV3_ENTITY22 *rec, QV3_RESULT *b);
int32_t Create23(Session &s, const QV3_ENTITY23 *rec, QV3_RESULT *b);
int32_t Update22(Session &s, const char *id, const QV3_ENTITY22 *rec);
int32_t Update23(Session &s, const char *id, const QV3_ENTITY23 *rec);
int32_t Delete(Session &s, int kind, const char *id);
} // namespace entities

namespace keyfields {
int32_t List(Session &s, QV3_RESULT *b);
int32_t QueryOne(Session &s, int32_t number, QV3_RESULT *b);
int32_t Usage(Session &s, int32_t number, QV3_RESULT *b);
int32_t Create(Session &s, const QV3_KEYFIELD *rec, QV3_RESULT *b);
int32_t Update(Session &s, int32_t number, const QV3_KEYFIELD *rec, int32_t flag);
int32_t Delete(Session &s, int32_t number);
int32_t Names(Session &s, int32_t number, QV3_RESULT *b);
} // namespace keyfields

namespace indexclasses {
int32_t List(Session &s, QV3_RESULT *b);
int32_t ListFor(Session &s, int32_t number, QV3_RESULT *b);
int32_t QueryDefinition(Session &s, int32_t kind, int32_t number, QV3_RESULT *b);
int32_t Probe(Session &s, int32_t number);
int32_t Create(Session &s, const QV3_INDEXCLASS *rec, int32_t classNo, QV3_RESULT *b);
int32_t Update(Session &s, const QV3_INDEXCLASS *rec, int32_t kind, int32_t number, int32_t flag);
int32_t Delete(Session &s, int32_t kind, int32_t number);
int32_t CheckChange(Session &s, int32_t number, QV3_RESULT *b);
int32_t ListIndexes(Session &s, int32_t number, QV3_RESULT *b);
int32_t CreateIndex(Session &s, int32_t number, const QV3_CLASSINDEX *rec);
int32_t DeleteIndex(Session &s, int32_t number, const char *name);
int32_t Texts(Session &s, int32_t number, int role, QV3_RESULT *b);  // role 0 names, 1 texts
} // namespace indexclasses

namespace items {  // items of the system index classes (extension attributes)
int32_t Create(Session &s, int32_t classNo, int32_t count, const QV3_ATTRVALUE *attrs, QV3_RESULT *b);
int32_t Open(Session &s, const char *itemId, int32_t classNo, int32_t mode, QV3_RESULT *b);
int32_t Get(Session &s, QV3HANDLE item, int32_t attrNo, QV3_RESULT *b);
int32_t Set(Session &s, QV3HANDLE item, int32_t attrNo, const char *value);
int32_t Close(Session &s, QV3HANDLE item, int32_t discard);
int32_t Search(Session &s, const QV3_SEARCH *request, QV3_RESULT *b);
} // namespace items

namespace languages {
int32_t Query(Session &s, QV3_RESULT *b);
int32_t Apply(Session &s, int32_t action, const char *code, const char *name);
} // namespace languages

namespace configs {
int32_t Query(Session &s, QV3_RESULT *b);
int32_t Create(Session &s, const QV3_LIBSRVCONFIG *rec);
int32_t Update(Session &s, const QV3_LIBSRVCONFIG *rec);
int32_t Delete(Session &s, const char *name);
} // namespace configs

namespace objservers {
int32_t Query(Session &s, QV3_RESULT *b);
int32_t Apply(Session &s, const QV3_OBJSERVER *rec, const char *name, int32_t action, QV3_RESULT *b);
int32_t Linked(Session &s, const char *server, QV3_RESULT *b);
int32_t SetLink(Session &s, int32_t action, const char *server, const char *entity);
// Whether an object server of that name is defined on the library server.
bool IsDefined(const std::string &name);
// Whether the library server registers the collection (storage entity 1) for the object server.
bool IsLinked(const std::string &server, const std::string &collection);
} // namespace objservers

int32_t ListServers(void *buffer, int32_t size, QV3_RESULT *b);

// Privileges that gate the changes of each kind (the numbers the client tests).
inline constexpr int kPrivUsers = 101, kPrivGroups = 102, kPrivPrivSets = 103, kPrivAccessLists = 104,
                     kPrivEntity22 = 105, kPrivEntity23 = 106, kPrivKeyFields = 107, kPrivIndexClasses = 108,
                     kPrivStorage = 110, kPrivEntity1 = 111, kPrivServers = 112;

} // namespace vltsrv
