# Qt Test's watchdog (QTEST_FUNCTION_TIMEOUT) reaches every test from its ctest limit, through
# trial_test_environment (cmake/Trial.cmake): nine tenths of the limit, the limit being three times
# longer in the sanitizer build. The limit itself goes with it (TRIAL_TEST_LIMIT), and every test
# process compares the two where it runs (tests/support/TestWatchdog.cpp): whatever changed the
# watchdog on the way, in the test's environment, a wrapper, a helper script or the test's own
# code, fails the test naming both.
#
# What the test process cannot see is ctest's limit itself. This check reads each test as ctest
# runs it (ctest --show-only=json-v1), after the build is generated, and fails on one whose limit
# (TIMEOUT) is not the TRIAL_TEST_LIMIT its environment hands it once, or whose environment
# changes (ENVIRONMENT_MODIFICATION) or command (a `cmake -E env` or `env` wrapper) change that:
#   cmake -DBUILD=<build folder> -DCTEST=<ctest> -P WatchdogCheck.cmake
# It stops naming each test (with where it was registered) that breaks it. Tests that are no Qt
# Test programs (scripts, cmake -P, the fuzz targets' replays) have no watchdog; they get the
# same two variables and ignore them.

cmake_policy(VERSION 3.25)
set(kLimit TRIAL_TEST_LIMIT)
set(kHelpers ${CMAKE_CURRENT_LIST_DIR})

# trial_json_indices(<var> <json> <member or index>...): the indices of the array found there
# (none when it is missing).
function(trial_json_indices var json)
    string(JSON count ERROR_VARIABLE missing LENGTH "${json}" ${ARGN})
    set(indices "")
    if(NOT missing AND count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            list(APPEND indices ${i})
        endforeach()
    endif()
    set(${var} "${indices}" PARENT_SCOPE)
endfunction()

# trial_watchdog_test(<test json> <backtrace graph json> <var>): appends to var what breaks the
# rule in one test of ctest's list.
function(trial_watchdog_test test graph var)
    string(JSON name GET "${test}" name)
    set(faults "")
    set(limit "")
    set(values "")
    trial_json_indices(properties "${test}" properties)
    foreach(p IN LISTS properties)
        string(JSON property GET "${test}" properties ${p} name)
        if(property STREQUAL "TIMEOUT")
            string(JSON limit GET "${test}" properties ${p} value)
        elseif(property STREQUAL "ENVIRONMENT" OR property STREQUAL "ENVIRONMENT_MODIFICATION")
            trial_json_indices(items "${test}" properties ${p} value)
            foreach(i IN LISTS items)
                string(JSON item GET "${test}" properties ${p} value ${i})
                if(NOT item MATCHES "^${kLimit}=(.*)$")
                    continue()
                endif()
                if(property STREQUAL "ENVIRONMENT")
                    list(APPEND values "${CMAKE_MATCH_1}")
                else()
                    list(APPEND faults "ENVIRONMENT_MODIFICATION changes its limit (${item})")
                endif()
            endforeach()
        endif()
    endforeach()
    trial_json_indices(args "${test}" command)
    foreach(a IN LISTS args)
        string(JSON arg GET "${test}" command ${a})
        if(arg MATCHES "${kLimit}")
            list(APPEND faults "its command changes its limit (${arg})")
        endif()
    endforeach()
    if(limit STREQUAL "")
        list(APPEND faults "it has no time limit (TIMEOUT) for its watchdog to follow")
    elseif(NOT limit MATCHES "^([0-9]+)(\\.0*)?$")
        list(APPEND faults "its limit ${limit} is not in whole seconds")
    else()
        set(seconds ${CMAKE_MATCH_1})
        list(LENGTH values set)
        if(set EQUAL 0)
            list(APPEND faults "its environment hands it no ${kLimit} (${seconds} wanted, its limit): its test process cannot check its watchdog")
        elseif(set GREATER 1)
            string(REPLACE ";" ", " values "${values}")
            list(APPEND faults "its environment hands it ${kLimit} ${set} times (${values})")
        elseif(NOT values STREQUAL seconds)
            list(APPEND faults "its environment hands it ${kLimit}=${values}, but ctest's limit (TIMEOUT) is ${seconds} s")
        endif()
    endif()
    set(found "${${var}}")
    if(faults)
        # Where the test was registered: the innermost call of its backtrace outside the suite's
        # helpers (Trial.cmake beside this file).
        set(where "")
        string(JSON node ERROR_VARIABLE none GET "${test}" backtrace)
        while(NOT none AND node MATCHES "^[0-9]+$")
            string(JSON file GET "${graph}" nodes ${node} file)
            string(JSON file GET "${graph}" files ${file})
            string(JSON line ERROR_VARIABLE noLine GET "${graph}" nodes ${node} line)
            if(NOT noLine)
                set(where " (${file}:${line})")
                get_filename_component(folder "${file}" DIRECTORY)
                if(NOT folder STREQUAL kHelpers)
                    break()
                endif()
            endif()
            string(JSON node ERROR_VARIABLE none GET "${graph}" nodes ${node} parent)
        endwhile()
    endif()
    foreach(fault IN LISTS faults)
        string(APPEND found "\n  test ${name}${where}: ${fault}")
    endforeach()
    set(${var} "${found}" PARENT_SCOPE)
endfunction()

# trial_check_watchdog(<build folder> <ctest>): stops with every test that breaks the rule.
function(trial_check_watchdog build ctest)
    set(found "")
    execute_process(COMMAND ${ctest} --show-only=json-v1 WORKING_DIRECTORY ${build}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE listed ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "ctest --show-only=json-v1 failed in ${build}: ${err}")
    endif()
    string(JSON graph GET "${listed}" backtraceGraph)
    string(JSON tests GET "${listed}" tests)
    trial_json_indices(indices "${tests}")
    list(LENGTH indices listedTests)
    if(listedTests EQUAL 0)
        message(FATAL_ERROR "ctest lists no test in ${build}")
    endif()
    foreach(i IN LISTS indices)
        string(JSON test GET "${tests}" ${i})
        trial_watchdog_test("${test}" "${graph}" found)
    endforeach()
    if(found)
        message(FATAL_ERROR "every test's limit must be the one handed to it beside Qt Test's "
                            "watchdog (trial_test_environment, TIMEOUT of trial_add_test): ${found}")
    endif()
    message(STATUS "every test is handed its own limit (${listedTests} tests)")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    trial_check_watchdog(${BUILD} ${CTEST})
endif()
