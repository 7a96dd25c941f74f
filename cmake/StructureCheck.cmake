# What scripts/check-includes (the test trial_room_includes) reads of the build besides the compile
# commands: CMake's own model of the build through its file API, and the outside libraries.
#
# The file API: a query for the codemodel (version 2) in the build folder, which CMake answers
# after every configuration into .cmake/api/v1/reply: each target's sources, compile groups
# (include folders, macros) and link command, with generator expressions evaluated as the build
# evaluates them. CMake 3.25 reads the queries when a configuration starts, so the query written
# by the first configuration of a build folder is answered from the next one on (the check
# configures the folder once more itself when it finds no answer).
if(NOT EXISTS ${CMAKE_BINARY_DIR}/.cmake/api/v1/query/codemodel-v2)
    file(WRITE ${CMAKE_BINARY_DIR}/.cmake/api/v1/query/codemodel-v2 "")
endif()

# The libraries the file API leaves out, the outside ones and the checkout's interface libraries:
# one line per imported target or interface library, its name, the file CMake links for it and
# what it hands on to what links it, written when the build is
# generated (generator expressions evaluated for the build's configuration) into
# trial-outside-libraries.txt in the build folder. The imported targets of find_package() are made
# global so that the top folder reads them (a pkg-config module's target stays its folder's: its
# libraries are read from the cache entries pkg_check_modules() fills, pkgcfg_lib_<prefix>_*).
#
# And what the file API gives for no static library, nor for what a library only hands on: for
# every library and program of the build, into trial-target-links.txt, one line with its name,
# type, the folder whose CMakeLists.txt made it, and, evaluated for the build's configuration, what
# it hands on to what links it (INTERFACE_LINK_LIBRARIES, which holds a static library's own links
# too, INTERFACE_LINK_LIBRARIES_DIRECT, INTERFACE_LINK_OPTIONS) and what it links itself
# (LINK_LIBRARIES), so that a library handing on what its row does not allow is refused where it
# is written, whatever links it.
set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)
function(trial_write_outside_libraries)
    set(lines "")
    set(interfaces "")
    set(folders ${CMAKE_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(imported DIRECTORY ${folder} PROPERTY IMPORTED_TARGETS)
        foreach(target IN LISTS imported)
            if(NOT TARGET ${target})
                set(handed "")
                if(target MATCHES "^PkgConfig::(.+)$")
                    get_cmake_property(entries CACHE_VARIABLES)
                    list(FILTER entries INCLUDE REGEX "^pkgcfg_lib_${CMAKE_MATCH_1}_")
                    foreach(entry IN LISTS entries)
                        list(APPEND handed "$CACHE{${entry}}")
                    endforeach()
                endif()
                string(APPEND lines "${target}\t\t${handed}\n")
                continue()
            endif()
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(STATIC|SHARED|UNKNOWN|INTERFACE)_LIBRARY$")
                continue()
            endif()
            set(file "")
            get_target_property(location ${target} IMPORTED_LOCATION)
            get_target_property(configurations ${target} IMPORTED_CONFIGURATIONS)
            if(NOT type STREQUAL "INTERFACE_LIBRARY" AND (location OR configurations))
                set(file "$<TARGET_LINKER_FILE:${target}>")
            endif()
            string(APPEND lines
                   "${target}\t${file}\t$<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>\n")
        endforeach()
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY")
                string(APPEND lines
                       "${target}\t\t$<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>\n")
            endif()
            if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$|^EXECUTABLE$")
                file(RELATIVE_PATH made ${CMAKE_SOURCE_DIR} ${folder})
                set(handed "\t${type}\t${made}")
                foreach(property INTERFACE_LINK_LIBRARIES INTERFACE_LINK_LIBRARIES_DIRECT
                                 INTERFACE_LINK_OPTIONS LINK_LIBRARIES)
                    string(APPEND handed "\t$<TARGET_GENEX_EVAL:${target},"
                           "$<TARGET_PROPERTY:${target},${property}>>")
                endforeach()
                string(APPEND interfaces "${target}${handed}\n")
            endif()
        endforeach()
        get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${below})
    endwhile()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/trial-outside-libraries.txt CONTENT "${lines}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/trial-target-links.txt CONTENT "${interfaces}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL trial_write_outside_libraries)
