# The history window: a history list with its files, playback requests and the display's
# shared history buffer.
vordix_module(jqr_hwin DIRS jqr/hwin USES jqr_menus engine_annot LIBS vordix_motif UI)
