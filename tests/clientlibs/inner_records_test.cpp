// Records inside records (search requests, attribute values, access entries) carry their own
// size field: a wrong one is refused with 6052 and changes nothing.
#include "clientlibs_fixture.h"

TEST_F(ClientLibs, InnerRecordsWithAWrongSizeFieldAreRefused)
{
    ASSERT_EQ(LogonAdmin(), 0);
    for (int32_t cb : {0, int32_t(sizeof(QV3_ACCESSENTRY)) - 1, int32_t(sizeof(QV3_ACCESSENTRY)) + 4}) {
        SCOPED_TRACE(cb);
        QV3_ACCESSENTRY e[2] = {};
        for (auto &x : e) {
            x.cb = sizeof x;
            x.state = 1;
            std::strcpy(x.privSet, "VIEWER");
        }
        e[1].cb = cb;  // the second of two entries is malformed
        Block b;
        EXPECT_EQ(Qv3Adm_ApplyAccessList(session, "SIZED", "d", 1, e, 2, 0, &b), 6052);
        Block q;
        EXPECT_EQ(Qv3Adm_QueryAccessLists(session, "SIZED", 0, &q), 6054);
    }

    char v0[] = "41", v1[] = "OTHER";
    QV3_ATTRVALUE attrs[2] = {};
    attrs[0] = {sizeof(QV3_ATTRVALUE), v0, 0, 12, 0};
    attrs[1] = {16, v1, 0, 13, 0};  // the 32-bit size
    Block c;
    EXPECT_EQ(Qv3Ses_CreateItem(session, 1, 4, 2, attrs, 2, 0, &c), 6052);
    EXPECT_EQ(+c.data, 0);
    // Nothing was created: a search for the first value finds nothing.
    char query[80] = "A12 EQ 41";
    QV3_SEARCH req{sizeof(QV3_SEARCH), 1, 0, query, 4, 0};
    Block s;
    ASSERT_EQ(Qv3Ses_SearchItems(session, 0, 0, 1, 1, 128, 128, 0, 1, &req, 1, 0, &s), 0);
    EXPECT_EQ(+s.data, 0);

    // The same request with a wrong size of its own is refused.
    req.cb = 20;
    Block s2;
    EXPECT_EQ(Qv3Ses_SearchItems(session, 0, 0, 1, 1, 128, 128, 0, 1, &req, 1, 0, &s2), 6052);
    EXPECT_EQ(+s2.data, 0);
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}
