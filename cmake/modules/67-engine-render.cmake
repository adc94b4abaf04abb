# The element renderer: lays out book elements with their resolved styles through client
# callbacks only, so it needs neither X nor a display.
vordix_module(engine_render DIRS engine/render USES engine_styles engine_book)
vordix_fence_tests(engine_render engine/render/Render.h)

# The tests and the benchmark lay out the sample books with their stylesheets.
if(TARGET test_engine_render)
  target_link_libraries(test_engine_render PRIVATE sgml_catalog)
  add_dependencies(test_engine_render bookc sample_styles)
endif()
if(TARGET bench_render)
  add_dependencies(bench_render bookc sample_styles)
endif()
