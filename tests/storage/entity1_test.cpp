// Storage entity 1 against the real embedded servers: created on the object server and then
// registered with the library server, updated, deregistered before it is deleted, listed from
// both sides, and not opened when it was deleted meanwhile.
#include "support/object_probe.h"
#include "support/shell_fixture.h"

#include "access/SAApiContext.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity1.h"
#include "storage/SAStorageEntity1Dlg.h"

#include <set>
#include <string>

using namespace vlt_test;

namespace {

std::set<std::string> OnServer(CSAObjServer *pServer)
{
    CSAStorageEntity1Container entities(pServer);
    EXPECT_EQ(entities.Load(), 0);
    return NameSet(entities);
}

std::set<std::string> Registered(const char *pszServer)
{
    CSAStorageEntity1Container entities;
    EXPECT_EQ(entities.LoadLinked(pszServer), 0);
    return NameSet(entities);
}

std::vector<std::string> Changes()
{
    std::vector<std::string> out;
    for (const qv3test::Call &c : qv3test::CallLog())
        if (c.function == "Qv3Adm_SetStorageEntity1Link" || c.function == "Qv3VOXCreateEntity" ||
            c.function == "Qv3VOXUpdateEntity" || c.function == "Qv3VOXDeleteEntity")
            out.push_back(c.function);
    return out;
}

// A new entity of the server, named, with the sample's storage entities 6 and 2.
void MakeNew(CSAStorageEntity1 &entity, CSAObjServer &server, const char *pszName)
{
    entity.SetNew(1);
    entity.m_pServer = &server;
    entity.m_strEntityName = pszName;
    entity.m_strEntity6Name = "PLAN01";
    entity.m_strEntity2Name = "DOCSET01";
}

} // namespace

using StorageEntity1Test = ShellTest;

TEST_F(StorageEntity1Test, BothLoadsListTheServersEntitiesAndTheirRegistrations)
{
    CSAObjServer server(0, "OSDOV01");
    EXPECT_EQ(OnServer(&server), (std::set<std::string>{"DWX.CLLCT001", "DWX.CLLCT002"}));
    CSAStorageEntity1Container linked;
    EXPECT_EQ(linked.LoadLinked("OSDOV01"), 0);
    ASSERT_NE(linked.FindByName("DWX.CLLCT001"), nullptr);
    auto *pLink = static_cast<CSAStorageEntity1 *>(linked.FindByName("DWX.CLLCT001"));
    EXPECT_NE(pLink->m_nLinkWord1, 0) << "the registration's number is carried";
    EXPECT_EQ(pLink->m_pServer, nullptr);
    // A server with no registrations: empty, and no failure.
    for (const std::string &name : Registered("OSLUR01")) {
        CSAApiContext ctx;
        ASSERT_EQ(ctx.RemoveStorageEntity1Link("OSLUR01", name.c_str()), 0);
    }
    EXPECT_EQ(Registered("OSLUR01"), std::set<std::string>{});
}

TEST_F(StorageEntity1Test, CreateRegistersUpdateSendsTheReferencesDeleteDeregistersFirst)
{
    CSAObjServer server(0, "OSDOV01");
    CSAStorageEntity1 entity;
    MakeNew(entity, server, "DWX.CLLCT009");
    qv3test::ClearCallLog();
    EXPECT_EQ(entity.Create(), 0);
    EXPECT_FALSE(entity.IsNew());
    EXPECT_EQ(Changes(), (std::vector<std::string>{"Qv3VOXCreateEntity", "Qv3Adm_SetStorageEntity1Link"}));
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_SetStorageEntity1Link")[0].arg("action"), "1");
    EXPECT_TRUE(OnServer(&server).count("DWX.CLLCT009"));
    EXPECT_TRUE(Registered("OSDOV01").count("DWX.CLLCT009"));

    entity.m_strEntity2Name = "DOCSET02";
    EXPECT_EQ(entity.Update(), 0);
    CSAStorageEntity1 reread(0, "DWX.CLLCT009");
    reread.m_pServer = &server;
    EXPECT_EQ(reread.Reread(), 0);
    EXPECT_EQ(reread.m_strEntity2Name, "DOCSET02");
    EXPECT_EQ(reread.m_strEntity6Name, "PLAN01");

    qv3test::ClearCallLog();
    EXPECT_EQ(entity.Delete(), 0);
    EXPECT_EQ(Changes(), (std::vector<std::string>{"Qv3Adm_SetStorageEntity1Link", "Qv3VOXDeleteEntity"}));
    EXPECT_EQ(qv3test::CallsTo("Qv3Adm_SetStorageEntity1Link")[0].arg("action"), "3");
    EXPECT_FALSE(OnServer(&server).count("DWX.CLLCT009"));
    EXPECT_FALSE(Registered("OSDOV01").count("DWX.CLLCT009"));
}

TEST_F(StorageEntity1Test, AFailedRegistrationLeavesTheEntityCreatedAndAFailedDeregistrationDeletesNothing)
{
    CSAObjServer server(0, "OSDOV01");
    CSAStorageEntity1 entity;
    MakeNew(entity, server, "DWX.CLLCT008");
    qv3test::FailNext("Qv3Adm_SetStorageEntity1Link", {.result = 6288, .rc = 6288});
    EXPECT_EQ(entity.Create(), 6288);
    EXPECT_FALSE(entity.IsNew()) << "created on the object server: a second OK updates it";
    EXPECT_TRUE(OnServer(&server).count("DWX.CLLCT008"));

    qv3test::FailNext("Qv3Adm_SetStorageEntity1Link", {.result = 6288, .rc = 6288});
    qv3test::ClearCallLog();
    EXPECT_EQ(entity.Delete(), 6288);
    EXPECT_EQ(Changes(), (std::vector<std::string>{"Qv3Adm_SetStorageEntity1Link"}));
    EXPECT_TRUE(OnServer(&server).count("DWX.CLLCT008"));
    EXPECT_EQ(TakeMessageNumbers().size(), 2u);
}

TEST_F(StorageEntity1Test, AnEntityDeletedMeanwhileIsNotOpened)
{
    CSAObjServer server(0, "OSDOV01");
    CSAStorageEntity1 entity(0, "DWX.CLLCT001");
    entity.m_pServer = &server;
    qv3test::FailNext("Qv3VOXQueryEntityInfo", {.result = 0, .rc = 0, .data = 0, .count = 0});
    EXPECT_EQ(entity.Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{SA_MSG_NOT_FOUND});
}

TEST_F(StorageEntity1Test, TheEditorShowsTheStoredChoicesByExactNameAndOnlyTheGroupsValidForThePlan)
{
    using D = CSAStorageEntity1Dlg;
    CSAObjServer server(0, "OSDOV01");
    CSAStorageEntity1 entity(0, " DWX.CLLCT001 ");
    entity.m_pServer = &server;
    AfxTestExpectModal(D::IDD, [](CModalDriver &d) {
        EXPECT_EQ(d.Text(D::IDC_NAME), "DWX.CLLCT001");
        d.Type(D::IDC_NAME, "OTHER");
        EXPECT_EQ(d.Text(D::IDC_NAME), "DWX.CLLCT001") << "read-only";
        EXPECT_EQ(d.Text(D::IDC_ENTITY6), "PLAN01");
        EXPECT_EQ(d.Text(D::IDC_ENTITY2), "DOCSET01");
        EXPECT_EQ(d.Items(D::IDC_ENTITY2), (std::vector<CString>{"DOCSET01", "DOCSET02"}));
        EXPECT_TRUE(d.Enabled(IDOK));
        // PLAN02 holds only GROUP02: DOCSET02 alone is valid, and the earlier choice goes.
        ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY6, "PLAN02"));
        EXPECT_EQ(d.Items(D::IDC_ENTITY2), std::vector<CString>{"DOCSET02"});
        EXPECT_FALSE(d.Enabled(IDOK));
        ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY2, "DOCSET02"));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
    });
    EXPECT_EQ(entity.Edit(nullptr), IDOK);
    CSAStorageEntity1 read(0, "DWX.CLLCT001");
    read.m_pServer = &server;
    ASSERT_EQ(read.Reread(), 0);
    EXPECT_EQ(read.m_strEntity6Name, "PLAN02");
    EXPECT_EQ(read.m_strEntity2Name, "DOCSET02");
}

TEST_F(StorageEntity1Test, ANewEntityTiesAPlanToAValidGroupAndAFailedListLoadEndsTheEditorAsCancelled)
{
    using D = CSAStorageEntity1Dlg;
    CSAObjServer server(0, "OSDOV01");
    CSAStorageEntity1 entity;
    entity.SetNew(1);
    entity.m_pServer = &server;
    AfxTestExpectModal(D::IDD, [](CModalDriver &d) {
        d.Type(D::IDC_NAME, "DWX.CLLCT007");
        ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY6, "PLAN02"));
        ASSERT_TRUE(d.ChooseComboText(D::IDC_ENTITY2, "DOCSET02"));
        d.PressOK();
    });
    EXPECT_EQ(entity.Edit(nullptr), IDOK);
    EXPECT_FALSE(entity.IsNew());
    EXPECT_TRUE(Registered("OSDOV01").count("DWX.CLLCT007"));

    // The plans cannot be read: no dialog is seen, and the answer is Cancel, not OK.
    CSAStorageEntity1 other;
    other.SetNew(1);
    other.m_pServer = &server;
    qv3test::FailNth("Qv3VOXQueryEntityInfo", 2, {.result = 9964, .rc = 9964});
    EXPECT_EQ(other.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
    EXPECT_TRUE(other.IsNew());
}

TEST_F(StorageEntity1Test, ARegistrationThatFailedAtTheCreateIsMadeByTheNextUpdate)
{
    CSAObjServer server(0, "OSDOV01");
    CSAStorageEntity1 entity;
    MakeNew(entity, server, "DWX.CLLCT008");
    qv3test::FailNext("Qv3Adm_SetStorageEntity1Link", {.result = 6288, .rc = 6288});
    EXPECT_EQ(entity.Create(), 6288);
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    EXPECT_FALSE(Registered("OSDOV01").count("DWX.CLLCT008"));

    // The second OK: the update, then the registration still missing.
    qv3test::ClearCallLog();
    EXPECT_EQ(entity.Update(), 0);
    EXPECT_EQ(Changes(), (std::vector<std::string>{"Qv3VOXUpdateEntity", "Qv3Adm_SetStorageEntity1Link"}));
    EXPECT_TRUE(Registered("OSDOV01").count("DWX.CLLCT008"));
    EXPECT_TRUE(TakeMessageNumbers().empty());
    // Registered once: a later update sends only the references.
    qv3test::ClearCallLog();
    EXPECT_EQ(entity.Update(), 0);
    EXPECT_EQ(Changes(), (std::vector<std::string>{"Qv3VOXUpdateEntity"}));
}

TEST_F(StorageEntity1Test, AnEntityTheObjectServerKeepsOnAFailedDeleteIsRegisteredAgain)
{
    struct Case {
        int rc;
        bool bRegisteredAfter;   // the object server still holds the entity
    };
    const Case cases[] = {{9967, true}, {9964, true}, {9949, false}};
    CSAObjServer server(0, "OSDOV01");
    for (const Case &c : cases) {
        CSAStorageEntity1 entity;
        MakeNew(entity, server, "DWX.CLLCT008");
        ASSERT_EQ(entity.Create(), 0) << c.rc;
        qv3test::FailNext("Qv3VOXDeleteEntity", {.result = c.rc, .rc = c.rc});
        EXPECT_EQ(entity.Delete(), c.rc);
        EXPECT_EQ(TakeMessageNumbers().size(), 1u) << c.rc;
        EXPECT_TRUE(OnServer(&server).count("DWX.CLLCT008")) << c.rc;
        EXPECT_EQ(Registered("OSDOV01").count("DWX.CLLCT008") == 1, c.bRegisteredAfter) << c.rc;
        // Cleared for the next case: deregistered (when registered) and deleted.
        CSAApiContext ctx;
        if (c.bRegisteredAfter) {
            ASSERT_EQ(ctx.RemoveStorageEntity1Link("OSDOV01", "DWX.CLLCT008"), 0);
        }
        ASSERT_EQ(ctx.DeleteStorageEntity1(&server, "DWX.CLLCT008"), 0) << c.rc;
    }
}

// The demonstration's second collection of each object server (DWX.CLLCT002 on OSDOV01 and on
// OSKEP01; nothing names it) is changed and deleted as an administrator's own: stored again,
// then deregistered and deleted without a message.
TEST_F(StorageEntity1Test, TheDemonstrationsSecondCollectionIsChangedAndDeletedAsOnesOwn)
{
    for (const char *pszServer : {"OSDOV01", "OSKEP01"}) {
        SCOPED_TRACE(pszServer);
        CSAObjServer server(0, pszServer);
        CSAStorageEntity1Container entities(&server);
        ASSERT_EQ(entities.Load(), 0);
        auto *pEntity = static_cast<CSAStorageEntity1 *>(entities.FindByName("DWX.CLLCT002"));
        ASSERT_NE(pEntity, nullptr);
        ASSERT_EQ(pEntity->Reread(), 0);
        EXPECT_EQ(pEntity->Update(), 0);
        EXPECT_EQ(pEntity->Delete(), 0);
        EXPECT_TRUE(TakeMessageNumbers().empty());
        EXPECT_FALSE(OnServer(&server).count("DWX.CLLCT002"));
        EXPECT_FALSE(Registered(pszServer).count("DWX.CLLCT002"));
    }
}

// A collection that a user has is not deleted: the message names the collection (the kind that
// was deleted) and the user, and both servers keep it. Its server pair, deleted as such, is
// named as the server pair.
TEST_F(StorageEntity1Test, ARefusedDeleteNamesTheCollectionAndWhatStillNamesIt)
{
    CSAObjServer server(0, "OSDOV01");
    CSAStorageEntity1Container entities(&server);
    ASSERT_EQ(entities.Load(), 0);
    auto *pEntity = static_cast<CSAStorageEntity1 *>(entities.FindByName("DWX.CLLCT001"));
    ASSERT_NE(pEntity, nullptr);
    TakeMessages();
    EXPECT_EQ(pEntity->Delete(), 6064);
    ExpectInUseMessage(7, "DWX.CLLCT001", 25, "OPER01");   // the first user, by ID, who has it
    EXPECT_TRUE(OnServer(&server).count("DWX.CLLCT001"));
    EXPECT_TRUE(Registered("OSDOV01").count("DWX.CLLCT001"));
    CSAApiContext ctx;
    EXPECT_EQ(ctx.RemoveStorageEntity1Link("OSDOV01", "DWX.CLLCT001"), 6064);
    ExpectInUseMessage(28, "OSDOV01 DWX.CLLCT001", 25, "OPER01");
}
