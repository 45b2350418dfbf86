# korimba_add_test(NAME LABEL label SOURCES src... [HEADERS h...] LIBS lib...)
# A GoogleTest executable whose cases CTest lists one by one. Every case runs
# headless: Qt on its offscreen platform, SDL on its dummy audio driver (SDL
# never picks that one by itself). LABEL says what a case needs, so that a
# developer can run a part (`ctest -L unit`):
#   unit     logic in the process, no sound and no other process; seconds
#   engine   the real engine: decoding, its threads, its outputs
#   process  the program or helpers started as processes
#   desktop  the program on a virtual X display
# HEADERS are helper headers of this test alone.
set(KORIMBA_TEST_LABELS unit engine process desktop)

# Test code at -O0 and without debug information compiles about twice as fast
# (1.9 to 2.6 times per test file; -O0 alone 1.6 to 2.2); the program under
# test keeps the build type's flags. Debug a test in the ordinary build.
option(KORIMBA_TESTS_O0 "Compile the tests' own code without optimisation" OFF)

set(KORIMBA_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
if(KORIMBA_SANITIZERS STREQUAL "thread")
    set(suppressions ${PROJECT_SOURCE_DIR}/tools/tsan-suppressions.txt)
    list(APPEND KORIMBA_TEST_ENVIRONMENT
        "TSAN_OPTIONS=suppressions=${suppressions}:halt_on_error=1:second_deadlock_stack=1")
elseif(KORIMBA_SANITIZERS)
    set(suppressions ${PROJECT_SOURCE_DIR}/tools/sanitizer-suppressions.txt)
    list(APPEND KORIMBA_TEST_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${suppressions}:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

function(korimba_add_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;HEADERS;LIBS" ${ARGN})
    if(NOT ARG_LABEL IN_LIST KORIMBA_TEST_LABELS)
        message(FATAL_ERROR "${name}: LABEL is one of ${KORIMBA_TEST_LABELS}")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    korimba_export_headers(${name} ${ARG_HEADERS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    if(KORIMBA_TESTS_O0)
        target_compile_options(${name} PRIVATE -O0 -g0)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES
            LABELS ${ARG_LABEL}
            TIMEOUT 120)
    # gtest_discover_tests hands its properties on as one flat list, where
    # the variables of an environment come apart; so they are set on the
    # list of the discovered tests, after it is read.
    set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environment_script} "if(${name}_TESTS)\n"
        "    set_tests_properties(\${${name}_TESTS} PROPERTIES "
        "ENVIRONMENT [==[${KORIMBA_TEST_ENVIRONMENT}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()
