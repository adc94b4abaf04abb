# EPS and EPSI output of CGM pictures: the EPS writer with its one-bit preview, and the print
# driver through which a zoom view replays its picture into it.
vordix_module(cgm_eps DIRS cgmlib/eps USES cgm_model)

# Writes one picture of a binary CGM metafile as EPS.
add_executable(cgm2eps tools/cgm2eps/main.cpp)
target_link_libraries(cgm2eps PRIVATE vordix)
