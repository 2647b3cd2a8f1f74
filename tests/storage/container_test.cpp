// A container of a kind that lives on an object server, written as those kinds write theirs:
// the server's storage logon first, then one storage-management list query whose reply is
// filled and given back to the storage library.
#include "support/object_probe.h"
#include "support/shell_fixture.h"

#include "qv3records.h"
#include "storage/SAObjServer.h"

#include "access/SAApiContext.h"

using namespace vlt_test;

namespace {

struct SetItem : CSAObject {
    SetItem(int nImage, LPCTSTR pszName)
    {
        m_nNumber = nImage;
        m_strName = pszName;
    }
    CSAObjServer *m_pServer = nullptr;
};

// The sets of volumes (storage entity 2) of one object server.
struct SetContainer : CSAObjectContainer {
    explicit SetContainer(CSAObjServer *pServer) { m_pServer = pServer; }
    int Load()
    {
        int rc = CSAObjServer::EnsureStorageLogon(m_pServer);
        if (rc != 0)
            return rc;
        return LoadFromStorageQuery([this](CSAApiContext &ctx) { return ctx.QueryStorageEntity2(m_pServer, ""); });
    }
    void FillFromRecords(QV3_RESULT *pResult) override
    {
        FillItems<SetItem>(pResult, &QV3_STORAGEENTITY2::name,
                           [this](SetItem &item, const QV3_STORAGEENTITY2 &) { item.m_pServer = m_pServer; });
    }
};

} // namespace

using ServerContainerTest = ShellTest;

TEST_F(ServerContainerTest, ListsTheServersEntitiesThroughItsOwnLogonAndGivesTheReplyBack)
{
    CSAObjServer server(0, "OSDOV01");
    SetContainer sets(&server);
    EXPECT_EQ(sets.Load(), 0);
    EXPECT_EQ(Names(sets), (std::vector<std::string>{"DOCSET01", "DOCSET02"}));
    sets.ForEachItem([&](const CString &, CSAObject *pItem) { EXPECT_EQ(static_cast<SetItem *>(pItem)->m_pServer, &server); });
    ASSERT_EQ(qv3test::CallsTo("Qv3VOXLogonTIKU").size(), 1u);
    std::vector<qv3test::Call> queries = qv3test::CallsTo("Qv3VOXQueryEntityInfo");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].arg("handle"), std::to_string(server.m_hStorageSession));
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;   // the reply went back to the library
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(ServerContainerTest, AFailedLogonOrQueryGivesItsCodeAndLeavesTheContainerAsItWas)
{
    DefineServer("OSNOLIST");   // in the catalogue, not configured: its logon fails
    CSAObjServer unlisted(0, "OSNOLIST");
    SetContainer none(&unlisted);
    EXPECT_EQ(none.Load(), 9943);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_TRUE(qv3test::CallsTo("Qv3VOXQueryEntityInfo").empty());
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9943}));

    CSAObjServer server(0, "OSDOV01");
    SetContainer sets(&server);
    ASSERT_EQ(server.EnsureStorageLogon(), 0);
    qv3test::FailNext("Qv3VOXQueryEntityInfo", {.result = 1043, .rc = 1043});
    const int rc = sets.Load();
    EXPECT_NE(rc, 0);
    EXPECT_EQ(sets.GetCount(), 0);
    std::vector<int> shown = TakeMessageNumbers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], rc);   // the code returned is the one reported
}
