# The graph widget and the scroll bar with trough marks, over Motif.
vordix_module(fy DIRS platform/fy LIBS vordix_motif UI)
