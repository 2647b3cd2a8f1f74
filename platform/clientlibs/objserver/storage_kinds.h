// storage_kinds.h - what the storage-management library knows of each entity number: the
// record's size, where its entity number, size field and name lie, and how a record coming
// from a caller is checked and normalised before it is stored, and laid out in a reply.
#pragma once

#include "storage_store.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vltstor {

struct EntityKind {
    int32_t entity;
    size_t size;         // record size (sizeof the record type)
    bool named;          // false only for entity 8 (one record per server)
    bool creatable;      // false only for entity 8 (it always exists)
};

// NULL for an entity number the library does not keep.
const EntityKind *FindKind(int32_t entity);

// The object type code under which the administration program shows entities of the number
// (a collection 7, a storage group 13, ...); 0 for a number it does not show.
int ObjectTypeOf(int32_t entity);

// The entity's name as the record carries it (trimmed), for a server of the given platform.
std::string RecordName(int32_t entity, const uint8_t *record, Platform platform);

// A caller's record, checked and copied: its entity number and size fields must match the
// entity number; entity 6 brings its step array along (steps points at stepCount steps).
// On success `stored` is the record as kept (name field holding the trimmed name, the step
// address cleared) and `steps` the 25-byte steps. Returns a storage return code.
int16_t TakeRecord(int32_t entity, const void *record, Platform platform, Bytes &stored,
                   std::vector<Bytes> &steps, std::string &name);

// Lays the entities out as a reply: an array of records (stride = record size); for entity 6
// the step arrays follow the records and each record's steps field points at its own.
// Returns the number of bytes needed and, when buffer is not NULL, fills it.
size_t ReplySize(int32_t entity, const std::vector<StoredEntity> &entities);
void FillReply(int32_t entity, const std::vector<StoredEntity> &entities, uint8_t *buffer);
// In a reply of `count` step lists (entity 6) followed by their steps, turns each record's step
// place (+ 1, as ObjServerStore::list leaves it; 0: no steps) into the steps' address.
void PlaceSteps(uint8_t *reply, size_t count);

} // namespace vltstor
