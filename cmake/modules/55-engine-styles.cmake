# Stylesheets: named styles read from sheet files, resolved per element of a compiled book, with
# script-valued fields evaluated by the script interpreter.
vordix_module(engine_styles DIRS jqr/styles jqr/include USES engine_base engine_sgml engine_book engine_script)
vordix_fence_tests(engine_styles jqr/include/styles.h)

# The tests compile small books and resolve the sample books against the sample stylesheets.
if(TARGET test_jqr_styles)
  target_link_libraries(test_jqr_styles PRIVATE sgml_catalog)
  add_dependencies(test_jqr_styles bookc sample_books)
endif()
