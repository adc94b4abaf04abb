# The CGM benchmark translates its metafile to PostScript with cgm2eps, and so do the tests
# that look at where the writer puts shapes and text.
if(TARGET bench_cgm)
  add_dependencies(bench_cgm cgm2eps)
endif()
add_dependencies(test_cgmlib_eps cgm2eps)
