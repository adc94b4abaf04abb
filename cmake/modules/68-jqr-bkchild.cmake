# The book frame inside a host application's widget.
vordix_module(jqr_bkchild DIRS jqr/bkchild USES jqr_ftwin LIBS vordix_motif UI)
