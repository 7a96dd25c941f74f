# CMake's model of the build through its file API, which the checks trial_room_includes and
# trial_watchdog_check read: the codemodel (version 2), whose query cmake/StructureCheck.cmake puts
# in the build folder. CMake 3.25 reads the queries when a configuration starts, so it answers
# the query written by the first configuration of a build folder from the next one on: when it has
# not answered yet, the build folder is configured once more with the CMake running this.
#   cmake -DBUILD=<build folder> -P BuildModel.cmake
# configures it once more when needed, before the two checks (the test trial_build_model, their
# fixture, so that they do not configure it at once).
cmake_policy(VERSION 3.25)

# trial_build_model(<build folder> <reply var> <model var>): the folder of CMake's answer and the
# codemodel's text, the build folder configured once more first when CMake has not answered (the
# query written first when the build has none).
function(trial_build_model build replyVar modelVar)
    set(reply ${build}/.cmake/api/v1/reply)
    file(GLOB indexes ${reply}/index-*.json)
    if(NOT indexes)
        set(query ${build}/.cmake/api/v1/query/codemodel-v2)
        if(NOT EXISTS ${query})
            file(WRITE ${query} "")
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} ${build} RESULT_VARIABLE rc
                        OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "${build}: configured once more for CMake to answer the query of "
                                "its file API, but ${CMAKE_COMMAND} failed: ${out}")
        endif()
        file(GLOB indexes ${reply}/index-*.json)
        if(NOT indexes)
            message(FATAL_ERROR "${reply}: CMake's file API has not answered")
        endif()
    endif()
    list(SORT indexes)
    list(GET indexes -1 index)
    file(READ ${index} text)
    string(JSON answer ERROR_VARIABLE noAnswer GET "${text}" reply codemodel-v2 jsonFile)
    if(noAnswer)
        message(FATAL_ERROR "${index}: CMake's file API gives no codemodel (${noAnswer})")
    endif()
    file(READ ${reply}/${answer} model)
    set(${replyVar} ${reply} PARENT_SCOPE)
    set(${modelVar} "${model}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    trial_build_model(${BUILD} reply model)
    message(STATUS "CMake's file API has answered in ${reply}")
endif()
