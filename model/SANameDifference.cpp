/*
 * Works out the removals and additions that turn one list of names into another, and sends them
 * through calls the caller gives. Both lists first lose repeated names, keeping each name's first
 * place, and sets of their names answer the membership tests. With order ignored, each side is a
 * plain set difference kept in its own list's order. With order kept, only the longest run at the
 * front that the surviving names share with after stays; the rest is removed and added again.
 */
#include "model/SANameDifference.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// The names of a list, each once, in their first place.
std::vector<CString> Distinct(const std::vector<CString> &names)
{
    std::vector<CString> out;
    std::set<std::string> seen;
    for (const CString &name : names)
        if (seen.insert(name.str()).second)
            out.push_back(name);
    return out;
}

BOOL Contains(const std::set<std::string> &names, const CString &name)
{
    return names.count(name.str()) != 0;
}

std::set<std::string> NameSet(const std::vector<CString> &names)
{
    std::set<std::string> out;
    for (const CString &name : names)
        out.insert(name.str());
    return out;
}

} // namespace

SANameDifference SADifference(const std::vector<CString> &beforeIn, const std::vector<CString> &afterIn,
                              SANameOrder order)
{
    const std::vector<CString> before = Distinct(beforeIn);
    const std::vector<CString> after = Distinct(afterIn);
    const std::set<std::string> beforeSet = NameSet(before);
    const std::set<std::string> afterSet = NameSet(after);

    SANameDifference diff;
    if (order == SANameOrder::Ignored) {
        for (const CString &name : before)
            if (!Contains(afterSet, name))
                diff.removed.push_back(name);
        for (const CString &name : after)
            if (!Contains(beforeSet, name))
                diff.added.push_back(name);
        return diff;
    }

    // The links that stay are those of before, less the removed names, as far as they stand
    // in after's order from the front; new links are only ever made at the end.
    std::vector<CString> staying;
    for (const CString &name : before)
        if (Contains(afterSet, name))
            staying.push_back(name);
    size_t nKept = 0;
    // For instance before a,b,c and after a,c,b: staying is a,b,c, the run stops at index 1 (b
    // against c), so b and c are removed, then c and b added.
    while (nKept < staying.size() && nKept < after.size() && staying[nKept] == after[nKept])
        ++nKept;
    const std::set<std::string> keptSet = NameSet(std::vector<CString>(staying.begin(), staying.begin() + nKept));
    for (const CString &name : before)
        if (!Contains(keptSet, name))
            diff.removed.push_back(name);
    diff.added.assign(after.begin() + nKept, after.end());
    return diff;
}

int SANameDifference::Apply(const std::function<int(const CString &)> &remove,
                            const std::function<int(const CString &)> &add, BOOL bStopAtFailure) const
{
    int rcFirst = 0;
    auto send = [&](const std::function<int(const CString &)> &call, const std::vector<CString> &names) {
        for (const CString &name : names) {
            // The check comes before each call, so once a failure is held, the additions' pass
            // also returns at once.
            if (rcFirst != 0 && bStopAtFailure)
                return;
            const int rc = call(name);
            // Only the first nonzero code is kept; later failures don't overwrite it.
            if (rcFirst == 0)
                rcFirst = rc;
        }
    };
    send(remove, removed);
    send(add, added);
    return rcFirst;
}
