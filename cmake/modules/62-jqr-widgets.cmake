# The engine's toolkit, second layer: window objects, containers (paned, canvas, scrolled
# window, selection box), the graphic pane, controls and dialogs, and the engine-wide headers
# that share their types.
vordix_module(jqr_widgets
  DIRS jqr/win jqr/mgr jqr/ctl jqr/dialog jqr/graphic jqr/include
  USES jqr_toolkit fy
  LIBS vordix_motif
  UI)
