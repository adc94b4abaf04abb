# The book wrapper: the library of online books, its bookshelves and books, the search-string
# parser, the library search and the engine error relay. It reaches the engine only through
# the engine interface's public header.
vordix_module(books DIRS locations/books USES jqr_qvm jmds wf UI)

# The library of two shelves that the tests search, compiled at build time.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/samples/library.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/books/test-library $<TARGET_FILE:bookc>
          ${CMAKE_BINARY_DIR}/samples/library
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/samples/library.stamp
  DEPENDS bookc ${CMAKE_SOURCE_DIR}/scripts/books/test-library
          ${CMAKE_SOURCE_DIR}/scripts/books/compile-functions
  COMMENT "Compiling the test library of two bookshelves")
add_custom_target(test_library DEPENDS ${CMAKE_BINARY_DIR}/samples/library.stamp)
