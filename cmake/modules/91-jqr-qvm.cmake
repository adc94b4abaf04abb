# The engine interface: contexts, errors and options, registries, lookups, style-sheet loading,
# plug-ins, books, queries, views and toc views, the built-in link, launch, reveal and figure
# objects, graphics and printing. Its one public header is jqr/include/qvm.h;
# callers outside the engine go through it alone.
vordix_module(jqr_qvm DIRS jqr/qvm
  USES jqr_menus jqr_browser jqr_toc jqr_bkchild engine_styles engine_script engine_qnb
  engine_annot jqr_printer engine_print jqr_raster jqr_rwin jqr_cgm
  LIBS vordix_motif UI)

# The tests open the sample books and load a plug-in of their own.
if(TARGET test_jqr_qvm)
  add_dependencies(test_jqr_qvm bookc sample_styles idxquery)
  foreach(src IN LISTS VORDIX_TEST_PLUGINS)
    get_filename_component(name ${src} NAME_WE)
    add_dependencies(test_jqr_qvm test_plugin_${name})
  endforeach()
endif()

# The benchmark queries the sample books.
if(TARGET bench_qvm)
  add_dependencies(bench_qvm bookc sample_styles)
endif()

# The view tests show the sample books and print them with the staged font metrics.
if(TARGET test_jqr_qvmview)
  add_dependencies(test_jqr_qvmview bookc sample_styles ps_dir)
endif()
