// The class-index page against the real library server: what it lists, a new index created
// with its key fields in the order the user gave (through Add, Up, Down and Remove), a
// single-part index created and deleted, names matched whole, and a refused create keeping
// the sheet open with what was entered.
#include "indexpages_support.h"

#include "indexclasses/SAClassIndex.h"
#include "indexclasses/SAWClassIndex.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Def = CSAIndexClassDefinition;
using ClassIndexPage = CSAWClassIndex;
using vlt_test::INVOICES;
using vlt_test::PagesSheet;
using vlt_test::TAB_CLASS_INDEX;

// Fixture for the class-index page; each test drives a modal sheet holding the page through Run
// and then reads back what the server stored.
class WClassIndexTest : public vlt_test::IndexPagesTest {
protected:
    void SetUp() override
    {
        IndexPagesTest::SetUp();
        // The action combo is chosen by these texts ("Create", "Delete") through ChooseComboText,
        // so they must be set before any sheet runs.
        m_resources->SetString(ClassIndexPage::IDS_CREATE, "Create");
        m_resources->SetString(ClassIndexPage::IDS_DELETE, "Delete");
    }
    // The parts (key field, option) of the stored index, in its order.
    static std::vector<std::pair<int, int>> Stored(short nClass, const char *pszIndex)
    {
        // A fresh container is read on each call, so the parts come from the server after the
        // sheet has closed and not from the page's own state. An index that is missing or has no
        // parts gives an empty vector, which fails any comparison with an expected part list.
        CSAClassIndexContainer indexes;
        indexes.RefreshFor(nClass);
        auto *pIndex = static_cast<CSAClassIndexItem *>(indexes.FindByName(pszIndex));
        std::vector<std::pair<int, int>> parts;
        if (pIndex != NULL && pIndex->m_pParts != NULL)
            for (const CSAClassIndexPart *pPart : pIndex->m_pParts->PartsInOrder())
                parts.emplace_back(pPart->m_nKeyField, pPart->m_nOption);
        return parts;
    }
    // Reads a fresh container like Stored, but only reports whether the name is listed, so a
    // deleted index gives false.
    static bool Listed(short nClass, const char *pszIndex)
    {
        CSAClassIndexContainer indexes;
        indexes.RefreshFor(nClass);
        return indexes.FindByName(pszIndex) != NULL;
    }
    static int LineOf(CModalDriver &d, int nID, const char *pszText)
    {
        // Matches the whole line, searching from the top because the start is -1. A key field the
        // class flags must be passed with its "*" to be found.
        return static_cast<CListBox *>(d.Item(nID))->FindStringExact(-1, pszText);
    }
    // Moves the key field of that name into the index.
    static void Add(CModalDriver &d, const char *pszName)
    {
        // The line is selected first because the Add button acts on the current selection in the
        // other-fields list.
        d.ClickListItem(ClassIndexPage::IDC_OTHER_FIELDS, LineOf(d, ClassIndexPage::IDC_OTHER_FIELDS, pszName));
        d.Click(ClassIndexPage::IDC_ADD);
    }
    static void Pick(CModalDriver &d, const char *pszName)
    {
        // Selects a part of the index; Up, Down, Remove and the part options act on the line
        // picked here.
        d.ClickListItem(ClassIndexPage::IDC_INDEX_FIELDS, LineOf(d, ClassIndexPage::IDC_INDEX_FIELDS, pszName));
    }
};

// As the page opens nothing can be changed before the administrator acts: of a class with
// indexes the last one is chosen (the other key fields beside it, its own not yet shown); a
// class without indexes has none chosen and waits for a new name. Only the name is open.
TEST_F(WClassIndexTest, OpensOnTheLastIndexWithItsKeyFieldsNotYetShownAndOnlyTheNameOpen)
{
    // One opening of the page: the class it opens on and what the page must show before the user
    // does anything.
    struct Case {
        const char *pszCase;
        bool bIndexes;                         // the demonstration's INVOICES, else a class made here
        const char *pszChosen;                 // the line of 6801 chosen, "" for none
        std::vector<std::string> others;       // list 6802
        ClassIndexPage::Action pending;
    };
    // INVOICES opens on BYDATE with only CUSTNO left over and no action pending. A new class with
    // KA and KB has no index to choose, so Create is pending from the start.
    const Case kCases[] = {
        {"class with indexes", true, "BYDATE", {"CUSTNO"}, ClassIndexPage::ACTION_NONE},
        {"class without indexes", false, "", {"KA", "KB"}, ClassIndexPage::ACTION_CREATE},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.pszCase);
        CSAIndexClass item(0, c.bIndexes ? "INVOICES" : "PLAIN");
        // The class number, not the item's name, decides which class's indexes and key fields the
        // page reads.
        item.m_nClassNumber = c.bIndexes ? INVOICES : MakeIndexClass("PLAIN", {MakeKeyField("KA"), MakeKeyField("KB")});
        ClassIndexPage page;
        PagesSheet sheet({&page});
        Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
            s.SetActivePage(TAB_CLASS_INDEX);
            auto *pNames = static_cast<CComboBox *>(d.Item(ClassIndexPage::IDC_INDEX_NAME));
            // An empty expected name stands for "nothing chosen", where the combo's selection is
            // CB_ERR.
            if (*c.pszChosen != 0) {
                EXPECT_EQ(pNames->GetCurSel(), pNames->GetCount() - 1) << "the last line";
                // With more than one line, "the last line" cannot pass just because it is the only
                // one.
                EXPECT_GT(pNames->GetCount(), 1);
            } else {
                EXPECT_EQ(pNames->GetCurSel(), CB_ERR);
            }
            EXPECT_EQ(Str(d.Text(ClassIndexPage::IDC_INDEX_NAME)), c.pszChosen);
            EXPECT_EQ(Str(page.m_strIndexName), c.pszChosen);
            // In both cases the index-fields list stays empty until an index is chosen or parts
            // are added.
            EXPECT_TRUE(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS).empty());
            EXPECT_EQ(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS), c.others);
            EXPECT_FALSE(static_cast<CButton *>(d.Item(ClassIndexPage::IDC_INDEX_OPTION))->GetCheck())
                << "BYDATE's option is 2; no index, no option";
            EXPECT_EQ(page.m_nPendingAction, c.pending);
            EXPECT_TRUE(d.Enabled(ClassIndexPage::IDC_INDEX_NAME));
            // Every list, option, move button and OK stays disabled, so only the name box accepts
            // input.
            for (int nID : std::initializer_list<int>{ClassIndexPage::IDC_INDEX_FIELDS, ClassIndexPage::IDC_OTHER_FIELDS,
                            ClassIndexPage::IDC_INDEX_OPTION, ClassIndexPage::IDC_PART_OPTION1,
                            ClassIndexPage::IDC_PART_OPTION2, ClassIndexPage::IDC_ADD, ClassIndexPage::IDC_REMOVE,
                            ClassIndexPage::IDC_UP, ClassIndexPage::IDC_DOWN, int(IDOK)})
                EXPECT_FALSE(d.Enabled(nID)) << nID;
            // Delete is only tried where an index exists: choosing it as the first act loads
            // BYDATE's single part and enables OK.
            if (c.bIndexes) {
                // Delete as the first act is asked for the index chosen, shown with its key fields.
                ASSERT_TRUE(d.ChooseComboText(ClassIndexPage::IDC_ACTION, "Delete"));
                EXPECT_EQ(Str(d.Text(ClassIndexPage::IDC_INDEX_NAME)), c.pszChosen);
                EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"INVDATE"}));
                EXPECT_TRUE(d.Enabled(IDOK));
            }
            // Cancel ends the run without saving, and the next case builds its own page and sheet.
            d.PressCancel();
        });
    }
}

TEST_F(WClassIndexTest, ListsTheIndexesAndShowsAnIndexsKeyFieldsInOrderOnceItIsChosen)
{
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    ClassIndexPage page;
    PagesSheet sheet({&page});
    Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
        s.SetActivePage(TAB_CLASS_INDEX);
        // Opening this page puts the sheet in its class-index save mode.
        EXPECT_EQ(s.m_nSaveMode, CSAIndexSheet::SAVE_CLASS_INDEX);
        // Before an index is chosen no index's key fields are shown, not even the last one's,
        // which is the one chosen as the page opens.
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_NAME), (std::vector<std::string>{"BYCUSTOMER", "BYDATE"}));
        EXPECT_EQ(std::string(d.Text(ClassIndexPage::IDC_INDEX_NAME).GetString()), "BYDATE");
        EXPECT_TRUE(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS).empty());
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS), (std::vector<std::string>{"CUSTNO"}));
        // Choosing the name already shown still loads that index's parts, as the empty list
        // checked earlier shows.
        ASSERT_TRUE(d.ChooseComboText(ClassIndexPage::IDC_INDEX_NAME, "BYDATE"));
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"INVDATE"}));
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS), (std::vector<std::string>{"CUSTNO"}));
        EXPECT_FALSE(static_cast<CButton *>(d.Item(ClassIndexPage::IDC_INDEX_OPTION))->GetCheck()) << "option 2";
        // BYCUSTOMER uses both key fields, so none is left over, and its index option box is
        // checked.
        ASSERT_TRUE(d.ChooseComboText(ClassIndexPage::IDC_INDEX_NAME, "BYCUSTOMER"));
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"CUSTNO", "INVDATE"}));
        EXPECT_TRUE(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS).empty());
        EXPECT_TRUE(static_cast<CButton *>(d.Item(ClassIndexPage::IDC_INDEX_OPTION))->GetCheck()) << "option 1";
        // Picking INVDATE shows that part's own option. BYCUSTOMER's second part is stored with
        // option 2 (see the Stored check in the create-and-delete test), which the page shows as
        // PART_OPTION2.
        Pick(d, "INVDATE");
        EXPECT_TRUE(static_cast<CButton *>(d.Item(ClassIndexPage::IDC_PART_OPTION2))->GetCheck());
        EXPECT_EQ(page.m_nPendingAction, ClassIndexPage::ACTION_NONE);
        // Browsing indexes sets no action, so OK stays disabled.
        EXPECT_FALSE(d.Enabled(IDOK)) << "nothing to do before an action is chosen";
        d.PressCancel();
    });
}

TEST_F(WClassIndexTest, ANewIndexIsCreatedWithItsPartsInTheOrderGivenThroughAddUpDownAndRemove)
{
    // Three new key fields in a new class, so the other-fields list starts in class order: KA, KB,
    // KC.
    const short nA = MakeKeyField("KA"), nB = MakeKeyField("KB"), nC = MakeKeyField("KC");
    const short nClass = MakeIndexClass("THREE", {nA, nB, nC});
    CSAIndexClass item(0, "THREE");
    item.m_nClassNumber = nClass;
    ClassIndexPage page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
        s.SetActivePage(TAB_CLASS_INDEX);
        EXPECT_EQ(page.m_nPendingAction, ClassIndexPage::ACTION_CREATE) << "a class without indexes starts a new one";
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS), (std::vector<std::string>{"KA", "KB", "KC"}));
        // Typed in lower case, the index is stored and then found as "BYORDER".
        d.Type(ClassIndexPage::IDC_INDEX_NAME, "byorder");
        EXPECT_FALSE(d.Enabled(IDOK)) << "no key field yet";
        // Parts follow the order in which they are added (KC, KA, KB), not the class order.
        for (const char *pszName : {"KC", "KA", "KB"})
            Add(d, pszName);
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"KC", "KA", "KB"}));
        Pick(d, "KB");
        d.Click(ClassIndexPage::IDC_UP);                 // KC KB KA
        // The option click applies to KB, the part picked last; it is stored as option 2.
        d.Click(ClassIndexPage::IDC_PART_OPTION2);       // KB descending
        Pick(d, "KC");
        d.Click(ClassIndexPage::IDC_DOWN);               // KB KC KA
        Pick(d, "KC");
        // KC goes back to the other-fields list, and KB and KA keep their relative order.
        d.Click(ClassIndexPage::IDC_REMOVE);             // KB KA: the one removed goes, the order stays
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"KB", "KA"}));
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS), (std::vector<std::string>{"KC"}));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    // Trace: KB was moved up and set to option 2; KA kept the default option 1. KC was removed, so
    // two parts remain.
    EXPECT_EQ(Stored(nClass, "BYORDER"), (std::vector<std::pair<int, int>>{{nB, 2}, {nA, 1}}));
}

// A key field the class flags is listed with its "*" in either list, and is sent by its number.
TEST_F(WClassIndexTest, AKeyFieldTheClassFlagsIsListedWithItsMark)
{
    const short nA = MakeKeyField("KA"), nB = MakeKeyField("KB");
    // The flags {1, 0} mark KA only, so only KA is listed with "*".
    const short nClass = MakeIndexClass("MARKED", {nA, nB}, {1, 0});
    CSAIndexClass item(0, "MARKED");
    item.m_nClassNumber = nClass;
    ClassIndexPage page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
        s.SetActivePage(TAB_CLASS_INDEX);
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS), (std::vector<std::string>{"KA*", "KB"}));
        d.Type(ClassIndexPage::IDC_INDEX_NAME, "BYA");
        // The "*" is part of the line text, so the field is added by that exact text.
        Add(d, "KA*");
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"KA*"}));
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS), (std::vector<std::string>{"KB"}));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    // The part is stored by key-field number, so the "*" never reaches the server.
    EXPECT_EQ(Stored(nClass, "BYA"), (std::vector<std::pair<int, int>>{{nA, 1}}));
}

TEST_F(WClassIndexTest, ASinglePartIndexWhoseNameBeginsLikeAnotherIsCreatedAndThenDeleted)
{
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    {
        ClassIndexPage page;
        PagesSheet sheet({&page});
        const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
            s.SetActivePage(TAB_CLASS_INDEX);
            // INVOICES already has indexes and opens with no action, so Create has to be chosen
            // explicitly.
            d.ChooseComboText(ClassIndexPage::IDC_ACTION, "Create");
            // In Create, all of the class's key fields are offered, including those used by
            // existing indexes.
            EXPECT_EQ(Lines(d, ClassIndexPage::IDC_OTHER_FIELDS), (std::vector<std::string>{"CUSTNO", "INVDATE"}));
            d.Type(ClassIndexPage::IDC_INDEX_NAME, "BYC");   // begins like BYCUSTOMER
            Add(d, "CUSTNO");
            // Adding a field does not complete "BYC" to BYCUSTOMER, so the new index keeps the
            // short name.
            EXPECT_EQ(std::string(d.Text(ClassIndexPage::IDC_INDEX_NAME).GetString()), "BYC") << "whole names only";
            EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"CUSTNO"}));
            EXPECT_TRUE(d.Enabled(IDOK)) << "one part is an index";
            d.PressOK();
        });
        EXPECT_EQ(nResult, IDOK);
    }
    EXPECT_EQ(Stored(INVOICES, "BYC"), (std::vector<std::pair<int, int>>{{100, 1}}));
    // Creating BYC leaves BYCUSTOMER's two parts and their options untouched.
    EXPECT_EQ(Stored(INVOICES, "BYCUSTOMER"), (std::vector<std::pair<int, int>>{{100, 1}, {101, 2}}));

    ClassIndexPage page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
        s.SetActivePage(TAB_CLASS_INDEX);
        d.ChooseComboText(ClassIndexPage::IDC_ACTION, "Delete");
        // BYC is chosen by its whole text, so the delete applies to BYC and not to BYCUSTOMER.
        ASSERT_TRUE(d.ChooseComboText(ClassIndexPage::IDC_INDEX_NAME, "BYC"));
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"CUSTNO"}));
        // In Delete the parts are only shown: adding is disabled.
        EXPECT_FALSE(d.Enabled(ClassIndexPage::IDC_ADD));
        EXPECT_TRUE(d.Enabled(IDOK)) << "a single-part index can be deleted";
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_FALSE(Listed(INVOICES, "BYC"));
    // Only the index chosen is deleted; the one whose name begins the same way stays listed.
    EXPECT_TRUE(Listed(INVOICES, "BYCUSTOMER"));
}

TEST_F(WClassIndexTest, ARefusedCreateKeepsTheSheetOpenWithWhatWasEntered)
{
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    ClassIndexPage page;
    PagesSheet sheet({&page});
    // Drains messages from earlier steps, so the next call returns only the messages raised during
    // this run.
    TakeMessageNumbers();
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
        s.SetActivePage(TAB_CLASS_INDEX);
        d.ChooseComboText(ClassIndexPage::IDC_ACTION, "Create");
        d.Type(ClassIndexPage::IDC_INDEX_NAME, "A_NAME_LONGER_THAN_EIGHTEEN");
        Add(d, "INVDATE");
        // The first OK is refused: the run continues, and the only message recorded is the
        // name-too-long one.
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{CSAClassIndexItem::MSG_NAME_TOO_LONG}));
        // The page is made active again after the refused OK before its controls are read.
        s.SetActivePage(TAB_CLASS_INDEX);
        // The part added before the refusal is still there, so only the name needs to be retyped.
        EXPECT_EQ(Lines(d, ClassIndexPage::IDC_INDEX_FIELDS), (std::vector<std::string>{"INVDATE"}));
        d.Type(ClassIndexPage::IDC_INDEX_NAME, "BYDAY");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    // The retry stores a single part with option 1 under the corrected name.
    EXPECT_EQ(Stored(INVOICES, "BYDAY"), (std::vector<std::pair<int, int>>{{101, 1}}));
    // "A_NAME_LONGER_THAN" is the first 18 characters of the refused name, so nothing was stored
    // in a cut-down form either.
    EXPECT_FALSE(Listed(INVOICES, "A_NAME_LONGER_THAN"));
}

} // namespace
