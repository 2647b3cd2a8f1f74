// The kind-2 classes page against the real library server: what it shows of the kind-2
// classes listed for a class (never the class's own definition); a kind-2 class created,
// updated and deleted through it as the server then has it; a new name starting from empty
// lists, so that what is shown is what is created; a name given in another language keeping
// the key fields; and a create that failed keeping the sheet open, the next OK creating
// nothing twice.
#include "indexpages_support.h"

#include "access/SAApiContext.h"
#include "indexclasses/SAWindexClassPage1.h"
#include "indexclasses/SAWindexClassPage2.h"
#include "support/window_probe.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Def = CSAIndexClassDefinition;
using Page1 = CSAWindexClassPage1;
using vlt_test::CUSTNO;
using vlt_test::INVDATE;
using vlt_test::INVOICES;
using vlt_test::PagesSheet;
using vlt_test::TAB_PAGE1;
using vlt_test::TAB_TEXTS;

// Fixture for the kind-2 classes page on INVOICES. The mode combo is chosen by the Create and
// Delete texts, and the hint control shows the Deleted. text.
class WindexClassPage1Test : public vlt_test::IndexPagesTest {
protected:
    void SetUp() override
    {
        IndexPagesTest::SetUp();
        m_resources->SetString(Page1::IDS_CREATE, "Create");
        m_resources->SetString(Page1::IDS_DELETE, "Delete");
        m_resources->SetString(Page1::IDS_DELETED, "Deleted.");
    }
    // A kind-2 class of INVOICES in English with these key fields, made by the definition.
    static short MakeKind2(const char *pszName, const std::vector<Def::Entry> &entries, const char *pszCode,
                           const char *pszText3 = "")
    {
        // Languages and system definitions are read before the class so the language code and
        // access list set below can be saved.
        Def def;
        def.ReadLanguages();
        def.ReadSystemDefinitions();
        def.m_nMode = Def::MODE_EXISTING;
        def.ReadClass(INVOICES);
        def.m_kind2.strName = pszName;
        def.m_kind2.strLanguageCode = "ENU";
        def.m_kind2.strAccessList = "PUBLIC";
        def.m_kind2.entries = entries;
        // Slot 1 is a fixed value and slots 2 and 3 take the short code and the text; slot 0 is
        // left for the save to fill.
        def.m_kind2.write5[1] = "101";
        def.m_kind2.write5[2] = pszCode;
        def.m_kind2.write5[3] = pszText3;
        // A failed save is reported with the name. The number is returned anyway, so callers go on
        // with whatever nClass holds.
        EXPECT_EQ(def.SaveKind2New(), Def::SAVED) << pszName;
        return def.m_kind2.nClass;
    }
    // The kind-2 class as the server has it.
    static Def::Kind2 Stored(short nKind2)
    {
        // Languages are not read; only the kind-2 record is needed, and the class number is set
        // directly instead of read.
        Def def;
        def.ReadSystemDefinitions();
        def.m_nMode = Def::MODE_EXISTING;
        def.m_nClassNumber = INVOICES;
        def.ReadKind2(nKind2);
        return def.m_kind2;
    }
    // The names of the kind-2 classes listed for INVOICES, with their numbers.
    static std::vector<std::pair<std::string, short>> Listed()
    {
        CSAIndexClassContainer classes;
        classes.LoadFor(INVOICES);
        std::vector<std::pair<std::string, short>> listed;
        classes.ForEachItem([&](const CString &strName, CSAObject *pItem) {
            listed.emplace_back(strName.GetString(), static_cast<CSAIndexClass *>(pItem)->m_nClassNumber);
        });
        // Sorted by name and then by number, so comparisons do not depend on the container's
        // order.
        std::sort(listed.begin(), listed.end());
        return listed;
    }
    static short NumberOf(const char *pszName)
    {
        for (const auto &[strName, nNumber] : Listed())
            if (strName == pszName)
                return nNumber;
        // 0 means not listed; callers assert the number is non-zero before reading the class.
        return 0;
    }
    static void Select(CModalDriver &d, int nID, const char *pszText)
    {
        // The list's text is searched by exact match, so names with "*" must be given with it.
        const auto lines = Lines(d, nID);
        const auto it = std::find(lines.begin(), lines.end(), pszText);
        // A missing line fails the test; the ASSERT returns only from this helper, so the caller's
        // next steps still run.
        ASSERT_NE(it, lines.end()) << pszText;
        d.ClickListItem(nID, int(it - lines.begin()));
    }
    static void Add(CModalDriver &d, const char *pszName)
    {
        Select(d, Page1::IDC_AVAILABLE, pszName);
        d.Click(Page1::IDC_ADD);
    }
    // The sheet on INVOICES with the page shown first; the sheet's result.
    int RunOnInvoices(Page1 &page, std::function<void(CModalDriver &, PagesSheet &)> script)
    {
        // The item and sheet live only for this run, while the page is the caller's, so its
        // members can be checked inside and after the script.
        CSAIndexClass item(0, "INVOICES");
        item.m_nClassNumber = INVOICES;
        PagesSheet sheet({&page});
        // The script is copied into the lambda, and the page is made active before the script
        // runs.
        return Run(sheet, item, [script](CModalDriver &d, PagesSheet &s) {
            s.SetActivePage(TAB_PAGE1);
            script(d, s);
        });
    }
};

TEST_F(WindexClassPage1Test, ShowsTheKind2ClassesListedForTheClassButItsOwnDefinition)
{
    // INVOICES's own kind-2 definition is stored, and so listed for it: it is not offered.
    {
        // INVOICES's own definition is written as a kind-2 record through the API context, so the
        // container lists it.
        Def own = Read(INVOICES);
        own.m_nMode = Def::MODE_EXISTING;
        own.m_nClassNumber = INVOICES;
        auto built = own.BuildRecord();
        CSAApiContext ctx;
        CSAApiContext::FreeResult(ctx.UpdateIndexClass(built.Get(), 2, INVOICES, 1, 0));
    }
    // Only that record is listed at this point; the page must still show neither it nor the class
    // itself.
    ASSERT_EQ(Listed().size(), 1u);
    MakeKind2("LINES", {{0, 4, INVDATE}, {1, 2, CUSTNO}}, "LIN");
    MakeKind2("LINESX", {{0, 6, CUSTNO}}, "LX");
    Page1 page;
    RunOnInvoices(page, [&](CModalDriver &d, PagesSheet &s) {
        EXPECT_EQ(s.m_nSaveMode, CSAIndexSheet::SAVE_PAGE1);
        // Only the two classes made here are offered, so INVOICES's own record is left out.
        EXPECT_EQ(Lines(d, Page1::IDC_NAME), (std::vector<std::string>{"LINES", "LINESX"}));
        EXPECT_EQ(Str(d.Text(Page1::IDC_NAME)), "LINES");
        EXPECT_EQ(Str(d.Text(Page1::IDC_LANGUAGE)), "ENGLISH (US)");
        EXPECT_EQ(Str(d.Text(Page1::IDC_ACCESS_LIST)), "PUBLIC");
        // Key fields are shown in the class's entry order. All of them are used, so none is
        // available.
        EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"INVDATE", "CUSTNO"})) << "in the class's order";
        EXPECT_TRUE(Lines(d, Page1::IDC_AVAILABLE).empty());
        EXPECT_EQ(Str(d.Text(Page1::IDC_ID_FIELD)), "INVDATE");
        EXPECT_EQ(Str(d.Text(Page1::IDC_SHORT_CODE)), "LIN");
        EXPECT_FALSE(d.Visible(Page1::IDC_OTHER_NAME));
        // Each entry's middle value picks its attribute box: INVDATE was saved with 4 and CUSTNO
        // with 2.
        Select(d, Page1::IDC_CHOSEN, "INVDATE");
        EXPECT_EQ(d.Checked(Page1::IDC_ATTRIBUTE4), BST_CHECKED);
        Select(d, Page1::IDC_CHOSEN, "CUSTNO");
        EXPECT_EQ(d.Checked(Page1::IDC_ATTRIBUTE2), BST_CHECKED);
        EXPECT_FALSE(d.Enabled(IDOK)) << "showing is no edit";
        // The whole name chooses: LINESX is not LINES.
        ASSERT_TRUE(d.ChooseComboText(Page1::IDC_NAME, "LINESX"));
        EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"CUSTNO"}));
        EXPECT_EQ(Lines(d, Page1::IDC_AVAILABLE), (std::vector<std::string>{"INVDATE"}));
        EXPECT_EQ(Str(d.Text(Page1::IDC_SHORT_CODE)), "LX");
        EXPECT_EQ(d.Checked(Page1::IDC_ATTRIBUTE6), BST_CHECKED);
        d.PressCancel();
    });
}

// One save through the page per row: what the user does, and what the server then has.
struct SaveCase {
    // Label shown by SCOPED_TRACE.
    const char *pszWhat;
    std::function<void(CModalDriver &)> script;
    // Gets the numbers of LINES and LINESX as made for this row, so the check can tell old classes
    // from new ones.
    std::function<void(short nLines, short nOther)> check;
};

TEST_F(WindexClassPage1Test, AKind2ClassIsCreatedUpdatedAndDeletedAsThePageShowsIt)
{
    const SaveCase kCases[] = {
        {"update: order, attribute, identifier, short code",
         [](CModalDriver &d) {
             // Moving CUSTNO up makes it the first entry, and the attribute click applies to it
             // because it is still selected.
             Select(d, Page1::IDC_CHOSEN, "CUSTNO");
             d.Click(Page1::IDC_UP);
             d.Click(Page1::IDC_ATTRIBUTE6);
             ASSERT_TRUE(d.ChooseComboText(Page1::IDC_ID_FIELD, "CUSTNO"));
             d.Type(Page1::IDC_SHORT_CODE, "NEW");
             EXPECT_TRUE(d.Enabled(IDOK));
         },
         [](short nLines, short) {
             const Def::Kind2 stored = Stored(nLines);
             EXPECT_EQ(stored.strName, "LINES");
             // The first entry value of each field stays as it was; only the order and CUSTNO's
             // attribute change.
             EXPECT_EQ(stored.entries, (std::vector<Def::Entry>{{1, 6, CUSTNO}, {0, 4, INVDATE}}));
             EXPECT_EQ(*stored.write5[1], "100");
             EXPECT_EQ(*stored.write5[2], "NEW");
             // An update saves over LINES, so no third class appears.
             EXPECT_EQ(Listed().size(), 2u);
         }},
        {"update: a key field removed, the other kept",
         [](CModalDriver &d) {
             Select(d, Page1::IDC_CHOSEN, "INVDATE");
             d.Click(Page1::IDC_REMOVE);
             EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"CUSTNO"}));
             // Removing the field chosen as identifier also clears the identifier box.
             EXPECT_EQ(Str(d.Text(Page1::IDC_ID_FIELD)), "") << "the identifier went with its key field";
         },
         [](short nLines, short) { EXPECT_EQ(Stored(nLines).entries, (std::vector<Def::Entry>{{1, 2, CUSTNO}})); }},
        {"create under a new name",
         [](CModalDriver &d) {
             // Typing a new name switches the page to create and empties the lists.
             d.Type(Page1::IDC_NAME, "HEADS");
             ASSERT_TRUE(d.ChooseComboText(Page1::IDC_LANGUAGE, "GERMAN"));
             Add(d, "INVDATE");
             // The attribute click applies to INVDATE, the field just added. CUSTNO is added
             // afterwards without a click, so it is stored with 6.
             d.Click(Page1::IDC_ATTRIBUTE2);
             Add(d, "CUSTNO");
             ASSERT_TRUE(d.ChooseComboText(Page1::IDC_ID_FIELD, "CUSTNO"));
             d.Type(Page1::IDC_SHORT_CODE, "HDS");
         },
         [](short nLines, short nOther) {
             const short nNew = NumberOf("HEADS");
             ASSERT_NE(nNew, 0);
             EXPECT_NE(nNew, nLines);
             EXPECT_NE(nNew, nOther);
             const Def::Kind2 stored = Stored(nNew);
             EXPECT_EQ(stored.strLanguageCode, "DEU");
             EXPECT_EQ(stored.strAccessList, "PUBLIC");
             EXPECT_EQ(stored.entries, (std::vector<Def::Entry>{{0, 2, INVDATE}, {0, 6, CUSTNO}}));
             // Slot 0 of the new class holds its own number as text.
             EXPECT_EQ(*stored.write5[0], std::to_string(nNew).c_str());
             EXPECT_EQ(*stored.write5[1], "100");
             EXPECT_EQ(*stored.write5[2], "HDS");
             EXPECT_EQ(Stored(nLines).entries.size(), 2u) << "the class shown before is untouched";
         }},
        {"delete the class chosen by its whole name",
         [](CModalDriver &d) {
             // Delete disables editing, and typing a listed name then loads that class's entries.
             ASSERT_TRUE(d.ChooseComboText(Page1::IDC_MODE, "Delete"));
             EXPECT_FALSE(d.Enabled(Page1::IDC_CHOSEN)) << "nothing is edited for a class to delete";
             d.Type(Page1::IDC_NAME, "LINESX");
             EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"CUSTNO"}));
         },
         [](short nLines, short) {
             // Only LINESX is deleted; LINES remains, under its original number.
             EXPECT_EQ(Listed(), (std::vector<std::pair<std::string, short>>{{"LINES", nLines}}));
         }},
    };
    for (const SaveCase &c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        // Every listed kind-2 class is deleted first, so each row starts from only the two classes
        // made below.
        for (const auto &[strName, nNumber] : Listed()) {
            CSAIndexClass doomed;
            doomed.DeleteKind2(nNumber);
        }
        const short nLines = MakeKind2("LINES", {{0, 4, INVDATE}, {1, 2, CUSTNO}}, "LIN");
        const short nOther = MakeKind2("LINESX", {{0, 6, CUSTNO}}, "LX");
        Page1 page;
        // Drains earlier messages so the check after OK sees only this run's messages.
        TakeMessageNumbers();
        const int nResult = RunOnInvoices(page, [&](CModalDriver &d, PagesSheet &) {
            c.script(d);
            d.PressOK();
        });
        EXPECT_EQ(nResult, IDOK);
        // A save that goes through shows no message.
        EXPECT_TRUE(TakeMessageNumbers().empty());
        c.check(nLines, nOther);
    }
}

// A key field that the edited class flags is offered with its "*"; it keeps the mark when it
// is chosen, and the identifier box names it plainly.
TEST_F(WindexClassPage1Test, AKeyFieldTheClassFlagsIsListedWithItsMark)
{
    // The flags {0, 1} mark INVDATE only.
    const short nClass = MakeIndexClass("FLAGGED", {CUSTNO, INVDATE}, {0, 1});
    CSAIndexClass item(0, "FLAGGED");
    item.m_nClassNumber = nClass;
    Page1 page;
    PagesSheet sheet({&page});
    Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
        s.SetActivePage(TAB_PAGE1);
        // FLAGGED has no kind-2 class, so the page opens in create mode.
        EXPECT_EQ(page.m_nMode, Page1::MODE_CREATE) << "no kind-2 class yet";
        EXPECT_EQ(Lines(d, Page1::IDC_AVAILABLE), (std::vector<std::string>{"CUSTNO", "INVDATE*"}));
        Add(d, "INVDATE*");
        EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"INVDATE*"}));
        EXPECT_EQ(Lines(d, Page1::IDC_AVAILABLE), (std::vector<std::string>{"CUSTNO"}));
        // The identifier list names the field without its mark.
        EXPECT_EQ(Lines(d, Page1::IDC_ID_FIELD), (std::vector<std::string>{"INVDATE"}));
        // The first entry value is 1, matching the flag given for INVDATE, and the attribute is
        // the page's value for a freshly added field.
        EXPECT_EQ(page.m_chosen, (std::vector<Def::Entry>{{1, Page1::ATTRIBUTE_ADDED, INVDATE}}));
        // The removed field returns to the available list in class order and keeps its mark.
        d.Click(Page1::IDC_REMOVE);
        EXPECT_EQ(Lines(d, Page1::IDC_AVAILABLE), (std::vector<std::string>{"CUSTNO", "INVDATE*"}));
        d.PressCancel();
    });
}

// A delete the server refuses keeps the class listed and the sheet open, and the page says
// what to do next, as after a delete that went through.
TEST_F(WindexClassPage1Test, ARefusedDeleteShowsTheHintAndKeepsTheClass)
{
    const short nLines = MakeKind2("LINES", {{0, 4, INVDATE}}, "LIN");
    Page1 page;
    TakeMessageNumbers();
    RunOnInvoices(page, [&](CModalDriver &d, PagesSheet &s) {
        // The hint is empty until a delete has been tried.
        EXPECT_EQ(Str(d.Text(Page1::IDC_HINT)), "");
        ASSERT_TRUE(d.ChooseComboText(Page1::IDC_MODE, "Delete"));
        // Only the next call to that function fails, with both result and return code set to the
        // given value.
        qv3test::FailNext("Qv3Adm_DeleteIndexClass", {.result = 6062, .rc = 6062});
        d.PressOK();
        // The refusal leaves the modal sheet running.
        EXPECT_FALSE(window_probe::Ended(d));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6062}));
        // The page is made active again before the hint is read.
        s.SetActivePage(TAB_PAGE1);
        EXPECT_EQ(Str(d.Text(Page1::IDC_HINT)), "Deleted.") << "string 33032";
        d.PressCancel();
    });
    // The class refused for deletion is still listed under its number.
    EXPECT_EQ(Listed(), (std::vector<std::pair<std::string, short>>{{"LINES", nLines}}));
}

TEST_F(WindexClassPage1Test, ANewNameStartsFromEmptyListsSoThatWhatIsShownIsWhatIsCreated)
{
    MakeKind2("LINES", {{0, 4, INVDATE}, {1, 2, CUSTNO}}, "LIN");
    Page1 page;
    const int nResult = RunOnInvoices(page, [&](CModalDriver &d, PagesSheet &) {
        EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN).size(), 2u);
        // A name not in the list switches the page to create and empties the chosen entries.
        d.Type(Page1::IDC_NAME, "ONEFIELD");
        EXPECT_EQ(page.m_nMode, Page1::MODE_CREATE);
        EXPECT_EQ(Str(d.Text(Page1::IDC_MODE)), "Create");
        EXPECT_TRUE(Lines(d, Page1::IDC_CHOSEN).empty()) << "the list is emptied with the entries";
        EXPECT_TRUE(page.m_chosen.empty());
        EXPECT_EQ(Lines(d, Page1::IDC_AVAILABLE), (std::vector<std::string>{"CUSTNO", "INVDATE"}));
        EXPECT_TRUE(Lines(d, Page1::IDC_ID_FIELD).empty());
        EXPECT_EQ(Str(d.Text(Page1::IDC_SHORT_CODE)), "");
        Add(d, "CUSTNO");
        // Typing more of the name stays in create and keeps the field already added.
        d.Type(Page1::IDC_NAME, "ONEFIELD2");   // typing on keeps what was chosen for the new class
        EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"CUSTNO"}));
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    const short nNew = NumberOf("ONEFIELD2");
    ASSERT_NE(nNew, 0);
    EXPECT_EQ(Stored(nNew).entries, (std::vector<Def::Entry>{{0, 6, CUSTNO}}));
    // Only ONEFIELD2 was created next to LINES; the intermediate name ONEFIELD was never saved.
    EXPECT_EQ(Listed().size(), 2u);

    // Create chosen in the action box: empty lists too, and a name box to type into.
    Page1 again;
    // A second page on the same server; LINES and ONEFIELD2 now both exist.
    RunOnInvoices(again, [&](CModalDriver &d, PagesSheet &) {
        ASSERT_TRUE(d.ChooseComboText(Page1::IDC_MODE, "Create"));
        EXPECT_TRUE(Lines(d, Page1::IDC_CHOSEN).empty());
        EXPECT_TRUE(again.m_chosen.empty());
        EXPECT_EQ(Str(d.Text(Page1::IDC_NAME)), "");
        EXPECT_TRUE(d.Enabled(Page1::IDC_NAME));
        EXPECT_TRUE(d.Enabled(Page1::IDC_LANGUAGE));
        // OK waits for a name even though create is chosen.
        EXPECT_FALSE(d.Enabled(IDOK)) << "no name yet";
        d.PressCancel();
    });
}

TEST_F(WindexClassPage1Test, ANameGivenInAnotherLanguageKeepsTheKeyFieldsShown)
{
    const short nLines = MakeKind2("LINES", {{0, 4, INVDATE}, {1, 2, CUSTNO}}, "LIN");
    Page1 page;
    const int nResult = RunOnInvoices(page, [&](CModalDriver &d, PagesSheet &) {
        // Choosing another language shows the other-name box, filled with the class's name marked
        // by "*".
        ASSERT_TRUE(d.ChooseComboText(Page1::IDC_LANGUAGE, "GERMAN"));
        EXPECT_TRUE(d.Visible(Page1::IDC_OTHER_NAME));
        EXPECT_EQ(Str(d.Text(Page1::IDC_OTHER_NAME)), "*LINES") << "its name in that language";
        d.Type(Page1::IDC_OTHER_NAME, "ZEILEN");
        EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN).size(), 2u);
        // The page's entry vector keeps both fields as well as the list, so the save writes them
        // unchanged.
        EXPECT_EQ(page.m_chosen.size(), 2u) << "the key fields are not dropped behind the list";
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    const Def::Kind2 stored = Stored(nLines);
    EXPECT_EQ(stored.strName, "ZEILEN");
    EXPECT_EQ(stored.strLanguageCode, "DEU");
    EXPECT_EQ(stored.entries, (std::vector<Def::Entry>{{0, 4, INVDATE}, {1, 2, CUSTNO}}));
    // The rename and the language change are saved on the same number, with no new class.
    EXPECT_EQ(Listed(), (std::vector<std::pair<std::string, short>>{{"ZEILEN", nLines}}));
}

// A create that failed: at its first call (nothing on the server) or at the extension item
// after it (the class is there): the sheet stays open, and the next OK makes the class once.
struct RetryCase {
    // Name of the call made to fail.
    const char *pszFails;
    // Which call to that function fails, counting from 1.
    int nNth;
    size_t nCreates;    // creates of the class over both OKs
    int nResult = 6054; // the failing call's result (0: a create that answers no number)
    int nShown = 6054;  // the message shown for it
};

TEST_F(WindexClassPage1Test, AFailedCreateKeepsTheSheetOpenAndTheNextOkCreatesNothingTwice)
{
    // If the class create fails, or answers 0 with no number, nothing exists and the second OK
    // creates again, so there are 2 creates. If the item create fails, the class already exists
    // and the second OK only finishes it, so there is 1 create.
    const RetryCase kCases[] = {
        {"Qv3Adm_CreateIndexClass", 1, 2},
        {"Qv3Ses_CreateItem", 1, 1},
        {"Qv3Adm_CreateIndexClass", 1, 2, 0, Def::MSG_NO_NEW_NUMBER},
    };
    for (const RetryCase &c : kCases) {
        SCOPED_TRACE(c.pszFails);
        // Deleting every listed class first leaves exactly one class after each row.
        for (const auto &[strName, nNumber] : Listed()) {
            CSAIndexClass doomed;
            doomed.DeleteKind2(nNumber);
        }
        Page1 page;
        TakeMessageNumbers();
        qv3test::ClearCallLog();
        // The call log is cleared just before, so the create count covers only this row's two OKs.
        qv3test::FailNth(c.pszFails, c.nNth, {.result = c.nResult, .rc = c.nResult});
        const int nResult = RunOnInvoices(page, [&](CModalDriver &d, PagesSheet &s) {
            EXPECT_EQ(page.m_nMode, Page1::MODE_CREATE) << "without kind-2 classes the page creates";
            d.Type(Page1::IDC_NAME, "RETRIED");
            // A new class has no access list until one is chosen, so OK stays disabled.
            EXPECT_FALSE(d.Enabled(IDOK)) << "no access list yet";
            ASSERT_TRUE(d.ChooseComboText(Page1::IDC_ACCESS_LIST, "PUBLIC"));
            Add(d, "INVDATE");
            d.Type(Page1::IDC_SHORT_CODE, "RT");
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{c.nShown}) << "the failure is shown, once";
            s.SetActivePage(TAB_PAGE1);
            EXPECT_EQ(Str(d.Text(Page1::IDC_NAME)), "RETRIED") << "what was entered stays";
            const auto names = Lines(d, Page1::IDC_NAME);
            // The name combo lists RETRIED only where the class already reached the server, which
            // is the item-failure case.
            EXPECT_EQ(std::count(names.begin(), names.end(), "RETRIED"), c.nCreates == 1 ? 1 : 0)
                << "a class on the server is listed";
            EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"INVDATE"}));
            EXPECT_TRUE(d.Enabled(IDOK));
            // The name changes before the retry; the listed class checked after the run ends up
            // with this name and no second class appears.
            d.Type(Page1::IDC_NAME, "RETRIED2");   // corrected before the next OK
            d.PressOK();
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateIndexClass").size(), c.nCreates);
        const auto listed = Listed();
        ASSERT_EQ(listed.size(), 1u) << "one class, created once";
        EXPECT_EQ(listed[0].first, "RETRIED2");
        const Def::Kind2 stored = Stored(listed[0].second);
        EXPECT_EQ(stored.entries, (std::vector<Def::Entry>{{0, 6, INVDATE}}));
        // Slot 2 is only present when the class-5 item was made; with an item failure, the retry
        // has to make it.
        ASSERT_TRUE(stored.write5[2].has_value()) << "its class-5 item was made";
        EXPECT_EQ(*stored.write5[2], "RT");
    }
}

// The next page's texts belong to the class this page holds: those of the class shown are
// saved with it, and a class to create starts without them.
TEST_F(WindexClassPage1Test, TheNextPagesTextsAreSavedWithTheClassShownAndStartEmptyForANewOne)
{
    constexpr int TEXT3 = 7551;
    // The text given as the last argument goes into slot 3, which the texts page shows.
    const short nLines = MakeKind2("LINES", {{0, 4, INVDATE}}, "LIN", "Old text");
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    {
        Page1 page;
        CSAWindexClassPage2 texts;
        PagesSheet sheet({&page, &texts});
        const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
            s.SetActivePage(TAB_PAGE1);
            // The texts page is opened after the first page, so it shows LINES, the class held
            // there.
            s.SetActivePage(TAB_TEXTS);
            EXPECT_EQ(Str(d.Text(TEXT3)), "Old text");
            // Showing the texts is not an edit, so OK stays disabled until one is typed.
            EXPECT_FALSE(d.Enabled(IDOK));
            d.Type(TEXT3, "New text");
            EXPECT_TRUE(d.Enabled(IDOK)) << "an edit of the class shown";
            d.PressOK();
        });
        EXPECT_EQ(nResult, IDOK);
    }
    EXPECT_EQ(*Stored(nLines).write5[3], "New text");
    {
        Page1 page;
        CSAWindexClassPage2 texts;
        PagesSheet sheet({&page, &texts});
        const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &s) {
            s.SetActivePage(TAB_PAGE1);
            // A new name on the first page drops the shown class's texts, so the texts page starts
            // empty.
            d.Type(Page1::IDC_NAME, "FRESH");
            Add(d, "CUSTNO");
            s.SetActivePage(TAB_TEXTS);
            EXPECT_EQ(Str(d.Text(TEXT3)), "") << "nothing of the class shown before";
            d.Type(TEXT3, "Fresh text");
            d.PressOK();
        });
        EXPECT_EQ(nResult, IDOK);
    }
    const short nFresh = NumberOf("FRESH");
    ASSERT_NE(nFresh, 0);
    EXPECT_EQ(*Stored(nFresh).write5[3], "Fresh text");
    // Creating FRESH leaves the text saved earlier for LINES as it was.
    EXPECT_EQ(*Stored(nLines).write5[3], "New text");
}

// The kind-2 classes of a class are told apart by their names: the server refuses a second
// class of a name, the sheet stays open, and another name is then created.
TEST_F(WindexClassPage1Test, ANameAlreadyListedIsRefusedAndAnotherNameIsThenCreated)
{
    const short nLines = MakeKind2("LINES", {{0, 4, INVDATE}}, "LIN");
    Page1 page;
    TakeMessageNumbers();
    const int nResult = RunOnInvoices(page, [&](CModalDriver &d, PagesSheet &s) {
        // Typing a listed name here puts the page in create, not in LINES's existing definition.
        d.Type(Page1::IDC_NAME, "LINES");
        EXPECT_EQ(page.m_nMode, Page1::MODE_CREATE);
        EXPECT_TRUE(Lines(d, Page1::IDC_CHOSEN).empty());
        Add(d, "CUSTNO");
        EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"CUSTNO"}));
        EXPECT_EQ(Str(page.m_strNewName), "LINES");
        EXPECT_EQ(page.m_nMode, Page1::MODE_CREATE);
        d.PressOK();
        // The server refuses the second class named LINES; its number is the only message, and the
        // sheet stays open.
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6057}));
        s.SetActivePage(TAB_PAGE1);
        // The field added before the refusal is kept for the retry under another name.
        EXPECT_EQ(Lines(d, Page1::IDC_CHOSEN), (std::vector<std::string>{"CUSTNO"}));
        d.Type(Page1::IDC_NAME, "LINES2");
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(Listed(), (std::vector<std::pair<std::string, short>>{{"LINES", nLines}, {"LINES2", NumberOf("LINES2")}}));
    // The refused create did not overwrite LINES's single entry.
    EXPECT_EQ(Stored(nLines).entries, (std::vector<Def::Entry>{{0, 4, INVDATE}})) << "the class listed is untouched";
}

} // namespace
