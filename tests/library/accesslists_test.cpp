// Access lists against the real library server: create, change, copy and delete with entries
// for users, groups and everyone; the server's refusals shown with nothing lost; a list
// deleted meanwhile and a failed load of the editor's choices.
#include "library_fixture.h"
#include "support/window_probe.h"

#include "access/SAApiContext.h"
#include "library/SAAccessList.h"
#include "library/SAAccessListDlg.h"

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace library_test;

namespace {

using ListDlg = CSAAccessListDlg;

// One entry as the server keeps it or as it was sent: state, kind, name, privilege set.
using Entry = std::tuple<int, int, std::string, std::string>;

// What the server holds for one list. The defaulted == compares the description and every entry in
// order, so a whole list is checked in one expectation.
struct StoredList {
    std::string description;
    std::vector<Entry> entries;
    bool operator==(const StoredList &) const = default;
};

// Loads every list from the server through a fresh container, so the map shows the server's state
// and not any list object a test holds. Keys are the list names. A failed load is recorded as a
// failure, and whatever was visited is still returned, possibly nothing.
std::map<std::string, StoredList> StoredLists()
{
    CSAAccessListContainer lists;
    EXPECT_EQ(lists.Load(), 0);
    std::map<std::string, StoredList> stored;
    // The static_cast relies on the container holding only access lists. Each list's entries are
    // copied in the order Entries() gives them, which is the order the tests expect back.
    lists.ForEachItem([&](const CString &strKey, CSAObject *pItem) {
        auto *pList = static_cast<CSAAccessList *>(pItem);
        StoredList &s = stored[strKey.GetString()];
        s.description = pList->m_strDescription.GetString();
        for (const auto &pEntry : pList->Entries())
            s.entries.emplace_back(pEntry->m_nState, pEntry->m_nKind, pEntry->m_strName.GetString(),
                                   pEntry->m_strPrivSet.GetString());
    });
    return stored;
}

// The one VLTADM 34 call made: its action and the entries it carried.
struct Sent {
    // The call's action argument: the tests expect 1 for a created list, 2 for a changed one and 3
    // for a delete.
    int action = 0;
    std::string name;
    std::vector<Entry> entries;
};

// Takes the logged apply calls and expects exactly one. With any other count it records the
// failure and returns an empty Sent, so the caller's checks fail on empty values instead of
// reading a call that is not there.
Sent SentApply()
{
    std::vector<qv3test::Call> calls = qv3test::CallsTo("Qv3Adm_ApplyAccessList");
    Sent sent;
    EXPECT_EQ(calls.size(), 1u);
    if (calls.size() != 1)
        return sent;
    sent.name = calls[0].arg("name");
    sent.action = std::stoi(calls[0].arg("action"));
    // The raw bytes logged for argument 4, which hold the entries one fixed-size record after
    // another.
    const std::vector<uint8_t> &bytes = calls[0].bytes(4);
    // The logged entry count must match the whole records in the bytes. For example, three records
    // make the expected text "3".
    EXPECT_EQ(std::to_string(bytes.size() / sizeof(QV3_ACCESSENTRY)), calls[0].arg("entryCount"));
    // The loop stops at the last whole record, so trailing bytes shorter than a record are not
    // read.
    for (size_t off = 0; off + sizeof(QV3_ACCESSENTRY) <= bytes.size(); off += sizeof(QV3_ACCESSENTRY)) {
        QV3_ACCESSENTRY e;
        // The record is copied out with memcpy because the byte buffer need not be aligned for the
        // struct.
        std::memcpy(&e, bytes.data() + off, sizeof e);
        EXPECT_EQ(e.cb, 66);
        // Name and set are read as fixed-size fields by their size, so a field that fills its
        // buffer is still read within bounds.
        sent.entries.emplace_back(e.state, e.kind, FieldText(e.name, sizeof e.name), FieldText(e.privSet, sizeof e.privSet));
    }
    return sent;
}

// Returns true only for an item whose text equals the given text exactly. A test can therefore
// tell a blank item " " from no item at all.
bool Offers(CModalDriver &d, int nID, const char *text)
{
    for (const CString &s : d.Items(nID))
        if (s == text)
            return true;
    return false;
}

// Adds an entry: it chooses the name and the set, requires Add to be enabled, then clicks it. An
// ASSERT failing here leaves only this helper, and the calling driver goes on.
void AddEntry(CModalDriver &d, const char *who, const char *privSet)
{
    ASSERT_TRUE(d.ChooseComboText(ListDlg::IDC_WHO, who)) << who;
    ASSERT_TRUE(d.ChooseComboText(ListDlg::IDC_PRIVSET, privSet)) << privSet;
    ASSERT_TRUE(d.Enabled(ListDlg::IDC_ADD));
    d.Click(ListDlg::IDC_ADD);
}

// Selects the entries line at index nLine, counted from 0 as in the tests, and requires Remove to
// be enabled before clicking it.
void RemoveLine(CModalDriver &d, int nLine)
{
    d.ClickListItem(ListDlg::IDC_ENTRIES, nLine);
    ASSERT_TRUE(d.Enabled(ListDlg::IDC_REMOVE));
    d.Click(ListDlg::IDC_REMOVE);
}

using window_probe::Ended;

// The text an entry of kind everyone carries. It is what the dialog shows, what is sent and what
// is stored for everyone.
const char *const kEveryone = "STR 33573";

} // namespace

// Every test starts with the editors seeing an administrator's set; tests that need a narrower
// user log on again.
class AccessListTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        AsAdministrator();
    }
    // The editors see the administrator's own set (every privilege).
    void AsAdministrator()
    {
        // One '1' for each of the PRIVS_LENGTH privilege positions, so every privilege is granted.
        std::string all(CSAPrivSet::PRIVS_LENGTH, '1');
        UserSet().SetPrivString(all.c_str());
    }
    // A user ACLMGR whose set ACLSET grants 0, 104 and 140, and what the sample set VIEWER
    // grants (the logon, searching and reading, the own password), and the session logged on
    // as that user from here on.
    void LogOnAsListManager()
    {
        // The set starts from its defaults, and the calls below turn on further privileges.
        // SetNew(1) makes Create add the set to the server rather than change it.
        CSAPrivSet set(0, "ACLSET");
        set.SetDefaultPrivs();
        set.SetPriv104(TRUE);
        set.SetPriv150(TRUE);
        set.SetPriv151(TRUE);
        set.SetPriv152(TRUE);
        set.SetPriv154(TRUE);
        set.SetPriv157(TRUE);
        set.SetPriv160(TRUE);
        set.SetNew(1);
        ASSERT_EQ(set.Create(), 0);
        // The record is zero-initialised, so each strcpy'd field keeps a terminator. cb carries
        // the record's size, as every record in these tests does.
        QV3_USER user{};
        user.cb = sizeof user;
        std::strcpy(user.id, "ACLMGR");
        std::strcpy(user.password, "SECRET1");
        std::strcpy(user.privSet, "ACLSET");
        {
            // The context lives only for the CreateUser call, inside its own block.
            CSAApiContext ctx;
            ASSERT_EQ(ctx.CreateUser(&user), 0);
        }
        const int rc = LogOnAs("ACLMGR", "SECRET1");
        ASSERT_TRUE(rc == 0 || rc == 3355 || rc == 3356) << rc;   // 3355, 3356: logged on
        // The editors' view of the user's own set now follows the new set's string, which limits
        // what the dialog offers.
        UserSet().SetPrivString(set.GetPrivString());
        // Clears the log, so SentApply later sees only the calls the test's own edit makes.
        qv3test::ClearCallLog();
    }
};

TEST_F(AccessListTest, ANewListIsCreatedWithAUserAGroupAndEveryone)
{
    CSAAccessList list;
    // A new list, so Edit creates it: the apply call carries action 1.
    list.SetNew(1);
    // The driver runs when the dialog opens. It must be set up before Edit, because the dialog
    // opens inside Edit, and Edit only returns once the driver has closed it.
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Type(ListDlg::IDC_NAME, "   ");
        EXPECT_FALSE(d.Enabled(IDOK)) << "blanks are no name";
        // The surrounding blanks are typed on purpose: the name is sent as "Payroll" and the
        // description is stored as "Pay slips", both trimmed.
        d.Type(ListDlg::IDC_NAME, " Payroll ");
        EXPECT_TRUE(d.Enabled(IDOK)) << "OK follows typing in the name";
        for (const char *who : {"CLERKS", "ADMINS", "CLERK01", "OPER01", "VLTADMIN", kEveryone})
            EXPECT_TRUE(Offers(d, ListDlg::IDC_WHO, who)) << who;
        // No blank item: the boxes start without a choice.
        for (int nID : {int(ListDlg::IDC_WHO), int(ListDlg::IDC_PRIVSET)}) {
            EXPECT_FALSE(Offers(d, nID, " ")) << nID;
            EXPECT_EQ(d.Text(nID), "") << nID;
        }
        EXPECT_FALSE(d.Enabled(ListDlg::IDC_ADD));
        ASSERT_TRUE(d.ChooseComboText(ListDlg::IDC_WHO, "CLERK01"));
        EXPECT_FALSE(d.Enabled(ListDlg::IDC_ADD)) << "no privilege set chosen";
        AddEntry(d, "CLERK01", "VIEWER");
        // The boxes keep their choice; the one with an entry cannot be added twice.
        EXPECT_EQ(d.Text(ListDlg::IDC_WHO), "CLERK01");
        EXPECT_EQ(d.Text(ListDlg::IDC_PRIVSET), "VIEWER");
        EXPECT_FALSE(d.Enabled(ListDlg::IDC_ADD)) << "CLERK01 has an entry";
        // Clicking the disabled Add must change nothing, which the count of one line confirms.
        d.Click(ListDlg::IDC_ADD);
        EXPECT_EQ(d.Items(ListDlg::IDC_ENTRIES).size(), 1u);
        AddEntry(d, "CLERKS", "OPERATOR");
        // Another user with the set still chosen: the same set.
        ASSERT_TRUE(d.ChooseComboText(ListDlg::IDC_WHO, "OPER01"));
        EXPECT_EQ(d.Text(ListDlg::IDC_PRIVSET), "OPERATOR");
        EXPECT_TRUE(d.Enabled(ListDlg::IDC_ADD));
        // Selecting an entry shows its user or group and its set.
        d.ClickListItem(ListDlg::IDC_ENTRIES, 0);
        EXPECT_EQ(d.Text(ListDlg::IDC_WHO), "CLERK01");
        EXPECT_EQ(d.Text(ListDlg::IDC_PRIVSET), "VIEWER");
        EXPECT_FALSE(d.Enabled(ListDlg::IDC_ADD));
        AddEntry(d, kEveryone, "VIEWER");
        d.Type(ListDlg::IDC_DESCRIPTION, " Pay slips ");
        // Each line shows the name, a tab and the set, in the order the entries were added.
        EXPECT_EQ(d.Items(ListDlg::IDC_ENTRIES),
                  (std::vector<CString>{"CLERK01\tVIEWER", "CLERKS\tOPERATOR", "STR 33573\tVIEWER"}));
        d.PressOK();
    });
    // Edit returns the button that ended the dialog. After a create the list is no longer new, so
    // a later edit changes it.
    EXPECT_EQ(list.Edit(nullptr), IDOK);
    EXPECT_FALSE(list.IsNew());
    Sent sent = SentApply();
    EXPECT_EQ(sent.action, 1);
    EXPECT_EQ(sent.name, "Payroll");
    // Every entry is sent with state 1 for added. The kinds are 3 for a user, 2 for a group and 0
    // for everyone. Read back from the server, the same entries hold state 0.
    EXPECT_EQ(sent.entries, (std::vector<Entry>{{1, 3, "CLERK01", "VIEWER"},
                                                 {1, 2, "CLERKS", "OPERATOR"},
                                                 {1, 0, kEveryone, "VIEWER"}}));
    auto stored = StoredLists();
    ASSERT_EQ(stored.count("Payroll"), 1u);
    EXPECT_EQ(stored["Payroll"], (StoredList{"Pay slips", {{0, 3, "CLERK01", "VIEWER"},
                                                        {0, 2, "CLERKS", "OPERATOR"},
                                                        {0, 0, kEveryone, "VIEWER"}}}));
}

TEST_F(AccessListTest, AChangeSendsOnlyTheChangedEntriesInOneCall)
{
    // A list already on the server. Edit reads it and, on OK, sends a change.
    CSAAccessList list(0, "PUBLIC");
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(ListDlg::IDC_NAME), "PUBLIC");
        EXPECT_FALSE(d.Enabled(ListDlg::IDC_NAME)) << "the name of a stored list never changes";
        EXPECT_EQ(d.Text(ListDlg::IDC_DESCRIPTION), "Everyone may read");
        EXPECT_EQ(d.Items(ListDlg::IDC_ENTRIES), (std::vector<CString>{"STR 33573\tVIEWER", "CLERKS\tOPERATOR"}));
        // The selected entry, the last one listed, shows in the boxes; it has its entry.
        EXPECT_EQ(d.Selection(ListDlg::IDC_ENTRIES), std::vector<int>{1});
        EXPECT_EQ(d.Text(ListDlg::IDC_WHO), "CLERKS");
        EXPECT_EQ(d.Text(ListDlg::IDC_PRIVSET), "OPERATOR");
        EXPECT_FALSE(d.Enabled(ListDlg::IDC_ADD));
        d.ClickListItem(ListDlg::IDC_ENTRIES, 0);
        EXPECT_EQ(d.Text(ListDlg::IDC_WHO), kEveryone);
        EXPECT_EQ(d.Text(ListDlg::IDC_PRIVSET), "VIEWER");
        // The group's set replaced: its entry removed and added again.
        RemoveLine(d, 1);
        EXPECT_EQ(d.Text(ListDlg::IDC_WHO), "CLERKS") << "the removed one stays chosen";
        EXPECT_TRUE(d.Enabled(ListDlg::IDC_ADD)) << "a removed name can be added again";
        AddEntry(d, "CLERKS", "VIEWER");
        // Added and removed again before OK: nothing is sent for it.
        AddEntry(d, "OPER01", "VIEWER");
        // OPER01 was added at index 2 and is removed before OK, so it is never sent.
        RemoveLine(d, 2);
        EXPECT_TRUE(Offers(d, ListDlg::IDC_WHO, "OPER01"));
        EXPECT_EQ(d.Selection(ListDlg::IDC_ENTRIES), std::vector<int>{1}) << "the selection moves to the new last line";
        RemoveLine(d, 0);
        EXPECT_TRUE(Offers(d, ListDlg::IDC_WHO, kEveryone));
        EXPECT_EQ(d.Items(ListDlg::IDC_ENTRIES), std::vector<CString>{"CLERKS\tVIEWER"});
        d.Type(ListDlg::IDC_DESCRIPTION, "Clerks only");
        d.PressOK();
    });
    EXPECT_EQ(list.Edit(nullptr), IDOK);
    Sent sent = SentApply();
    EXPECT_EQ(sent.action, 2);
    // Only the differences are sent: the two removed entries carry state 3 and their old sets, and
    // the re-added group carries state 1. The entry for OPER01, added and removed, is absent.
    EXPECT_EQ(sent.entries, (std::vector<Entry>{{3, 0, kEveryone, "VIEWER"},
                                                 {3, 2, "CLERKS", "OPERATOR"},
                                                 {1, 2, "CLERKS", "VIEWER"}}));
    EXPECT_EQ(StoredLists()["PUBLIC"], (StoredList{"Clerks only", {{0, 2, "CLERKS", "VIEWER"}}}));

    // Opened again: a change of the description only sends no entries.
    qv3test::ClearCallLog();
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(ListDlg::IDC_ENTRIES), std::vector<CString>{"CLERKS\tVIEWER"});
        d.Type(ListDlg::IDC_DESCRIPTION, "Clerks");
        d.PressOK();
    });
    EXPECT_EQ(list.Edit(nullptr), IDOK);
    sent = SentApply();
    EXPECT_EQ(sent.action, 2);
    EXPECT_TRUE(sent.entries.empty());
    // With no entries to send, the entries argument is logged as "NULL".
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyAccessList")[0].arg("entries"), "NULL");
    EXPECT_EQ(StoredLists()["PUBLIC"].description, "Clerks");
}

// A list read from a record keeps its entries as the record gave them and makes them when
// they are first asked for. Whichever call asks first (the entries shown, one added, one
// removed, a copy, the record built for the server, all deleted, the record read again), the
// list then holds and sends exactly what a list whose entries were made at once holds and
// sends: the names trimmed, everyone named by string 33573, every entry kept as read.
TEST_F(AccessListTest, EntriesMadeWhenFirstAskedForAreTheRecordsWhateverAsksFirst)
{
    // Zeroed, so each strncpy of size-1 characters leaves its field terminated.
    QV3_ACCESSENTRY raw[3];
    std::memset(raw, 0, sizeof raw);
    // The user's name has trailing blanks and the user's set has a leading blank, to show the
    // trimming. Everyone has an empty name.
    const std::tuple<int, const char *, const char *> read[3] = {
        {CSAAccessListEntry::KIND_USER, "CLERK01   ", " OPERATOR"},
        {CSAAccessListEntry::KIND_EVERYONE, "", "VIEWER"},
        {CSAAccessListEntry::KIND_GROUP, "A GROUP WITH A LONG NAME", "MAXPRIVS"},
    };
    for (int i = 0; i < 3; ++i) {
        raw[i].cb = sizeof raw[i];
        raw[i].kind = std::get<0>(read[i]);
        std::strncpy(raw[i].name, std::get<1>(read[i]), sizeof raw[i].name - 1);
        std::strncpy(raw[i].privSet, std::get<2>(read[i]), sizeof raw[i].privSet - 1);
    }
    QV3_ACCESSLIST record;
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof record;
    std::strcpy(record.name, "LIST1");
    std::strcpy(record.description, "a description longer than a short string");
    record.entryCount = 3;
    // The record points at raw, which stays valid for the whole test. Each case reads it again.
    record.entries = raw;

    using Held = std::vector<Entry>;
    // Takes a snapshot of the entries a list holds. It also checks that each entry's server name
    // equals its name, except for added entries, whose server name is empty.
    auto held = [](const CSAAccessList &l) {
        Held h;
        for (const auto &p : l.Entries()) {
            h.emplace_back(p->m_nState, p->m_nKind, p->m_strName.GetString(), p->m_strPrivSet.GetString());
            EXPECT_EQ(p->m_strServerName, p->m_nState == CSAAccessListEntry::STATE_ADDED ? CString() : p->m_strName);
        }
        return h;
    };
    // Returns what the list would send now. The unary + turns the state and kind fields into int
    // values for the tuple.
    auto sends = [](CSAAccessList &l) {
        SAAccessListRecord out = l.BuildAccessListRecord();
        Held h;
        for (const QV3_ACCESSENTRY &e : out.entries)
            h.emplace_back(+e.state, +e.kind, FieldText(e.name, sizeof e.name), FieldText(e.privSet, sizeof e.privSet));
        return h;
    };
    // What the record gives when read: names and sets trimmed, state 0, kinds 3, 0 and 2, and
    // everyone named by kEveryone.
    const Held asRead = {{0, 3, "CLERK01", "OPERATOR"}, {0, 0, kEveryone, "VIEWER"}, {0, 2, "A GROUP WITH A LONG NAME", "MAXPRIVS"}};
    struct Case {
        const char *what;
        std::function<void(CSAAccessList &)> act;
        Held expected;   // held afterwards
    };
    const Case cases[] = {
        {"nothing", [](CSAAccessList &) {}, asRead},
        {"an entry added",
         [](CSAAccessList &l) {
             l.AddEntry(std::make_unique<CSAAccessListEntry>(CSAAccessListEntry::STATE_ADDED, CSAAccessListEntry::KIND_USER,
                                                             "NEWUSER", "VIEWER"));
         },
         {asRead[0], asRead[1], asRead[2], {1, 3, "NEWUSER", "VIEWER"}}},
        {"an entry not of the list deleted",
         [](CSAAccessList &l) {
             CSAAccessListEntry other;
             EXPECT_FALSE(l.DeleteEntry(&other));
         },
         asRead},
        {"the record built", [](CSAAccessList &l) { EXPECT_TRUE(l.BuildAccessListRecord().entries.empty()); }, asRead},
        {"a copy made from it and read back",
         [&record](CSAAccessList &l) {
             // Copies the list, reads the record into the original again, then copies back. The
             // original must end holding exactly what it read.
             CSAAccessList copy;
             copy.CopyFrom(&l);
             l.ReadAccessListRecord(&record);
             l.CopyFrom(&copy);
         },
         asRead},
        {"all deleted", [](CSAAccessList &l) { l.DeleteEntries(); }, {}},
        {"read again", [&record](CSAAccessList &l) { l.ReadAccessListRecord(&record); }, asRead},
    };
    for (const Case &c : cases) {
        CSAAccessList atOnce, onDemand;
        atOnce.ReadAccessListRecord(&record);
        // held() makes atOnce create its entries now, before the act. onDemand is first touched by
        // the act itself.
        EXPECT_EQ(held(atOnce), asRead) << c.what;   // made now
        onDemand.ReadAccessListRecord(&record);
        c.act(atOnce);
        c.act(onDemand);
        EXPECT_EQ(held(onDemand), c.expected) << c.what;
        EXPECT_EQ(held(atOnce), c.expected) << c.what;
        // Whichever call made the entries, both lists must send the same records.
        EXPECT_EQ(sends(onDemand), sends(atOnce)) << c.what;
        EXPECT_EQ(onDemand.GetName(), "LIST1") << c.what;
        EXPECT_EQ(onDemand.m_strDescription, "a description longer than a short string") << c.what;
    }
    // A removal marked on an entry made on demand is sent under the name read.
    CSAAccessList l;
    l.ReadAccessListRecord(&record);
    // Marks the group's entry removed and blanks its name. The removal is still sent under the
    // name read from the record.
    l.Entries()[2]->m_nState = CSAAccessListEntry::STATE_REMOVED;
    l.Entries()[2]->m_strName = "";
    EXPECT_EQ(sends(l), (Held{{3, 2, "A GROUP WITH A LONG NAME", "MAXPRIVS"}}));
}

TEST_F(AccessListTest, ACopyIsCreatedWithEveryEntryAddedAndCanBeDeleted)
{
    CSAAccessListContainer lists;
    ASSERT_EQ(lists.Load(), 0);
    // PUBLIC as loaded. NewLike below opens the dialog on a copy of it.
    CSAObject *pPublic = lists.FindByName("PUBLIC");
    ASSERT_NE(pPublic, nullptr);
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        // A copy starts with an empty name that can be typed into, so it cannot keep the
        // original's name.
        EXPECT_EQ(d.Text(ListDlg::IDC_NAME), "");
        EXPECT_TRUE(d.Enabled(ListDlg::IDC_NAME));
        EXPECT_EQ(d.Items(ListDlg::IDC_ENTRIES), (std::vector<CString>{"STR 33573\tVIEWER", "CLERKS\tOPERATOR"}));
        d.Type(ListDlg::IDC_NAME, "PUBLIC2");
        d.PressOK();
    });
    // NewLike returns a new object, owned here; it is null if no copy was made.
    std::unique_ptr<CSAObject> pCopy(pPublic->NewLike());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetName(), "PUBLIC2");
    Sent sent = SentApply();
    EXPECT_EQ(sent.action, 1);
    // Every entry of the copy is sent as added, in the original's order.
    EXPECT_EQ(sent.entries, (std::vector<Entry>{{1, 0, kEveryone, "VIEWER"}, {1, 2, "CLERKS", "OPERATOR"}}));
    auto stored = StoredLists();
    EXPECT_EQ(stored["PUBLIC2"].entries, stored["PUBLIC"].entries);

    qv3test::ClearCallLog();
    // Deleted by name alone; the delete sends action 3 and leaves PUBLIC in place.
    CSAAccessList gone(0, "PUBLIC2");
    EXPECT_EQ(gone.Delete(), 0);
    EXPECT_EQ(SentApply().action, 3);
    EXPECT_EQ(StoredLists().count("PUBLIC2"), 0u);
    EXPECT_EQ(StoredLists().count("PUBLIC"), 1u);
}

TEST_F(AccessListTest, TheEditorOffersOnlySetsWithinTheUsersOwnPrivileges)
{
    LogOnAsListManager();
    CSAAccessList list;
    list.SetNew(1);
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        // Only the sets within the list manager's own privileges are offered.
        EXPECT_EQ(d.Items(ListDlg::IDC_PRIVSET), (std::vector<CString>{"ACLSET", "VIEWER", "VLTRESERVED"}));
        d.PressCancel();
    });
    EXPECT_EQ(list.Edit(nullptr), IDCANCEL);
    // Without the user's own set nothing is offered.
    SASetSessionPrivSetProvider(nullptr);
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(ListDlg::IDC_PRIVSET), std::vector<CString>{});
        d.PressCancel();
    });
    EXPECT_EQ(list.Edit(nullptr), IDCANCEL);
    // Cancelled dialogs send nothing to the server.
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyAccessList").empty());
}

TEST_F(AccessListTest, TheServerRefusesEntriesBeyondTheCallerAndNothingIsLost)
{
    LogOnAsListManager();
    // The session stays the list manager's, but the editor now offers every set, so the server is
    // the one that refuses.
    AsAdministrator();   // another client that offers every set
    const auto before = StoredLists();
    struct Case {
        const char *what;
        std::function<void(CModalDriver &)> change;
        int message;
        std::vector<CString> lines;
    } cases[] = {
        {"an entry granting more than the caller holds",
         [](CModalDriver &d) { AddEntry(d, "CLERK01", "OPERATOR"); }, 6289,
         {"STR 33573\tVIEWER", "CLERKS\tOPERATOR", "CLERK01\tOPERATOR"}},
        {"removing an entry that grants more than the caller holds",
         [](CModalDriver &d) { RemoveLine(d, 1); }, 8361, {"STR 33573\tVIEWER"}},
    };
    for (const Case &c : cases) {
        CSAAccessList list(0, "PUBLIC");
        AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
            c.change(d);
            d.PressOK();
            // OK shows exactly the server's message. The dialog stays open with the change still
            // listed, so nothing typed is lost.
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{c.message}) << c.what;
            EXPECT_FALSE(Ended(d)) << c.what;
            EXPECT_EQ(d.Items(ListDlg::IDC_ENTRIES), c.lines) << c.what;
            d.PressCancel();
        });
        EXPECT_EQ(list.Edit(nullptr), IDCANCEL) << c.what;
        // After cancelling, the server's lists are unchanged.
        EXPECT_EQ(StoredLists(), before) << c.what;
    }
    CSAAccessList list(0, "PUBLIC");
    // A delete the server refuses returns the server's code and shows its message.
    EXPECT_EQ(list.Delete(), 8361) << "nor is the list deleted";
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8361});
    EXPECT_EQ(StoredLists(), before);
}

// A list that a configuration, an index class or a type-22/23 object names is kept by the
// server: the client shows the server's message and nothing changes; once nothing names it,
// the delete goes through.
TEST_F(AccessListTest, AListAConfigurationOrAnIndexClassNamesIsKeptWithTheServersMessage)
{
    CSAApiContext ctx;
    // Creates an empty list with action 1. An ASSERT failing inside the lambda ends only the
    // lambda.
    auto makeList = [&](const char *pszName) {
        QV3_ACCESSLIST list{};
        list.cb = sizeof list;
        AfxCopyField(list.name, sizeof list.name, pszName);
        ASSERT_EQ(ctx.ApplyAccessList(&list, 1), 0) << pszName;
    };
    // Filled by a case's name step and read by its free step, so both lambdas capture them by
    // reference.
    short nClass = 0;
    CString strId22, strId23;
    struct Case {
        const char *what;
        const char *list;
        int referrerType;             // what the message names as the referrer (the first found)
        const char *referrer;
        std::function<void()> name;   // makes the list and what names it
        std::function<void()> free;   // removes what names it
    } cases[] = {
        {"the demonstration's list, named by PUBLICDE, the index classes INVOICES and CONTRACTS, the "
         "type-22 objects and the type-23 objects",
         "PUBLIC", 4, "PUBLICDE", [] {},
         [&] {
             ASSERT_EQ(ctx.DeleteLibServerConfig("PUBLICDE"), 0);
             // Deletes the demonstration's index classes 10 and 11, which name PUBLIC.
             for (short nDemo : {short(10), short(11)})
                 ASSERT_EQ(ctx.DeleteIndexClass(1, nDemo), 0) << nDemo;
             // The type-23 objects first: they list the type-22 objects.
             for (const bool b23 : {true, false}) {
                 QV3_RESULT *pList = b23 ? ctx.QueryEntity23List() : ctx.QueryEntity22List();
                 ASSERT_NE(pList, nullptr);
                 std::vector<CString> ids;
                 // The reply's data is read as an array of count entries. The identifiers are
                 // copied out before the reply is freed.
                 const auto *pEntries = reinterpret_cast<const QV3_ENTITYENTRY *>(pList->data);
                 for (intptr_t i = 0; i < pList->count; ++i)
                     ids.push_back(AfxReadField(pEntries[i].identifier, sizeof pEntries[i].identifier));
                 CSAApiContext::FreeResult(pList);
                 ASSERT_FALSE(ids.empty());
                 for (const CString &strId : ids)
                     ASSERT_EQ(b23 ? ctx.DeleteEntity23(strId) : ctx.DeleteEntity22(strId), 0) << strId.GetString();
             }
         }},
        {"a configuration", "CFGACL", 4, "CFGUSER",
         [&] {
             makeList("CFGACL");
             QV3_LIBSRVCONFIG cfg{};
             cfg.cb = sizeof cfg;
             AfxCopyField(cfg.name, sizeof cfg.name, "CFGUSER");
             AfxCopyField(cfg.language, sizeof cfg.language, "ENU");
             cfg.choice64 = 3;   // the access list chooses
             AfxCopyField(cfg.accessList, sizeof cfg.accessList, "CFGACL");
             ASSERT_EQ(ctx.CreateLibServerConfig(&cfg), 0);
         },
         [&] { ASSERT_EQ(ctx.DeleteLibServerConfig("CFGUSER"), 0); }},
        {"an index class", "CLASSACL", 3, "ACLCLASS",
         [&] {
             makeList("CLASSACL");
             QV3_INDEXCLASS cls{};
             cls.cb = sizeof cls;
             AfxCopyField(cls.name, sizeof cls.name, "ACLCLASS");
             AfxCopyField(cls.language, sizeof cls.language, "ENU");
             AfxCopyField(cls.accessList, sizeof cls.accessList, "CLASSACL");
             QV3_RESULT *pReply = ctx.CreateIndexClass(&cls, 0, 0);
             ASSERT_NE(pReply, nullptr);
             // The new class's number is read from data. data is then cleared before the reply is
             // freed.
             nClass = static_cast<short>(pReply->data);
             pReply->data = 0;
             CSAApiContext::FreeResult(pReply);
         },
         [&] { ASSERT_EQ(ctx.DeleteIndexClass(1, nClass), 0); }},
        {"a type-22 object", "E22ACL", 22, "ACL folder",
         [&] {
             makeList("E22ACL");
             QV3_ENTITY22 item{};
             item.cb = sizeof item;
             AfxCopyField(item.itemName, sizeof item.itemName, "ACL folder");
             AfxCopyField(item.accessList, sizeof item.accessList, "E22ACL");
             item.number103 = -1;
             ASSERT_EQ(ctx.CreateEntity22(&item, strId22), 0);
         },
         [&] { ASSERT_EQ(ctx.DeleteEntity22(strId22), 0); }},
        {"a type-23 object", "E23ACL", 23, "ACL folders",
         [&] {
             makeList("E23ACL");
             QV3_ENTITY23 item{};
             item.cb = sizeof item;
             AfxCopyField(item.listName, sizeof item.listName, "ACL folders");
             AfxCopyField(item.accessList, sizeof item.accessList, "E23ACL");
             item.choice53 = 2;
             ASSERT_EQ(ctx.CreateEntity23(&item, strId23), 0);
         },
         [&] { ASSERT_EQ(ctx.DeleteEntity23(strId23), 0); }},
    };
    for (const Case &c : cases) {
        // Labels every failure in this loop with the case it came from.
        SCOPED_TRACE(c.what);
        c.name();
        CSAAccessListContainer lists;
        ASSERT_EQ(lists.Load(), 0);
        // Taken after the case's objects exist, so a refused delete must leave the lists exactly
        // as they are here.
        const auto before = StoredLists();
        auto *pList = static_cast<CSAAccessList *>(lists.FindByName(c.list));
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pList->Delete(), 6064);
        // The in-use message names the list and the first referrer the server found, with that
        // referrer's type.
        ExpectInUseMessage(21, c.list, c.referrerType, c.referrer);
        EXPECT_EQ(StoredLists(), before);

        c.free();
        // The same list object is deleted again once nothing names it; the refused delete left it
        // usable.
        EXPECT_EQ(pList->Delete(), 0);
        EXPECT_EQ(StoredLists().count(c.list), 0u);
        // A delete that succeeds shows no message.
        EXPECT_TRUE(TakeMessageNumbers().empty());
    }
}

TEST_F(AccessListTest, AListDeletedMeanwhileOpensNothing)
{
    CSAApiContext ctx;
    QV3_ACCESSLIST spare{};
    spare.cb = sizeof spare;
    AfxCopyField(spare.name, sizeof spare.name, "SPAREACL");
    // Creates a list that nothing names, so its delete goes through.
    ASSERT_EQ(ctx.ApplyAccessList(&spare, 1), 0);   // a list nothing names
    qv3test::ClearCallLog();
    // Made before the delete, and so left stale when another object deletes the list below.
    CSAAccessList stale(0, "SPAREACL");
    CSAAccessListContainer lists;
    ASSERT_EQ(lists.Load(), 0);
    ASSERT_EQ(static_cast<CSAAccessList *>(lists.FindByName("SPAREACL"))->Delete(), 0);
    // No dialog may open (an unexpected one fails the test).
    EXPECT_EQ(stale.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{6054}) << "the server's not-found";

    // A reply without the list's record is the same: reported, and nothing opened.
    CSAAccessList list(0, "PUBLIC2");
    // The next query of the lists returns a result of 0, a reply that holds no record for the
    // list.
    qv3test::FailNext("Qv3Adm_QueryAccessLists", {.result = 0});
    EXPECT_EQ(list.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{SA_MSG_NOT_FOUND});
    // The log was cleared after the create, so the one apply call left is the delete of SPAREACL.
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyAccessList").size() == 1u) << "only the delete";
}

TEST_F(AccessListTest, AFailedLoadOfTheGroupsEndsTheDialogAsCancelled)
{
    CSAAccessList list(0, "PUBLIC");
    // A failed load of the groups ends Edit as cancelled, before any dialog: no modal is expected.
    qv3test::FailNext("Qv3Adm_QueryUserGroups", {.result = 6288});
    EXPECT_EQ(list.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyAccessList").empty());
    // Nothing was sent, so PUBLIC keeps its two entries.
    EXPECT_EQ(StoredLists()["PUBLIC"].entries.size(), 2u);
}

TEST_F(AccessListTest, AFailedLoadOfTheUsersLeavesOnlyTheGroupsToChoose)
{
    CSAAccessList list(0, "PUBLIC");
    // A failed load of the users shows one message, and the dialog still opens.
    qv3test::FailNext("Qv3Adm_QueryUsers", {.result = 6288});
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(TakeMessageNumbers().size(), 1u);
        // The groups only (the group with an entry among them); everyone needs the users.
        EXPECT_EQ(d.Items(ListDlg::IDC_WHO), (std::vector<CString>{"ADMINS", "CLERKS"}));
        EXPECT_EQ(d.Items(ListDlg::IDC_ENTRIES).size(), 2u);
        // The entry for everyone cannot be shown in the box: it has no choice then.
        d.ClickListItem(ListDlg::IDC_ENTRIES, 0);
        EXPECT_EQ(d.Text(ListDlg::IDC_WHO), "");
        EXPECT_EQ(d.Text(ListDlg::IDC_PRIVSET), "VIEWER");
        d.PressCancel();
    });
    EXPECT_EQ(list.Edit(nullptr), IDCANCEL);
}
