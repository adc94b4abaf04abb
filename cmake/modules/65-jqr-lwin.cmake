# The lookup panel of the book frame: query-function forms read from function files, the query
# list with its files and the display's shared lookup buffer.
vordix_module(jqr_lwin DIRS jqr/lwin USES jqr_menus engine_sgml LIBS vordix_motif UI)
