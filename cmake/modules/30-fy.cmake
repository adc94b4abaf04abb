# The graph widget, the scroll bar with trough marks and the care a widget takes before it is
# destroyed, over Motif.
vordix_module(fy DIRS platform/fy LIBS vordix_motif UI)
