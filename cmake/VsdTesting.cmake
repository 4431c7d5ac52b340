# Helpers for tests, benchmarks and fuzz targets.
#
# vsd_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [FAMILY f]
#               [DEFINES <defs...>] [ENVIRONMENT <VAR=value...>]
#               [LABELS <labels...>] [THREADED])
#   A GoogleTest program registered with CTest, one CTest test per program
#   (the program reports its own cases). With FAMILY the program is compiled
#   on that family's settings. THREADED marks a program whose code runs
#   threads: the ThreadSanitizer tree (VSD_TSAN) builds only these (target
#   vsd_threaded_tests), and the
#   test tree registers a second run, <name>_tsan, of the program built in
#   VSD_TSAN_BINARY_DIR.
#
# vsd_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [FAMILY f]
#                [CORPUS <dir>] [OPTIONS <libFuzzer options...>])
#   In a clang tree (VSD_BUILD_FUZZERS) builds a libFuzzer target; in the
#   test tree registers a short smoke run of the target built in
#   VSD_FUZZ_BINARY_DIR, seeded from CORPUS, with OPTIONS (for example a
#   -malloc_limit_mb= below the run's memory limit).
#
# vsd_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>] [FAMILY f])
#   A Google Benchmark program; built, never run by CTest.

find_package(GTest QUIET)
find_package(Threads REQUIRED)

set(VSD_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the smoke test")

# The CTest resource lock of every test that installs the build tree: such
# tests run one at a time, so an install never meets another install of the
# same tree.
set(VSD_INSTALL_LOCK vsd_build_tree_install)

if(VSD_BUILD_FUZZERS AND NOT TARGET vsd_fuzzers)
  add_custom_target(vsd_fuzzers)
endif()
if(VSD_TSAN AND NOT TARGET vsd_threaded_tests)
  add_custom_target(vsd_threaded_tests)
endif()

function(vsd_add_gtest name)
  if(NOT VSD_BUILD_TESTS OR VSD_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADED" "FAMILY" "SOURCES;LIBS;DEFINES;ENVIRONMENT;LABELS" ${ARGN})
  set(exclude "")
  if(VSD_TSAN AND NOT ARG_THREADED)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_executable(${name} ${exclude} ${ARG_SOURCES})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  if(ARG_FAMILY)
    vsd_apply_family(${name} ${ARG_FAMILY})
  else()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main
                        Threads::Threads ${CMAKE_DL_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VSD_SOURCE_DIR=${PROJECT_SOURCE_DIR};VSD_BINARY_DIR=${CMAKE_BINARY_DIR};VSD_LIB_DIR=${CMAKE_BINARY_DIR}/lib;VSD_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};${ARG_ENVIRONMENT}"
    LABELS "unit;${ARG_LABELS}")
  if(VSD_TSAN AND ARG_THREADED)
    add_dependencies(vsd_threaded_tests ${name})
  elseif(ARG_THREADED AND VSD_TSAN_BINARY_DIR)
    add_test(NAME ${name}_tsan COMMAND ${VSD_TSAN_BINARY_DIR}/tests/${name}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}_tsan PROPERTIES
      ENVIRONMENT "VSD_SOURCE_DIR=${PROJECT_SOURCE_DIR};VSD_BINARY_DIR=${VSD_TSAN_BINARY_DIR};VSD_LIB_DIR=${VSD_TSAN_BINARY_DIR}/lib;VSD_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1;${ARG_ENVIRONMENT}"
      LABELS "tsan;${ARG_LABELS}" TIMEOUT 600)
  endif()
endfunction()

function(vsd_add_fuzzer name)
  cmake_parse_arguments(ARG "" "FAMILY;CORPUS" "SOURCES;LIBS;OPTIONS" ${ARGN})
  if(ARG_OPTIONS AND NOT ARG_CORPUS)
    message(FATAL_ERROR "vsd_add_fuzzer(${name}): OPTIONS need a CORPUS")
  endif()
  if(VSD_BUILD_FUZZERS)
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_FAMILY)
      vsd_apply_family(${name} ${ARG_FAMILY})
    else()
      target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${CMAKE_DL_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(vsd_fuzzers ${name})
  elseif(VSD_BUILD_TESTS AND VSD_FUZZ_BINARY_DIR)
    set(corpus "")
    if(ARG_CORPUS)
      get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE)
    endif()
    add_test(NAME ${name}_smoke
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/run-fuzzer.sh
              ${VSD_FUZZ_BINARY_DIR}/fuzz/${name} ${VSD_FUZZ_SECONDS} ${corpus} ${ARG_OPTIONS})
    set_tests_properties(${name}_smoke PROPERTIES LABELS "fuzz" TIMEOUT 300
      ENVIRONMENT "LD_LIBRARY_PATH=${VSD_FUZZ_BINARY_DIR}/lib")
  endif()
endfunction()

function(vsd_add_benchmark name)
  cmake_parse_arguments(ARG "" "FAMILY" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: ${name} not built")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_FAMILY)
    vsd_apply_family(${name} ${ARG_FAMILY})
  else()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main
                        Threads::Threads ${CMAKE_DL_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Adds every folder below <dir> that holds a CMakeLists.txt (those files
# do not add folders themselves), so parts can add their test folders
# without touching a shared list.
function(vsd_add_subtrees dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()
