# Runs WatchdogCheck.cmake over a small CMake project made in WORK with the suite's own
# cmake/Trial.cmake (from SOURCE), configured once per case (with GENERATOR; nothing is built):
# each case adds its lines, which change the limit a test is handed or ctest's limit beside it, or
# build a program that links a test support without the check or with another limit than its
# test's, and the check must refuse it naming the test or program (and what it found); the suite's
# own way, also in the sanitizer build, passes, and so does a watchdog set in a test's environment,
# which the test process refuses itself (tst_test_watchdog).
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(project ${WORK}/project)
set(build ${WORK}/build)

file(WRITE ${project}/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(watchdog_cases LANGUAGES NONE)
enable_testing()
include(${TRIAL_SOURCE}/cmake/Trial.cmake)
add_test(NAME tst_plain COMMAND ${CMAKE_COMMAND} -E true)
trial_test_environment(TEST tst_plain)
include(${CMAKE_SOURCE_DIR}/case.cmake)
]=])

set(failures)
set(sanitize OFF)
# expect(<case> <refused: ON|OFF> <the case's CMake lines> [<text the message must hold>...])
function(expect name refused lines)
    file(WRITE ${project}/case.cmake "${lines}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${build} -G "${GENERATOR}"
                            -DTRIAL_SOURCE=${SOURCE}
                            -DTRIAL_SANITIZE=${sanitize}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        set(failures "${failures}\n${name}: the project does not configure: ${err}" PARENT_SCOPE)
        return()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD=${build} -DCTEST=${CTEST}
                            -P ${SOURCE}/cmake/WatchdogCheck.cmake
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(bad)
    if(refused AND rc EQUAL 0)
        set(bad "passed, should be refused")
    elseif(NOT refused AND NOT rc EQUAL 0)
        set(bad "refused, should pass: ${err}")
    elseif(refused)
        string(REGEX REPLACE "[ \n]+" " " said "${err}")
        foreach(text IN LISTS ARGN)
            string(FIND "${said}" "${text}" at)
            if(at LESS 0)
                set(bad "${bad} the message does not hold \"${text}\":")
            endif()
        endforeach()
        if(bad)
            set(bad "${bad} ${err}")
        endif()
    endif()
    if(bad)
        set(failures "${failures}\n${name}: ${bad}" PARENT_SCOPE)
    endif()
endfunction()

# Refused, each road on its own.
expect("the limit handed again through trial_test_environment's ENVIRONMENT" ON [=[
add_test(NAME tst_long COMMAND ${CMAKE_COMMAND} -E true)
trial_test_environment(TEST tst_long ENVIRONMENT TRIAL_TEST_LIMIT=600)
]=] "test tst_long (${project}/case.cmake:1)" "hands it TRIAL_TEST_LIMIT 2 times (120, 600)")
expect("the same limit handed twice" ON [=[
set_property(TEST tst_plain APPEND PROPERTY ENVIRONMENT TRIAL_TEST_LIMIT=120)
]=] "test tst_plain" "hands it TRIAL_TEST_LIMIT 2 times")
expect("the test's ENVIRONMENT replaced without the limit" ON [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT QT_QPA_PLATFORM=offscreen
                                                 QTEST_FUNCTION_TIMEOUT=108000)
]=] "test tst_plain" "hands it no TRIAL_TEST_LIMIT (120 wanted")
expect("the test's ENVIRONMENT replaced with another limit and its watchdog" ON [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT TRIAL_TEST_LIMIT=600
                                                 QTEST_FUNCTION_TIMEOUT=540000)
]=] "test tst_plain" "hands it TRIAL_TEST_LIMIT=600, but ctest's limit (TIMEOUT) is 120 s")
expect("a limit changed after it was handed" ON [=[
set_tests_properties(tst_plain PROPERTIES TIMEOUT 600)
]=] "test tst_plain" "hands it TRIAL_TEST_LIMIT=120, but ctest's limit (TIMEOUT) is 600 s")
expect("ENVIRONMENT_MODIFICATION set" ON [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT_MODIFICATION TRIAL_TEST_LIMIT=set:600)
]=] "test tst_plain" "ENVIRONMENT_MODIFICATION changes its limit (TRIAL_TEST_LIMIT=set:600)")
expect("ENVIRONMENT_MODIFICATION unset" ON [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT_MODIFICATION TRIAL_TEST_LIMIT=unset:)
]=] "test tst_plain" "ENVIRONMENT_MODIFICATION changes its limit")
expect("a cmake -E env wrapper in the command" ON [=[
add_test(NAME tst_wrapped
         COMMAND ${CMAKE_COMMAND} -E env TRIAL_TEST_LIMIT=600 ${CMAKE_COMMAND} -E true)
trial_test_environment(TEST tst_wrapped)
]=] "test tst_wrapped" "its command changes its limit (TRIAL_TEST_LIMIT=600)")
expect("a cmake -E env wrapper that unsets it" ON [=[
add_test(NAME tst_wrapped
         COMMAND ${CMAKE_COMMAND} -E env --unset=TRIAL_TEST_LIMIT ${CMAKE_COMMAND} -E true)
trial_test_environment(TEST tst_wrapped)
]=] "test tst_wrapped" "its command changes its limit")

# Passed: the suite's own way; the limit handed by hand as the suite hands it; a watchdog set in
# the environment, which the test process refuses where it runs.
expect("the suite's own way" OFF "")
set(byHand [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT QT_QPA_PLATFORM=offscreen TRIAL_TEST_LIMIT=120
                                                 QTEST_FUNCTION_TIMEOUT=108000)
]=])
expect("the plain build's limit by hand in the plain build" OFF "${byHand}")
expect("a watchdog set in the environment, left to the test process" OFF [=[
set_property(TEST tst_plain APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=600000)
]=])

# Programs: a test support and its compiled check, as tests/support/CMakeLists.txt makes them (the
# sources are empty: nothing is built; an empty file stands where the program would be, for ctest
# to name it as the test's command), and a test program linking the support.
set(support [=[
enable_language(CXX)
file(WRITE ${CMAKE_BINARY_DIR}/empty.cpp "")
file(TOUCH ${CMAKE_BINARY_DIR}/tst_program)
add_library(trial_testwatchdog OBJECT ${CMAKE_BINARY_DIR}/empty.cpp)
add_library(trial_testsupport STATIC ${CMAKE_BINARY_DIR}/empty.cpp)
add_executable(tst_program ${CMAKE_BINARY_DIR}/empty.cpp)
target_link_libraries(tst_program PRIVATE trial_testsupport)
trial_test_program(tst_program "")
add_test(NAME tst_program COMMAND tst_program)
trial_test_environment(TEST tst_program PROGRAM tst_program)
]=])
set(checked "${support}trial_checked_programs(trial_testsupport trial_testwatchdog)\n")
expect("a program of the test support, the suite's way" OFF "${checked}")
expect("a program of the test support without the check" ON "${support}"
       "program tst_program (${project}/case.cmake:6) links the test support (trial_testsupport) without the compiled check of its watchdog"
       "without the limit built into it")
expect("the check's object library linked to the test support" ON
       "${support}target_link_libraries(trial_testsupport PUBLIC trial_testwatchdog)\n"
       "program tst_program" "without the compiled check of its watchdog")
set(longer [=[
add_test(NAME tst_program_long COMMAND tst_program -longer)
trial_test_environment(TEST tst_program_long TIMEOUT 300)
]=])
expect("a test of the program with another limit than the one built in" ON "${checked}${longer}"
       "test tst_program_long" "its limit (TIMEOUT) is 300 s, but its program"
       "has 120 s built in")
set(script [=[
add_test(NAME tst_program@script
         COMMAND ${CMAKE_COMMAND} -DTEST=$<TARGET_FILE:tst_program> -P script.cmake)
trial_test_environment(TEST tst_program@script TIMEOUT 60)
]=])
expect("a script running the program with another limit than the one built in" ON
       "${checked}${script}" "test tst_program@script" "its limit (TIMEOUT) is 60 s, but its program"
       "has 120 s built in")

# The sanitizer build triples every limit: the limit handed follows.
set(sanitize ON)
expect("the suite's own way in the sanitizer build" OFF "")
expect("a program of the test support, the suite's way, in the sanitizer build" OFF "${checked}")
expect("the plain build's limit by hand in the sanitizer build" ON "${byHand}"
       "test tst_plain" "hands it TRIAL_TEST_LIMIT=120, but ctest's limit (TIMEOUT) is 360 s")

if(failures)
    message(FATAL_ERROR "the watchdog check went wrong:${failures}")
endif()
message(STATUS "the watchdog check refuses a limit handed on each other road and a program without "
               "the check or with another limit than its test's, and passes the rest")
