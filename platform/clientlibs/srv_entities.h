// What the library server's files of the catalogue objects of types 22 and 23 share: both
// kinds are keyed by an identifier that the server assigns.
#pragma once

#include "srv_catalog_shared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vltsrv::entities {

// A new identifier of the kind: its letter and the kind's next number.
std::string NewIdentifier(int kind);
// The identifier argument, trimmed (a missing one fails the call).
std::string Id(const char *id);
// The stored record of that identifier; fails the call with RC_NOT_FOUND when there is none.
StoredRecord Require(int kind, const std::string &id);

// What creating and changing an object of type 22 or 23 needs of its kind: the catalogue kind,
// the privilege that changes it, the record's name field and the longest name, the words for
// the new identifier's reply, and the bytes stored for a record (checked inside the writing
// transaction).
template <class Rec, size_t N>
struct NamedKind {
    int kind;
    int privilege;
    char (Rec::*name)[N];
    size_t longestName;
    const char *newIdentifier;
    std::vector<uint8_t> (*stored)(const Rec &);
};

// The access list a record of type 22 or 23 names, trimmed: it must exist when the object is
// written (checked inside the writing transaction), as for index classes and configurations,
// so that no object is bound to a list that stands for nothing. An update that names none keeps
// the stored one (as it keeps the stored name).
template <class Rec>
void RequireAccessList(Rec &r)
{
    const std::string list = Trim(VLT_FIELD(r, accessList));
    if (!RecordExists(kKindAccessList, list))
        Fail(RC_CONFIG_ACCESSLIST);
    VLT_SET(r, accessList, list);
}

// Creates the object under a new identifier, its name trimmed; answers the identifier.
template <class Rec, size_t N>
int32_t CreateNamed(Session &s, const NamedKind<Rec, N> &k, const Rec *rec, QV3_RESULT *b)
{
    RequirePriv(s, k.privilege);
    catalog_args::NeedRecord(rec);
    Rec r = *rec;
    const std::string name = catalog_args::NameArg(FieldText(r.*k.name, N), k.longestName);
    CopyField(r.*k.name, N, name);
    Transaction t(Catalogue());
    RequirePriv(s, k.privilege);
    const std::vector<uint8_t> blob = k.stored(r);
    const std::string id = NewIdentifier(k.kind);
    InsertRecord(k.kind, id, NextNumber(k.kind), blob.data(), blob.size(), &name);
    t.commit();
    ReplyText(b, id, k.newIdentifier);
    return RC_OK;
}

// Changes the object of that identifier; an empty name keeps the stored one.
template <class Rec, size_t N>
int32_t UpdateNamed(Session &s, const NamedKind<Rec, N> &k, const char *id, const Rec *rec)
{
    Transaction t(Catalogue());
    RequirePriv(s, k.privilege);
    catalog_args::NeedRecord(rec);
    const std::string key = Id(id);
    const StoredRecord old = Require(k.kind, key);
    Rec r = *rec;
    std::string name = Trim(FieldText(r.*k.name, N));
    if (name.empty()) {
        const Rec stored = catalog_args::Load<Rec>(old.data);
        name = Trim(FieldText(stored.*k.name, N));
    }
    if (name.size() > k.longestName)
        Fail(RC_BAD_NAME);
    CopyField(r.*k.name, N, name);
    if (Trim(VLT_FIELD(r, accessList)).empty())
        VLT_SET(r, accessList, VLT_FIELD(catalog_args::Load<Rec>(old.data), accessList));
    const std::vector<uint8_t> blob = k.stored(r);
    UpdateRecord(k.kind, key, key, blob.data(), blob.size());
    SetRecordName(k.kind, key, name);
    t.commit();
    return RC_OK;
}

} // namespace vltsrv::entities
