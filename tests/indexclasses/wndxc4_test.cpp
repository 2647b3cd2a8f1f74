// The index-class reference page against the real library server: what it shows and gives
// a save for an existing class, a copy and a new class; a new and an existing class saved
// with the values chosen and read back; the index classes offered for a key field; and what
// the page forgets when a box is unchecked, another key field is chosen or the class loses
// the key field, so that what is shown is what is saved.
#include "indexpages_support.h"

#include "indexclasses/SAWndxc1.h"
#include "indexclasses/SAWndxc4.h"
#include "library/SAEntity22.h"
#include "library/SAEntity23.h"
#include "support/object_probe.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Def = CSAIndexClassDefinition;
using Wndxc4 = CSAWndxc4;
using vlt_test::PagesSheet;

using vlt_test::CONTRACTS;   // CUSTNO (100)
using vlt_test::CUSTNO;
using vlt_test::INVOICES;    // CUSTNO (100), INVDATE (101)

class Wndxc4Test : public vlt_test::IndexPagesTest {
protected:
    // The base SetUp runs first so the library server is ready before the lists are looked up and
    // created.
    void SetUp() override
    {
        IndexPagesTest::SetUp();
        m_strArchive = Identifier23("Archive");
        m_strArchiveB = Create23("Archive B");
    }
    // The identifier of the listed type-23 object of that name.
    static CString Identifier23(const char *pszName)
    {
        CSAEntity23Container lists;
        EXPECT_EQ(lists.Load(), 0);
        auto *pFound = dynamic_cast<CSAEntity23 *>(lists.FindByName(pszName));
        EXPECT_NE(pFound, nullptr) << pszName;
        return pFound != nullptr ? pFound->m_strIdentifier : CString();
    }
    // A type-23 object whose one member is the installation's type-22 object; its identifier.
    static CString Create23(const char *pszName)
    {
        CSAEntity22Container objects;
        EXPECT_EQ(objects.Load(), 0);
        auto *pMember = dynamic_cast<CSAEntity22 *>(objects.FindByName("Contracts"));
        EXPECT_NE(pMember, nullptr);
        CSAEntity23 list;
        list.SetNew(1);
        list.m_strListName = pszName;
        list.SetName(pszName);
        list.m_strAccessList = "PUBLIC";
        if (pMember != nullptr)
            list.m_arrMembers.Add(pMember->m_strIdentifier);
        EXPECT_EQ(list.Create(), 0) << pszName;
        return list.m_strIdentifier;
    }
    // Values 7 to 12 of the class's extension item in system class 4.
    static void GiveReferences(short nClass, const std::vector<CString> &values)
    {
        Def def = Read(nClass);
        for (size_t i = 0; i < values.size(); ++i)
            def.m_write4[Wndxc4::POS_NUMBER + i] = values[i];
        ASSERT_EQ(def.SaveChanges(), Def::SAVED);
    }
    static std::vector<std::string> References(const Def &def)
    {
        std::vector<std::string> out;
        for (int p = Wndxc4::POS_NUMBER; p <= Wndxc4::POS_CLASS; ++p)
            out.push_back(size_t(p) < def.m_ext4.size() ? def.m_ext4[size_t(p)].GetString() : "<none>");
        return out;
    }
    // "<not given>" stands for an empty optional, so a value left alone is told apart from one
    // given as "".
    static std::vector<std::string> Given(const Def &def)
    {
        std::vector<std::string> out;
        for (int p = Wndxc4::POS_NUMBER; p <= Wndxc4::POS_CLASS; ++p) {
            const auto &value = def.m_write4[size_t(p)];
            out.push_back(value ? value->GetString() : "<not given>");
        }
        return out;
    }
    // Takes its argument by value and sorts the copy, for lists whose order the tests do not fix.
    static std::vector<std::string> Sorted(std::vector<std::string> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string Archive() const { return Str(m_strArchive); }
    std::string ArchiveB() const { return Str(m_strArchiveB); }

    CString m_strArchive, m_strArchiveB;
};

TEST_F(Wndxc4Test, ShowsAndGivesTheReferencesOfAnExistingClassACopyAndANewClass)
{
    // Seeded in order: number 250, 2 (any order), Archive B's identifier, 1, key field 100
    // (CUSTNO), class 11, which the page shows as CONTRACTS.
    GiveReferences(INVOICES, {"250", "2", m_strArchiveB, "1", "100", "11"});
    CSAIndexClass existing(0, "INVOICES");
    existing.m_nClassNumber = INVOICES;
    const auto pCopy = CopyOf("INVOICES", INVOICES);
    CSAIndexClass fresh;
    fresh.SetNew(1);
    struct Case {
        const char *pszName;
        CSAIndexClass *pItem;
        const char *pszNumber;
        int nInOrder, nAnyOrder;
        const char *pszList;
        BOOL bClassRef;
        const char *pszKeyField, *pszClass;
        std::vector<std::string> given;
    };
    const Case cases[] = {
        {"existing", &existing, "250", 0, 1, "Archive B", TRUE, "CUSTNO", "CONTRACTS",
         {"250", "2", ArchiveB(), "1", "100", "11"}},
        {"copy", pCopy.get(), "250", 0, 1, "Archive B", TRUE, "CUSTNO", "CONTRACTS",
         {"250", "2", ArchiveB(), "1", "100", "11"}},
        // A new class: the first object list, in order, shown and given; no index class.
        {"new", &fresh, "1", 1, 0, "Archive", FALSE, "", "", {"1", "1", Archive(), "", "", "0"}},
    };
    // Every type-23 object the server lists is offered by name in order, the one made here
    // and the installation's among them.
    CSAEntity23Container lists;
    // The names are read from the server here, so the page's list is checked against them and not
    // against a fixed list.
    ASSERT_EQ(lists.Load(), 0);
    const std::vector<std::string> listed = vlt_test::Names(lists);
    for (const char *pszList : {"Archive", "Archive B"})
        ASSERT_EQ(std::count(listed.begin(), listed.end(), pszList), 1) << pszList;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszName);
        Wndxc4 page;
        PagesSheet sheet({&page});
        Def given;
        Run(sheet, *c.pItem, [&](CModalDriver &d, PagesSheet &) {
            d.ClickTab(3);
            EXPECT_EQ(Str(d.Text(Wndxc4::IDC_NUMBER)), c.pszNumber);
            // The object-list box is checked in all three cases, the new one included.
            EXPECT_EQ(d.Checked(Wndxc4::IDC_ENTITY_REF), 1);
            EXPECT_EQ(d.Checked(Wndxc4::IDC_IN_ORDER), c.nInOrder);
            EXPECT_EQ(d.Checked(Wndxc4::IDC_ANY_ORDER), c.nAnyOrder);
            EXPECT_EQ(Str(d.Text(Wndxc4::IDC_ENTITY)), c.pszList);
            // The page lists the same names in the same order the container gives.
            EXPECT_EQ(Lines(d, Wndxc4::IDC_ENTITY), listed);
            EXPECT_EQ(d.Checked(Wndxc4::IDC_CLASS_REF), c.bClassRef ? 1 : 0);
            // The key field and class boxes are enabled only when the class reference box is
            // checked.
            EXPECT_EQ(d.Enabled(Wndxc4::IDC_KEY_FIELD), c.bClassRef);
            EXPECT_EQ(d.Enabled(Wndxc4::IDC_CLASS), c.bClassRef);
            EXPECT_EQ(Str(d.Text(Wndxc4::IDC_KEY_FIELD)), c.pszKeyField);
            EXPECT_EQ(Str(d.Text(Wndxc4::IDC_CLASS)), c.pszClass);
            if (c.bClassRef) {
                EXPECT_EQ(Lines(d, Wndxc4::IDC_KEY_FIELD), (std::vector<std::string>{"CUSTNO", "INVDATE"}));
                // The class itself (the source of a copy) is never offered.
                EXPECT_EQ(Lines(d, Wndxc4::IDC_CLASS), std::vector<std::string>{"CONTRACTS"});
            }
            page.StoreControls(given);
            d.PressCancel();
        });
        // The new case gives the class number as "0" and its key-field values empty, not left
        // alone.
        EXPECT_EQ(Given(given), c.given);
    }
}

TEST_F(Wndxc4Test, AnExistingClassIsSavedWithTheReferencesChosenAndShowsThemWhenOpenedAgain)
{
    CSAIndexClass item(0, "CONTRACTS");
    item.m_nClassNumber = CONTRACTS;
    {
        Wndxc4 page;
        PagesSheet sheet({&page});
        const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
            d.ClickTab(3);
            // CONTRACTS has no object-list value: the box is unchecked, its controls disabled.
            EXPECT_EQ(d.Checked(Wndxc4::IDC_ENTITY_REF), 0);
            EXPECT_FALSE(d.Enabled(Wndxc4::IDC_ENTITY));
            EXPECT_EQ(Str(d.Text(Wndxc4::IDC_NUMBER)), "1");
            // 31999 is the highest number accepted; 32000 is refused in a later test.
            d.Type(Wndxc4::IDC_NUMBER, "31999");
            // Checking the object-list box selects in order by default.
            d.Click(Wndxc4::IDC_ENTITY_REF);
            EXPECT_EQ(d.Checked(Wndxc4::IDC_IN_ORDER), 1);
            d.Click(Wndxc4::IDC_ANY_ORDER);
            ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_ENTITY, "Archive B"));
            d.Click(Wndxc4::IDC_CLASS_REF);
            EXPECT_FALSE(d.Enabled(Wndxc4::IDC_CLASS)) << "no key field chosen yet";
            ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_KEY_FIELD, "CUSTNO"));
            EXPECT_FALSE(d.Enabled(IDOK)) << "the index class is chosen next";
            // CONTRACTS is the class being edited, so only INVOICES is offered for CUSTNO.
            EXPECT_EQ(Lines(d, Wndxc4::IDC_CLASS), std::vector<std::string>{"INVOICES"});
            ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_CLASS, "INVOICES"));
            EXPECT_TRUE(d.Enabled(IDOK));
            d.PressOK();
        });
        EXPECT_EQ(nResult, IDOK);
    }
    // Any order is saved as 2 and INVOICES as class 10, after the number, Archive B, 1 and key
    // field 100.
    EXPECT_EQ(References(Read(CONTRACTS)), (std::vector<std::string>{"31999", "2", ArchiveB(), "1", "100", "10"}));
    // A new page and sheet on the same item read the saved values back from the server.
    Wndxc4 page;
    PagesSheet sheet({&page});
    Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(3);
        EXPECT_EQ(Str(d.Text(Wndxc4::IDC_NUMBER)), "31999");
        EXPECT_EQ(d.Checked(Wndxc4::IDC_ANY_ORDER), 1);
        EXPECT_EQ(Str(d.Text(Wndxc4::IDC_ENTITY)), "Archive B");
        EXPECT_EQ(Str(d.Text(Wndxc4::IDC_KEY_FIELD)), "CUSTNO");
        EXPECT_EQ(Str(d.Text(Wndxc4::IDC_CLASS)), "INVOICES");
        d.PressCancel();
    });
}

// Class numbers are 16-bit values kept as unsigned decimal text: an index class numbered above
// 32767 is given with its own number, for an update as for a create.
TEST_F(Wndxc4Test, AnIndexClassNumberedAbove32767IsGivenWithItsNumber)
{
    // 40000 does not fit a short: the line below stores it as -25536, and the page must print it
    // back through 16 unsigned bits as 40000.
    constexpr unsigned short WIDE = 40000;
    CSAIndexClass existing(0, "CONTRACTS");
    existing.m_nClassNumber = CONTRACTS;
    CSAIndexClass fresh;
    fresh.SetNew(1);
    for (CSAIndexClass *pItem : {&existing, &fresh}) {
        SCOPED_TRACE(pItem == &fresh ? "new" : "existing");
        CSAWndxc1 general;
        Wndxc4 page;
        PagesSheet sheet({&general, &page});
        Def given;
        Run(sheet, *pItem, [&](CModalDriver &d, PagesSheet &) {
            // The new class first needs CUSTNO on the first page, since only chosen key fields are
            // offered here.
            if (pItem == &fresh) {
                auto *pAvailable = static_cast<CListBox *>(d.Item(CSAWndxc1::IDC_AVAILABLE));
                d.ClickListItem(CSAWndxc1::IDC_AVAILABLE, pAvailable->FindStringExact(-1, "CUSTNO"));
                d.Click(CSAWndxc1::IDC_ADD);
            }
            d.ClickTab(3);
            // The existing CONTRACTS and the new class may start with the box in different states,
            // so it is clicked only when unchecked.
            if (d.Checked(Wndxc4::IDC_CLASS_REF) == 0)
                d.Click(Wndxc4::IDC_CLASS_REF);
            ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_KEY_FIELD, "CUSTNO"));
            auto *pClasses = static_cast<CComboBox *>(d.Item(Wndxc4::IDC_CLASS));
            // The line is added straight into the combo, so no class of that number needs to exist
            // on the server.
            const int nLine = pClasses->AddString("WIDE");
            pClasses->SetItemData(nLine, DWORD_PTR(static_cast<short>(WIDE)));
            ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_CLASS, "WIDE"));
            page.StoreControls(given);
            d.PressCancel();
        });
        EXPECT_EQ(Given(given).back(), "40000");
    }
}

TEST_F(Wndxc4Test, ANewClassIsCreatedWithTheReferencesChosen)
{
    CSAIndexClass item;
    item.SetNew(1);
    CSAWndxc1 general;
    Wndxc4 page;
    PagesSheet sheet({&general, &page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        ASSERT_TRUE(d.ChooseComboText(CSAWndxc1::IDC_LANGUAGE, "ENGLISH (US)"));
        ASSERT_TRUE(d.ChooseComboText(CSAWndxc1::IDC_ACCESS_LIST, "PUBLIC"));
        d.Type(CSAWndxc1::IDC_NAME, "REFERRING");
        auto *pAvailable = static_cast<CListBox *>(d.Item(CSAWndxc1::IDC_AVAILABLE));
        d.ClickListItem(CSAWndxc1::IDC_AVAILABLE, pAvailable->FindStringExact(-1, "CUSTNO"));
        d.Click(CSAWndxc1::IDC_ADD);
        d.ClickTab(3);
        EXPECT_EQ(Lines(d, Wndxc4::IDC_KEY_FIELD), std::vector<std::string>{"CUSTNO"}) << "the key fields chosen";
        // One step up from the default number 1.
        d.ClickSpin(Wndxc4::IDC_SPIN, true);
        EXPECT_EQ(Str(d.Text(Wndxc4::IDC_NUMBER)), "2");
        d.Click(Wndxc4::IDC_CLASS_REF);
        ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_KEY_FIELD, "CUSTNO"));
        // Sorted, since only which classes are offered is pinned, not their order.
        EXPECT_EQ(Sorted(Lines(d, Wndxc4::IDC_CLASS)), (std::vector<std::string>{"CONTRACTS", "INVOICES"}));
        ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_CLASS, "CONTRACTS"));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    const int nClass = Def::FindNumber("REFERRING");
    ASSERT_GT(nClass, 0);
    // Spun number 2, in order 1, the first list Archive, 1, key field 100 and CONTRACTS as class
    // 11.
    EXPECT_EQ(References(Read(short(nClass))), (std::vector<std::string>{"2", "1", Archive(), "1", "100", "11"}));
}

TEST_F(Wndxc4Test, AnUncheckedBoxForgetsWhatStoodUnderItAndTheSaveClearsIt)
{
    GiveReferences(INVOICES, {"250", "2", m_strArchiveB, "1", "100", "11"});
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    Wndxc4 page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(3);
        d.Click(Wndxc4::IDC_CLASS_REF);
        EXPECT_FALSE(d.Enabled(Wndxc4::IDC_CLASS));
        EXPECT_TRUE(d.Text(Wndxc4::IDC_KEY_FIELD).IsEmpty());
        d.Click(Wndxc4::IDC_ENTITY_REF);
        EXPECT_FALSE(d.Enabled(Wndxc4::IDC_ENTITY));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    // The number stays; the five positions after it read back "", so the save cleared them rather
    // than leaving them alone.
    EXPECT_EQ(References(Read(INVOICES)), (std::vector<std::string>{"250", "", "", "", "", ""}));
}

TEST_F(Wndxc4Test, ACheckBoxAloneIsAnEditThatIsSaved)
{
    // A class without extension items: the page shows no values read, so nothing but the
    // click on the box makes the class changed.
    const short nPlain = MakeIndexClass("PLAIN", {CUSTNO});
    ASSERT_TRUE(Read(nPlain).m_ext4.empty());
    CSAIndexClass item(0, "PLAIN");
    item.m_nClassNumber = nPlain;
    Wndxc4 page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(3);
        // With nothing read and nothing clicked, the existing class has no change.
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Click(Wndxc4::IDC_CLASS_REF);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    const Def read = Read(nPlain);
    // The save creates the whole extension item, so the flag position can be indexed.
    ASSERT_EQ(read.m_ext4.size(), size_t(Def::EXT4_COUNT));
    EXPECT_EQ(Str(read.m_ext4[Wndxc4::POS_REF_FLAG]), "1");
}

TEST_F(Wndxc4Test, AnotherKeyFieldOrOneTheClassLostForgetsTheIndexClass)
{
    // REGIONS contains REGION and CUSTNO, so for CUSTNO the page offers CONTRACTS and REGIONS,
    // never INVOICES itself.
    const short nOther = MakeKeyField("REGION");
    MakeIndexClass("REGIONS", {nOther, CUSTNO});
    // Seeded with CUSTNO and class 11, so the class combo is filled when the tab opens.
    GiveReferences(INVOICES, {"5", "1", m_strArchive, "1", "100", "11"});
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    CSAWndxc1 general;
    Wndxc4 page;
    PagesSheet sheet({&general, &page});
    Def given;
    Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(3);
        EXPECT_EQ(Sorted(Lines(d, Wndxc4::IDC_CLASS)), (std::vector<std::string>{"CONTRACTS", "REGIONS"}));
        ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_KEY_FIELD, "INVDATE"));
        EXPECT_TRUE(d.Items(Wndxc4::IDC_CLASS).empty()) << "no other class contains INVDATE";
        // Choosing another key field clears the page's class number both as text and as a number.
        EXPECT_TRUE(page.m_strClassNumber.IsEmpty());
        EXPECT_EQ(page.m_nClassNumber, 0);
        ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_KEY_FIELD, "CUSTNO"));
        ASSERT_TRUE(d.ChooseComboText(Wndxc4::IDC_CLASS, "REGIONS"));
        // CUSTNO is removed on the first page: the reference through it goes with it.
        d.ClickTab(0);
        auto *pChosen = static_cast<CListBox *>(d.Item(CSAWndxc1::IDC_CHOSEN));
        d.ClickListItem(CSAWndxc1::IDC_CHOSEN, pChosen->FindStringExact(-1, "CUSTNO"));
        d.Click(CSAWndxc1::IDC_REMOVE);
        d.ClickTab(3);
        // Only INVDATE is left to offer, and nothing is chosen in its place.
        EXPECT_EQ(Lines(d, Wndxc4::IDC_KEY_FIELD), std::vector<std::string>{"INVDATE"});
        EXPECT_TRUE(d.Text(Wndxc4::IDC_KEY_FIELD).IsEmpty());
        EXPECT_TRUE(d.Items(Wndxc4::IDC_CLASS).empty());
        EXPECT_FALSE(d.Enabled(Wndxc4::IDC_CLASS));
        page.StoreControls(given);
        d.PressCancel();
    });
    // The last two positions are given as "", not left out, so a save would clear the reference on
    // the server.
    EXPECT_EQ(Given(given), (std::vector<std::string>{"5", "1", Archive(), "1", "", ""}));
}

TEST_F(Wndxc4Test, ANumberOutsideOneTo31999IsRefusedWithAMessageAndNothingIsSent)
{
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    Wndxc4 page;
    PagesSheet sheet({&page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(3);
        // Both values lie just outside 1 to 31999, one at each end.
        for (const char *pszNumber : {"0", "32000"}) {
            SCOPED_TRACE(pszNumber);
            d.Type(Wndxc4::IDC_NUMBER, pszNumber);
            // Cleared before each OK, so CallsTo sees only what this press sent.
            qv3test::ClearCallLog();
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{Wndxc4::MSG_BAD_VALUE});
            EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").empty());
            // Focus goes back to the number box after the refusal.
            EXPECT_EQ(d.FocusID(), Wndxc4::IDC_NUMBER);
        }
        // A valid number then lets OK close the dialog and save.
        d.Type(Wndxc4::IDC_NUMBER, "31999");
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(References(Read(INVOICES)).front(), "31999");
}

TEST_F(Wndxc4Test, ACopyIsReadyOnlyOnceTheReferencePageWasOpened)
{
    const auto pCopy = CopyOf("INVOICES", INVOICES);
    CSAWndxc1 general;
    Wndxc4 page;
    PagesSheet sheet({&general, &page});
    Run(sheet, *pCopy, [&](CModalDriver &d, PagesSheet &s) {
        d.Type(CSAWndxc1::IDC_NAME, "INVOICECOPY");
        // The general page and tabs 1 and 2 are seen, but not the reference page at 3.
        for (int i : {1, 2})
            d.ClickTab(i);
        EXPECT_FALSE(d.Enabled(IDOK));
        d.ClickTab(3);
        // Going back to the first page after seeing tab 3 keeps OK enabled: having seen the page
        // once is enough.
        s.SetActivePage(0);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressCancel();
    });
}

} // namespace
