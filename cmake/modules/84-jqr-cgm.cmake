# The vector picture view as the printer and the document view's inline objects use it (a
# stand-in until the CGM view is built here).
vordix_module(jqr_cgm DIRS jqr/cgm USES jqr_widgets UI)
