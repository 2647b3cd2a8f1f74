// qv3testing: temporary stores.
#include "qv3testing.h"
#include "srv_store.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qv3test {

TemporaryStore::TemporaryStore(StoreOptions options)
{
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
    setenv("VLT_ADMIN_PASSWORD", kAdminPassword, 1);
    vltsrv::Catalogue();  // the installation is created now, not inside the first logged call
}

TemporaryStore::~TemporaryStore()
{
    vltsrv::SetDataDirOverride("");
    vltsrv::SetSampleObjects(true);
    vltsrv::testing_hooks::ResetFaults();
    vltsrv::testing_hooks::ResetStoreFault();
    vltsrv::testing_hooks::StopServerClock(false);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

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

std::string TemporaryStore::catalogueFile() const
{
    return m_dir + "/catalogue.db";
}

} // namespace qv3test
