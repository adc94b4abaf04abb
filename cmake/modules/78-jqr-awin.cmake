# The annotation list: filters over a working copy of a book's annotations, the rows they
# leave, and filter-group files.
vordix_module(jqr_awin DIRS jqr/awin USES jqr_menus engine_annot LIBS vordix_motif UI)
