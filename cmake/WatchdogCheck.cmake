# Qt Test's watchdog (QTEST_FUNCTION_TIMEOUT) reaches every test from its ctest limit, through
# trial_test_environment (cmake/Trial.cmake): nine tenths of the limit, the limit being three times
# longer in the sanitizer build. The limit itself goes with it (TRIAL_TEST_LIMIT), and a test
# program has it built in as well (trial_write_test_limits): every test process compares the
# watchdog and the limit handed to it with the built-in limit where it runs (tests/support/
# TestWatchdog.cpp), so whatever changed the watchdog on the way, in the test's environment, a
# wrapper, a helper script (even one that changes the limit in the same proportion) or the test's
# own code, fails the test naming them.
#
# What the test process cannot see is ctest's limit itself, nor whether a program has the check at
# all. This check reads each test as ctest runs it (ctest --show-only=json-v1) and each program as
# CMake builds it (CMake's file API: the codemodel, cmake/BuildModel.cmake), after the build is
# generated, and fails on:
# - a program that links the test support (trial_testsupport) but lacks the compiled check of its
#   watchdog (the objects of trial_testwatchdog) or the limit built into it (test-limits/ of the
#   build folder);
# - a test whose limit (TIMEOUT) is not the TRIAL_TEST_LIMIT its environment hands it once, or is
#   not the limit built into the program it runs (its command, or a -D<name>=<program> of it: a
#   cmake -P script running it), or whose environment changes (ENVIRONMENT_MODIFICATION) or
#   command (a `cmake -E env` or `env` wrapper) change that:
#   cmake -DBUILD=<build folder> -DCTEST=<ctest> -P WatchdogCheck.cmake
# It stops naming each program and test (with where it was made or registered) that breaks it.
# Tests that are no Qt Test programs (scripts, cmake -P, the fuzz targets' replays) have no
# watchdog; they get the same two variables and ignore them. It does not see a script that runs a
# test program it does not name on its command line (that program's own check still compares the
# watchdog with the limit built into it), nor what a test does with its watchdog inside its process
# beyond what TestWatchdog.cpp sees.

cmake_policy(VERSION 3.25)
set(kLimit TRIAL_TEST_LIMIT)
set(kHelpers ${CMAKE_CURRENT_LIST_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/BuildModel.cmake)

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

# trial_json_where(<backtrace graph json> <node> <source folder> <var>): sets var to " (file:line)"
# of the innermost call of a backtrace outside the suite's helpers (Trial.cmake beside this file);
# the graph's files are taken from the source folder when relative.
function(trial_json_where graph node source var)
    set(where "")
    while(node MATCHES "^[0-9]+$")
        string(JSON file GET "${graph}" nodes ${node} file)
        string(JSON file GET "${graph}" files ${file})
        if(NOT IS_ABSOLUTE "${file}")
            set(file "${source}/${file}")
        endif()
        string(JSON line ERROR_VARIABLE noLine GET "${graph}" nodes ${node} line)
        if(NOT noLine)
            set(where " (${file}:${line})")
            get_filename_component(folder "${file}" DIRECTORY)
            if(NOT folder STREQUAL kHelpers)
                break()
            endif()
        endif()
        string(JSON node ERROR_VARIABLE none GET "${graph}" nodes ${node} parent)
        if(none)
            break()
        endif()
    endwhile()
    set(${var} "${where}" PARENT_SCOPE)
endfunction()

# trial_test_programs(<build> <faults var> <programs var> <limits var>): appends to the faults what
# breaks the rule in the programs of the build (CMake's file API), and sets the two lists to every
# program that links the test support (its file) and the limit built into it (seconds).
function(trial_test_programs build faults programsVar limitsVar)
    set(found "${${faults}}")
    set(programs "")
    set(limits "")
    trial_build_model(${build} reply model)
    string(JSON source GET "${model}" paths source)
    string(JSON targets GET "${model}" configurations 0 targets)
    trial_json_indices(indices "${targets}")
    # The test support and the compiled check of the watchdog, by the file API's ids.
    set(support "")
    set(supportFile "")
    set(checkObjects "")
    foreach(i IN LISTS indices)
        string(JSON name GET "${targets}" ${i} name)
        if(name STREQUAL "trial_testsupport" OR name STREQUAL "trial_testwatchdog")
            string(JSON jsonFile GET "${targets}" ${i} jsonFile)
            file(READ ${reply}/${jsonFile} target)
            trial_json_indices(artifacts "${target}" artifacts)
            set(files "")
            foreach(a IN LISTS artifacts)
                string(JSON path GET "${target}" artifacts ${a} path)
                set(supportFile "${path}") # as the link command names it
                get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${build}")
                list(APPEND files "${path}")
            endforeach()
            if(name STREQUAL "trial_testsupport")
                string(JSON support GET "${targets}" ${i} id)
            else()
                set(checkObjects "${files}")
            endif()
        endif()
    endforeach()
    if(support STREQUAL "")
        # A build without the test support (the check's own small projects): no test program.
        set(${programsVar} "" PARENT_SCOPE)
        set(${limitsVar} "" PARENT_SCOPE)
        return()
    endif()
    if(checkObjects STREQUAL "")
        string(APPEND found "\n  the build makes no trial_testwatchdog (tests/support/"
                            "CMakeLists.txt), the compiled check of the watchdog")
    endif()
    foreach(i IN LISTS indices)
        string(JSON jsonFile GET "${targets}" ${i} jsonFile)
        file(READ ${reply}/${jsonFile} target)
        if(NOT target MATCHES "\"type\" : \"EXECUTABLE\"")
            continue()
        endif()
        string(JSON name GET "${target}" name)
        string(JSON dependencies ERROR_VARIABLE none GET "${target}" dependencies)
        string(JSON link ERROR_VARIABLE none GET "${target}" link)
        string(FIND "${dependencies}" "\"${support}\"" dependsAt)
        string(FIND "${link}" "${supportFile}" linksAt)
        if(dependsAt LESS 0 AND linksAt LESS 0)
            continue()
        endif()
        # Its sources, the objects it takes in among them.
        set(sources "")
        trial_json_indices(sourceIndices "${target}" sources)
        string(JSON sourceList GET "${target}" sources)
        foreach(s IN LISTS sourceIndices)
            string(JSON path GET "${sourceList}" ${s} path)
            get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${source}")
            list(APPEND sources "${path}")
        endforeach()
        set(missing "")
        foreach(object IN LISTS checkObjects)
            if(NOT object IN_LIST sources)
                list(APPEND missing "the compiled check of its watchdog (${object})")
            endif()
        endforeach()
        set(limitSource ${build}/test-limits/${name}.cpp)
        set(limit "")
        if(limitSource IN_LIST sources AND EXISTS ${limitSource})
            file(READ ${limitSource} text)
            if(text MATCHES "trialBuiltInTestLimit = ([0-9]+);")
                set(limit ${CMAKE_MATCH_1})
            endif()
        endif()
        if(limit STREQUAL "")
            list(APPEND missing "the limit built into it (${limitSource})")
        endif()
        if(missing)
            string(JSON graph GET "${target}" backtraceGraph)
            string(JSON node ERROR_VARIABLE none GET "${target}" backtrace)
            if(none)
                set(node "")
            endif()
            trial_json_where("${graph}" "${node}" "${source}" where)
            foreach(m IN LISTS missing)
                string(APPEND found "\n  program ${name}${where} links the test support "
                                    "(trial_testsupport) without ${m}: it takes both from the "
                                    "test support's interface sources, never a link of its own")
            endforeach()
        endif()
        string(JSON artifact GET "${target}" artifacts 0 path)
        get_filename_component(artifact "${artifact}" ABSOLUTE BASE_DIR "${build}")
        list(APPEND programs "${artifact}")
        if(limit STREQUAL "")
            set(limit 0)
        endif()
        list(APPEND limits ${limit})
    endforeach()
    set(${faults} "${found}" PARENT_SCOPE)
    set(${programsVar} "${programs}" PARENT_SCOPE)
    set(${limitsVar} "${limits}" PARENT_SCOPE)
endfunction()

# trial_watchdog_test(<test json> <backtrace graph json> <programs> <limits> <var>): appends to var
# what breaks the rule in one test of ctest's list; programs and limits are
# trial_test_programs'.
function(trial_watchdog_test test graph programs limits var)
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
        # The program it runs: its command, or a -D<name>=<program> of it.
        foreach(a IN LISTS args)
            string(JSON arg GET "${test}" command ${a})
            string(REGEX REPLACE "^-D[^=]*=" "" arg "${arg}")
            list(FIND programs "${arg}" at)
            if(at GREATER_EQUAL 0)
                list(GET limits ${at} builtIn)
                if(NOT builtIn EQUAL seconds)
                    list(APPEND faults "its limit (TIMEOUT) is ${seconds} s, but its program ${arg} has ${builtIn} s built in, the limit of every test of that program (trial_test_environment's PROGRAM)")
                endif()
                break()
            endif()
        endforeach()
    endif()
    set(found "${${var}}")
    if(faults)
        # Where the test was registered: the innermost call of its backtrace outside the suite's
        # helpers (Trial.cmake beside this file).
        string(JSON node ERROR_VARIABLE none GET "${test}" backtrace)
        if(none)
            set(node "")
        endif()
        trial_json_where("${graph}" "${node}" "" where)
    endif()
    foreach(fault IN LISTS faults)
        string(APPEND found "\n  test ${name}${where}: ${fault}")
    endforeach()
    set(${var} "${found}" PARENT_SCOPE)
endfunction()

# trial_check_watchdog(<build folder> <ctest>): stops with every program and test that breaks the
# rule.
function(trial_check_watchdog build ctest)
    set(found "")
    trial_test_programs(${build} found programs limits)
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
        trial_watchdog_test("${test}" "${graph}" "${programs}" "${limits}" found)
    endforeach()
    if(found)
        message(FATAL_ERROR "every test's limit must be the one handed to it beside Qt Test's "
                            "watchdog and built into its program (trial_test_environment, TIMEOUT "
                            "of trial_add_test), and every program that links the test support "
                            "must check it: ${found}")
    endif()
    list(LENGTH programs checked)
    message(STATUS "every test is handed its own limit (${listedTests} tests), every program that "
                   "links the test support checks it (${checked} programs)")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    trial_check_watchdog(${BUILD} ${CTEST})
endif()
