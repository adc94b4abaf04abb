# Equations: a DVI document drawn with the toolkit's X fonts on the screen, and printed into a
# PostScript job through a one-bit bitmap.
vordix_module(jqr_eqn DIRS jqr/eqn USES jqr_toolkit engine_dvi engine_print UI)
