// storage_links_test.cpp - associations and their states, validation, transactions, fault
// injection, the call log and the buffer ledger on the storage-management entry points.
#include "storagelibs_fixture.h"

using namespace stortest;

TEST_F(StorageTest, AssociationStatesAnswerTheirCodes)
{
    QV3HANDLE h = Logon(kLur);
    ASSERT_EQ(Associate(h, 3, "GROUP02", 5, "DISK02"), 0);
    EXPECT_EQ(Associate(h, 3, "GROUP02", 5, "DISK02"), QV3_SRC_ALREADY_ASSOCIATED);
    EXPECT_EQ(Associate(h, 5, "DISK02", 3, "GROUP02"), QV3_SRC_ALREADY_IN_STATE);  // given the other way round
    Block b;
    EXPECT_EQ(Qv3VOXAssociateEntity(h, 3, "GROUP02", 5, "DISK02", 0, &b), QV3_SRC_ALREADY_ASSOCIATED);
    EXPECT_EQ(Val(b.rc), QV3_SRC_ALREADY_ASSOCIATED);

    ASSERT_EQ(Disassociate(h, 5, "DISK02", 3, "GROUP02"), 0);  // either order removes it
    EXPECT_EQ(Disassociate(h, 3, "GROUP02", 5, "DISK02"), QV3_SRC_NOT_ASSOCIATED);
    EXPECT_EQ(Disassociate(h, 3, "GROUP02", 5, "GONE"), QV3_SRC_ALREADY_IN_STATE);  // no such entity, no link

    EXPECT_EQ(Associate(h, 3, "GROUP02", 5, "GONE"), QV3_SRC_NOT_FOUND);
    EXPECT_EQ(Associate(h, 1, "DWX.CLLCT001", 7, "STANDARD"), QV3_SRC_PAIR_NOT_ALLOWED);
    EXPECT_EQ(Associate(h, 3, "", 5, "DISK01"), QV3_SRC_NAME_MISSING);
    EXPECT_EQ(Associated(h, 3, "NOGROUP", 5).rc, QV3_SRC_NOT_FOUND);
    EXPECT_EQ(Associated(h, 6, "PLAN01", 7).rc, QV3_SRC_PAIR_NOT_ALLOWED);

    // The call log shows the arguments as the library received them.
    auto calls = qv3test::CallsTo("Qv3VOXAssociateEntity");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].library, "VLTSTOR");
    EXPECT_EQ(calls[0].arg("entity1"), "3");
    EXPECT_EQ(calls[0].arg("name1"), "GROUP02");
    EXPECT_EQ(calls[0].arg("entity2"), "5");
    EXPECT_EQ(calls[0].arg("name2"), "DISK02");
    EXPECT_EQ(calls[1].result, QV3_SRC_ALREADY_ASSOCIATED);
}

TEST_F(StorageTest, AssociatedEntitiesComeInLinkOrderFromEitherSide)
{
    QV3HANDLE h = Logon(kKep);
    ASSERT_EQ(Create(h, 3, MakeRecord(3, "ORDERED", false, 0)), 0);
    for (const char *d : {"OPTIC01", "DISK02", "DISK01"}) ASSERT_EQ(Associate(h, 3, "ORDERED", 5, d), 0);
    Reply r = Associated(h, 3, "ORDERED", 5);
    ASSERT_EQ(+r.rc, 0);
    EXPECT_EQ(+r.count, 3);
    EXPECT_EQ(r.names, (std::vector<std::string>{"OPTIC01", "DISK02", "DISK01"}));
    // From the other side, entity 5 lists its entities 3.
    EXPECT_EQ(Associated(h, 5, "OPTIC01", 3).names, (std::vector<std::string>{"GROUP02", "ORDERED"}));
    // An entity without links: success without data.
    ASSERT_EQ(Create(h, 2, MakeRecord(2, "LONELY", false, 0)), 0);
    Reply none = Associated(h, 2, "LONELY", 4);
    EXPECT_EQ(+none.rc, 0);
    EXPECT_FALSE(none.hadData);
    EXPECT_EQ(+none.count, 0);

    // Links follow a rename and go with a deleted entity.
    ASSERT_EQ(Update(h, 3, "ORDERED", MakeRecord(3, "RENAMED", false, 0)), 0);
    EXPECT_EQ(Associated(h, 3, "RENAMED", 5).names.size(), 3u);
    ASSERT_EQ(Delete(h, 5, "DISK02"), 0);
    EXPECT_EQ(Associated(h, 3, "RENAMED", 5).names, (std::vector<std::string>{"OPTIC01", "DISK01"}));
    ASSERT_EQ(Delete(h, 3, "RENAMED"), 0);
    EXPECT_EQ(Associated(h, 5, "OPTIC01", 3).names, (std::vector<std::string>{"GROUP02"}));
}

TEST_F(StorageTest, ValidationAnswersWhetherASetServesAPlan)
{
    QV3HANDLE h = Logon(kDov);
    struct Case {
        const char *plan, *set;
        int valid;
    };
    // PLAN01 steps through GROUP01 and GROUP02; PLAN02 through GROUP02 only. DOCSET01 is linked
    // to GROUP01, DOCSET02 to GROUP02.
    const Case cases[] = {
        {"PLAN01", "DOCSET01", 1}, {"PLAN01", "DOCSET02", 1}, {"PLAN02", "DOCSET02", 1}, {"PLAN02", "DOCSET01", 0}};
    for (const Case &c : cases) EXPECT_EQ(Validate(h, 6, c.plan, 2, c.set), c.valid) << c.plan << " " << c.set;
    // Unlinking the set from its group makes it invalid for the plan.
    ASSERT_EQ(Disassociate(h, 2, "DOCSET02", 3, "GROUP02"), 0);
    EXPECT_EQ(Validate(h, 6, "PLAN02", 2, "DOCSET02"), 0);
    int16_t rc = 0;
    EXPECT_EQ(Validate(h, 6, "NOPLAN", 2, "DOCSET01", &rc), -1);
    EXPECT_EQ(rc, QV3_SRC_NOT_FOUND);
    EXPECT_EQ(Validate(h, 6, "PLAN01", 2, "", &rc), -1);
    EXPECT_EQ(rc, QV3_SRC_NAME_MISSING);
    // The number in the data field is no reply: nothing to release.
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

namespace {

Bytes WithoutStepAddress(Bytes r)
{
    std::memset(r.data() + offsetof(QV3_STORAGEENTITY6, steps), 0, sizeof(intptr_t));
    return r;
}

} // namespace

TEST_F(StorageTest, AChangeThatFailsHalfwayLeavesTheStoreAsItWas)
{
    QV3HANDLE h = Logon(kKep);
    std::vector<QV3_STORAGEENTITY6STEP> steps(3);
    for (int i = 0; i < 3; ++i) {
        steps[i] = Zeroed<QV3_STORAGEENTITY6STEP>();
        steps[i].value = i + 1;
        PUT(steps[i], entityName, std::string(i == 1 ? "GROUP02" : "GROUP01"));
    }
    Reply plan = Query(h, 6, "PLAN01");
    ASSERT_EQ(plan.records.size(), 1u);

    // The third step cannot be written.
    Sabotage(kKep, "CREATE TRIGGER no_third BEFORE INSERT ON step WHEN NEW.pos = 2 "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    EXPECT_EQ(Create(h, 6, MakeRecord(6, "HALF", false, 0, &steps)), QV3_SRC_STORE_FAILED);
    EXPECT_TRUE(Query(h, 6, "HALF").records.empty());
    // A rename with new steps fails the same way: old name, old record, old steps.
    EXPECT_EQ(Update(h, 6, "PLAN01", MakeRecord(6, "PLAN09", false, 0, &steps)), QV3_SRC_STORE_FAILED);
    Reply still = Query(h, 6, "PLAN01");
    ASSERT_EQ(still.records.size(), 1u);
    EXPECT_EQ(WithoutStepAddress(still.records[0]), WithoutStepAddress(plan.records[0]));
    ASSERT_EQ(still.steps.size(), 1u);
    ASSERT_EQ(still.steps[0].size(), plan.steps[0].size());
    for (size_t i = 0; i < still.steps[0].size(); ++i)
        EXPECT_EQ(Text(still.steps[0][i].entityName, 9), Text(plan.steps[0][i].entityName, 9));
    EXPECT_TRUE(Query(h, 6, "PLAN09").records.empty());

    // A delete whose links cannot be removed keeps the entity and its links.
    Sabotage(kKep, "CREATE TRIGGER keep_links BEFORE DELETE ON association "
                               "BEGIN SELECT RAISE(ABORT, 'i/o error'); END;");
    EXPECT_EQ(Delete(h, 5, "DISK01"), QV3_SRC_STORE_FAILED);
    EXPECT_EQ(Query(h, 5, "DISK01").records.size(), 1u);
    EXPECT_EQ(Associated(h, 3, "GROUP01", 5).names, (std::vector<std::string>{"DISK01", "DISK02"}));
}

TEST_F(StorageTest, InjectedFaultsReachTheCallerAndDoNothingElse)
{
    QV3HANDLE h = Logon(kLur);
    qv3test::FailNext("Qv3VOXQueryEntityInfo",
                      {.result = QV3_SRC_STORE_FAILED, .rc = QV3_SRC_STORE_FAILED, .reason = 7311, .extRc = -2292});
    Block b;
    EXPECT_EQ(Qv3VOXQueryEntityInfo(h, 5, "DISK01", 1, 0, 0, &b), QV3_SRC_STORE_FAILED);
    EXPECT_EQ(Val(b.rc), QV3_SRC_STORE_FAILED);
    EXPECT_EQ(Val(b.reason), 7311);
    EXPECT_EQ(Val(b.extRc), -2292);
    EXPECT_EQ(Val(b.data), 0);
    // The next call runs normally.
    EXPECT_EQ(Query(h, 5, "DISK01").records.size(), 1u);

    // The second create from now fails, and creates nothing.
    qv3test::FailNth("Qv3VOXCreateEntity", 2, {.result = 9999, .rc = 9999});
    EXPECT_EQ(Create(h, 2, MakeRecord(2, "FIRST", false, 0)), 0);
    EXPECT_EQ(Create(h, 2, MakeRecord(2, "SECOND", false, 0)), 9999);
    EXPECT_TRUE(Query(h, 2, "SECOND").records.empty());
    auto creates = qv3test::CallsTo("Qv3VOXCreateEntity");
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_FALSE(creates[0].injected);
    EXPECT_TRUE(creates[1].injected);
    EXPECT_EQ(creates[1].bytes(2), MakeRecord(2, "SECOND", false, 0));  // the record is logged

    // A fault on an association answer the caller treats as success.
    qv3test::FailNext("Qv3VOXDisassociateEntity", {.result = QV3_SRC_NOT_ASSOCIATED, .rc = QV3_SRC_NOT_ASSOCIATED});
    EXPECT_EQ(Disassociate(h, 3, "GROUP01", 5, "DISK01"), QV3_SRC_NOT_ASSOCIATED);
    EXPECT_EQ(Associated(h, 3, "GROUP01", 5).names.size(), 2u);  // still linked
    // Logon and drive information can be made to fail too.
    qv3test::FailNext("Qv3VOXLogonTIKU", {.result = QV3_SRC_LOGON_REFUSED, .rc = QV3_SRC_LOGON_REFUSED});
    int16_t rc = 0;
    EXPECT_EQ(Logon(kLur, qv3test::kAdminUser, qv3test::kAdminPassword, &rc), 0);
    EXPECT_EQ(rc, QV3_SRC_LOGON_REFUSED);
    EXPECT_EQ(qv3test::PendingFaults(), 0u);
}

TEST_F(StorageTest, TheLedgerSeesRepliesNotReleasedAndReleasedTwice)
{
    QV3HANDLE h = Logon(kDov);
    Block b;
    ASSERT_EQ(Qv3VOXQueryEntityInfo(h, 3, nullptr, 0xFFFF, 0, 0, &b), 0);
    void *reply = reinterpret_cast<void *>(b.data);
    EXPECT_EQ(qv3test::LedgerOutstanding().size(), 1u);
    Block s1, s2;
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reply, 3, &s1), 0);
    EXPECT_TRUE(qv3test::LedgerClean());
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reply, 3, &s2), QV3_SRC_BUFFER_UNKNOWN);
    EXPECT_EQ(Val(s2.rc), QV3_SRC_BUFFER_UNKNOWN);
    ASSERT_EQ(qv3test::LedgerProblems().size(), 1u);
    EXPECT_NE(qv3test::LedgerProblems()[0].find("twice"), std::string::npos);

    // A number from the data field is no reply.
    qv3test::ResetLedger();
    Block d;
    ASSERT_EQ(Qv3VOXQueryDriveInfo(Logon(kKep), &d), 0);
    Block s3;
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(d.data), 0, &s3), QV3_SRC_BUFFER_UNKNOWN);
    EXPECT_EQ(qv3test::LedgerProblems().size(), 1u);
    // NULL is nothing to release.
    qv3test::ResetLedger();
    Block s4;
    EXPECT_EQ(Qv3VOXFreeEntityInfo(nullptr, 0, &s4), 0);
    EXPECT_TRUE(qv3test::LedgerClean());
}
