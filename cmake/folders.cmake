# One static library per source folder. A folder links only the folders it may use, and the include
# check below rejects an #include of a folder outside that set (the folders reachable through its links).

set(TANK_ALL_FOLDERS "")

# tank_folder(<dir> [USES <dir>...] [LIBS <target>...])
function(tank_folder dir)
    cmake_parse_arguments(ARG "" "" "USES;LIBS" ${ARGN})
    string(REPLACE "/" "_" name "${dir}")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    set(deps "")
    foreach(use ${ARG_USES})
        string(REPLACE "/" "_" dep "${use}")
        list(APPEND deps tank_${dep})
    endforeach()
    if(sources)
        add_library(tank_${name} STATIC ${sources})
        target_link_libraries(tank_${name} PUBLIC ${deps} ${ARG_LIBS})
        target_include_directories(tank_${name} PUBLIC ${CMAKE_SOURCE_DIR})
        add_dependencies(tank_${name} tank_include_check)
    else()
        add_library(tank_${name} INTERFACE)
        target_link_libraries(tank_${name} INTERFACE ${deps} ${ARG_LIBS})
        target_include_directories(tank_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    endif()
    # What this folder may include: itself and everything its uses may include.
    set(reach ${dir})
    foreach(use ${ARG_USES})
        if(NOT DEFINED TANK_REACH_${use})
            message(FATAL_ERROR "folder ${dir} uses ${use}, which is not declared before it")
        endif()
        list(APPEND reach ${TANK_REACH_${use}})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set(TANK_REACH_${dir} ${reach} CACHE INTERNAL "")
    set(TANK_ALL_FOLDERS ${TANK_ALL_FOLDERS} ${dir} PARENT_SCOPE)
endfunction()

# Writes the declared graph for the include check, and runs the check whenever a source changes.
function(tank_include_check_target)
    set(graph "")
    foreach(dir ${TANK_ALL_FOLDERS})
        string(APPEND graph "${dir}=${TANK_REACH_${dir}}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/folder_graph.txt "${graph}")
    set(all "")
    foreach(dir ${TANK_ALL_FOLDERS})
        file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.hpp)
        list(APPEND all ${files})
    endforeach()
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/include_check.stamp
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DGRAPH=${CMAKE_BINARY_DIR}/folder_graph.txt
                -DSTAMP=${CMAKE_BINARY_DIR}/include_check.stamp -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
        DEPENDS ${all} ${CMAKE_BINARY_DIR}/folder_graph.txt ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
        COMMENT "Checking that every folder includes only the folders it may use"
        VERBATIM)
    add_custom_target(tank_include_check ALL DEPENDS ${CMAKE_BINARY_DIR}/include_check.stamp)
endfunction()
