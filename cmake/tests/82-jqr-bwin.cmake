# The tests run queries over the compiled sample library.
if(TARGET test_jqr_bwin)
  add_dependencies(test_jqr_bwin bookc sample_books brevia_library)
endif()
