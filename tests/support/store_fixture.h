// The fixture ladder of the tests, first rung: a fresh store of the real embedded servers.
//
//   StoreTest        a temporary store per test; its buffer ledger must be clean at the end
//                    (store_fixture.h, library vlt_test_store, over the client libraries)
//   LoggedOnTest     + a session logged on as the administrator, registered with the access
//                    layer (session_fixture.h, vlt_test_session, over the access layer)
//   RecordedTest     + the resource and message fixture (message N reads "MSG N [%1] [%2]",
//                    string N "STR N") and the recorder of message boxes, help calls and
//                    started programs; no modal script may be left over (session_fixture.h)
//   ShellTest        + the shell without the application: a CSASession logged on as the
//                    administrator in place of the test session, with a settable privilege
//                    set; the tree's object servers on demand; a settable right-clicked server;
//                    the status texts recorded; the packed resources behind the fixture
//                    (shell_fixture.h, vlt_test_shell, over the kinds)
//   MainWindowTest   + the application in place of the test shell: its own session, links and
//                    on demand the main window as start-up makes it (mainwin_fixture.h,
//                    vlt_test_mainwin, over the application)
//
// Each kind's tests derive from the rung they need and link its library: a kind's own tests
// stop at the shell rung and link only the kinds' layer; what the main window does with a
// kind is tested in tests/mainwin (its round trip: one row in tests/mainwin/roundtrip_test.cpp).
// Probes shared by the rungs' tests: support/object_probe.h (container names, result
// blocks), support/window_probe.h (tree, list and dialog probes).
#pragma once

#include "qv3testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vlt_test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rewrites the configured-server list: one "name kind" per entry.
    void WriteServerList(const std::vector<std::pair<std::string, std::string>> &entries);
    // Adds an entry to the configured-server list.
    void AddServerEntry(const std::string &name, const std::string &kind);
    // Runs SQL on the catalogue through a connection of its own, as another program (or an
    // older one, before a rule of the server) would change it.
    void ChangeCatalogueOutside(const std::string &sql);
    // The same on an object server's database (a trigger there makes it refuse a change, as a
    // full disk or a dying process would in the middle of one).
    void ChangeObjServerOutside(const std::string &server, const std::string &sql);

    // The records (argument nArg) of the calls to an entry point, as the library received
    // them: every record must have the size of Record.
    template <typename Record> std::vector<Record> SentRecords(const char *entryPoint, size_t nArg = 1) const
    {
        std::vector<Record> records;
        for (const qv3test::Call &call : qv3test::CallsTo(entryPoint)) {
            const std::vector<uint8_t> &bytes = call.bytes(nArg);
            Record record;
            std::memset(&record, 0, sizeof record);
            EXPECT_EQ(bytes.size(), sizeof record) << entryPoint;
            std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
            records.push_back(record);
        }
        return records;
    }

    // The options of the store SetUp makes (a derived fixture sets them in its constructor).
    qv3test::StoreOptions m_storeOptions;
    std::unique_ptr<qv3test::TemporaryStore> m_store;
};

// The text of a fixed record field up to its NUL.
std::string FieldText(const char *field, size_t width);

} // namespace vlt_test
