// The data folder's own faults: a folder that cannot be made or written, a damaged catalogue,
// and a folder that lost its catalogue beside the object servers' stores (no new demonstration
// installation is made there). Each is refused as a store failure whose extended code names
// the problem, and standard error names the folder and the problem.
#include "clientlibs_fixture.h"

#include "srv_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path &p, const std::string &bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

} // namespace

TEST_F(ClientLibs, AnUnusableDataFolderIsRefusedNamingTheFolderAndTheProblem)
{
    const fs::path base = fs::path(store->dataDir()) / "folders";
    struct Case {
        const char *what;
        std::function<fs::path()> prepare;   // the data folder
        int ext;                             // the extended code's SQLite result code
        const char *said;                    // what standard error says besides the folder
    };
    const Case cases[] = {
        {"a folder that cannot be made (inside a file)",
         [&] {
             WriteFile(base / "plainfile", "x");
             return base / "plainfile" / "data";
         },
         SQLITE_CANTOPEN, "cannot be made"},
        {"object-server stores without their catalogue",
         [&] {
             WriteFile(base / "lost" / "objservers" / "OSDOV01.sqlite", "stores");
             WriteFile(base / "lost" / "servers.conf", "VLTLIB01 VLTLSDOV\nOSDOV01 VLTOSDOV\n");
             return base / "lost";
         },
         SQLITE_NOTFOUND, "catalogue.db, is missing"},
        {"a damaged catalogue",
         [&] {
             WriteFile(base / "damaged" / "catalogue.db", std::string(4096, 'Z'));
             return base / "damaged";
         },
         SQLITE_NOTADB, "damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = c.prepare();
        vltsrv::SetDataDirOverride(dir.string());
        testing::internal::CaptureStderr();
        EXPECT_EQ(LogonAdmin(), 6288);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(+lastBlock.reason, 8635);
        EXPECT_EQ(lastBlock.extRc & 0xFF, c.ext);
        EXPECT_NE(said.find(dir.string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    // Nothing was made beside the old stores.
    EXPECT_FALSE(fs::exists(base / "lost" / "catalogue.db"));
    EXPECT_EQ(std::distance(fs::directory_iterator(base / "lost" / "objservers"), fs::directory_iterator()), 1);

    // A folder its owner may not write (the superuser writes any folder: then only as others).
    if (::geteuid() != 0) {
        const fs::path locked = base / "locked";
        fs::create_directories(locked);
        ::chmod(locked.c_str(), 0500);
        vltsrv::SetDataDirOverride(locked.string());
        testing::internal::CaptureStderr();
        EXPECT_EQ(LogonAdmin(), 6288);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lastBlock.extRc & 0xFF, SQLITE_READONLY);
        EXPECT_NE(said.find("cannot be written"), std::string::npos) << said;
        ::chmod(locked.c_str(), 0700);
    }

    // An empty folder gets the demonstration installation.
    vltsrv::SetDataDirOverride((base / "empty").string());
    EXPECT_EQ(LogonAdmin(), 0);
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    vltsrv::SetDataDirOverride(store->dataDir());
}

// A first start's installation is begun before the catalogue is needed, and a call made
// meanwhile waits for it: the first password is the one of the moment it was begun. A later
// start (the catalogue there) begins nothing: its first password setting is not read again.
TEST_F(ClientLibs, AFirstStartsInstallationIsBegunBeforeTheCatalogueIsNeeded)
{
    const fs::path base = fs::path(store->dataDir()) / "prepared";
    const char *before = std::getenv("VLT_ADMIN_PASSWORD");
    const std::string saved = before ? before : "";
    Block scratch;
    {
        vltsrv::CloseAll();
        vltsrv::SetDataDirOverride(base.string());
        ::setenv("VLT_ADMIN_PASSWORD", "EARLY1", 1);
        Qv3Adm_PrepareInstallation();
        ::setenv("VLT_ADMIN_PASSWORD", "LATER1", 1);   // changed after they were begun
        EXPECT_EQ(Logon(qv3test::kAdminUser, "EARLY1"), 0) << "the prepared first password";
        Qv3Ses_Logoff(session, 0, &scratch);
        session = 0;
    }
    {
        vltsrv::CloseAll();   // as a program that ends and starts again on the same folder
        ::setenv("VLT_ADMIN_PASSWORD", "OTHER1", 1);
        Qv3Adm_PrepareInstallation();
        EXPECT_EQ(Logon(qv3test::kAdminUser, "EARLY1"), 0) << "the installation made on the first start";
        Qv3Ses_Logoff(session, 0, &scratch);
        session = 0;
    }
    if (before)
        ::setenv("VLT_ADMIN_PASSWORD", saved.c_str(), 1);
    else
        ::unsetenv("VLT_ADMIN_PASSWORD");
    vltsrv::CloseAll();
    vltsrv::SetDataDirOverride(store->dataDir());
}
