# Helpers shared by every folder's CMakeLists.txt.

# trial_warnings(target): our warning set on a target of our own code.
function(trial_warnings target)
    target_compile_options(${target} PRIVATE ${TRIAL_WARNINGS})
endfunction()

# trial_folders(<var>): every folder of the build, the top one first.
function(trial_folders var)
    set(all "")
    set(folders ${CMAKE_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        list(APPEND all ${folder})
        get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${below})
    endwhile()
    set(${var} "${all}" PARENT_SCOPE)
endfunction()

# Every test runs with folders of its own, inside the build folder: its home and the desktop's
# configuration, data, cache and state folders (HOME, XDG_*), so no test reads or writes the
# user's settings (the toolkit's file-dialog history among them) nor another test's. The folders
# are emptied at the start of every ctest run by the fixture trial_fresh_test_homes.
set(TRIAL_TEST_HOMES ${CMAKE_BINARY_DIR}/test-homes)
set(TRIAL_TEST_HOME_FOLDERS home config data cache state)

# trial_limit_seconds(<seconds> <var>): sets <var> to a test's time limit of <seconds> (120 when
# empty; three times that in the sanitizer build, the sanitizers' checks making every program two
# to three times slower).
function(trial_limit_seconds seconds var)
    if(NOT seconds)
        set(seconds 120)
    endif()
    if(TRIAL_SANITIZE)
        math(EXPR seconds "${seconds} * 3")
    endif()
    set(${var} ${seconds} PARENT_SCOPE)
endfunction()

# trial_test_limit(<test> <seconds> <var>): gives a test its time limit (trial_limit_seconds) and
# sets <var> to the environment items that hand it to the test: TRIAL_TEST_LIMIT, the limit in
# seconds, and QTEST_FUNCTION_TIMEOUT, Qt Test's watchdog. The watchdog (300 s unless told) must
# not end a long test before ctest's limit does, nor outlast it: it fires at nine tenths of the
# limit, so a test stopped there says which function ran too long. Every test takes both from here.
#
# A test program has its limit built in as well (trial_test_program below): every test that runs
# it takes that one limit, and the program checks in its own process (tests/support/
# TestWatchdog.cpp, linked into every program that links the test support) that the watchdog it
# would run with is nine tenths of it and that the limit handed to it is the same, failing naming
# them when not, so that no script between ctest and the test can change the watchdog, alone or
# together with the limit. The test trial_watchdog_check (WatchdogCheck.cmake) reads the tests as
# ctest runs them and the programs as CMake builds them, and fails on a test whose limit is not the
# one handed to it or not the one built into its program, and on a program that links the test
# support without the check.
function(trial_test_limit test seconds var)
    trial_limit_seconds("${seconds}" seconds)
    math(EXPR watchdog "${seconds} * 900")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    set(${var} QTEST_FUNCTION_TIMEOUT=${watchdog} TRIAL_TEST_LIMIT=${seconds} PARENT_SCOPE)
endfunction()

# trial_test_program(<program> <seconds>): the time limit (trial_limit_seconds) of every test that
# runs the program, as the program's TRIAL_TEST_TIMEOUT (the seconds given, 120 when empty) and
# TRIAL_TEST_LIMIT (the limit); trial_write_test_limits builds the limit into the program.
function(trial_test_program program seconds)
    if(NOT seconds)
        set(seconds 120)
    endif()
    trial_limit_seconds(${seconds} limit)
    set_target_properties(${program} PROPERTIES TRIAL_TEST_TIMEOUT ${seconds}
                                                TRIAL_TEST_LIMIT ${limit})
endfunction()

# The limit built into each program (trialBuiltInTestLimit, in seconds; 0 for a program no test
# runs): a source of its own in test-limits/ of the build folder, written at the end of the
# configuration from the program's TRIAL_TEST_LIMIT, that the test support puts into every
# program linking it (tests/support/CMakeLists.txt). It includes nothing and compiles in a moment.
set(TRIAL_TEST_LIMITS ${CMAKE_BINARY_DIR}/test-limits)
function(trial_write_test_limits)
    trial_folders(folders)
    foreach(folder IN LISTS folders)
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(NOT type STREQUAL "EXECUTABLE")
                continue()
            endif()
            get_target_property(limit ${target} TRIAL_TEST_LIMIT)
            if(NOT limit)
                set(limit 0)
            endif()
            set(file ${TRIAL_TEST_LIMITS}/${target}.cpp)
            file(CONFIGURE OUTPUT ${file} CONTENT "\
// Written by CMake (trial_write_test_limits, cmake/Trial.cmake): the time limit of every test that
// runs ${target}, in seconds (0: no test runs it), and the check of Qt Test's watchdog against it
// (tests/support/TestWatchdog.cpp) started by a static initialiser that runs after those of the
// program's own sources, which come before this one on the link line.
extern const int trialBuiltInTestLimit;
const int trialBuiltInTestLimit = ${limit};
void trialCheckWatchdogAtStart();
namespace {
[[maybe_unused]] const bool kWatchdogChecked = (trialCheckWatchdogAtStart(), true);
}
")
            set_source_files_properties(${file} DIRECTORY ${folder} PROPERTIES SKIP_AUTOMOC ON
                                                                          SKIP_PRECOMPILE_HEADERS ON)
        endforeach()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL trial_write_test_limits)

# trial_checked_programs(<support library> <check object library>): every executable that links
# the support library takes, as sources of its own, the objects of the check (compiled once) and
# its built-in limit (trial_write_test_limits), so that the linker cannot leave the check out the
# way it leaves out an archive member nothing refers to (the object library is never linked: that
# would put it in an archive again).
function(trial_checked_programs support check)
    set(executable $<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>)
    target_sources(${support} INTERFACE
        $<${executable}:$<TARGET_OBJECTS:${check}>>
        $<${executable}:${TRIAL_TEST_LIMITS}/$<TARGET_PROPERTY:NAME>.cpp>)
endfunction()

add_test(NAME trial_fresh_test_homes
         COMMAND ${CMAKE_COMMAND} -DHOMES=${TRIAL_TEST_HOMES} "-DFOLDERS=${TRIAL_TEST_HOME_FOLDERS}"
                 -P ${CMAKE_CURRENT_LIST_DIR}/FreshTestHomes.cmake)
trial_test_limit(trial_fresh_test_homes "" watchdog)
set_tests_properties(trial_fresh_test_homes PROPERTIES FIXTURES_SETUP trial_test_homes
                                                      ENVIRONMENT "${watchdog}")

# Stops the configuration when a test of any folder was registered without
# trial_test_environment (it would share the user's home and settings).
function(trial_check_test_environments)
    get_property(done GLOBAL PROPERTY TRIAL_TESTS_WITH_ENVIRONMENT)
    list(APPEND done trial_fresh_test_homes)
    trial_folders(folders)
    foreach(folder IN LISTS folders)
        get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
        foreach(test IN LISTS tests)
            if(NOT test IN_LIST done)
                message(FATAL_ERROR "test ${test} (${folder}) is registered without "
                                    "trial_test_environment: give it its environment there")
            endif()
        endforeach()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL trial_check_test_environments)

# The offscreen screens tests run on: one configuration file per size in the build folder
# (96 dpi, no task bar: the work area is the whole screen).
set(TRIAL_SCREEN_DIR ${CMAKE_BINARY_DIR}/screens)

# trial_screen_file(WxH var): writes the offscreen screen file of a size (when it changed) and
# sets var to its path.
function(trial_screen_file screen var)
    if(NOT screen MATCHES "^([0-9]+)x([0-9]+)$")
        message(FATAL_ERROR "screen ${screen}: expected WIDTHxHEIGHT")
    endif()
    set(w ${CMAKE_MATCH_1})
    set(h ${CMAKE_MATCH_2})
    set(config ${TRIAL_SCREEN_DIR}/${screen}.json)
    file(CONFIGURE OUTPUT ${config} CONTENT "{\"screens\": [{\"name\": \"Screen${screen}\", \"x\": 0, \"y\": 0, \"width\": ${w}, \"height\": ${h}, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
    set(${var} ${config} PARENT_SCOPE)
endfunction()

# trial_test_environment(TEST name [PROGRAM program | TIMEOUT seconds] [SCREEN WxH]
#                        [ENVIRONMENT var=value...])
# The environment of a registered test: windows offscreen (on a screen of WxH pixels when
# SCREEN is given), its own home and configuration folders, TRIAL_BIN_DIR and TRIAL_SOURCE_DIR;
# a time limit (120 s unless told; three times that in the sanitizer build) handed to it with Qt
# Test's watchdog for it (trial_test_limit): a test of a Qt Test program (made by trial_add_test
# or trial_add_screen_test) names it as PROGRAM and takes its limit, the one built into it. The
# ENVIRONMENT values come last and win (a test on an X server names its own QT_QPA_PLATFORM and
# DISPLAY); they must leave the limit and the watchdog alone (the test process fails on a watchdog
# or a limit not the one built into it, trial_watchdog_check on a limit handed again). Every test goes through it, including those registered by hand with add_test: the
# configuration stops on one that does not.
function(trial_test_environment)
    cmake_parse_arguments(T "" "TEST;SCREEN;TIMEOUT;PROGRAM" "ENVIRONMENT" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY TRIAL_TESTS_WITH_ENVIRONMENT ${T_TEST})
    if(T_PROGRAM)
        get_target_property(given ${T_PROGRAM} TRIAL_TEST_TIMEOUT)
        if(NOT given OR (T_TIMEOUT AND NOT T_TIMEOUT EQUAL given))
            message(FATAL_ERROR "test ${T_TEST}: every test of ${T_PROGRAM} takes the limit built "
                                "into it, the TIMEOUT of trial_add_test (${given}), not another")
        endif()
        set(T_TIMEOUT ${given})
    endif()
    trial_test_limit(${T_TEST} "${T_TIMEOUT}" watchdog)
    set(platform offscreen)
    set(env)
    if(T_SCREEN)
        trial_screen_file(${T_SCREEN} config)
        set(platform "offscreen:configfile=${config}")
    endif()
    set(home ${TRIAL_TEST_HOMES}/${T_TEST})
    foreach(folder IN LISTS TRIAL_TEST_HOME_FOLDERS)
        file(MAKE_DIRECTORY ${home}/${folder})
    endforeach()
    list(APPEND env
        QT_QPA_PLATFORM=${platform}
        HOME=${home}/home
        XDG_CONFIG_HOME=${home}/config
        XDG_DATA_HOME=${home}/data
        XDG_CACHE_HOME=${home}/cache
        XDG_STATE_HOME=${home}/state
        TRIAL_BIN_DIR=${CMAKE_BINARY_DIR}/bin
        TRIAL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
        ${watchdog}
        ${T_ENVIRONMENT})
    set_tests_properties(${T_TEST} PROPERTIES
        ENVIRONMENT "${env}"
        FIXTURES_REQUIRED trial_test_homes)
endfunction()

# trial_test_pch(<target>): the target's sources take Qt Test and Qt Widgets precompiled once for
# all test code (trial_testpch, tests/support/CMakeLists.txt); its AUTOMOC source, which holds the
# mocs of its headers when it has any, is compiled without them rather than wait for them to load.
function(trial_test_pch target)
    target_precompile_headers(${target} REUSE_FROM trial_testpch)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# trial_test_executable(<name> <seconds> SOURCES ... LIBS ...): a Qt Test program in build/tests
# linking the test support, with its time limit (trial_test_program) and the tests' precompiled
# Qt Test and Qt Widgets (trial_testpch, tests/support/CMakeLists.txt).
function(trial_test_executable name seconds)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test trial_testsupport ${T_LIBS})
    trial_test_pch(${name})
    trial_warnings(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    trial_test_program(${name} "${seconds}")
endfunction()

# trial_add_test(NAME name SOURCES ... LIBS ... [SCREEN WxH] [TIMEOUT seconds])
# A Qt Test program registered with ctest in the environment of trial_test_environment (on an
# offscreen screen of WxH pixels when SCREEN is given); every test also gets a fresh
# TRIAL_HOME / TRIAL_RUNTIME from the test support code.
function(trial_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT;SCREEN" "SOURCES;LIBS" ${ARGN})
    trial_test_executable(${T_NAME} "${T_TIMEOUT}" SOURCES ${T_SOURCES} LIBS ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    trial_test_environment(TEST ${T_NAME} PROGRAM ${T_NAME} SCREEN "${T_SCREEN}")
endfunction()

# trial_add_screen_test(NAME name SOURCES ... LIBS ... SCREENS 800x600 1024x768 ...
#                       [WINDOW_MANAGERS openbox icewm])
# A Qt Test program run once per screen size: each run is a test of its own, name@WxH, whose
# offscreen screen (and work area) is WxH pixels, TRIAL_TEST_SCREEN=WxH telling the test (and
# the fit check, which then also checks the work area) its size. A test on an X desktop of its
# own runs there under the window manager of TRIAL_X_WINDOW_MANAGER (openbox unless told): with
# WINDOW_MANAGERS, once per screen under each, the first named giving name@WxH and each other
# name@WxH@manager.
function(trial_add_screen_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;SCREENS;WINDOW_MANAGERS" ${ARGN})
    trial_test_executable(${T_NAME} "${T_TIMEOUT}" SOURCES ${T_SOURCES} LIBS ${T_LIBS})
    if(NOT T_WINDOW_MANAGERS)
        set(T_WINDOW_MANAGERS openbox)
    endif()
    list(GET T_WINDOW_MANAGERS 0 usual)
    foreach(screen IN LISTS T_SCREENS)
        foreach(manager IN LISTS T_WINDOW_MANAGERS)
            set(test ${T_NAME}@${screen})
            if(NOT manager STREQUAL usual)
                set(test ${test}@${manager})
            endif()
            add_test(NAME ${test} COMMAND ${T_NAME})
            trial_test_environment(TEST ${test} PROGRAM ${T_NAME} SCREEN ${screen}
                ENVIRONMENT TRIAL_TEST_SCREEN=${screen} TRIAL_X_WINDOW_MANAGER=${manager})
        endforeach()
    endforeach()
endfunction()

# The screen sizes every window is tried on.
set(TRIAL_FIT_SCREENS 800x600 1024x768 1280x1024 1366x768 1920x1080)

# trial_run_on_screens(TEST name [FUNCTIONS fn...])
# Runs a test program made by trial_add_test (or just its test functions named) once more on each
# screen of TRIAL_FIT_SCREENS, as tests name@WxH (with TRIAL_TEST_SCREEN=WxH), with its limit.
function(trial_run_on_screens)
    cmake_parse_arguments(T "" "TEST" "FUNCTIONS" ${ARGN})
    foreach(screen IN LISTS TRIAL_FIT_SCREENS)
        add_test(NAME ${T_TEST}@${screen} COMMAND ${T_TEST} ${T_FUNCTIONS})
        trial_test_environment(TEST ${T_TEST}@${screen} PROGRAM ${T_TEST} SCREEN ${screen}
                               ENVIRONMENT TRIAL_TEST_SCREEN=${screen})
    endforeach()
endfunction()

# trial_run_reversed(TEST name)
# Runs a test program made by trial_add_test once more with its test functions in reverse order,
# as the test name@reversed (with its limit): its functions must not depend on the order they run
# in.
function(trial_run_reversed)
    cmake_parse_arguments(T "" "TEST" "" ${ARGN})
    add_test(NAME ${T_TEST}@reversed
             COMMAND ${CMAKE_COMMAND} -DTEST=$<TARGET_FILE:${T_TEST}>
                     -P ${CMAKE_SOURCE_DIR}/cmake/RunReversed.cmake)
    trial_test_environment(TEST ${T_TEST}@reversed PROGRAM ${T_TEST})
endfunction()

# trial_check_listed_folders(<top>... LISTED <folder>...)
# Stops the configuration when a folder under one of the tops holds a CMakeLists.txt that none
# of the listed folders contains, so a new or misspelt folder is never skipped silently.
function(trial_check_listed_folders)
    cmake_parse_arguments(C "" "" "LISTED" ${ARGN})
    foreach(top IN LISTS C_UNPARSED_ARGUMENTS)
        file(GLOB_RECURSE lists RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${top}/*/CMakeLists.txt)
        foreach(file IN LISTS lists)
            get_filename_component(dir ${file} DIRECTORY)
            set(covered FALSE)
            foreach(listed IN LISTS C_LISTED)
                if(dir STREQUAL listed OR dir MATCHES "^${listed}/")
                    set(covered TRUE)
                endif()
            endforeach()
            if(NOT covered)
                message(FATAL_ERROR "${file} is not built: add ${dir} to TRIAL_SOURCE_DIRS in the top CMakeLists.txt")
            endif()
        endforeach()
    endforeach()
endfunction()
