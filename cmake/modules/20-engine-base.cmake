# The book engine's runtime base: OS layer, errors, paths, strings, containers, buffered I/O,
# configuration, sorting, Huffman codes and the UTIL functions.
vordix_module(engine_base DIRS engine/base LIBS ${CMAKE_DL_LIBS} m)
