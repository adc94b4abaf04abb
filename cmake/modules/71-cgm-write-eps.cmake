# EPS and EPSI output of CGM pictures: the EPS writer with its one-bit preview, and the print
# driver through which a zoom view replays its picture into it.
vordix_module(cgm_eps DIRS cgmlib/eps USES cgm_model)
