# The tests show a sample book in the frame and run queries on its index.
if(TARGET test_jqr_ftwin)
  add_dependencies(test_jqr_ftwin bookc sample_styles)
endif()
