// storage_kinds.cpp - record layouts of the storage entities, per entity number.
#include "storage_kinds.h"

#include "srv_core.h"

#include "qv3records.h"
#include "storage_codes.h"

#include <cmath>
#include <cstring>

namespace vltstor {

namespace {

const EntityKind kKinds[] = {
    {QV3_SENTITY_1, sizeof(QV3_STORAGEENTITY1), true, true},
    {QV3_SENTITY_2, sizeof(QV3_STORAGEENTITY2), true, true},
    {QV3_SENTITY_3, sizeof(QV3_STORAGEENTITY3), true, true},
    {QV3_SENTITY_4, sizeof(QV3_STORAGEENTITY4), true, true},
    {QV3_SENTITY_5, sizeof(QV3_STORAGEENTITY5), true, true},
    {QV3_SENTITY_6, sizeof(QV3_STORAGEENTITY6), true, true},
    {QV3_SENTITY_7, sizeof(QV3_OBJSERVERCONFIG), true, true},
    {QV3_SENTITY_8, sizeof(QV3_STORAGEENTITY8), false, false},
    {QV3_SENTITY_11, sizeof(QV3_STORAGEENTITY11), true, true},
};

// Where a record keeps its entity number (int32), its size (int16) and its name.
struct Layout {
    // Byte offsets of a record's entity number, size field and name field, plus the name field's
    // width; a width of 0 means the record has no name.
    size_t entityAt, cbAt, nameAt, nameWidth;
};

// Every known layout keeps the entity number at offset 0 except entity 11, whose entity field may
// lie elsewhere. An unknown number gets all zeros, so RecordName yields an empty name for it.
Layout LayoutOf(int32_t entity, Platform platform)
{
    switch (entity) {
    case QV3_SENTITY_1:
        return {0, offsetof(QV3_STORAGEENTITY1, cb), offsetof(QV3_STORAGEENTITY1, name), sizeof(QV3_STORAGEENTITY1::name)};
    case QV3_SENTITY_2:
        return {0, offsetof(QV3_STORAGEENTITY2, cb), offsetof(QV3_STORAGEENTITY2, name), sizeof(QV3_STORAGEENTITY2::name)};
    case QV3_SENTITY_3:
        return {0, offsetof(QV3_STORAGEENTITY3, cb), offsetof(QV3_STORAGEENTITY3, name), sizeof(QV3_STORAGEENTITY3::name)};
    // The same entity-4 record is read differently by platform, so a record's name depends on
    // which kind of server it belongs to.
    case QV3_SENTITY_4:
        // The name lives in longName on DOV servers, in shortName on the others.
        if (platform == Platform::Dov)
            return {0, offsetof(QV3_STORAGEENTITY4, cb), offsetof(QV3_STORAGEENTITY4, longName),
                    sizeof(QV3_STORAGEENTITY4::longName)};
        return {0, offsetof(QV3_STORAGEENTITY4, cb), offsetof(QV3_STORAGEENTITY4, shortName),
                sizeof(QV3_STORAGEENTITY4::shortName)};
    case QV3_SENTITY_5:
        return {0, offsetof(QV3_STORAGEENTITY5, cb), offsetof(QV3_STORAGEENTITY5, name), sizeof(QV3_STORAGEENTITY5::name)};
    case QV3_SENTITY_6:
        return {0, offsetof(QV3_STORAGEENTITY6, cb), offsetof(QV3_STORAGEENTITY6, name), sizeof(QV3_STORAGEENTITY6::name)};
    case QV3_SENTITY_7:
        return {0, offsetof(QV3_OBJSERVERCONFIG, cb), offsetof(QV3_OBJSERVERCONFIG, name),
                sizeof(QV3_OBJSERVERCONFIG::name)};
    // Entity 8 has no name (width 0), so RecordName returns "" and TakeRecord never checks or
    // rewrites a name for it.
    case QV3_SENTITY_8:
        return {0, offsetof(QV3_STORAGEENTITY8, cb), 0, 0};
    case QV3_SENTITY_11:
        return {offsetof(QV3_STORAGEENTITY11, entity), offsetof(QV3_STORAGEENTITY11, cb),
                offsetof(QV3_STORAGEENTITY11, serverName), sizeof(QV3_STORAGEENTITY11::serverName)};
    default:
        return {0, 0, 0, 0};
    }
}

} // namespace

// A linear search over the nine entries of kKinds. The pointer it returns refers into the static
// table, so it stays valid for the program's lifetime.
const EntityKind *FindKind(int32_t entity)
{
    for (const EntityKind &k : kKinds)
        if (k.entity == entity) return &k;
    return nullptr;
}

// Entity 8 and any unlisted number give 0.
int ObjectTypeOf(int32_t entity)
{
    switch (entity) {
    case QV3_SENTITY_1: return 7;    // collection
    case QV3_SENTITY_2: return 13;   // storage group
    case QV3_SENTITY_3: return 12;   // storage class
    case QV3_SENTITY_4: return 14;   // volume
    case QV3_SENTITY_5: return 9;    // storage area
    case QV3_SENTITY_6: return 10;   // step list
    case QV3_SENTITY_7: return 8;    // configuration
    case QV3_SENTITY_11: return 17;  // server reference
    default: return 0;
    }
}

// strnlen stops at nameWidth, so a field with no NUL is read only up to its width. The result is
// then passed through Trim.
std::string RecordName(int32_t entity, const uint8_t *record, Platform platform)
{
    Layout l = LayoutOf(entity, platform);
    if (l.nameWidth == 0) return std::string();
    const char *field = reinterpret_cast<const char *>(record + l.nameAt);
    return vltsrv::Trim(std::string(field, strnlen(field, l.nameWidth)));
}

// Checks run in order: known entity, non-null record, then the record's own entity and cb fields.
// Only then are exactly kind->size bytes copied. If a later check fails, `stored` (and for entity
// 6 part of `steps`) may already hold data, so the outputs are meaningful only on QV3_SRC_OK.
int16_t TakeRecord(int32_t entity, const void *record, Platform platform, Bytes &stored,
                   std::vector<Bytes> &steps, std::string &name)
{
    const EntityKind *kind = FindKind(entity);
    if (!kind) return QV3_SRC_ENTITY_UNKNOWN;
    if (!record) return QV3_SRC_RECORD_INVALID;
    const auto *p = static_cast<const uint8_t *>(record);
    Layout l = LayoutOf(entity, platform);
    int32_t recEntity;
    int16_t recCb;
    memcpy(&recEntity, p + l.entityAt, sizeof recEntity);
    memcpy(&recCb, p + l.cbAt, sizeof recCb);
    // The caller's cb must equal the record size read as int16; a record sized for another entity
    // is rejected even when its entity number matches.
    if (recEntity != entity || recCb != int16_t(kind->size)) return QV3_SRC_RECORD_INVALID;

    // The copy is taken before normalising, so the name rewrite and the cleared step address
    // change only the kept bytes, never the caller's record.
    stored.assign(p, p + kind->size);
    steps.clear();
    name.clear();
    if (kind->named) {
        name = RecordName(entity, stored.data(), platform);
        if (name.empty()) return QV3_SRC_NAME_MISSING;
        // A name that fills its field leaves no room for the terminator: no reader could
        // tell where it ends.
        if (name.size() >= l.nameWidth) return QV3_SRC_RECORD_INVALID;
        // The stored record carries the name as the key has it.
        char *field = reinterpret_cast<char *>(stored.data() + l.nameAt);
        // The field is zeroed first so no bytes remain past the trimmed name. For example, a
        // width-8 field holding "AB" stores 'A', 'B' and six NULs.
        memset(field, 0, l.nameWidth);
        memcpy(field, name.data(), name.size());
    }
    if (entity == QV3_SENTITY_7) {
        // Each day's window lies within the day.
        QV3_OBJSERVERCONFIG r;
        // The record is copied into a local struct so its fields are read through a properly
        // aligned object.
        memcpy(&r, p, sizeof r);
        for (const QV3_CONFIGDAY &d : r.days)
            if (d.minutes < 0 || d.minutes > 1440) return QV3_SRC_RECORD_INVALID;
        // A number (never 0), two values of 1 to 1000 and three durations within a day.
        auto within = [](int v, int low, int high) { return v >= low && v <= high; };
        // A day window outside 0..1440 returns RECORD_INVALID, but the other out-of-range fields
        // here return OUT_OF_RANGE. For example, value1 = 0 or duration2 = 1441 gives
        // OUT_OF_RANGE.
        if (r.configNumber == 0 || !within(r.value1, 1, 1000) || !within(r.value2, 1, 1000) ||
            !within(r.duration1, 0, 1440) || !within(r.duration2, 0, 1440) || !within(r.duration3, 0, 1440))
            return QV3_SRC_OUT_OF_RANGE;
    }
    if (entity == QV3_SENTITY_3) {
        // This local shadows the outer `kind` pointer. The storage-class kind must be exactly 1 or
        // 2.
        int32_t kind;
        memcpy(&kind, p + offsetof(QV3_STORAGEENTITY3, kind), sizeof kind);
        if (kind != 1 && kind != 2) return QV3_SRC_OUT_OF_RANGE;
    }
    if (entity == QV3_SENTITY_4) {
        // A capacity in kilobytes: a number, and not below 0.
        double capacity;
        memcpy(&capacity, p + offsetof(QV3_STORAGEENTITY4, capacity), sizeof capacity);
        // A NaN fails isfinite, so it is rejected even though `capacity < 0` is false for it.
        if (!std::isfinite(capacity) || capacity < 0) return QV3_SRC_OUT_OF_RANGE;
    }
    if (entity == QV3_SENTITY_8) {
        // A path (NUL-terminated in its field), a maximum size, and thresholds in order.
        QV3_STORAGEENTITY8 r;
        memcpy(&r, p, sizeof r);
        const size_t pathLength = strnlen(r.path, sizeof r.path);
        // The path must be non-empty and end with a NUL inside its field; a path that fills the
        // whole field is rejected.
        if (pathLength == 0 || pathLength == sizeof r.path) return QV3_SRC_RECORD_INVALID;
        if (!(r.maxSize >= 1 && r.maxSize <= 32767)) return QV3_SRC_RECORD_INVALID;
        // lowPercent must stay strictly below highPercent. For example, high 90 with low 80
        // passes, while low 90 fails.
        if (r.highPercent < 1 || r.highPercent > 100 || r.lowPercent >= r.highPercent) return QV3_SRC_RECORD_INVALID;
    }
    if (entity == QV3_SENTITY_6) {
        QV3_STORAGEENTITY6 r;
        memcpy(&r, p, sizeof r);
        // The caller's steps pointer is dereferenced only when stepCount is non-zero; a null
        // pointer with a non-zero count is refused.
        if (r.stepCount > 0 && r.steps == 0) return QV3_SRC_STEPS_INVALID;
        const auto *s = reinterpret_cast<const uint8_t *>(r.steps);
        for (uint16_t i = 0; i < r.stepCount; ++i) {
            const uint8_t *at = s + size_t(i) * sizeof(QV3_STORAGEENTITY6STEP);
            steps.emplace_back(at, at + sizeof(QV3_STORAGEENTITY6STEP));
        }
        // The kept record holds 0 in place of the caller's address. FillReply and PlaceSteps set
        // the real address again when a reply is built.
        Qv3SetPtr(stored.data() + offsetof(QV3_STORAGEENTITY6, steps), 0);
    }
    return QV3_SRC_OK;
}

// The reply needs one record per entity, plus, for entity 6, every step of every list. For
// example, lists with 2, 0 and 1 steps need 3 records plus 3 steps. An unknown entity gives 0.
size_t ReplySize(int32_t entity, const std::vector<StoredEntity> &entities)
{
    const EntityKind *kind = FindKind(entity);
    if (!kind) return 0;
    size_t n = entities.size() * kind->size;
    if (entity == QV3_SENTITY_6)
        for (const StoredEntity &e : entities) n += e.steps.size() * sizeof(QV3_STORAGEENTITY6STEP);
    return n;
}

void PlaceSteps(uint8_t *reply, size_t count)
{
    // Steps start right after the `count` records. A stored place p is a byte offset plus 1, so p
    // = 1 points at stepArea itself and 0 is left as no steps.
    uint8_t *stepArea = reply + count * sizeof(QV3_STORAGEENTITY6);
    for (size_t i = 0; i < count; ++i) {
        uint8_t *field = reply + i * sizeof(QV3_STORAGEENTITY6) + offsetof(QV3_STORAGEENTITY6, steps);
        const intptr_t place = Qv3GetPtr(field);
        if (place) Qv3SetPtr(field, reinterpret_cast<intptr_t>(stepArea + (place - 1)));
    }
}

// `buffer` must hold ReplySize bytes for the same entities. Records are written in order, and each
// entity-6 list's steps are appended contiguously after all the records.
void FillReply(int32_t entity, const std::vector<StoredEntity> &entities, uint8_t *buffer)
{
    const EntityKind *kind = FindKind(entity);
    if (!kind) return;
    uint8_t *rec = buffer;
    uint8_t *stepArea = buffer + entities.size() * kind->size;
    for (const StoredEntity &e : entities) {
        memcpy(rec, e.record.data(), std::min(e.record.size(), kind->size));
        if (entity == QV3_SENTITY_6) {
            uint16_t count = uint16_t(e.steps.size());
            memcpy(rec + offsetof(QV3_STORAGEENTITY6, stepCount), &count, sizeof count);
            // stepCount and steps are rewritten from e.steps, not from the stored bytes, so the
            // reply's count always matches the steps written after the records.
            Qv3SetPtr(rec + offsetof(QV3_STORAGEENTITY6, steps), count ? reinterpret_cast<intptr_t>(stepArea) : 0);
            for (const Bytes &s : e.steps) {
                memcpy(stepArea, s.data(), sizeof(QV3_STORAGEENTITY6STEP));
                stepArea += sizeof(QV3_STORAGEENTITY6STEP);
            }
        }
        rec += kind->size;
    }
}

} // namespace vltstor
