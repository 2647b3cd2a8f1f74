// Object-server items and their container against the real library server: the record as
// the library receives it, the platforms from the configured-server list, the servers the
// tree keeps, create/update/delete with the default collection, the re-read, and the
// storage-management logon of each server. What the main window builds of them lies in
// tests/mainwin/objserver_window_test.cpp.
#include "support/object_probe.h"
#include "support/shell_fixture.h"

#include "qv3records.h"
#include "storage/SAObjServer.h"

#include "access/SAApiContext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

using namespace vlt_test;

namespace {

// Platforms of the servers of a container, by name.
std::map<std::string, short> Platforms(CSAObjServerContainer &servers)
{
    // Exercises CSAObjServer and CSAObjServerContainer against the library server through the
    // shell fixture. Load fills a container from the catalogue with every platform at -1;
    // AssignPlatforms or DropUnknownPlatforms then take platforms from the configured-server list,
    // and the Drop calls narrow the list to what the tree keeps. A server builds a fixed-width
    // QV3_OBJSERVER record for Qv3Adm_ApplyObjServer, whose action argument is 1, 2 or 3 for
    // create, update and delete, and Create then links the default collection. Each server holds
    // one storage session, made on its first EnsureStorageLogon and ended by EndStorageLogon or by
    // deletion.
    std::map<std::string, short> platforms;
    servers.ForEachItem([&](const CString &strName, CSAObject *pItem) {
        // The static_cast relies on the container holding only CSAObjServer items.
        platforms[strName.GetString()] = static_cast<CSAObjServer *>(pItem)->m_nPlatform;
    });
    return platforms;
}

} // namespace

using ObjServerTest = ShellTest;

TEST_F(ObjServerTest, PlatformsComeFromTheObjectServerEntriesOfTheConfiguredList)
{
    WriteMixedServerList();
    CSAObjServerContainer servers;
    ASSERT_EQ(servers.Load(), 0);
    for (auto &[name, platform] : Platforms(servers))
        EXPECT_EQ(platform, -1) << name << ": a load assigns no platform";
    // Only AssignPlatforms sets platforms: LUR 0, BAZ 1, DOV 2, KEP 3; servers with no matching
    // object-server entry in the configured list stay at -1.
    ASSERT_EQ(servers.AssignPlatforms(), 0);
    EXPECT_EQ(Platforms(servers), (std::map<std::string, short>{{"LIBTWIN", -1},
                                                                 {"OSBAZ01", 1},
                                                                 {"OSDOV01", 2},
                                                                 {"OSKEP01", 3},
                                                                 {"OSLUR01", 0},
                                                                 {"OSNOLIST", -1},
                                                                 {"OSODD", -1}}));
    EXPECT_TRUE(servers.HasLurServer());
    EXPECT_TRUE(servers.HasDovServer());
    EXPECT_TRUE(servers.HasKepServer());
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(ObjServerTest, TheTreeKeepsOnlyDovAndKepServers)
{
    WriteMixedServerList();
    CSAObjServerContainer servers;
    ASSERT_EQ(servers.Load(), 0);
    // DropUnknownPlatforms keeps the four servers that get a platform and drops the three left at
    // -1.
    ASSERT_EQ(servers.DropUnknownPlatforms(), 0);
    EXPECT_EQ(Names(servers), (std::vector<std::string>{"OSBAZ01", "OSDOV01", "OSKEP01", "OSLUR01"}));
    // BAZ and LUR servers are dropped by separate calls, leaving the DOV and KEP servers that the
    // tree shows.
    servers.DropBazServers();
    EXPECT_EQ(Names(servers), (std::vector<std::string>{"OSDOV01", "OSKEP01", "OSLUR01"}));
    servers.DropLurServers();
    EXPECT_EQ(Names(servers), (std::vector<std::string>{"OSDOV01", "OSKEP01"}));
    EXPECT_FALSE(servers.HasLurServer());
}

TEST_F(ObjServerTest, AFailedServerListKeepsEveryPlatformAndDropsNothing)
{
    CSAObjServerContainer servers;
    ASSERT_EQ(servers.Load(), 0);
    const size_t nLoaded = servers.GetCount();
    ASSERT_EQ(nLoaded, 3u);
    qv3test::FailNext("Qv3Adm_ListServers", {.result = 6053, .rc = 6053});
    // The list's code is returned and shown once; nothing is removed, and every platform stays -1.
    EXPECT_EQ(servers.DropUnknownPlatforms(), 6053);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6053}));
    EXPECT_EQ(size_t(servers.GetCount()), nLoaded);
    for (auto &[name, platform] : Platforms(servers))
        EXPECT_EQ(platform, -1) << name;
}

TEST_F(ObjServerTest, AFailedLoadGivesItsCode)
{
    qv3test::FailNext("Qv3Adm_QueryObjServers", {.result = 6051, .rc = 6051});
    CSAObjServerContainer servers;
    // A failed load returns the library's code, shows it once and leaves the container empty.
    EXPECT_EQ(servers.Load(), 6051);
    EXPECT_EQ(servers.GetCount(), 0);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6051}));
}

struct KindCase {
    const char *kind;
    short platform;   // -1: the platform is left as it was (here 7)
};

class PlatformKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(PlatformKindTest, OnlyTheFourExactKindsSetAPlatform)
{
    CSAObjServer server(0, "S");
    // No kind maps to 7, so an unchanged 7 shows that SetPlatformFromKind wrote nothing.
    server.m_nPlatform = 7;
    server.SetPlatformFromKind(GetParam().kind);
    EXPECT_EQ(server.m_nPlatform, GetParam().platform == -1 ? 7 : GetParam().platform);
}

// Only the four exact upper-case kinds count; an extra character, a trailing space, lower case, a
// changed letter or a bare prefix leave the platform untouched.
INSTANTIATE_TEST_SUITE_P(Kinds, PlatformKindTest,
                         ::testing::Values(KindCase{"VLTOSBAZ", 1}, KindCase{"VLTOSDOV", 2}, KindCase{"VLTOSLUR", 0},
                                           KindCase{"VLTOSKEP", 3}, KindCase{"VLTOSKEPX", -1},
                                           KindCase{"VLTOSKEP ", -1}, KindCase{"vltoskep", -1},
                                           KindCase{"VLTLSKEP", -1}, KindCase{"VLTOS", -1}, KindCase{"", -1}),
                         [](const ::testing::TestParamInfo<KindCase> &info) {
                             // The index keeps names unique, and other characters become '_'
                             // because gtest test names allow only letters, digits and '_'; the
                             // empty kind gives "Kind9_".
                             std::string name = "Kind" + std::to_string(info.index) + "_";
                             for (const char *p = info.param.kind; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ObjServerRecordTest, EveryFieldIsCutToItsWidthAndZeroFilled)
{
    CSAObjServer server(0, "");
    // Every text field is set longer than its width, so the record shows each one cut to width − 1
    // characters and NUL-filled.
    server.SetName(CString('N', 30));
    server.m_nValue = 0x1234;
    server.m_nFlags = 1;
    server.m_nKindSNumber = -5;
    server.m_strText27 = CString('T', 40);
    server.m_strKindACode = "ABCDEFG";
    server.m_strCode = "C1";
    server.m_strText9 = "123456789012";
    server.m_cKind = 'S';
    server.m_strKindSText = CString('S', 70);
    const SARecordPtr<QV3_OBJSERVER> pRecord = server.BuildRecord();
    ASSERT_NE(pRecord.get(), nullptr);
    const auto *p = reinterpret_cast<const unsigned char *>(pRecord.get());

    // Compares the text at the field's start and expects zero in every remaining byte; ASSERT_LT
    // ensures at least one zero byte is checked.
    auto expectField = [&](size_t offset, size_t width, const std::string &text) {
        ASSERT_LT(text.size(), width);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(p + offset), text.size()), text) << offset;
        for (size_t i = text.size(); i < width; ++i)
            EXPECT_EQ(p[offset + i], 0) << "byte " << offset + i;
    };
    int32_t cb;
    std::memcpy(&cb, p, 4);
    // The record begins with its own byte size: the last text field ends at 86 + 62 = 148, and
    // three zero bytes (148 to 150) follow, giving 151.
    EXPECT_EQ(cb, 151);
    // 0x1234 is stored low byte first (0x34, 0x12), then the flags byte 1 and a zero byte.
    EXPECT_EQ(p[4], 0x34);
    EXPECT_EQ(p[5], 0x12);
    EXPECT_EQ(p[6], 1);
    EXPECT_EQ(p[7], 0);
    int32_t number;
    std::memcpy(&number, p + 8, 4);
    EXPECT_EQ(number, -5);
    // Worked offsets and widths: text27 at 12 (27), kind-A code at 39 (5), code at 44 (5), text9
    // at 49 (9), name at 58 (27), kind at 85, kind-S text at 86 (62); "ABCDEFG" keeps "ABCD" and
    // the 12-digit text9 keeps 8 digits.
    expectField(12, 27, std::string(26, 'T'));
    expectField(39, 5, "ABCD");
    expectField(44, 5, "C1");
    expectField(49, 9, "12345678");
    expectField(58, 27, std::string(26, 'N'));
    EXPECT_EQ(p[85], 'S');
    expectField(86, 62, std::string(61, 'S'));
    EXPECT_EQ(p[148], 0);
    EXPECT_EQ(p[149], 0);
    EXPECT_EQ(p[150], 0);

    // Read back: every field but the name, and no platform.
    CSAObjServer copy(0, "COPY");
    copy.m_nPlatform = 3;
    // ReadRecord takes every field but the name and resets the platform to -1, since the record
    // holds no platform.
    copy.ReadRecord(pRecord.get());
    EXPECT_EQ(copy.GetName(), "COPY");
    EXPECT_EQ(copy.m_nPlatform, -1);
    EXPECT_EQ(copy.m_nValue, 0x1234);
    EXPECT_EQ(copy.m_nFlags, 1);
    EXPECT_EQ(copy.m_nKindSNumber, -5);
    EXPECT_EQ(copy.m_strText27, CString('T', 26));
    EXPECT_EQ(copy.m_strKindACode, "ABCD");
    EXPECT_EQ(copy.m_strCode, "C1");
    EXPECT_EQ(copy.m_strText9, "12345678");
    EXPECT_EQ(copy.m_cKind, 'S');
    EXPECT_EQ(copy.m_strKindSText, CString('S', 61));
}

TEST(ObjServerRecordTest, RecordsWithoutANameAreSkippedAndNamesTrimmed)
{
    QV3_OBJSERVER records[3];
    std::memset(records, 0, sizeof records);
    AfxCopyField(records[0].name, sizeof records[0].name, "  OSA  ");
    AfxCopyField(records[1].name, sizeof records[1].name, "   ");
    AfxCopyField(records[2].name, sizeof records[2].name, "VLT$KEPT");
    records[2].value = 9;
    QV3_RESULT block = ResultBlock(records);
    CSAObjServerContainer servers;
    // Names are trimmed, an all-blank name is skipped, and a name with '$' is kept as it is.
    servers.FillFromRecords(&block);
    EXPECT_EQ(Names(servers), (std::vector<std::string>{"OSA", "VLT$KEPT"}));
    auto *pKept = static_cast<CSAObjServer *>(servers.FindByName("VLT$KEPT"));
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(pKept->m_nValue, 9);
    EXPECT_EQ(pKept->GetTypeCode(), SA_TYPE_OBJSERVER);
}

TEST_F(ObjServerTest, CreateSendsTheRecordThenRegistersTheDefaultCollection)
{
    CSAObjServer server(0, "OSNEW01");
    server.SetNew(1);
    server.m_strText9 = " ";
    ASSERT_EQ(server.Create(), 0);
    EXPECT_FALSE(server.IsNew());
    EXPECT_FALSE(server.IsCopy());
    std::vector<qv3test::Call> calls = qv3test::CallLog();
    // Exactly two library calls, in order: the apply with action 1, then the link of DWX.CLLCT001
    // to the new server's name.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, "Qv3Adm_ApplyObjServer");
    EXPECT_EQ(calls[0].arg("name"), "");
    EXPECT_EQ(calls[0].arg("action"), "1");
    EXPECT_EQ(calls[1].function, "Qv3Adm_SetStorageEntity1Link");
    EXPECT_EQ(calls[1].arg("action"), "1");
    EXPECT_EQ(calls[1].arg("objServer"), "OSNEW01");
    EXPECT_EQ(calls[1].arg("entityName"), "DWX.CLLCT001");
    EXPECT_EQ(calls[1].arg("extra"), "");

    // A fresh load confirms that the catalogue now holds the server.
    CSAObjServerContainer servers;
    ASSERT_EQ(servers.Load(), 0);
    EXPECT_NE(servers.FindByName("OSNEW01"), nullptr);
}

TEST_F(ObjServerTest, AFailedRegistrationLeavesTheServerCreatedAndNoLongerNew)
{
    CSAObjServer server(0, "OSNEW01");
    server.SetNew(1);
    // Only the link fails: the apply has already created the server, so Create returns the link's
    // code, yet IsNew is cleared and the server loads.
    qv3test::FailNext("Qv3Adm_SetStorageEntity1Link", {.result = 6052, .rc = 6052});
    EXPECT_EQ(server.Create(), 6052);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6052}));
    EXPECT_FALSE(server.IsNew());
    CSAObjServerContainer servers;
    ASSERT_EQ(servers.Load(), 0);
    EXPECT_NE(servers.FindByName("OSNEW01"), nullptr);
}

TEST_F(ObjServerTest, UpdateSendsTheReadFieldsBackAndRenames)
{
    CSAObjServerContainer servers;
    ASSERT_EQ(servers.Load(), 0);
    auto *pServer = static_cast<CSAObjServer *>(servers.FindByName("OSKEP01"));
    ASSERT_NE(pServer, nullptr);
    // The loaded values are kept so that the check can show Update sends them back unchanged.
    const short nValue = pServer->m_nValue;
    const CString strText27 = pServer->m_strText27;
    EXPECT_NE(nValue, 0);
    EXPECT_FALSE(strText27.IsEmpty());

    qv3test::ClearCallLog();
    // A rename: the record carries the current name, and the name argument carries the new one,
    // with action 2.
    pServer->m_strNewName = "OSKEP02";
    ASSERT_EQ(pServer->Update(), 0);
    EXPECT_EQ(pServer->GetName(), "OSKEP02");
    std::vector<QV3_OBJSERVER> sent = SentRecords<QV3_OBJSERVER>("Qv3Adm_ApplyObjServer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FieldText(sent[0].name, sizeof sent[0].name), "OSKEP01");   // the current name
    EXPECT_EQ(int16_t(sent[0].value), nValue);
    EXPECT_EQ(FieldText(sent[0].text27, sizeof sent[0].text27), strText27.GetString());
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer")[0].arg("name"), "OSKEP02");
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer")[0].arg("action"), "2");

    CSAObjServerContainer after;
    ASSERT_EQ(after.Load(), 0);
    EXPECT_EQ(after.FindByName("OSKEP01"), nullptr);
    EXPECT_NE(after.FindByName("OSKEP02"), nullptr);
}

TEST_F(ObjServerTest, DeleteRemovesTheDefinition)
{
    DefineServer("OSGONE");
    CSAObjServer server(0, "OSGONE");
    qv3test::ClearCallLog();
    ASSERT_EQ(server.Delete(), 0);
    ASSERT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer").size(), 1u);
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer")[0].arg("action"), "3");
    // Delete sends action 3 with an empty name argument.
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_ApplyObjServer")[0].arg("name"), "");
    CSAObjServerContainer servers;
    ASSERT_EQ(servers.Load(), 0);
    EXPECT_EQ(servers.FindByName("OSGONE"), nullptr);

    // A second delete is refused by the server and reported.
    EXPECT_EQ(server.Delete(), 8183);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8183}));
}

TEST_F(ObjServerTest, TheReReadTakesTheServersFieldsButKeepsTheLogon)
{
    CSAObjServer server(0, "OSDOV01");
    // These fields are set to values the server does not hold, and the session to 0, so the
    // re-read can be seen to overwrite the fields but not the session.
    server.m_nFlags = 77;
    server.m_strCode = "OLD";
    server.m_hStorageSession = 0;
    ASSERT_EQ(server.RefreshFromServer(), 0);
    EXPECT_EQ(server.m_nFlags, 0);
    // The server's code comes back as a single space, untrimmed.
    EXPECT_EQ(server.m_strCode, " ");
    EXPECT_NE(server.m_nValue, 0);
    EXPECT_EQ(server.m_hStorageSession, 0);
}

TEST_F(ObjServerTest, AServerNoLongerInTheCatalogueIsNotOpened)
{
    CSAObjServer server(0, "OSGONE");
    // A name missing from the catalogue gives 8183 from the re-read, the same code a second delete
    // gets.
    EXPECT_EQ(server.RefreshFromServer(), 8183);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8183}));
    // No dialog opens (a dialog without a script would fail the test).
    EXPECT_EQ(server.Edit(nullptr), -1);
    // Edit re-reads first, so the same code is shown again and nothing is applied.
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{8183}));
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyObjServer").empty());

    // A failed list is given as it is.
    CSAObjServer existing(0, "OSDOV01");
    qv3test::FailNext("Qv3Adm_QueryObjServers", {.result = 6051, .rc = 6051});
    // Here the catalogue query itself fails, so Edit gives -1 and shows that query's code.
    EXPECT_EQ(existing.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6051}));
}

TEST_F(ObjServerTest, TheStorageLogonIsMadeOnceAndEndedWithTheServer)
{
    auto *pServer = new CSAObjServer(0, "OSDOV01");
    EXPECT_FALSE(pServer->IsStorageLoggedOn());
    ASSERT_EQ(pServer->EnsureStorageLogon(), 0);
    ASSERT_TRUE(pServer->IsStorageLoggedOn());
    // The handle is kept so it can be matched against the logoff made when the server is deleted.
    const QV3HANDLE hStorage = pServer->m_hStorageSession;
    // With a session already open, the second call makes no new logon.
    ASSERT_EQ(pServer->EnsureStorageLogon(), 0);
    std::vector<qv3test::Call> logons = qv3test::CallsTo("Qv3VOXLogonTIKU");
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].arg("objServer"), "OSDOV01");
    EXPECT_EQ(logons[0].arg("userId"), "VLTADMIN");

    // Deleting the server ends its session with one logoff on the same handle, which succeeds.
    delete pServer;
    std::vector<qv3test::Call> logoffs = qv3test::CallsTo("Qv3VOXLogoffTIKU");
    ASSERT_EQ(logoffs.size(), 1u);
    EXPECT_EQ(logoffs[0].arg("handle"), std::to_string(hStorage));
    EXPECT_EQ(logoffs[0].result, 0);

    // A null server gives 0 without a call, and ending a session that was never made sends no
    // logoff, so the count stays at one.
    EXPECT_EQ(CSAObjServer::EnsureStorageLogon(nullptr), 0);
    CSAObjServer never(0, "OSKEP01");
    EXPECT_EQ(never.EndStorageLogon(), 0);
    EXPECT_TRUE(qv3test::CallsTo("Qv3VOXLogoffTIKU").size() == 1u);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(ObjServerTest, AFailedLogonLeavesTheServerLoggedOffAndSaysWhy)
{
    // Defined in the catalogue but not configured as an object server.
    DefineServer("OSNOLIST");
    CSAObjServer server(0, "OSNOLIST");
    // OSNOLIST is in the catalogue but not in the configured list, so its logon fails with 9943
    // and the session stays closed.
    const int rc = server.EnsureStorageLogon();
    EXPECT_EQ(rc, 9943);
    EXPECT_FALSE(server.IsStorageLoggedOn());
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9943}));
    // The next use tries again.
    EXPECT_EQ(server.EnsureStorageLogon(), 9943);
    EXPECT_EQ(qv3test::CallsTo("Qv3VOXLogonTIKU").size(), 2u);
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9943}));
}

TEST_F(ObjServerTest, ACopyTakesEveryFieldButTheLogon)
{
    CSAObjServer source(3, "OSSRC");
    source.m_nPlatform = 2;
    source.m_strKindSText = "TEXT";
    source.m_cKind = 'S';
    source.m_strCode = "CD";
    source.m_strKindACode = "AC";
    source.m_strText27 = "T27";
    source.m_strText9 = "T9";
    source.m_nKindSNumber = 12;
    source.m_nFlags = 1;
    source.m_nValue = 44;
    // A nonzero handle on the source shows that CopyFrom leaves the copy's session at 0.
    source.m_hStorageSession = 99;
    CSAObjServer copy;
    copy.CopyFrom(&source);
    source.m_hStorageSession = 0;   // not a real logon
    EXPECT_EQ(copy.GetName(), "OSSRC");
    // The number given to the constructor (3) is copied as well.
    EXPECT_EQ(copy.GetNumber(), 3);
    EXPECT_EQ(copy.m_nPlatform, 2);
    EXPECT_EQ(copy.m_strKindSText, "TEXT");
    EXPECT_EQ(copy.m_cKind, 'S');
    EXPECT_EQ(copy.m_strCode, "CD");
    EXPECT_EQ(copy.m_strKindACode, "AC");
    EXPECT_EQ(copy.m_strText27, "T27");
    EXPECT_EQ(copy.m_strText9, "T9");
    EXPECT_EQ(copy.m_nKindSNumber, 12);
    EXPECT_EQ(copy.m_nFlags, 1);
    EXPECT_EQ(copy.m_nValue, 44);
    EXPECT_EQ(copy.m_hStorageSession, 0);
    EXPECT_EQ(copy.GetTypeCode(), SA_TYPE_OBJSERVER);
}
