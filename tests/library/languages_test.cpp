// Languages and language texts against the real library server: the language dialog for new
// and existing languages (trimmed, upper-cased, OK rules, refused names), the re-read before
// the dialog, delete, and the per-language texts of an index class.
#include "library_fixture.h"
#include "support/object_probe.h"
#include "support/window_probe.h"

#include "library/SALanguage.h"
#include "library/SALanguageDlg.h"

#include <QWidget>

#include <map>
#include <memory>

using namespace library_test;

namespace {

using LanguageDlg = CSALanguageDlg;

// name -> code of every language on the server.
std::map<std::string, std::string> StoredLanguages()
{
    CSALanguageContainer languages;
    EXPECT_EQ(languages.Load(0), 0);
    // Name to code; the container's keys are used as the names.
    std::map<std::string, std::string> stored;
    languages.ForEachItem([&](const CString &strKey, CSAObject *pItem) {
        stored[strKey.GetString()] = static_cast<CSALanguage *>(pItem)->m_strLangCode.GetString();
    });
    return stored;
}

// A language as the list gives it.
std::unique_ptr<CSALanguage> Listed(const char *pszName)
{
    // The found language is copied so it outlives the container; when none is found the failure is
    // reported and an empty language is returned.
    CSALanguageContainer languages;
    EXPECT_EQ(languages.Load(0), 0);
    CSAObject *pFound = languages.FindByName(pszName);
    EXPECT_NE(pFound, nullptr) << pszName;
    auto pLanguage = std::make_unique<CSALanguage>();
    if (pFound)
        pLanguage->CopyFrom(pFound);
    return pLanguage;
}

} // namespace

class LanguageTest : public LibraryTest {};

TEST_F(LanguageTest, ANewLanguageIsStoredTrimmedAndUpperCased)
{
    CSALanguage language;
    language.SetNew(1);
    AfxTestExpectModal(CSALanguageDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(LanguageDlg::IDC_CODE), "");
        EXPECT_TRUE(d.Enabled(LanguageDlg::IDC_CODE));
        // A new language focuses the code, so TypeKeys below goes into the code field.
        EXPECT_EQ(d.FocusID(), LanguageDlg::IDC_CODE) << "a new language starts with its code";
        EXPECT_FALSE(d.Enabled(IDOK));
        // Letters are upper-cased as typed and the fourth character is dropped, so "itaX" shows
        // "ITA".
        d.TypeKeys("itaX");   // the field takes three characters
        EXPECT_EQ(d.Text(LanguageDlg::IDC_CODE), "ITA");
        // Trimmed and upper-cased on save, giving "ITALIAN".
        d.Type(LanguageDlg::IDC_NAME, "  italian  ");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(language.Edit(nullptr), IDOK);
    EXPECT_FALSE(language.IsNew());
    EXPECT_EQ(language.GetName(), "ITALIAN");

    std::vector<qv3test::Call> calls = qv3test::CallsTo("Qv3Adm_ApplyLanguage");
    ASSERT_EQ(calls.size(), 1u);
    // Action 1 creates; an existing language is sent with action 2, as a later test checks.
    EXPECT_EQ(calls[0].arg("action"), "1");
    EXPECT_EQ(calls[0].arg("code"), "ITA");
    EXPECT_EQ(calls[0].arg("name"), "ITALIAN");
    EXPECT_EQ(StoredLanguages()["ITALIAN"], "ITA");
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(LanguageTest, ANewCodeIsThreeLettersThatNoOtherLanguageHas)
{
    struct Case {
        const char *code;     // as typed
        // Message 0 marks the case that saves; it is last because its OK ends the dialog and the
        // loop breaks.
        int message;          // 0: created
        // arg1 and arg2 are the message's expected arguments: for a taken code, the code
        // upper-cased and the language that has it.
        const char *arg1;
        const char *arg2;
    } cases[] = {
        {"D1", 8186, "D1", ""},
        {"Q", 8186, "Q", ""},
        {"7 9", 8186, "7 9", ""},
        {"AB1", 8186, "AB1", ""},
        {"deu", 8187, "DEU", "GERMAN"},     // taken: the message names the code and its language
        {"fra", 8187, "FRA", "FRENCH"},
        {" pt", 8186, "PT", ""},            // two letters after the blank is trimmed
        {"por", 0, "", ""},
    };
    CSALanguage language;
    language.SetNew(1);
    AfxTestExpectModal(CSALanguageDlg::IDD, [&](CModalDriver &d) {
        d.Type(LanguageDlg::IDC_NAME, "Portuguese");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.code);
            d.Type(LanguageDlg::IDC_CODE, c.code);
            // Clicking the name moves the focus off the code, so the focus check below shows that
            // OK itself puts it back.
            d.Click(LanguageDlg::IDC_NAME);
            d.PressOK();
            if (c.message == 0)
                break;
            std::vector<vlt_test::ShownMessage> shown = TakeMessages();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].number, c.message);
            EXPECT_EQ(shown[0].arg1, c.arg1);
            EXPECT_EQ(shown[0].arg2, c.arg2);
            EXPECT_EQ(d.FocusID(), LanguageDlg::IDC_CODE) << "the code is at fault";
            EXPECT_FALSE(window_probe::Ended(d));
            // Each refusal comes from the dialog's own check; no case before the last reaches the
            // server.
            EXPECT_EQ(CallCount("Qv3Adm_ApplyLanguage"), 0u) << "nothing is sent";
        }
    });
    EXPECT_EQ(language.Edit(nullptr), IDOK);
    EXPECT_TRUE(TakeMessageNumbers().empty());
    EXPECT_EQ(StoredLanguages()["PORTUGUESE"], "POR");
}

TEST_F(LanguageTest, ACodeTakenMeanwhilePutsTheFocusOnTheCode)
{
    // Another program creates the code after the dialog's check: the server refuses it.
    CSALanguage language;
    language.SetNew(1);
    AfxTestExpectModal(CSALanguageDlg::IDD, [&](CModalDriver &d) {
        d.Type(LanguageDlg::IDC_CODE, "nld");
        d.Type(LanguageDlg::IDC_NAME, "Dutch");
        // The next apply call fails with 6057 as both result and return code, as when another
        // program took the code after the dialog's check.
        qv3test::FailNext("Qv3Adm_ApplyLanguage", {.result = 6057, .rc = 6057});
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6057});
        EXPECT_EQ(d.FocusID(), LanguageDlg::IDC_CODE);
        d.PressCancel();
    });
    EXPECT_EQ(language.Edit(nullptr), IDCANCEL);
}

TEST_F(LanguageTest, BlankNamesOrCodesKeepOKOff)
{
    struct Case {
        const char *code;
        const char *name;
        // Blank-only fields count as empty; a single non-blank letter in each field is enough for
        // OK, since length is checked only when OK is pressed.
        bool ok;
    } cases[] = {
        {"   ", "SPANISH", false},
        {"ESP", "    ", false},
        {"", "SPANISH", false},
        {"ESP", "", false},
        {" E ", " S ", true},
    };
    for (const Case &c : cases) {
        CSALanguage language;
        language.SetNew(1);
        AfxTestExpectModal(CSALanguageDlg::IDD, [&](CModalDriver &d) {
            d.Type(LanguageDlg::IDC_NAME, c.name);
            d.Type(LanguageDlg::IDC_CODE, c.code);
            EXPECT_EQ(bool(d.Enabled(IDOK)), c.ok) << "[" << c.code << "] [" << c.name << "]";
            d.PressCancel();
        });
        EXPECT_EQ(language.Edit(nullptr), IDCANCEL);
    }
    // Every dialog was cancelled, so nothing was applied.
    EXPECT_EQ(CallCount("Qv3Adm_ApplyLanguage"), 0u);
}

TEST_F(LanguageTest, AnExistingLanguageKeepsItsCodeAndOKWaitsForAnEditOfTheName)
{
    std::unique_ptr<CSALanguage> pLanguage = Listed("FRENCH");
    AfxTestExpectModal(CSALanguageDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(LanguageDlg::IDC_CODE), "FRA");
        // Listed returns the language as the list gives it, here in capitals.
        EXPECT_EQ(d.Text(LanguageDlg::IDC_NAME), "FRENCH");   // the field shows capitals
        EXPECT_EQ(d.FocusID(), LanguageDlg::IDC_NAME) << "not the read-only code";
        // An existing language enables OK only after the name is edited.
        EXPECT_FALSE(d.Enabled(IDOK));
        // The code is read-only for an existing language, so typing changes nothing.
        d.Type(LanguageDlg::IDC_CODE, "XYZ");
        EXPECT_EQ(d.Text(LanguageDlg::IDC_CODE), "FRA") << "the code is read-only";
        d.Type(LanguageDlg::IDC_NAME, "FRENCH");
        EXPECT_TRUE(d.Enabled(IDOK)) << "an edit that restores the text still counts";
        // Trimmed and upper-cased to "FRANCAIS" and sent with action 2 under the unchanged code;
        // the old name disappears from the server.
        d.Type(LanguageDlg::IDC_NAME, " francais ");
        d.PressOK();
    });
    EXPECT_EQ(pLanguage->Edit(nullptr), IDOK);
    EXPECT_EQ(pLanguage->GetName(), "FRANCAIS");
    std::vector<qv3test::Call> calls = qv3test::CallsTo("Qv3Adm_ApplyLanguage");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg("action"), "2");
    EXPECT_EQ(calls[0].arg("code"), "FRA");
    EXPECT_EQ(calls[0].arg("name"), "FRANCAIS");
    std::map<std::string, std::string> stored = StoredLanguages();
    EXPECT_EQ(stored["FRANCAIS"], "FRA");
    EXPECT_EQ(stored.count("FRENCH"), 0u);
}

TEST_F(LanguageTest, ANameInUseShowsItsMessageAndPutsTheOldValuesBack)
{
    CSALanguage created;
    created.m_strLangName = "SPANISH";
    created.m_strLangCode = "ESP";
    ASSERT_EQ(created.Create(), 0);
    std::unique_ptr<CSALanguage> pLanguage = Listed("FRENCH");
    AfxTestExpectModal(CSALanguageDlg::IDD, [&](CModalDriver &d) {
        // The read-only code stays FRA, so only the name "spanish" reaches the check and is
        // refused as in use with 8185.
        d.Type(LanguageDlg::IDC_CODE, "ESP");
        d.Type(LanguageDlg::IDC_NAME, "spanish");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8185});
        EXPECT_FALSE(window_probe::Ended(d));
        EXPECT_EQ(d.FocusID(), LanguageDlg::IDC_NAME);
        // The field shows the upper-cased name, while the object gets its old name and code back.
        EXPECT_EQ(d.Text(LanguageDlg::IDC_NAME), "SPANISH");
        EXPECT_EQ(pLanguage->m_strLangName, "FRENCH");
        EXPECT_EQ(pLanguage->m_strLangCode, "FRA");
        d.PressCancel();
    });
    EXPECT_EQ(pLanguage->Edit(nullptr), IDCANCEL);
    EXPECT_EQ(StoredLanguages()["FRENCH"], "FRA");
}

TEST_F(LanguageTest, ALanguageIsReadAgainByTheNameItIsStoredUnder)
{
    CSALanguage created;
    created.m_strLangName = "ITALIAN";
    created.m_strLangCode = "ITA";
    ASSERT_EQ(created.Create(), 0);
    // A name with lower-case letters, as another program may store it.
    CSALanguage mixed;
    mixed.m_strLangName = "Swedish";
    mixed.m_strLangCode = "SWE";
    ASSERT_EQ(mixed.Create(), 0);
    // Each name must open the stored language whatever its letter case; a name that matches none
    // returns -1 with 2191 and opens no dialog.
    struct Case {
        const char *name;     // as the list or Open by Name gives it
        const char *opened;   // the language's code in the dialog; nullptr: 2191, no dialog
    } cases[] = {
        {"Swedish", "SWE"},                         // stored with lower-case letters
        {"ENGLISH (US)", "ENU"},
        {"ITALIAN", "ITA"},
        {"italian", "ITA"},                         // typed in lower case for a name in upper case
        {"NOSUCH", nullptr},
    };
    for (const Case &c : cases) {
        CSALanguage language(0, c.name);
        if (c.opened) {
            AfxTestExpectModal(CSALanguageDlg::IDD, [&](CModalDriver &d) {
                EXPECT_EQ(d.Text(LanguageDlg::IDC_CODE), c.opened) << c.name;
                d.PressCancel();
            });
            EXPECT_EQ(language.Edit(nullptr), IDCANCEL) << c.name;
            EXPECT_TRUE(TakeMessageNumbers().empty()) << c.name;
        } else {
            EXPECT_EQ(language.Edit(nullptr), -1) << c.name;
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{2191}) << c.name;
        }
    }
}

TEST_F(LanguageTest, AFailedLoadOpensNothing)
{
    // Edit re-reads the languages first, so a failed query returns -1 and shows one message
    // without opening a dialog.
    qv3test::FailNext("Qv3Adm_QueryLanguages", {.result = 6288});
    CSALanguage language(0, "GERMAN");
    EXPECT_EQ(language.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    CSALanguageContainer languages;
    qv3test::FailNext("Qv3Adm_QueryLanguages", {.result = 6288});
    // A failed Load returns the server's result and leaves the container empty.
    EXPECT_EQ(languages.Load(0), 6288);
    EXPECT_EQ(languages.GetCount(), 0);
}

TEST_F(LanguageTest, DeleteRemovesAFreeLanguageOnly)
{
    CSALanguage created;
    created.m_strLangName = "DUTCH";
    created.m_strLangCode = "NLD";
    ASSERT_EQ(created.Create(), 0);
    // A language nothing uses is deleted.
    std::unique_ptr<CSALanguage> pDutch = Listed("DUTCH");
    EXPECT_EQ(pDutch->Delete(), 0);
    EXPECT_EQ(StoredLanguages().count("DUTCH"), 0u);
    std::unique_ptr<CSALanguage> pEnglish = Listed("ENGLISH (US)");   // the library server's own
    // The library server's own language is refused with 8179 and stays stored.
    EXPECT_EQ(pEnglish->Delete(), 8179);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8179});
    EXPECT_EQ(StoredLanguages().count("ENGLISH (US)"), 1u);
    // Texts are kept in German: the message names the first object that has one.
    std::unique_ptr<CSALanguage> pGerman = Listed("GERMAN");
    EXPECT_EQ(pGerman->Delete(), 7639);
    // The in-use message names the language code and the first object, here INVOICES, that keeps a
    // text in it.
    ExpectInUseMessage(26, "DEU", 3, "INVOICES");
    EXPECT_EQ(StoredLanguages().count("GERMAN"), 1u);
}

TEST_F(LanguageTest, TheLanguagesListNeitherCopiesNorHidesReservedNames)
{
    CSALanguageContainer languages;
    // The list can be deleted from but not copied; matching that, a listed language gives no
    // NewLike object.
    EXPECT_EQ(languages.Refresh(), 1);
    EXPECT_EQ(languages.CanCopy(), 0);
    EXPECT_EQ(languages.CanDelete(), 1);
    EXPECT_EQ(languages.GetCount(), 3);
    CSALanguage *pGerman = static_cast<CSALanguage *>(languages.FindByName("GERMAN"));
    ASSERT_NE(pGerman, nullptr);
    EXPECT_EQ(pGerman->NewLike(), nullptr);
    // Each image list holds one image.
    EXPECT_EQ(languages.GetLargeImageList()->GetImageCount(), 1);
    EXPECT_EQ(languages.GetSmallImageList()->GetImageCount(), 1);
}

TEST_F(LanguageTest, ListBoxLinesWithCodesAreNameTabCodeWithAStopPastTheLongestName)
{
    CSALanguageContainer languages;
    ASSERT_EQ(languages.Load(0), 0);
    CWnd parent;
    ASSERT_TRUE(parent.Attach(new QWidget, TRUE));
    CListBox list;
    // LBS_SORT sorts the lines; LBS_USETABSTOPS lets the tab between name and code line up in a
    // column.
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_SORT | LBS_USETABSTOPS, CRect(0, 0, 200, 100), &parent, 100));
    CListBox names;
    ASSERT_TRUE(names.Create(WS_CHILD | LBS_SORT, CRect(0, 0, 200, 100), &parent, 101));
    // TRUE asks for name, tab and code; FALSE for the name alone.
    EXPECT_TRUE(languages.FillListBox(&list, TRUE));
    EXPECT_TRUE(languages.FillListBox(&names, FALSE));
    std::vector<std::string> lines, plain;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        lines.push_back(text.GetString());
        // Each line's item data points at the container's language, so it is valid only while
        // `languages` lives.
        auto *pLanguage = reinterpret_cast<CSALanguage *>(list.GetItemData(i));
        ASSERT_NE(pLanguage, nullptr);
        EXPECT_EQ(text, pLanguage->GetName() + "\t" + pLanguage->m_strLangCode);
        // Both boxes sort by name, so index i names the same language in each.
        names.GetText(i, text);
        plain.push_back(text.GetString());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"ENGLISH (US)\tENU", "FRENCH\tFRA", "GERMAN\tDEU"}));
    EXPECT_EQ(plain, (std::vector<std::string>{"ENGLISH (US)", "FRENCH", "GERMAN"}));
    // A single tab stop is set, at a positive pixel position.
    ASSERT_EQ(list.GetTabStopPixels().size(), 1u);
    EXPECT_GT(list.GetTabStopPixels()[0], 0);

    CSALanguageContainer empty;
    CListBox untouched;
    ASSERT_TRUE(untouched.Create(WS_CHILD | LBS_USETABSTOPS, CRect(0, 0, 200, 100), &parent, 102));
    // An empty container still succeeds and adds no line.
    EXPECT_TRUE(empty.FillListBox(&untouched, TRUE));
    EXPECT_EQ(untouched.GetCount(), 0);
}

// ---- Per-language texts ------------------------------------------------------------------------

namespace {
QV3_LANGUAGE TextRecord(const char *code, const char *text)
{
    QV3_LANGUAGE record;
    // Zeroing first leaves every byte past the copied text zero.
    std::memset(&record, 0, sizeof record);
    AfxCopyField(record.code, sizeof record.code, code);
    AfxCopyField(record.name, sizeof record.name, text);
    return record;
}
std::map<std::string, std::string> Texts(CSALanguageTextContainer &texts)
{
    std::map<std::string, std::string> m;
    texts.ForEachItem([&](const CString &strKey, CSAObject *pItem) {
        // Each item's name must equal the key it is stored under.
        EXPECT_EQ(pItem->GetName(), strKey);
        m[strKey.GetString()] = static_cast<CSALanguageText *>(pItem)->m_strText.GetString();
    });
    return m;
}
} // namespace

TEST_F(LanguageTest, TextRecordsAreKeyedByTheirTrimmedCodeAndTheLaterOfTwoWins)
{
    QV3_LANGUAGE records[] = {
        TextRecord(" EN", " first "), TextRecord("   ", "blank code"), TextRecord("DEUX", "long code"),
        TextRecord("DEU", "later"),    TextRecord("EN ", "second"),
    };
    QV3_RESULT block = vlt_test::ResultBlock(records);
    CSALanguageTextContainer texts;
    texts.FillFromRecords(&block);
    EXPECT_EQ(Texts(texts), (std::map<std::string, std::string>{{"EN", "second"}, {"DEU", "later"}}));
}

TEST_F(LanguageTest, TheNamesAndTextsOfAnIndexClassComePerLanguage)
{
    CSALanguageTextContainer names;
    // Class 10's names come one per language, and the class number is sent as the call's classNo
    // argument.
    EXPECT_EQ(names.LoadClassNames(10), 0);
    EXPECT_EQ(Texts(names), (std::map<std::string, std::string>{{"ENU", "INVOICES"}, {"DEU", "*INVOICES"}}));
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_QueryIndexClassNames").at(0).arg("classNo"), "10");

    CSALanguageTextContainer texts;
    // Class 10 gives a single text, keyed by its language.
    EXPECT_EQ(texts.RefreshFor(10), 0);   // the class's text: its first collection, in its language
    EXPECT_EQ(Texts(texts), (std::map<std::string, std::string>{{"ENU", "DWX.CLLCT001"}}));
    CSALanguageTextContainer none;
    // A class without texts loads empty and still returns 0.
    EXPECT_EQ(none.RefreshFor(4), 0);   // a class without texts: empty, no failure
    EXPECT_EQ(none.GetCount(), 0);

    CSALanguageTextContainer unknown;
    // An unknown class returns the server's 6054 and shows it as a message.
    EXPECT_EQ(unknown.RefreshFor(999), 6054);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6054});
}
