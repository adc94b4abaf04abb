# The raster image view: so far the conversion of decoded pixels for the display's visual.
vordix_module(jqr_raster DIRS jqr/raster)
