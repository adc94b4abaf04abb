# The online-book source: its manager, locations, per-book location index, search and the
# request broker of the online-book viewer. It registers itself with the source registry.
vordix_module(brevia DIRS locations/brevia USES locations books media jqr_qvm jmds wf UI)

# The sample online-book library: the test library's two shelves under "KWB_bookshelves",
# compiled at build time; the navigator's sample configuration names it.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/samples/brevia.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/books/brevia-library $<TARGET_FILE:bookc>
          ${CMAKE_BINARY_DIR}/samples/brevia
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/samples/brevia.stamp
  DEPENDS bookc ${CMAKE_SOURCE_DIR}/scripts/books/brevia-library
          ${CMAKE_SOURCE_DIR}/scripts/books/test-library
          ${CMAKE_SOURCE_DIR}/scripts/books/keep-added-books
          ${CMAKE_SOURCE_DIR}/scripts/books/sample-glossary
          ${CMAKE_SOURCE_DIR}/scripts/books/sample-helpcards
          ${CMAKE_SOURCE_DIR}/scripts/books/sample-media
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/docbook/fulltext.v
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/linuxdoc/fulltext.v
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/glossary/fulltext.v
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/common/fulltext.v
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/common/sdata.v
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/common/toc.tv
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/docbook/toc.tv
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/linuxdoc/toc.tv
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/glossary/toc.tv
          ${CMAKE_SOURCE_DIR}/data/jqr/styles/doctypes.txt
          ${CMAKE_SOURCE_DIR}/scripts/books/sample-styles
          ${CMAKE_SOURCE_DIR}/scripts/books/compile-functions
  COMMENT "Compiling the sample online-book library")
add_custom_target(brevia_library ALL DEPENDS ${CMAKE_BINARY_DIR}/samples/brevia.stamp)
