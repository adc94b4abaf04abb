# The CGM graphics view: a picture of the CGM picture model in a scrolled window (zoom, paging,
# rubber band, child views), drawn inline into a document page and printed as embedded EPS.
vordix_module(jqr_cgm DIRS jqr/cgm USES jqr_widgets cgm_eps engine_print UI)
