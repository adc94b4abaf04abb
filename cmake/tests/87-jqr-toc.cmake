# The tests show the sample books' outlines.
if(TARGET test_jqr_toc)
  target_link_libraries(test_jqr_toc PRIVATE sgml_catalog)
  add_dependencies(test_jqr_toc bookc sample_styles)
endif()
