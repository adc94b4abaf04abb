# The CGM benchmark translates its metafile to PostScript with cgm2eps, and so do the tests
# that look at where the writer puts shapes and text.
if(TARGET bench_cgm)
  add_dependencies(bench_cgm cgm2eps)
endif()
add_dependencies(test_cgmlib_eps cgm2eps)
# The table of readers runs cgm2eps and cgmdump on a picture that is no file.
if(TARGET test_vordix_readers)
  add_dependencies(test_vordix_readers cgm2eps cgmdump)
endif()
