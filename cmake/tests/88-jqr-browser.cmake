# The tests and the benchmark show the sample books with their stylesheets.
if(TARGET test_jqr_browser)
  add_dependencies(test_jqr_browser bookc sample_styles)
  # An inline equation test has the book compiler typeset its markup with jqrtex.
  add_dependencies(test_jqr_browser jqrtex)
  # Pictures with text are drawn with the outline fonts of the build tree's data directory.
  add_dependencies(test_jqr_browser engine_data_dir)
endif()
if(TARGET bench_browser)
  add_dependencies(bench_browser bookc sample_styles)
endif()
# The benchmark starts its own X server through the tests' support.
if(TARGET bench_browser)
  target_link_libraries(bench_browser PRIVATE vordix_test_support vordix_motif)
endif()
