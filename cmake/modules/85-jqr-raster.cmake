# The raster image view: an image decoded, converted for the display's visual, zoomed and
# scrolled (after the image decoders it stands on).
vordix_module(jqr_raster DIRS jqr/raster USES jqr_widgets engine_image LIBS vordix_motif UI)
