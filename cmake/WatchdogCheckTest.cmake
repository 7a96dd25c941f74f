# Runs WatchdogCheck.cmake over a small CMake project made in WORK with the suite's own
# cmake/Trial.cmake (from SOURCE), configured once per case (with GENERATOR and the compiler CXX;
# nothing is built): each case adds its lines, which set Qt Test's watchdog on one road, and the
# check must refuse it naming the test or file (and what it found); the suite's own way, also in
# the sanitizer build, and a watchdog named only in comments pass.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(project ${WORK}/project)
set(build ${WORK}/build)

file(WRITE ${project}/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(watchdog_cases LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
enable_testing()
include(${TRIAL_SOURCE}/cmake/Trial.cmake)
add_executable(tst_plain tst_plain.cpp)
add_test(NAME tst_plain COMMAND tst_plain)
trial_test_environment(TEST tst_plain)
include(${CMAKE_SOURCE_DIR}/case.cmake)
]=])
file(WRITE ${project}/tst_plain.cpp "int main() { return 0; }\n")
file(WRITE ${project}/tst_long.cxx [=[
#include <cstdlib>
static const int kLong = ::setenv("QTEST_FUNCTION_TIMEOUT", "600000", 1);
int main() { return kLong; }
]=])
file(WRITE ${project}/include/support/Long.h [=[
#pragma once
#include <cstdlib>
inline void longTests() { ::putenv(const_cast<char *>("QTEST_FUNCTION_TIMEOUT=600000")); }
]=])
file(WRITE ${project}/tst_slashes.cpp [=[
#include <cstdlib>
static const char *kUrl = "http://example.invalid/"; static const int kLong = ::setenv("QTEST_FUNCTION_TIMEOUT", "5", 1);
int main() { return kUrl[0] + kLong; }
]=])
file(WRITE ${project}/tst_named.cxx [=[
// Qt Test's watchdog, QTEST_FUNCTION_TIMEOUT, comes from the test's limit.
    // never "QTEST_FUNCTION_TIMEOUT" here
/* nor "QTEST_FUNCTION_TIMEOUT"
   "QTEST_FUNCTION_TIMEOUT" */
static const char *kUrl = "http://example.invalid/"; // "QTEST_FUNCTION_TIMEOUT"
static const char kQuote = '"'; // "QTEST_FUNCTION_TIMEOUT"
static const int kMillion = 1'000'000; // "QTEST_FUNCTION_TIMEOUT"
int main() { return kUrl[0] + kQuote + kMillion; }
]=])

set(failures)
set(sanitize OFF)
# expect(<case> <refused: ON|OFF> <the case's CMake lines> [<text the message must hold>...])
function(expect name refused lines)
    file(WRITE ${project}/case.cmake "${lines}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${build} -G "${GENERATOR}"
                            -DCMAKE_CXX_COMPILER=${CXX} -DTRIAL_SOURCE=${SOURCE}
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
expect("the ENVIRONMENT argument of trial_test_environment" ON [=[
add_test(NAME tst_long COMMAND tst_plain)
trial_test_environment(TEST tst_long ENVIRONMENT QTEST_FUNCTION_TIMEOUT=600000)
]=] "test tst_long (${project}/case.cmake:1)" "sets it 2 times (108000, 600000)")
expect("the ENVIRONMENT argument of trial_test_environment, the same value" ON [=[
add_test(NAME tst_long COMMAND tst_plain)
trial_test_environment(TEST tst_long ENVIRONMENT QTEST_FUNCTION_TIMEOUT=108000)
]=] "test tst_long" "sets it 2 times")
expect("appended to the test's ENVIRONMENT" ON [=[
set_property(TEST tst_plain APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=600000)
]=] "test tst_plain" "sets it 2 times")
expect("the test's ENVIRONMENT replaced with its own value" ON [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT QT_QPA_PLATFORM=offscreen
                                                 QTEST_FUNCTION_TIMEOUT=600000)
]=] "test tst_plain" "sets it to 600000, not 108000")
expect("the test's ENVIRONMENT replaced without it" ON [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT QT_QPA_PLATFORM=offscreen)
]=] "test tst_plain" "leaves the watchdog out")
expect("ENVIRONMENT_MODIFICATION set" ON [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT_MODIFICATION QTEST_FUNCTION_TIMEOUT=set:5)
]=] "test tst_plain" "ENVIRONMENT_MODIFICATION changes it (QTEST_FUNCTION_TIMEOUT=set:5)")
expect("ENVIRONMENT_MODIFICATION unset" ON [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT_MODIFICATION QTEST_FUNCTION_TIMEOUT=unset:)
]=] "test tst_plain" "ENVIRONMENT_MODIFICATION changes it")
expect("a cmake -E env wrapper in the command" ON [=[
add_test(NAME tst_wrapped
         COMMAND ${CMAKE_COMMAND} -E env QTEST_FUNCTION_TIMEOUT=5 $<TARGET_FILE:tst_plain>)
trial_test_environment(TEST tst_wrapped)
]=] "test tst_wrapped" "its command names it (QTEST_FUNCTION_TIMEOUT=5)")
expect("a cmake -E env wrapper that unsets it" ON [=[
add_test(NAME tst_wrapped
         COMMAND ${CMAKE_COMMAND} -E env --unset=QTEST_FUNCTION_TIMEOUT $<TARGET_FILE:tst_plain>)
trial_test_environment(TEST tst_wrapped)
]=] "test tst_wrapped" "its command names it")
expect("a limit changed after the watchdog was given" ON [=[
set_tests_properties(tst_plain PROPERTIES TIMEOUT 600)
]=] "test tst_plain" "not 540000 ms")
expect("a source ending in .cxx" ON [=[
add_executable(tst_long tst_long.cxx)
add_test(NAME tst_long COMMAND tst_long)
trial_test_environment(TEST tst_long)
]=] "tst_long.cxx:2: static const int kLong")
expect("a header in an include folder of a test" ON [=[
target_include_directories(tst_plain PRIVATE include)
]=] "include/support/Long.h:3: inline void longTests()")
expect("a compile definition" ON [=[
target_compile_definitions(tst_plain PRIVATE WATCHDOG_NAME=QTEST_FUNCTION_TIMEOUT)
]=] "tst_plain.cpp: its compile command names it")
expect("after a literal holding //" ON [=[
add_executable(tst_slashes tst_slashes.cpp)
add_test(NAME tst_slashes COMMAND tst_slashes)
trial_test_environment(TEST tst_slashes)
]=] "tst_slashes.cpp:2:")

# Passed: the suite's own way, the value the limit gives set by hand, comments naming it.
expect("the suite's own way" OFF "")
expect("named in comments only, also after a double quote" OFF [=[
add_executable(tst_named tst_named.cxx)
add_test(NAME tst_named COMMAND tst_named)
trial_test_environment(TEST tst_named)
]=])
set(byHand [=[
set_property(TEST tst_plain PROPERTY ENVIRONMENT QT_QPA_PLATFORM=offscreen
                                                 QTEST_FUNCTION_TIMEOUT=108000)
]=])
expect("the plain build's value in the plain build" OFF "${byHand}")

# The sanitizer build triples every limit: its watchdog follows.
set(sanitize ON)
expect("the suite's own way in the sanitizer build" OFF "")
expect("the plain build's value in the sanitizer build" ON "${byHand}"
       "test tst_plain" "sets it to 108000, not 324000 ms")

if(failures)
    message(FATAL_ERROR "the watchdog check went wrong:${failures}")
endif()
message(STATUS "the watchdog check refuses a watchdog set on each road and passes the rest")
