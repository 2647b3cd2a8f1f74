// The privilege-set sheet driven through the modal script against the real library server:
// the level groups, loading a copy, what a new set or a copy grants for shown and unshown
// pages, the question for privilege 104, the user exit's veto, a refused name, and an
// existing set shown read-only.
#include <gtest/gtest.h>

#include "afxtest.h"

#include <QApplication>
#include <QWidget>
#include "model/SAPrivSet.h"
#include "library/SAWpriv.h"
#include "support/shell_fixture.h"
#include "support/window_probe.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Privs = std::set<int>;

enum : int {
    IDC_SET_NAME = 6226, IDC_DESCRIPTION = 6227,
    BOX_100 = 6228, BOX_150 = 6229, BOX_151 = 6230,
    A1 = 6241, A2 = 6240, A3 = 6239,
    B1 = 6244, B2 = 6243, B3 = 6242,
    BOX_161 = 6251, BOX_162 = 6252, BOX_163 = 6253,
    C1 = 6263, C2 = 6262, C3 = 6261, C4 = 6260,
    BOX_168 = 6255, BOX_1 = 6301,
    BOX_101_102 = 6326, BOX_104 = 6329, BOX_112_176_178 = 6337,
    PAGE1 = 0, PAGE2 = 1, PAGE3 = 2, PAGE4 = 3, PAGE5 = 4,
};

Privs Granted(const char *pszPrivs)
{
    Privs granted;
    for (int i = 0; pszPrivs[i] != '\0'; ++i)
        if (pszPrivs[i] == '1')
            granted.insert(i);
    return granted;
}

std::string PrivString(const Privs &privs)
{
    std::string s(180, '0');
    for (int n : privs)
        s[size_t(n)] = '1';
    return s;
}

// The checked state of the boxes, as "1" and "0" in the order given.
std::string Boxes(CModalDriver &d, const std::vector<int> &ids)
{
    std::string s;
    for (int id : ids)
        s += d.Checked(id) == BST_CHECKED ? '1' : '0';
    return s;
}

using window_probe::Sheet;

// The shell rung: the packed templates, and the sheet installed for CSAPrivSet::Edit as the
// application installs it.
class PrivSheetTest : public vlt_test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_resources->SetString(SA_IDS_OBJECT_CAPTION, "%1 Properties");
        m_resources->SetString(CSAWpriv::IDS_NEW_CAPTION, "New Privilege Set");
        qv3test::ClearCallLog();
    }

    // A set on the server with exactly these privileges.
    void Seed(const char *name, const Privs &privs)
    {
        CSAPrivSet set(0, name);
        set.SetNew(1);
        set.SetPrivString(PrivString(privs).c_str());
        ASSERT_EQ(set.Create(), 0) << name;
    }
    // What the server holds for a set; "missing" when it has none.
    Privs OnServer(const char *name)
    {
        CSAPrivSet set(0, name);
        int nBoxes = int(m_recorder->messageBoxes.size());
        if (set.RefreshFromServer() != 0) {
            m_recorder->messageBoxes.resize(size_t(nBoxes));
            return {-1};
        }
        return Granted(set.GetPrivString());
    }
    // Copies the set through its sheet (the Copy command's path); TRUE when the copy was created.
    BOOL CopyOf(const char *name, std::function<void(CModalDriver &)> script)
    {
        CSAPrivSet source(0, name);
        EXPECT_EQ(source.RefreshFromServer(), 0);
        AfxTestExpectModal<CSAWpriv>([script](CModalDriver &d, CSAWpriv &) { script(d); });
        std::unique_ptr<CSAObject> pCopy(source.NewLike());
        return pCopy != nullptr;
    }
    // A new set through its sheet (the New command's path); the result of Edit.
    int NewSet(std::function<void(CModalDriver &)> script)
    {
        CSAPrivSet set;
        set.SetNew(1);
        AfxTestExpectModal<CSAWpriv>([script](CModalDriver &d, CSAWpriv &) { script(d); });
        int nResult = set.Edit(NULL);
        EXPECT_EQ(set.IsNew(), nResult == IDOK ? 0 : 1);
        return nResult;
    }
    std::vector<UINT> MessageNumbers() const
    {
        std::vector<UINT> numbers;
        for (const auto &box : m_recorder->messageBoxes)
            numbers.push_back(box.messageId);
        return numbers;
    }
};

// ---------------------------------------------------------------------------------------
// The box table

// Every privilege with accessors has exactly one box, and every box is a check box of its
// page's template.
TEST_F(PrivSheetTest, EveryPrivilegeHasOneBoxOnItsPage)
{
    const UINT templates[] = {CSAWpriv1::IDD, CSAWpriv2::IDD, CSAWpriv3::IDD, CSAWpriv4::IDD, CSAWpriv5::IDD};
    int nCount = 0;
    const SAPrivBox *pBoxes = SAPrivBoxes(nCount);
    std::multiset<int> covered;
    for (int i = 0; i < nCount; ++i) {
        const SAPrivBox &box = pBoxes[i];
        AfxDlgTemplate tpl;
        CString strError;
        ASSERT_TRUE(AfxLoadDialogTemplate(templates[box.nPage], tpl, strError)) << strError.GetString();
        auto it = std::find_if(tpl.items.begin(), tpl.items.end(),
                               [&](const AfxDlgItemTemplate &item) { return item.id == int(box.nID); });
        ASSERT_NE(it, tpl.items.end()) << box.nID;
        EXPECT_EQ(it->style & BS_TYPEMASK, DWORD(BS_AUTOCHECKBOX)) << box.nID;
        for (int k = 0; k < box.nPrivs; ++k) {
            covered.insert(box.aPrivs[k].nPriv);
            // The accessors are those of the number.
            CSAPrivSet set;
            (set.*box.aPrivs[k].pfnSet)(TRUE);
            EXPECT_EQ(set.GetPrivString()[box.aPrivs[k].nPriv], '1') << box.nID;
            EXPECT_NE((set.*box.aPrivs[k].pfnHas)(), 0) << box.nID;
        }
    }
    std::multiset<int> expected;
#define SA_TEST_NUMBER(n) expected.insert(n);
    SA_PRIV_NUMBERS(SA_TEST_NUMBER)
#undef SA_TEST_NUMBER
    EXPECT_EQ(covered, expected);
}

// ---------------------------------------------------------------------------------------
// Level groups

TEST_F(PrivSheetTest, TheLevelGroupsStayABottomUpPrefix)
{
    struct Case {
        int page;
        std::vector<int> clicks;   // from a group with nothing checked
        std::vector<int> group;
        const char *checked;
    };
    const std::vector<Case> cases = {
        {PAGE1, {A3}, {A1, A2, A3}, "111"},
        {PAGE1, {A2}, {A1, A2, A3}, "110"},
        {PAGE1, {A3, A2}, {A1, A2, A3}, "100"},     // clearing a level clears it and those above
        {PAGE1, {A2, A3}, {A1, A2, A3}, "111"},
        {PAGE1, {A3, A1}, {A1, A2, A3}, "000"},
        {PAGE1, {B2}, {B1, B2, B3}, "110"},
        {PAGE1, {B3, B3}, {B1, B2, B3}, "110"},
        {PAGE2, {C4}, {C1, C2, C3, C4}, "1111"},
        {PAGE2, {C4, C1}, {C1, C2, C3, C4}, "0000"},
        {PAGE2, {C3}, {C1, C2, C3, C4}, "1110"},
        {PAGE2, {C3, C2}, {C1, C2, C3, C4}, "1000"},
        {PAGE2, {C2, C4}, {C1, C2, C3, C4}, "1111"},
    };
    EXPECT_EQ(NewSet([&](CModalDriver &d) {
                  for (const Case &k : cases) {
                      d.ClickTab(k.page);
                      const int lowest = k.group.front();
                      if (d.Checked(lowest))
                          d.Click(lowest);   // clears the whole group
                      ASSERT_EQ(Boxes(d, k.group), std::string(k.group.size(), '0')) << "case " << (&k - cases.data());
                      for (int id : k.clicks)
                          d.Click(id);
                      EXPECT_EQ(Boxes(d, k.group), k.checked) << "case " << (&k - cases.data());
                  }
                  // Group A's clicks leave group B alone.
                  d.ClickTab(PAGE1);
                  d.Click(A1);
                  d.Click(B3);
                  d.Click(A3);
                  EXPECT_EQ(Boxes(d, {A1, A2, A3, B1, B2, B3}), "111111");
                  d.Click(A1);
                  EXPECT_EQ(Boxes(d, {A1, A2, A3, B1, B2, B3}), "000111");
                  d.PressCancel();
              }),
              IDCANCEL);
}

TEST_F(PrivSheetTest, ACopyShowsEachGroupAtItsHighestGrantedLevel)
{
    struct Case {
        const char *name;
        Privs privs;
        const char *a, *b, *c;      // levels checked, lowest first
        const char *multi;          // boxes 6326 (101, 102) and 6337 (112, 176-178)
    };
    const Case cases[] = {
        {"GAPS1", {156, 158, 165, 101}, "111", "110", "1100", "00"},
        {"GAPS2", {154, 159, 164, 166, 101, 102, 112, 176, 177}, "100", "111", "1110", "10"},
        {"EMPTY", {}, "000", "000", "0000", "00"},
        {"TOPS", {155, 157, 167, 112, 176, 177, 178}, "110", "100", "1111", "01"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Seed(k.name, k.privs);
        EXPECT_FALSE(CopyOf(k.name, [&](CModalDriver &d) {
            EXPECT_EQ(d.Text(IDC_SET_NAME), "");   // a copy gets a name of its own
            EXPECT_EQ(Boxes(d, {A1, A2, A3}), k.a);
            EXPECT_EQ(Boxes(d, {B1, B2, B3}), k.b);
            d.ClickTab(PAGE2);
            EXPECT_EQ(Boxes(d, {C1, C2, C3, C4}), k.c);
            d.ClickTab(PAGE5);
            EXPECT_EQ(Boxes(d, {BOX_101_102, BOX_112_176_178}), k.multi);
            d.PressCancel();
        }));
    }
}

// ---------------------------------------------------------------------------------------
// Store

TEST_F(PrivSheetTest, ANewSetGrantsWhatItsShownPagesShow)
{
    struct Case {
        const char *name;
        std::function<void(CModalDriver &)> act;
        Privs granted;
    };
    const Case cases[] = {
        // Pages 2 to 5 never shown: only the defaults and page 1.
        {"PAGEONE", [](CModalDriver &d) { d.Click(BOX_150); d.Click(A2); }, {0, 140, 150, 154, 155}},
        {"PAGETWO", [](CModalDriver &d) { d.ClickTab(PAGE2); d.Click(C3); d.Click(BOX_162); }, {0, 140, 162, 164, 165, 166}},
        // A box checked and cleared again on a shown page grants nothing.
        {"CLEARED", [](CModalDriver &d) { d.ClickTab(PAGE2); d.Click(BOX_161); d.Click(BOX_161); d.Click(C4); d.Click(C1); },
         {0, 140}},
        {"MULTI", [](CModalDriver &d) { d.ClickTab(PAGE5); d.Click(BOX_101_102); d.Click(BOX_112_176_178); },
         {0, 140, 101, 102, 112, 176, 177, 178}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(NewSet([&](CModalDriver &d) {
                      d.Type(IDC_SET_NAME, (std::string("  ") + k.name + " ").c_str());
                      d.Type(IDC_DESCRIPTION, "  made by the test ");
                      k.act(d);
                      d.PressOK();
                  }),
                  IDOK);
        EXPECT_EQ(OnServer(k.name), k.granted);
    }
    CSAPrivSet reread(0, "PAGEONE");
    ASSERT_EQ(reread.RefreshFromServer(), 0);
    EXPECT_EQ(reread.m_strDescription, "made by the test");
    EXPECT_TRUE(m_recorder->messageBoxes.empty());
}

// A copy keeps everything of its source that the user did not change: a box the user
// changed grants or takes away its privileges; showing a page changes nothing.
TEST_F(PrivSheetTest, ACopyChangesOnlyWhatTheUserChanged)
{
    const Privs source = {100, 151, 154, 155, 161, 164, 165, 168, 1, 103, 101};
    Seed("SOURCE", source);
    struct Case {
        const char *name;
        std::function<void(CModalDriver &)> act;
        Privs granted;
    };
    const Case cases[] = {
        {"ASIS", [](CModalDriver &) {}, {0, 140, 100, 151, 154, 155, 161, 164, 165, 168, 1, 103, 101}},
        // Page 1 only: 151 cleared, group A down to its lowest level.
        {"PAGE1", [](CModalDriver &d) { d.Click(BOX_151); d.Click(A2); },
         {0, 140, 100, 154, 161, 164, 165, 168, 1, 103, 101}},
        // Page 2 shown: 161 and group C cleared, 163 added.
        {"PAGE2", [](CModalDriver &d) { d.ClickTab(PAGE2); d.Click(BOX_161); d.Click(C1); d.Click(BOX_163); },
         {0, 140, 100, 151, 154, 155, 163, 168, 1, 103, 101}},
        // Pages 3 and 4 shown and cleared; page 5 shown as it is: its box for 101 and 102
        // shows clear (102 is not granted), and as the user left it, 101 stays.
        {"PAGES345", [](CModalDriver &d) {
             d.ClickTab(PAGE3); d.Click(BOX_168);
             d.ClickTab(PAGE4); d.Click(BOX_1);
             d.ClickTab(PAGE5);
         },
         {0, 140, 100, 151, 154, 155, 161, 164, 165, 103, 101}},
        // The box clicked twice is as it was shown: still nothing changes.
        {"TWICE", [](CModalDriver &d) { d.ClickTab(PAGE5); d.Click(BOX_101_102); d.Click(BOX_101_102); },
         {0, 140, 100, 151, 154, 155, 161, 164, 165, 168, 1, 103, 101}},
        // Checked by the user, the box grants both of its privileges.
        {"BOTH", [](CModalDriver &d) { d.ClickTab(PAGE5); d.Click(BOX_101_102); },
         {0, 140, 100, 151, 154, 155, 161, 164, 165, 168, 1, 103, 101, 102}},
        // Every page shown, nothing changed: the copy is its source with the defaults.
        {"ALLSHOWN", [](CModalDriver &d) {
             for (int page = PAGE2; page <= PAGE5; ++page)
                 d.ClickTab(page);
         },
         {0, 140, 100, 151, 154, 155, 161, 164, 165, 168, 1, 103, 101}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(CopyOf("SOURCE", [&](CModalDriver &d) {
            EXPECT_FALSE(d.Enabled(IDOK));
            d.Type(IDC_SET_NAME, k.name);
            k.act(d);
            d.PressOK();
        }));
        EXPECT_EQ(OnServer(k.name), k.granted);
    }
    EXPECT_EQ(OnServer("SOURCE"), source);   // the source is untouched
}

TEST_F(PrivSheetTest, ACopyKeepsItsSourcesDescriptionAndTheNameFitsItsField)
{
    CSAPrivSet seeded(0, "DESCRIBED");
    seeded.SetNew(1);
    seeded.m_strDescription = "Clerks of the letters office";
    ASSERT_EQ(seeded.Create(), 0);
    EXPECT_TRUE(CopyOf("DESCRIBED", [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(IDC_SET_NAME), "") << "a copy takes a name of its own";
        EXPECT_EQ(d.Text(IDC_DESCRIPTION), "Clerks of the letters office");
        d.Type(IDC_SET_NAME, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");   // 30 characters typed
        EXPECT_EQ(d.Text(IDC_SET_NAME), "ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "the record holds 26";
        d.PressOK();
    }));
    CSAPrivSet copy(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ASSERT_EQ(copy.RefreshFromServer(), 0);
    EXPECT_EQ(copy.m_strDescription, "Clerks of the letters office");
}

// ---------------------------------------------------------------------------------------
// Privilege 104 needs privilege 100

TEST_F(PrivSheetTest, Checking104AsksFor100)
{
    struct Case {
        int answer;
        const char *name;
        Privs granted;
    } cases[] = {
        {IDYES, "ANSWERYES", {0, 140, 100, 104}},
        {IDNO, "ANSWERNO", {0, 140}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        m_recorder->Clear();
        EXPECT_EQ(NewSet([&](CModalDriver &d) {
                      d.Type(IDC_SET_NAME, k.name);
                      d.ClickTab(PAGE5);
                      m_recorder->ScriptMessageBox(k.answer);
                      d.Click(BOX_104);
                      ASSERT_EQ(MessageNumbers(), std::vector<UINT>{CSAWpriv::MSG_NEEDS_PRIV100});
                      EXPECT_EQ(m_recorder->messageBoxes[0].style, UINT(MB_YESNO | MB_ICONQUESTION));
                      if (k.answer == IDYES) {
                          EXPECT_EQ(d.Checked(BOX_104), BST_CHECKED);
                          d.ClickTab(PAGE1);
                          EXPECT_EQ(d.Checked(BOX_100), BST_CHECKED);
                          // Clearing 104 again takes the 100 it brought along ...
                          d.ClickTab(PAGE5);
                          d.Click(BOX_104);
                          d.ClickTab(PAGE1);
                          EXPECT_EQ(d.Checked(BOX_100), BST_UNCHECKED);
                          // ... and with 100 checked by hand, 104 asks nothing.
                          d.Click(BOX_100);
                          d.ClickTab(PAGE5);
                          d.Click(BOX_104);
                          EXPECT_EQ(m_recorder->messageBoxes.size(), 1u);
                      } else {
                          EXPECT_EQ(d.Checked(BOX_104), BST_UNCHECKED);
                          EXPECT_EQ(d.FocusID(), BOX_104);
                          d.ClickTab(PAGE1);
                          EXPECT_EQ(d.Checked(BOX_100), BST_UNCHECKED);
                      }
                      d.PressOK();
                  }),
                  IDOK);
        EXPECT_EQ(OnServer(k.name), k.granted);
    }
}

// ---------------------------------------------------------------------------------------
// Failures

TEST_F(PrivSheetTest, TheUserExitsVetoKeepsTheSheetOpenAndSendsNothing)
{
    EXPECT_EQ(NewSet([&](CModalDriver &d) {
                  d.Type(IDC_SET_NAME, "VETOED");
                  qv3test::FailNext("Qv3ExitChangeApplPriv", {.result = 77});
                  d.PressOK();
                  EXPECT_FALSE(Sheet(d).IsEnding());
                  EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreatePrivSet").empty());
                  // The exit is asked with the sheet's window and the main window (none here).
                  auto exits = qv3test::CallsTo("Qv3ExitChangeApplPriv");
                  ASSERT_EQ(exits.size(), 1u);
                  EXPECT_EQ(exits[0].arg("mainWindow"), "0");
                  EXPECT_NE(exits[0].arg("sheetWindow"), "0");
                  // Asked again, the exit consents.
                  d.PressOK();
                  EXPECT_TRUE(Sheet(d).IsEnding());
              }),
              IDOK);
    EXPECT_EQ(OnServer("VETOED"), (Privs{0, 140}));
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreatePrivSet").size(), 1u);
}

TEST_F(PrivSheetTest, ANameTheServerRefusesTakesTheFocusOnPageOne)
{
    EXPECT_EQ(NewSet([&](CModalDriver &d) {
                  d.Type(IDC_SET_NAME, "maxprivs");    // taken (upper-cased before it is sent)
                  d.ClickTab(PAGE3);
                  d.Click(BOX_168);
                  d.PressOK();
                  EXPECT_FALSE(Sheet(d).IsEnding());
                  EXPECT_EQ(MessageNumbers().size(), 1u);
                  EXPECT_EQ(Sheet(d).GetActiveIndex(), PAGE1);
                  EXPECT_EQ(d.FocusID(), IDC_SET_NAME);
                  // A box cleared between the two attempts stays out.
                  d.ClickTab(PAGE3);
                  d.Click(BOX_168);
                  d.ClickTab(PAGE1);
                  d.Type(IDC_SET_NAME, "FREENAME");
                  d.PressOK();
              }),
              IDOK);
    EXPECT_EQ(OnServer("FREENAME"), (Privs{0, 140}));
    EXPECT_EQ(OnServer("MAXPRIVS").count(168), 1u);
}

// ---------------------------------------------------------------------------------------
// OK state, caption, existing sets

TEST_F(PrivSheetTest, OKNeedsANameAndTheCaptionNamesANewSet)
{
    EXPECT_EQ(NewSet([&](CModalDriver &d) {
                  EXPECT_EQ(window_probe::Caption(d), "New Privilege Set Properties");
                  EXPECT_FALSE(d.Enabled(IDOK));
                  d.Type(IDC_SET_NAME, "   ");
                  EXPECT_FALSE(d.Enabled(IDOK));
                  d.Type(IDC_SET_NAME, "x");
                  EXPECT_TRUE(d.Enabled(IDOK));
                  // Help is the sheet's wherever it is asked for.
                  EXPECT_EQ(static_cast<CSAWpriv &>(*d.Window()).m_nHelpContext, 6200u);
                  d.ClickTab(PAGE4);
                  d.Click(SA_IDC_HELP);
                  ASSERT_EQ(m_recorder->helpCalls.size(), 1u);
                  EXPECT_EQ(m_recorder->helpCalls[0].context, DWORD_PTR(6200));
                  d.PressCancel();
              }),
              IDCANCEL);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreatePrivSet").empty());
}

TEST_F(PrivSheetTest, AnExistingSetIsReReadAndShownReadOnly)
{
    CSAPrivSet set(0, "maxprivs");
    AfxTestExpectModal<CSAWpriv>([&](CModalDriver &d, CSAWpriv &) {
        EXPECT_EQ(window_probe::Caption(d), "MAXPRIVS Properties");
        EXPECT_EQ(d.Text(IDC_SET_NAME), "MAXPRIVS");
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_NE(d.FocusID(), IDC_SET_NAME) << "a read-only field does not take the first focus";
        // The edits are read-only, as screen readers report them.
        for (int id : {IDC_SET_NAME, IDC_DESCRIPTION})
            EXPECT_TRUE(d.Item(id)->GetStyle() & ES_READONLY) << id;
        size_t nBeeps = m_recorder->beeps.size();
        d.Type(IDC_SET_NAME, "OTHER");
        EXPECT_EQ(d.Text(IDC_SET_NAME), "MAXPRIVS");
        EXPECT_GT(m_recorder->beeps.size(), nBeeps);
        // Every box shows what the set grants and is disabled.
        const int firstBoxes[] = {BOX_150, BOX_161, BOX_168, BOX_1, BOX_104};
        for (int page = PAGE1; page <= PAGE5; ++page) {
            d.ClickTab(page);
            EXPECT_EQ(d.Checked(firstBoxes[page]), BST_CHECKED) << "page " << page;
            EXPECT_FALSE(d.Enabled(firstBoxes[page])) << "page " << page;
            d.Click(firstBoxes[page]);
            EXPECT_EQ(d.Checked(firstBoxes[page]), BST_CHECKED) << "page " << page;
        }
        EXPECT_FALSE(d.Enabled(BOX_101_102));
        d.ClickTab(PAGE1);
        EXPECT_FALSE(d.Enabled(A1));
        EXPECT_TRUE(m_recorder->messageBoxes.empty());
        // Ctrl+Tab from a read-only field goes on to the next page; the focus follows onto
        // something shown (the page's boxes are disabled: the sheet's own controls).
        d.Item(IDC_DESCRIPTION)->SetFocus();
        d.Key(VK_TAB, false, true);
        EXPECT_EQ(Sheet(d).GetActiveIndex(), PAGE2);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(QApplication::focusWidget()->isVisible());
        // Escape closes it, as Cancel does.
        d.ClickTab(PAGE1);
        d.Item(IDC_DESCRIPTION)->SetFocus();
        d.Key(VK_ESCAPE);
    });
    EXPECT_EQ(set.Edit(NULL), IDCANCEL);
    EXPECT_EQ(set.GetName(), "MAXPRIVS");
    auto calls = qv3test::CallsTo("Qv3Adm_QueryPrivSets");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg(1), "MAXPRIVS");
    EXPECT_NE(set.HasPriv167(), 0);   // read from the server
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreatePrivSet").empty());

    // A set that is no longer there opens nothing.
    CSAPrivSet missing(0, "NOSUCHSET");
    m_recorder->Clear();
    EXPECT_EQ(missing.Edit(NULL), -1);
    EXPECT_EQ(int(m_recorder->messageBoxes.size()), 1);
}

} // namespace
