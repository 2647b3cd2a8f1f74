// The index-class sheet's frame against the real library server, with plain pages on the
// sheet's templates that stand in for the real ones: the load of a class (also one known
// only by name), the tabs of a new class and of an existing one, when OK is offered, which
// groups a save runs, and that a failure keeps the sheet open.
#include "keyfield_fixture.h"

#include "afxtest.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAKeyField.h"
#include "library/SAAccessList.h"
#include "library/SALanguage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Def = CSAIndexClassDefinition;
using IndexPage = CSAIndexPage;

// Only the pages on template 7100 read or write this control, in FillControls, StoreControls,
// IsComplete and GetNameControl, so the other templates never need to have it.
constexpr int IDC_NAME = 7103;   // the name edit of the first page's template

// A page on a template of the sheet: the first one takes the name from its edit.
class PlainPage : public CSAIndexPage {
public:
    // bRequired defaults to FALSE and is only returned by IsRequiredForNew; m_nTemplate is kept
    // because every override branches on whether it is 7100.
    PlainPage(UINT nTemplate, UINT nTab, Group group, BOOL bExistingOnly, BOOL bRequired = FALSE)
        : CSAIndexPage(nTemplate, nTab, group, bExistingOnly), m_bRequired(bRequired), m_nTemplate(nTemplate)
    {
    }
    // Only the 7100 page copies the sheet definition's name into its edit; every other page leaves
    // its template's controls as they load.
    void FillControls() override
    {
        if (m_nTemplate == 7100)
            GetDlgItem(IDC_NAME)->SetWindowText(GetIndexSheet()->m_def.m_strName);
    }
    // Every page counts its calls in m_nStores, but only the 7100 page writes anything into the
    // definition passed in: the text of its name edit.
    void StoreControls(Def &def) override
    {
        if (m_nTemplate == 7100) {
            CString strName;
            GetDlgItem(IDC_NAME)->GetWindowText(strName);
            def.m_strName = strName;
        }
        m_nStores++;
    }
    // In TestSheet only the general page (7100) and the servers page (7300) return TRUE, which is
    // why the new-class test keeps OK off until it has clicked tab 2.
    BOOL IsRequiredForNew() const override { return m_bRequired; }
    // Pages other than 7100 always report complete. The name is trimmed first, so a name of
    // blanks, such as the " " typed in the copy test, counts as empty.
    BOOL IsComplete() const override
    {
        if (m_nTemplate != 7100)
            return TRUE;
        CString strName;
        GetDlgItem(IDC_NAME)->GetWindowText(strName);
        strName.Trim();
        return !strName.IsEmpty();
    }
    // Only the first page has a name control; the blank-name test expects the focus on IDC_NAME
    // after the refusal.
    CWnd *GetNameControl() override { return m_nTemplate == 7100 ? GetDlgItem(IDC_NAME) : NULL; }
    // Counts every call and answers whatever m_nSaveResult holds, so a test can make one group's
    // save fail and then succeed on the next OK.
    int SaveGroup() override
    {
        m_nSaves++;
        return m_nSaveResult;
    }

    BOOL m_bRequired;
    UINT m_nTemplate;
    // Counters the tests read after the sheet closes, for example to show that page 1's SaveGroup
    // ran once per OK.
    int m_nStores = 0, m_nSaves = 0;
    // Tests set this to Def::FAILED to make SaveGroup report a failure.
    int m_nSaveResult = Def::SAVED;
};

// The sheet with the seven pages in their order.
class TestSheet : public CSAIndexSheet {
public:
    // Members are constructed before the body runs, so the pages exist here. They are added in tab
    // order, which the tests rely on when they click tabs 0 to 6 and when they compare the titles.
    TestSheet() : CSAIndexSheet("%1 Properties", NULL, 0)
    {
        for (PlainPage *p : {&m_general, &m_texts, &m_servers, &m_references, &m_page1, &m_page2, &m_indexes})
            AddIndexPage(p);
    }
    // The general page is one of the two pages that a new class requires.
    PlainPage m_general{7100, 33392, IndexPage::GROUP_FOUR_PAGES, FALSE, TRUE};
    PlainPage m_texts{7200, 33393, IndexPage::GROUP_FOUR_PAGES, FALSE};
    // The servers page is the other page that a new class requires.
    PlainPage m_servers{7300, 33394, IndexPage::GROUP_FOUR_PAGES, FALSE, TRUE};
    PlainPage m_references{7400, 33395, IndexPage::GROUP_FOUR_PAGES, FALSE};
    // Pages created with bExistingOnly TRUE are absent from the tabs of a new class or a copy, so
    // only four tabs appear there.
    PlainPage m_page1{7525, 33431, IndexPage::GROUP_PAGE1, TRUE};
    PlainPage m_page2{7550, 33432, IndexPage::GROUP_NONE, TRUE};
    PlainPage m_indexes{6800, 33597, IndexPage::GROUP_CLASS_INDEX, TRUE};
};

class IndexSheetTest : public vlt_test::KeyFieldFixture {
protected:
    void SetUp() override
    {
        KeyFieldFixture::SetUp();
        UsePackedResources();
        // Gives string 33094 the same format the sheet's constructor receives, so the caption test
        // gets "INVOICES Properties" whichever of the two the sheet uses.
        m_resources->SetString(33094, "%1 Properties");
    }
    // Runs the sheet on the item with the script; the sheet's result.
    int Run(TestSheet &sheet, CSAIndexClass &item, std::function<void(CModalDriver &, TestSheet &)> script)
    {
        // The item has to be set before DoModal, and the script has to be registered first because
        // DoModal does not return until the script closes the sheet.
        sheet.m_pIndexClass = &item;
        // The wrapper only adapts the script's signature to the one AfxTestExpectModal expects.
        AfxTestExpectModal<TestSheet>([script](CModalDriver &d, TestSheet &s) { script(d, s); });
        return int(sheet.DoModal());
    }
    static std::vector<std::string> Tabs(TestSheet &sheet)
    {
        // Collects the titles of the pages the sheet currently holds, so the count shows which
        // groups are offered.
        std::vector<std::string> tabs;
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            tabs.push_back(sheet.GetPage(i)->GetTitle().GetString());
        return tabs;
    }
};

TEST_F(IndexSheetTest, ANewClassShowsTheFourPagesAndIsCreatedOnceTheRequiredPagesAreFilled)
{
    CSAIndexClass item;
    // SetNew(1) makes the sheet open in MODE_NEW with the four-page save mode, as the first checks
    // expect.
    item.SetNew(1);
    TestSheet sheet;
    const int nResult = Run(sheet, item, [&](CModalDriver &d, TestSheet &s) {
        EXPECT_EQ(Tabs(s).size(), 4u);
        EXPECT_EQ(s.m_nEditMode, Def::MODE_NEW);
        EXPECT_EQ(s.m_nSaveMode, CSAIndexSheet::SAVE_FOUR_PAGES);
        EXPECT_NE(s.m_pKeyFields->FindByName("CUSTNO"), nullptr);
        EXPECT_NE(s.m_pAccessLists->FindByName("PUBLIC"), nullptr);
        EXPECT_EQ(s.m_def.m_ext4Map.size(), 21u) << "the system classes were read";
        d.Type(IDC_NAME, "SHEETNEW");
        // PlainPage handles no edit notifications, so the test reports the name change itself
        // after typing.
        s.m_general.NoteNameChanged();
        EXPECT_FALSE(d.Enabled(IDOK)) << "the object-server page was not opened";
        // Opening the servers page, the second page with IsRequiredForNew TRUE, is what turns OK
        // on.
        d.ClickTab(2);
        EXPECT_TRUE(d.Enabled(IDOK));
        // The plain pages store only the name, so the test fills in the language, the access list
        // and one key-field entry directly before OK.
        s.m_def.m_strLanguageCode = "ENU";
        s.m_def.m_strAccessList = "PUBLIC";
        s.m_def.m_entries = {{0, 2, 100}};
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_FALSE(item.IsNew());
    EXPECT_EQ(item.GetName(), "SHEETNEW");
    EXPECT_EQ(Def::FindNumber("SHEETNEW"), item.m_nClassNumber);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateIndexClass").size(), 1u);
    // A single OK is expected to make one index-class create call and two item-create calls.
    EXPECT_EQ(qv3test::CallsTo("Qv3Ses_CreateItem").size(), 2u);
}

TEST_F(IndexSheetTest, ACreateThatAnswersNoNumberIsShownAndTheNextOkCreatesTheClass)
{
    CSAIndexClass item;
    item.SetNew(1);
    TestSheet sheet;
    // Drops messages left from setup, so the later check sees only what this run produced.
    TakeMessageNumbers();
    const int nResult = Run(sheet, item, [&](CModalDriver &d, TestSheet &s) {
        d.Type(IDC_NAME, "NONUMBER");
        s.m_general.NoteNameChanged();
        d.ClickTab(2);
        s.m_def.m_strLanguageCode = "ENU";
        s.m_def.m_strAccessList = "PUBLIC";
        s.m_def.m_entries = {{0, 2, 100}};
        // The next create reports success (result and rc 0) but returns no class number.
        qv3test::FailNext("Qv3Adm_CreateIndexClass", {.result = 0, .rc = 0});
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{Def::MSG_NO_NEW_NUMBER}));
        // The failed create leaves m_bCreated off, so the second OK tries the create again rather
        // than updating.
        EXPECT_FALSE(s.m_def.m_bCreated);
        EXPECT_TRUE(d.Enabled(IDOK)) << "still open";
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(TakeMessageNumbers().empty());
    // Two create calls: the one that returned no number and the retry that succeeded.
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateIndexClass").size(), 2u);
    EXPECT_EQ(Def::FindNumber("NONUMBER"), item.m_nClassNumber);
    EXPECT_NE(item.m_nClassNumber, 0);
}

TEST_F(IndexSheetTest, AnExistingClassShowsSevenTabsAndItsCaption)
{
    // 10 is the INVOICES number declared in the shared support header.
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = 10;
    TestSheet sheet;
    Run(sheet, item, [&](CModalDriver &d, TestSheet &s) {
        // Each expected title is "STR " followed by the tab number that TestSheet gives the page,
        // listed in the order the pages were added.
        EXPECT_EQ(Tabs(s), (std::vector<std::string>{"STR 33392", "STR 33393", "STR 33394", "STR 33395", "STR 33431",
                                                    "STR 33432", "STR 33597"}));
        EXPECT_EQ(std::string(s.GetTitle().GetString()), "INVOICES Properties");
        EXPECT_EQ(d.Text(IDC_NAME), "INVOICES");
        EXPECT_NE(s.m_pLanguageTexts, nullptr);
        // Opening without any edit leaves OK off, so the Cancel that follows sends no update.
        EXPECT_FALSE(d.Enabled(IDOK)) << "nothing was edited";
        d.PressCancel();
    });
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").size(), 0u);
}

TEST_F(IndexSheetTest, AClassKnownOnlyByNameIsLookedUpAndAMissingOneNeverShowsTheSheet)
{
    // No class number is set, so the 10 checked after Cancel can only come from a lookup by name.
    CSAIndexClass prototype(0, "INVOICES");   // as Open by Name makes it
    TestSheet sheet;
    Run(sheet, prototype, [&](CModalDriver &d, TestSheet &) { d.PressCancel(); });
    EXPECT_EQ(prototype.m_nClassNumber, 10);

    for (const char *pszName : {"NOSUCH", "VLT$EXT4"}) {
        SCOPED_TRACE(pszName);
        CSAIndexClass missing(0, pszName);
        TestSheet other;
        // No script is registered because the sheet must never appear; DoModal returns -1 and
        // m_bLoadFailed is set instead.
        other.m_pIndexClass = &missing;
        TakeMessageNumbers();
        EXPECT_EQ(other.DoModal(), -1);
        EXPECT_TRUE(other.m_bLoadFailed);
        EXPECT_EQ(TakeMessageNumbers().size(), 1u) << "the server's one message";
    }
}

TEST_F(IndexSheetTest, OpeningAnotherGroupLastNeitherDropsNorInventsAnEdit)
{
    // Page 1 opened without an edit: OK offers nothing and nothing is sent.
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = 10;
    {
        TestSheet sheet;
        Run(sheet, item, [&](CModalDriver &d, TestSheet &s) {
            d.ClickTab(4);
            // Opening page 1 switches the save mode to SAVE_PAGE1, yet OK stays off because
            // nothing has been edited.
            EXPECT_EQ(s.m_nSaveMode, CSAIndexSheet::SAVE_PAGE1);
            EXPECT_FALSE(d.Enabled(IDOK));
            d.PressCancel();
        });
        EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").empty());
    }
    // An edit on the four pages, then page 1 and the index page opened last: the edit is saved.
    TestSheet sheet;
    const int nResult = Run(sheet, item, [&](CModalDriver &d, TestSheet &s) {
        // The texts page is marked changed and its value is written straight into m_write4, since
        // PlainPage stores nothing of its own.
        s.m_texts.NoteChanged();
        s.m_def.m_write4[13] = "Saved whatever was opened last";
        d.ClickTab(1);
        d.ClickTab(4);
        // Activating the index page in code last shows that the save mode follows that page, while
        // the pending four-page edit still makes the update UPDATE_FULL.
        s.SetActivePage(6);
        EXPECT_EQ(s.m_nSaveMode, CSAIndexSheet::SAVE_CLASS_INDEX);
        EXPECT_EQ(s.GetCreateKind(), CSAIndexSheet::UPDATE_FULL);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_UpdateIndexClass").size(), 1u);
    Def read;
    // Reads the class back from the server, so the check proves that the edit was sent and not
    // just kept in the sheet.
    read.ReadSystemDefinitions();
    read.ReadClass(10);
    EXPECT_EQ(read.m_ext4.at(13), "Saved whatever was opened last");
    // Page 1 was opened but never changed, so its SaveGroup is never called.
    EXPECT_EQ(sheet.m_page1.m_nSaves, 0) << "page 1 had nothing to save";
}

TEST_F(IndexSheetTest, AFailedGroupSaveKeepsTheSheetOpenAndTheNextOkSendsWhatIsMissing)
{
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = 10;
    TestSheet sheet;
    const int nResult = Run(sheet, item, [&](CModalDriver &d, TestSheet &s) {
        d.ClickTab(4);
        s.m_page1.NoteChanged();
        // Page 1 is changed and told to fail its save, so the first OK leaves the sheet open with
        // the edit still pending.
        s.m_page1.m_nSaveResult = Def::FAILED;
        d.PressOK();
        EXPECT_EQ(s.m_page1.m_nSaves, 1);
        EXPECT_TRUE(d.Enabled(IDOK)) << "still open, the edit still pending";
        s.m_page1.m_nSaveResult = Def::SAVED;
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    // Two saves of page 1: the one that failed and the retry on the second OK.
    EXPECT_EQ(sheet.m_page1.m_nSaves, 2);
}

TEST_F(IndexSheetTest, ACopyWithABlankNameIsRefusedWithTheFocusOnTheName)
{
    const auto pCopy = CopyOf("INVOICES", 10);
    TestSheet sheet;
    TakeMessageNumbers();
    const int nResult = Run(sheet, *pCopy, [&](CModalDriver &d, TestSheet &s) {
        // A copy opens with the four tabs of a new class and keeps the source's two key-field
        // entries.
        EXPECT_EQ(Tabs(s).size(), 4u);
        EXPECT_EQ(s.m_def.m_entries.size(), 2u) << "the source's key fields";
        d.Type(IDC_NAME, " ");
        s.m_general.NoteNameChanged();
        EXPECT_FALSE(d.Enabled(IDOK)) << "not every page was seen";
        // Tab 0 is already open, so clicking 1 to 3 makes every one of the four pages seen, which
        // turns OK on even though the name is blank.
        for (int i : {1, 2, 3})
            d.ClickTab(i);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{Def::MSG_NAME_EMPTY}));
        // After the refusal the sheet returns to the first page and puts the focus on the control
        // that GetNameControl returns.
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(d.FocusID(), IDC_NAME);
        d.Type(IDC_NAME, "INVOICES2");
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    // The successful create turns the copy into an ordinary item with its own number, not the
    // source's 10.
    EXPECT_FALSE(pCopy->IsCopy());
    EXPECT_EQ(pCopy->GetName(), "INVOICES2");
    EXPECT_NE(pCopy->m_nClassNumber, 10);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateIndexClass").size(), 1u);
}

TEST_F(IndexSheetTest, ARenameAloneSendsTheNameWithTheTextsReadAndASystemClassOffersNoOk)
{
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = 10;
    TestSheet sheet;
    Run(sheet, item, [&](CModalDriver &d, TestSheet &s) {
        d.Type(IDC_NAME, "BILLS");
        s.m_general.NoteNameChanged();
        // Only the name changed, so the update kind is UPDATE_NAME, and the single update call
        // carries flag "0".
        EXPECT_EQ(s.GetCreateKind(), CSAIndexSheet::UPDATE_NAME);
        d.PressOK();
    });
    const auto updates = qv3test::CallsTo("Qv3Adm_UpdateIndexClass");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].arg("flag"), "0");
    EXPECT_EQ(item.GetName(), "BILLS");
    EXPECT_EQ(Def::FindNumber("BILLS"), 10);

    CSAIndexClass system(0, "VLT$EXT4");
    // 4 is the number given to the system class VLT$EXT4.
    system.m_nClassNumber = 4;
    TestSheet systemSheet;
    TakeMessageNumbers();
    Run(systemSheet, system, [&](CModalDriver &d, TestSheet &s) {
        // For a system class m_bMayChange is off, so OK stays off even after a page reports a
        // change, and one message about it is shown while the sheet opens.
        EXPECT_FALSE(s.m_def.m_bMayChange);
        s.m_texts.NoteChanged();
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressCancel();
    });
    EXPECT_EQ(TakeMessageNumbers().size(), 1u) << "why it may not change, shown while it opened";
}

} // namespace
