# The element renderer: lays out book elements with their resolved styles through client
# callbacks only, so it needs neither X nor a display.
vordix_module(jqr_render DIRS jqr/render USES engine_styles engine_book)
vordix_fence_tests(jqr_render jqr/render/Render.h)

# The tests and the benchmark lay out the sample books with their stylesheets.
if(TARGET test_jqr_render)
  target_link_libraries(test_jqr_render PRIVATE sgml_catalog)
  add_dependencies(test_jqr_render bookc sample_styles)
endif()
if(TARGET bench_render)
  add_dependencies(bench_render bookc sample_styles)
endif()
