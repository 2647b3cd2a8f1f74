// Records at the edges of their layout: names that fill their field, replies released
// without a scratch block.
#include "storagelibs_fixture.h"

using namespace stortest;

TEST_F(StorageTest, ANameThatFillsItsFieldIsRefusedOneShorterIsKeptTerminated)
{
    QV3HANDLE h = Logon(kLur);
    struct Case {
        int32_t entity;
        size_t width;  // the name field's width
    };
    const Case cases[] = {{2, sizeof(QV3_STORAGEENTITY2::name)},
                          {5, sizeof(QV3_STORAGEENTITY5::name)},
                          {1, sizeof(QV3_STORAGEENTITY1::name)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entity);
        const size_t before = Query(h, c.entity, nullptr, 0xFFFF).records.size();
        // The whole field is name: the record carries no terminator.
        Bytes full = MakeRecord(c.entity, "X", false, 0);
        const size_t at = c.entity == 2 ? offsetof(QV3_STORAGEENTITY2, name)
                          : c.entity == 5 ? offsetof(QV3_STORAGEENTITY5, name)
                                          : offsetof(QV3_STORAGEENTITY1, name);
        std::memset(full.data() + at, 'N', c.width);
        EXPECT_EQ(Create(h, c.entity, full), QV3_SRC_RECORD_INVALID);
        EXPECT_EQ(Query(h, c.entity, nullptr, 0xFFFF).records.size(), before);
        // One character less fits, and the stored record ends its name with a NUL.
        const std::string longest(c.width - 1, 'L');
        ASSERT_EQ(Create(h, c.entity, MakeRecord(c.entity, longest, false, 0)), 0);
        Reply r = Query(h, c.entity, longest.c_str());
        ASSERT_EQ(r.records.size(), 1u);
        EXPECT_EQ(r.records[0][at + c.width - 1], 0);
        EXPECT_EQ(Text(reinterpret_cast<const char *>(r.records[0].data()) + at, c.width), longest);
        // An update that renames onto a full field is refused the same way.
        EXPECT_EQ(Update(h, c.entity, longest.c_str(), full), QV3_SRC_RECORD_INVALID);
        EXPECT_EQ(Query(h, c.entity, longest.c_str()).records.size(), 1u);
    }
}

TEST_F(StorageTest, AReplyReleasedWithoutScratchBlockIsReleased)
{
    QV3HANDLE h = Logon(kDov);
    Block b;
    ASSERT_EQ(Qv3VOXQueryEntityInfo(h, 3, nullptr, 0xFFFF, 0, 0, &b), 0);
    ASSERT_NE(Val(b.data), 0);
    EXPECT_EQ(qv3test::LedgerOutstanding().size(), 1u);
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 3, nullptr), 0);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
    // Releasing it again without a block is still refused, and nothing is freed twice.
    EXPECT_EQ(Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 3, nullptr), QV3_SRC_BUFFER_UNKNOWN);
    EXPECT_EQ(qv3test::LedgerProblems().size(), 1u);
    qv3test::ResetLedger();   // the second release was the point of the test
}
