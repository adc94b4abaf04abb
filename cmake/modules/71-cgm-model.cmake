# The CGM picture model (meta: pictures of objects, their bounds and hit tests, built by the
# interpreter's object-building driver) and the zoom view with the picture replay (zv).
# Headless: drawing happens in the display drivers of its users.
vordix_module(cgm_model DIRS cgmlib/meta cgmlib/zv USES cgm)
