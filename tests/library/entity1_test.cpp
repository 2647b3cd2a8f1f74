// Catalogue objects of type 1 against the real library server: create and change through the
// dialog, the text gate of privilege 111, the re-read before the dialog, and the refused
// delete.
#include "library_fixture.h"
#include "support/window_probe.h"

#include "library/SAEntity1.h"
#include "library/SAEntity1Dlg.h"

#include <map>
#include <memory>
#include <utility>

using namespace library_test;

namespace {

using Dlg1 = CSAEntity1Dlg;

// name -> (number, text) of every type-1 object on the server.
std::map<std::string, std::pair<int, std::string>> StoredEntities1()
{
    // Reads every type-1 object from the server. A non-zero Load result fails the test, but the
    // map is still built from whatever the container holds, so the callers' lookups report their
    // own failures.
    CSAEntity1Container entities;
    EXPECT_EQ(entities.Load(), 0);
    std::map<std::string, std::pair<int, std::string>> stored;
    // Keyed by the container's key string. The static_cast relies on every item of this container
    // being a CSAEntity1.
    entities.ForEachItem([&](const CString &strKey, CSAObject *pItem) {
        auto *pEntity = static_cast<CSAEntity1 *>(pItem);
        stored[strKey.GetString()] = {pEntity->m_nEntityNumber, pEntity->m_strText.GetString()};
    });
    return stored;
}

// Returns the record passed as argument 1 of the one logged call to the entry point. With no call
// or several calls the test fails and the record stays zero-filled from the value-initialisation
// below.
QV3_ENTITY1 SentEntity1(const char *pszEntryPoint)
{
    std::vector<qv3test::Call> calls = qv3test::CallsTo(pszEntryPoint);
    QV3_ENTITY1 record{};
    EXPECT_EQ(calls.size(), 1u) << pszEntryPoint;
    if (calls.size() == 1) {
        const std::vector<uint8_t> &bytes = calls[0].bytes(1);
        EXPECT_EQ(bytes.size(), sizeof record);
        // std::min keeps a payload of the wrong size from copying past either buffer; a short
        // payload leaves the rest of the record zero.
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    }
    return record;
}

using window_probe::Ended;

} // namespace

class Entity1Test : public LibraryTest {};

TEST_F(Entity1Test, ANewObjectIsCreatedWithItsNameTrimmedAndItsCaseKept)
{
    CSAEntity1 entity;
    // SetNew(1) sends Edit down the create path, which the test confirms when IsNew turns false
    // after OK.
    entity.SetNew(1);
    // The modal script is registered before Edit so that it runs once Edit opens the dialog. OK
    // starts disabled and stays so while the name is only blanks.
    AfxTestExpectModal(CSAEntity1Dlg::IDD, [&](CModalDriver &d) {
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Type(Dlg1::IDC_NAME, "    ");
        EXPECT_FALSE(d.Enabled(IDOK)) << "blanks are no name";
        d.Type(Dlg1::IDC_NAME, " Memo01 ");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Type(Dlg1::IDC_TEXT, "  Notes of the week ");
        d.PressOK();
    });
    EXPECT_EQ(entity.Edit(nullptr), IDOK);
    EXPECT_FALSE(entity.IsNew());
    // Exactly one create call must be logged. The record carries the name and text without their
    // surrounding blanks and number 0, and the stored object then shows a non-zero number.
    QV3_ENTITY1 sent = SentEntity1("Qv3Adm_CreateEntity1");
    EXPECT_EQ(sent.cb, 56);
    EXPECT_EQ(sent.number, 0);
    EXPECT_EQ(FieldText(sent.name, sizeof sent.name), "Memo01");
    EXPECT_EQ(FieldText(sent.text, sizeof sent.text), "Notes of the week");
    auto stored = StoredEntities1();
    ASSERT_EQ(stored.count("Memo01"), 1u);
    EXPECT_EQ(stored["Memo01"].second, "Notes of the week");
    EXPECT_NE(stored["Memo01"].first, 0) << "the server numbers it";
}

TEST_F(Entity1Test, ANameInUseKeepsTheDialogOpenWithTheTypedValues)
{
    CSAEntity1 entity;
    entity.SetNew(1);
    AfxTestExpectModal(CSAEntity1Dlg::IDD, [&](CModalDriver &d) {
        // "DOC" is already stored, so OK must show message 6057 alone and leave the dialog open
        // with both typed values; Cancel then makes Edit return IDCANCEL and the item stays new.
        d.Type(Dlg1::IDC_NAME, "DOC");
        d.Type(Dlg1::IDC_TEXT, "other");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6057});
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(d.Text(Dlg1::IDC_NAME), "DOC");
        EXPECT_EQ(d.Text(Dlg1::IDC_TEXT), "other");
        d.PressCancel();
    });
    EXPECT_EQ(entity.Edit(nullptr), IDCANCEL);
    EXPECT_TRUE(entity.IsNew());
}

TEST_F(Entity1Test, AStoredObjectChangesItsTextOnlyWithPrivilege111)
{
    // The number and text of "DOC" before both runs; at() throws if the object is missing.
    const auto before = StoredEntities1().at("DOC");
    struct Case {
        const char *privileges;
        bool textEditable;
    } cases[] = {{"111", true}, {"112", false}};
    // Two runs on the same stored object: with "111" the text is editable, with "112" it is
    // read-only. The call log is cleared each run so SentEntity1 sees only that run's update.
    for (const Case &c : cases) {
        UserPrivileges(c.privileges);
        qv3test::ClearCallLog();
        CSAEntity1 entity(0, "DOC");
        std::string shown;
        AfxTestExpectModal(CSAEntity1Dlg::IDD, [&](CModalDriver &d) {
            // Captures the text the dialog opened with, which the read-only run must send back
            // unchanged.
            shown = d.Text(Dlg1::IDC_TEXT).GetString();
            // The read-only name is shown as such and does not take the first focus: the
            // text does when it can be changed, else OK.
            EXPECT_TRUE(d.Item(Dlg1::IDC_NAME)->GetStyle() & ES_READONLY);
            EXPECT_EQ(bool(d.Item(Dlg1::IDC_TEXT)->GetStyle() & ES_READONLY), !c.textEditable);
            EXPECT_EQ(d.FocusID(), c.textEditable ? int(Dlg1::IDC_TEXT) : int(IDOK)) << c.privileges;
            d.Type(Dlg1::IDC_NAME, "RENAMED");
            EXPECT_EQ(d.Text(Dlg1::IDC_NAME), "DOC") << "the name of a stored object never changes";
            d.Type(Dlg1::IDC_TEXT, " Changed text ");
            EXPECT_EQ(d.Text(Dlg1::IDC_TEXT) == " Changed text ", c.textEditable) << c.privileges;
            EXPECT_TRUE(d.Enabled(IDOK));
            d.PressOK();
        });
        EXPECT_EQ(entity.Edit(nullptr), IDOK) << c.privileges;
        QV3_ENTITY1 sent = SentEntity1("Qv3Adm_UpdateEntity1");
        EXPECT_EQ(FieldText(sent.name, sizeof sent.name), "DOC");
        EXPECT_EQ(sent.number, before.first) << "the number stays the one read";
        // Edited text arrives trimmed. Otherwise the record carries the text shown at opening.
        EXPECT_EQ(FieldText(sent.text, sizeof sent.text), c.textEditable ? "Changed text" : shown) << c.privileges;
    }
    // The "112" run resent the text stored by the "111" run, so the store ends with "Changed text"
    // under the number read at the start.
    EXPECT_EQ(StoredEntities1().at("DOC"), std::make_pair(before.first, std::string("Changed text")));
}

TEST_F(Entity1Test, AnObjectNoLongerListedOpensNothing)
{
    // Edit returns -1 without opening a dialog and shows message 2191 alone.
    CSAEntity1 entity(0, "doc");   // names are compared exactly
    EXPECT_EQ(entity.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{2191});
    // The list query fails once with result 6288; Edit again returns -1 and exactly one message is
    // shown.
    qv3test::FailNext("Qv3Adm_QueryEntity1List", {.result = 6288});
    CSAEntity1 failed(0, "DOC");
    EXPECT_EQ(failed.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
}

TEST_F(Entity1Test, DeleteIsRefusedAndTheObjectStays)
{
    CSAEntity1Container entities;
    // Refresh returns 1 here, and the container allows neither delete nor copy; NewLike returns
    // nullptr for the stored object.
    EXPECT_EQ(entities.Refresh(), 1);
    EXPECT_EQ(entities.CanDelete(), 0);
    EXPECT_EQ(entities.CanCopy(), 0);
    CSAObject *pDoc = entities.FindByName("DOC");
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->NewLike(), nullptr);
    qv3test::ClearCallLog();
    // Delete must return non-zero, show only MSG_NOT_DELETED and make no server call, which the
    // empty log after the clear proves.
    EXPECT_NE(pDoc->Delete(), 0) << "nothing may be reported deleted that was not";
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{CSAEntity1::MSG_NOT_DELETED});
    EXPECT_TRUE(qv3test::CallLog().empty());
    EXPECT_EQ(StoredEntities1().count("DOC"), 1u);
}

TEST_F(Entity1Test, ARefusedUpdateKeepsTheDialogOpenWithTheTypedTextAndTheStoredTextAsItWas)
{
    const auto before = StoredEntities1().at("DOC");
    CSAEntity1 entity(0, "DOC");
    // The next update fails with result and rc 6062 and reason 111. Only 6062 is shown, the dialog
    // keeps the typed text, and after Cancel the stored number and text equal those read at the
    // start.
    qv3test::FailNext("Qv3Adm_UpdateEntity1", {.result = 6062, .rc = 6062, .reason = 111});
    AfxTestExpectModal(CSAEntity1Dlg::IDD, [&](CModalDriver &d) {
        d.Type(Dlg1::IDC_TEXT, "Changed text");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6062});
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(d.Text(Dlg1::IDC_TEXT), "Changed text");
        d.PressCancel();
    });
    EXPECT_EQ(entity.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(StoredEntities1().at("DOC"), before);
}
