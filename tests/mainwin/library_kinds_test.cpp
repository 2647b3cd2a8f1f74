// Languages and type-1 objects in the main window: their lists, New commands and the commands
// each list offers (type-1 objects are neither deleted nor copied from this system).
#include "support/mainwin_fixture.h"

#include "app/SAKinds.h"
#include "library/SAEntity1Dlg.h"
#include "library/SALanguageDlg.h"
#include "model/SAPrivSet.h"

#include <QApplication>

using namespace vlt_test;

// Grants the type-1 and system privileges before the window is made, so both the language and the
// type-1 lists and their New commands are reachable.
class LibraryKindsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetPrivileges({SA_PRIV_ENTITY1, SA_PRIV_SYSTEM});
        MakeWindow(true);
    }
    // Reads the command's enabled state through the frame's update pass, as a menu or toolbar
    // would see it.
    bool Enabled(UINT nID) { return bool(AfxTestCommandState(m_pFrame, nID).bEnabled); }
};

TEST_F(LibraryKindsTest, TypeOneObjectsAreNeitherDeletedNorCopiedFromTheList)
{
    // A language row first, so the disabled Delete below comes from the type-1 kind and not from
    // the privileges or the selection.
    SelectIn("STR 33084", "German");
    EXPECT_TRUE(Enabled(CSplitterFrame::CMD_DELETE)) << "the same state offers Delete for languages";
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));

    SelectIn("STR 33058", "DOC");
    EXPECT_FALSE(Enabled(CSplitterFrame::CMD_DELETE));
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(CSplitterFrame::CMD_PROPERTIES));
    // Zeroed so every field except the code and key is defined, then sent to the list's parent as
    // the Delete key.
    NMLVKEYDOWN key{};
    key.hdr.code = UINT(LVN_KEYDOWN);
    key.wVKey = VK_DELETE;
    ListCtrl().NotifyParent(&key.hdr);   // no delete dialog (one would fail the test)
    EXPECT_NE(RowOf("DOC"), -1);
}

TEST_F(LibraryKindsTest, NewCommandsCreateAndListTheirObjects)
{
    OpenTreeItem("STR 33084");
    AfxTestExpectModal(CSALanguageDlg::IDD, [](CModalDriver &d) {
        d.Type(CSALanguageDlg::IDC_CODE, "nld");
        // Typed in lower case with spaces; the row found below is "DUTCH", so the name is listed
        // trimmed and in capitals.
        d.Type(CSALanguageDlg::IDC_NAME, " dutch ");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, SA_ID_NEW_LANGUAGE));
    EXPECT_NE(RowOf("DUTCH"), -1);

    OpenTreeItem("STR 33058");
    AfxTestExpectModal(CSAEntity1Dlg::IDD, [](CModalDriver &d) {
        d.Type(CSAEntity1Dlg::IDC_NAME, "Memo");
        d.PressCancel();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, SA_ID_NEW_ENTITY1));
    EXPECT_EQ(RowOf("Memo"), -1) << "a cancelled object is not listed";
    AfxTestExpectModal(CSAEntity1Dlg::IDD, [](CModalDriver &d) {
        d.Type(CSAEntity1Dlg::IDC_NAME, "Memo");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, SA_ID_NEW_ENTITY1));
    EXPECT_NE(RowOf("Memo"), -1);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(LibraryKindsTest, ARenamedLanguageKeepsItsRow)
{
    SelectIn("STR 33084", "German");
    AfxTestExpectModal(CSALanguageDlg::IDD, [](CModalDriver &d) {
        // The row is looked up as "DEUTSCH" below, so the rename is listed in capitals and
        // replaces the old row.
        d.Type(CSALanguageDlg::IDC_NAME, "Deutsch");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));
    EXPECT_EQ(RowOf("German"), -1);
    EXPECT_NE(RowOf("DEUTSCH"), -1);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}
