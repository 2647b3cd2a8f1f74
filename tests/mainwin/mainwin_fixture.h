// Shared fixture of the main-window tests: a fresh store of the real servers, the packed
// resource library for templates, menus and the toolbar (strings read "STR N" and messages
// "MSG N [%1] [%2]" from the resource fixture), the message-box and help recorder, the
// application's session logged on as the administrator, and the main window made by the
// document template as start-up makes it.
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
#include "qv3testing.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace mainwin_test {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the main window (once); with bBuildTree the tree is built for the session.
    void MakeWindow(bool bBuildTree = true);
    // The session's privilege set grants exactly these numbers (asked of the library).
    void SetPrivileges(const std::vector<int> &privileges);

    CSASysAdminView *Tree() const { return m_pFrame->GetTreeView(); }
    CSAContainerView *List() const { return m_pFrame->GetListView(); }
    CSASplitCntrDoc *Doc() const { return m_pFrame->GetListViewDocument(); }
    CTreeCtrl &TreeCtrl() const { return Tree()->GetTreeCtrl(); }
    CListCtrl &ListCtrl() const { return List()->GetListCtrl(); }

    // The tree as lines "<indent><text> [<data>]" (server items: "[server]").
    std::vector<std::string> DumpTree() const;
    // The tree item of that text (first in walk order), NULL when none.
    HTREEITEM FindTreeItem(const char *text) const;
    // Selects the item and opens it as a double-click does.
    void OpenTreeItem(const char *text);
    // The list's row texts in row order.
    std::vector<std::string> Rows() const;
    // Creates privilege sets on the server (as the privilege-set item does).
    void CreatePrivSets(std::initializer_list<const char *> names);
    // Message numbers of the boxes shown since the last call.
    std::vector<int> TakeMessageNumbers();

    std::unique_ptr<qv3test::TemporaryStore> m_store;
    HINSTANCE m_hResources = nullptr;
    std::unique_ptr<CResourceFixture> m_fixture;
    std::unique_ptr<CAfxRecorder> m_recorder;
    CMultiDocTemplate *m_pTemplate = nullptr;
    CSplitterFrame *m_pFrame = nullptr;
    size_t m_nTakenBoxes = 0;
};

} // namespace mainwin_test
