// storage_references.h - what the library server asks of the object servers' databases before a
// change of its own: whether a server keeps a collection it is to register, which storage
// entities of the servers name an object server or a registered collection, and the carrying
// over of an object server's new name to the server references that name it.
//
// Only the databases of the configured object servers that exist are read (none is made);
// a database that cannot be opened or read fails the change (ServerError, 6288 with reason
// 8635), which the caller's transaction then rolls back.
#pragma once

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
    // Commits each database's transaction; false when one could not be committed.
    bool commit();

private:
    friend void RenameServerReferences(StoreChanges &, const std::string &, const std::string &);
    struct Open;
    std::vector<std::unique_ptr<Open>> m_open;
};

// Points every server reference that names oldName at newName (the referring storage classes
// that name the reference follow it), in `changes`, to be committed by the caller.
void RenameServerReferences(StoreChanges &changes, const std::string &oldName, const std::string &newName);

} // namespace vltstor
