# The hashed record store and the full-text index of compiled books: index files, reading,
# the build with its flush log and merge, and the query side.
vordix_module(engine_index DIRS engine/index USES engine_base engine_book)
vordix_fence_tests(engine_index engine/index/ind.h)
