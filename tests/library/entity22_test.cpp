// Catalogue objects of type 22 against the real library server: the fields and their defaults
// as the dialog sends them, the optional number with its two texts, the object saved being the
// object opened when one item is opened by several names in turn, copies, and refusals.
#include "library_fixture.h"
#include "support/window_probe.h"

#include "library/SAAccessList.h"
#include "library/SAEntity22.h"
#include "library/SAEntity22Dlg.h"
#include "library/SAEntity23.h"

#include <functional>
#include <memory>

using namespace library_test;

namespace {

using Dlg22 = CSAEntity22Dlg;
using window_probe::Ended;

// Like SentEntity1, but with the record's argument chosen: create passes it as argument 1, update
// as argument 2, since update's argument 1 is the identifier compared later in this file.
QV3_ENTITY22 SentEntity22(const char *pszEntryPoint, size_t nRecordArg)
{
    std::vector<qv3test::Call> calls = qv3test::CallsTo(pszEntryPoint);
    QV3_ENTITY22 record{};
    EXPECT_EQ(calls.size(), 1u) << pszEntryPoint;
    if (calls.size() == 1) {
        const std::vector<uint8_t> &bytes = calls[0].bytes(nRecordArg);
        EXPECT_EQ(bytes.size(), sizeof record);
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    }
    return record;
}

// The object of that name as the server holds it, read through a fresh item.
std::unique_ptr<CSAEntity22> StoredEntity22(const char *pszName)
{
    // Builds an item with number 0 and the given name and ReReads it from the server. A non-zero
    // result fails the test, labelled with the name, and the item is returned anyway.
    auto pItem = std::make_unique<CSAEntity22>(0, pszName);
    EXPECT_EQ(pItem->ReRead(), 0) << pszName;
    return pItem;
}

} // namespace

class Entity22Test : public LibraryTest {
protected:
    // A type-22 object created through the item, as the dialog's OK creates it.
    CString CreateObject(const char *pszName, short nNumber = CSAEntity22::NO_NUMBER, const char *pszText113 = "",
                         const char *pszText146 = "")
    {
        // Creates without a dialog: SetNew(1) picks the create path, item name and name are both
        // set, and the access list is "PUBLIC". Create must return 0 and fill the identifier,
        // which is returned so tests can compare it with what they read back later.
        CSAEntity22 item;
        item.SetNew(1);
        item.m_strItemName = pszName;
        item.SetName(pszName);
        item.m_strAccessList = "PUBLIC";
        item.m_nNumber103 = nNumber;
        item.m_strText113 = pszText113;
        item.m_strText146 = pszText146;
        EXPECT_EQ(item.Create(), 0) << pszName;
        EXPECT_FALSE(item.m_strIdentifier.IsEmpty());
        return item.m_strIdentifier;
    }
};

TEST_F(Entity22Test, ANewObjectIsSentWithItsDefaultsAndItsNameTrimmedWithItsCaseKept)
{
    CSAEntity22 item;
    item.SetNew(1);
    // A new dialog opens with value "0", the switch and the off option checked, and the number box
    // unchecked with its number and first text disabled. OK stays disabled until there is a name
    // and an access list is chosen.
    AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(Dlg22::IDC_VALUE), "0");
        EXPECT_EQ(d.Checked(Dlg22::IDC_SWITCH), BST_CHECKED);
        EXPECT_EQ(d.Checked(Dlg22::IDC_OPTION_OFF), BST_CHECKED);
        EXPECT_EQ(d.Checked(Dlg22::IDC_HAS_NUMBER), BST_UNCHECKED);
        EXPECT_FALSE(d.Enabled(Dlg22::IDC_NUMBER));
        EXPECT_FALSE(d.Enabled(Dlg22::IDC_TEXT113));
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Type(Dlg22::IDC_NAME, "  Monthly Reports ");
        EXPECT_FALSE(d.Enabled(IDOK)) << "no access list yet";
        EXPECT_TRUE(d.ChooseComboText(Dlg22::IDC_ACCESSLIST, "PUBLIC"));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(item.Edit(nullptr), IDOK);
    EXPECT_FALSE(item.IsNewOrCopy());
    EXPECT_FALSE(item.m_strIdentifier.IsEmpty());
    EXPECT_EQ(item.GetName(), "Monthly Reports");
    // The record carries the trimmed name, the chosen list, -1 for the unchecked number, and the
    // switch and option as their checked controls stood.
    const QV3_ENTITY22 sent = SentEntity22("Qv3Adm_CreateEntity22", 1);
    EXPECT_EQ(int(sent.cb), 556);
    EXPECT_EQ(FieldText(sent.itemName, sizeof sent.itemName), "Monthly Reports");
    EXPECT_EQ(FieldText(sent.accessList, sizeof sent.accessList), "PUBLIC");
    EXPECT_EQ(int(sent.number103), -1);
    EXPECT_EQ(int(sent.switch105), 1);
    EXPECT_EQ(int(sent.option109), 0);
    EXPECT_EQ(FieldText(sent.text113, sizeof sent.text113), "");

    // Read back by its trimmed name, the object has the identifier the created item got, the same
    // access list and no number.
    auto pStored = StoredEntity22("Monthly Reports");
    EXPECT_EQ(pStored->m_strIdentifier, item.m_strIdentifier);
    EXPECT_EQ(pStored->m_strAccessList, "PUBLIC");
    EXPECT_EQ(pStored->m_nNumber103, -1);
}

TEST_F(Entity22Test, TheNumberAndItsTextsAreAcceptedOnlyTogether)
{
    struct Case {
        const char *number;   // nullptr: the box stays unchecked
        const char *text113;
        const char *text146;
        bool okEnabled;
        short sentNumber;
    } cases[] = {
        {nullptr, "", "", true, -1},
        {"", "", "", true, 10},   // checking with an empty number sets the spin to 10
        {"42", "Long text", "Short", true, 42},
        {"42", "Long text", "", false, 0},
        {"42", "", "Short", false, 0},
        {"9999", "", "", true, 9999},
        {"0", "", "", true, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        qv3test::ClearCallLog();
        CSAEntity22 item;
        item.SetNew(1);
        // Each case creates under its own name, Numbered0 to Numbered6, so later creates do not
        // meet an earlier one's name.
        const std::string name = "Numbered" + std::to_string(n++);
        bool ok = false;
        AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) {
            d.Type(Dlg22::IDC_NAME, name.c_str());
            d.ChooseComboText(Dlg22::IDC_ACCESSLIST, "PUBLIC");
            if (c.number) {
                d.Click(Dlg22::IDC_HAS_NUMBER);
                // Checking the box puts 10 into the number and enables the first text before
                // anything is typed.
                EXPECT_EQ(d.Text(Dlg22::IDC_NUMBER), "10");
                EXPECT_TRUE(d.Enabled(Dlg22::IDC_TEXT113));
                if (*c.number)
                    d.Type(Dlg22::IDC_NUMBER, c.number);
                d.Type(Dlg22::IDC_TEXT113, c.text113);
                d.Type(Dlg22::IDC_TEXT146, c.text146);
            }
            // OK's state is read rather than assumed. When it is disabled, Cancel closes the
            // dialog and the case checks no create call.
            ok = d.Enabled(IDOK);
            if (ok)
                d.PressOK();
            else
                d.PressCancel();
        });
        // The return value is not checked, since the case decides between OK and Cancel.
        item.Edit(nullptr);
        EXPECT_EQ(ok, c.okEnabled) << name;
        if (!c.okEnabled)
            continue;
        const QV3_ENTITY22 sent = SentEntity22("Qv3Adm_CreateEntity22", 1);
        EXPECT_EQ(int(sent.number103), c.sentNumber) << name;
        EXPECT_EQ(FieldText(sent.text113, sizeof sent.text113), c.text113) << name;
        EXPECT_EQ(FieldText(sent.text146, sizeof sent.text146), c.text146) << name;
    }
}

TEST_F(Entity22Test, UncheckingTheNumberSendsNoneAndEmptiesBothTexts)
{
    // Stores "Ledger" with number 77 and both texts, then opens it by name: the number, the first
    // text and the value all show 77 or its text, and the access list is disabled.
    CreateObject("Ledger", 77, "Ledger text", "LDG");
    CSAEntity22 item(0, "Ledger");
    AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(Dlg22::IDC_NUMBER), "77");
        EXPECT_EQ(d.Text(Dlg22::IDC_TEXT113), "Ledger text");
        EXPECT_EQ(d.Text(Dlg22::IDC_VALUE), "77") << "the server's number for the object";
        EXPECT_FALSE(d.Enabled(Dlg22::IDC_ACCESSLIST)) << "the access list of a stored object is fixed";
        // This click unchecks the box, disabling the first text. The update then carries -1 and
        // both texts empty, and a fresh read of the object confirms -1.
        d.Click(Dlg22::IDC_HAS_NUMBER);
        EXPECT_FALSE(d.Enabled(Dlg22::IDC_TEXT113));
        d.PressOK();
    });
    EXPECT_EQ(item.Edit(nullptr), IDOK);
    const QV3_ENTITY22 sent = SentEntity22("Qv3Adm_UpdateEntity22", 2);
    EXPECT_EQ(int(sent.number103), -1);
    EXPECT_EQ(FieldText(sent.text113, sizeof sent.text113), "");
    EXPECT_EQ(FieldText(sent.text146, sizeof sent.text146), "");
    EXPECT_EQ(StoredEntity22("Ledger")->m_nNumber103, -1);
}

TEST_F(Entity22Test, TypedTextsStayWithinTheirFields)
{
    CSAEntity22 item;
    item.SetNew(1);
    AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) {
        // The controls cut typing: 90 name characters to 80, six digits to four, 40 characters of
        // the first text to 32, and 12 of the second to 8.
        d.Type(Dlg22::IDC_NAME, std::string(90, 'N').c_str());
        EXPECT_EQ(d.Text(Dlg22::IDC_NAME).GetLength(), 80);
        d.Click(Dlg22::IDC_HAS_NUMBER);
        d.Type(Dlg22::IDC_NUMBER, "123456");
        EXPECT_EQ(d.Text(Dlg22::IDC_NUMBER), "1234");
        d.Type(Dlg22::IDC_TEXT113, std::string(40, 'T').c_str());
        EXPECT_EQ(d.Text(Dlg22::IDC_TEXT113).GetLength(), 32);
        d.Type(Dlg22::IDC_TEXT146, "123456789012");
        EXPECT_EQ(d.Text(Dlg22::IDC_TEXT146), "12345678");
        d.PressCancel();
    });
    EXPECT_EQ(item.Edit(nullptr), IDCANCEL);

    // Texts set by code are cut at their fields, each field keeping its NUL.
    CSAEntity22 code;
    // BuildEntity22Record cuts values set without a dialog: 200 name characters to 80, the
    // 19-character list to 17 with a NUL at index 17, and 500 kept characters to 400.
    code.m_strItemName = CString(std::string(200, 'x').c_str());
    code.m_strAccessList = "ACCESSLISTOF20CHARS";
    code.m_strKeptText = CString(std::string(500, 'k').c_str());
    const QV3_ENTITY22 record = code.BuildEntity22Record();
    EXPECT_EQ(FieldText(record.itemName, sizeof record.itemName).size(), 80u);
    EXPECT_EQ(FieldText(record.accessList, sizeof record.accessList), "ACCESSLISTOF20CHA");
    EXPECT_EQ(record.accessList[17], '\0');
    EXPECT_EQ(FieldText(record.keptText, sizeof record.keptText).size(), 400u);
}

// The access list is typed into an editable combo box: a name longer than the record holds is
// refused with its message and the cursor in the field (never cut to the name of another list);
// a name of no access list is refused by the server (7366). Nothing is stored either way, and
// the dialog stays open with what was typed.
TEST_F(Entity22Test, AnAccessListThatIsTooLongOrMissingIsRefusedWithItsMessage)
{
    struct Case {
        const char *typed;
        std::vector<int> messages;
        bool sent;
    } cases[] = {
        {"AVERYLONGACCESSLISTNAME", {CSAEntity22::MSG_ACCESSLIST_TOO_LONG}, false},
        {"NOSUCH", {7366}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        CSAEntity22 item;
        item.SetNew(1);
        qv3test::ClearCallLog();
        AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) {
            d.Type(Dlg22::IDC_NAME, "Refused");
            d.Type(Dlg22::IDC_ACCESSLIST, c.typed);
            EXPECT_EQ(d.Text(Dlg22::IDC_ACCESSLIST), c.typed) << "the whole text is kept";
            d.PressOK();
            // Exactly one message must be shown. For the refused-before-sending case its arguments
            // are the typed text and "17", and the focus is back in the combo box.
            const std::vector<vlt_test::ShownMessage> shown = TakeMessages();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(int(shown[0].noted), c.messages[0]);
            if (!c.sent) {
                EXPECT_EQ(shown[0].arg1, c.typed);
                EXPECT_EQ(shown[0].arg2, "17");
                EXPECT_EQ(d.FocusID(), int(Dlg22::IDC_ACCESSLIST));
            }
            EXPECT_FALSE(Ended(d));
            EXPECT_EQ(d.Text(Dlg22::IDC_ACCESSLIST), c.typed);
            d.PressCancel();
        });
        EXPECT_EQ(item.Edit(nullptr), IDCANCEL);
        EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateEntity22").size(), c.sent ? 1u : 0u);
        // A fresh load per case shows that no object named "Refused" was stored.
        CSAEntity22Container items;
        ASSERT_EQ(items.Load(), 0);
        EXPECT_EQ(items.FindByName("Refused"), nullptr);
    }
}

TEST_F(Entity22Test, AnItemOpenedByAnotherNameSavesTheObjectOfThatName)
{
    // The Open-by-name dialog reuses one item for every name typed into it: the identifier of
    // the object it named before must not stand for the new name.
    const CString first = CreateObject("First");
    const CString second = CreateObject("Second");
    // The first Edit on "First" is cancelled and leaves First's identifier in the item.
    CSAEntity22 prototype(0, "First");
    AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) { d.PressCancel(); });
    EXPECT_EQ(prototype.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(prototype.m_strIdentifier, first);

    // After SetName the next Edit must look up the new name's identifier: update's argument 1 is
    // Second's, the renamed object keeps it, and First keeps its own.
    prototype.SetName("Second");
    AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(Dlg22::IDC_NAME), "Second");
        d.Type(Dlg22::IDC_NAME, "Second renamed");
        d.PressOK();
    });
    EXPECT_EQ(prototype.Edit(nullptr), IDOK);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_UpdateEntity22").at(0).arg(1), std::string(second.GetString()));
    EXPECT_EQ(StoredEntity22("Second renamed")->m_strIdentifier, second);
    EXPECT_EQ(StoredEntity22("First")->m_strIdentifier, first) << "the object opened before is untouched";
}

TEST_F(Entity22Test, AnObjectNoLongerListedIsReportedAndNeitherOpenedNorDeleted)
{
    CSAEntity22 gone(0, "No such object");
    // Even with an identifier already set, Edit finds no such name, returns -1 and shows 8531.
    gone.m_strIdentifier = "A000000000000001";   // left from an earlier name
    EXPECT_EQ(gone.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8531});
    CSAEntity22 missing(0, "No such object");
    qv3test::ClearCallLog();
    // Delete reports the same missing object with -1 and 8531 and makes no delete call.
    EXPECT_EQ(missing.Delete(), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8531});
    EXPECT_EQ(CallCount("Qv3Adm_DeleteEntity22"), 0u);
}

TEST_F(Entity22Test, ACopyGetsANewNameAndIdentifierAndTheSourceStays)
{
    // The copy's dialog is scripted before NewLike because NewLike opens it. It shows an empty
    // name, value "0", an enabled access list and the source's number 5.
    const CString source = CreateObject("Template", 5, "Five", "V");
    CSAEntity22Container items;
    ASSERT_EQ(items.Load(), 0);
    CSAObject *pSource = items.FindByName("Template");
    ASSERT_NE(pSource, nullptr);
    AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(Dlg22::IDC_NAME), "");
        EXPECT_EQ(d.Text(Dlg22::IDC_VALUE), "0");
        EXPECT_TRUE(d.Enabled(Dlg22::IDC_ACCESSLIST));
        EXPECT_EQ(d.Text(Dlg22::IDC_NUMBER), "5");
        d.Type(Dlg22::IDC_NAME, "Template copy");
        d.PressOK();
    });
    // The unique_ptr owns the copy NewLike returns. The copy's identifier differs from the
    // source's, the stored copy has number 5 and "Five", and the source keeps its identifier.
    std::unique_ptr<CSAObject> pCopy(pSource->NewLike());
    ASSERT_NE(pCopy, nullptr);
    auto *pEntity = static_cast<CSAEntity22 *>(pCopy.get());
    EXPECT_NE(pEntity->m_strIdentifier, source);
    auto pStored = StoredEntity22("Template copy");
    EXPECT_EQ(pStored->m_nNumber103, 5);
    EXPECT_EQ(pStored->m_strText113, "Five");
    EXPECT_EQ(StoredEntity22("Template")->m_strIdentifier, source);
}

TEST_F(Entity22Test, ARefusedSaveKeepsTheDialogOpenAndTheStoredObjectAsItWas)
{
    CreateObject("Kept");
    CSAEntity22 item(0, "Kept");
    // The next update fails with 6062, reason 105. Only 6062 is shown, the dialog keeps the typed
    // name, and after Cancel the item is still named "Kept".
    qv3test::FailNext("Qv3Adm_UpdateEntity22", {.result = 6062, .rc = 6062, .reason = 105});
    AfxTestExpectModal(Dlg22::IDD, [&](CModalDriver &d) {
        d.Type(Dlg22::IDC_NAME, "Changed");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6062});
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(d.Text(Dlg22::IDC_NAME), "Changed");
        d.PressCancel();
    });
    EXPECT_EQ(item.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(item.GetName(), "Kept");
    // The result is discarded: the ReRead check inside StoredEntity22 alone proves the object is
    // still stored as "Kept".
    StoredEntity22("Kept");
}

TEST_F(Entity22Test, DeleteTakesTheObjectOffTheServer)
{
    CreateObject("Doomed");
    CSAEntity22Container items;
    ASSERT_EQ(items.Load(), 0);
    // The item is found by the identifier a fresh read gives. Delete returns 0, and a new load no
    // longer finds the name.
    auto *pItem = items.FindByIdentifier(StoredEntity22("Doomed")->m_strIdentifier);
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->Delete(), 0);
    CSAEntity22Container after;
    ASSERT_EQ(after.Load(), 0);
    EXPECT_EQ(after.FindByName("Doomed"), nullptr);
}

// An object that an object list (type 23) holds is not deleted: the message names the object
// and the list, in the words of their kinds (not the logon's user ID).
TEST_F(Entity22Test, ADeleteRefusedWhileAnObjectListHoldsItNamesThatList)
{
    CSAEntity22Container items;
    ASSERT_EQ(items.Load(), 0);
    auto *pItem = items.FindByIdentifier("A000000000000001");   // "Contracts", held by "Archive"
    ASSERT_NE(pItem, nullptr);
    // Drains earlier messages so that only the refused delete's are checked by ExpectInUseMessage.
    TakeMessages();
    // Delete must return 6064, and the stored object must still have the same identifier
    // afterwards.
    EXPECT_EQ(pItem->Delete(), 6064);
    ExpectInUseMessage(22, "Contracts", 23, "Archive");
    EXPECT_EQ(StoredEntity22("Contracts")->m_strIdentifier, "A000000000000001") << "still there";
}

TEST_F(Entity22Test, TheAccessListChoiceHoldsEveryListByNameAndNoItemOfTheReleasedLists)
{
    CWnd parent;
    // The combo box needs a parent window, built here around a new QWidget.
    ASSERT_TRUE(parent.Attach(new QWidget, TRUE));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &parent, 101));
    // LoadAccessLists must return 0 and add one line per loaded access list, "PUBLIC" among them,
    // with item data 0 on every line.
    ASSERT_EQ(sa_entity::LoadAccessLists(combo), 0);
    CSAAccessListContainer lists;
    ASSERT_EQ(lists.Load(), 0);
    ASSERT_GT(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCount(), lists.GetCount());
    EXPECT_GE(combo.FindStringExact(-1, "PUBLIC"), 0);
    for (int i = 0; i < combo.GetCount(); ++i)
        EXPECT_EQ(combo.GetItemData(i), DWORD_PTR(0)) << "line " << i;
}

// A list that fails while an object's identifier is looked up has shown its own message; the
// object is not said to be missing (8531 / 8532), since it may well be there.
TEST_F(Entity22Test, AListFailingDuringTheIdentifierLookUpShowsOnlyItsOwnMessage)
{
    struct Case {
        const char *pszEntry;
        std::function<std::unique_ptr<CSAObject>()> make;
    } cases[] = {
        {"Qv3Adm_QueryEntity22List", [] { return std::unique_ptr<CSAObject>(new CSAEntity22(0, "Contracts")); }},
        {"Qv3Adm_QueryEntity23List", [] { return std::unique_ptr<CSAObject>(new CSAEntity23(0, "Archive")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszEntry);
        std::unique_ptr<CSAObject> pItem = c.make();
        // Drains messages left from the previous case so that Edit's -1 must come with exactly
        // 6288 and nothing else.
        TakeMessageNumbers();
        qv3test::FailNext(c.pszEntry, {.result = 6288, .rc = 6288});
        EXPECT_EQ(pItem->Edit(nullptr), -1);
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6288});
    }
}
