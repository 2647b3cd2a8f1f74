// qv3testing: temporary stores.
#include "qv3testing.h"
#include "srv_store.h"
#include "objserver/storage_drives.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qv3test {

// Creates a fresh temporary folder for the store and puts the server in test mode, with call
// logging on, a stopped clock and cleared call log, faults, store fault and ledger. The destructor
// undoes most of these settings.
TemporaryStore::TemporaryStore(StoreOptions options)
{
    // mkdtemp replaces the trailing six X's in place, so the buffer must be writable and end in
    // exactly those characters.
    std::string tmpl = (fs::temp_directory_path() / "vltlom-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_dir = tmpl;
    vltsrv::SetTestMode(true);
    vltsrv::SetCallLogging(true);
    vltsrv::SetSampleObjects(options.sampleObjects);
    vltsrv::SetDataDirOverride(m_dir);
    vltsrv::testing_hooks::ResetCallLog();
    vltsrv::testing_hooks::ResetFaults();
    vltsrv::testing_hooks::ResetStoreFault();
    vltsrv::testing_hooks::ResetLedger();
    vltsrv::testing_hooks::StopServerClock(true);
    // Drives the tests can count on, whatever the machine mounts.
    {
        // The mount table lists the root plus three drive folders inside the temporary folder, so
        // drive lookups find the same three drives on any machine.
        const std::string table = (fs::path(m_dir) / "mounts").string();
        std::ofstream out(table);
        out << "/dev/vda / ext4 rw 0 0\n";
        for (const char *disk : {"disk1", "disk2", "disk3"}) {
            fs::create_directories(fs::path(m_dir) / "drives" / disk);
            out << "/dev/" << disk << " " << (fs::path(m_dir) / "drives" / disk).string() << " ext4 rw 0 0\n";
        }
        vltstor::SetMountTable(table);
    }
    setenv("VLT_ADMIN_PASSWORD", kAdminPassword, 1);
    vltsrv::Catalogue();  // the installation is created now, not inside the first logged call
}

// Restores the default data folder, sample objects, faults, clock and mount table. Removal errors
// go into the error code, so the destructor does not throw.
TemporaryStore::~TemporaryStore()
{
    vltsrv::SetDataDirOverride("");
    vltsrv::SetSampleObjects(true);
    vltsrv::testing_hooks::ResetFaults();
    vltsrv::testing_hooks::ResetStoreFault();
    vltsrv::testing_hooks::StopServerClock(false);
    vltstor::SetMountTable("");
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

// Closes the server's open state and opens the catalogue again, still in the same temporary
// folder.
void TemporaryStore::reopen()
{
    vltsrv::CloseAll();
    vltsrv::Catalogue();
}

void AdvanceServerClock(int64_t seconds)
{
    vltsrv::testing_hooks::AdvanceServerClock(seconds);
}

uint64_t PasswordVerifications()
{
    return vltsrv::testing_hooks::PasswordVerifications();
}

// The path rests on m_dir, so it points at a real file only while this store lives: the destructor
// deletes the folder.
std::string TemporaryStore::catalogueFile() const
{
    return m_dir + "/catalogue.db";
}

void UseMountTable(const std::string &path)
{
    vltstor::SetMountTable(path);
}

} // namespace qv3test
