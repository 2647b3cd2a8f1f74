// The storage-entity base: how an item finds its object server (its own, the right-clicked
// one, the only one that passes the platform filter, or the user's choice in template 4950),
// that the server handed out is logged on, the platform filters, and the name-slot replies.
// The object servers are the shell's, as the tree would show them; the main window's own
// helpers lie in tests/mainwin/objserver_window_test.cpp.
#include "support/object_probe.h"
#include "support/shell_fixture.h"
#include "support/window_probe.h"

#include "qv3records.h"
#include "storage/SAObjServer.h"

#include "access/SAApiContext.h"
#include "storage/SAStorageEntityBase.h"

#include <cstring>

using namespace vlt_test;

namespace {

// Tests how CSAStorageEntityBase::GetObjServer picks an object server for an item and logs it on
// before handing it out, against the shell's tree servers OSDOV01 (DOV) and OSKEP01 (KEP). An
// item's own server is taken whatever the filter; with none, a right-clicked server is taken
// unfiltered; otherwise the tree is narrowed by FilterObjServersByPlatform, a single survivor is
// taken without asking, and several or none go to the chooser of template 4950, whose list is
// IDC_SERVERS. A failed logon gives nullptr and shows its code, and a later call tries again.
enum : int { IDC_SERVERS = 4951 };

// A storage item of no particular kind.
class CTestEntity : public CSAStorageEntityBase {};

} // namespace

class EntityBaseTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NE(ObjServers(), nullptr);
        // Cleared after the shell's setup so call counts, such as the single logon checked later,
        // cover only what the test itself does.
        qv3test::ClearCallLog();
    }
    // A storage query on the server reaches the library only when the server is logged on.
    bool StorageCallReachesTheServer(CSAObjServer *pServer)
    {
        // Counting before and after isolates this one query from any earlier calls in the test.
        const size_t nBefore = qv3test::CallsTo("Qv3VOXQueryEntityInfo").size();
        CSAApiContext ctx;
        QV3_RESULT *pResult = ctx.QueryStorageEntity1(pServer, "");
        ctx.FreeStorageResult(pResult, 1);
        return qv3test::CallsTo("Qv3VOXQueryEntityInfo").size() == nBefore + 1;
    }
};

TEST_F(EntityBaseTest, TheTreeHoldsTheDovAndKepServers)
{
    // The expected names are alphabetical, here and in the filter table, where servers are added
    // in another order.
    EXPECT_EQ(Names(*ObjServers()), (std::vector<std::string>{"OSDOV01", "OSKEP01"}));
    EXPECT_EQ(TreeServer("OSDOV01")->m_nPlatform, SA_PLATFORM_DOV);
    EXPECT_EQ(TreeServer("OSKEP01")->m_nPlatform, SA_PLATFORM_KEP);
}

TEST_F(EntityBaseTest, AnItemsOwnServerIsTakenWhateverTheFilter)
{
    CSAObjServer *pKep = TreeServer("OSKEP01");
    ASSERT_NE(pKep, nullptr);
    // Filter 5 passes no platform at all, as the filter table shows, yet the item's own server
    // still comes back, so the filter is not applied to it.
    for (WORD wFilter : {0, 1, 2, 3, 4, 5}) {
        CTestEntity item;
        item.m_pServer = pKep;
        EXPECT_EQ(item.GetObjServer(wFilter), pKep) << wFilter;   // no dialog (none is scripted)
    }
    EXPECT_TRUE(pKep->IsStorageLoggedOn());
    // Six calls but one logon: once the server is logged on, later calls do not log on again.
    EXPECT_EQ(qv3test::CallsTo("Qv3VOXLogonTIKU").size(), 1u);
}

TEST_F(EntityBaseTest, TheRightClickedServerIsTakenUnfilteredAndLoggedOn)
{
    CSAObjServer *pDov = TreeServer("OSDOV01");
    // The right-clicked DOV server is returned even though FILTER_LUR is asked for, and it is
    // stored on the item.
    SetContextServer(pDov);
    CTestEntity item;
    EXPECT_EQ(item.GetObjServer(CSAStorageEntityBase::FILTER_LUR), pDov);
    EXPECT_EQ(item.m_pServer, pDov);
    EXPECT_TRUE(pDov->IsStorageLoggedOn());
    EXPECT_TRUE(StorageCallReachesTheServer(pDov));
}

struct SingleCase {
    WORD filter;
    const char *server;
};

class SingleServerTest : public EntityBaseTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleServerTest, TheOnlyServerThatPassesIsTakenWithoutAsking)
{
    CTestEntity item;
    // The item has no server and no server is right-clicked; only one tree server passes the
    // filter, so no chooser may open, and an unscripted one would fail the test.
    CSAObjServer *pServer = item.GetObjServer(GetParam().filter);
    ASSERT_NE(pServer, nullptr);
    EXPECT_EQ(pServer->GetName(), GetParam().server);
    EXPECT_EQ(item.m_pServer, pServer);
    // Not logged on before: now it is, and what the item does reaches the server.
    EXPECT_TRUE(pServer->IsStorageLoggedOn());
    EXPECT_TRUE(StorageCallReachesTheServer(pServer));
    // The tree still owns its servers (the temporary container was emptied, not deleted).
    EXPECT_EQ(ObjServers()->GetCount(), 2);
}

// Each filter value here is expected to let exactly one of the two tree servers through.
INSTANTIATE_TEST_SUITE_P(Filters, SingleServerTest,
                         ::testing::Values(SingleCase{CSAStorageEntityBase::FILTER_DOV, "OSDOV01"},
                                           SingleCase{CSAStorageEntityBase::FILTER_LUR_KEP, "OSKEP01"}),
                         [](const ::testing::TestParamInfo<SingleCase> &info) {
                             return "Filter" + std::to_string(info.param.filter);
                         });

TEST_F(EntityBaseTest, AFailedLogonGivesNoServerAndTheNextTryLogsOn)
{
    // Only the first logon fails; the second call with the same filter logs on normally, so the
    // failure is not remembered.
    qv3test::FailNext("Qv3VOXLogonTIKU", {.result = 9944, .rc = 9944});
    CTestEntity item;
    EXPECT_EQ(item.GetObjServer(CSAStorageEntityBase::FILTER_DOV), nullptr);
    // Nothing is stored on the item on failure, so the retry goes through the tree again.
    EXPECT_EQ(item.m_pServer, nullptr);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9944}));
    EXPECT_FALSE(TreeServer("OSDOV01")->IsStorageLoggedOn());

    EXPECT_EQ(item.GetObjServer(CSAStorageEntityBase::FILTER_DOV), TreeServer("OSDOV01"));
    EXPECT_TRUE(TreeServer("OSDOV01")->IsStorageLoggedOn());

    // The same for a right-clicked server.
    CSAObjServer *pKep = TreeServer("OSKEP01");
    SetContextServer(pKep);
    qv3test::FailNext("Qv3VOXLogonTIKU", {.result = 9944, .rc = 9944});
    CTestEntity other;
    // With a right-clicked server set, it is that server's failed logon that gives nullptr, though
    // filter 0 would pass both tree servers.
    EXPECT_EQ(other.GetObjServer(0), nullptr);
    EXPECT_EQ(other.m_pServer, nullptr);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9944}));
}

TEST_F(EntityBaseTest, SeveralServersAreOfferedAndTheChoiceIsLoggedOn)
{
    CTestEntity item;
    // Filter FILTER_DOV_KEP leaves two servers, so the chooser opens; its first entry starts
    // selected and OK enabled.
    AfxTestExpectModal(4950, [&](CModalDriver &d) {
        std::vector<CString> items = d.Items(IDC_SERVERS);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(d.Selection(IDC_SERVERS), (std::vector<int>{0}));
        EXPECT_TRUE(d.Enabled(IDOK));
        // The list order is not assumed; the KEP entry is found by name before it is clicked.
        const int nKep = items[0] == "OSKEP01" ? 0 : 1;
        d.ClickListItem(IDC_SERVERS, nKep);
        d.PressOK();
    });
    CSAObjServer *pServer = item.GetObjServer(CSAStorageEntityBase::FILTER_DOV_KEP);
    ASSERT_NE(pServer, nullptr);
    EXPECT_EQ(pServer->GetName(), "OSKEP01");
    EXPECT_EQ(pServer, TreeServer("OSKEP01"));
    EXPECT_TRUE(pServer->IsStorageLoggedOn());
    // A successful choice and logon show no message.
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(EntityBaseTest, ADoubleClickChoosesToo)
{
    CTestEntity item;
    // Filter 0 passes both tree servers, so the chooser opens; double-clicking the second entry
    // ends it without pressing OK.
    AfxTestExpectModal(4950, [&](CModalDriver &d) { d.DoubleClickListItem(IDC_SERVERS, 1); });
    CSAObjServer *pServer = item.GetObjServer(0);
    ASSERT_NE(pServer, nullptr);
    EXPECT_TRUE(pServer->IsStorageLoggedOn());
}

class NoServerTest : public EntityBaseTest, public ::testing::WithParamInterface<WORD> {};

TEST_P(NoServerTest, NoServerPassesAndCancelGivesNone)
{
    CTestEntity item;
    // Both filters leave the list empty, so OK is disabled and only Cancel can end the chooser.
    AfxTestExpectModal(4950, [&](CModalDriver &d) {
        EXPECT_TRUE(d.Items(IDC_SERVERS).empty());
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressCancel();
    });
    EXPECT_EQ(item.GetObjServer(GetParam()), nullptr);
    EXPECT_EQ(item.m_pServer, nullptr);
    // Exactly one message, 4620, shown with the exclamation style.
    ASSERT_EQ(TakeMessageNumbers(), (std::vector<int>{4620}));
    EXPECT_EQ(m_recorder->messageBoxes.back().style, UINT(MB_ICONEXCLAMATION));
    // The tree's container still holds both servers after the filtered container is discarded.
    EXPECT_EQ(ObjServers()->GetCount(), 2);
}

// Filter 1 asks for LUR servers, which the tree never holds; 5 is no filter at all.
INSTANTIATE_TEST_SUITE_P(Filters, NoServerTest, ::testing::Values(WORD(1), WORD(5)));

TEST_F(EntityBaseTest, AFailedLogonKeepsTheChoiceOpenAndCancelKeepsTheServer)
{
    CTestEntity item;
    // The failure is armed from inside the chooser, just before OK, so it is the chosen server's
    // logon that fails.
    AfxTestExpectModal(4950, [&](CModalDriver &d) {
        qv3test::FailNext("Qv3VOXLogonTIKU", {.result = 9944, .rc = 9944});
        d.PressOK();
        // A failed logon leaves the chooser open for another choice or Cancel.
        EXPECT_FALSE(window_probe::Ended(d));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9944}));
        d.PressCancel();
    });
    EXPECT_EQ(item.GetObjServer(0), nullptr);
    // The chosen server is stored on the item before its logon, so it survives Cancel even though
    // GetObjServer returns nullptr.
    ASSERT_NE(item.m_pServer, nullptr) << "the item keeps the server it was given";
    EXPECT_FALSE(item.m_pServer->IsStorageLoggedOn());

    // Asked again, the item's server is logged on before it is handed out.
    CSAObjServer *pServer = item.GetObjServer(0);
    EXPECT_EQ(pServer, item.m_pServer);
    ASSERT_NE(pServer, nullptr);
    EXPECT_TRUE(pServer->IsStorageLoggedOn());
}

TEST(EntityFilterTest, EachFilterPassesItsPlatforms)
{
    // A local container with one server for each platform value from -1 to 3, so each filter meets
    // every platform, including none.
    CSAObjServerContainer servers;
    const char *names[] = {"NONE", "LUR", "BAZ", "DOV", "KEP"};
    for (short p = -1; p <= 3; ++p) {
        // names[p + 1] maps platforms -1..3 to indexes 0..4, following the numbering of the
        // objserver tests: LUR 0, BAZ 1, DOV 2, KEP 3.
        auto *pServer = new CSAObjServer(0, names[p + 1]);
        pServer->m_nPlatform = p;
        servers.Add(pServer);
    }
    // Filter 0 passes every platform, -1 included; 1 passes LUR, 2 DOV, 3 DOV and KEP, 4 KEP and
    // LUR; 5 and 0xFFFF pass none.
    struct { WORD filter; std::vector<std::string> names; } cases[] = {
        {0, {"BAZ", "DOV", "KEP", "LUR", "NONE"}},
        {1, {"LUR"}},
        {2, {"DOV"}},
        {3, {"DOV", "KEP"}},
        {4, {"KEP", "LUR"}},
        {5, {}},
        {0xFFFF, {}},
    };
    for (const auto &c : cases) {
        CSAObjServerContainer *pFiltered = CSAStorageEntityBase::FilterObjServersByPlatform(&servers, c.filter);
        EXPECT_EQ(Names(*pFiltered), c.names) << c.filter;
        // The same objects, not copies.
        pFiltered->ForEachItem([&](const CString &strName, CSAObject *pItem) {
            EXPECT_EQ(pItem, servers.FindByName(strName));
        });
        // The base CMap's RemoveAll empties the filtered container of the shared pointers before
        // it is deleted; the server objects stay owned by servers.
        pFiltered->CMap<CString, LPCSTR, CObject *, CObject *>::RemoveAll();
        delete pFiltered;
    }
    // A null source gives an empty container, not nullptr, and the caller must still delete it.
    CSAObjServerContainer *pNone = CSAStorageEntityBase::FilterObjServersByPlatform(nullptr, 0);
    EXPECT_EQ(pNone->GetCount(), 0);
    delete pNone;
}

TEST(EntityNameSlotsTest, EachSlotGivesOneUntrimmedName)
{
    // Three 1024-byte slots filled with 'x'; each name is written with its NUL, and the third slot
    // begins with NUL, so it yields an empty name.
    std::vector<char> buffer(3 * 1024, 'x');   // text after each name's NUL is not read
    // " FIRST " plus its NUL is 8 bytes; the spaces survive in the result, so names are not
    // trimmed.
    std::memcpy(buffer.data(), " FIRST ", 8);
    std::memcpy(buffer.data() + 1024, "SECOND", 7);
    buffer[2048] = '\0';
    QV3_RESULT block;
    std::memset(&block, 0, sizeof block);
    block.data = reinterpret_cast<intptr_t>(buffer.data());
    block.count = 3;
    CStringArray *pNames = CSAStorageEntityBase::NameSlotsToArray(&block);
    ASSERT_NE(pNames, nullptr);
    ASSERT_EQ(pNames->GetSize(), 3);
    EXPECT_EQ(pNames->GetAt(0), " FIRST ");
    EXPECT_EQ(pNames->GetAt(1), "SECOND");
    EXPECT_EQ(pNames->GetAt(2), "");
    delete pNames;

    // A zero count, null data or a null block each give nullptr rather than an empty array.
    block.count = 0;
    EXPECT_EQ(CSAStorageEntityBase::NameSlotsToArray(&block), nullptr);
    block.count = 3;
    block.data = 0;
    EXPECT_EQ(CSAStorageEntityBase::NameSlotsToArray(&block), nullptr);
    EXPECT_EQ(CSAStorageEntityBase::NameSlotsToArray(nullptr), nullptr);

    // A slot filled to its end without a NUL gives its 1024 characters, nothing beyond.
    std::vector<char> full(1024, 'F');
    // The slot has no NUL, so the read stops at the slot width of 1024 and reads nothing past the
    // vector.
    block.data = reinterpret_cast<intptr_t>(full.data());
    block.count = 1;
    pNames = CSAStorageEntityBase::NameSlotsToArray(&block);
    ASSERT_NE(pNames, nullptr);
    EXPECT_EQ(pNames->GetAt(0).GetLength(), 1024);
    delete pNames;
}

TEST(EntityBaseCopyTest, ACopyLivesOnTheSameServer)
{
    CSAObjServer server(0, "OSDOV01");
    CTestEntity source;
    source.SetName("E1");
    source.m_pServer = &server;
    CTestEntity copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.GetName(), "E1");
    EXPECT_EQ(copy.m_pServer, &server);
    // The base kind makes no like items and does no real work: NewLike gives nullptr, Create and
    // Delete give 0, and Edit gives -1.
    EXPECT_EQ(copy.NewLike(), nullptr);
    EXPECT_EQ(copy.Create(), 0);
    EXPECT_EQ(copy.Delete(), 0);
    EXPECT_EQ(copy.Edit(nullptr), -1);
}
