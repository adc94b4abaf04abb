# The tests print the sample books and look at the jobs through Ghostscript.
if(TARGET test_jqr_printer)
  target_link_libraries(test_jqr_printer PRIVATE sgml_catalog)
  add_dependencies(test_jqr_printer bookc sample_styles sample_books ps_dir)
endif()
