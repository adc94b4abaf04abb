# idxquery: runs a full-text query on a compiled book's index and prints the hits.
add_executable(idxquery ${CMAKE_SOURCE_DIR}/tools/idxquery/main.cpp)
target_link_libraries(idxquery PRIVATE vordix vordix_build_paths)
target_include_directories(idxquery PRIVATE ${CMAKE_SOURCE_DIR})
install(TARGETS idxquery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# bench_query runs Xapian in the same process as the peer over the same text.
if(TARGET bench_query)
  pkg_check_modules(XAPIAN REQUIRED IMPORTED_TARGET xapian-core)
  target_link_libraries(bench_query PRIVATE PkgConfig::XAPIAN)
  target_include_directories(bench_query PRIVATE ${CMAKE_SOURCE_DIR})
  add_dependencies(bench_query bookc)
endif()
if(TARGET test_engine_index_query)
  add_dependencies(test_engine_index_query idxquery)
endif()
