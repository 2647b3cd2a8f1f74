// Step lists (type 10) against the real embedded object servers: created, changed, renamed
// and deleted with their steps; the editor's pages, the sort and renumbering with an inserted
// step, the final entry, the value keyword, strict numbers, and blank steps that never reach
// the server (also after a refused save, when the rows are kept by their place in the list).
#include "storage_support.h"

#include "afxres.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity6.h"
#include "storage/SAStorageEntity6Dlg.h"

#include <memory>
#include <set>
#include <string>

using namespace vlt_test;

namespace {

using Dlg6 = CSAStorageEntity6Dlg;

// The steps as "<class>=<value>", the final entry last as the server keeps it.
std::vector<std::string> Steps(const CSAStorageEntity6 &list)
{
    std::vector<std::string> out;
    for (const CSAStorageEntity6Step &s : list.m_steps)
        out.push_back(s.m_strName.str() + "=" + std::to_string(s.m_nValue));
    return out;
}

class StorageEntity6Test : public StorageKindTest<CSAStorageEntity6> {
protected:
    // Every test here works on the KEP server OSKEP01 unless it switches servers itself.
    StorageEntity6Test() : StorageKindTest("OSKEP01", SA_PLATFORM_KEP) {}
    void SetUp() override
    {
        StorageKindTest::SetUp();
        // Loaded after the base SetUp; it is the text a value edit shows for a step without a
        // value, and the expected rows below are built from it.
        m_strNone = LoadResString(Dlg6::IDS_NO_VALUE);
    }
    // Row r: its sequence text, its class and its value text.
    static void SetRow(CModalDriver &d, int r, const char *pszSequence, const char *pszClass, const char *pszValue)
    {
        d.Type(Dlg6::IDC_SEQUENCE + r, pszSequence);
        // An empty class leaves the row's combo as it is, so a row can be given a number and value
        // while its class stays blank.
        if (*pszClass) {
            EXPECT_TRUE(d.ChooseComboText(Dlg6::IDC_STEP + r, pszClass)) << pszClass;
        }
        d.Type(Dlg6::IDC_VALUE + r, pszValue);
    }
    static std::vector<std::string> Rows(CModalDriver &d)
    {
        std::vector<std::string> out;
        // Only the ROWS rows of the page shown are read; the three texts are joined by single
        // spaces, so a blank class yields two spaces, as in "3  " followed by the keyword.
        for (int r = 0; r < Dlg6::ROWS; ++r)
            out.push_back(d.Text(Dlg6::IDC_SEQUENCE + r).str() + " " + d.Text(Dlg6::IDC_STEP + r).str() + " " +
                          d.Text(Dlg6::IDC_VALUE + r).str());
        return out;
    }
    CString m_strNone;
};

} // namespace

TEST_F(StorageEntity6Test, CreateUpdateRenameAndDeleteCarryTheSteps)
{
    CSAStorageEntity6Container lists(&m_server);
    EXPECT_EQ(lists.Refresh(), 1);
    EXPECT_NE(lists.FindByName("PLAN01"), nullptr);
    EXPECT_FALSE(lists.CanCopy());

    auto pList = New();
    pList->m_strNewName = "PLAN09";
    // The middle step has no class, so it is left out of what the server stores and the stored
    // list has two steps before the final entry.
    pList->m_steps = {{0, 100, "GROUP02", 5}, {1, 200, "", 0}, {2, 300, "GROUP01", 0}};
    pList->m_strFinalStep = "HANDOFF";
    ASSERT_EQ(pList->Create(), 0);
    EXPECT_EQ(Steps(*Stored("PLAN09")), (std::vector<std::string>{"GROUP02=5", "GROUP01=0", "HANDOFF=0"}))
        << "a blank step is never sent; the final entry goes last";
    EXPECT_EQ(Stored("PLAN09")->m_nSetting1, -1);

    pList->m_strNewName = "PLAN08";
    pList->m_steps = {{0, 100, "GROUP01", 7}};
    pList->m_strFinalStep.Empty();
    qv3test::ClearCallLog();
    ASSERT_EQ(pList->Update(), 0);
    // The update is addressed by the name the server still holds, PLAN09, although PLAN08 is the
    // new name.
    EXPECT_EQ(qv3test::CallsTo("Qv3VOXUpdateEntity")[0].arg("name"), "PLAN09");
    EXPECT_EQ(pList->GetName(), "PLAN08");
    EXPECT_EQ(Steps(*Stored("PLAN08")), std::vector<std::string>{"GROUP01=7"});

    EXPECT_EQ(pList->Delete(), 0);
    CSAStorageEntity6Container after(&m_server);
    ASSERT_EQ(after.Load(), 0);
    EXPECT_EQ(after.FindByName("PLAN08"), nullptr);
}

TEST_F(StorageEntity6Test, AnExistingListShowsItsStepsAndItsFinalEntryApart)
{
    // Opened by a lower-case name; the editor shows the server's upper-case name PLAN01.
    auto pList = std::make_unique<CSAStorageEntity6>(0, "plan01");
    pList->m_pServer = &m_server;
    AfxTestExpectModal(Dlg6::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(Dlg6::IDC_NAME), "PLAN01");
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"1 GROUP01 30", "2 GROUP02 " + m_strNone.str(),
                                                     "3  " + m_strNone.str(), "4  " + m_strNone.str(),
                                                     "5  " + m_strNone.str()}));
        EXPECT_EQ(d.Text(Dlg6::IDC_FINAL), "HANDOFF");
        const std::vector<CString> classes = d.Items(Dlg6::IDC_STEP);
        EXPECT_EQ(std::set<CString>(classes.begin(), classes.end()), (std::set<CString>{"GROUP01", "GROUP02"}))
            << "the steps offer the classes of kind 1";
        EXPECT_FALSE(d.Enabled(Dlg6::IDC_PREVIOUS));
        EXPECT_TRUE(d.Enabled(Dlg6::IDC_NEXT));
        d.Click(Dlg6::IDC_NEXT);
        EXPECT_TRUE(d.Enabled(Dlg6::IDC_PREVIOUS));
        // The second page holds only blank rows, so there is no further page to move to.
        EXPECT_FALSE(d.Enabled(Dlg6::IDC_NEXT)) << "a page without any class";
        EXPECT_TRUE(d.Enabled(IDOK)) << "the final entry";
        // With the final entry cleared, the second page has neither a step nor a final entry, so
        // OK is disabled; restoring HANDOFF enables it again.
        EXPECT_TRUE(d.ChooseComboText(Dlg6::IDC_FINAL, ""));
        EXPECT_FALSE(d.Enabled(IDOK)) << "no step on the page shown and no final entry";
        EXPECT_TRUE(d.ChooseComboText(Dlg6::IDC_FINAL, "HANDOFF"));
        d.Click(Dlg6::IDC_PREVIOUS);
        qv3test::ClearCallLog();
        d.PressOK();
    });
    // Even after OK saved the list, Edit answers -1, so callers cannot use its result to tell
    // whether the list was saved.
    EXPECT_EQ(pList->Edit(nullptr), -1) << "the editor's result is never the item's";
    EXPECT_EQ(Steps(*Stored("PLAN01")), (std::vector<std::string>{"GROUP01=30", "GROUP02=0", "HANDOFF=0"}));
}

TEST_F(StorageEntity6Test, AnInsertedStepIsSortedIntoPlaceAndTheStepsNumberedAgain)
{
    auto pList = New();
    AfxTestExpectModal(Dlg6::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(Rows(d)[0], "1  " + m_strNone.str());
        d.Type(Dlg6::IDC_NAME, "plan07");
        SetRow(d, 0, "1", "GROUP01", "10");
        CString strKeyword = m_strNone;
        strKeyword.MakeLower();   // the value edits upper-case what is typed
        SetRow(d, 1, "2", "GROUP02", strKeyword);
        // Worked example: the numbers 1, 2 and 1.5 sort as 1, 1.5, 2 and are renumbered 1, 2, 3;
        // row 3 has no number and is dropped. The value 0 is shown as the keyword, so rows 2 and 3
        // both show it, and both are stored as 0.
        SetRow(d, 2, "1.5", "GROUP02", "0");
        SetRow(d, 3, "", "GROUP01", "4");   // no number: dropped
        d.Click(Dlg6::IDC_SORT);
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"1 GROUP01 10", "2 GROUP02 " + m_strNone.str(),
                                                     "3 GROUP02 " + m_strNone.str(), "4  " + m_strNone.str(),
                                                     "5  " + m_strNone.str()}));
        EXPECT_TRUE(d.ChooseComboText(Dlg6::IDC_FINAL, "HANDOFF"));
        d.PressOK();
    });
    EXPECT_EQ(pList->Edit(nullptr), -1);
    // The list was created by the editor, so it is no longer new.
    EXPECT_FALSE(pList->IsNew());
    EXPECT_EQ(Steps(*Stored("PLAN07")),
              (std::vector<std::string>{"GROUP01=10", "GROUP02=0", "GROUP02=0", "HANDOFF=0"}));
}

TEST_F(StorageEntity6Test, ARefusedSaveKeepsTheRowsAndBlankStepsNeverReachTheServer)
{
    auto pList = New();
    AfxTestExpectModal(Dlg6::IDD, [&](CModalDriver &d) {
        d.Type(Dlg6::IDC_NAME, "PLAN06");
        SetRow(d, 0, "1", "GROUP01", "3");
        // The injected refusal returns 9964, which is shown as a message while the editor stays
        // open.
        qv3test::FailNext("Qv3VOXCreateEntity", {.result = 9964, .rc = 9964});
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
        EXPECT_EQ(Rows(d)[0], "1 GROUP01 3");
        // The blank second row is numbered 2 again, ready for the next step to be typed.
        EXPECT_EQ(Rows(d)[1], "2  " + m_strNone.str()) << "the page is filled again for typing";
        // A step with a class but an empty value is stored with the value 0.
        SetRow(d, 1, "2", "GROUP02", "");
        qv3test::ClearCallLog();
        d.PressOK();
        // The retry sends exactly one create, so the refused attempt left no call to repeat.
        ASSERT_EQ(qv3test::CallsTo("Qv3VOXCreateEntity").size(), 1u);
    });
    EXPECT_EQ(pList->Edit(nullptr), -1);
    EXPECT_EQ(Steps(*Stored("PLAN06")), (std::vector<std::string>{"GROUP01=3", "GROUP02=0"}));
}

TEST_F(StorageEntity6Test, NumbersThatCannotBeReadAreRefusedWithTheFocusOnThem)
{
    struct Case {
        int nField;   // the field typed into (row 0)
        const char *text;
    };
    const Case cases[] = {{Dlg6::IDC_SEQUENCE, "400"}, {Dlg6::IDC_SEQUENCE, "1.234"}, {Dlg6::IDC_SEQUENCE, "x"},
                          {Dlg6::IDC_VALUE, "12x"},     {Dlg6::IDC_VALUE, "NONEX"},    {Dlg6::IDC_VALUE, "99999999999"}};
    for (const Case &c : cases) {
        auto pList = New();
        AfxTestExpectModal(Dlg6::IDD, [&](CModalDriver &d) {
            d.Type(Dlg6::IDC_NAME, "PLAN05");
            SetRow(d, 0, "1", "GROUP01", "1");
            // Typed over row 0's valid text, so the bad text is the only fault on the page.
            d.Type(c.nField, c.text);
            qv3test::ClearCallLog();
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{Dlg6::MSG_BAD_VALUE}) << c.text;
            // The field IDs in the cases are row 0's IDs, so the focus must rest on that exact
            // control.
            EXPECT_EQ(d.FocusID(), c.nField) << c.text;
            EXPECT_TRUE(qv3test::CallsTo("Qv3VOXCreateEntity").empty()) << c.text;
            // Cancel closes the editor after the refusal, and Edit still answers -1.
            d.PressCancel();
        });
        EXPECT_EQ(pList->Edit(nullptr), -1);
    }
}
