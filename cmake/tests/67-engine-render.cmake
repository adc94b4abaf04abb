# The tests and the benchmark lay out the sample books with their stylesheets.
if(TARGET test_engine_render)
  target_link_libraries(test_engine_render PRIVATE sgml_catalog)
  add_dependencies(test_engine_render bookc sample_styles)
endif()
if(TARGET bench_render)
  add_dependencies(bench_render bookc sample_styles)
endif()
