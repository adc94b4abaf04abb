# bookc, the book compiler (compile, virtual, dump, index, collection).
file(GLOB BOOKC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/bookc/*.cpp)
list(REMOVE_ITEM BOOKC_SOURCES ${CMAKE_SOURCE_DIR}/tools/bookc/SgmlCatalog.cpp
     ${CMAKE_SOURCE_DIR}/tools/bookc/ReportStream.cpp)
add_executable(bookc ${BOOKC_SOURCES})
vordix_unity(bookc)
# The compiler shows nothing: it takes the engine's modules themselves rather than the library,
# whose thirty libraries (X and Motif among them) took a sixth of a compile's time to load.
vordix_link_modules(bookc engine_qnb)
target_link_libraries(bookc PRIVATE vordix_build_paths sgml_catalog)
target_include_directories(bookc PRIVATE ${CMAKE_SOURCE_DIR})
install(TARGETS bookc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The sample book library, compiled at build time (nothing compiled is kept in the tree).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/samples/books.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/books/sample-books $<TARGET_FILE:bookc>
          ${CMAKE_BINARY_DIR}/samples
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/samples/books.stamp
  DEPENDS bookc ${CMAKE_SOURCE_DIR}/scripts/books/sample-books
          ${CMAKE_SOURCE_DIR}/scripts/books/compile-functions
  COMMENT "Compiling the sample books")
add_custom_target(sample_books ALL DEPENDS ${CMAKE_BINARY_DIR}/samples/books.stamp)
install(DIRECTORY ${CMAKE_BINARY_DIR}/samples/books DESTINATION ${CMAKE_INSTALL_DATADIR}/vordix
        OPTIONAL)
