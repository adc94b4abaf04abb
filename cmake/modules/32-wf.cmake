# The application framework over Motif: application, components, windows, dialogs, menus,
# programs, decks and tab panels.
vordix_module(wf DIRS platform/wf USES fy jmds LIBS vordix_motif UI)
