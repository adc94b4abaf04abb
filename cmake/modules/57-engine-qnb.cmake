# The collection index over a library's compiled books and their full-text indexes.
vordix_module(engine_qnb DIRS engine/qnb USES engine_index)
