// The first index-class page against the real library server: what it shows for an existing
// class, a copy and a new class; a new class created with its key fields in the order chosen
// and its flags; the order kept through Up, Down and Remove (the line removed goes, the rest
// keep their order), and what is shown being what is saved.
#include "indexpages_support.h"

#include "indexclasses/SAWndxc1.h"
#include "indexclasses/SAWndxc2.h"

#include <string>
#include <vector>

namespace {

using Def = CSAIndexClassDefinition;
using Wndxc1 = CSAWndxc1;
using vlt_test::PagesSheet;

using vlt_test::INVOICES;   // CUSTNO (100), INVDATE (101), language ENU, access list PUBLIC

// Fixture for the first index-class page: its helpers drive the page's controls the way a user
// would, so each step goes through the page's own handlers.
class Wndxc1Test : public vlt_test::IndexPagesTest {
protected:
    // FindStringExact with a start index of -1 searches the whole list from the top, so the line
    // clicked is the one whose entire text equals pszText. A partial match is never taken.
    static void Select(CModalDriver &d, int nID, const char *pszText)
    {
        d.ClickListItem(nID, static_cast<CListBox *>(d.Item(nID))->FindStringExact(-1, pszText));
    }
    static void Add(CModalDriver &d, const char *pszName)
    {
        // Add acts on the line selected in the available list, so the selection has to come before
        // the click.
        Select(d, Wndxc1::IDC_AVAILABLE, pszName);
        d.Click(Wndxc1::IDC_ADD);
    }
    // Keeps only the key-field numbers, in order, so that an order can be compared without the
    // flags and attributes.
    static std::vector<short> Numbers(const std::vector<Def::Entry> &entries)
    {
        std::vector<short> numbers;
        for (const Def::Entry &entry : entries)
            numbers.push_back(entry.nKeyField);
        return numbers;
    }
};

TEST_F(Wndxc1Test, ShowsAnExistingClassAsItIsStored)
{
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    Wndxc1 page;
    PagesSheet sheet({&page});
    Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
        // An existing class is saved in the four-page mode.
        EXPECT_EQ(s.m_nSaveMode, CSAIndexSheet::SAVE_FOUR_PAGES);
        EXPECT_EQ(Str(d.Text(Wndxc1::IDC_NAME)), "INVOICES");
        EXPECT_EQ(Str(d.Text(Wndxc1::IDC_ACCESS_LIST)), "PUBLIC");
        EXPECT_FALSE(d.Text(Wndxc1::IDC_LANGUAGE).IsEmpty());
        EXPECT_EQ(Lines(d, Wndxc1::IDC_CHOSEN), (std::vector<std::string>{"CUSTNO", "INVDATE"}));
        const auto available = Lines(d, Wndxc1::IDC_AVAILABLE);
        // CUSTNO is already among the chosen fields, so the available list must not offer it a
        // second time.
        EXPECT_EQ(std::count(available.begin(), available.end(), "CUSTNO"), 0);
        // The page's working list starts out equal to the entries the sheet read into its
        // definition.
        EXPECT_EQ(page.m_chosen, s.m_def.m_own.entries);
        EXPECT_FALSE(d.Enabled(IDOK)) << "showing is no edit";
        d.PressCancel();
    });
}

// A key field the class flags comes back with its flag (and attribute) when it is removed and
// added again; one the class never had comes without.
TEST_F(Wndxc1Test, AFlaggedKeyFieldRemovedAndAddedBackKeepsItsFlag)
{
    const short nOther = MakeKeyField("KOTHER");
    // The flags {0, 1} follow the fields in order, so only INVDATE (101) is flagged.
    const short nClass = MakeIndexClass("FLAGGED", {100, 101}, {0, 1});
    CSAIndexClass item(0, "FLAGGED");
    item.m_nClassNumber = nClass;
    Wndxc1 page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        Select(d, Wndxc1::IDC_CHOSEN, "INVDATE");
        // Selecting a chosen line shows that field's flag in the check box.
        EXPECT_EQ(d.Checked(Wndxc1::IDC_FLAG), BST_CHECKED);
        d.Click(Wndxc1::IDC_REMOVE);
        Add(d, "INVDATE");
        EXPECT_EQ(d.Checked(Wndxc1::IDC_FLAG), BST_CHECKED) << "the class's flag comes back";
        Add(d, "KOTHER");
        EXPECT_EQ(d.Checked(Wndxc1::IDC_FLAG), BST_UNCHECKED);
        // INVDATE comes back at the end with flag 1, after CUSTNO. KOTHER, which the class never
        // had, comes with zeros for its flag and its attribute.
        EXPECT_EQ(page.m_chosen, (std::vector<Def::Entry>{{0, 2, 100}, {1, 2, 101}, {0, 0, nOther}}));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    // The server returns the same list, so what the page held at OK is what was saved.
    EXPECT_EQ(Read(nClass).m_entries, (std::vector<Def::Entry>{{0, 2, 100}, {1, 2, 101}, {0, 0, nOther}}));
}

// Key-field numbers are 16-bit values kept as unsigned decimal text: one above 32767 chosen as
// the identifier key field is given with its own number, not dropped as "none chosen".
TEST_F(Wndxc1Test, AnIdentifierKeyFieldNumberedAbove32767IsGivenWithItsNumber)
{
    constexpr unsigned short WIDE = 40000;
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    Wndxc1 page;
    PagesSheet sheet({&page});
    Def given;
    Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        auto *pIdField = static_cast<CComboBox *>(d.Item(Wndxc1::IDC_ID_FIELD));
        const int nLine = pIdField->AddString("WIDE");
        // As a short, 40000 is stored as 40000 - 65536 = -25536. That negative value is what the
        // page finds in the item data.
        pIdField->SetItemData(nLine, DWORD_PTR(static_cast<short>(WIDE)));
        ASSERT_TRUE(d.ChooseComboText(Wndxc1::IDC_ID_FIELD, "WIDE"));
        // The page's values are stored into a separate definition, so the number can be checked
        // while Cancel saves nothing.
        page.StoreControls(given);
        d.PressCancel();
    });
    // If no value was given, value_or substitutes a readable text, so the comparison fails with a
    // clear message.
    EXPECT_EQ(Str(given.m_write5[1].value_or(CString("<not given>"))), "40000");
}

TEST_F(Wndxc1Test, TheOrderIsKeptThroughUpDownAndRemoveAndSavedAsShown)
{
    const short nA = MakeKeyField("KA"), nB = MakeKeyField("KB"), nC = MakeKeyField("KC"), nD = MakeKeyField("KD");
    const short nClass = MakeIndexClass("FOUR", {nA, nB, nC, nD});
    CSAIndexClass item(0, "FOUR");
    item.m_nClassNumber = nClass;
    Wndxc1 page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        EXPECT_EQ(Lines(d, Wndxc1::IDC_CHOSEN), (std::vector<std::string>{"KA", "KB", "KC", "KD"}));
        Select(d, Wndxc1::IDC_CHOSEN, "KC");
        // Up swaps KC with the line above it. Down then moves KA below KC, and Remove takes out
        // the selected KA.
        d.Click(Wndxc1::IDC_UP);        // KA KC KB KD
        Select(d, Wndxc1::IDC_CHOSEN, "KA");
        d.Click(Wndxc1::IDC_DOWN);      // KC KA KB KD
        Select(d, Wndxc1::IDC_CHOSEN, "KA");
        d.Click(Wndxc1::IDC_REMOVE);    // KC KB KD: the line removed goes, not the last
        EXPECT_EQ(Lines(d, Wndxc1::IDC_CHOSEN), (std::vector<std::string>{"KC", "KB", "KD"}));
        // The numbers follow the same order as the lines on screen: nC, nB, nD.
        EXPECT_EQ(Numbers(page.m_chosen), (std::vector<short>{nC, nB, nD})) << "what is shown is what is saved";
        Select(d, Wndxc1::IDC_CHOSEN, "KD");
        // KD is selected and is now the third line, so its flag is the one set. The check at the
        // end expects entries[2] to carry flag 1 while the first entry stays 0.
        d.Click(Wndxc1::IDC_FLAG);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    const Def read = Read(nClass);
    EXPECT_EQ(Numbers(read.m_entries), (std::vector<short>{nC, nB, nD}));
    ASSERT_EQ(read.m_entries.size(), 3u);
    EXPECT_EQ(read.m_entries[2].nFlag, 1);
    EXPECT_EQ(read.m_entries[0].nFlag, 0);
}

TEST_F(Wndxc1Test, ANewClassIsCreatedWithItsKeyFieldsInTheOrderChosenAndItsTexts)
{
    const short nA = MakeKeyField("NA"), nB = MakeKeyField("NB"), nC = MakeKeyField("NC");
    CSAIndexClass item;
    // SetNew(1) makes the page start empty: no access list and no chosen key fields.
    item.SetNew(1);
    Wndxc1 page;
    CSAWndxc2 texts;
    PagesSheet sheet({&page, &texts});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        EXPECT_TRUE(d.Text(Wndxc1::IDC_ACCESS_LIST).IsEmpty());
        EXPECT_FALSE(d.Enabled(Wndxc1::IDC_FLAG)) << "no key field chosen";
        ASSERT_TRUE(d.ChooseComboText(Wndxc1::IDC_LANGUAGE, "ENGLISH (US)"));
        ASSERT_TRUE(d.ChooseComboText(Wndxc1::IDC_ACCESS_LIST, "PUBLIC"));
        d.Type(Wndxc1::IDC_NAME, "NEWCLASS");
        EXPECT_FALSE(d.Enabled(IDOK)) << "no key field yet";
        // The fields are added in the order NC, NA, NB rather than alphabetically, so the stored
        // order {nC, nA, nB} can only come from the order of adding.
        for (const char *pszName : {"NC", "NA", "NB"})
            Add(d, pszName);
        // After an Add, the line just added stays selected, so the flag goes to NB.
        d.Click(Wndxc1::IDC_FLAG);   // NB, the line added last
        // The identifier key field comes back from the server as the decimal number of NA in
        // class-5 position 1.
        ASSERT_TRUE(d.ChooseComboText(Wndxc1::IDC_ID_FIELD, "NA"));
        d.Type(Wndxc1::IDC_SHORT_CODE, "NEW");
        // Tab 1 is the texts page. The text typed into control 7201 is expected back at position
        // 13 of the class-4 values.
        d.ClickTab(1);
        d.Type(7201, "A text of the new class");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    const int nClass = Def::FindNumber("NEWCLASS");
    ASSERT_GT(nClass, 0);
    // After the create, the item carries the number the server gave the new class.
    EXPECT_EQ(item.m_nClassNumber, nClass);
    const Def read = Read(short(nClass));
    EXPECT_EQ(Numbers(read.m_entries), (std::vector<short>{nC, nA, nB}));
    EXPECT_EQ(read.m_entries.at(2).nFlag, 1);
    // Every newly added entry is saved with ATTRIBUTE_NEW; the first entry is the one checked
    // here.
    EXPECT_EQ(read.m_entries.at(0).nAttribute, Wndxc1::ATTRIBUTE_NEW);
    EXPECT_EQ(Str(read.m_strAccessList), "PUBLIC");
    ASSERT_EQ(read.m_ext5.size(), size_t(Def::EXT5_COUNT));
    EXPECT_EQ(atoi(read.m_ext5[1].GetString()), nA);
    EXPECT_EQ(Str(read.m_ext5[2]), "NEW");
    EXPECT_EQ(Str(read.m_ext4.at(13)), "A text of the new class");
}

TEST_F(Wndxc1Test, ACopyShowsTheSourcesKeyFieldsWithABlankNameAndIsCreatedUnderItsNewName)
{
    const auto pCopy = CopyOf("INVOICES", INVOICES);
    Wndxc1 page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, *pCopy, [&](CModalDriver &d, PagesSheet &s) {
        EXPECT_EQ(Lines(d, Wndxc1::IDC_CHOSEN), (std::vector<std::string>{"CUSTNO", "INVDATE"}));
        EXPECT_EQ(Str(d.Text(Wndxc1::IDC_ACCESS_LIST)), "PUBLIC");
        // A copy keeps the source's key fields and access list but starts with a blank name, which
        // must be typed before OK.
        EXPECT_TRUE(d.Text(Wndxc1::IDC_NAME).Trim().IsEmpty());
        d.Type(Wndxc1::IDC_NAME, "INVOICECOPY");
        for (int i : {1, 2, 3})
            d.ClickTab(i);
        s.SetActivePage(0);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    const int nClass = Def::FindNumber("INVOICECOPY");
    ASSERT_GT(nClass, 0);
    // The copy is created as a separate class with the source's key fields {100, 101}, and the
    // source itself stays as it was.
    EXPECT_NE(nClass, INVOICES);
    EXPECT_EQ(Numbers(Read(short(nClass)).m_entries), (std::vector<short>{100, 101}));
}

// The access list chosen is deleted by another administrator before OK: the library server
// refuses the save (7076), the sheet shows it and stays open with what was entered, nothing is
// stored; with a list that exists the next OK saves once.
TEST_F(Wndxc1Test, AnAccessListDeletedBeforeOkIsRefusedAndTheSheetKeepsWhatWasEntered)
{
    const short nKey = MakeKeyField("KX");
    const short nExisting = MakeIndexClass("KEPTCLASS", {nKey});   // names PUBLIC
    for (const bool bNew : {true, false}) {
        SCOPED_TRACE(bNew ? "a new class" : "an existing class");
        const char *pszName = bNew ? "NEWGONE" : "RENAMEDGONE";
        // The list is made again on each pass, because the previous pass deleted it.
        MakeAccessList("GONEACL");
        CSAIndexClass item(0, "KEPTCLASS");
        if (bNew)
            item.SetNew(1);
        else
            item.m_nClassNumber = nExisting;
        Wndxc1 page;
        PagesSheet sheet({&page});
        // Messages and server calls from before the run are discarded, so the checks that follow
        // count only this run.
        TakeMessageNumbers();
        qv3test::ClearCallLog();
        const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
            if (bNew) {
                ASSERT_TRUE(d.ChooseComboText(Wndxc1::IDC_LANGUAGE, "ENGLISH (US)"));
                Add(d, "KX");
            }
            d.Type(Wndxc1::IDC_NAME, pszName);
            ASSERT_TRUE(d.ChooseComboText(Wndxc1::IDC_ACCESS_LIST, "GONEACL"));
            QV3_RESULT b{};
            b.cb = sizeof b;
            // The list is deleted from inside the running dialog, after it was chosen and before
            // OK, so the page still shows it as valid.
            ASSERT_EQ(Qv3Adm_ApplyAccessList(Session()->GetHandle(), "GONEACL", "", 3, nullptr, 0, 0, &b), 0);
            ASSERT_TRUE(d.Enabled(IDOK));
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{7076}) << "the server's refusal is shown, once";
            EXPECT_EQ(Str(d.Text(Wndxc1::IDC_NAME)), pszName) << "what was entered stays";
            EXPECT_EQ(Str(d.Text(Wndxc1::IDC_ACCESS_LIST)), "GONEACL");
            EXPECT_EQ(Lines(d, Wndxc1::IDC_CHOSEN), (std::vector<std::string>{"KX"}));
            EXPECT_EQ(Def::FindNumber(pszName), -1) << "nothing stored";
            EXPECT_EQ(Str(Read(nExisting).m_strName), "KEPTCLASS");
            EXPECT_EQ(Str(Read(nExisting).m_strAccessList), "PUBLIC");
            // Switching to a list that exists and pressing OK again must succeed without a further
            // message.
            ASSERT_TRUE(d.ChooseComboText(Wndxc1::IDC_ACCESS_LIST, "PUBLIC"));
            d.PressOK();
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(TakeMessageNumbers().empty());
        // For a new class the create call is made twice, once refused and once accepted. An
        // existing class is updated, so no create is made for it.
        EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateIndexClass").size(), bNew ? 2u : 0u);
        const int nClass = Def::FindNumber(pszName);
        ASSERT_GT(nClass, 0);
        // An existing class keeps its number under its new name, while a new class gets a
        // different number.
        EXPECT_EQ(nClass == nExisting, !bNew);
        EXPECT_EQ(Str(Read(short(nClass)).m_strAccessList), "PUBLIC");
    }
}

} // namespace
