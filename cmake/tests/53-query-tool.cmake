# bench_query runs Xapian in the same process as the peer over the same text.
if(TARGET bench_query)
  pkg_check_modules(XAPIAN REQUIRED IMPORTED_TARGET xapian-core)
  target_link_libraries(bench_query PRIVATE PkgConfig::XAPIAN)
  target_include_directories(bench_query PRIVATE ${CMAKE_SOURCE_DIR})
  add_dependencies(bench_query bookc)
endif()
# The query tests run idxquery.
if(TARGET test_engine_index_query)
  add_dependencies(test_engine_index_query idxquery)
endif()
