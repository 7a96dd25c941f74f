# Qt Test's watchdog (QTEST_FUNCTION_TIMEOUT) reaches every test from its ctest limit, through
# trial_test_environment, and is scaled with the limit in the sanitizer build. A test that set
# its own value would keep it whatever the build, so none may.
#
# trial_check_watchdog_unpinned(<folder>...): stops with the files and lines under the folders
# (C++ sources and headers) that set QTEST_FUNCTION_TIMEOUT themselves; a comment naming it is
# fine.
#
# As a script: cmake "-DFOLDERS=<folder>;..." -P WatchdogCheck.cmake
function(trial_check_watchdog_unpinned)
    set(where "")
    foreach(folder IN LISTS ARGN)
        file(GLOB_RECURSE files ${folder}/*.cpp ${folder}/*.cc ${folder}/*.h ${folder}/*.hpp)
        list(SORT files)
        foreach(path IN LISTS files)
            file(STRINGS ${path} lines REGEX "\"QTEST_FUNCTION_TIMEOUT")
            # A line holding ";" comes as several items: the one with the name is looked at.
            foreach(line IN LISTS lines)
                if(line MATCHES "\"QTEST_FUNCTION_TIMEOUT" AND NOT line MATCHES "^[ \t]*//")
                    string(STRIP "${line}" line)
                    string(APPEND where "\n  ${path}: ${line}")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(where)
        message(FATAL_ERROR "A test sets Qt Test's watchdog itself; it must take the one its "
                            "limit gives (trial_test_environment, TIMEOUT of trial_add_test):"
                            "${where}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    trial_check_watchdog_unpinned(${FOLDERS})
endif()
