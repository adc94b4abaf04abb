# Helpers that let each subsystem live in its own folder without edits to the top-level list.

# Adds every C and C++ source below the given folders (recursively) to TARGET and puts every
# folder that holds a header on the include path.
function(vordix_library_dirs target)
  foreach(dir IN LISTS ARGN)
    set(root ${CMAKE_SOURCE_DIR}/${dir})
    if(NOT EXISTS ${root})
      continue()
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
    # Programs keep their own sources: main files, tools, and the monitor daemon.
    list(FILTER srcs EXCLUDE REGEX "/main\\.(c|cpp)$|/tools?/|/platform/famd/")
    target_sources(${target} PRIVATE ${srcs})
    file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${root}/*.h)
    set(incs ${root})
    foreach(h IN LISTS hdrs)
      get_filename_component(d ${h} DIRECTORY)
      list(APPEND incs ${d})
    endforeach()
    list(REMOVE_DUPLICATES incs)
    target_include_directories(${target} PUBLIC ${incs})
  endforeach()
endfunction()

# One GoogleTest executable per folder under tests/ (test_<folder>, nested folders joined
# with '_'), built from every test source in it and registered with CTest. The helpers in
# tests/support are no test program: they are built once into a static library that every
# test program links (a program takes from it only what it uses).
function(vordix_test_dirs)
  file(GLOB supsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(vordix_test_support STATIC ${supsrcs})
  target_link_libraries(vordix_test_support PUBLIC vordix GTest::gtest)
  target_include_directories(vordix_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  set(dirs "")
  foreach(f IN LISTS tsrcs)
    get_filename_component(d ${f} DIRECTORY)
    if(NOT d MATCHES "/fixtures" AND NOT d STREQUAL "${CMAKE_SOURCE_DIR}/tests/support")
      list(APPEND dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE vordix_test_support vordix GTest::gtest_main GTest::gmock)
    # Tests of the program's own classes link the program's class library too.
    if(rel MATCHES "^vordix" AND TARGET vordix_app)
      target_link_libraries(${name} PRIVATE vordix_app)
    endif()
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
      VORDIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VORDIX_BINARY_DIR="${CMAKE_BINARY_DIR}"
      VORDIX_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
    # Programs whose tests map windows and read back what they draw get an X server of their
    # own, so that other tests' windows never cover theirs; the rest share the one that
    # scripts/test starts.
    if(rel MATCHES "^(platform/wf|platform/fy|vordix)")
      set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/with-x)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# Every bench/bench_*.cpp becomes a Google Benchmark program of the same name.
function(vordix_benchmarks)
  file(GLOB bsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_*.cpp)
  foreach(f IN LISTS bsrcs)
    get_filename_component(name ${f} NAME_WE)
    add_executable(${name} ${f})
    target_link_libraries(${name} PRIVATE vordix benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE VORDIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()
