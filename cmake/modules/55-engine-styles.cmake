# Stylesheets: named styles read from sheet files, resolved per element of a compiled book, with
# script-valued fields evaluated by the script interpreter.
vordix_module(engine_styles DIRS engine/styles USES engine_base engine_sgml engine_book engine_script)

# The sample books get the stylesheets of their document types once they are compiled.
file(GLOB SAMPLE_SHEETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/jqr/styles/*/*
     ${CMAKE_SOURCE_DIR}/data/jqr/styles/doctypes.txt)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/samples/styles.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/books/sample-styles $<TARGET_FILE:bookc>
          ${CMAKE_BINARY_DIR}/samples ${CMAKE_SOURCE_DIR}/data/jqr/styles
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/samples/styles.stamp
  DEPENDS ${CMAKE_BINARY_DIR}/samples/books.stamp ${SAMPLE_SHEETS}
          ${CMAKE_SOURCE_DIR}/scripts/books/sample-styles
  COMMENT "Giving the sample books their stylesheets")
add_custom_target(sample_styles ALL DEPENDS ${CMAKE_BINARY_DIR}/samples/styles.stamp)
add_dependencies(sample_styles sample_books)
