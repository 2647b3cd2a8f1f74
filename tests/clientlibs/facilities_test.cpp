// The test facilities themselves: call log, fault injection, ledger.
#include "clientlibs_fixture.h"
#include "srv_core.h"
#include "srv_sqlite.h"

#include <sqlite3.h>

#include <cstdio>

TEST_F(ClientLibs, CallLogKeepsOrderAndDecodedArguments)
{
    ASSERT_EQ(LogonAdmin(), 0);
    qv3test::ClearCallLog();
    Block b;
    Qv3Adm_AddGroupMember(session, "CLERKS", "VLTADMIN", 0, &b);
    Qv3Adm_QueryUserGroups(session, nullptr, 0, &b);
    Release(b);
    auto log = qv3test::CallLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].function, "Qv3Adm_AddGroupMember");
    EXPECT_EQ(log[0].ordinal, 61);
    EXPECT_EQ(log[0].arg(1), "CLERKS");
    EXPECT_EQ(log[0].arg("userName"), "VLTADMIN");
    EXPECT_EQ(log[1].arg("name"), "NULL");
    EXPECT_EQ(log[2].library, "VLTBUF");
    EXPECT_EQ(qv3test::CallsTo("VLTADM:61").size(), 1u);

    // Records are logged with a summary and a copy of their bytes.
    QV3_PRIVSET rec = Rec<QV3_PRIVSET>();
    std::strcpy(rec.name, "LOGGED");
    std::strcpy(rec.privs, "101");
    Block c;
    ASSERT_EQ(Qv3Adm_CreatePrivSet(session, &rec, 0, &c), 0);
    auto create = qv3test::CallsTo("Qv3Adm_CreatePrivSet").at(0);
    EXPECT_EQ(create.arg("record"), "QV3_PRIVSET{name=LOGGED, privs=101}");
    ASSERT_EQ(create.bytes(1).size(), sizeof(QV3_PRIVSET));
    EXPECT_EQ(std::memcmp(create.bytes(1).data(), &rec, sizeof rec), 0);
}

TEST_F(ClientLibs, InjectedFaultReachesTheCallerOnTheNthCall)
{
    ASSERT_EQ(LogonAdmin(), 0);
    qv3test::FailNth("Qv3Adm_QueryPrivSets", 2,
                     {.result = 6056, .rc = 6056, .reason = 7670, .extRc = -2292, .kind = 3, .data = 77, .count = 5});
    Block first;
    EXPECT_EQ(Qv3Adm_QueryPrivSets(session, nullptr, 0, &first), 0);
    Release(first);
    Block second;
    EXPECT_EQ(Qv3Adm_QueryPrivSets(session, nullptr, 0, &second), 6056);
    EXPECT_EQ(+second.rc, 6056);
    EXPECT_EQ(+second.reason, 7670);
    EXPECT_EQ(+second.extRc, -2292);
    EXPECT_EQ(+second.kind, 3);
    EXPECT_EQ(+second.data, 77);
    EXPECT_EQ(+second.count, 5);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_QueryPrivSets").back().injected);
    EXPECT_EQ(qv3test::PendingFaults(), 0u);
    Block third;
    EXPECT_EQ(Qv3Adm_QueryPrivSets(session, nullptr, 0, &third), 0);
    Release(third);
}

TEST_F(ClientLibs, LedgerCatchesDoubleReleaseUnreleasedRepliesAndNumbers)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block b;
    ASSERT_EQ(Qv3Adm_QueryLanguages(session, 0, &b), 0);
    void *reply = reinterpret_cast<void *>(b.data);
    std::string why;
    EXPECT_FALSE(qv3test::LedgerClean(&why));
    EXPECT_NE(why.find("languages"), std::string::npos) << why;

    Block s1, s2, s3;
    EXPECT_EQ(Qv3Buf_FreeReply(session, reply, &s1), 0);
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
    EXPECT_NE(Qv3Buf_FreeReply(session, reply, &s2), 0);
    EXPECT_NE(Qv3Buf_FreeReply(session, reinterpret_cast<void *>(intptr_t(12)), &s3), 0);
    auto problems = qv3test::LedgerProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("released twice"), std::string::npos);
    EXPECT_NE(problems[1].find("no reply buffer"), std::string::npos);
    EXPECT_FALSE(qv3test::LedgerClean());
}

TEST_F(ClientLibs, OutsideTestsAReleasedReplyIsFreedAndASecondReleaseRefused)
{
    ASSERT_EQ(LogonAdmin(), 0);
    qv3test::ClearCallLog();
    vltsrv::SetCallLogging(false);  // as in a normal run
    Block b;
    ASSERT_EQ(Qv3Adm_QueryLanguages(session, 0, &b), 0);
    void *reply = reinterpret_cast<void *>(+b.data);
    Block s1, s2;
    EXPECT_EQ(Qv3Buf_FreeReply(session, reply, &s1), 0);
    EXPECT_EQ(Qv3Buf_FreeReply(session, reply, &s2), 6052);  // refused, never freed twice
    vltsrv::SetCallLogging(true);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Buf_FreeReply").empty());  // nothing was logged meanwhile
    qv3test::ResetLedger();
}

// The reply-memory tests keep at most a tenth of the program's 160 MB whatever the machine, so
// that the rule is shown with buffers a tenth of the size (a sixth of a gigabyte written a
// few times over took most of a minute on a busy machine).
constexpr size_t MB = size_t(1) << 20;
constexpr size_t kTestKeptBound = 16 * MB;

// Outside tests a large reply's buffer, once released, is what the next large reply is
// written into (its pages are there already): the smallest kept buffer that holds it, else
// the largest grown. The buffers kept stay within their bound (two, and the bound's bytes).
TEST_F(ClientLibs, OutsideTestsAReleasedLargeReplysBufferServesTheNextReply)
{
    vltsrv::SetCallLogging(false);  // as in a normal run (the test ledger holds released buffers)
    vltsrv::DropKeptReplyMemory();
    vltsrv::SetKeptReplyBoundForTests(kTestKeptBound);
    auto *a = static_cast<unsigned char *>(vltsrv::AllocReply(4 * MB, "first"));
    std::memset(a, 0xAB, 4 * MB);
    EXPECT_EQ(vltsrv::ReleaseReply(a), 0);
    EXPECT_GE(vltsrv::KeptReplyBytes(), 4 * MB);
    auto *b = static_cast<unsigned char *>(vltsrv::AllocReply(3 * MB, "second"));
    EXPECT_EQ(b, a) << "the kept buffer holds it";
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[3 * MB - 1], 0) << "a reply's buffer is zero-filled, kept or not";
    EXPECT_EQ(vltsrv::KeptReplyBytes(), 0u);

    // A small reply does not take a kept large buffer; a larger one grows the largest.
    EXPECT_EQ(vltsrv::ReleaseReply(b), 0);
    void *small = vltsrv::AllocReply(1000, "small");
    EXPECT_NE(small, static_cast<void *>(a));
    EXPECT_EQ(vltsrv::ReleaseReply(small), 0);
    void *larger = vltsrv::AllocReply(8 * MB, "larger");
    EXPECT_EQ(vltsrv::KeptReplyBytes(), 0u) << "the kept one was grown for it";
    EXPECT_EQ(vltsrv::ReleaseReply(larger), 0);

    // Never more than two buffers, nor more than the bound.
    std::vector<void *> many;
    for (size_t mb : {1, 2, 3, 9, 10})
        many.push_back(vltsrv::AllocReply(mb * MB, "many"));
    for (void *p : many)
        EXPECT_EQ(vltsrv::ReleaseReply(p), 0);
    EXPECT_LE(vltsrv::KeptReplyBytes(), kTestKeptBound);
    EXPECT_GE(vltsrv::KeptReplyBytes(), 10 * MB) << "the largest is kept";
    vltsrv::DropKeptReplyMemory();
    EXPECT_EQ(vltsrv::KeptReplyBytes(), 0u);
    vltsrv::SetKeptReplyBoundForTests(0);
    vltsrv::SetCallLogging(true);
    qv3test::ResetLedger();
}

// A reply larger than the bound (a list of a million records) is kept too while the machine
// has as much again available, so that the next list of that size writes into pages that are
// there already; a machine short of memory gets it back. A smaller reply released meanwhile
// does not push the large one out. One test per machine.
struct LargeReplyMachine {
    const char *name;
    size_t availableMB;
    bool kept;
};

void PrintTo(const LargeReplyMachine &m, std::ostream *os)
{
    *os << m.name;
}

class LargeReplyKept : public ClientLibs, public ::testing::WithParamInterface<LargeReplyMachine> {};

TEST_P(LargeReplyKept, OutsideTestsAReplyBeyondTheBoundIsKeptWhileTheMachineHasRoom)
{
    const LargeReplyMachine &c = GetParam();
    constexpr size_t kLarge = 17 * MB;   // just beyond the bound
    vltsrv::SetCallLogging(false);
    vltsrv::DropKeptReplyMemory();
    vltsrv::SetKeptReplyBoundForTests(kTestKeptBound);
    vltsrv::SetAvailableMemoryForTests(c.availableMB * MB);
    auto *first = static_cast<unsigned char *>(vltsrv::AllocReply(kLarge, "large"));
    std::memset(first, 0xCD, kLarge);
    EXPECT_EQ(vltsrv::ReleaseReply(first), 0);
    EXPECT_EQ(vltsrv::KeptReplyBytes() >= kLarge, c.kept);
    void *small = vltsrv::AllocReply(2 * MB, "small");
    EXPECT_EQ(vltsrv::ReleaseReply(small), 0);
    EXPECT_EQ(vltsrv::KeptReplyBytes() >= kLarge, c.kept) << "the large one stays";
    auto *second = static_cast<unsigned char *>(vltsrv::AllocReply(kLarge, "large again"));
    if (c.kept) {
        EXPECT_EQ(second, first) << "the second large reply is written into the first one's memory";
    }
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[kLarge - 1], 0);
    EXPECT_EQ(vltsrv::ReleaseReply(second), 0);
    vltsrv::DropKeptReplyMemory();
    vltsrv::SetAvailableMemoryForTests(0);
    vltsrv::SetKeptReplyBoundForTests(0);
    vltsrv::SetCallLogging(true);
    qv3test::ResetLedger();
}

// Room as much again (34 MB) or more keeps it; less gives it back.
INSTANTIATE_TEST_SUITE_P(Machines, LargeReplyKept,
                         ::testing::Values(LargeReplyMachine{"with_410_MB_available", 410, true},
                                           LargeReplyMachine{"with_40_MB_available", 40, true},
                                           LargeReplyMachine{"with_30_MB_available", 30, false}),
                         [](const ::testing::TestParamInfo<LargeReplyMachine> &info) { return std::string(info.param.name); });

TEST_F(ClientLibs, CallLogKeepsTheLatestCalls)
{
    for (size_t i = 0; i < qv3test::kMaxLoggedCalls + 5; ++i)
        Qv3ExitCompareStrings(0, "A", i == qv3test::kMaxLoggedCalls + 4 ? "LAST" : "B");
    auto log = qv3test::CallLog();
    ASSERT_EQ(log.size(), qv3test::kMaxLoggedCalls);
    EXPECT_EQ(log.back().arg("second"), "LAST");
}

// A list's reply is written record by record into a buffer that grows past what was reserved
// (and, once large, takes its pages a stretch at a time): every record keeps its bytes, and
// the finished reply is an outstanding reply of the ledger; an empty list answers no buffer.
// A tail given at the end follows the records, in the room reserved for it or past it.
TEST_F(ClientLibs, AListReplyGrowsPastItsReservationAndKeepsEveryRecord)
{
    struct Case {
        size_t recordSize;
        size_t reserved;      // records
        size_t records;
        size_t tailReserved;  // bytes
        size_t tail;          // bytes
    };
    const Case cases[] = {
        {40, 0, 70000, 0, 0},           // from nothing, past the size where pages are taken ahead
        {689, 3, 5000, 0, 0},           // a small reservation outgrown
        {75, 60000, 20000, 0, 0},       // reserved more than written: the rest is given back
        {689, 5000, 5000, 0, 0},        // as many as counted
        {35, 2000, 0, 0, 0},            // nothing written
        {290, 1000, 1000, 4096, 1000},  // a tail within its room
        {290, 1000, 1000, 10, 70000},   // a tail past its room
        {290, 0, 3000, 0, 500},         // a tail after records that grew the buffer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.recordSize) + " x " + std::to_string(c.records) + " + " + std::to_string(c.tail));
        Block b;
        std::vector<uint8_t> tail(c.tail);
        for (size_t j = 0; j < c.tail; ++j)
            tail[j] = static_cast<uint8_t>(j * 13 + 5);
        {
            vltsrv::RecordReply reply(c.recordSize);
            reply.ReserveRecords(c.reserved, c.tailReserved);
            for (size_t i = 0; i < c.records; ++i) {
                uint8_t *p = reply.Next();
                for (size_t j = 0; j < c.recordSize; ++j)
                    p[j] = static_cast<uint8_t>(i * 7 + j);
            }
            EXPECT_EQ(reply.Count(), c.records);
            reply.Finish(&b, "test records", tail.data(), tail.size());
        }
        ASSERT_EQ(size_t(b.count), c.records);
        if (c.records == 0) {
            EXPECT_EQ(+b.data, 0);
            EXPECT_TRUE(qv3test::LedgerClean());
            continue;
        }
        const auto *p = reinterpret_cast<const uint8_t *>(b.data);
        size_t wrong = 0;
        for (size_t i = 0; i < c.records; ++i)
            for (size_t j = 0; j < c.recordSize; ++j)
                wrong += p[i * c.recordSize + j] != static_cast<uint8_t>(i * 7 + j);
        for (size_t j = 0; j < c.tail; ++j)
            wrong += p[c.records * c.recordSize + j] != tail[j];
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(qv3test::LedgerOutstanding().size(), 1u);
        EXPECT_EQ(vltsrv::ReleaseReply(reinterpret_cast<void *>(b.data)), 0);
        EXPECT_TRUE(qv3test::LedgerClean());
    }
}

// A count kept for a list is answered again only while the database is as it was: a commit
// of another connection, or a change of the connection's own (even one not yet committed),
// has it counted again.
TEST(KeptCounts, AreCountedAgainAfterAnyChange)
{
    const std::string file = ::testing::TempDir() + "kept_counts.db";
    std::remove(file.c_str());
    sqlite3 *own = nullptr, *other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &own), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(own, "PRAGMA journal_mode=WAL; CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    auto rows = [&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(own, "SELECT count(*) FROM t", -1, &st, nullptr);
        sqlite3_step(st);
        const size_t n = size_t(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return n;
    };
    vltsrv::KeptCounts counts;
    int counted = 0;
    auto count = [&] { return ++counted, rows(); };
    EXPECT_EQ(counts.get(own, 1, count), 0u);
    EXPECT_EQ(counts.get(own, 1, count), 0u);
    EXPECT_EQ(counted, 1) << "nothing changed: the count is kept";
    EXPECT_EQ(counts.get(own, 2, count), 0u);
    EXPECT_EQ(counted, 2) << "each thing counted has its own count";

    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO t VALUES(1)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(counts.get(own, 1, count), 1u) << "another connection's commit";
    ASSERT_EQ(sqlite3_exec(own, "BEGIN; INSERT INTO t VALUES(2)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(counts.get(own, 1, count), 2u) << "the connection's own change, inside its transaction";
    EXPECT_EQ(counted, 4);
    ASSERT_EQ(sqlite3_exec(own, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(counts.get(own, 1, count), 1u);
    EXPECT_EQ(counts.get(own, 1, count), 1u);
    EXPECT_EQ(counted, 5);

    // Inside a transaction the count is that of its snapshot, also after a later commit.
    ASSERT_EQ(sqlite3_exec(own, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(counts.get(own, 1, count), 1u);
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO t VALUES(3)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(counts.get(own, 1, count), 1u);
    ASSERT_EQ(sqlite3_exec(own, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(counts.get(own, 1, count), 2u);
    counts.clear();
    EXPECT_EQ(counts.get(own, 1, count), 2u);
    EXPECT_EQ(counted, 7);
    sqlite3_close(own);
    sqlite3_close(other);
    std::remove(file.c_str());
}

// A reply's tail (data its records point into) is written in the room kept after the
// records while it lasts, the rest given at the end; the records and then the whole tail lie
// side by side in the reply, whether the list came as counted, shorter or longer.
TEST(RecordReplyTail, FollowsTheRecordsWhateverTheirNumber)
{
    struct Case {
        const char *what;
        size_t reserved, tailRoom, records;
    } cases[] = {
        {"as counted, the tail's room used up", 3, 8, 3},
        {"as counted, room for the whole tail", 3, 64, 3},
        {"fewer records than counted", 5, 64, 2},
        {"more records than counted", 1, 8, 4},
        {"nothing reserved", 0, 0, 3},
    };
    for (const Case &c : cases) {
        vltsrv::RecordReply reply(4);
        reply.ReserveRecords(c.reserved, c.tailRoom);
        std::vector<uint8_t> given;   // what found no room in place
        size_t inPlace = 0;
        for (size_t i = 0; i < c.records; ++i) {
            std::memset(reply.Next(), int('a' + i), 4);
            const uint8_t tail[4] = {uint8_t('A' + i), uint8_t('A' + i), uint8_t('A' + i), uint8_t('A' + i)};
            if (uint8_t *to = reply.TakeTail(4)) {
                EXPECT_TRUE(given.empty()) << c.what << ": in place after some was refused";
                std::memcpy(to, tail, 4);
                inPlace += 4;
            } else {
                given.insert(given.end(), tail, tail + 4);
            }
        }
        QV3_RESULT block{};
        const uint8_t *p = reply.Finish(&block, "tail test", given.data(), given.size());
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(+block.count, intptr_t(c.records)) << c.what;
        std::string expected;
        for (size_t i = 0; i < c.records; ++i)
            expected += std::string(4, char('a' + i));
        for (size_t i = 0; i < c.records; ++i)
            expected += std::string(4, char('A' + i));
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(p), expected.size()), expected) << c.what;
        if (c.reserved == c.records && c.tailRoom >= 4 * c.records) {
            EXPECT_EQ(inPlace, 4 * c.records) << c.what << ": the room kept takes the whole tail";
        }
        EXPECT_EQ(vltsrv::ReleaseReply(const_cast<uint8_t *>(p)), 0) << c.what;
    }
}
