# Equations: a DVI document drawn with TeX's Type 1 fonts (FreeType) where the font map names
# them, else the toolkit's X fonts, on the screen, and printed into a PostScript job through a
# one-bit bitmap.
find_package(Freetype REQUIRED)
vordix_module(jqr_eqn DIRS jqr/eqn USES jqr_toolkit engine_dvi engine_print UI
  LIBS Freetype::Freetype)
