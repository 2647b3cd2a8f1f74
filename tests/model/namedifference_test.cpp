// The difference between the links read and the links wanted: what is removed and what is
// added, in which order, and how the calls are sent.
#include "model/SANameDifference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<CString> L(std::initializer_list<const char *> names)
{
    std::vector<CString> out;
    for (const char *p : names)
        out.emplace_back(p);
    return out;
}

std::string Join(const std::vector<CString> &names)
{
    std::string out;
    for (const CString &n : names)
        out += (out.empty() ? "" : ",") + n.str();
    return out;
}

} // namespace

TEST(NameDifference, SetsAndOrderedListsGiveTheRemovalsAndAdditionsThatLeadFromBeforeToAfter)
{
    struct Case {
        std::vector<CString> before, after;
        SANameOrder order;
        const char *removed, *added;
    };
    const Case cases[] = {
        {L({}), L({}), SANameOrder::Ignored, "", ""},
        {L({"A", "B"}), L({"B", "A"}), SANameOrder::Ignored, "", ""},
        {L({"A", "B", "C"}), L({"C", "D", "A"}), SANameOrder::Ignored, "B", "D"},
        {L({}), L({"X", "Y"}), SANameOrder::Ignored, "", "X,Y"},
        {L({"X", "Y"}), L({}), SANameOrder::Ignored, "X,Y", ""},
        // Names compare exactly: another case is another name.
        {L({"abc"}), L({"ABC"}), SANameOrder::Ignored, "abc", "ABC"},
        // A name twice counts once.
        {L({"A", "A"}), L({"A", "B", "B"}), SANameOrder::Ignored, "", "B"},

        {L({"A", "B", "C"}), L({"A", "B", "C"}), SANameOrder::Kept, "", ""},
        // Only the removed link goes; the ones after it keep their order.
        {L({"A", "B", "C"}), L({"A", "C"}), SANameOrder::Kept, "B", ""},
        // New links are made at the end.
        {L({"A", "B"}), L({"A", "B", "D"}), SANameOrder::Kept, "", "D"},
        // Another order: every link after the shared front is made again in the new order.
        {L({"A", "B", "C"}), L({"A", "C", "B"}), SANameOrder::Kept, "B,C", "C,B"},
        {L({"A", "B"}), L({"D", "A", "B"}), SANameOrder::Kept, "A,B", "D,A,B"},
        {L({"A", "B", "C"}), L({"B", "X"}), SANameOrder::Kept, "A,C", "X"},
        {L({}), L({"P", "Q"}), SANameOrder::Kept, "", "P,Q"},
    };
    for (const Case &c : cases) {
        const SANameDifference d = SADifference(c.before, c.after, c.order);
        const std::string what = Join(c.before) + " -> " + Join(c.after);
        EXPECT_EQ(Join(d.removed), c.removed) << what;
        EXPECT_EQ(Join(d.added), c.added) << what;
        EXPECT_EQ(d.IsEmpty(), *c.removed == 0 && *c.added == 0) << what;
    }
}

TEST(NameDifference, ApplySendsEveryRemovalBeforeAnyAdditionAndReportsTheFirstFailure)
{
    const SANameDifference d = SADifference(L({"A", "B"}), L({"C", "D"}));
    struct Case {
        const char *failing;   // the call answered 77
        BOOL bStop;
        int rc;
        const char *calls;
    };
    const Case cases[] = {
        {"", TRUE, 0, "-A,-B,+C,+D"},
        {"-A", TRUE, 77, "-A"},
        {"-A", FALSE, 77, "-A,-B,+C,+D"},
        {"+C", TRUE, 77, "-A,-B,+C"},
        {"+D", FALSE, 77, "-A,-B,+C,+D"},
    };
    for (const Case &c : cases) {
        std::vector<CString> calls;
        auto call = [&](const char *sign) {
            return [&, sign](const CString &name) {
                calls.emplace_back(CString(sign) + name);
                return calls.back() == c.failing ? 77 : 0;
            };
        };
        EXPECT_EQ(d.Apply(call("-"), call("+"), c.bStop), c.rc) << c.failing;
        EXPECT_EQ(Join(calls), c.calls) << c.failing;
    }
}
