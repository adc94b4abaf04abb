# Compiled books and the SGML loader, with the book compiler bookc (compile, virtual, dump).
# The book tests and bench_books run the built compiler.
vordix_module(engine_book DIRS engine/book USES engine_base engine_sgml)
vordix_fence_tests(engine_book engine/book/et.h)

# The SGML Open catalogue reader finds the DTDs of real documents for bookc and for the
# tokenizer's and loader's tests and benchmark, which read the same documents.
add_library(sgml_catalog STATIC ${CMAKE_SOURCE_DIR}/tools/bookc/SgmlCatalog.cpp)
vordix_stage_headers(sgml_catalog sgml_catalog PUBLIC tools/bookc/SgmlCatalog.h)
foreach(user IN ITEMS test_engine test_engine_book test_engine_annot bench_tokenizer)
  if(TARGET ${user})
    target_link_libraries(${user} PRIVATE sgml_catalog)
  endif()
endforeach()

file(GLOB BOOKC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/bookc/*.cpp)
list(REMOVE_ITEM BOOKC_SOURCES ${CMAKE_SOURCE_DIR}/tools/bookc/SgmlCatalog.cpp)
add_executable(bookc ${BOOKC_SOURCES})
target_link_libraries(bookc PRIVATE vordix vordix_build_paths sgml_catalog)
target_include_directories(bookc PRIVATE ${CMAKE_SOURCE_DIR})
install(TARGETS bookc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
add_dependencies(test_engine_book bookc)
if(TARGET bench_books)
  add_dependencies(bench_books bookc)
endif()

# The sample book library, compiled at build time (nothing compiled is kept in the tree).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/samples/books.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/books/sample-books $<TARGET_FILE:bookc>
          ${CMAKE_BINARY_DIR}/samples
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/samples/books.stamp
  DEPENDS bookc ${CMAKE_SOURCE_DIR}/scripts/books/sample-books
  COMMENT "Compiling the sample books")
add_custom_target(sample_books ALL DEPENDS ${CMAKE_BINARY_DIR}/samples/books.stamp)
install(DIRECTORY ${CMAKE_BINARY_DIR}/samples/books DESTINATION ${CMAKE_INSTALL_DATADIR}/vordix
        OPTIONAL)
