# The book tests and bench_books run the built compiler.
add_dependencies(test_engine_book bookc sample_books idxquery markvet)
if(TARGET bench_books)
  add_dependencies(bench_books bookc)
endif()

# A manual a user added to the sample online-book library outlives the library made again.
add_test(NAME kept_books
  COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/kept_books_test.py ${CMAKE_SOURCE_DIR}
  $<TARGET_FILE:bookc> $<TARGET_FILE:idxquery>)
