// The difference between two lists of names (the links of an object as they were read and as
// the user leaves them): which names to remove and which to add so that the server holds the
// second list. Memberships of users in groups and the associations between storage entities
// are written with it, always removals first, then additions.
#pragma once

#include "afxstr.h"
#include "afxtypes.h"

#include <functional>
#include <vector>

enum class SANameOrder {
    // The links form a set: a name in both lists is left alone.
    Ignored,
    // The server keeps the links in the order they were made, and that order counts: the
    // links that stand in the right place already (the longest run at the front that both
    // lists share, once the removed names are gone) stay; every link after that run is
    // removed and made again in the new order.
    Kept,
};

struct SANameDifference {
    std::vector<CString> removed;   // in the order of the list before
    std::vector<CString> added;     // in the order of the list after

    BOOL IsEmpty() const { return removed.empty() && added.empty(); }

    // Sends the difference: every removal, then every addition, each through its call (0:
    // done). Answers 0, or the code of the first call that failed. With bStopAtFailure the
    // calls after a failure are not made; otherwise every call is made all the same.
    int Apply(const std::function<int(const CString &)> &remove, const std::function<int(const CString &)> &add,
              BOOL bStopAtFailure = TRUE) const;
};

// What turns before into after. Names compare exactly (case counts); a name twice in one
// list counts once.
SANameDifference SADifference(const std::vector<CString> &before, const std::vector<CString> &after,
                              SANameOrder order = SANameOrder::Ignored);
