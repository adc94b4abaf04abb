# The document view: a book's elements laid out by the renderer into a scrolled window, with
# layout records for repainting, scrolling and the owner's geometry queries.
vordix_module(jqr_browser DIRS jqr/browser
  USES jqr_widgets engine_render jqr_raster jqr_eqn jqr_cgm engine_annot engine_index
  LIBS vordix_motif UI)

# The tests and the benchmark show the sample books with their stylesheets.
if(TARGET test_jqr_browser)
  add_dependencies(test_jqr_browser bookc sample_styles)
  # An inline equation test has the book compiler typeset its markup with jqrtex.
  add_dependencies(test_jqr_browser jqrtex)
endif()
if(TARGET bench_browser)
  add_dependencies(bench_browser bookc sample_styles)
endif()
# The benchmark starts its own X server through the tests' support.
if(TARGET bench_browser)
  target_link_libraries(bench_browser PRIVATE vordix_test_support vordix_motif)
endif()
