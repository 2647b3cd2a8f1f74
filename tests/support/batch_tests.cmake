# Lists the tests of one test program and writes the CTest entries that run them
# (cmake -P, after each link of the program; see vlt_add_gtest).
#
# Every start of a test program costs a fixed part (loading, the sanitizers' set-up, the
# leak check at exit): in the sanitizer build about half a second, more than most tests take.
# So the plain tests of one suite run a few to a process, in the order they are listed.
# A test of a parametrised suite (a walk split one change per case) keeps an entry of its
# own, as does every test that ALONE matches (those that take seconds by themselves, or
# that need a process of their own).
#
#   TEST_EXECUTABLE  the program
#   CTEST_FILE       the file written
#   WORKING_DIR      where the tests run
#   BATCH            the most plain tests of one suite run by one entry
#   ALONE            a regular expression over "Suite.Test": those tests run alone (may be empty)
#   TIMEOUT          each entry's time limit in seconds

cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}"
    RESULT_VARIABLE _rc
    OUTPUT_VARIABLE _out
    ERROR_VARIABLE _err
    TIMEOUT 60)
if(NOT _rc EQUAL 0)
    file(REMOVE "${CTEST_FILE}")
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_rc}):\n${_out}\n${_err}")
endif()

set(_content "")
set(_entries 0)

# _vlt_entry(<name> <gtest filter> <whether a skipped test marks the entry skipped>)
macro(_vlt_entry _name _filter _skip)
    string(APPEND _content
        "add_test([==[${_name}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${_filter}]==])\n"
        "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\""
        " ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\" TIMEOUT ${TIMEOUT}")
    if(${_skip})
        string(APPEND _content " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    endif()
    string(APPEND _content ")\n")
    math(EXPR _entries "${_entries} + 1")
endmacro()

# Writes the batch of plain tests gathered so far.
macro(_vlt_flush)
    list(LENGTH _batch _n)
    if(_n EQUAL 1)
        _vlt_entry("${_suite}.${_batch}" "${_suite}.${_batch}" TRUE)
    elseif(_n GREATER 1)
        # "Suite.{A,B,C}": each test's name stays in the entry's, for ctest -R.
        list(JOIN _batch "," _names)
        list(TRANSFORM _batch PREPEND "${_suite}.")
        list(JOIN _batch ":" _filter)
        # A batch passes or fails as a whole: a test skipped in it does not mark it skipped.
        _vlt_entry("${_suite}.{${_names}}" "${_filter}" FALSE)
    endif()
    set(_batch "")
endmacro()

set(_suite "")
set(_batch "")
string(REPLACE "\n" ";" _lines "${_out}")
foreach(_line IN LISTS _lines)
    # "Suite." or "Prefix/Suite.  # TypeParam = ..." starts a suite; "  Test" or
    # "  Test/Name  # GetParam() = ..." names one of its tests.
    string(REGEX REPLACE " +#.*$" "" _line "${_line}")
    if(_line MATCHES "^  ([^ ]+)$")
        set(_test "${CMAKE_MATCH_1}")
        set(_full "${_suite}.${_test}")
        if(_suite MATCHES "/" OR _test MATCHES "/" OR (NOT ALONE STREQUAL "" AND _full MATCHES "${ALONE}"))
            _vlt_entry("${_full}" "${_full}" TRUE)
        else()
            list(APPEND _batch "${_test}")
            list(LENGTH _batch _n)
            if(_n GREATER_EQUAL ${BATCH})
                _vlt_flush()
            endif()
        endif()
    elseif(_line MATCHES "^([^ ]+)\\.$")
        _vlt_flush()
        set(_suite "${CMAKE_MATCH_1}")
    endif()
endforeach()
_vlt_flush()

if(_entries EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests")
endif()
file(WRITE "${CTEST_FILE}" "${_content}")
