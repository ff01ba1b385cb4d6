# Shared helpers for the project's targets, tests and benchmarks.

set(QUIRA_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# quira_library(NAME SOURCES ... [DEPS ...] [SHARED])
function(quira_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUIRA_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# quira_test(NAME SOURCES ... [DEPS ...] [LABELS ...])
# LABELS "dbengine": the binary's tests also run in the server pass of scripts/test.
# Tests run with no display and under the C locale, so that nothing depends on the machine's settings.
function(quira_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUIRA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock quira_test_main)
  set(labels_arg)
  if(ARG_LABELS)
    set(labels_arg PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  # The environment (offscreen platform, C locale, source folder) is set by the shared test main:
  # test discovery keeps only the first entry of an ENVIRONMENT list.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ${labels_arg})
endfunction()

# quira_benchmark(NAME SOURCES ... [DEPS ...]): built with the project, run by hand (see bench/RESULTS.md).
function(quira_benchmark name)
  if(NOT QUIRA_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUIRA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

include(GoogleTest)
