// Key fields through their sheet against the real library server: the list and delete, and
// the wiring of the sheet and its pages (what the pages show and store, the OK rule, the save
// paths and their failures). The rules and the saves themselves are tested on the definition
// in keyfielddef_test.cpp.
#include "keyfield_fixture.h"
#include "support/object_probe.h"

#include "access/SAApiContext.h"
#include "access/SASession.h"
#include "access/SAShellLink.h"
#include "afxtest.h"
#include "indexclasses/SAKeyField.h"
#include "indexclasses/SAKeyFieldSheet.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using P1 = CSAWKypg1;
using P2 = CSAWKypg2;

class KeyFieldTest : public vlt_test::KeyFieldFixture {
protected:
    void SetUp() override
    {
        KeyFieldFixture::SetUp();
        // The key-field sheet's caption is built from this format with the key field's name.
        m_resources->SetString(33094, "%1 Properties");
    }

    // The script for the next run of the key-field sheet.
    static void ExpectSheet(std::function<void(CModalDriver &)> script)
    {
        // Registers the script for the next CSAKeyFieldSheet only; the call that opens the sheet
        // (Edit or NewLike) has to follow, and the script runs while that call waits.
        AfxTestExpectModal<CSAKeyFieldSheet>([script](CModalDriver &d, CSAKeyFieldSheet &) { script(d); });
    }

    // Creates a key field through the sheet: name, data type button, the two limit texts.
    unsigned short CreateThroughSheet(const char *pszName, UINT nTypeButton = P1::IDC_TYPE1,
                                      const char *pszFirst = nullptr, const char *pszSecond = nullptr)
    {
        // Null limits leave the defaults that the chosen type button fills in; with type 1 these
        // are 1 and 32.
        CSAKeyField keyField;
        keyField.SetNew(1);
        ExpectSheet([&](CModalDriver &d) {
            d.Type(P1::IDC_NAME, pszName);
            d.Click(int(nTypeButton));
            if (pszFirst)
                d.Type(P1::IDC_FIRST_LIMIT, pszFirst);
            if (pszSecond)
                d.Type(P1::IDC_SECOND_LIMIT, pszSecond);
            d.PressOK();
        });
        // Edit runs the scripted sheet; a successful create clears IsNew and fills
        // m_nKeyFieldNumber, which is returned.
        EXPECT_EQ(keyField.Edit(nullptr), IDOK);
        EXPECT_FALSE(keyField.IsNew());
        return keyField.m_nKeyFieldNumber;
    }
};

} // namespace

// ---- Items and container ----------------------------------------------------------------

TEST_F(KeyFieldTest, TheListShowsTrimmedNamesWithTheirNumbersAndDropsReservedOnes)
{
    CSAKeyFieldContainer keyFields;
    // Refresh reads the list from the server; the expected names show that reserved VLT$EXT names
    // are left out.
    EXPECT_EQ(keyFields.Refresh(), 1);
    EXPECT_EQ(vlt_test::NameSet(keyFields), (std::set<std::string>{"CUSTNO", "INVDATE"}));   // no VLT$EXT...
    auto *pCustNo = static_cast<CSAKeyField *>(keyFields.FindByName("CUSTNO"));
    ASSERT_NE(pCustNo, nullptr);
    EXPECT_EQ(pCustNo->m_nKeyFieldNumber, 100);
    EXPECT_EQ(pCustNo->m_strListName, "CUSTNO");
    EXPECT_EQ(pCustNo->GetTypeCode(), SA_TYPE_KEYFIELD);
}

TEST_F(KeyFieldTest, BlankAndRepeatedListEntriesGiveOneItemPerTrimmedName)
{
    // Three records: a name padded with blanks, a name of blanks only, and the same name unpadded.
    QV3_KEYFIELDENTRY entries[3] = {};
    entries[0].number = 7;
    std::strcpy(entries[0].name, "  DUP  ");
    entries[1].number = 8;
    std::strcpy(entries[1].name, "   ");
    entries[2].number = 9;
    std::strcpy(entries[2].name, "DUP");
    // ResultBlock wraps the records as a server reply, so FillFromRecords is tested without any
    // server call.
    QV3_RESULT block = vlt_test::ResultBlock(entries);
    CSAKeyFieldContainer keyFields;
    keyFields.FillFromRecords(&block);
    // The blank name gives no item and the two DUP names merge into one; the number 9 shows the
    // later record is the one kept.
    EXPECT_EQ(keyFields.GetCount(), 1);
    auto *pDup = static_cast<CSAKeyField *>(keyFields.FindByName("DUP"));
    ASSERT_NE(pDup, nullptr);
    EXPECT_EQ(pDup->m_nKeyFieldNumber, 9);
}

TEST_F(KeyFieldTest, DeleteSendsTheNumberAndTheServerKeepsAKeyFieldInUse)
{
    auto pCustNo = Listed("CUSTNO");   // INVOICES uses it
    ASSERT_TRUE(pCustNo);
    // Delete returns the server's message number, 6064 here, and leaves the key field listed.
    EXPECT_EQ(pCustNo->Delete(), 6064);
    ExpectInUseMessage(2, "CUSTNO", 3, "CONTRACTS");   // the first class in name order that uses it

    const unsigned short nNumber = CreateThroughSheet("SPARE");
    auto pSpare = Listed("SPARE");
    ASSERT_TRUE(pSpare);
    // Clearing the log leaves only this delete's calls, so exactly one Qv3Adm_DeleteKeyField is
    // expected.
    qv3test::ClearCallLog();
    EXPECT_EQ(pSpare->Delete(), 0);
    auto calls = qv3test::CallsTo("Qv3Adm_DeleteKeyField");
    ASSERT_EQ(calls.size(), 1u);
    // The delete sends the number that CreateThroughSheet returned.
    EXPECT_EQ(calls[0].arg("keyFieldNo"), std::to_string(nNumber));
    EXPECT_FALSE(Listed("SPARE"));
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// ---- Creating in every language -----------------------------------------------------------

// The save sequence itself is the definition's (keyfielddef_test.cpp); the sheet runs it
// with what the page shows.
TEST_F(KeyFieldTest, OkCreatesTheKeyFieldInTheChosenLanguageThenNamesItInEveryOther)
{
    const unsigned short nNumber = CreateThroughSheet("ABC");
    ASSERT_NE(nNumber, 0);
    auto created = SentRecords<QV3_KEYFIELD>("Qv3Adm_CreateKeyField", 1);
    ASSERT_EQ(created.size(), 1u);
    // FieldText reads the fixed-width text fields of the record sent, 33 characters for the name
    // and 4 for the language.
    EXPECT_EQ(vlt_test::FieldText(created[0].name, 33), "ABC");
    EXPECT_EQ(vlt_test::FieldText(created[0].language, 4), "ENU");
    EXPECT_EQ(created[0].dataType, 1);
    EXPECT_EQ(created[0].lowerLimit, 1);
    // The limits sent are type 1's defaults, 1 and 32, because CreateThroughSheet typed none.
    EXPECT_EQ(created[0].upperLimit, 32);
    auto updates = qv3test::CallsTo("Qv3Adm_UpdateKeyField");
    ASSERT_EQ(updates.size(), 3u);   // ENU, then DEU and FRA
    // The first update (the chosen language) carries flag "1"; the ones for the other languages
    // carry "0".
    EXPECT_EQ(updates[0].arg("flag"), "1");
    EXPECT_EQ(updates[1].arg("flag"), "0");
    EXPECT_TRUE(Listed("ABC"));
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(KeyFieldTest, TheNameInAnotherLanguageIsShownWhenThatLanguageIsChosen)
{
    CreateThroughSheet("ORDERNO");
    auto pKeyField = Listed("ORDERNO");
    ASSERT_TRUE(pKeyField);
    ExpectSheet([&](CModalDriver &d) {
        EXPECT_EQ(d.Text(P1::IDC_NAME), "ORDERNO");
        // Choosing GERMAN reloads the name field with that language's name, which is expected to
        // be the name given at creation preceded by an asterisk.
        ASSERT_TRUE(d.ChooseComboText(P1::IDC_LANGUAGE, "GERMAN"));
        EXPECT_EQ(d.Text(P1::IDC_NAME), "*ORDERNO");
        d.PressCancel();
    });
    EXPECT_EQ(pKeyField->Edit(nullptr), IDCANCEL);
}

// ---- Limits ---------------------------------------------------------------------------------

// The rules are the definition's (keyfielddef_test.cpp); the page applies them to what was
// typed when the focus leaves the two limits, for the data type chosen and the platform of
// the library server. While the user goes from one limit to the other nothing is put in
// order, so that two values typed one after the other both stand.
TEST_F(KeyFieldTest, TheLimitsTypedAreCorrectedWhenTheFocusLeavesThem)
{
    // A case gives the platform kind, the type button, the text typed into each limit, and the
    // texts expected once the focus leaves them.
    struct Case {
        const char *serverKind;
        UINT button;
        const char *first, *second;   // typed in this order (nullptr: left as the default)
        const char *wantFirst, *wantSecond;
    } cases[] = {
        {"VLTLSDOV", P1::IDC_TYPE1, "100", "500", "100", "500"},
        {"VLTLSDOV", P1::IDC_TYPE1, "2", "12", "2", "12"},
        {"VLTLSDOV", P1::IDC_TYPE3, "100", "500", "100", "500"},
        {"VLTLSDOV", P1::IDC_TYPE1, nullptr, "5000", "1", "3984"},
        {"VLTLSBAZ", P1::IDC_TYPE1, nullptr, "5000", "1", "264"},
        {"VLTLSDOV", P1::IDC_TYPE1, "40", nullptr, "32", "32"},
        {"VLTLSDOV", P1::IDC_TYPE2, "300", nullptr, "254", ""},
        {"VLTLSDOV", P1::IDC_TYPE3, "-32768", nullptr, "-32767", "1000"},
        {"VLTLSDOV", P1::IDC_TYPE6, nullptr, "9", "5", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.serverKind << " " << c.button << " " << (c.first ? c.first : "-")
                                        << ".." << (c.second ? c.second : "-"));
        // The platform kind changes the type-1 maximum: a second limit of 5000 becomes 3984 under
        // VLTLSDOV but 264 under VLTLSBAZ.
        WriteServerList({{qv3test::kLibServer, c.serverKind}});
        CSAKeyField keyField;
        keyField.SetNew(1);
        ExpectSheet([&](CModalDriver &d) {
            d.Click(int(c.button));
            if (c.first)
                d.Type(P1::IDC_FIRST_LIMIT, c.first);
            if (c.second)
                d.Type(P1::IDC_SECOND_LIMIT, c.second);
            // Typed, not corrected yet.
            if (c.first) {
                EXPECT_EQ(d.Text(P1::IDC_FIRST_LIMIT), c.first);
            }
            if (c.second) {
                EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), c.second);
            }
            // Clicking the name takes the focus away from both limits, which is when the page
            // corrects them, for example type 2 with 300 gives 254, type 3 with -32768 gives
            // -32767, and type 6 with a second limit of 9 gives 5 and 5.
            d.Click(P1::IDC_NAME);
            EXPECT_EQ(d.Text(P1::IDC_FIRST_LIMIT), c.wantFirst);
            // An empty expected second text means that limit is not checked, as for type 2, where
            // only the length is shown.
            if (*c.wantSecond) {
                EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), c.wantSecond);
            }
            d.PressCancel();
        });
        EXPECT_EQ(keyField.Edit(nullptr), IDCANCEL);
    }
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(KeyFieldTest, OkSavesTheLimitsAsTypedWhenTheyFitAndCorrectedWhenNot)
{
    // Each case names a new key field, gives two typed limits, and the limits the server is
    // expected to store.
    struct Case {
        const char *name;
        const char *first, *second;
        int wantLower, wantUpper;
    } cases[] = {
        {"KEPT", "100", "500", 100, 500},
        {"CUT", "0", "5000", 1, 3984},
        {"EMPTIED", "", "", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CSAKeyField keyField;
        keyField.SetNew(1);
        ExpectSheet([&](CModalDriver &d) {
            d.Type(P1::IDC_NAME, c.name);
            d.Click(P1::IDC_TYPE1);
            d.Type(P1::IDC_FIRST_LIMIT, c.first);
            d.Type(P1::IDC_SECOND_LIMIT, c.second);
            // The Enter key presses OK without the focus leaving the second limit, so the
            // correction also has to happen on OK: "0".."5000" is stored as 1..3984 and two empty
            // limits as 1..1.
            d.Key(VK_RETURN);   // OK with the focus still in the second limit
        });
        ASSERT_EQ(keyField.Edit(nullptr), IDOK);
        // Stored reads the record through the session library, so the values are the ones the
        // server kept.
        const QV3_KEYFIELD stored = Stored(keyField.m_nKeyFieldNumber);
        EXPECT_EQ(stored.lowerLimit, c.wantLower);
        EXPECT_EQ(stored.upperLimit, c.wantUpper);
    }
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// Another data type for a key field read (or a copy): the limits it had are shown and at once
// brought under the new type's rules, so that nothing is saved that the type does not allow.
TEST_F(KeyFieldTest, ChangingTheDataTypeAppliesTheNewTypesRulesToTheLimitsShown)
{
    // A case creates a key field of one type with two limits, then reopens it, switches to another
    // type, and gives the texts shown and the limits stored.
    struct Case {
        const char *name;
        UINT fromButton;
        const char *first, *second;
        UINT toButton;
        const char *wantFirst, *wantSecond;
        int wantLower, wantUpper;
    } cases[] = {
        {"VALUES", P1::IDC_TYPE3, "-100", "1000", P1::IDC_TYPE1, "1", "1000", 1, 1000},
        {"DIGITS", P1::IDC_TYPE6, "9", "3", P1::IDC_TYPE3, "3", "3", 3, 3},
        {"WIDE", P1::IDC_TYPE4, "-5", "90000", P1::IDC_TYPE6, "1", "1", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Type 3 with -100..1000 switched to type 1 becomes 1..1000; type 6 with 9 and 3 switched
        // to type 3 becomes 3..3; type 4 with -5..90000 switched to type 6 becomes 1 and 1.
        const unsigned short nNumber = CreateThroughSheet(c.name, c.fromButton, c.first, c.second);
        auto pKeyField = Listed(c.name);
        ASSERT_TRUE(pKeyField);
        ExpectSheet([&](CModalDriver &d) {
            // Clicking the new type applies its rules at once, before OK, so the texts checked
            // next already show the corrected limits.
            d.Click(int(c.toButton));
            EXPECT_EQ(d.Text(P1::IDC_FIRST_LIMIT), c.wantFirst);
            EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), c.wantSecond);
            d.PressOK();
        });
        EXPECT_EQ(pKeyField->Edit(nullptr), IDOK);
        const QV3_KEYFIELD stored = Stored(nNumber);
        EXPECT_EQ(stored.lowerLimit, c.wantLower);
        EXPECT_EQ(stored.upperLimit, c.wantUpper);
    }
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// Alt with a letter reaches the one control of the page shown that carries it: the limit
// labels that the data type sets, the data types' buttons, and nothing of the other page.
TEST_F(KeyFieldTest, EachMnemonicOfThePageShownReachesItsOneControl)
{
    // The labels' texts as the program ships them.
    for (UINT id = P1::IDS_EXPLAIN_LENGTH; id <= P1::IDS_DIGITS; ++id) {
        // Copies each label text from the packed resources into the test resources, so the
        // mnemonics under test are the ones the program ships.
        CString strText;
        ASSERT_TRUE(AfxLoadString(m_hPackedResources, id, &strText)) << id;
        m_resources->SetString(id, strText);
    }
    CSAKeyField keyField;
    keyField.SetNew(1);
    ExpectSheet([&](CModalDriver &d) {
        // Presses the letter with only the Alt flag set.
        auto alt = [&](char key) { d.Key(UINT(key), false, false, true); };
        d.Click(P1::IDC_TYPE1);
        // Starting from the name field means the focus moves only if a mnemonic reaches a limit.
        d.Click(P1::IDC_NAME);
        alt('I');   // "Minimum"
        EXPECT_EQ(d.FocusID(), int(P1::IDC_FIRST_LIMIT));
        // The Alt presses move the focus without changing which type button is checked.
        EXPECT_EQ(d.Checked(P1::IDC_TYPE1), BST_CHECKED);
        EXPECT_EQ(d.Checked(P1::IDC_TYPE8), BST_UNCHECKED);
        alt('X');   // "Maximum"
        EXPECT_EQ(d.FocusID(), int(P1::IDC_SECOND_LIMIT));

        d.Click(P1::IDC_TYPE6);
        alt('I');   // "Digits"
        EXPECT_EQ(d.FocusID(), int(P1::IDC_FIRST_LIMIT));
        alt('E');   // "Decimals"
        EXPECT_EQ(d.FocusID(), int(P1::IDC_SECOND_LIMIT));

        d.Click(P1::IDC_TYPE2);
        alt('E');   // "Length"
        EXPECT_EQ(d.FocusID(), int(P1::IDC_FIRST_LIMIT));
        alt('I');   // only "Indexed" on the page not shown: nothing moves
        EXPECT_EQ(d.FocusID(), int(P1::IDC_FIRST_LIMIT));
        // Page 1 is still the page shown, so the Alt press did not switch pages either.
        EXPECT_TRUE(d.Visible(P1::IDC_NAME));
        alt('M');   // "Time"
        EXPECT_EQ(d.Checked(P1::IDC_TYPE8), BST_CHECKED);
        d.PressCancel();
    });
    EXPECT_EQ(keyField.Edit(nullptr), IDCANCEL);
}

TEST_F(KeyFieldTest, ANewKeyFieldOpensAsFixedLengthTextAndType1ShowsItsDefaultsAndRanges)
{
    CSAKeyField keyField;
    keyField.SetNew(1);
    ExpectSheet([&](CModalDriver &d) {
        // A new key field opens as type 2 with length 8, the second limit hidden, and OK off
        // because there is no name yet.
        EXPECT_EQ(d.Checked(P1::IDC_TYPE2), BST_CHECKED);
        EXPECT_EQ(d.Checked(P1::IDC_SUB1), BST_CHECKED);
        EXPECT_EQ(d.Text(P1::IDC_FIRST_LIMIT), "8");
        EXPECT_FALSE(d.Visible(P1::IDC_SECOND_LIMIT));
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Click(P1::IDC_TYPE1);
        EXPECT_EQ(d.Text(P1::IDC_FIRST_LIMIT), "1");
        EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), "32");
        EXPECT_TRUE(d.Visible(P1::IDC_SECOND_LIMIT));
        int lo = 0, hi = 0;
        // With the default platform in this fixture, the spin of type 1's second limit runs from 2
        // to 3984.
        static_cast<CSpinButtonCtrl *>(d.Item(P1::IDC_SECOND_SPIN))->GetRange32(lo, hi);
        EXPECT_EQ(lo, 2);
        EXPECT_EQ(hi, 3984);
        // Type 8 hides the limits, disables the sub-choice and empties the explanation.
        d.Click(P1::IDC_TYPE8);
        EXPECT_FALSE(d.Visible(P1::IDC_FIRST_LIMIT));
        EXPECT_FALSE(d.Enabled(P1::IDC_SUB1));
        EXPECT_EQ(d.Text(P1::IDC_EXPLANATION), "");
        d.PressCancel();
    });
    EXPECT_EQ(keyField.Edit(nullptr), IDCANCEL);
}

TEST_F(KeyFieldTest, Type6ShowsTheDigitsFirstAndChoosingItAgainNeverExchangesTheLimits)
{
    // For type 6 the first limit typed, 9, is stored as the upper limit and the second, 3, as the
    // lower one.
    const unsigned short nNumber = CreateThroughSheet("AMOUNT", P1::IDC_TYPE6, "9", "3");
    QV3_KEYFIELD stored = Stored(nNumber);
    EXPECT_EQ(stored.dataType, 6);
    EXPECT_EQ(stored.upperLimit, 9);
    EXPECT_EQ(stored.lowerLimit, 3);

    auto pKeyField = Listed("AMOUNT");
    ASSERT_TRUE(pKeyField);
    ExpectSheet([&](CModalDriver &d) {
        EXPECT_EQ(d.Text(P1::IDC_FIRST_LIMIT), "9");
        EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), "3");
        // Choosing type 6 again while it is already selected must not run the type change that
        // would swap or correct the limits.
        d.Click(P1::IDC_TYPE6);
        d.Click(P1::IDC_TYPE6);
        EXPECT_EQ(d.Text(P1::IDC_FIRST_LIMIT), "9");
        EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), "3");
        d.PressOK();
    });
    EXPECT_EQ(pKeyField->Edit(nullptr), IDOK);
    stored = Stored(nNumber);
    EXPECT_EQ(stored.upperLimit, 9);
    EXPECT_EQ(stored.lowerLimit, 3);
}

// ---- OK rule and names --------------------------------------------------------------------

TEST_F(KeyFieldTest, OkNeedsANameUnlessTheKeyFieldIsInUseAndABlankNameIsNeverSent)
{
    // New: blanks keep OK off.
    CSAKeyField fresh;
    fresh.SetNew(1);
    ExpectSheet([&](CModalDriver &d) {
        d.Type(P1::IDC_NAME, "   ");
        EXPECT_FALSE(d.Enabled(IDOK));
        // A name surrounded by blanks still counts as a name, so OK comes on.
        d.Type(P1::IDC_NAME, " X ");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressCancel();
    });
    EXPECT_EQ(fresh.Edit(nullptr), IDCANCEL);

    // A copy starts without a name, is never in use, and keeps its source's limits.
    auto pCustNo = Listed("CUSTNO");
    ASSERT_TRUE(pCustNo);
    // This script is run by NewLike below, which opens the copy's sheet from the listed CUSTNO.
    ExpectSheet([&](CModalDriver &d) {
        EXPECT_EQ(d.Text(P1::IDC_NAME), "");
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_TRUE(d.Enabled(P1::IDC_TYPE1));
        EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), "10");
        d.Type(P1::IDC_NAME, "CUSTNO2");
        d.PressOK();
    });
    // NewLike returns the created copy, which the test owns and deletes after checking the stored
    // record.
    CSAObject *pCopy = pCustNo->NewLike();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetName(), "CUSTNO2");
    QV3_KEYFIELD stored = Stored(static_cast<CSAKeyField *>(pCopy)->m_nKeyFieldNumber);
    EXPECT_EQ(stored.dataType, 1);
    EXPECT_EQ(stored.upperLimit, 10);
    delete pCopy;

    // Not in use: an emptied name turns OK off.
    auto pCopied = Listed("CUSTNO2");
    ASSERT_TRUE(pCopied);
    ExpectSheet([&](CModalDriver &d) {
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Type(P1::IDC_NAME, "");
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressCancel();
    });
    EXPECT_EQ(pCopied->Edit(nullptr), IDCANCEL);

    // In use: OK stays on, the types are locked, and a blank name is refused with a message.
    qv3test::ClearCallLog();
    // This script runs on CUSTNO itself, which INVOICES uses: the type and limit controls are
    // disabled, and OK stays on even with a blank name.
    ExpectSheet([&](CModalDriver &d) {
        EXPECT_FALSE(d.Enabled(P1::IDC_TYPE1));
        EXPECT_FALSE(d.Enabled(P1::IDC_SECOND_LIMIT));
        d.Type(P1::IDC_NAME, "  ");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{CSAKeyFieldSheet::MSG_NAME_MISSING});
        // The blank name was refused with MSG_NAME_MISSING and the sheet's window still exists.
        EXPECT_TRUE(d.Window()->GetSafeHwnd() != NULL);   // still open
        d.Type(P1::IDC_NAME, "CUSTOMER");
        d.PressOK();
    });
    EXPECT_EQ(pCustNo->Edit(nullptr), IDOK);
    auto updates = qv3test::CallsTo("Qv3Adm_UpdateKeyField");
    ASSERT_EQ(updates.size(), 1u);
    // The rename sends a single update with flag "0".
    EXPECT_EQ(updates[0].arg("flag"), "0");
    EXPECT_TRUE(Listed("CUSTOMER"));
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// ---- Attributes -----------------------------------------------------------------------------

TEST_F(KeyFieldTest, AttributesFollowTheCheckBoxAndTheDataTypeGroup)
{
    // A case gives the type button, whether the attributes box is checked, which attribute
    // controls are expected enabled, and the B, D and E values expected in the record sent.
    struct Case {
        UINT button;
        bool check;
        bool wantAToD, wantE;
        int wantB, wantD, wantE2;
    } cases[] = {
        {P1::IDC_TYPE2, true, true, true, 1, 0, 1},
        {P1::IDC_TYPE3, true, false, true, 1, 0, 1},
        {P1::IDC_TYPE7, true, false, false, 1, 0, 1},
        {P1::IDC_TYPE2, false, false, false, 0, 0, 0},
    };
    // Counts the cases so that each one creates a key field with its own name, ATTR0 to ATTR3.
    int n = 0;
    for (const Case &c : cases) {
        // Clearing the log before each case leaves SentRecords only this case's create.
        qv3test::ClearCallLog();
        CSAKeyField keyField;
        keyField.SetNew(1);
        const std::string name = "ATTR" + std::to_string(n++);
        ExpectSheet([&](CModalDriver &d) {
            d.Type(P1::IDC_NAME, name.c_str());
            d.Click(int(c.button));
            // Tab 1 is the second page, which holds the attributes.
            d.ClickTab(1);
            // Before the box is checked, E is already set to yes and cannot be changed.
            EXPECT_EQ(d.Checked(P2::IDC_ATTRIBUTES), BST_UNCHECKED);
            EXPECT_EQ(d.Checked(P2::IDC_E_YES), BST_CHECKED);
            EXPECT_FALSE(d.Enabled(P2::IDC_E_YES));
            if (c.check)
                d.Click(P2::IDC_ATTRIBUTES);
            EXPECT_EQ(bool(d.Enabled(P2::IDC_B_YES)), c.wantAToD) << c.button;
            EXPECT_EQ(bool(d.Enabled(P2::IDC_E_NO)), c.wantE) << c.button;
            d.PressOK();
        });
        EXPECT_EQ(keyField.Edit(nullptr), IDOK);
        auto records = SentRecords<QV3_KEYFIELD>("Qv3Adm_CreateKeyField", 1);
        ASSERT_EQ(records.size(), 1u);
        // With the box checked B and E are sent as 1 and D as 0; with it unchecked all three are
        // 0; A and the attribute value are 0 in every case.
        EXPECT_EQ(records[0].yesNoB, c.wantB) << c.button;
        EXPECT_EQ(records[0].yesNoD, c.wantD) << c.button;
        EXPECT_EQ(records[0].yesNoE, c.wantE2) << c.button;
        EXPECT_EQ(records[0].attrValue, 0);
        EXPECT_EQ(records[0].yesNoA, 0);
    }
}

TEST_F(KeyFieldTest, ASaveWithoutPage2SendsTheAttributesThatWereRead)
{
    CSAKeyField keyField;
    keyField.SetNew(1);
    ExpectSheet([&](CModalDriver &d) {
        d.Type(P1::IDC_NAME, "FLAGGED");
        d.ClickTab(1);
        d.Click(P2::IDC_ATTRIBUTES);
        // Sets D to yes on a new key field, which the server is expected to store.
        d.Click(P2::IDC_D_YES);
        d.PressOK();
    });
    ASSERT_EQ(keyField.Edit(nullptr), IDOK);
    const unsigned short nNumber = keyField.m_nKeyFieldNumber;
    EXPECT_EQ(Stored(nNumber).yesNoD, 1);

    auto pListed = Listed("FLAGGED");
    ASSERT_TRUE(pListed);
    qv3test::ClearCallLog();
    ExpectSheet([&](CModalDriver &d) {
        // The second edit changes only a limit and never opens page 2, yet the update has to send
        // B, D and E as they were read, all 1.
        d.Type(P1::IDC_FIRST_LIMIT, "12");
        d.PressOK();
    });
    ASSERT_EQ(pListed->Edit(nullptr), IDOK);
    auto records = SentRecords<QV3_KEYFIELD>("Qv3Adm_UpdateKeyField", 2);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].yesNoB, 1);
    EXPECT_EQ(records[0].yesNoD, 1);
    EXPECT_EQ(records[0].yesNoE, 1);
    QV3_KEYFIELD stored = Stored(nNumber);
    EXPECT_EQ(stored.yesNoD, 1);
    EXPECT_EQ(stored.upperLimit, 12);
}

// The "Indexed" pair is stored with the other attributes: a key field read shows the choice
// it was saved with, and a save that does not touch it sends that choice again.
TEST_F(KeyFieldTest, TheIndexedAttributeShowsTheStoredChoiceAndIsSavedUnchanged)
{
    for (const bool bIndexed : {false, true}) {
        SCOPED_TRACE(bIndexed);
        const std::string name = bIndexed ? "INDEXED" : "UNINDEXED";
        CSAKeyField keyField;
        keyField.SetNew(1);
        ExpectSheet([&](CModalDriver &d) {
            d.Type(P1::IDC_NAME, name.c_str());
            d.ClickTab(1);
            d.Click(P2::IDC_ATTRIBUTES);
            // The first button of the pair means indexed and is stored as yesNoC 1; the second is
            // stored as 0.
            d.Click(bIndexed ? P2::IDC_C_FIRST : P2::IDC_C_SECOND);
            d.PressOK();
        });
        ASSERT_EQ(keyField.Edit(nullptr), IDOK);
        const unsigned short nNumber = keyField.m_nKeyFieldNumber;
        EXPECT_EQ(Stored(nNumber).yesNoC, bIndexed ? 1 : 0);

        auto pListed = Listed(name.c_str());
        ASSERT_TRUE(pListed);
        ExpectSheet([&](CModalDriver &d) {
            d.ClickTab(1);
            EXPECT_EQ(d.Checked(P2::IDC_C_FIRST), bIndexed ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(d.Checked(P2::IDC_C_SECOND), bIndexed ? BST_UNCHECKED : BST_CHECKED);
            d.ClickTab(0);
            // Changing only the length on page 1 must send yesNoC unchanged, and the new upper
            // limit 20 shows that the update went through.
            d.Type(P1::IDC_FIRST_LIMIT, "20");   // the length
            d.PressOK();
        });
        ASSERT_EQ(pListed->Edit(nullptr), IDOK);
        const QV3_KEYFIELD stored = Stored(nNumber);
        EXPECT_EQ(stored.yesNoC, bIndexed ? 1 : 0);
        EXPECT_EQ(stored.upperLimit, 20);
    }
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// ---- Failures -------------------------------------------------------------------------------

TEST_F(KeyFieldTest, AFailedUpdateKeepsTheSheetOpenAndTheKeyFieldAsItWas)
{
    const unsigned short nNumber = CreateThroughSheet("STABLE");
    auto pKeyField = Listed("STABLE");
    ASSERT_TRUE(pKeyField);
    // The next key-field update fails, and its result, 6288, is the message number the sheet
    // shows.
    qv3test::FailNext("Qv3Adm_UpdateKeyField", {.result = 6288, .rc = 6288, .reason = 8635});
    ExpectSheet([&](CModalDriver &d) {
        d.Type(P1::IDC_SECOND_LIMIT, "20");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6288});
        EXPECT_TRUE(d.Window()->GetSafeHwnd() != NULL);
        // After the failure the typed 20 stays in the field, while the server keeps the 32 set at
        // creation.
        EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), "20");
        d.PressCancel();
    });
    EXPECT_EQ(pKeyField->Edit(nullptr), IDCANCEL);
    EXPECT_EQ(Stored(nNumber).upperLimit, 32);
}

TEST_F(KeyFieldTest, AFailedCreateKeepsWhatWasTypedAndOkCreatesItAfterwards)
{
    // Creating TAKEN first makes the second create with that name fail with message 6057.
    CreateThroughSheet("TAKEN");
    CSAKeyField keyField;
    keyField.SetNew(1);
    ExpectSheet([&](CModalDriver &d) {
        d.Type(P1::IDC_NAME, "TAKEN");
        d.Click(P1::IDC_TYPE3);
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6057});
        // The name and type typed survive the failed create, so only the name is changed before
        // the second OK.
        EXPECT_EQ(d.Text(P1::IDC_NAME), "TAKEN");
        EXPECT_EQ(d.Checked(P1::IDC_TYPE3), BST_CHECKED);
        d.Type(P1::IDC_NAME, "FREE");
        d.PressOK();
    });
    EXPECT_EQ(keyField.Edit(nullptr), IDOK);
    EXPECT_EQ(keyField.GetName(), "FREE");
    EXPECT_EQ(Stored(keyField.m_nKeyFieldNumber).dataType, 3);
}

TEST_F(KeyFieldTest, ALaterLanguageFailingLeavesTheCreatedKeyFieldAndOkFinishesIt)
{
    CSAKeyField keyField;
    keyField.SetNew(1);
    // The second update fails; updates run for ENU, DEU and FRA in that order, so it is the one
    // for DEU.
    qv3test::FailNth("Qv3Adm_UpdateKeyField", 2, {.result = 6288, .rc = 6288, .reason = 8635});
    ExpectSheet([&](CModalDriver &d) {
        d.Type(P1::IDC_NAME, "HALFWAY");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6288});
        d.PressOK();
    });
    EXPECT_EQ(keyField.Edit(nullptr), IDOK);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateKeyField").size(), 1u);
    // One create only; the first OK made two updates (ENU succeeded, DEU failed), and the second
    // OK ran all three again, hence 2 + 3.
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_UpdateKeyField").size(), 2u + 3u);
    EXPECT_TRUE(Listed("HALFWAY"));
}

// Long-integer limits are not corrected on the page; a pair out of order is refused by the
// library server with its message, and the sheet keeps what was typed.
TEST_F(KeyFieldTest, LimitsTheServerRefusesKeepTheSheetOpenWithWhatWasTyped)
{
    CSAKeyField keyField;
    keyField.SetNew(1);
    ExpectSheet([&](CModalDriver &d) {
        d.Type(P1::IDC_NAME, "RANGE");
        d.Click(P1::IDC_TYPE4);
        d.Type(P1::IDC_FIRST_LIMIT, "900");
        d.Type(P1::IDC_SECOND_LIMIT, "-5");
        d.PressOK();
        // The page leaves type 4 limits as typed; the server refuses 900..-5 with message 7025,
        // and both texts stay as they were.
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{7025});
        EXPECT_EQ(d.Text(P1::IDC_FIRST_LIMIT), "900");
        EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), "-5");
        d.Type(P1::IDC_SECOND_LIMIT, "5000");
        d.PressOK();
    });
    ASSERT_EQ(keyField.Edit(nullptr), IDOK);
    const QV3_KEYFIELD stored = Stored(keyField.m_nKeyFieldNumber);
    EXPECT_EQ(stored.lowerLimit, 900);
    EXPECT_EQ(stored.upperLimit, 5000);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(KeyFieldTest, APrototypeThatIsNotListedShowsOneMessageAndNoSheet)
{
    CSAKeyField prototype;
    // The listed name is CUSTNO, so the lower-case name finds nothing: Edit returns -1 after one
    // message and opens no sheet.
    prototype.SetName("custno");   // names are compared exactly
    EXPECT_EQ(prototype.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);

    CSAKeyField listed;
    listed.SetName("CUSTNO");
    ExpectSheet([&](CModalDriver &d) {
        EXPECT_EQ(d.Text(P1::IDC_NAME), "CUSTNO");
        d.PressCancel();
    });
    EXPECT_EQ(listed.Edit(nullptr), IDCANCEL);
    // A prototype known only by name gets its number, 100, from the listed key field it was
    // matched with.
    EXPECT_EQ(listed.m_nKeyFieldNumber, 100);
}

// A listed key field that another program deleted: Properties and Copy read it by its
// number, show the one message of the failed read and open no sheet (none is scripted).
TEST_F(KeyFieldTest, AListedKeyFieldDeletedElsewhereShowsOneMessageAndNoSheet)
{
    CreateThroughSheet("GONE");
    auto pShown = Listed("GONE");
    // Two separate copies of the same listed entry, so deleting through one leaves the other
    // holding a number that no longer exists.
    auto pOther = Listed("GONE");
    ASSERT_TRUE(pShown && pOther);
    ASSERT_EQ(pOther->Delete(), 0);

    qv3test::ClearCallLog();
    // The read by number fails first, so neither the names nor the usage are queried, and the item
    // keeps its name.
    EXPECT_EQ(pShown->Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_QueryKeyFieldNames").empty());
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_QueryKeyFieldUsage").empty());
    EXPECT_EQ(pShown->GetName(), "GONE");

    // NewLike also starts with the read by number, so it fails the same way and returns nullptr
    // after one message.
    EXPECT_EQ(pShown->NewLike(), nullptr);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    EXPECT_FALSE(Listed("GONE"));
}

TEST_F(KeyFieldTest, TheServerKeepsTheDefinitionOfAKeyFieldInUse)
{
    QV3_KEYFIELD record = Stored(100);   // CUSTNO, used by INVOICES
    record.dataType = 3;
    // Goes straight to the API context, with no sheet, to show that the server itself refuses a
    // type change on a key field in use.
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.UpdateKeyField(100, &record, 1);
    // The failed update returns no reply, its error code is 6064, and the stored type stays 1.
    EXPECT_EQ(pReply, nullptr);
    EXPECT_EQ(ctx.GetLastErrorCode(), 6064);
    EXPECT_EQ(Stored(100).dataType, 1);
    // Discards whatever message numbers the failure left.
    TakeMessageNumbers();
}
