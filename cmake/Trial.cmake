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
