# Lists the tests of one test program and writes the CTest entries that run them
# (cmake -P, after each link of the program; see vlt_add_gtest).
#
# Every start of a test program costs a fixed part (loading, the sanitizers' set-up, the
# leak check at exit): in the sanitizer build about half a second, more than most tests take.
# So the plain tests of one suite run a few to a process, in the order they are listed.
# A test of a parametrised suite (a walk split one change per case) keeps an entry of its
# own, as does every test that ALONE matches (those that take seconds by themselves, or
# that need a process of their own). A disabled test keeps a disabled entry.
#
# An entry passes only on the line the program prints at its normal end (tests/support/
# test_main.cpp) with the number of tests the entry names: a test that fails, that ends the
# process early (whatever its status) or that did not run fails its entry. An entry with a
# skipped test in it, and none failed, is reported skipped; its output names the test.
#
# The listing is read from Google Test's JSON form: a printed parameter (or a type's name) may
# hold anything, brackets, semicolons and line breaks included, and names are never kept in
# CMake lists.
#
#   TEST_EXECUTABLE  the program
#   CTEST_FILE       the file written
#   WORKING_DIR      where the tests run
#   BATCH            the most plain tests of one suite run by one entry
#   ALONE            a regular expression over "Suite.Test": those tests run alone (may be empty)
#   TIMEOUT          each entry's time limit in seconds

cmake_minimum_required(VERSION 3.25)

set(_listing "${CTEST_FILE}.listing.json")
file(REMOVE "${_listing}")
execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_output=json:${_listing}"
    WORKING_DIRECTORY "${WORKING_DIR}"
    RESULT_VARIABLE _rc
    OUTPUT_VARIABLE _out
    ERROR_VARIABLE _err
    TIMEOUT 60)
if(NOT _rc EQUAL 0 OR NOT EXISTS "${_listing}")
    file(REMOVE "${CTEST_FILE}" "${_listing}")
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_rc}):\n${_out}\n${_err}")
endif()
file(READ "${_listing}" _json)
file(REMOVE "${_listing}")

# _vlt_quote(<var> <text>): <text> as a bracket argument that nothing in it can close early.
function(_vlt_quote var text)
    set(_eq "=")
    while(text MATCHES "\\]${_eq}")
        string(APPEND _eq "=")
    endwhile()
    set(${var} "[${_eq}[${text}]${_eq}]" PARENT_SCOPE)
endfunction()

# _vlt_pattern(<var> <Suite.Test>): a Google Test filter pattern for one test. Its own special
# characters cannot be escaped; each stands as "?", any one character (should that take in a
# test besides, the entry's count no longer holds and it fails).
function(_vlt_pattern var full)
    string(REGEX REPLACE "[-:*?]" "?" _p "${full}")
    set(${var} "${_p}" PARENT_SCOPE)
endfunction()

set(_content "")
set(_entries 0)

# _vlt_entry(<name> <gtest filter> <number of tests> <disabled>)
function(_vlt_entry name filter count disabled)
    _vlt_quote(_n "${name}")
    _vlt_quote(_f "--gtest_filter=${filter}")
    string(APPEND _content
        "add_test(${_n} \"${TEST_EXECUTABLE}\" ${_f})\n"
        "set_tests_properties(${_n} PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\""
        " ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\" TIMEOUT ${TIMEOUT}")
    if(disabled)
        string(APPEND _content " DISABLED TRUE")
    else()
        string(APPEND _content
            " PASS_REGULAR_EXPRESSION [==[\\[ VLT-END \\] tests ran: ${count}, ]==]"
            " SKIP_REGULAR_EXPRESSION [==[\\[ VLT-END \\] tests ran: ${count}, passed: [0-9]+, skipped: [1-9]]==]")
    endif()
    string(APPEND _content ")\n")
    math(EXPR _e "${_entries} + 1")
    set(_content "${_content}" PARENT_SCOPE)
    set(_entries ${_e} PARENT_SCOPE)
endfunction()

# Writes the batch of plain tests gathered so far: "Suite.{A,B,C}", each test's name staying
# in the entry's, for ctest -R.
function(_vlt_flush)
    if(_batch_n EQUAL 1)
        _vlt_entry("${_suite}.${_batch_names}" "${_batch_filter}" 1 FALSE)
    elseif(_batch_n GREATER 1)
        _vlt_entry("${_suite}.{${_batch_names}}" "${_batch_filter}" ${_batch_n} FALSE)
    endif()
    set(_content "${_content}" PARENT_SCOPE)
    set(_entries ${_entries} PARENT_SCOPE)
    set(_batch_n 0 PARENT_SCOPE)
    set(_batch_names "" PARENT_SCOPE)
    set(_batch_filter "" PARENT_SCOPE)
endfunction()

set(_batch_n 0)
set(_batch_names "")
set(_batch_filter "")
string(JSON _suites LENGTH "${_json}" testsuites)
if(_suites GREATER 0)
    math(EXPR _last_suite "${_suites} - 1")
    foreach(_i RANGE ${_last_suite})
        string(JSON _suite_json GET "${_json}" testsuites ${_i})
        string(JSON _suite GET "${_suite_json}" name)
        string(JSON _tests LENGTH "${_suite_json}" testsuite)
        if(_tests EQUAL 0)
            continue()
        endif()
        math(EXPR _last_test "${_tests} - 1")
        foreach(_j RANGE ${_last_test})
            string(JSON _test GET "${_suite_json}" testsuite ${_j} name)
            set(_full "${_suite}.${_test}")
            _vlt_pattern(_pattern "${_full}")
            # Google Test's own rule for a disabled test.
            if(_suite MATCHES "^DISABLED_|/DISABLED_" OR _test MATCHES "^DISABLED_|/DISABLED_")
                _vlt_entry("${_full}" "${_pattern}" 1 TRUE)
            elseif(_suite MATCHES "/" OR _test MATCHES "/"
                   OR (NOT ALONE STREQUAL "" AND _full MATCHES "${ALONE}"))
                _vlt_entry("${_full}" "${_pattern}" 1 FALSE)
            else()
                if(_batch_n GREATER 0)
                    string(APPEND _batch_names ",")
                    string(APPEND _batch_filter ":")
                endif()
                string(APPEND _batch_names "${_test}")
                string(APPEND _batch_filter "${_pattern}")
                math(EXPR _batch_n "${_batch_n} + 1")
                if(_batch_n GREATER_EQUAL ${BATCH})
                    _vlt_flush()
                endif()
            endif()
        endforeach()
        _vlt_flush()
    endforeach()
endif()

if(_entries EQUAL 0)
    file(REMOVE "${CTEST_FILE}")
    message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests")
endif()
file(WRITE "${CTEST_FILE}" "${_content}")
