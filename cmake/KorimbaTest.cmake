# korimba_add_test(NAME SOURCES src... LIBS lib...)
# A GoogleTest executable whose cases CTest lists one by one. Every case runs
# headless: Qt on its offscreen platform, SDL on its dummy audio driver (SDL
# never picks that one by itself).
function(korimba_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy"
            TIMEOUT 120)
endfunction()
