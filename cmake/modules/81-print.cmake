# The spooler library over the BSD and System V spoolers' commands.
vordix_module(print DIRS print EXCLUDE print/ui USES ostrel)
