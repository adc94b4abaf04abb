# The printer: lays book elements, free texts and single pictures out onto PostScript pages
# through its own renderer callbacks, with page-overflow re-layout, inline objects, headers
# and footers.
vordix_module(jqr_printer DIRS jqr/printer
  USES engine_render jqr_eqn jqr_cgm jqr_toolkit engine_print engine_image engine_styles engine_book UI)

# The tests print the sample books and look at the jobs through Ghostscript.
if(TARGET test_jqr_printer)
  target_link_libraries(test_jqr_printer PRIVATE sgml_catalog)
  add_dependencies(test_jqr_printer bookc sample_styles sample_books ps_dir)
endif()
