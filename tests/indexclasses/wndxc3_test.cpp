// The object-server page against the real library server: what it shows and gives a save for
// a new class, an existing class and a copy; a new class created with its first server and
// collection in the record (offsets 157 and 112) and the others by number in its extension
// item, shown again when reopened; names chosen exactly (a server "OS1" beside "OS10"); a
// name the record cannot keep refused for the first pair.
#include "indexpages_support.h"

#include "access/SAApiContext.h"
#include "indexclasses/SAWndxc1.h"
#include "indexclasses/SAWndxc3.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity1.h"
#include "srv_store.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Def = CSAIndexClassDefinition;
using Wndxc3 = CSAWndxc3;
using vlt_test::PagesSheet;

using vlt_test::INVOICES;

// What a pair shows: the server, the collection, and whether the collection can be chosen.
struct ShownPair {
    // The server and collection texts of one pair, and whether its collection box is enabled. The
    // defaulted == compares all three, so EXPECT_EQ on whole arrays of pairs works.
    std::string server, item;
    bool bItemEnabled = false;
    bool operator==(const ShownPair &) const = default;
};
// Lets gtest print a ShownPair readably when an expectation fails.
std::ostream &operator<<(std::ostream &os, const ShownPair &p)
{
    return os << "{" << p.server << ", " << p.item << ", " << (p.bItemEnabled ? "enabled" : "disabled") << "}";
}

class Wndxc3Test : public vlt_test::IndexPagesTest {
protected:

    // A defined object server (it gets the default collection) with further collections.
    static void MakeServer(const char *pszName, std::vector<const char *> collections = {})
    {
        // SetNew(1), a name and Create make the server through the library; Create must return 0.
        // Register then links any further collections given.
        CSAObjServer server;
        server.SetNew(1);
        server.SetName(pszName);
        ASSERT_EQ(server.Create(), 0) << pszName;
        Register(pszName, collections);
    }
    // Registered in the catalogue as they are (the library server registers only a collection
    // that the object server keeps; these tests are about the page, not about that rule). One
    // registered already stays as it is.
    static void Register(const char *pszServer, std::vector<const char *> collections)
    {
        // One INSERT OR IGNORE per collection, server bound to the first parameter and collection
        // to the second; an empty list writes nothing.
        for (const char *pszCollection : collections)
            vltsrv::Stmt(vltsrv::Catalogue().handle(), "INSERT OR IGNORE INTO links(server, entity) VALUES(?, ?)")
                .bind(1, std::string(pszServer))
                .bind(2, std::string(pszCollection))
                .exec();
    }
    // Finds the server by name and formats m_nValue through unsigned short, so only its low 16
    // bits are printed, as an unsigned number: a value of -1 prints as "65535". Not found gives an
    // empty CString after a recorded failure.
    static CString ServerNumber(const char *pszName)
    {
        CSAObjServerContainer servers;
        EXPECT_EQ(servers.Load(), 0);
        auto *pServer = static_cast<CSAObjServer *>(servers.FindByName(pszName));
        EXPECT_NE(pServer, nullptr) << pszName;
        CString str;
        if (pServer != nullptr)
            str.Format("%u", unsigned(static_cast<unsigned short>(pServer->m_nValue)));
        return str;
    }
    // LoadLinked loads only the collections linked to the named server, so the same collection
    // name under another server is not found here. The number is formatted through unsigned short
    // as in ServerNumber.
    static CString CollectionNumber(const char *pszServer, const char *pszName)
    {
        CSAStorageEntity1Container collections;
        EXPECT_EQ(collections.LoadLinked(pszServer), 0);
        auto *pItem = static_cast<CSAStorageEntity1 *>(collections.FindByName(pszName));
        EXPECT_NE(pItem, nullptr) << pszServer << " " << pszName;
        CString str;
        if (pItem != nullptr)
            str.Format("%u", unsigned(static_cast<unsigned short>(pItem->m_nLinkWord1)));
        return str;
    }
    // Reads each pair's controls through s_pairs in order, so index 0 is the first pair.
    static std::array<ShownPair, Wndxc3::PAIR_COUNT> Shown(CModalDriver &d)
    {
        std::array<ShownPair, Wndxc3::PAIR_COUNT> shown;
        for (size_t p = 0; p < shown.size(); ++p)
            shown[p] = {Str(d.Text(Wndxc3::s_pairs[p].nServer)), Str(d.Text(Wndxc3::s_pairs[p].nItem)),
                        bool(d.Enabled(Wndxc3::s_pairs[p].nItem))};
        return shown;
    }
    // INVOICES with the first pair (OSDOV01, DWX.CLLCT002) in its record, the second
    // (OSKEP01, KEP.ARCHIVE) in its extension item, no third, and a fourth whose server
    // is not defined.
    void GiveInvoicesServers()
    {
        // The links are registered before the numbers are looked up, since CollectionNumber only
        // finds a collection linked to its server. Positions 1 and 2 take the second pair by
        // number, 5 and 6 the fourth, and 3 and 4 are left alone.
        Register("OSDOV01", {"DWX.CLLCT002"});
        Register("OSKEP01", {"KEP.ARCHIVE"});
        Def def = Read(INVOICES);
        def.m_strText157 = "OSDOV01";
        def.m_strText112 = "DWX.CLLCT002";
        def.m_write4[1] = ServerNumber("OSKEP01");
        def.m_write4[2] = CollectionNumber("OSKEP01", "KEP.ARCHIVE");
        def.m_write4[5] = "999";
        def.m_write4[6] = "1";
        ASSERT_EQ(def.SaveChanges(), Def::SAVED);
    }
    // A new class NEWOS of key field CUSTNO, typed on the first page.
    static void FillFirstPage(CModalDriver &d)
    {
        using P1 = CSAWndxc1;
        // ASSERT_TRUE returns from this helper only; the test goes on with a first page that is
        // not fully filled.
        ASSERT_TRUE(d.ChooseComboText(P1::IDC_LANGUAGE, "ENGLISH (US)"));
        ASSERT_TRUE(d.ChooseComboText(P1::IDC_ACCESS_LIST, "PUBLIC"));
        d.Type(P1::IDC_NAME, "NEWOS");
        // FindStringExact finds the line by its whole text, and the click selects it before Add
        // moves it across.
        d.ClickListItem(P1::IDC_AVAILABLE,
                        static_cast<CListBox *>(d.Item(P1::IDC_AVAILABLE))->FindStringExact(-1, "CUSTNO"));
        d.Click(P1::IDC_ADD);
    }
};

TEST_F(Wndxc3Test, ShowsAndGivesThePairsOfANewAnExistingAndACopiedClass)
{
    GiveInvoicesServers();
    const ShownPair none{"", "", false};
    const std::array<ShownPair, 4> stored = {{{"OSDOV01", "DWX.CLLCT002", true},
                                              {"OSKEP01", "KEP.ARCHIVE", true},
                                              none,
                                              none}};
    CSAIndexClass existing(0, "INVOICES");
    existing.m_nClassNumber = INVOICES;
    const auto pCopy = CopyOf("INVOICES", INVOICES);
    CSAIndexClass fresh;
    fresh.SetNew(1);
    // Looked up once, before any dialog runs; the existing class and the copy are both expected to
    // give these numbers.
    const CString strKep = ServerNumber("OSKEP01");
    const CString strArchive = CollectionNumber("OSKEP01", "KEP.ARCHIVE");
    struct Case {
        const char *pszName;
        CSAIndexClass *pItem;
        std::array<ShownPair, 4> shown;
        std::string text157, text112;
        std::array<std::optional<CString>, 6> write;   // extension positions 1 to 6
    };
    // For the existing class and the copy, only positions 1 and 2 are given: 3 to 6 are empty
    // optionals, which includes the fourth pair whose server 999 is not defined. The new class
    // gives nothing at any position.
    const Case cases[] = {
        {"existing", &existing, stored, "OSDOV01", "DWX.CLLCT002", {strKep, strArchive}},
        {"copy", pCopy.get(), stored, "OSDOV01", "DWX.CLLCT002", {strKep, strArchive}},
        {"new", &fresh, {none, none, none, none}, "", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszName);
        Wndxc3 page;
        PagesSheet sheet({&page});
        Def given;
        Run(sheet, *c.pItem, [&](CModalDriver &d, PagesSheet &) {
            d.ClickTab(2);
            EXPECT_EQ(Shown(d), c.shown);
            // The first pair's list is the one every other pair is compared against; OSLUR01 is
            // not made by this test, so it is expected from the server as the fixture sets it up.
            const std::vector<CString> servers = d.Items(Wndxc3::s_pairs[0].nServer);
            for (const char *pszServer : {"OSDOV01", "OSKEP01", "OSLUR01"})
                EXPECT_NE(std::find(servers.begin(), servers.end(), CString(pszServer)), servers.end()) << pszServer;
            for (const Wndxc3::Pair &pair : Wndxc3::s_pairs) {
                EXPECT_TRUE(d.Enabled(pair.nServer));
                EXPECT_EQ(d.Items(pair.nServer), servers) << "every pair offers every server";
            }
            EXPECT_FALSE(page.m_bChanged) << "showing is no change";
            // Stored while the dialog is open; with no change made, it is what a save would get
            // from just showing the page.
            page.StoreControls(given);
            d.PressCancel();
        });
        EXPECT_EQ(Str(given.m_strText157), c.text157);
        EXPECT_EQ(Str(given.m_strText112), c.text112);
        for (size_t p = 0; p < c.write.size(); ++p)
            EXPECT_EQ(given.m_write4[p + 1], c.write[p]) << "position " << p + 1;
    }
}

// While OK is disabled for a new class, the defining pages say what is still needed.
TEST_F(Wndxc3Test, ANewClassSaysWhatItStillNeedsBeforeOk)
{
    constexpr int HINT = CSAIndexPage::IDC_READY_HINT;
    using Sheet = CSAIndexSheet;
    // Fixed resource strings make the hint predictable; each need is put into the %1 of
    // IDS_STILL_NEEDED, joined by ", ".
    const std::pair<UINT, const char *> texts[] = {
        {Sheet::IDS_STILL_NEEDED, "Still needed before OK: %1."}, {Sheet::IDS_NEEDS_LANGUAGE, "a language"},
        {Sheet::IDS_NEEDS_NAME, "a name"}, {Sheet::IDS_NEEDS_ACCESS_LIST, "an access list"},
        {Sheet::IDS_NEEDS_KEY_FIELD, "a key field"}, {Sheet::IDS_NEEDS_PAGE, "the %1 page"},
        {Sheet::IDS_NEEDS_SERVER, "an object server with its collection in row 1"}, {33394, "Object Servers"}};
    for (const auto &[nID, pszText] : texts)
        m_resources->SetString(nID, pszText);
    CSAIndexClass item;
    item.SetNew(1);
    CSAWndxc1 first;
    Wndxc3 page;
    PagesSheet sheet({&first, &page});
    Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        // Before anything is typed, all five needs are listed in this order.
        EXPECT_EQ(Str(d.Text(HINT)),
                  "Still needed before OK: a language, a name, an access list, a key field, the Object Servers page.");
        FillFirstPage(d);
        // Once the first page is filled, only the unseen object-server page is still needed.
        EXPECT_EQ(Str(d.Text(HINT)), "Still needed before OK: the Object Servers page.");
        d.ClickTab(2);
        // Seeing the page changes that need into the page's own one for its first row.
        EXPECT_EQ(Str(d.Text(HINT)), "Still needed before OK: an object server with its collection in row 1.");
        EXPECT_FALSE(d.Enabled(IDOK));
        // Choosing a server alone is enough: the page fills in the collection, so OK is enabled
        // and the hint empties.
        ASSERT_TRUE(d.ChooseComboText(7301, "OSDOV01"));
        EXPECT_TRUE(d.Enabled(IDOK));
        EXPECT_EQ(Str(d.Text(HINT)), "");
        d.ClickTab(0);
        EXPECT_EQ(Str(d.Text(HINT)), "");
        // A name of one blank counts as no name, and the hint comes back for it alone.
        d.Type(CSAWndxc1::IDC_NAME, " ");
        EXPECT_EQ(Str(d.Text(HINT)), "Still needed before OK: a name.");
        d.PressCancel();
    });
}

// An existing class whose OK is disabled says why: nothing has been changed yet. The line
// goes once a change is made, on any of its defining pages.
TEST_F(Wndxc3Test, AnExistingClassWithOkDisabledSaysAChangeIsStillNeeded)
{
    constexpr int HINT = CSAIndexPage::IDC_READY_HINT;
    using Sheet = CSAIndexSheet;
    m_resources->SetString(Sheet::IDS_STILL_NEEDED, "Still needed before OK: %1.");
    m_resources->SetString(Sheet::IDS_NEEDS_CHANGE, "a change on one of the pages");
    const std::string needsChange = "Still needed before OK: a change on one of the pages.";
    // CONTRACTS is stored already, so OK waits for a change rather than for anything missing.
    CSAIndexClass item(0, "CONTRACTS");
    item.m_nClassNumber = vlt_test::CONTRACTS;
    CSAWndxc1 first;
    Wndxc3 page;
    PagesSheet sheet({&first, &page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_EQ(Str(d.Text(HINT)), needsChange);
        d.ClickTab(2);
        EXPECT_FALSE(d.Enabled(IDOK)) << "showing is no change";
        EXPECT_EQ(Str(d.Text(HINT)), needsChange);
        // A change in the second pair is enough; the first pair need not be touched.
        ASSERT_TRUE(d.ChooseComboText(Wndxc3::s_pairs[1].nServer, "OSDOV01"));
        EXPECT_TRUE(d.Enabled(IDOK));
        EXPECT_EQ(Str(d.Text(HINT)), "");
        d.ClickTab(0);
        EXPECT_EQ(Str(d.Text(HINT)), "");
        d.PressOK();
    });
    EXPECT_EQ(nResult, IDOK);
    // OK went through without any message being shown.
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(Wndxc3Test, ANewClassKeepsItsFirstPairInTheRecordAndTheOthersInItsExtensionItem)
{
    // Registered before the dialog so that the page can offer these collections.
    Register("OSDOV01", {"DWX.CLLCT002"});
    Register("OSKEP01", {"KEP.ARCHIVE"});
    CSAIndexClass item;
    item.SetNew(1);
    CSAWndxc1 first;
    Wndxc3 page;
    PagesSheet sheet({&first, &page});
    const int nResult = Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        FillFirstPage(d);
        EXPECT_FALSE(d.Enabled(IDOK)) << "the object servers were not seen yet";
        d.ClickTab(2);
        EXPECT_FALSE(d.Enabled(IDOK)) << "no first object server";
        ASSERT_TRUE(d.ChooseComboText(7301, "OSDOV01"));
        EXPECT_EQ(Str(d.Text(7302)), "DWX.CLLCT001") << "the server's first collection";
        EXPECT_TRUE(d.Enabled(IDOK));
        ASSERT_TRUE(d.ChooseComboText(7302, "DWX.CLLCT002"));
        ASSERT_TRUE(d.ChooseComboText(7303, "OSKEP01"));
        ASSERT_TRUE(d.ChooseComboText(7304, "KEP.ARCHIVE"));
        d.PressOK();
    });
    ASSERT_EQ(nResult, IDOK);
    // A class number greater than zero means a class of that name was created.
    const int nClass = Def::FindNumber("NEWOS");
    ASSERT_GT(nClass, 0);
    const Def read = Read(short(nClass));
    // The first pair is kept in the record's own fields, not in extension positions 1 and 2, which
    // hold the second pair by number.
    EXPECT_EQ(Str(read.m_ownKind1.strText157), "OSDOV01") << "record offset 157";
    EXPECT_EQ(Str(read.m_ownKind1.strText112), "DWX.CLLCT002") << "record offset 112";
    ASSERT_EQ(read.m_ext4.size(), size_t(Def::EXT4_COUNT));
    EXPECT_EQ(read.m_ext4[1], ServerNumber("OSKEP01"));
    EXPECT_EQ(read.m_ext4[2], CollectionNumber("OSKEP01", "KEP.ARCHIVE"));
    // The third and fourth pairs, left unset, read back empty.
    for (size_t p = 3; p <= 6; ++p)
        EXPECT_EQ(Str(read.m_ext4[p]), "") << p;

    // Reopened, it shows what was chosen; another server for the second pair is saved by its
    // number, and the first pair stays.
    CSAIndexClass again(0, "NEWOS");
    // Reopened by name and the number just created, with a page and sheet of its own.
    again.m_nClassNumber = short(nClass);
    Wndxc3 page2;
    PagesSheet sheet2({&page2});
    const int nAgain = Run(sheet2, again, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(2);
        EXPECT_EQ(Shown(d)[0], (ShownPair{"OSDOV01", "DWX.CLLCT002", true}));
        EXPECT_EQ(Shown(d)[1], (ShownPair{"OSKEP01", "KEP.ARCHIVE", true}));
        // Showing what was saved is no change, so OK stays disabled until a server is chosen.
        EXPECT_FALSE(d.Enabled(IDOK));
        ASSERT_TRUE(d.ChooseComboText(7303, "OSLUR01"));
        EXPECT_EQ(Str(d.Text(7304)), "DWX.CLLCT001") << "KEP.ARCHIVE is not registered for OSLUR01";
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    ASSERT_EQ(nAgain, IDOK);
    const Def after = Read(short(nClass));
    EXPECT_EQ(Str(after.m_ownKind1.strText157), "OSDOV01");
    EXPECT_EQ(Str(after.m_ownKind1.strText112), "DWX.CLLCT002");
    ASSERT_EQ(after.m_ext4.size(), size_t(Def::EXT4_COUNT));
    // The second pair is now saved by OSLUR01's number and that of the collection the page chose
    // for it, while the record's first pair stays as it was.
    EXPECT_EQ(after.m_ext4[1], ServerNumber("OSLUR01"));
    EXPECT_EQ(after.m_ext4[2], CollectionNumber("OSLUR01", "DWX.CLLCT001"));
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(Wndxc3Test, ACopyIsConfirmedOnceThePageWasSeenAndTakesThePairsItShows)
{
    GiveInvoicesServers();
    const auto pCopy = CopyOf("INVOICES", INVOICES);
    CSAWndxc1 first;
    Wndxc3 page;
    PagesSheet sheet({&first, &page});
    const int nResult = Run(sheet, *pCopy, [&](CModalDriver &d, PagesSheet &) {
        // Tabs 1 and 3 are visited but not 2, so OK is expected to stay disabled until the
        // object-server page itself is shown.
        d.Type(CSAWndxc1::IDC_NAME, "INVCOPY");
        d.ClickTab(1);
        d.ClickTab(3);
        EXPECT_FALSE(d.Enabled(IDOK)) << "the object servers were not seen yet";
        d.ClickTab(2);
        // Only showing the page enables OK; nothing on it is changed.
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    ASSERT_EQ(nResult, IDOK);
    const int nClass = Def::FindNumber("INVCOPY");
    ASSERT_GT(nClass, 0);
    const Def read = Read(short(nClass));
    EXPECT_EQ(Str(read.m_ownKind1.strText157), "OSDOV01");
    EXPECT_EQ(Str(read.m_ownKind1.strText112), "DWX.CLLCT002");
    ASSERT_EQ(read.m_ext4.size(), size_t(Def::EXT4_COUNT));
    EXPECT_EQ(read.m_ext4[1], ServerNumber("OSKEP01"));
    EXPECT_EQ(read.m_ext4[2], CollectionNumber("OSKEP01", "KEP.ARCHIVE"));
    EXPECT_EQ(Str(read.m_ext4[5]), "") << "the source's server 999 is not defined: not shown, not copied";
    EXPECT_EQ(Str(read.m_ext4[6]), "");
}

TEST_F(Wndxc3Test, AServerWithoutCollectionsTakesNoCollectionNumberOfTheServerChosenBefore)
{
    // OSEMPTY is made with its default collection, whose link is then removed, so the server
    // offers no collection at all.
    MakeServer("OSEMPTY");
    CSAApiContext ctx;
    ASSERT_EQ(ctx.RemoveStorageEntity1Link("OSEMPTY", "DWX.CLLCT001"), 0);
    CSAIndexClass fresh;
    fresh.SetNew(1);
    Wndxc3 page;
    PagesSheet sheet({&page});
    Def first, second;
    Run(sheet, fresh, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(2);
        ASSERT_TRUE(d.ChooseComboText(7303, "OSKEP01"));
        page.StoreControls(first);   // as a save that failed would have
        ASSERT_TRUE(d.ChooseComboText(7303, "OSEMPTY"));
        // With no collection to fall back on, the box is left empty.
        EXPECT_EQ(Str(d.Text(7304)), "");
        page.StoreControls(second);
        d.PressCancel();
    });
    // Choosing OSKEP01 chose its DWX.CLLCT001, whose number is what the earlier store gives.
    EXPECT_EQ(first.m_write4[2], CollectionNumber("OSKEP01", "DWX.CLLCT001"));
    EXPECT_EQ(second.m_write4[1], ServerNumber("OSEMPTY"));
    EXPECT_FALSE(second.m_write4[2].has_value()) << "OSKEP01's collection is not OSEMPTY's";
    // The page's own copy of the second pair's collection number is cleared as well, so a later
    // store cannot bring it back.
    EXPECT_EQ(Str(page.m_strItemNumber[1]), "");
}

TEST_F(Wndxc3Test, NamesAreChosenExactlyNeverByTheirBeginning)
{
    // OS1 is the beginning of OS10 and C1 of C10, so any match by beginning would pick the wrong
    // one.
    MakeServer("OS10", {"C10"});
    MakeServer("OS1", {"C1"});
    // INVOICES's first pair, kept in the record, is set to the shorter names.
    Def def = Read(INVOICES);
    def.m_strText157 = "OS1";
    def.m_strText112 = "C1";
    ASSERT_EQ(def.SaveChanges(), Def::SAVED);
    CSAIndexClass item(0, "INVOICES");
    item.m_nClassNumber = INVOICES;
    // Each call opens a new page and sheet on INVOICES, shows the object-server tab, runs the
    // script and cancels, so nothing is saved between calls.
    auto show = [&](std::function<void(CModalDriver &)> script) {
        Wndxc3 page;
        PagesSheet sheet({&page});
        Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
            d.ClickTab(2);
            script(d);
            d.PressCancel();
        });
    };
    show([&](CModalDriver &d) {
        EXPECT_EQ(Shown(d)[0], (ShownPair{"OS1", "C1", true}));
        // A collection chosen stays chosen only when the other server has one of its name.
        ASSERT_TRUE(d.ChooseComboText(7303, "OS1"));
        ASSERT_TRUE(d.ChooseComboText(7304, "C1"));
        ASSERT_TRUE(d.ChooseComboText(7303, "OS10"));
        EXPECT_EQ(Str(d.Text(7304)), "C10") << "C1 is not there: the first collection of OS10";
        ASSERT_TRUE(d.ChooseComboText(7304, "DWX.CLLCT001"));
        ASSERT_TRUE(d.ChooseComboText(7303, "OS1"));
        EXPECT_EQ(Str(d.Text(7304)), "DWX.CLLCT001") << "kept: OS1 has it too";
    });
    // With A0 linked as well, the collection OS10 falls back to changes, so the next check can
    // tell that fallback apart from a match on C1's beginning.
    Register("OS10", {"A0"});
    show([&](CModalDriver &d) {
        ASSERT_TRUE(d.ChooseComboText(7303, "OS1"));
        ASSERT_TRUE(d.ChooseComboText(7304, "C1"));
        ASSERT_TRUE(d.ChooseComboText(7303, "OS10"));
        EXPECT_EQ(Str(d.Text(7304)), "A0") << "not C10, which only begins like C1";
    });
    // The stored first server is gone (the server keeps one that a class names: the catalogue
    // was changed outside it): nothing is chosen, not OS10.
    CSAObjServer gone(0, "OS1");
    // The delete through the library is refused with a message.
    EXPECT_EQ(gone.Delete(), 6064);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8560});
    // Only the catalogue row goes, so the class still names OS1 in its record.
    ChangeCatalogueOutside("DELETE FROM records WHERE kind=27 AND key='OS1'");
    show([&](CModalDriver &d) {
        // The first pair shows nothing, and its collection box is disabled.
        EXPECT_EQ(Shown(d)[0], (ShownPair{"", "", false}));
    });
    EXPECT_TRUE(TakeMessageNumbers().empty()) << "a server that is gone is not asked for its collections";
}

TEST_F(Wndxc3Test, AFirstServerOrCollectionTheRecordCannotKeepIsRefusedAndTheOtherPairsTakeIt)
{
    // OSLONGNAME has a collection of its own, so choosing it does not fail for want of one.
    MakeServer("OSLONGNAME", {"SHORT"});
    // A 45-character collection name linked to OSDOV01.
    const std::string strLong(45, 'L');
    Register("OSDOV01", {strLong.c_str()});
    CSAIndexClass item;
    item.SetNew(1);
    Wndxc3 page;
    PagesSheet sheet({&page});
    Run(sheet, item, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(2);
        // The first choice is accepted, and the page fills in DWX.CLLCT001 for it.
        ASSERT_TRUE(d.ChooseComboText(7301, "OSDOV01"));
        // The long collection is refused for the first pair, and the collection chosen before
        // stays in the box.
        ASSERT_TRUE(d.ChooseComboText(7302, strLong.c_str()));
        EXPECT_EQ(Str(d.Text(7302)), "DWX.CLLCT001") << "the collection chosen before stays";
        ASSERT_TRUE(d.ChooseComboText(7301, "OSLONGNAME"));
        EXPECT_EQ(Str(d.Text(7301)), "OSDOV01") << "the server chosen before stays";
        // The same names are accepted in the second and third pairs, which keep them by number and
        // not in the record.
        ASSERT_TRUE(d.ChooseComboText(7303, "OSLONGNAME"));
        ASSERT_TRUE(d.ChooseComboText(7305, "OSDOV01"));
        ASSERT_TRUE(d.ChooseComboText(7306, strLong.c_str()));
        EXPECT_EQ(Str(d.Text(7303)), "OSLONGNAME") << "the others keep it by number";
        EXPECT_EQ(Str(d.Text(7306)), strLong);
        d.PressCancel();
    });
    const std::vector<vlt_test::ShownMessage> shown = TakeMessages();
    // Exactly two messages: one for the refused collection, then one for the refused server.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].number, Wndxc3::MSG_NAME_TOO_LONG_FOR_RECORD);
    EXPECT_EQ(shown[0].arg1, strLong);
    EXPECT_EQ(shown[0].arg2, "44");
    EXPECT_EQ(shown[1].arg1, "OSLONGNAME");
    EXPECT_EQ(shown[1].arg2, "8");
}

} // namespace
