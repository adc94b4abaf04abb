# The CGM benchmark translates its metafile to PostScript with cgm2eps.
if(TARGET bench_cgm)
  add_dependencies(bench_cgm cgm2eps)
endif()
