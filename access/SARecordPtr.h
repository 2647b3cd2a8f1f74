// SARecordPtr: the one owner of a record (or a run of records, or a text buffer) that the
// system fills for a call to the client libraries. SAAllocRecord<Record>(n) allocates n
// zero-filled records with calloc; the owner gives them back with free however the call
// ends. An empty owner means that no memory was left: each caller reports that as it does.
// A call that takes a record over takes its owner (CreateKeyField); a buffer handed on through
// a reply's data field is released from its owner there (ListServers).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

struct SAFreeRecord {
    void operator()(void *p) const { std::free(p); }
};

template <typename Record>
using SARecordPtr = std::unique_ptr<Record, SAFreeRecord>;

template <typename Record>
SARecordPtr<Record> SAAllocRecord(std::size_t n = 1)
{
    return SARecordPtr<Record>(static_cast<Record *>(std::calloc(n, sizeof(Record))));
}
