// The fixture ladder, top rung (see store_fixture.h): the shell rung with the application in
// place of the test shell: the application's own session (theApp.m_pSession, logged on as
// the administrator), its shell and privilege-set links, and on demand the main window made
// by the document template as start-up makes it.
#pragma once

#include "access/SASession.h"
#include "afxtest.h"
#include "app/ContainerView.h"
#include "app/SplitCntrDoc.h"
#include "app/SplitterFrame.h"
#include "app/SysAdminApp.h"
#include "app/SysAdminView.h"
#include "support/shell_fixture.h"
#include "support/window_probe.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace vlt_test {

class MainWindowTest : public ShellTest {
protected:
    void TearDown() override;

    // Logs the application's session on as the administrator (SetUp does it once), and off
    // again, deleting it.
    void LogOn() override;
    void LogOff() override;
    CSASession *Session() const override { return theApp.m_pSession; }
    bool OwnsShell() const override { return false; }
    // The tree's object servers (NULL before the window built them) and its context server.
    CSAObjServerContainer *ObjServers() override { return theApp.GetObjServerMap(); }
    void SetContextServer(CSAObjServer *pServer) override { m_pFrame->SetContextServer(pServer); }

    // Makes the main window (once); with bBuildTree the tree is built for the session.
    void MakeWindow(bool bBuildTree = true);
    // Destroys the main window, which logs the session off and deletes it, as when the
    // program ends.
    void DestroyWindow();
    CSASysAdminView *Tree() const { return m_pFrame->GetTreeView(); }
    CSAContainerView *List() const { return m_pFrame->GetListView(); }
    CSASplitCntrDoc *Doc() const { return m_pFrame->GetListViewDocument(); }
    CTreeCtrl &TreeCtrl() const { return Tree()->GetTreeCtrl(); }
    CListCtrl &ListCtrl() const { return List()->GetListCtrl(); }

    // The tree as lines "<indent><text> [<data>]" (server items: "[server]").
    std::vector<std::string> DumpTree() const;
    // The texts of the tree's object-server items (the items whose data is a server).
    std::vector<std::string> TreeServers() const;
    // The tree item of that text (first in walk order), NULL when none.
    HTREEITEM FindTreeItem(const char *text) const;
    // Selects the item and opens it as a double-click does.
    void OpenTreeItem(const char *text);
    // The list's row texts in row order, and the row of a text (-1 when none).
    std::vector<std::string> Rows() const;
    int RowOf(const char *name) const;
    // Opens the kind's list, makes it active and selects the row (the test fails when the
    // row is not there).
    void SelectIn(const char *pszTreeItem, const char *pszRow);
    // Makes the list pane active and selects exactly the rows of those names (the test
    // fails when one is not there).
    void SelectRows(std::initializer_list<const char *> names);

    CMultiDocTemplate *m_pTemplate = nullptr;
    CSplitterFrame *m_pFrame = nullptr;
};

} // namespace vlt_test
