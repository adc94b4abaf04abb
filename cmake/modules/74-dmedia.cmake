# Digital-media parameter lists and the compression library (JPEG through libjpeg).
find_package(JPEG REQUIRED)
vordix_module(dmedia DIRS platform/dmedia LIBS JPEG::JPEG)
