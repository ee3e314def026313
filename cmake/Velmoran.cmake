# Build helpers shared by every folder.

# velmoran_library(NAME FOLDER): a static library of FOLDER/*.cpp, added to the engine when it has sources.
# The engine's subsystems call each other both ways, so they are linked as one group (velmoran_engine).
function(velmoran_library name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC platform)
        set_property(GLOBAL APPEND PROPERTY VELMORAN_ENGINE_LIBRARIES ${name})
    endif()
endfunction()

# velmoran_engine(): the interface target `engine` that links every engine library as one group.
function(velmoran_engine)
    get_property(libraries GLOBAL PROPERTY VELMORAN_ENGINE_LIBRARIES)
    list(JOIN libraries "," joined)
    add_library(engine INTERFACE)
    target_link_libraries(engine INTERFACE "$<LINK_GROUP:RESCAN,${joined}>" platform)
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
        PROPERTIES TIMEOUT 300)
endfunction()
