// Menus, accelerator tables and toolbar resources read from resource text.
#include "afxmenu.h"
#include "afxseams.h"

#include <gtest/gtest.h>

namespace {

// The script has two top-level popups. File holds two commands with a separator between them. View
// holds a CHECKED entry, a GRAYED entry and a nested New popup whose only entry is 32772. The
// leading // line is part of the text the parser receives.
const char kMainMenu[] = R"(// main menu
128 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open...\tCtrl+O",       57601
        MENUITEM SEPARATOR
        MENUITEM "E&xit",                  57665
    END
    POPUP "&View"
    BEGIN
        MENUITEM "&Toolbar",               59392, CHECKED
        MENUITEM "&Large icons",           32782, GRAYED
        POPUP "&New"
        BEGIN
            MENUITEM "&User",              32772
        END
    END
END
)";

TEST(Menu, LoadsTreeOfPopupsEntriesAndFlags)
{
    // The fixture registers the script under type MENU and id 128, which is where LoadMenu(128)
    // looks; if the load fails, the last menu error is printed with the failure.
    CResourceFixture fx;
    fx.SetBytes("MENU", 128, kMainMenu);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128)) << AfxGetLastMenuError().GetString();
    // There are two top-level entries, and both are popups; asking a popup entry for its command
    // ID answers UINT(-1).
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuItemID(0), UINT(-1));
    CMenu *file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_EQ(file->GetMenuItemID(0), 57601u);
    // The separator at position 1 reports 0 as its ID.
    EXPECT_EQ(file->GetMenuItemID(1), 0u);
    EXPECT_EQ(file->GetMenuItemID(2), 57665u);
    CString text;
    file->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&Open...\tCtrl+O");
    // Search by command goes through nested popups.
    EXPECT_EQ(menu.GetMenuState(32772, MF_BYCOMMAND), 0u);
    EXPECT_EQ(menu.GetMenuState(59392, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(menu.GetMenuState(32782, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    // An unknown command answers UINT(-1), so it is distinguishable from an existing plain entry,
    // whose state is 0.
    EXPECT_EQ(menu.GetMenuState(4711, MF_BYCOMMAND), UINT(-1));
    // EnableMenuItem answers the entry's previous state, MF_GRAYED, and then clears the grayed
    // flag.
    EXPECT_EQ(menu.EnableMenuItem(32782, MF_BYCOMMAND | MF_ENABLED), UINT(MF_GRAYED));
    EXPECT_EQ(menu.GetMenuState(32782, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(menu.GetSubMenu(0), file) << "the same sub-menu object every time";
}

TEST(Menu, MissingAndMalformedResourcesFailWithAReason)
{
    CResourceFixture fx;
    CMenu menu;
    // Nothing is registered under 999, so the load fails and the error text names the id.
    EXPECT_FALSE(menu.LoadMenu(999));
    EXPECT_NE(AfxGetLastMenuError().Find("999"), -1);
    // Each malformed script is paired with a piece of text the error must contain: an entry
    // without an ID, a block never closed, a string never closed, an unknown symbol, an ID outside
    // the accepted range, and a DIALOG where a MENU was expected.
    struct Case {
        const char *script;
        const char *reason;
    } cases[] = {
        {"1 MENU BEGIN MENUITEM \"x\" END", "command ID"},
        {"1 MENU BEGIN POPUP \"x\" BEGIN MENUITEM \"y\", 5", "end of text"},
        {"1 MENU BEGIN MENUITEM \"x, 5 END", "unterminated"},
        {"1 MENU BEGIN MENUITEM \"x\", ID_NOT_KNOWN END", "ID_NOT_KNOWN"},
        {"1 MENU BEGIN MENUITEM \"x\", 70000 END", "out of range"},
        {"1 DIALOG BEGIN END", "MENU"},
    };
    for (const Case &c : cases) {
        // Every case overwrites id 1, and the same CMenu object is reused after each failed load.
        fx.SetBytes("MENU", 1, c.script);
        EXPECT_FALSE(menu.LoadMenu(1)) << c.script;
        EXPECT_NE(AfxGetLastMenuError().Find(c.reason), -1) << c.script << " -> " << AfxGetLastMenuError().GetString();
    }
}

TEST(Menu, LentSubMenuSurvivesTheBorrowerAndRemoval)
{
    CMenu main;
    // LoadMenuText parses the script directly, so this test needs no resource fixture.
    ASSERT_TRUE(main.LoadMenuText(kMainMenu));
    CMenu *file = main.GetSubMenu(0);
    {
        CMenu context;
        ASSERT_TRUE(context.CreatePopupMenu());
        ASSERT_TRUE(context.AppendMenu(MF_STRING, 32816, "&New"));
        // The first entry becomes a cascade holding the main menu's sub-menu.
        CString label;
        // The label of the plain entry is read first so that the cascade that replaces it keeps
        // the text "&New".
        context.GetMenuString(0, label, MF_BYPOSITION);
        ASSERT_TRUE(context.RemoveMenu(0, MF_BYPOSITION));
        // MF_POPUP takes the sub-menu's handle in the ID argument; GetSubMenu on the borrower then
        // returns the lender's own CMenu object.
        ASSERT_TRUE(context.InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(file->m_hMenu), label));
        ASSERT_EQ(context.GetSubMenu(0), file);
        // A search by command in the borrower reaches into the borrowed File popup and finds Exit.
        EXPECT_EQ(context.GetMenuState(57665, MF_BYCOMMAND), 0u);
        // Deleting the cascade entry, then the whole borrower, leaves the lender intact.
        ASSERT_TRUE(context.DeleteMenu(0, MF_BYPOSITION));
        // The cascade is inserted again so that the borrower is destroyed at the closing brace
        // while it still holds the lent sub-menu.
        ASSERT_TRUE(context.InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(file->m_hMenu), label));
    }
    ASSERT_EQ(main.GetSubMenu(0), file);
    EXPECT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_EQ(file->GetMenuItemID(2), 57665u);
    // And a sub-menu whose lender is gone lives on in the borrower.
    CMenu borrower;
    borrower.CreatePopupMenu();
    borrower.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(main.GetSubMenu(1)->m_hMenu), "&View");
    // Destroying the lender while View is lent out must not take View away from the borrower.
    main.DestroyMenu();
    ASSERT_NE(borrower.GetSubMenu(0), nullptr);
    EXPECT_EQ(borrower.GetSubMenu(0)->GetMenuItemID(0), 59392u);
}

TEST(Menu, InsertRefusesUnknownHandlesAndCycles)
{
    CMenu a;
    a.CreatePopupMenu();
    // 12345 is not the handle of any menu, and appending a menu to itself would make a cycle; both
    // calls fail and add nothing.
    EXPECT_FALSE(a.AppendMenu(MF_POPUP, 12345, "bad handle"));
    EXPECT_FALSE(a.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(a.m_hMenu), "itself"));
    EXPECT_EQ(a.GetMenuItemCount(), 0);
}

TEST(Menu, TrackPopupMenuReturnsOrSendsTheChosenCommand)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuText(kMainMenu));
    std::vector<UINT> sent;
    // The frame module's delivery, when a frame test installed it, comes back afterwards.
    AfxMenuCommandFn framework = AfxSetMenuCommandFn([&](CWnd *, UINT id) { sent.push_back(id); });
    // The hook decides which entry counts as chosen: here the entry at position 2, Exit (57665).
    AfxSetPopupMenuHook([](CMenu *m) { return m->GetMenuItemID(2); });
    // With TPM_RETURNCMD the chosen command ID comes back as the BOOL result.
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), BOOL(57665));
    EXPECT_TRUE(sent.empty()) << "TPM_RETURNCMD returns the command instead of sending it";
    // Without TPM_RETURNCMD the call answers TRUE and delivers the command through the installed
    // function.
    EXPECT_TRUE(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, nullptr));
    EXPECT_EQ(sent, std::vector<UINT>{57665});
    // A hook that answers 0 means nothing was chosen: the call answers FALSE and sends nothing.
    AfxSetPopupMenuHook([](CMenu *) { return 0u; });
    EXPECT_FALSE(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, nullptr));
    EXPECT_EQ(sent.size(), 1u);
    AfxSetPopupMenuHook(nullptr);
    AfxSetMenuCommandFn(framework);
}

TEST(Accelerators, ParsesKeysModifiersAndFinds)
{
    CResourceFixture fx;
    // A quoted letter with VIRTKEY names the key with that code. "^P" has no VIRTKEY, so it
    // matches the typed control character; that is 'P' (0x50) with bit 0x40 cleared, which gives
    // 0x10.
    fx.SetBytes("ACCELERATORS", 128, R"(128 ACCELERATORS
BEGIN
    "O",            57601,  VIRTKEY, CONTROL, NOINVERT
    VK_DELETE,      32801,  VIRTKEY, NOINVERT
    VK_F5,          32802,  VIRTKEY, NOINVERT
    "A",            32780,  VIRTKEY, SHIFT, CONTROL
    "^P",           32785
END
)");
    HACCEL h = AfxLoadAccelTable(128);
    ASSERT_NE(h, nullptr) << AfxGetLastMenuError().GetString();
    ASSERT_EQ(h->entries.size(), 5u);
    struct Case {
        UINT vk;
        bool shift, ctrl, alt;
        UINT ch;
        UINT cmd;
    } cases[] = {
        {'O', false, true, false, 0, 57601},
        {'O', false, false, false, 'o', 0},       // without Control: nothing
        {'O', true, true, false, 0, 0},           // Shift too: no match
        {0x2E, false, false, false, 0, 32801},    // Delete
        {0x74, false, false, false, 0, 32802},    // F5
        {0x74, false, true, false, 0, 0},
        {'A', true, true, false, 0, 32780},
        {'P', false, true, false, 0x10, 32785},   // the control character typed
    };
    // The modifiers must match exactly: an extra Shift or Control finds no command, and a lookup
    // that fails answers 0.
    for (const Case &c : cases)
        EXPECT_EQ(AfxFindAccelerator(h, c.vk, c.shift, c.ctrl, c.alt, c.ch), c.cmd) << c.vk;
    // The key-sequence conversion gives the entry's key in Qt's text form.
    EXPECT_EQ(AfxAccelKeySequence(h->entries[0]).toString(), QString("Ctrl+O"));
    EXPECT_EQ(AfxAccelKeySequence(h->entries[1]).toString(), QString("Del"));
    EXPECT_EQ(AfxLoadAccelTable(129), nullptr);
    // An unknown VK_ name makes the whole table fail, and the error quotes the name.
    fx.SetBytes("ACCELERATORS", 130, "130 ACCELERATORS BEGIN VK_NOPE, 1, VIRTKEY END");
    EXPECT_EQ(AfxLoadAccelTable(130), nullptr);
    EXPECT_NE(AfxGetLastMenuError().Find("VK_NOPE"), -1);
}

TEST(Toolbar, ParsesButtonsAndSeparators)
{
    CResourceFixture fx;
    // The two numbers after TOOLBAR become cx and cy, and each SEPARATOR takes a slot in buttons
    // as 0.
    fx.SetBytes("TOOLBAR", 181, "181 TOOLBAR 16, 15\nBEGIN\n BUTTON 57601\n SEPARATOR\n BUTTON 32800\nEND\n");
    AfxToolbarResource tb;
    ASSERT_TRUE(AfxLoadToolbarResource(181, tb)) << AfxGetLastMenuError().GetString();
    EXPECT_EQ(tb.cx, 16);
    EXPECT_EQ(tb.cy, 15);
    EXPECT_EQ(tb.buttons, (std::vector<UINT>{57601, 0, 32800}));
    EXPECT_FALSE(AfxLoadToolbarResource(182, tb));
    // A BUTTON without an ID makes the load fail, and the error names the resource id.
    fx.SetBytes("TOOLBAR", 183, "183 TOOLBAR 16, 15 BEGIN BUTTON END");
    EXPECT_FALSE(AfxLoadToolbarResource(183, tb));
    EXPECT_NE(AfxGetLastMenuError().Find("183"), -1);
}

} // namespace
