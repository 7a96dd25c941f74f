# The build's link graph, written at the end of every configuration into trial-links.txt in the
# build folder for scripts/check-includes, which holds each library and program to what its row of
# ARCHITECTURE.md may use and include. One line per target of the checkout (imported targets are
# not listed: they appear only as what a target links), ten fields separated by tabs, each list
# ;-separated as CMake holds it after the configuration:
#   name, type, the folder whose CMakeLists.txt made it,
#   its sources (SOURCES, and INTERFACE_SOURCES, compiled into what links it),
#   what it links (LINK_LIBRARIES), what it hands on to what links it (INTERFACE_LINK_LIBRARIES),
#   its link options (LINK_OPTIONS, and LINK_FLAGS split into words), those it hands on
#   (INTERFACE_LINK_OPTIONS), its include folders (INCLUDE_DIRECTORIES) and those it hands on
#   (INTERFACE_INCLUDE_DIRECTORIES, INTERFACE_SYSTEM_INCLUDE_DIRECTORIES).
# A utility target (a custom command) has only its name, type, folder and sources. The first line
# is "source<TAB>" and the checkout's top, so a graph of another checkout is told apart. The file
# is rewritten only when the graph changed.

# The list of a target's properties, empty where none is set; a link given from another folder's
# CMakeLists.txt is bracketed by markers naming that folder ("::@(id)" ... "::@"), which are
# no library.
function(trial_link_graph_field out target)
    set(values "")
    foreach(property IN LISTS ARGN)
        get_target_property(value ${target} ${property})
        if(value)
            if(property STREQUAL "LINK_FLAGS")
                separate_arguments(value NATIVE_COMMAND "${value}")
            endif()
            list(APPEND values ${value})
        endif()
    endforeach()
    list(FILTER values EXCLUDE REGEX "^::@")
    set(${out} "${values}" PARENT_SCOPE)
endfunction()

function(trial_write_link_graph)
    set(lines "source\t${CMAKE_SOURCE_DIR}\n")
    set(folders ${CMAKE_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(source_dir ${target} SOURCE_DIR)
            set(line "${target}\t${type}\t${source_dir}")
            if(type STREQUAL "UTILITY")
                trial_link_graph_field(sources ${target} SOURCES)
                string(APPEND line "\t${sources}\t\t\t\t\t\t")
            else()
                set(fields
                    "SOURCES INTERFACE_SOURCES"
                    "LINK_LIBRARIES" "INTERFACE_LINK_LIBRARIES"
                    "LINK_OPTIONS LINK_FLAGS" "INTERFACE_LINK_OPTIONS"
                    "INCLUDE_DIRECTORIES"
                    "INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES")
                if(type STREQUAL "INTERFACE_LIBRARY")
                    # An interface library is linked by nothing itself; CMake refuses to read
                    # its non-interface link properties before 3.19 and holds none after.
                    set(fields
                        "SOURCES INTERFACE_SOURCES" "" "INTERFACE_LINK_LIBRARIES"
                        "" "INTERFACE_LINK_OPTIONS" "INCLUDE_DIRECTORIES"
                        "INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES")
                endif()
                foreach(properties IN LISTS fields)
                    separate_arguments(properties UNIX_COMMAND "${properties}")
                    trial_link_graph_field(values ${target} ${properties})
                    string(APPEND line "\t${values}")
                endforeach()
            endif()
            string(APPEND lines "${line}\n")
        endforeach()
        get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${below})
    endwhile()
    set(graph ${CMAKE_BINARY_DIR}/trial-links.txt)
    if(EXISTS ${graph})
        file(READ ${graph} before)
        if(before STREQUAL lines)
            return()
        endif()
    endif()
    file(WRITE ${graph} "${lines}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL trial_write_link_graph)
