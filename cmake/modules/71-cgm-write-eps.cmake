# EPS and EPSI output of CGM pictures: the EPS writer with its one-bit preview, and the print
# driver through which a zoom view replays its picture into it.
vordix_module(cgm_eps DIRS cgmlib/eps USES cgm_model)

# Writes one picture of a binary CGM metafile as EPS; it links the modules it uses, not the
# library (and with it X, Motif, GL and the rest), so that it starts as fast as a small tool.
add_executable(cgm2eps tools/cgm2eps/main.cpp)
vordix_link_modules(cgm2eps cgm_eps ostrel)
