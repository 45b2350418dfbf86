# korimba_export_headers(TARGET [header...])
# Headers are included as "area/Name.h". Instead of one include path for the
# whole source tree, every target gets a folder of its own in the build tree
# holding a link to each of its headers, and only that folder goes on the
# include path: for whoever links a library (an interface library's users
# alone), for an executable only itself. A header of a target that is not
# linked is then not found. The header beside each of the target's sources
# (Name.h for Name.cpp) is exported without being named, unless a target
# defined before (an interface target) exports it; header-only files are
# named here. Each header
# has one owner. tools/check_includes.py checks what the include path cannot
# see: headers reached by a relative path or from the including file's folder.
set(KORIMBA_HEADER_LINKS ${CMAKE_BINARY_DIR}/headers)
# Links of headers dropped from the lists since the last configure go too.
file(REMOVE_RECURSE ${KORIMBA_HEADER_LINKS})

function(korimba_export_headers target)
    get_target_property(type ${target} TYPE)
    get_target_property(target_dir ${target} SOURCE_DIR)
    set(named ${ARGN})
    set(beside)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\.cpp$")
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir})
                cmake_path(REPLACE_EXTENSION source .h OUTPUT_VARIABLE header)
                if(EXISTS ${header})
                    list(APPEND beside ${header})
                endif()
            endif()
        endforeach()
    endif()

    set(links ${KORIMBA_HEADER_LINKS}/${target})
    foreach(header IN LISTS named)
        korimba_link_header(${target} ${header} ${links} NAMED)
    endforeach()
    foreach(header IN LISTS beside)
        korimba_link_header(${target} ${header} ${links} BESIDE)
    endforeach()

    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${links})
    elseif(type STREQUAL "EXECUTABLE")
        target_include_directories(${target} PRIVATE ${links})
    else()
        target_include_directories(${target} PUBLIC ${links})
    endif()
endfunction()

function(korimba_link_header target header links how)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE relative)
    get_property(owner GLOBAL PROPERTY KORIMBA_HEADER_OWNER_${relative})
    if(owner AND how STREQUAL "BESIDE")
        return()
    elseif(owner)
        message(FATAL_ERROR "${relative} is exported by both ${owner} and ${target}")
    elseif(NOT EXISTS ${header})
        message(FATAL_ERROR "${target} exports ${relative}, which does not exist")
    endif()
    set_property(GLOBAL PROPERTY KORIMBA_HEADER_OWNER_${relative} ${target})
    cmake_path(GET relative PARENT_PATH folder)
    file(MAKE_DIRECTORY ${links}/${folder})
    file(CREATE_LINK ${header} ${links}/${relative} SYMBOLIC)
endfunction()
