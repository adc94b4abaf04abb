# The raster window: a frame for a graphic pane under the "rwin" menus, with its print dialog.
vordix_module(jqr_rwin DIRS jqr/rwin USES jqr_menus LIBS vordix_motif UI)
