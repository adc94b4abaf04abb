# The image library (raster decoders and writers) and the stroke fonts: plain engine code on the
# runtime base, no UI. The tool olfmake writes our .fnt files from Debian's Hershey glyphs.
vordix_module(engine_image DIRS engine/image USES engine_base LIBS m)
vordix_fence_tests(engine_image)
add_executable(olfmake tools/olfmake/main.cpp)
target_link_libraries(olfmake PRIVATE vordix)
