# cmake -P: writes the entries of batch_fixture with SCRIPT (tests/support/batch_tests.cmake),
# runs them in a CTest of their own and checks that every listed test is named by the filter
# of exactly one entry, and that this entry ended as its tests did: passed only when each of
# them ran and passed, skipped when one was skipped, disabled for a disabled test, failed
# otherwise.
#
#   FIXTURE   the fixture program
#   SCRIPT    the script that writes the entries
#   WORK_DIR  a folder of the check's own (emptied first)

cmake_minimum_required(VERSION 3.25)

# What the entry that runs <Suite.Test> of the fixture must end as, in CTest's JUnit terms.
function(_expected var suite test)
    if(suite MATCHES "^(EndsEarly|QuickExit|ExitHandler|Fails|Leaks)$")
        set(_s "fail")
    elseif(suite STREQUAL "Skips")
        set(_s "notrun")
    elseif(test MATCHES "^DISABLED_")
        set(_s "disabled")
    else()
        set(_s "run")
    endif()
    set(${var} "${_s}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The fixture's tests, as Google Test lists them.
execute_process(
    COMMAND "${FIXTURE}" --gtest_list_tests "--gtest_output=json:${WORK_DIR}/listing.json"
    RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "listing the fixture's tests failed (${_rc})")
endif()
file(READ "${WORK_DIR}/listing.json" _listing)

# Its entries: a batch of at most 4 plain tests, Passes.Five alone.
execute_process(
    COMMAND "${CMAKE_COMMAND}"
        -D "TEST_EXECUTABLE=${FIXTURE}"
        -D "CTEST_FILE=${WORK_DIR}/entries.cmake"
        -D "WORKING_DIR=${WORK_DIR}"
        -D "BATCH=4"
        -D "ALONE=^Passes\\.Five$"
        -D "TIMEOUT=60"
        -P "${SCRIPT}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "writing the entries failed (${_rc}):\n${_out}")
endif()
file(WRITE "${WORK_DIR}/CTestTestfile.cmake" "include(\"${WORK_DIR}/entries.cmake\")\n")

execute_process(
    COMMAND "${CMAKE_CTEST_COMMAND}" --show-only=json-v1
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _entries ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "reading the entries failed (${_rc}):\n${_err}")
endif()
execute_process(
    COMMAND "${CMAKE_CTEST_COMMAND}" -j 2 --output-junit "${WORK_DIR}/results.xml"
    WORKING_DIRECTORY "${WORK_DIR}"
    OUTPUT_VARIABLE _run ERROR_VARIABLE _run)
file(READ "${WORK_DIR}/results.xml" _results)

set(_faults "")
set(_checked 0)
string(JSON _entry_count LENGTH "${_entries}" tests)
math(EXPR _last_entry "${_entry_count} - 1")
string(JSON _suites LENGTH "${_listing}" testsuites)
math(EXPR _last_suite "${_suites} - 1")
foreach(_i RANGE ${_last_suite})
    string(JSON _suite GET "${_listing}" testsuites ${_i} name)
    string(JSON _tests LENGTH "${_listing}" testsuites ${_i} testsuite)
    math(EXPR _last_test "${_tests} - 1")
    foreach(_j RANGE ${_last_test})
        string(JSON _test GET "${_listing}" testsuites ${_i} testsuite ${_j} name)
        set(_full "${_suite}.${_test}")
        math(EXPR _checked "${_checked} + 1")
        # The entries whose filter names the test.
        set(_holders 0)
        foreach(_e RANGE ${_last_entry})
            string(JSON _args GET "${_entries}" tests ${_e} command)
            string(JSON _filter GET "${_args}" 1)
            string(REPLACE "--gtest_filter=" ":" _filter "${_filter}")
            string(FIND "${_filter}:" ":${_full}:" _at)
            if(_at GREATER_EQUAL 0)
                math(EXPR _holders "${_holders} + 1")
                string(JSON _entry GET "${_entries}" tests ${_e} name)
            endif()
        endforeach()
        if(NOT _holders EQUAL 1)
            string(APPEND _faults "${_full}: named by ${_holders} entries\n")
            continue()
        endif()
        # The entry's result (the fixture's names hold nothing that XML escapes).
        string(FIND "${_results}" "<testcase name=\"${_entry}\" " _at)
        if(_at LESS 0)
            string(APPEND _faults "${_full}: its entry ${_entry} has no result\n")
            continue()
        endif()
        string(SUBSTRING "${_results}" ${_at} -1 _result)
        string(REGEX MATCH "^<testcase [^>]* status=\"([a-z]+)\"" _m "${_result}")
        _expected(_want "${_suite}" "${_test}")
        if(NOT CMAKE_MATCH_1 STREQUAL _want)
            string(APPEND _faults "${_full}: its entry ${_entry} ended '${CMAKE_MATCH_1}', not '${_want}'\n")
        endif()
    endforeach()
endforeach()

if(_checked LESS 18)
    string(APPEND _faults "only ${_checked} tests listed\n")
endif()
if(NOT _faults STREQUAL "")
    message(FATAL_ERROR "${_faults}\nThe entries' run:\n${_run}")
endif()
message(STATUS "${_checked} tests, ${_entry_count} entries, each as its tests ended")
