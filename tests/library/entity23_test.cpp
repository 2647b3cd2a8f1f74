// Catalogue objects of type 23 against the real library server: the ordered members as the
// dialog sends them (with duplicates, moves and removals), the record's member entries, the
// fixed members of a stored object, a member deleted meanwhile, and the object saved being the
// object opened.
#include "library_fixture.h"
#include "support/object_probe.h"
#include "support/window_probe.h"

#include "library/SAEntity23.h"
#include "library/SAEntity23Dlg.h"

#include <algorithm>
#include <memory>

using namespace library_test;

namespace {

using Dlg23 = CSAEntity23Dlg;
using window_probe::Ended;

std::unique_ptr<CSAEntity23> StoredEntity23(const char *pszName)
{
    // Reads the stored type-23 object of that name back from the server; a failed ReRead is
    // reported as a test failure, but the object is still returned so the calling test keeps
    // running.
    auto pItem = std::make_unique<CSAEntity23>(0, pszName);
    EXPECT_EQ(pItem->ReRead(), 0) << pszName;
    return pItem;
}

std::vector<std::string> Members(const CSAEntity23 &item)
{
    // Copies the member identifiers into std::strings so gtest can compare whole vectors and print
    // both on a mismatch; order and duplicates are kept as stored.
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < item.m_arrMembers.GetSize(); ++i)
        out.emplace_back(item.m_arrMembers[i].GetString());
    return out;
}

// The number of members the last call's record carried. The array it pointed at was freed
// after the call: which members were sent is read back from the server.
size_t SentMemberCount(const char *pszEntryPoint, size_t nRecordArg)
{
    // Exactly one logged call to that entry point is expected; with none the count is 0, which
    // also fails any count check, and with several the last one is read.
    std::vector<qv3test::Call> calls = qv3test::CallsTo(pszEntryPoint);
    EXPECT_EQ(calls.size(), 1u);
    if (calls.empty())
        return 0;
    // nRecordArg picks the argument whose logged bytes hold the record: 1 for a create and 2 for
    // an update in the tests below.
    const std::vector<uint8_t> &bytes = calls.back().bytes(nRecordArg);
    EXPECT_EQ(bytes.size(), sizeof(QV3_ENTITY23));
    QV3_ENTITY23 record{};
    // The copy is clamped to the record's size so a short or long log entry never overruns
    // `record`; a size mismatch is reported by the check above instead.
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    // cb must carry the record's own size, so a record built for another layout shows up here
    // before its member count is trusted.
    EXPECT_EQ(int(record.cb), int32_t(sizeof(QV3_ENTITY23)));
    return record.memberCount;
}

} // namespace

// Each test starts with three public type-22 objects, Alpha, Beta and Gamma, created on the
// server; their identifiers are kept by name because stored members are identifiers while the
// dialog shows names.
class Entity23Test : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            m_ids[name] = Create22(name);
    }
    CString Create22(const char *pszName)
    {
        // A public type-22 object named pszName; the identifier the server assigned is returned,
        // and a failed Create is reported with the identifier returned as it stands.
        CSAEntity22 item;
        item.SetNew(1);
        item.m_strItemName = pszName;
        item.SetName(pszName);
        item.m_strAccessList = "PUBLIC";
        EXPECT_EQ(item.Create(), 0) << pszName;
        return item.m_strIdentifier;
    }
    // Only names created in SetUp give an identifier; the map's operator[] adds an empty entry for
    // any other name.
    std::string Id(const char *pszName) { return m_ids[pszName].GetString(); }
    // Index of the available entry of that name (the list is sorted).
    static int Available(CModalDriver &d, const char *pszName)
    {
        // Searching by text keeps the tests free of the sort order; a name not found fails the
        // test and index 0 is used so the dialog steps can still run.
        std::vector<CString> items = d.Items(Dlg23::IDC_AVAILABLE);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == pszName)
                return int(i);
        ADD_FAILURE() << pszName;
        return 0;
    }
    // Adds the available object of that name before the selected member (or at the end).
    static void Add(CModalDriver &d, const char *pszName)
    {
        // IDC_ADD adds the available entry that is selected, so the click on the list must come
        // first.
        d.ClickListItem(Dlg23::IDC_AVAILABLE, Available(d, pszName));
        d.Click(Dlg23::IDC_ADD);
    }
    // A new object of those members, in order, through the dialog.
    void CreateList(const char *pszName, std::initializer_list<const char *> members)
    {
        CSAEntity23 item;
        item.SetNew(1);
        // The expectation is registered before Edit runs the modal dialog; the lambda then drives
        // the dialog once Edit opens it.
        AfxTestExpectModal(Dlg23::IDD, [&](CModalDriver &d) {
            d.Type(Dlg23::IDC_NAME, pszName);
            d.ChooseComboText(Dlg23::IDC_ACCESSLIST, "PUBLIC");
            // A new object's switch starts unchecked, so this single click leaves it checked.
            d.Click(Dlg23::IDC_SWITCH);   // checked: sends 1
            for (const char *m : members) {
                // With the last member selected, Add puts the new member just before it; for the
                // first member nothing is chosen yet and the member simply goes in.
                if (!d.Items(Dlg23::IDC_CHOSEN).empty())
                    d.ClickListItem(Dlg23::IDC_CHOSEN, int(d.Items(Dlg23::IDC_CHOSEN).size()) - 1);
                Add(d, m);
                // Add inserts before the selection: move the new member to the end.
                while (d.Selection(Dlg23::IDC_CHOSEN) != std::vector<int>{int(d.Items(Dlg23::IDC_CHOSEN).size()) - 1})
                    d.Click(Dlg23::IDC_DOWN);
            }
            d.PressOK();
        });
        EXPECT_EQ(item.Edit(nullptr), IDOK) << pszName;
    }
    // Type-22 object name to the identifier the server gave it in SetUp.
    std::map<std::string, CString> m_ids;
};

TEST_F(Entity23Test, MembersAreSentInTheOrderShownWithDuplicatesMovesAndRemovals)
{
    CSAEntity22Container objects;
    ASSERT_EQ(objects.Load(), 0);
    // Compared below with the dialog's available list after sorting it, so the dialog must offer
    // exactly these names.
    const std::vector<std::string> listed = vlt_test::Names(objects);   // every type-22 object, by name
    CSAEntity23 item;
    item.SetNew(1);
    AfxTestExpectModal(Dlg23::IDD, [&](CModalDriver &d) {
        // With no name and no member, OK starts disabled.
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_EQ(d.Checked(Dlg23::IDC_SWITCH), BST_UNCHECKED) << "only a stored object or a copy sets the switch";
        // The blanks typed around the name are trimmed when the object is saved, as the GetName
        // check below shows.
        d.Type(Dlg23::IDC_NAME, "  Quarterly Set ");
        d.ChooseComboText(Dlg23::IDC_ACCESSLIST, "PUBLIC");
        EXPECT_FALSE(d.Enabled(IDOK)) << "no member yet";
        Add(d, "Alpha");   // Alpha
        EXPECT_TRUE(d.Enabled(IDOK));
        // The added member becomes the selected one, so each later Add lands in front of the
        // previous addition.
        Add(d, "Beta");    // Beta Alpha (before the selected Alpha)
        Add(d, "Gamma");   // Gamma Beta Alpha
        Add(d, "Gamma");   // Gamma Gamma Beta Alpha
        EXPECT_EQ(d.Items(Dlg23::IDC_CHOSEN), (std::vector<CString>{"Gamma", "Gamma", "Beta", "Alpha"}));
        std::vector<std::string> available;
        for (const CString &strName : d.Items(Dlg23::IDC_AVAILABLE))
            available.emplace_back(strName.GetString());
        std::sort(available.begin(), available.end());
        EXPECT_EQ(available, listed) << "Add copies: the objects stay available";
        d.ClickListItem(Dlg23::IDC_CHOSEN, 3);
        d.Click(Dlg23::IDC_UP);   // Gamma Gamma Alpha Beta
        d.Click(Dlg23::IDC_UP);   // Gamma Alpha Gamma Beta
        // Down on the first entry swaps it with the one below it.
        d.ClickListItem(Dlg23::IDC_CHOSEN, 0);
        d.Click(Dlg23::IDC_DOWN);   // Alpha Gamma Gamma Beta
        d.ClickListItem(Dlg23::IDC_CHOSEN, 2);
        // Removes only the selected one of the two Gammas; the other duplicate stays.
        d.Click(Dlg23::IDC_REMOVE);   // Alpha Gamma Beta
        EXPECT_EQ(d.Items(Dlg23::IDC_CHOSEN), (std::vector<CString>{"Alpha", "Gamma", "Beta"}));
        d.PressOK();
    });
    EXPECT_EQ(item.Edit(nullptr), IDOK);
    EXPECT_EQ(item.GetName(), "Quarterly Set");
    // Three members go out in the create record: the removed duplicate is never sent.
    EXPECT_EQ(SentMemberCount("Qv3Adm_CreateEntity23", 1), 3u);

    auto pStored = StoredEntity23("Quarterly Set");
    EXPECT_EQ(pStored->m_strIdentifier, item.m_strIdentifier);
    // Stored members are identifiers, in the dialog's final order Alpha, Gamma, Beta.
    EXPECT_EQ(Members(*pStored), (std::vector<std::string>{Id("Alpha"), Id("Gamma"), Id("Beta")}));
    EXPECT_EQ(pStored->m_nChoice53, CSAEntity23::CHOICE_OFF) << "an untouched switch sends 2";
    EXPECT_EQ(pStored->m_strAccessList, "PUBLIC");
}

TEST_F(Entity23Test, TheRecordCarriesTheMembersAsZeroFilledEntriesOf17Bytes)
{
    // The record size of 468 depends on the 8-byte `members` pointer, so the test compiles only
    // where both hold.
    static_assert(sizeof(void *) == 8 && sizeof(QV3_ENTITY23) == 468, "the member pointer is 8 bytes wide");
    CSAEntity23 item;
    // Forty characters, of which the list name field keeps 30, as checked below.
    item.m_strListName = CString(std::string(40, 'L').c_str());
    item.m_strAccessList = "PUBLIC";
    item.m_nChoice53 = CSAEntity23::CHOICE_ON;
    item.m_nKeptValue = 7;
    // A duplicate A1 and a 22-character identifier: each entry is 17 bytes, so the long one is cut
    // to its first 16 characters with the terminating NUL kept.
    for (const char *m : {"A1", "A000000000000002", "A1", "AN_IDENTIFIER_TOO_LONG"})
        item.m_arrMembers.Add(m);
    const SAEntity23Record built = item.BuildEntity23Record();
    EXPECT_EQ(int(built.record.cb), 468);
    EXPECT_EQ(FieldText(built.record.listName, sizeof built.record.listName).size(), 30u);
    EXPECT_EQ(int(built.record.choice53), 1);
    EXPECT_EQ(int(built.record.keptValue), 7);
    ASSERT_EQ(int(built.record.memberCount), 4);
    // built.members owns the entry buffer of 4 × 17 = 68 bytes, and record.members points into it,
    // so the record is usable only while `built` lives.
    ASSERT_EQ(built.members.size(), 4u * 17);
    EXPECT_EQ(static_cast<const char *>(built.record.members), built.members.data());
    EXPECT_EQ(FieldText(built.record.members, 17), "A1");
    EXPECT_EQ(FieldText(built.record.members + 17, 17), "A000000000000002");
    EXPECT_EQ(FieldText(built.record.members + 34, 17), "A1");
    EXPECT_EQ(FieldText(built.record.members + 51, 17), "AN_IDENTIFIER_TO") << "cut at its field, NUL kept";
    // Bytes 2 to 16 of entry 0, after the text "A1", must all be zero.
    for (size_t i = 2; i < 17; ++i)
        EXPECT_EQ(built.record.members[i], '\0') << "entry 0 is zero-filled past its text";

    CSAEntity23 read;
    // Reading the built record back gives the same members, duplicate and cut entry included, and
    // the same kept value.
    read.ReadRecord(&built.record);
    EXPECT_EQ(Members(read), (std::vector<std::string>{"A1", "A000000000000002", "A1", "AN_IDENTIFIER_TO"}));
    EXPECT_EQ(read.m_nKeptValue, 7);

    CSAEntity23 none;
    // With no members, the record's member pointer is null rather than pointing at an empty
    // buffer.
    EXPECT_EQ(static_cast<const char *>(none.BuildEntity23Record().record.members), nullptr);
}

TEST_F(Entity23Test, AStoredObjectShowsItsMembersInOrderAndKeepsThemFixed)
{
    CreateList("Fixed", {"Gamma", "Alpha", "Beta"});
    EXPECT_EQ(Members(*StoredEntity23("Fixed")), (std::vector<std::string>{Id("Gamma"), Id("Alpha"), Id("Beta")}));
    // Clearing the log leaves only the update call for SentMemberCount to find.
    qv3test::ClearCallLog();
    CSAEntity23 item(0, "Fixed");
    AfxTestExpectModal(Dlg23::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(Dlg23::IDC_CHOSEN), (std::vector<CString>{"Gamma", "Alpha", "Beta"}));
        EXPECT_EQ(d.Text(Dlg23::IDC_NAME), "Fixed");
        // A stored object's access list and member buttons are disabled; only the name is changed
        // here.
        EXPECT_FALSE(d.Enabled(Dlg23::IDC_ACCESSLIST));
        for (int id : {Dlg23::IDC_ADD, Dlg23::IDC_REMOVE, Dlg23::IDC_UP, Dlg23::IDC_DOWN})
            EXPECT_FALSE(d.Enabled(id)) << id;
        // CreateList clicked the switch, so the stored object shows it checked.
        EXPECT_EQ(d.Checked(Dlg23::IDC_SWITCH), BST_CHECKED);
        d.Type(Dlg23::IDC_NAME, "Fixed renamed");
        d.PressOK();
    });
    EXPECT_EQ(item.Edit(nullptr), IDOK);
    // The update record is argument 2 and still carries all three members, though none of them
    // could be changed.
    EXPECT_EQ(SentMemberCount("Qv3Adm_UpdateEntity23", 2), 3u);
    auto pStored = StoredEntity23("Fixed renamed");
    EXPECT_EQ(Members(*pStored), (std::vector<std::string>{Id("Gamma"), Id("Alpha"), Id("Beta")}));
    // The rename keeps the identifier: the stored object was updated, not created anew.
    EXPECT_EQ(pStored->m_strIdentifier, item.m_strIdentifier);
}

TEST_F(Entity23Test, AMemberDeletedMeanwhileIsReportedAndNeverSaved)
{
    CSAEntity23 item;
    item.SetNew(1);
    AfxTestExpectModal(Dlg23::IDD, [&](CModalDriver &d) {
        d.Type(Dlg23::IDC_NAME, "Dangling");
        d.ChooseComboText(Dlg23::IDC_ACCESSLIST, "PUBLIC");
        Add(d, "Beta");
        // Alpha is added before the selected Beta, so the chosen list is Alpha, Beta.
        Add(d, "Alpha");
        // Another administrator deletes Beta while the dialog is open.
        CSAEntity22 beta(0, "Beta");
        // The deletion goes straight to the server while the dialog stays open.
        EXPECT_EQ(beta.Delete(), 0);
        // Cleared so the call count below sees only what OK does.
        qv3test::ClearCallLog();
        d.PressOK();
        // OK checks the members before sending: message 8531 is shown, no create call is made and
        // the dialog stays open.
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8531});
        EXPECT_EQ(CallCount("Qv3Adm_CreateEntity23"), 0u);
        EXPECT_FALSE(Ended(d));
        // Without it the object saves.
        d.ClickListItem(Dlg23::IDC_CHOSEN, 1);
        d.Click(Dlg23::IDC_REMOVE);
        d.PressOK();
        EXPECT_TRUE(Ended(d));
    });
    EXPECT_EQ(item.Edit(nullptr), IDOK);
    EXPECT_EQ(Members(*StoredEntity23("Dangling")), std::vector<std::string>{Id("Alpha")});

    // The server itself refuses an identifier that names no type-22 object.
    CSAEntity23 direct;
    direct.SetNew(1);
    direct.m_strListName = "Direct";
    direct.m_strAccessList = "PUBLIC";
    // Built without the dialog, so Beta's now deleted identifier reaches the server unchecked.
    direct.m_arrMembers.Add(m_ids["Beta"]);
    const SAEntity23Record built = direct.BuildEntity23Record();
    CSAApiContext ctx;
    CString strIdentifier;
    // The server answers 6054, and the context shows it as a message as well as returning it.
    EXPECT_EQ(ctx.CreateEntity23(&built.record, strIdentifier), 6054) << "the server's not-found";
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6054});
    CSAEntity23Container lists;
    ASSERT_EQ(lists.Load(), 0);
    EXPECT_EQ(lists.FindByName("Direct"), nullptr);
}

// As for type 22: an access list's name longer than the record holds is refused with its message
// and the cursor in the field; one of no access list is refused by the server (7366); nothing is
// stored and the dialog stays open.
TEST_F(Entity23Test, AnAccessListThatIsTooLongOrMissingIsRefusedWithItsMessage)
{
    // Too long is refused by the dialog before any call; a name of no access list is refused by
    // the server after one create call.
    for (const auto &[typed, message] : {std::pair<const char *, int>{"AVERYLONGACCESSLISTNAME", 8562}, {"NOSUCH", 7366}}) {
        SCOPED_TRACE(typed);
        CSAEntity23 item;
        item.SetNew(1);
        qv3test::ClearCallLog();
        AfxTestExpectModal(Dlg23::IDD, [&](CModalDriver &d) {
            d.Type(Dlg23::IDC_NAME, "Refused");
            // Typed into the combo rather than chosen, so names that are not listed reach the
            // checks.
            d.Type(Dlg23::IDC_ACCESSLIST, typed);
            Add(d, "Alpha");
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{message});
            if (message == 8562) {
                // Only the too-long case moves the cursor into the access list field.
                EXPECT_EQ(d.FocusID(), int(Dlg23::IDC_ACCESSLIST));
            }
            EXPECT_FALSE(window_probe::Ended(d));
            // The refused name is left in the field as typed.
            EXPECT_EQ(d.Text(Dlg23::IDC_ACCESSLIST), typed);
            d.PressCancel();
        });
        EXPECT_EQ(item.Edit(nullptr), IDCANCEL);
        // One create call for the server's refusal, none for the dialog's own.
        EXPECT_EQ(qv3test::CallsTo("Qv3Adm_CreateEntity23").size(), message == 7366 ? 1u : 0u);
        CSAEntity23Container lists;
        ASSERT_EQ(lists.Load(), 0);
        EXPECT_EQ(lists.FindByName("Refused"), nullptr);
    }
}

TEST_F(Entity23Test, AnItemOpenedByAnotherNameSavesTheObjectOfThatName)
{
    CreateList("One", {"Alpha"});
    CreateList("Two", {"Beta"});
    const CString two = StoredEntity23("Two")->m_strIdentifier;
    // The object is first opened as "One" and cancelled, then renamed to "Two" with SetName; the
    // second Edit must show and save Two, leaving One untouched.
    CSAEntity23 prototype(0, "One");
    AfxTestExpectModal(Dlg23::IDD, [&](CModalDriver &d) { d.PressCancel(); });
    EXPECT_EQ(prototype.Edit(nullptr), IDCANCEL);
    prototype.SetName("Two");
    AfxTestExpectModal(Dlg23::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(Dlg23::IDC_CHOSEN), std::vector<CString>{"Beta"});
        d.Type(Dlg23::IDC_NAME, "Two renamed");
        d.PressOK();
    });
    EXPECT_EQ(prototype.Edit(nullptr), IDOK);
    // Two's identifier is kept, so the object saved is Two itself.
    EXPECT_EQ(StoredEntity23("Two renamed")->m_strIdentifier, two);
    // One still has only its own member.
    EXPECT_EQ(Members(*StoredEntity23("One")), std::vector<std::string>{Id("Alpha")});
}

TEST_F(Entity23Test, ACopyKeepsTheMembersAndGetsItsOwnIdentifier)
{
    CreateList("Source", {"Beta", "Alpha"});
    CSAEntity23Container lists;
    ASSERT_EQ(lists.Load(), 0);
    // The pointer belongs to the container, which must outlive its use below.
    CSAObject *pSource = lists.FindByName("Source");
    ASSERT_NE(pSource, nullptr);
    // Registered before NewLike, which opens the dialog for the copy: the name starts empty, the
    // members are taken over and Add is enabled, unlike for a stored object.
    AfxTestExpectModal(Dlg23::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(Dlg23::IDC_NAME), "");
        EXPECT_EQ(d.Items(Dlg23::IDC_CHOSEN), (std::vector<CString>{"Beta", "Alpha"}));
        EXPECT_TRUE(d.Enabled(Dlg23::IDC_ADD));
        d.Type(Dlg23::IDC_NAME, "Source copy");
        d.PressOK();
    });
    // NewLike hands back the new object, owned here.
    std::unique_ptr<CSAObject> pCopy(pSource->NewLike());
    ASSERT_NE(pCopy, nullptr);
    auto pStored = StoredEntity23("Source copy");
    EXPECT_EQ(Members(*pStored), (std::vector<std::string>{Id("Beta"), Id("Alpha")}));
    // The copy is a separate object with its own identifier.
    EXPECT_NE(pStored->m_strIdentifier, StoredEntity23("Source")->m_strIdentifier);
}

TEST_F(Entity23Test, AnObjectNoLongerListedIsReportedAndNeitherOpenedNorDeleted)
{
    CSAEntity23 gone(0, "Nothing of that name");
    // No dialog expectation is registered: an unknown name returns -1 with message 8532 without
    // opening one.
    EXPECT_EQ(gone.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8532});
    qv3test::ClearCallLog();
    // Delete refuses the unknown name the same way and sends no delete call.
    EXPECT_EQ(gone.Delete(), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8532});
    EXPECT_EQ(CallCount("Qv3Adm_DeleteEntity23"), 0u);

    CreateList("Deleted", {"Gamma"});
    CSAEntity23 item(0, "Deleted");
    EXPECT_EQ(item.Delete(), 0);
    CSAEntity23Container lists;
    ASSERT_EQ(lists.Load(), 0);
    EXPECT_EQ(lists.FindByName("Deleted"), nullptr);
}

TEST_F(Entity23Test, MoreMembersThanTheRecordCanCountAreRefusedBeforeAnyCall)
{
    CreateList("Counted", {"Alpha"});
    // 65,536 members would be sent as a count of 0: the whole list lost.
    const INT_PTR nTooMany = INT_PTR(CSAEntity23::MAX_MEMBERS) + 1;
    CSAEntity23 fresh;
    fresh.SetNew(1);
    fresh.m_strListName = "Too long";
    fresh.m_strAccessList = "PUBLIC";
    std::unique_ptr<CSAEntity23> stored = StoredEntity23("Counted");
    // Both a create of a new object and an update of a stored one must be refused before the
    // server is asked.
    for (CSAEntity23 *pItem : {&fresh, stored.get()}) {
        SCOPED_TRACE(pItem == &fresh ? "create" : "update");
        pItem->m_arrMembers.SetSize(nTooMany);
        for (INT_PTR i = 0; i < nTooMany; ++i)
            pItem->m_arrMembers[i] = m_ids["Alpha"];
        // Pending messages and the call log are cleared so only this attempt's are seen.
        TakeMessageNumbers();
        qv3test::ClearCallLog();
        const int rc = pItem == &fresh ? pItem->Create() : pItem->Update();
        EXPECT_EQ(rc, CSAEntity23::MSG_TOO_MANY_MEMBERS);
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{CSAEntity23::MSG_TOO_MANY_MEMBERS});
        EXPECT_TRUE(qv3test::CallLog().empty()) << "nothing is asked of the server";
    }
    // The refused update left the stored object with its single member.
    EXPECT_EQ(Members(*StoredEntity23("Counted")), std::vector<std::string>{Id("Alpha")});
    // As many as the count can say are sent whole.
    stored->m_arrMembers.SetSize(CSAEntity23::MAX_MEMBERS);
    // Exactly MAX_MEMBERS members give the full count in the record; only the record is built,
    // nothing is sent.
    EXPECT_EQ(int(stored->BuildEntity23Record().record.memberCount), int(CSAEntity23::MAX_MEMBERS));
}
