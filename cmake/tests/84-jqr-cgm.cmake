# The view's text reads the outline fonts of the build tree's engine data directory.
if(TARGET test_jqr_cgm)
  add_dependencies(test_jqr_cgm engine_data_dir)
endif()
