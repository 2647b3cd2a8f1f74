// case_table.h - a table of named cases run as a parametrised test, one ctest entry per row,
// so that a long table is not one long test: rows run apart (and side by side), each within
// its own time limit, and a failure names its row.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <tuple>

namespace casetable {

// A row's description as a test name: letters and digits kept, every other run of
// characters one underscore ("UpdateEntity 3 renamed" -> "UpdateEntity_3_renamed").
inline std::string TestName(const std::string &what)
{
    std::string out;
    bool gap = false;
    for (unsigned char c : what) {
        if (std::isalnum(c)) {
            if (gap && !out.empty())
                out += '_';
            out += char(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return out.empty() ? "unnamed" : out;
}

// The name generator for a suite whose parameter is a row number of the table that `rows()`
// returns; each row is named by its member `field` (a description), which must be unique:
//   INSTANTIATE_TEST_SUITE_P(EachChange, Suite, ::testing::Range<std::size_t>(0, Changes().size()),
//                            casetable::RowNames(&Changes, &Change::name));
template <class Rows, class Row>
auto RowNames(Rows (*rows)(), const char *Row::*field)
{
    return [rows, field](const ::testing::TestParamInfo<std::size_t> &info) {
        return TestName(rows()[info.param].*field);
    };
}

// The same for a suite whose parameter is a row number and a second value, each row's name
// followed by what `suffix` makes of that value:
//   ::testing::Combine(::testing::Range<std::size_t>(0, Changes().size()), ::testing::Values(1, 2)),
//   casetable::RowNames(&Changes, &Change::name, storetest::FailureName)
template <class Rows, class Row, class Value>
auto RowNames(Rows (*rows)(), const char *Row::*field, std::string (*suffix)(Value))
{
    return [rows, field, suffix](const ::testing::TestParamInfo<std::tuple<std::size_t, Value>> &info) {
        return TestName(rows()[std::get<0>(info.param)].*field) + "_" + suffix(std::get<1>(info.param));
    };
}

} // namespace casetable
