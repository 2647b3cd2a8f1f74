// srv_catalog_shared.h - what the library server's kinds share: argument checks, a kind's
// stored records as a reply, per-language texts, access lists as stored and the users that
// refer to an object.
#pragma once

#include "srv_catalog.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vltsrv {

// Argument and record helpers shared by the catalogue operations.
namespace catalog_args {

// A stored record read back into its type (a shorter stored record is zero-filled).
template <class R>
R Load(const std::vector<uint8_t> &data)
{
    R r{};
    std::memcpy(&r, data.data(), std::min(sizeof r, data.size()));
    return r;
}

inline void Need(const void *p)
{
    if (!p)
        Fail(RC_BAD_ARGUMENT);
}

// A record argument that carries its own size in its first field.
template <class R>
void NeedRecord(const R *rec)
{
    if (!rec || rec->cb != static_cast<int32_t>(sizeof(R)))
        Fail(RC_BAD_ARGUMENT);
}

// A name argument: trimmed, not empty, at most `max` characters; else `rc`.
inline std::string NameArg(const std::string &raw, size_t max, int32_t rc = RC_BAD_NAME)
{
    std::string n = Trim(raw);
    if (n.empty() || n.size() > max)
        Fail(rc);
    return n;
}

// A 16-bit number argument (index-class and key-field numbers; some calls pass them
// sign-extended): its 16 bits. A number that no 16-bit field can hold names no object (6054),
// rather than the object whose number its low 16 bits happen to be.
inline int32_t Number16Arg(int32_t number)
{
    if (number < -32768 || number > 65535)
        Fail(RC_NOT_FOUND);
    return number & 0xFFFF;
}

inline bool NoName(const char *name)
{
    return !name || Trim(ArgText(name)).empty();
}

// The stored records of a kind (or the one named) as fixed-size reply records; `adjust`, when
// given, is applied to each reply record after its bytes were copied.
int32_t ReplyKind(int kind, const char *name, size_t size, QV3_RESULT *b, const char *origin,
                  int32_t notFound = RC_NOT_FOUND, bool upper = false, void (*adjust)(uint8_t *) = nullptr);

// A language that a name or text is kept in must exist (7637, as for configurations); checked
// inside the writing transaction.
void RequireLanguage(const std::string &language);
// Per-language texts (names of key fields, names and texts of index classes), by kind, number,
// language and role (0 names, 1 texts).
void PutText(int kind, int64_t number, const std::string &language, int role, const std::string &text);
void DropTexts(int kind, int64_t number);
// Per-language texts as 41-byte language-shaped records, the record's own language first.
int32_t ReplyTexts(int kind, int64_t number, int role, const std::string &ownLanguage, const std::string &ownText,
                   QV3_RESULT *b);

// An access list as stored: its head record followed by its entries.
struct AccessList {
    QV3_ACCESSLIST head{};
    std::vector<QV3_ACCESSENTRY> entries;
};
AccessList DecodeAccessList(const std::vector<uint8_t> &data);

// An object that names another: its kind (object type code) and name.
struct Referrer {
    int type = 0;
    std::string name;
};
using MaybeReferrer = std::optional<Referrer>;
// Refuses the delete of the object (its type code and name) with the report of what names it
// (FailInUse) when one of the searches, run in turn, finds something; `rc` is the refusal's
// code. Each search runs inside the caller's transaction.
void RequireUnnamed(int objectType, const std::string &name, std::initializer_list<std::function<MaybeReferrer()>> searches,
                    int32_t rc = RC_IN_USE);

// The first stored library-server configuration that names the access list (read inside the
// caller's transaction).
MaybeReferrer ConfigurationNamingAccessList(const std::string &list);
// The first stored index class or kind-2 class that names the access list.
MaybeReferrer IndexClassNamingAccessList(const std::string &list);
// The first stored index class or kind-2 class whose first object server is that server.
MaybeReferrer IndexClassNamingServer(const std::string &server);
// The index classes and kind-2 classes whose first object server is `from` name `to` instead
// (an object server's rename). Their record keeps 8 characters of that name: a longer `to`
// while a class names `from` fails the call (RC_BAD_NAME).
void RenameFirstServer(const std::string &from, const std::string &to);
// The first stored index class or kind-2 class that names the registration of `collection` for
// `server`: as its first object server and collection, or by the registration's number on its
// object-server page (extension values 2, 4 and 6).
MaybeReferrer IndexClassNamingRegistration(const std::string &server, const std::string &collection, int64_t number);
// The first stored catalogue object of type 22 or 23 that names the access list.
MaybeReferrer EntityNamingAccessList(const std::string &list);
// The first index class whose extension item in system class 4 or 5 holds `value` at one of the
// positions (as the index-class sheet writes them: the attribute of position 0 plus the
// position): the object servers (class 4, positions 1, 3, 5), the type-23 object (class 4,
// position 9) and the key fields (class 4, position 11; class 5, position 1) that a class names.
// An item of the class numbered `exceptClass` itself does not count.
MaybeReferrer ClassExtensionNaming(int systemClass, std::initializer_list<int> positions, const std::string &value,
                                   int64_t exceptClass = -1);
// The first access list with an entry for which `test` holds.
MaybeReferrer AccessListWithEntry(const std::function<bool(const QV3_ACCESSENTRY &)> &test);
// The access-list entries of `kind` (3 a user, 2 a group) for `from` are for `to` instead (a
// rename of that user or group): the holder keeps what the lists grant it, and no entry is left
// naming nothing. An entry a list held for `to` already (left over from a catalogue written
// before renames carried over) gives way to the one carried.
void RenameEntries(int32_t kind, const std::string &from, const std::string &to);

// The stored users for which `test` holds.
void UsersReferring(const std::function<bool(const QV3_USER &)> &test, std::vector<StoredRecord> *out);
// The first stored user for which `test` holds.
MaybeReferrer UserReferring(const std::function<bool(const QV3_USER &)> &test);

} // namespace catalog_args

} // namespace vltsrv
