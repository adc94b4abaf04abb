# The tests compare the library's hits with the query tool's on the same books, and
# compile small books of their own; one reads the program's sample library.
if(TARGET test_locations_books)
  add_dependencies(test_locations_books test_library sample_books idxquery bookc)
endif()
