# The engine's toolkit, first layer: the display context with its settings, help hook and
# caches, colours, drawing, fonts and the font map.
vordix_module(jqr_toolkit
  DIRS jqr/pg jqr/pcolors jqr/pdraw jqr/pfonts jqr/fontmap
  USES engine_base engine_sgml
  LIBS vordix_motif
  UI)
