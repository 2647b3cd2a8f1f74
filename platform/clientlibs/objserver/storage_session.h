// storage_session.h - storage-management logons: one per Qv3VOXLogonTIKU, each with its own
// connection to the object server's database and the privileges of the user who logged on.
#pragma once

#include "qv3records.h"
#include "storage_store.h"

#include <memory>
#include <string>

namespace vltstor {

struct StorageSession {
    QV3HANDLE handle = 0;
    std::string objServer;
    std::string userId;
    int64_t catalogueRow = 0;    // the session's row in the library server's sessions table
    std::string privs;           // the user's privilege string, read again at every call
    bool catalogueFailed = false; // the last reading of the privileges failed
    std::unique_ptr<ObjServerStore> store;

    bool MayChange() const;      // privilege 110: object servers and their storage
};

// Privilege that every change of a storage entity needs.
inline constexpr int kStoragePrivilege = 110;

// Logs on: checks the user against the library server's users, finds the object server in
// the configured-server list, opens its database. Returns a storage return code; on success
// `handle` is the new session's handle.
int16_t Logon(const std::string &userId, const std::string &password, const std::string &objServer,
              QV3HANDLE &handle);
int16_t Logoff(QV3HANDLE handle);
// The session of a handle with its user's privileges read again, or NULL for 0, a logged-off
// or a never-issued handle, or a handle whose user was deleted (the session ends). The session
// follows the user it was opened for, whatever the user's ID becomes.
StorageSession *Session(QV3HANDLE handle);
// The session of a handle as it stands (its privileges as last read), or NULL.
StorageSession *OpenSession(QV3HANDLE handle);
// Ends every session (the servers close, as at program end or between tests).
void LogoffAll();

// Path of an object server's database in the data folder (the name made safe for a file name).
std::string ObjServerDatabase(const std::string &dataDir, const std::string &objServer);

} // namespace vltstor
