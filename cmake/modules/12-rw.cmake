# The container class library: strings, lists and the on-disk B-tree file manager.
vordix_module(rw DIRS platform/rw)
