# Helpers shared by every folder's CMakeLists.txt.

# trial_warnings(target): our warning set on a target of our own code.
function(trial_warnings target)
    target_compile_options(${target} PRIVATE ${TRIAL_WARNINGS})
endfunction()

# trial_add_test(NAME name SOURCES ... LIBS ...)
# A Qt Test program registered with ctest; windows run offscreen and every
# test gets a fresh TRIAL_HOME / TRIAL_RUNTIME (made by the test support code).
function(trial_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test trial_testsupport ${T_LIBS})
    trial_warnings(${T_NAME})
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TRIAL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TRIAL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# trial_add_screen_test(NAME name SOURCES ... LIBS ... SCREENS 800x600 1024x768 ...)
# A Qt Test program run once per screen size: each run is a test of its own, name@WxH, whose
# offscreen screen (and work area) is WxH pixels (TRIAL_TEST_SCREEN, read by
# TRIAL_TEST_MAIN_ON_TEST_SCREEN).
function(trial_add_screen_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;SCREENS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test trial_testsupport ${T_LIBS})
    trial_warnings(${T_NAME})
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    foreach(screen IN LISTS T_SCREENS)
        add_test(NAME ${T_NAME}@${screen} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME}@${screen} PROPERTIES
            TIMEOUT ${T_TIMEOUT}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TRIAL_TEST_SCREEN=${screen};TRIAL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TRIAL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endforeach()
endfunction()

# The screen sizes every window is tried on.
set(TRIAL_FIT_SCREENS 800x600 1024x768 1280x1024 1366x768 1920x1080)

# trial_run_on_screens(TEST name [FUNCTIONS fn...])
# Runs a test program made by trial_add_test (or just its test functions named) once more on each
# screen of TRIAL_FIT_SCREENS, as tests name@WxH: the offscreen platform reads the screen from a
# configuration file written here (96 dpi, no task bar: the work area is the whole screen).
function(trial_run_on_screens)
    cmake_parse_arguments(T "" "TEST" "FUNCTIONS" ${ARGN})
    foreach(screen IN LISTS TRIAL_FIT_SCREENS)
        string(REPLACE "x" ";" wh ${screen})
        list(GET wh 0 w)
        list(GET wh 1 h)
        set(config ${CMAKE_BINARY_DIR}/screens/${screen}.json)
        file(WRITE ${config} "{\"screens\": [{\"name\": \"Screen${screen}\", \"x\": 0, \"y\": 0, \"width\": ${w}, \"height\": ${h}, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
        add_test(NAME ${T_TEST}@${screen} COMMAND ${T_TEST} ${T_FUNCTIONS})
        set_tests_properties(${T_TEST}@${screen} PROPERTIES
            TIMEOUT 120
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${config};TRIAL_TEST_SCREEN=${screen};TRIAL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TRIAL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endforeach()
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
