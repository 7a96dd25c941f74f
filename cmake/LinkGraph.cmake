# The build's link graph, written at the end of every configuration into trial-links.txt in the
# build folder for scripts/check-includes, which holds each library and program to what its row of
# ARCHITECTURE.md may use. One line per target of the checkout (imported targets are not listed:
# they appear only as what a target links), five fields separated by tabs:
#   name, type, the folder whose CMakeLists.txt made it, its sources (;-separated), what it links
#   directly (;-separated: LINK_LIBRARIES, for an interface library INTERFACE_LINK_LIBRARIES).
# The first line is "source<TAB>" and the checkout's top, so a graph of another checkout is told
# apart. The file is rewritten only when the graph changed.

function(trial_write_link_graph)
    set(lines "source\t${CMAKE_SOURCE_DIR}\n")
    set(folders ${CMAKE_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(source_dir ${target} SOURCE_DIR)
            get_target_property(sources ${target} SOURCES)
            if(NOT sources)
                set(sources "")
            endif()
            if(type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
            elseif(type STREQUAL "UTILITY")
                set(links "")
            else()
                get_target_property(links ${target} LINK_LIBRARIES)
            endif()
            if(NOT links)
                set(links "")
            endif()
            # A link given from another folder's CMakeLists.txt is bracketed by markers naming
            # that folder ("::@(id)" ... "::@"); they are no library.
            list(FILTER links EXCLUDE REGEX "^::@")
            string(APPEND lines "${target}\t${type}\t${source_dir}\t${sources}\t${links}\n")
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
