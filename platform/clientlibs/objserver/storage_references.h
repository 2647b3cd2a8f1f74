// storage_references.h - what the library server asks of the object servers' databases before a
// change of its own: whether a server keeps a collection it is to register, which storage
// entities of the servers name an object server or a registered collection, and the carrying
// over of an object server's new name to the server references that name it.
//
// Only the databases of the configured object servers that exist are read (none is made); each,
// once opened, first follows the renames it is still to follow (CarryOverReferences). A database
// that cannot be opened, read or brought up to date fails the change (ServerError, 6288 with
// reason 8635), which the caller's transaction then rolls back.
#pragma once

#include "storage_store.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vltstor {

// A storage entity of one object server: the server, the object type code under which the
// administration program shows it (17 a server reference, 12 a storage class, ...), its name.
struct ServerEntity {
    std::string server;
    int type = 0;
    std::string name;
};

// Whether the object server's database keeps a collection (storage entity 1) of that name;
// nothing for a server without a database (not configured, or never reached), which cannot
// be asked.
std::optional<bool> KeepsCollection(const std::string &server, const std::string &collection);
// The first server reference (storage entity 11) of another object server that names `server`.
std::optional<ServerEntity> ReferenceToServer(const std::string &server);
// The first referring storage class (storage entity 3 of kind 2), on any object server, that
// names the collection registered for `server`.
std::optional<ServerEntity> ClassNamingCollection(const std::string &server, const std::string &collection);
// Changes written in the databases of several object servers, each inside its own transaction,
// kept open until commit(): the caller commits them once its own change (the catalogue's) is
// committed, so that a failure before that leaves every database as it was.
class StoreChanges {
public:
    StoreChanges();
    ~StoreChanges();   // rolls back what was not committed
    StoreChanges(const StoreChanges &) = delete;
    StoreChanges &operator=(const StoreChanges &) = delete;
    // Commits each database's transaction; the servers whose database could not commit its
    // part (in the order of the configured-server list), empty when every one did.
    std::vector<std::string> commit();

private:
    friend void RenameServerReferences(StoreChanges &, const std::string &, const std::string &);
    struct Open;
    std::vector<std::unique_ptr<Open>> m_open;
    std::string m_oldName;   // the rename the changes carry over
};

// Points every server reference that names oldName at newName (the referring storage classes
// that name the reference follow it), in `changes`, to be committed by the caller. Inside the
// caller's transaction of the catalogue it notes which servers are to follow the rename: a
// database that cannot commit its part once the catalogue has committed the rename follows it
// when its server is next opened (CarryOverReferences).
void RenameServerReferences(StoreChanges &changes, const std::string &oldName, const std::string &newName);

// Carries over every rename noted in the catalogue to the databases still to follow it (those of
// the configured servers that exist). Called before a change of the catalogue that asks the
// databases, outside its transaction: what is forgotten in the catalogue stays forgotten whatever
// becomes of the change. A failure throws its ServerError.
void CarryOverNoted();

// Carries over to the object server's database the renames that its server references are
// still to follow (noted in the catalogue by a rename whose part this database could not
// commit), each in a transaction of the database's own, and forgets them in the catalogue.
// Run whenever the server's database is opened, and before each change of a storage session.
// Returns a storage return code for a failure of the database; a failure of the catalogue
// throws its ServerError.
int16_t CarryOverReferences(const std::string &server, ObjServerStore &store);

} // namespace vltstor
