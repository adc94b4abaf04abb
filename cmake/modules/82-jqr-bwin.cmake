# The library window: the collections and books of the library, a collection query with a
# count for each book, and its option and open-book dialogs.
vordix_module(jqr_bwin DIRS jqr/bwin USES jqr_menus engine_qnb engine_print engine_sgml LIBS vordix_motif UI)
