# The engine's application frame: the widgetless parent of the engine's windows.
vordix_module(jqr_qvxwin DIRS jqr/qvxwin USES jqr_widgets LIBS vordix_motif UI)
