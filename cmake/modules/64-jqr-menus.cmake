# The engine's toolkit, third layer: the menus, the menu files' reader and builder, and the
# text window.
vordix_module(jqr_menus DIRS jqr/menu jqr/edit USES jqr_widgets engine_menumodel engine_sgml UI)
