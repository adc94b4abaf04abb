# The index tests build indexes of the sample books with the book compiler.
if(TARGET test_engine_index)
  add_dependencies(test_engine_index bookc sample_books)
endif()
# bench_index runs the book compiler, and Xapian in its own process beside it.
if(TARGET bench_index)
  add_dependencies(bench_index bookc)
  pkg_check_modules(XAPIAN REQUIRED IMPORTED_TARGET xapian-core)
  target_link_libraries(bench_index PRIVATE PkgConfig::XAPIAN)
endif()

# The query tests compile their books with the book compiler, through the book tests' fixture,
# and read the sample books.
if(TARGET test_engine_index_query)
  add_dependencies(test_engine_index_query bookc sample_books)
  target_link_libraries(test_engine_index_query PRIVATE sgml_catalog)
endif()
