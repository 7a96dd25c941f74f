# Runs WatchdogCheck.cmake (CHECK) over small folders made in WORK, one per case, and over the
# suite's own tests (TESTS): a folder whose source or header sets QTEST_FUNCTION_TIMEOUT is
# refused with that file named, one that only names it in a comment passes, and so do the tests.
file(REMOVE_RECURSE ${WORK})

set(failures)
# expect(<case> <folder> <refused: ON|OFF> [<file the message names>])
function(expect name folder refused)
    execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDERS=${folder} -P ${CHECK}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(bad)
    if(refused AND rc EQUAL 0)
        set(bad "passed, should be refused")
    elseif(NOT refused AND NOT rc EQUAL 0)
        set(bad "refused, should pass: ${err}")
    elseif(refused AND ARGC GREATER 3 AND NOT err MATCHES "${ARGV3}")
        set(bad "the message does not name ${ARGV3}: ${err}")
    endif()
    if(bad)
        set(failures "${failures}\n${name}: ${bad}" PARENT_SCOPE)
    endif()
endfunction()

file(WRITE ${WORK}/pinned/tst_long.cpp
     "namespace {\n[[maybe_unused]] const bool kLong = qputenv(\"QTEST_FUNCTION_TIMEOUT\", \"600000\");\n}\n")
expect("a test pins it" ${WORK}/pinned ON "tst_long.cpp")

file(WRITE ${WORK}/header/support/Long.h
     "#pragma once\ninline void longTests() { ::putenv(const_cast<char *>(\"QTEST_FUNCTION_TIMEOUT=600000\")); }\n")
expect("a support header pins it" ${WORK}/header ON "Long.h")

file(WRITE ${WORK}/comment/tst_named.cpp
     "// Qt Test's watchdog, QTEST_FUNCTION_TIMEOUT, comes from the test's limit.\n    // never \"QTEST_FUNCTION_TIMEOUT\" here\nint x;\n")
expect("named in comments only" ${WORK}/comment OFF)

expect("the suite's tests" ${TESTS} OFF)

if(failures)
    message(FATAL_ERROR "the watchdog check went wrong:${failures}")
endif()
message(STATUS "the watchdog check refuses pinned watchdogs and passes the tests")
