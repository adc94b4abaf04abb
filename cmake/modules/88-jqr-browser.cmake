# The document view: a book's elements laid out by the renderer into a scrolled window, with
# layout records for repainting, scrolling and the owner's geometry queries.
vordix_module(jqr_browser DIRS jqr/browser
  USES jqr_widgets engine_render jqr_raster jqr_eqn jqr_cgm engine_annot engine_index
  LIBS vordix_motif UI)
