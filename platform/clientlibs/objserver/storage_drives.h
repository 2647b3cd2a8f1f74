// storage_drives.h - the drives an object server reports: the file systems of the machine it
// runs on, read from the mount table each time they are asked for and never written. The
// root file system comes first, then every other file system of a block device mounted on a
// folder, in the order of the mount table.
#pragma once

#include "storage_store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vltstor {

struct MachineDrive {
    std::string mountPoint;
    std::string device;
    std::string type;
    double capacityKb = 0;
};

std::vector<MachineDrive> MachineDrives();
// The drive letters of LUR and KEP servers: C for the first drive, D for the next, up to Z.
int32_t DriveLetterMask(const std::vector<MachineDrive> &drives);
// A DOV server's drive record (the entity-4 layout): the mount point as its name.
Bytes DriveRecord(const MachineDrive &drive);

// The mount table read instead of the system's (tests); "" for the system's.
void SetMountTable(const std::string &path);

} // namespace vltstor
