// Storage groups (type 13) against the real embedded object servers: create, rename, delete;
// the members written as the difference (a dropped member loses its volume link before its
// class link, an added one gets its class link first; none when unchanged); a failed link
// after the group was stored keeps the editor open with message 8544 and the next OK sends
// only the missing links; the editor's lines and chosen members by exact name; the groups
// valid for a migration plan.
#include "storage_support.h"
#include "support/object_probe.h"

#include "access/SAApiContext.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity2.h"
#include "storage/SAStorageEntity2Dlg.h"

#include <memory>
#include <string>

using namespace vlt_test;

namespace {

using Dlg2 = CSAStorageEntity2Dlg;

// The storage calls that write, each with the name it was sent under.
std::vector<std::string> Entity2Writes()
{
    return StorageWrites(ITEM_NAME);
}

class StorageEntity2Test : public StorageKindTest<CSAStorageEntity2> {
protected:
    StorageEntity2Test() : StorageKindTest("OSKEP01", SA_PLATFORM_KEP) {}
};

} // namespace

TEST_F(StorageEntity2Test, AGroupIsCreatedRenamedAndDeletedWithItsMembers)
{
    auto p = New();
    p->m_strNewName = "DOCSET09";
    p->m_names = CStrings({"VOL002", "VOL003"});
    qv3test::ClearCallLog();
    ASSERT_EQ(p->Create(), 0);
    EXPECT_EQ(Entity2Writes(), (std::vector<std::string>{"CreateEntity ", "AssociateEntity GROUP01", "AssociateEntity VOL002",
                                                  "AssociateEntity GROUP02", "AssociateEntity VOL003"}));
    EXPECT_FALSE(p->IsNew());

    // A rename goes under the old name and makes no link call.
    auto pRename = Stored("DOCSET09");
    EXPECT_EQ(pRename->m_names, CStrings({"VOL002", "VOL003"}));
    pRename->m_strNewName = "DOCSET08";
    qv3test::ClearCallLog();
    ASSERT_EQ(pRename->Update(), 0);
    EXPECT_EQ(Entity2Writes(), std::vector<std::string>{"UpdateEntity DOCSET09"});
    EXPECT_EQ(Stored("DOCSET08")->m_names, CStrings({"VOL002", "VOL003"}));
    EXPECT_EQ(pRename->Delete(), 0);
    CSAStorageEntity2Container groups(&m_server);
    groups.Refresh();
    EXPECT_EQ(groups.FindByName("DOCSET08"), nullptr);
    EXPECT_NE(groups.FindByName("DOCSET01"), nullptr);
}

TEST_F(StorageEntity2Test, TheMembersAreWrittenAsTheDifferenceRemovalsFirst)
{
    struct Case {
        std::vector<CString> wanted;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {CStrings({"VOL001"}), {}},
        {CStrings({"VOL001", "VOL003"}), {"AssociateEntity GROUP02", "AssociateEntity VOL003"}},
        // VOL002 belongs to GROUP01 as VOL001 does: the group keeps its link to the class.
        {CStrings({"VOL002"}), {"DisassociateEntity VOL001", "AssociateEntity GROUP01", "AssociateEntity VOL002"}},
        // VOL003 belongs to GROUP02: the link to GROUP01 goes with VOL001.
        {CStrings({"VOL003"}),
         {"DisassociateEntity VOL001", "DisassociateEntity GROUP01", "AssociateEntity GROUP02", "AssociateEntity VOL003"}},
        {CStrings({}), {"DisassociateEntity VOL001", "DisassociateEntity GROUP01"}},
    };
    for (const Case &c : cases) {
        auto pReset = Stored("DOCSET01");
        pReset->m_names = CStrings({"VOL001"});
        ASSERT_EQ(pReset->Update(), 0);

        auto p = Stored("DOCSET01");
        p->m_names = c.wanted;
        qv3test::ClearCallLog();
        EXPECT_EQ(p->Update(), 0);
        EXPECT_EQ(Entity2Writes(), c.writes);
        EXPECT_EQ(Stored("DOCSET01")->m_names, c.wanted);
    }
}

TEST_F(StorageEntity2Test, TheGroupsValidForAPlanAreChosenByTheServer)
{
    CSAStorageEntity2Container groups(&m_server);
    ASSERT_EQ(groups.Load(), 0);
    std::vector<CString> valid;
    EXPECT_TRUE(groups.SelectValidFor("PLAN02", valid));
    EXPECT_EQ(valid, CStrings({"DOCSET02"}));
    EXPECT_TRUE(groups.SelectValidFor("PLAN01", valid));
    EXPECT_EQ(valid, CStrings({"DOCSET01", "DOCSET02"}));
    // One failed check: no selection, the message shown, the groups intact.
    qv3test::FailNth("Qv3VOXValidateEntities", 2, {.result = 9964, .rc = 9964});
    EXPECT_FALSE(groups.SelectValidFor("PLAN01", valid));
    EXPECT_TRUE(valid.empty());
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
    EXPECT_NE(groups.FindByName("DOCSET01"), nullptr);
    EXPECT_NE(groups.FindByName("DOCSET02"), nullptr);
}

TEST_F(StorageEntity2Test, TheEditorShowsTheVolumesInColumnsAndTheMembersByExactName)
{
    auto p = Stored("DOCSET01");
    AfxTestExpectModal(Dlg2::IDD, [&](CModalDriver &d) {
        const std::vector<CString> lines = d.Items(Dlg2::IDC_VOLUMES);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "GROUP01\tA\tVOL001");
        std::vector<CString> chosen;
        for (int i : d.Selection(Dlg2::IDC_VOLUMES))
            chosen.push_back(lines[i]);
        EXPECT_EQ(chosen, CStrings({"GROUP01\tA\tVOL001"}));
        EXPECT_EQ(d.Text(Dlg2::IDC_NAME), "DOCSET01");
        d.PressCancel();
    });
    EXPECT_EQ(p->Edit(nullptr), -1);
}

TEST_F(StorageEntity2Test, AFailedLinkAfterTheUpdateKeepsTheEditorOpenAndTheNextOkSendsOnlyTheMissingLink)
{
    auto p = Stored("DOCSET02");
    AfxTestExpectModal(Dlg2::IDD, [&](CModalDriver &d) {
        const std::vector<CString> lines = d.Items(Dlg2::IDC_VOLUMES);
        d.ClickListItem(Dlg2::IDC_VOLUMES, 0);   // VOL001
        d.ClickListItem(Dlg2::IDC_VOLUMES, 1);   // VOL002
        qv3test::FailNth("Qv3VOXAssociateEntity", 3, {.result = 9964, .rc = 9964});
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_EQ(Entity2Writes(), (std::vector<std::string>{"AssociateEntity GROUP01", "AssociateEntity VOL001",
                                                      "AssociateEntity GROUP01"}));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9964, Dlg2::MSG_LINKS_INCOMPLETE}));
        EXPECT_EQ(d.Selection(Dlg2::IDC_VOLUMES).size(), 4u) << "the choice stays as it was left";
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_EQ(Entity2Writes(), (std::vector<std::string>{"AssociateEntity GROUP01", "AssociateEntity VOL002"}));
    });
    EXPECT_EQ(p->Edit(nullptr), -1);
    auto pRead = Stored("DOCSET02");
    EXPECT_EQ(std::set<CString>(pRead->m_names.begin(), pRead->m_names.end()),
              (std::set<CString>{"VOL001", "VOL002", "VOL003", "ZOLT: MANAGED ARCHIVE"}));
}

TEST_F(StorageEntity2Test, AFailedVolumeLoadEndsTheEditorBeforeItIsShown)
{
    auto p = New();
    qv3test::FailNth("Qv3VOXQueryEntityInfo", 1, {.result = 9964, .rc = 9964});
    // No script: a dialog that showed itself would be reported as unexpected.
    EXPECT_EQ(p->Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
}
