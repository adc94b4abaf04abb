# The tests compare the library's hits with the query tool's on the same books, and
# compile small books of their own; one reads the program's sample library.
if(TARGET test_locations_books)
  add_dependencies(test_locations_books test_library sample_books idxquery bookc)
endif()

# A program of a user's that derives the engine's error relay, linked against the library alone.
if(TARGET test_locations_books)
  add_executable(books_derived_relay ${CMAKE_SOURCE_DIR}/tests/fixtures/books/hosts/derived_relay.cpp)
  target_link_libraries(books_derived_relay PRIVATE vordix)
  add_dependencies(test_locations_books books_derived_relay)
endif()
