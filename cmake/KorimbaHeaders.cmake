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

# korimba_write_link_table(FILE)
# Writes each target's direct links for tools/check_includes.py, two lines a
# target: "TARGET links ..." (what its own files may include) and "TARGET
# usage ..." (what its headers may include: the PUBLIC and INTERFACE links,
# the ones its users get on their include path too). Call it last, after
# every link line.
function(korimba_write_link_table file)
    korimba_targets_under(${PROJECT_SOURCE_DIR} targets)
    set(table "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
        if(type STREQUAL "INTERFACE_LIBRARY")
            set(links ${usage})
        else()
            get_target_property(links ${target} LINK_LIBRARIES)
        endif()
        korimba_link_names("${links}" links)
        korimba_link_names("${usage}" usage)
        string(APPEND table "${target} links ${links}\n${target} usage ${usage}\n")
    endforeach()
    file(WRITE ${file} "${table}")
endfunction()

# The targets of a folder and of the folders below it.
function(korimba_targets_under folder out)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(below IN LISTS folders)
        korimba_targets_under(${below} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The names in a link list, space separated: without the marks of links made
# in another folder, and without the links a static library's users only
# link ($<LINK_ONLY:...>, its PRIVATE ones).
function(korimba_link_names items out)
    set(names "")
    foreach(item IN LISTS items)
        if(item MATCHES "^::@" OR item MATCHES "^\\$<LINK_ONLY:" OR item MATCHES "-NOTFOUND$")
            continue()
        endif()
        string(APPEND names " ${item}")
    endforeach()
    string(STRIP "${names}" names)
    set(${out} "${names}" PARENT_SCOPE)
endfunction()
