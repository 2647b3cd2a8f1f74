// What the object server checks in the records of configurations (entity 7) and storage
// settings (entity 8) before it writes them: a day's window within the day; a path, a
// maximum size and thresholds in order. A refused record changes nothing.
#include "storagelibs_fixture.h"

#include "qv3records.h"
#include "storage_codes.h"

#include <cstring>
#include <functional>

using namespace stortest;

TEST_F(StorageTest, ConfigurationsAndSettingsOutsideTheirRangesAreRefusedAsATable)
{
    const QV3HANDLE h = Logon(kDov);
    ASSERT_NE(h, 0u);
    // One damaged record: entity gives its kind, damage alters the freshly made record, and rc is
    // the code expected from the write.
    struct Case {
        const char *what;
        int32_t entity;
        std::function<void(Bytes &)> damage;
        int16_t rc;
    };
    // Views onto the record's bytes, so damage writes straight into the Bytes that will be sent.
    const auto config = [](Bytes &b) -> QV3_OBJSERVERCONFIG * { return reinterpret_cast<QV3_OBJSERVERCONFIG *>(b.data()); };
    const auto settings = [](Bytes &b) -> QV3_STORAGEENTITY8 * { return reinterpret_cast<QV3_STORAGEENTITY8 *>(b.data()); };
    // The accepted cases matter: 1440 minutes passes where 1441 fails, and the undamaged settings
    // pass, so each refusal comes from its damage alone. A path filled with 'x' has no NUL left in
    // it.
    const Case cases[] = {
        {"a whole day", 7, [&](Bytes &b) { config(b)->days[3].minutes = 1440; }, QV3_SRC_OK},
        {"more than a day", 7, [&](Bytes &b) { config(b)->days[3].minutes = 1441; }, QV3_SRC_RECORD_INVALID},
        {"a negative window", 7, [&](Bytes &b) { config(b)->days[0].minutes = -1; }, QV3_SRC_RECORD_INVALID},
        {"settings as made", 8, [](Bytes &) {}, QV3_SRC_OK},
        {"no path", 8, [&](Bytes &b) { std::memset(settings(b)->path, 0, sizeof settings(b)->path); }, QV3_SRC_RECORD_INVALID},
        {"a path without its end", 8, [&](Bytes &b) { std::memset(settings(b)->path, 'x', sizeof settings(b)->path); },
         QV3_SRC_RECORD_INVALID},
        {"no maximum", 8, [&](Bytes &b) { settings(b)->maxSize = 0; }, QV3_SRC_RECORD_INVALID},
        {"a maximum of 32768", 8, [&](Bytes &b) { settings(b)->maxSize = 32768; }, QV3_SRC_RECORD_INVALID},
        {"a high threshold of 101", 8, [&](Bytes &b) { settings(b)->highPercent = 101; }, QV3_SRC_RECORD_INVALID},
        {"thresholds equal", 8, [&](Bytes &b) { settings(b)->lowPercent = settings(b)->highPercent; },
         QV3_SRC_RECORD_INVALID},
    };
    for (const Case &c : cases) {
        // Entity 7 records carry the name CHECKED; the entity 8 settings have no name and are
        // addressed by a null one.
        Bytes record = MakeRecord(c.entity, c.entity == 7 ? "CHECKED" : "", true, 1);
        c.damage(record);
        const Reply before = Query(h, c.entity, c.entity == 7 ? "CHECKED" : nullptr);
        // When no CHECKED exists yet it is created, otherwise updated; the accepted first case
        // leaves one for the later configuration cases to update.
        const int16_t rc = c.entity == 7 ? (before.records.empty() ? Create(h, 7, record) : Update(h, 7, "CHECKED", record))
                                         : Update(h, 8, nullptr, record);
        EXPECT_EQ(rc, c.rc) << c.what;
        // Only a refused write is compared with the records read before it.
        if (rc != QV3_SRC_OK) {
            EXPECT_EQ(Query(h, c.entity, c.entity == 7 ? "CHECKED" : nullptr).records, before.records)
                << c.what << ": nothing changed";
        }
    }
}
