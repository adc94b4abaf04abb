# The book tests and bench_books run the built compiler.
add_dependencies(test_engine_book bookc sample_books idxquery markvet)
if(TARGET bench_books)
  add_dependencies(bench_books bookc)
endif()
