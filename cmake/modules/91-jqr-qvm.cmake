# The engine interface: contexts, errors and options, registries, lookups, style-sheet loading,
# plug-ins, books, queries, views and toc views, the built-in link, launch, reveal, figure and
# note objects, annotations and histories with their windows, graphics and printing. Its one
# public header is jqr/qvm/qvm.h; callers outside the engine go through it alone.
vordix_module(jqr_qvm DIRS jqr/qvm
  USES jqr_menus jqr_browser jqr_toc jqr_bkchild engine_styles engine_script engine_qnb
  engine_annot jqr_printer engine_print jqr_raster jqr_rwin jqr_cgm jqr_awin jqr_hwin jqr_bwin
  jqr_qvxwin
  LIBS vordix_motif UI)
