# The tests compile small books and resolve the sample books against the sample stylesheets.
if(TARGET test_engine_styles)
  target_link_libraries(test_engine_styles PRIVATE sgml_catalog)
  add_dependencies(test_engine_styles bookc sample_styles)
endif()

# The benchmark resolves the sample books' styles.
if(TARGET bench_styles)
  add_dependencies(bench_styles sample_styles)
endif()
# The sample sheets' icons are read as X bitmaps by the tests.
target_link_libraries(test_engine_styles PRIVATE PkgConfig::VORDIX_X11)
