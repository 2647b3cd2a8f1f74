// The record layouts are checked by static_asserts in qv3records.h; this file makes the
// header compile as C++ in the tests and checks the pointer-wide growth explicitly.
#include "qv3records.h"

#include <gtest/gtest.h>

TEST(Records, PointerWideFieldsAreEightBytes)
{
    static_assert(sizeof(void *) == 8, "the client libraries target 64-bit");
    EXPECT_EQ(sizeof(QV3_RESULT), 52u);
    EXPECT_EQ(offsetof(QV3_RESULT, count) - offsetof(QV3_RESULT, data), 8u);
    // Records with a pointer grow by 4 bytes per pointer over their historic size.
    EXPECT_EQ(sizeof(QV3_SEARCH), 20u + 4u);
    EXPECT_EQ(sizeof(QV3_ATTRVALUE), 16u + 4u);
    EXPECT_EQ(sizeof(QV3_INDEXCLASS), 166u + 4u);
    EXPECT_EQ(sizeof(QV3_CLASSINDEX), 33u + 4u);
    EXPECT_EQ(sizeof(QV3_ACCESSLIST), 290u + 4u);
    EXPECT_EQ(sizeof(QV3_ENTITY23), 464u + 4u);
}

TEST(Records, UnalignedPointerFieldsRoundTrip)
{
    unsigned char buf[sizeof(QV3_ENTITY23)] = {};
    int target = 42;
    Qv3SetPtr(buf + offsetof(QV3_ENTITY23, members), reinterpret_cast<intptr_t>(&target));
    auto *rec = reinterpret_cast<QV3_ENTITY23 *>(buf);
    EXPECT_EQ(reinterpret_cast<int *>(rec->members), &target);
    EXPECT_EQ(Qv3GetPtr(buf + 59), reinterpret_cast<intptr_t>(&target));
}
