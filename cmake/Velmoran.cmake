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

# A shard's time limit, a hang guard: on an idle machine every Debug shard with the sanitizers ends within a
# tenth of it, so that a machine busy with other work still passes, and a hang fails under the shard's
# name. A suite whose shards grow past that gets more shards (tests/CMakeLists.txt).
set(VELMORAN_SHARD_TIMEOUT 1200)

# velmoran_test_suite(FOLDER [GUI] [SHARDS N] LIBS...): one GoogleTest executable of tests/FOLDER/*.cpp,
# registered with CTest as N shards (FOLDER.1ofN ...), each a single process that runs every Nth test
# through GoogleTest's sharding; every test still runs in a fresh data and config folder
# (tests/support/TestMain.cpp). One test alone: build-test/tests/test_FOLDER --gtest_filter=Suite.Name
function(velmoran_test_suite folder)
    cmake_parse_arguments(ARG "GUI" "SHARDS" "" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    set(target test_${folder})
    add_executable(${target} ${sources})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE test_main_gui)
    else()
        target_link_libraries(${target} PRIVATE test_main)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_UNPARSED_ARGUMENTS} test_support GTest::gmock)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        set(name ${folder}.${number}of${ARG_SHARDS})
        add_test(NAME ${name} COMMAND ${target})
        # COST puts the suites with the most shards first on a fresh build, before CTest has timings.
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
            COST ${ARG_SHARDS}
            TIMEOUT ${VELMORAN_SHARD_TIMEOUT})
    endforeach()
endfunction()
