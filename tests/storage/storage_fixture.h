// Shared fixture of the object-server tests: a fresh store of the real servers, the packed
// resource library for the templates (strings read "STR N" and messages "MSG N [%1] [%2]"),
// the message-box recorder, the application's session logged on as the administrator, and,
// for the tests that need it, the main window with its tree as start-up makes it.
#pragma once

#include <gtest/gtest.h>

#include "access/session.h"
#include "afxseams.h"
#include "afxtest.h"
#include "app/ContainerView.h"
#include "app/SplitCntrDoc.h"
#include "app/SplitterFrame.h"
#include "app/SysAdminView.h"
#include "app/app.h"
#include "qv3records.h"
#include "qv3testing.h"
#include "storage/SAObjServer.h"

#include <memory>
#include <string>
#include <vector>

namespace storage_test {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs the application's session on as the administrator (SetUp does it once).
    void LogOn();
    void LogOff();
    // Makes the main window and builds its tree.
    void MakeWindow();
    // Destroys the main window, which logs the session off and deletes it.
    void DestroyWindow();

    // Rewrites the configured-server list: one "name kind" per entry.
    void WriteServerList(const std::vector<std::pair<std::string, std::string>> &entries);
    // Adds an entry to the configured-server list.
    void AddServerEntry(const std::string &name, const std::string &kind);
    // Defines an object server in the catalogue directly through the access layer.
    void DefineServer(const char *name);

    CSASysAdminView *Tree() const { return m_pFrame->GetTreeView(); }
    CSAContainerView *List() const { return m_pFrame->GetListView(); }
    CSASplitCntrDoc *Doc() const { return m_pFrame->GetListViewDocument(); }
    CTreeCtrl &TreeCtrl() const { return Tree()->GetTreeCtrl(); }
    CListCtrl &ListCtrl() const { return List()->GetListCtrl(); }
    // The texts of the tree's object-server items (the items whose data is a server).
    std::vector<std::string> TreeServers() const;
    // The tree item of that text (first in walk order), NULL when none.
    HTREEITEM FindTreeItem(const char *text) const;
    void OpenTreeItem(const char *text);
    std::vector<std::string> Rows() const;
    int RowOf(const char *name) const;

    // Message numbers of the boxes shown since the last call.
    std::vector<int> TakeMessageNumbers();
    // The record bytes of the calls to an entry point, as the library received them.
    std::vector<QV3_OBJSERVER> SentRecords(const char *entryPoint) const;

    std::unique_ptr<qv3test::TemporaryStore> m_store;
    HINSTANCE m_hResources = nullptr;
    std::unique_ptr<CResourceFixture> m_fixture;
    std::unique_ptr<CAfxRecorder> m_recorder;
    CMultiDocTemplate *m_pTemplate = nullptr;
    CSplitterFrame *m_pFrame = nullptr;
    size_t m_nTakenBoxes = 0;
};

// The text of a fixed record field up to its NUL.
std::string FieldText(const char *field, size_t width);

} // namespace storage_test
