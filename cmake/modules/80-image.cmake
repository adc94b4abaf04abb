# Raster image files, read and written; texts from the message catalogue.
vordix_module(image DIRS image USES ostrel)
