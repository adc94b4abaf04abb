# The table-of-contents view: a book's outline drawn through the element renderer, with hit
# counts of a full-text query.
vordix_module(jqr_toc DIRS jqr/toc USES jqr_widgets engine_render engine_index LIBS vordix_motif UI)
