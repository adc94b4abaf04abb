# The hashed record store and the full-text index of compiled books: index files, reading,
# the build with its flush log and merge, and the query side.
vordix_module(engine_index DIRS engine/index USES engine_base engine_book)
vordix_fence_tests(engine_index engine/index/ind.h)

# The index tests build indexes of the sample books with the book compiler.
if(TARGET test_engine_index)
  add_dependencies(test_engine_index bookc sample_books)
endif()
if(TARGET bench_index)
  add_dependencies(bench_index bookc)
endif()
