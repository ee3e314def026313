# Build helpers shared by every folder.

# velmoran_library(NAME FOLDER DEPS...): a static library of FOLDER/*.cpp.
# A folder with no sources yet becomes an interface library that passes its dependencies on,
# so the chain of libraries stays whole while subsystems are still to come.
function(velmoran_library name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# velmoran_test_suite(FOLDER [GUI] LIBS...): one GoogleTest executable of tests/FOLDER/*.cpp,
# each test discovered by CTest and run in a fresh data and config folder (tests/support/TestMain.cpp).
function(velmoran_test_suite folder)
    cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(target test_${folder})
    add_executable(${target} ${sources})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE test_main_gui)
    else()
        target_link_libraries(${target} PRIVATE test_main)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_UNPARSED_ARGUMENTS} test_support GTest::gmock)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy" TIMEOUT 300)
endfunction()
