# The print dialog: Motif widgets over the spooler library (printer list, job options, option
# panels on pseudo-terminals, saved settings).
vordix_module(print_ui DIRS print/ui USES print ostrel fy wf LIBS vordix_motif UI)
