// The extension texts page against the real library server: what it shows for an existing
// class, a copy and a new class; what it gives a save for texts filled, emptied and left
// alone; and that an emptied text is cleared on the server in both extension items.
#include "indexpages_support.h"

#include "indexclasses/SAWndxc2.h"

#include <optional>
#include <string>

namespace {

using Def = CSAIndexClassDefinition;
using vlt_test::PagesSheet;

using vlt_test::INVOICES;

class Wndxc2Test : public vlt_test::IndexPagesTest {
protected:
    // INVOICES with known extension values.
    static void GiveInvoicesTexts()
    {
        // Reads the stored definition, sets four extension positions and saves. A failed ASSERT
        // here returns only from this helper, so the calling test goes on and fails on the values
        // it then expects.
        Def def = Read(INVOICES);
        def.m_write5[3] = "Class five text";
        def.m_write5[4] = "CODE5";
        def.m_write4[13] = "Class four text";
        def.m_write4[20] = "CODE20";
        ASSERT_EQ(def.SaveChanges(), Def::SAVED);
    }
};

// Each case gets its own page and sheet inside the loop, so nothing the page held for one item
// carries into the next. Only the existing class and the copy are expected to show the seeded
// texts; the new item reads nothing.
TEST_F(Wndxc2Test, ShowsTheValuesReadForAnExistingClassAndACopyAndNothingForANewOne)
{
    GiveInvoicesTexts();
    CSAIndexClass existing(0, "INVOICES");
    existing.m_nClassNumber = INVOICES;
    const auto pCopy = CopyOf("INVOICES", INVOICES);
    CSAIndexClass fresh;
    fresh.SetNew(1);
    struct Case { const char *pszName; CSAIndexClass *pItem; bool bFilled; };
    // The cases point at items that outlive the loop; the copy stays owned by pCopy.
    const Case cases[] = {{"existing", &existing, true}, {"copy", pCopy.get(), true}, {"new", &fresh, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszName);
        CSAWndxc2 page;
        PagesSheet sheet({&page});
        Run(sheet, *c.pItem, [&](CModalDriver &d, PagesSheet &) {
            d.ClickTab(1);
            EXPECT_EQ(Str(d.Text(7203)), c.bFilled ? "Class five text" : "");
            EXPECT_EQ(Str(d.Text(7204)), c.bFilled ? "CODE5" : "");
            EXPECT_EQ(Str(d.Text(7201)), c.bFilled ? "Class four text" : "");
            EXPECT_EQ(Str(d.Text(7209)), c.bFilled ? "CODE20" : "");
            // Nothing is seeded at class-4 position 15, which the second test shows this control
            // gives, so it is empty even for the filled cases.
            EXPECT_EQ(Str(d.Text(7205)), "");
            // The short codes take 8 characters, the texts 32.
            d.Type(7211, "123456789");
            // Nine characters typed, eight kept: the limit cuts the text rather than refusing it.
            EXPECT_EQ(Str(d.Text(7211)), "12345678");
            d.Type(7212, std::string(40, 'x').c_str());
            // Forty characters typed, thirty-two kept.
            EXPECT_EQ(d.Text(7212).GetLength(), 32);
            // Cancel saves nothing, so the server's INVOICES stays as seeded for the cases after
            // this one.
            d.PressCancel();
        });
    }
}

// StoreControls is called while the dialog is still open, so what the page would give a save is
// checked without saving anything.
TEST_F(Wndxc2Test, GivesTheSaveTheFilledTextsTheEmptiedOnesEmptyAndNothingForTheRest)
{
    CSAIndexClass fresh;
    fresh.SetNew(1);
    CSAWndxc2 page;
    PagesSheet sheet({&page});
    Def given;
    Run(sheet, fresh, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(1);
        d.Type(7201, "Typed");
        // Typing text, then an empty text, then Delete takes the control from filled to empty,
        // which the page records as emptied rather than untouched.
        d.Type(7205, "Gone again");
        d.Type(7205, "");
        d.Key(VK_DELETE);
        d.Type(7212, " ");
        page.StoreControls(given);
        d.PressCancel();
    });
    // An optional holding "" is an emptied text that the update clears; an optional with no value
    // is one the save leaves alone.
    EXPECT_EQ(given.m_write4[13], std::optional<CString>("Typed"));
    EXPECT_EQ(given.m_write4[15], std::optional<CString>("")) << "emptied: cleared by an update";
    EXPECT_EQ(given.m_write5[5], std::optional<CString>(" ")) << "a single blank counts as emptied and stays";
    EXPECT_TRUE(page.m_bEmptied[3]);
    for (int p : {14, 16, 17, 18, 19, 20})
        EXPECT_FALSE(given.m_write4[size_t(p)].has_value()) << p << ": never touched, never written";
    for (int p : {3, 4, 6})
        EXPECT_FALSE(given.m_write5[size_t(p)].has_value()) << p;
}

// Unlike the test before, this one saves through OK and reads the definition back from the server,
// so the clearing is checked where it is stored.
TEST_F(Wndxc2Test, AnEmptiedTextIsSavedEmptyInBothExtensionItemsAndTheOthersStay)
{
    GiveInvoicesTexts();
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    CSAWndxc2 page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(1);
        // The same emptying (empty text, then Delete) is done in one control of each extension
        // item.
        for (int nID : {7203, 7201}) {
            d.Type(nID, "");
            d.Key(VK_DELETE);
        }
        d.Type(7202, "C14");
        // OK is enabled once the class has a change.
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    const Def read = Read(INVOICES);
    // These ASSERTs stop the test before the indexing below could go past the end of a short
    // vector.
    ASSERT_EQ(read.m_ext5.size(), size_t(Def::EXT5_COUNT));
    ASSERT_EQ(read.m_ext4.size(), size_t(Def::EXT4_COUNT));
    EXPECT_EQ(Str(read.m_ext5[3]), "") << "the class-5 text was cleared";
    EXPECT_EQ(Str(read.m_ext4[13]), "") << "the class-4 text was cleared";
    EXPECT_EQ(Str(read.m_ext4[14]), "C14");
    // Positions the page was not asked to change keep the seeded values.
    EXPECT_EQ(Str(read.m_ext5[4]), "CODE5");
    EXPECT_EQ(Str(read.m_ext4[20]), "CODE20");
}

} // namespace
