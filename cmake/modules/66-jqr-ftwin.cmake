# The book frame: the window around a view of a book, with its menus from the "ftwin" menu
# file, the lookup panel and the print, export and annotation dialogs.
vordix_module(jqr_ftwin DIRS jqr/ftwin USES jqr_lwin LIBS vordix_motif UI)
