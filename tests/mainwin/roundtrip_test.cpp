// The round trip of every kind with an editor, through the main window as a user goes: its
// list opened from the tree; New cancelled, then New; Properties; Copy and Delete where the
// kind allows them (and their commands off where it does not); Open by Name, of a name the
// server does not know and of the object; an object made and deleted by another program,
// which Properties reports and Refresh brings into the list and takes out again. After each
// step the list and a fresh read of the server agree.
//
// The table kRoundTrips below holds one row per kind of the kind table (app/SAKinds.cpp)
// whose editor runs: a new kind adds its row here, and the test that every kind with an
// editor has a row fails until it does. What is particular to one kind (a failure in the
// middle of its save, a name in another language) stays in its own tests.
#include "support/collections.h"
#include "support/mainwin_fixture.h"
#include "support/object_probe.h"
#include "support/window_probe.h"

#include "app/DeleteItemsDlg.h"
#include "app/OpenDlg.h"
#include "app/SAKinds.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAKeyFieldSheet.h"
#include "indexclasses/SAWndxc1.h"
#include "indexclasses/SAWndxc3.h"
#include "library/SAAccessListDlg.h"
#include "library/SAEntity1Dlg.h"
#include "library/SAEntity22Dlg.h"
#include "library/SAEntity23Dlg.h"
#include "library/SALanguageDlg.h"
#include "library/SAUserDlg.h"
#include "library/SAUserGroupDlg.h"
#include "library/SAWlscfg.h"
#include "library/SAWpriv.h"
#include "model/SAPrivSet.h"
#include "storage/SAObjServer.h"
#include "storage/SAServerPairDlg.h"
#include "storage/SAStorageEntity11Dlg.h"
#include "storage/SAStorageEntity1Dlg.h"
#include "storage/SAStorageEntity2Dlg.h"
#include "storage/SAStorageEntity3ListDlg.h"
#include "storage/SAStorageEntity4Dlg.h"
#include "storage/SAStorageEntity6Dlg.h"
#include "storage/SAStorageEntity5Dlg.h"
#include "storage/SAWcnfg.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace vlt_test;

namespace {

// The rows chosen in a list box, as "0,2".
std::string ChosenRows(CModalDriver &d, int nID)
{
    std::string chosen;
    for (int i : d.Selection(nID))
        chosen += (chosen.empty() ? "" : ",") + std::to_string(i);
    return chosen;
}

// What the round trip needs to know of one kind. The editor's scripts act as a user would
// and press nothing that ends the editor: the round trip presses OK or Cancel itself.
struct KindRoundTrip {
    short nType = 0;                          // the kind table's row
    std::vector<int> privileges = {};          // granted besides the row's own privilege
    // Queues a script for the kind's editor (a dialog by its template, a sheet by its class).
    void (*expectEditor)(AfxModalScript script) = nullptr;
    // Makes what the kind's objects refer to, before the window opens; nullptr: nothing.
    void (*prepare)() = nullptr;
    // Names of the objects as the list shows them: the new one, its copy, one that another
    // program makes; none of them in the demonstration installation. For a kind this
    // system never creates (no New command): an object of the installation that the round
    // trip changes and deletes, none, and one that another program deletes.
    const char *names[3] = {};
    // Types what a new object n (0 to 2) needs, its name included; nullptr without New.
    void (*fillNew)(CModalDriver &d, int n) = nullptr;
    // Properties: one change to the object; nullptr when the kind's existing objects are
    // shown, not changed.
    void (*change)(CModalDriver &d) = nullptr;
    // The name the change gives the object, nullptr when it keeps its name.
    const char *pszRenamed = nullptr;
    // The changed field as the editor shows it, and its value after the change (a copy
    // carries it over, and the editor opened by name shows it as the server keeps it).
    std::string (*shown)(CModalDriver &d) = nullptr;
    const char *pszChanged = nullptr;
    // Types the name of a copy into the copy's editor; nullptr when the kind is not copied.
    void (*nameCopy)(CModalDriver &d, const char *name) = nullptr;
    // A copy opens with the changed field as the object has it (else the kind empties it).
    bool bCopyKeepsChange = true;
    bool bDeletable = false;
    // Properties of an object another program deleted reports it and opens nothing.
    bool bReportsDeleted = true;
    // The kind's Edit answers -1 also after its editor ran, so that Open by Name stays open
    // after it (types 10, 12, 13 and 14).
    bool bEditAnswersNone = false;
    // The notice that the kind's editor shows after it saved a new object whose name the
    // installation does not list (object servers: 8570); 0 for none.
    int nSavedNotice = 0;
};

template <UINT nIDD> void Dialog(AfxModalScript script) { AfxTestExpectModal(nIDD, std::move(script)); }
template <class Sheet> void SheetOf(AfxModalScript script)
{
    AfxTestExpectModal<Sheet>([script](CModalDriver &d, Sheet &) { script(d); });
}

// What many editors' scripts do alike: type the name of new object n (from that kind's three
// names) or of a copy into one field, read one field's text, read a list's lines.
template <int nID, const char *const (&names)[3]> void TypeNth(CModalDriver &d, int n) { d.Type(nID, names[n]); }
template <int nID> void TypeInto(CModalDriver &d, const char *pszText) { d.Type(nID, pszText); }
template <int nID> std::string TextOf(CModalDriver &d) { return d.Text(nID).GetString(); }
// The lines of a list box, joined with commas.
template <int nID> std::string LinesOf(CModalDriver &d)
{
    std::string lines;
    for (const CString &s : d.Items(nID))
        lines += (lines.empty() ? "" : ",") + std::string(s.GetString());
    return lines;
}

// ---- The kinds' editors, as the round trip drives them -----------------------------------

namespace lsconfig {   // library-server configurations (type 4): a four-page sheet
using P1 = CSAWlcfg1;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {"rtnew", "RTCOPY", "RTELSE"};
    d.Type(P1::IDC_NAME, names[n]);
    d.Type(P1::IDC_COUNT52, "8");
}
void Change(CModalDriver &d)
{
    EXPECT_EQ(d.Text(P1::IDC_COUNT52), "8");
    d.Type(P1::IDC_COUNT52, "9");
}
void NameCopy(CModalDriver &d, const char *name)
{
    EXPECT_EQ(d.Text(P1::IDC_NAME), "") << "a copy opens without a name";
    d.Type(P1::IDC_NAME, name);
}
} // namespace lsconfig

namespace language {
using D = CSALanguageDlg;
void Fill(CModalDriver &d, int n)
{
    const char *codes[] = {"RTA", "RTB", "RTC"}, *names[] = {" rtnew ", "RTCOPY", "RTELSE"};
    d.Type(D::IDC_CODE, codes[n]);
    d.Type(D::IDC_NAME, names[n]);
}
void Rename(CModalDriver &d) { d.Type(D::IDC_NAME, "rtnew2"); }
} // namespace language

namespace entity1 {
using D = CSAEntity1Dlg;
constexpr const char *kNames[3] = {"RtNew", "RtCopy", "RtElse"};
void Change(CModalDriver &d) { d.Type(D::IDC_TEXT, "Changed text"); }
} // namespace entity1

namespace entity22 {   // catalogue objects of type 22: bound to an access list
using D = CSAEntity22Dlg;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {"RtNew", "RtCopy", "RtElse"};
    d.Type(D::IDC_NAME, names[n]);
    ASSERT_TRUE(d.ChooseComboText(D::IDC_ACCESSLIST, "PUBLIC"));
}
void Change(CModalDriver &d) { d.Click(D::IDC_SWITCH); }
std::string Switch(CModalDriver &d) { return std::to_string(d.Checked(D::IDC_SWITCH)); }
void NameCopy(CModalDriver &d, const char *name)
{
    EXPECT_EQ(d.Text(D::IDC_NAME), "") << "a copy opens without a name";
    d.Type(D::IDC_NAME, name);
}
} // namespace entity22

namespace entity23 {   // catalogue objects of type 23: ordered lists of type-22 objects
using D = CSAEntity23Dlg;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {"RtNew", "RtCopy", "RtElse"};
    d.Type(D::IDC_NAME, names[n]);
    ASSERT_TRUE(d.ChooseComboText(D::IDC_ACCESSLIST, "PUBLIC"));
    const int nIndex = window_probe::EntryIndex(d, D::IDC_AVAILABLE, "Contracts");
    ASSERT_GE(nIndex, 0);
    d.ClickListItem(D::IDC_AVAILABLE, nIndex);
    d.Click(D::IDC_ADD);
}
void Change(CModalDriver &d)
{
    EXPECT_EQ(d.Items(D::IDC_CHOSEN), std::vector<CString>{"Contracts"});
    d.Click(D::IDC_SWITCH);
}
std::string Switch(CModalDriver &d) { return std::to_string(d.Checked(D::IDC_SWITCH)); }
void NameCopy(CModalDriver &d, const char *name)
{
    EXPECT_EQ(d.Items(D::IDC_CHOSEN), std::vector<CString>{"Contracts"}) << "the copy takes the members";
    d.Type(D::IDC_NAME, name);
}
} // namespace entity23

namespace area {   // storage entity 5 (type 9)
using D = CSAStorageEntity5Dlg;
void Change(CModalDriver &d)
{
    d.Type(D::IDC_TEXT, "Changed text");
    if (!d.Checked(D::IDC_OPTION))
        d.Click(D::IDC_OPTION);   // the option then needs no drive
}
} // namespace area

namespace storageclass {   // storage entity 3 (type 12), the list kind of its first New command
using D = CSAStorageEntity3ListDlg;
void Choose(CModalDriver &d, const char *area)
{
    const int nIndex = window_probe::EntryIndex(d, D::IDC_AVAILABLE, area);
    ASSERT_GE(nIndex, 0) << area;
    d.ClickListItem(D::IDC_AVAILABLE, nIndex);
    d.Click(D::IDC_ADD);
}
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {" rtnew ", "RTCOPY", "RTELSE"};
    d.Type(D::IDC_NAME, names[n]);
    Choose(d, "DISK01");
}
void Change(CModalDriver &d) { Choose(d, "OPTIC01"); }
} // namespace storageclass

namespace plan {   // storage entity 6 (type 10): steps over storage classes
using D = CSAStorageEntity6Dlg;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {"RTNEW", "RTCOPY", "RTELSE"};
    d.Type(D::IDC_NAME, names[n]);
    d.Type(D::IDC_SEQUENCE, "1");
    ASSERT_TRUE(d.ChooseComboText(D::IDC_STEP, "GROUP01"));
    d.Type(D::IDC_VALUE, "10");
}
void Change(CModalDriver &d) { d.Type(D::IDC_VALUE, "20"); }
} // namespace plan

namespace storagegroup {   // storage entity 2 (type 13): volumes chosen in a list
using D = CSAStorageEntity2Dlg;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {" rtnew ", "RTCOPY", "RTELSE"};
    d.Type(D::IDC_NAME, names[n]);
    d.ClickListItem(D::IDC_VOLUMES, 0);
}
void Change(CModalDriver &d) { d.ClickListItem(D::IDC_VOLUMES, 1); }
std::string Chosen(CModalDriver &d) { return ChosenRows(d, D::IDC_VOLUMES); }
} // namespace storagegroup

namespace volume {   // storage entity 4 (type 14) on the tree's first server (KEP): the volume editor
using D = CSAStorageEntity4Dlg;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {" rtnew ", "RTCOPY", "RTELSE"};
    d.Type(D::IDC_NAME, names[n]);
    ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY3, "GROUP01"));
}
// Assigned to the first storage group.
void Change(CModalDriver &d)
{
    d.Click(D::IDC_KIND_A);
    d.ClickListItem(D::IDC_GROUPS, 0);
}
std::string Chosen(CModalDriver &d) { return ChosenRows(d, D::IDC_GROUPS); }
} // namespace volume

namespace collection {   // storage entity 1 (type 7): a plan and a group valid for it
using D = CSAStorageEntity1Dlg;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {" RTNEW ", "RTCOPY", "RTELSE"};
    d.Type(D::IDC_NAME, names[n]);
    ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY6, "PLAN01"));
    ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY2, "DOCSET01"));
}
void Change(CModalDriver &d)
{
    ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY6, "PLAN02"));
    ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY2, "DOCSET02"));
}
} // namespace collection

namespace serverref {   // storage entity 11 (type 17): named after the server it refers to
using D = CSAStorageEntity11Dlg;
const char *const kServers[] = {"OSRTA", "OSRTB", "OSRTC"};
void Prepare()
{
    for (const char *name : kServers) {
        CSAObjServer server(0, name);
        server.SetNew(1);
        server.m_strText9 = " ";
        ASSERT_EQ(server.Create(), 0) << name;
    }
}
void Fill(CModalDriver &d, int n) { ASSERT_TRUE(d.ChooseComboText(D::IDC_SERVER, kServers[n])); }
void Change(CModalDriver &d) { ASSERT_TRUE(d.ChooseComboText(D::IDC_SERVER, kServers[1])); }
} // namespace serverref

namespace objserver {
enum : int { IDD = 6900, IDC_NAME = 6902, IDC_ACTIVE = 6918 };
constexpr const char *kNames[3] = {"OSRTNEW", "OSRTCOPY", "OSRTELSE"};
void Change(CModalDriver &d) { d.Click(IDC_ACTIVE); }
std::string Active(CModalDriver &d) { return std::to_string(d.Checked(IDC_ACTIVE)); }
} // namespace objserver

namespace serverpair {   // type 28: a collection name registered under an object server
using D = CSAServerPairDlg;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {" rtnew ", "RTCOPY", "rtelse"};
    ASSERT_TRUE(d.ChooseComboText(D::IDC_SERVER, "OSDOV01"));
    d.Type(D::IDC_ENTITY, names[n]);
}
// The collections registered are ones the object server keeps.
void Prepare()
{
    for (const char *name : {"RTNEW", "RTCOPY", "RTELSE"})
        vlt_test::AddCollection("OSDOV01", name);
}
} // namespace serverpair

namespace osconfig {   // object-server configurations (type 8): a three-page sheet
using P1 = CSAWcnfg1;
constexpr const char *kNames[3] = {" rtnew ", "RTCOPY", "rtelse"};
void Change(CModalDriver &d) { d.Type(P1::IDC_TEXT, "Changed text"); }
} // namespace osconfig

namespace keyfield {
using P1 = CSAWKypg1;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {" RTNEW ", "RTCOPY", "RTELSE"};
    d.Type(P1::IDC_NAME, names[n]);
    d.Click(P1::IDC_TYPE1);
}
void Change(CModalDriver &d) { d.Type(P1::IDC_SECOND_LIMIT, "40"); }
void NameCopy(CModalDriver &d, const char *name)
{
    EXPECT_EQ(d.Text(P1::IDC_NAME), "") << "a copy opens without a name";
    d.Type(P1::IDC_NAME, name);
}
} // namespace keyfield

namespace indexclass {   // index classes (type 3): the pages of the index-class sheet
using P1 = CSAWndxc1;
// Shows every page on which a class is defined (the first four tabs the sheet has), then
// the first again.
void SeeDefiningPages(CModalDriver &d)
{
    const int nPages = std::min(4, static_cast<CPropertySheet *>(d.Window())->GetPageCount());
    for (int nPage = 1; nPage < nPages; ++nPage)
        d.ClickTab(nPage);
    d.ClickTab(0);
}
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {"RTNEW", "RTCOPY", "RTELSE"};
    ASSERT_TRUE(d.ChooseComboText(P1::IDC_LANGUAGE, "ENGLISH (US)"));
    ASSERT_TRUE(d.ChooseComboText(P1::IDC_ACCESS_LIST, "PUBLIC"));
    d.Type(P1::IDC_NAME, names[n]);
    d.ClickListItem(P1::IDC_AVAILABLE, static_cast<CListBox *>(d.Item(P1::IDC_AVAILABLE))->FindStringExact(-1, "CUSTNO"));
    d.Click(P1::IDC_ADD);
    d.Type(P1::IDC_SHORT_CODE, "SC1");
    // A new class is stored with its first object server and collection.
    d.ClickTab(2);
    ASSERT_TRUE(d.ChooseComboText(CSAWndxc3::s_pairs[0].nServer, "OSDOV01"));
    EXPECT_EQ(d.Text(CSAWndxc3::s_pairs[0].nItem), "DWX.CLLCT001");
    d.ClickTab(0);
}
void Change(CModalDriver &d)
{
    EXPECT_EQ(d.Text(P1::IDC_SHORT_CODE), "SC1");
    d.Type(P1::IDC_SHORT_CODE, "SC2");
}
void NameCopy(CModalDriver &d, const char *name)
{
    EXPECT_TRUE(d.Text(P1::IDC_NAME).Trim().IsEmpty()) << "a copy opens without a name";
    d.Type(P1::IDC_NAME, name);
    SeeDefiningPages(d);   // a copy is confirmed once every defining page was seen
}
} // namespace indexclass

namespace privset {
enum : int { IDC_NAME = 6226 };
constexpr const char *kNames[3] = {"RTNEW", "RTCOPY", "RTELSE"};
} // namespace privset

namespace accesslist {
using D = CSAAccessListDlg;
const char *const kEveryone = "STR 33573";
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {"RTNEW", "RTCOPY", "RTELSE"};
    d.Type(D::IDC_NAME, names[n]);
    ASSERT_TRUE(d.ChooseComboText(D::IDC_WHO, kEveryone));
    ASSERT_TRUE(d.ChooseComboText(D::IDC_PRIVSET, "VIEWER"));
    d.Click(D::IDC_ADD);
}
void Change(CModalDriver &d)
{
    EXPECT_EQ(d.Items(D::IDC_ENTRIES), std::vector<CString>{"STR 33573\tVIEWER"});
    d.Type(D::IDC_DESCRIPTION, "The team");
}
void NameCopy(CModalDriver &d, const char *name)
{
    EXPECT_EQ(d.Items(D::IDC_ENTRIES), std::vector<CString>{"STR 33573\tVIEWER"}) << "the copy takes the entries";
    d.Type(D::IDC_NAME, name);
}
} // namespace accesslist

namespace user {
using D = CSAUserDlg;
void Fill(CModalDriver &d, int n)
{
    const char *names[] = {"rtnew", "RTCOPY", "RTELSE"};
    d.Type(D::IDC_USERID, names[n]);
    d.Type(D::IDC_PASSWORD, "pw");
}
void Rename(CModalDriver &d) { d.Type(D::IDC_USERID, "RTNEW2"); }
void NameCopy(CModalDriver &d, const char *name)
{
    d.Type(D::IDC_USERID, name);
    d.Type(D::IDC_PASSWORD, "pw");
}
} // namespace user

namespace usergroup {
using D = CSAUserGroupDlg;
constexpr const char *kNames[3] = {"rtnew", "RTCOPY", "RTELSE"};
void Change(CModalDriver &d)
{
    const int nIndex = window_probe::EntryIndex(d, D::IDC_AVAILABLE_USERS, "VLTADMIN");
    ASSERT_GE(nIndex, 0);
    d.ClickListItem(D::IDC_AVAILABLE_USERS, nIndex);
    d.Click(D::IDC_ADD);
}
} // namespace usergroup

const KindRoundTrip kRoundTrips[] = {
    {.nType = SA_TYPE_LIBSERVERCONFIG, .expectEditor = &SheetOf<CSAWlscfg>, .names = {"RTNEW", "RTCOPY", "RTELSE"},
     .fillNew = &lsconfig::Fill, .change = &lsconfig::Change, .shown = &TextOf<lsconfig::P1::IDC_COUNT52>, .pszChanged = "9",
     .nameCopy = &lsconfig::NameCopy, .bDeletable = true},
    // Storage areas are never created from this system: the round trip takes two of the
    // installation's (on the first object server of the tree).
    {.nType = SA_TYPE_STORAGEENTITY5, .expectEditor = &Dialog<CSAStorageEntity5Dlg::IDD>,
     .names = {"DISK01", nullptr, "DISK02"}, .change = &area::Change, .shown = &TextOf<area::D::IDC_TEXT>,
     .pszChanged = "Changed text", .bDeletable = true},
    {.nType = SA_TYPE_STORAGEENTITY3, .expectEditor = &Dialog<CSAStorageEntity3ListDlg::IDD>,
     .names = {"RTNEW", nullptr, "RTELSE"}, .fillNew = &storageclass::Fill, .change = &storageclass::Change,
     .shown = &LinesOf<storageclass::D::IDC_CHOSEN>, .pszChanged = "DISK01,OPTIC01", .bDeletable = true,
     .bEditAnswersNone = true},
    {.nType = SA_TYPE_STORAGEENTITY6, .expectEditor = &Dialog<CSAStorageEntity6Dlg::IDD>,
     .names = {"RTNEW", nullptr, "RTELSE"}, .fillNew = &plan::Fill, .change = &plan::Change,
     .shown = &TextOf<plan::D::IDC_VALUE>, .pszChanged = "20", .bDeletable = true, .bEditAnswersNone = true},
    {.nType = SA_TYPE_STORAGEENTITY2, .expectEditor = &Dialog<CSAStorageEntity2Dlg::IDD>,
     .names = {"RTNEW", nullptr, "RTELSE"}, .fillNew = &storagegroup::Fill, .change = &storagegroup::Change,
     .shown = &storagegroup::Chosen, .pszChanged = "0,1", .bDeletable = true, .bEditAnswersNone = true},
    // Volumes are not copied.
    {.nType = SA_TYPE_STORAGEENTITY4, .expectEditor = &Dialog<CSAStorageEntity4Dlg::IDD>,
     .names = {"RTNEW", nullptr, "RTELSE"}, .fillNew = &volume::Fill, .change = &volume::Change,
     .shown = &volume::Chosen, .pszChanged = "0", .bDeletable = true, .bEditAnswersNone = true},
    {.nType = SA_TYPE_STORAGEENTITY1, .expectEditor = &Dialog<CSAStorageEntity1Dlg::IDD>,
     .names = {"RTNEW", nullptr, "RTELSE"}, .fillNew = &collection::Fill, .change = &collection::Change,
     .shown = &TextOf<collection::D::IDC_ENTITY6>, .pszChanged = "PLAN02", .bDeletable = true},
    // A server reference takes the name of the server it refers to: pointing it at another
    // renames it.
    {.nType = SA_TYPE_STORAGEENTITY11, .expectEditor = &Dialog<CSAStorageEntity11Dlg::IDD>,
     .prepare = &serverref::Prepare, .names = {"OSRTA", nullptr, "OSRTC"}, .fillNew = &serverref::Fill,
     .change = &serverref::Change, .pszRenamed = "OSRTB", .shown = &TextOf<serverref::D::IDC_SERVER>, .pszChanged = "OSRTB",
     .bDeletable = true},
    // A stored pair is shown, not changed; pairs are not copied.
    {.nType = SA_TYPE_SERVERPAIR, .expectEditor = &Dialog<CSAServerPairDlg::IDD>, .prepare = &serverpair::Prepare,
     .names = {"OSDOV01 RTNEW", nullptr, "OSDOV01 RTELSE"}, .fillNew = &serverpair::Fill, .change = nullptr,
     .shown = &TextOf<serverpair::D::IDC_ENTITY>, .pszChanged = "RTNEW", .nameCopy = nullptr, .bDeletable = true},
    // Configurations are not copied.
    {.nType = SA_TYPE_OBJSERVERCONFIG, .expectEditor = &SheetOf<CSAWcnfg>, .names = {"RTNEW", nullptr, "RTELSE"},
     .fillNew = &TypeNth<osconfig::P1::IDC_NAME, osconfig::kNames>, .change = &osconfig::Change,
     .shown = &TextOf<osconfig::P1::IDC_TEXT>,
     .pszChanged = "Changed text", .nameCopy = nullptr, .bDeletable = true},
    {.nType = SA_TYPE_LANGUAGE, .expectEditor = &Dialog<CSALanguageDlg::IDD>, .names = {"RTNEW", "RTCOPY", "RTELSE"},
     .fillNew = &language::Fill, .change = &language::Rename, .pszRenamed = "RTNEW2", .shown = &TextOf<language::D::IDC_NAME>,
     .pszChanged = "RTNEW2", .nameCopy = nullptr, .bDeletable = true},
    {.nType = SA_TYPE_OBJSERVER, .expectEditor = &Dialog<objserver::IDD>,
     .names = {"OSRTNEW", "OSRTCOPY", "OSRTELSE"}, .fillNew = &TypeNth<objserver::IDC_NAME, objserver::kNames>,
     .change = &objserver::Change, .shown = &objserver::Active, .pszChanged = "1",
     .nameCopy = &TypeInto<objserver::IDC_NAME>, .bDeletable = true, .nSavedNotice = 8570},
    {.nType = SA_TYPE_KEYFIELD, .expectEditor = &SheetOf<CSAKeyFieldSheet>, .names = {"RTNEW", "RTCOPY", "RTELSE"},
     .fillNew = &keyfield::Fill, .change = &keyfield::Change, .shown = &TextOf<keyfield::P1::IDC_SECOND_LIMIT>, .pszChanged = "40",
     .nameCopy = &keyfield::NameCopy, .bDeletable = true},
    {.nType = SA_TYPE_INDEXCLASS, .expectEditor = &SheetOf<CSAIndexSheet>, .names = {"RTNEW", "RTCOPY", "RTELSE"},
     .fillNew = &indexclass::Fill, .change = &indexclass::Change, .shown = &TextOf<indexclass::P1::IDC_SHORT_CODE>,
     .pszChanged = "SC2", .nameCopy = &indexclass::NameCopy, .bDeletable = true,
     // A listed class's sheet reads it by its number: one deleted meanwhile shows the failed
     // reads and opens.
     .bReportsDeleted = false},
    // Type-1 objects are neither copied nor deleted from this system.
    {.nType = SA_TYPE_ENTITY1, .expectEditor = &Dialog<CSAEntity1Dlg::IDD>, .names = {"RtNew", "RtCopy", "RtElse"},
     .fillNew = &TypeNth<entity1::D::IDC_NAME, entity1::kNames>, .change = &entity1::Change,
     .shown = &TextOf<entity1::D::IDC_TEXT>, .pszChanged = "Changed text",
     .nameCopy = nullptr, .bDeletable = false},
    {.nType = SA_TYPE_ENTITY22, .expectEditor = &Dialog<CSAEntity22Dlg::IDD>, .names = {"RtNew", "RtCopy", "RtElse"},
     .fillNew = &entity22::Fill, .change = &entity22::Change, .shown = &entity22::Switch, .pszChanged = "0",
     .nameCopy = &entity22::NameCopy, .bDeletable = true},
    {.nType = SA_TYPE_ENTITY23, .expectEditor = &Dialog<CSAEntity23Dlg::IDD>, .names = {"RtNew", "RtCopy", "RtElse"},
     .fillNew = &entity23::Fill, .change = &entity23::Change, .shown = &entity23::Switch, .pszChanged = "1",
     .nameCopy = &entity23::NameCopy, .bDeletable = true},
    // An existing privilege set is shown, not changed.
    {.nType = SA_TYPE_PRIVSET, .expectEditor = &SheetOf<CSAWpriv>, .names = {"RTNEW", "RTCOPY", "RTELSE"},
     .fillNew = &TypeNth<privset::IDC_NAME, privset::kNames>, .change = nullptr,
     .shown = &TextOf<privset::IDC_NAME>, .pszChanged = "RTNEW", .nameCopy = &TypeInto<privset::IDC_NAME>, .bDeletable = true},
    // The entries name privilege sets within the user's own (every privilege: VIEWER's
    // among them); a copy takes the entries and starts without a name and description.
    {.nType = SA_TYPE_ACCESSLIST, .privileges = AllPrivileges(), .expectEditor = &Dialog<CSAAccessListDlg::IDD>,
     .names = {"RTNEW", "RTCOPY", "RTELSE"}, .fillNew = &accesslist::Fill, .change = &accesslist::Change,
     .shown = &TextOf<accesslist::D::IDC_DESCRIPTION>, .pszChanged = "The team", .nameCopy = &accesslist::NameCopy,
     .bCopyKeepsChange = false, .bDeletable = true},
    // Users and groups offer the privilege sets within the user's own: every privilege.
    {.nType = SA_TYPE_USER, .privileges = AllPrivileges(), .expectEditor = &Dialog<CSAUserDlg::IDD>, .names = {"RTNEW", "RTCOPY", "RTELSE"},
     .fillNew = &user::Fill, .change = &user::Rename, .pszRenamed = "RTNEW2", .shown = &TextOf<user::D::IDC_USERID>,
     .pszChanged = "RTNEW2", .nameCopy = &user::NameCopy, .bDeletable = true},
    {.nType = SA_TYPE_USERGROUP, .privileges = AllPrivileges(), .expectEditor = &Dialog<CSAUserGroupDlg::IDD>, .names = {"RTNEW", "RTCOPY", "RTELSE"},
     .fillNew = &TypeNth<usergroup::D::IDC_NAME, usergroup::kNames>, .change = &usergroup::Change,
     .shown = &LinesOf<usergroup::D::IDC_MEMBERS>, .pszChanged = "VLTADMIN",
     .nameCopy = &TypeInto<usergroup::D::IDC_NAME>, .bDeletable = true},
};

const KindRoundTrip *FindRoundTrip(short nType)
{
    for (const KindRoundTrip &r : kRoundTrips)
        if (r.nType == nType)
            return &r;
    return nullptr;
}

// How a failing row names itself.
void PrintTo(const KindRoundTrip &r, std::ostream *os) { *os << "the round trip of type " << r.nType; }

std::string KindName(const ::testing::TestParamInfo<KindRoundTrip> &info)
{
    return "Type" + std::to_string(info.param.nType);
}

} // namespace

TEST(KindRoundTripTable, EveryKindWithAnEditorHasOneRow)
{
    std::set<short> rows;
    for (const KindRoundTrip &r : kRoundTrips) {
        EXPECT_TRUE(rows.insert(r.nType).second) << "a second row of type " << r.nType;
        EXPECT_TRUE(SAKindHasEditor(r.nType)) << "type " << r.nType << " has a row but no editor in the kind table";
    }
    for (const SAKind &k : SAKinds())
        if (SAKindHasEditor(k.nType)) {
            EXPECT_NE(FindRoundTrip(k.nType), nullptr)
                << "type " << k.nType << " has an editor: add its row to kRoundTrips in tests/mainwin/roundtrip_test.cpp";
        }
}

class KindRoundTripTest : public MainWindowTest, public ::testing::WithParamInterface<KindRoundTrip> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const KindRoundTrip &r = GetParam();
        m_pKind = SAFindKind(r.nType);
        ASSERT_NE(m_pKind, nullptr);
        std::vector<int> privileges = r.privileges;
        privileges.push_back(m_pKind->nPrivilege);
        privileges.push_back(m_pKind->nTreePrivilege);
        if (m_pKind->bServerResident)
            privileges.push_back(SA_PRIV_STORAGE);
        SetPrivileges(privileges);
        if (r.prepare)
            r.prepare();
        qv3test::ClearCallLog();
        MakeWindow(true);
    }

    // Opens the kind's list from its tree item (for a kind kept on object servers, under the
    // first server) and makes the list pane active.
    void OpenKindList()
    {
        HTREEITEM hKind = nullptr;
        CTreeCtrl &tree = TreeCtrl();
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM h) {
            for (; h && !hKind; h = tree.GetNextSiblingItem(h)) {
                if (tree.GetItemData(h) == DWORD_PTR(m_pKind->nType))
                    hKind = h;
                else
                    walk(tree.GetChildItem(h));
            }
        };
        walk(tree.GetRootItem());
        ASSERT_NE(hKind, nullptr) << "the tree shows the kind";
        tree.SelectItem(hKind);
        Tree()->OpenItem();
        ASSERT_EQ(Doc()->GetTypeCode(), m_pKind->nType);
        // A New or a copy of a kind kept on a server goes to the list's server.
        if (m_pKind->bServerResident)
            SetContextServer(Doc()->GetCurrentServer());
        m_pFrame->ActivateListView();
        QApplication::processEvents();
    }

    // The names the server holds for the kind, read into a fresh container.
    std::vector<std::string> Stored()
    {
        std::unique_ptr<CSAObjectContainer> pItems(SAMakeContainer(m_pKind->nType));
        if (!pItems)
            return {};
        pItems->m_pServer = Doc()->GetCurrentServer();
        pItems->Refresh();
        return Names(*pItems);
    }
    std::vector<std::string> SortedRows()
    {
        std::vector<std::string> rows = Rows();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The list shows exactly what the server holds; with a name, it is among them.
    void ExpectListedAndStored(const char *name, bool bThere)
    {
        EXPECT_EQ(SortedRows(), Stored());
        EXPECT_EQ(RowOf(name) >= 0, bThere) << name;
        EXPECT_EQ(window_probe::Contains(Stored(), name), bThere) << name;
    }
    bool Enabled(UINT nID) { return bool(AfxTestCommandState(m_pFrame, nID).bEnabled); }
    UINT NewCommand()
    {
        for (const SANewCommand &c : m_pKind->newCommands)
            if (c.nID && Enabled(c.nID))
                return c.nID;
        ADD_FAILURE() << "no New command of the kind is enabled";
        return 0;
    }
    // An editor of the kind whose script runs body and then presses OK or Cancel.
    void ExpectEditor(std::function<void(CModalDriver &)> body, bool bOK)
    {
        GetParam().expectEditor([body, bOK](CModalDriver &d) {
            body(d);
            if (bOK) {
                d.PressOK();
                EXPECT_TRUE(window_probe::Ended(d)) << "the editor took the input";
            } else {
                d.PressCancel();
            }
        });
    }
    // The tree's other object server (the round trip works on the first), NULL for a kind
    // not kept on a server.
    // Another object server of the tree. With bServedAlike, one that the kind's New command
    // for the shown server serves as well, so that New opens the same editor there (a
    // volume's editor follows the server's platform); nullptr when there is none.
    CSAObjServer *OtherServer(bool bServedAlike = false)
    {
        if (!m_pKind->bServerResident)
            return nullptr;
        CSAObjServer *pShown = Doc()->GetCurrentServer();
        auto serves = [](const SANewCommand &c, const CSAObjServer *p) {
            return c.platforms == SA_ON_ANY_SERVER || (p && (c.platforms & (1u << p->m_nPlatform)) != 0);
        };
        const SANewCommand *pCommand = nullptr;
        for (const SANewCommand &c : m_pKind->newCommands)
            if (c.nID && !pCommand && serves(c, pShown))
                pCommand = &c;
        CSAObjServer *pOther = nullptr, *pAny = nullptr;
        ObjServers()->ForEachItem([&](const CString &, CSAObject *pItem) {
            auto *p = static_cast<CSAObjServer *>(pItem);
            if (p == pShown)
                return;
            if (!pAny)
                pAny = p;
            if (!pOther && (!pCommand || serves(*pCommand, p)))
                pOther = p;
        });
        return pOther ? pOther : bServedAlike ? nullptr : pAny;
    }
    // The names a server holds for the kind.
    std::vector<std::string> StoredOn(CSAObjServer *pServer)
    {
        std::unique_ptr<CSAObjectContainer> pItems(SAMakeContainer(m_pKind->nType));
        pItems->m_pServer = pServer;
        pItems->Refresh();
        return Names(*pItems);
    }
    // Chooses the kind and, for a kind kept on a server, that server in Open by Name.
    void ChooseKindAndServer(CModalDriver &d, CSAObjServer *pServer)
    {
        ASSERT_TRUE(d.ChooseComboText(CSAOpenDlg::IDC_KIND, LoadResString(m_pKind->nOpenString).GetString()));
        EXPECT_EQ(bool(d.Enabled(CSAOpenDlg::IDC_SERVER)), bool(m_pKind->bServerResident));
        if (pServer) {
            ASSERT_TRUE(d.ChooseComboText(CSAOpenDlg::IDC_SERVER, pServer->GetName().GetString()));
        }
    }
    // Runs Open by Name for the kind once on a server (NULL for a kind not kept on one):
    // first with a name the server does not know (one message, no editor, the dialog stays
    // with the same inputs) typed while another server is chosen, then on the server with
    // the name. When the server holds the name its editor opens (the script checks it) and
    // is cancelled; otherwise the name gives the one message too.
    void OpenByNameOn(CSAObjServer *pServer, const char *name, bool bHeld, std::function<void(CModalDriver &)> editor)
    {
        CSAObjServer *pOther = OtherServer();
        AfxTestExpectModal(CSAOpenDlg::IDD, [&](CModalDriver &d) {
            ChooseKindAndServer(d, pServer ? pOther : nullptr);
            const std::vector<int> kindChosen = d.Selection(CSAOpenDlg::IDC_KIND);
            // A name the server does not know: its message, no editor, the dialog stays as it was.
            d.Type(CSAOpenDlg::IDC_NAME, "RTNONE");
            d.PressOK();
            EXPECT_EQ(TakeMessageNumbers().size(), 1u);
            EXPECT_FALSE(window_probe::Ended(d));
            EXPECT_EQ(d.Text(CSAOpenDlg::IDC_NAME), "RTNONE");
            EXPECT_EQ(d.Selection(CSAOpenDlg::IDC_KIND), kindChosen);
            if (pServer) {
                EXPECT_EQ(d.Text(CSAOpenDlg::IDC_SERVER), pOther->GetName());
                ASSERT_TRUE(d.ChooseComboText(CSAOpenDlg::IDC_SERVER, pServer->GetName().GetString()));
            }
            // The name, typed with blanks around it.
            d.Type(CSAOpenDlg::IDC_NAME, (" " + std::string(name) + " ").c_str());
            if (bHeld)
                ExpectEditor(editor, false);
            d.PressOK();
            if (bHeld) {
                EXPECT_EQ(window_probe::Ended(d), !GetParam().bEditAnswersNone);
            } else {
                EXPECT_EQ(TakeMessageNumbers().size(), 1u) << name << " is not on " << pServer->GetName().GetString();
                EXPECT_FALSE(window_probe::Ended(d));
            }
            if (!window_probe::Ended(d))
                d.PressCancel();
        });
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_FILE_OPEN));
    }
    // Open by Name of the object: on the round trip's server the editor shows the object as
    // that server keeps it (with the change). A kind kept per object server is opened on the
    // other server of the tree first, where the same name stands for another object (one
    // made there with the unchanged values, or the installation's own) or for nothing.
    void OpenByName(const char *name)
    {
        const KindRoundTrip &r = GetParam();
        if (CSAObjServer *pOther = OtherServer()) {
            const bool bHeld = window_probe::Contains(StoredOn(pOther), name);
            OpenByNameOn(pOther, name, bHeld, [&](CModalDriver &d) {
                EXPECT_NE(r.shown(d), r.pszChanged) << "the other server's " << name;
            });
        }
        OpenByNameOn(Doc()->GetCurrentServer(), name, true,
                     [&](CModalDriver &d) { EXPECT_EQ(r.shown(d), r.pszChanged); });
    }

    // After a new object was saved: the kind's notice, when it has one, is the one message.
    void TakeSavedNotice()
    {
        if (const int nNotice = GetParam().nSavedNotice; nNotice != 0) {
            EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{nNotice});
        }
    }

    const SAKind *m_pKind = nullptr;
};

TEST_P(KindRoundTripTest, NewPropertiesCopyOpenRefreshAndDeleteThroughTheMainWindow)
{
    const KindRoundTrip &r = GetParam();
    const char *pszNew = r.names[0], *pszCopy = r.names[1], *pszElsewhere = r.names[2];
    const bool bCreatable = m_pKind->NewCommandCount() > 0;
    ASSERT_EQ(r.fillNew != nullptr, bCreatable) << "a kind with New fills its new objects";
    OpenKindList();
    const std::vector<std::string> before = SortedRows();
    EXPECT_EQ(before, Stored());
    EXPECT_EQ(window_probe::Contains(before, pszNew), !bCreatable);

    // New, cancelled: nothing is made.
    if (bCreatable) {
        SCOPED_TRACE("cancelled New");
        ExpectEditor([&](CModalDriver &d) { r.fillNew(d, 0); }, false);
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, NewCommand()));
        EXPECT_EQ(SortedRows(), before);
        EXPECT_EQ(Stored(), before);
    }
    // New: listed at once and stored.
    if (bCreatable) {
        SCOPED_TRACE("New");
        ExpectEditor([&](CModalDriver &d) { r.fillNew(d, 0); }, true);
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, NewCommand()));
        TakeSavedNotice();
        ExpectListedAndStored(pszNew, true);
    }
    // Properties: the editor shows the object; the change is stored, a new name shows in its
    // row at once.
    const char *pszName = r.pszRenamed ? r.pszRenamed : pszNew;
    {
        SCOPED_TRACE("Properties");
        SelectRows({pszNew});
        EXPECT_TRUE(Enabled(CSplitterFrame::CMD_PROPERTIES));
        ExpectEditor(
            [&](CModalDriver &d) {
                if (r.change)
                    r.change(d);
            },
            r.change != nullptr);
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));
        EXPECT_GE(RowOf(pszName), 0);
        if (r.pszRenamed) {
            EXPECT_EQ(RowOf(pszNew), -1);
        }
        ExpectListedAndStored(pszName, true);
    }
    // Copy: where the kind allows it, the copy opens with the object's data and is made
    // under its own name; a cancelled copy makes nothing.
    {
        SCOPED_TRACE("Copy");
        SelectRows({pszName});
        EXPECT_EQ(Enabled(ID_EDIT_COPY), r.nameCopy != nullptr);
        if (r.nameCopy) {
            ExpectEditor([&](CModalDriver &d) { r.nameCopy(d, "RTGONE"); }, false);
            EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
            ExpectListedAndStored("RTGONE", false);

            SelectRows({pszName});
            ExpectEditor(
                [&](CModalDriver &d) {
                    if (r.change && !r.pszRenamed && r.bCopyKeepsChange) {
                        EXPECT_EQ(r.shown(d), r.pszChanged) << "the copy carries the change";
                    }
                    r.nameCopy(d, pszCopy);
                },
                true);
            EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
            TakeSavedNotice();
            ExpectListedAndStored(pszCopy, true);
            ExpectListedAndStored(pszName, true);
        }
    }
    // Open by Name: the editor opens on the object as the server keeps it. A kind kept per
    // object server gets an object of the same name on the other server first, made as the
    // first was before its change.
    {
        SCOPED_TRACE("Open by Name");
        if (CSAObjServer *pOther = OtherServer(true); pOther && bCreatable && !r.pszRenamed) {
            const std::vector<std::string> rows = SortedRows();
            SetContextServer(pOther);
            ExpectEditor([&](CModalDriver &d) { r.fillNew(d, 0); }, true);
            EXPECT_TRUE(AfxTestRunCommand(m_pFrame, NewCommand()));
            SetContextServer(Doc()->GetCurrentServer());
            EXPECT_TRUE(window_probe::Contains(StoredOn(pOther), pszName));
            EXPECT_EQ(SortedRows(), rows) << "made on the other server: not in this server's list";
        }
        OpenByName(pszName);
    }
    // Another program makes an object: Refresh lists it.
    if (bCreatable) {
        SCOPED_TRACE("made elsewhere, Refresh");
        std::unique_ptr<CSAObject> pElsewhere(SAMakeNewCommandItem(NewCommand()));
        ASSERT_NE(pElsewhere, nullptr);
        pElsewhere->SetNew(1);
        ExpectEditor([&](CModalDriver &d) { r.fillNew(d, 2); }, true);
        EXPECT_EQ(pElsewhere->Edit(nullptr), r.bEditAnswersNone ? -1 : IDOK);
        TakeSavedNotice();
        EXPECT_EQ(RowOf(pszElsewhere), -1) << "not listed before a refresh";
        m_pFrame->ActivateListView();
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_REFRESH));
        ExpectListedAndStored(pszElsewhere, true);
    }
    // ... and deletes it: Properties opens nothing and says so, Refresh drops it.
    if (r.bDeletable) {
        SCOPED_TRACE("deleted elsewhere, Refresh");
        std::unique_ptr<CSAObjectContainer> pOther(SAMakeContainer(r.nType));
        pOther->m_pServer = Doc()->GetCurrentServer();
        pOther->Refresh();
        CSAObject *pItem = pOther->FindByName(pszElsewhere);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->Delete(), 0);
        if (r.bReportsDeleted) {
            SelectRows({pszElsewhere});
            EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));   // no editor is scripted
            EXPECT_EQ(TakeMessageNumbers().size(), 1u);
        }
        m_pFrame->ActivateListView();
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_REFRESH));
        ExpectListedAndStored(pszElsewhere, false);
    }
    // Delete: where the kind allows it, the selected objects go from list and server;
    // elsewhere the command and the Delete key do nothing.
    {
        SCOPED_TRACE("Delete");
        std::vector<CString> expected{pszName};
        if (r.nameCopy) {
            SelectRows({pszName, pszCopy});
            expected.push_back(pszCopy);
        } else {
            SelectRows({pszName});
        }
        EXPECT_EQ(Enabled(CSplitterFrame::CMD_DELETE), r.bDeletable);
        if (r.bDeletable) {
            AfxTestExpectModal(CSADeleteItemsDlg::IDD, [&](CModalDriver &d) {
                std::vector<CString> items = d.Items(CSADeleteItemsDlg::IDC_ITEMS);
                std::sort(items.begin(), items.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(items, expected);
                d.PressOK();
            });
            EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_DELETE));
            ExpectListedAndStored(pszName, false);
            if (r.nameCopy) {
                ExpectListedAndStored(pszCopy, false);
            }
        } else {
            NMLVKEYDOWN key{};
            key.hdr.code = UINT(LVN_KEYDOWN);
            key.wVKey = VK_DELETE;
            ListCtrl().NotifyParent(&key.hdr);   // no delete dialog (one would fail the test)
            ExpectListedAndStored(pszName, true);
        }
    }
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindRoundTripTest, ::testing::ValuesIn(kRoundTrips), KindName);
