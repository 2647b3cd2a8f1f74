// Probes of the model: the names a container holds and result blocks laid over records, as
// the tests of every kind read and build them.
#pragma once

#include "model/SAObject.h"
#include "qv3records.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace vlt_test {

// The names (map keys) of the container's items, sorted.
inline std::vector<std::string> Names(CSAObjectContainer &items)
{
    std::vector<std::string> names;
    items.ForEachItem([&](const CString &strKey, CSAObject *) { names.push_back(strKey.GetString()); });
    std::sort(names.begin(), names.end());
    return names;
}

// The same as a set, for tests that ask whether a name is there.
inline std::set<std::string> NameSet(CSAObjectContainer &items)
{
    std::vector<std::string> names = Names(items);
    return {names.begin(), names.end()};
}

// A result block as a list call answers it: count records laid side by side from data (no
// data for none). The records stay the caller's.
template <typename Record> QV3_RESULT ResultBlock(Record *pRecords, size_t nCount)
{
    QV3_RESULT block;
    std::memset(&block, 0, sizeof block);
    block.cb = sizeof block;
    block.data = nCount == 0 ? 0 : reinterpret_cast<intptr_t>(pRecords);
    block.count = intptr_t(nCount);
    return block;
}
template <typename Record, size_t N> QV3_RESULT ResultBlock(Record (&records)[N])
{
    return ResultBlock(records, N);
}
template <typename Record> QV3_RESULT ResultBlock(std::vector<Record> &records)
{
    return ResultBlock(records.data(), records.size());
}

} // namespace vlt_test
