# The printer: lays book elements, free texts and single pictures out onto PostScript pages
# through its own renderer callbacks, with page-overflow re-layout, inline objects, headers
# and footers.
vordix_module(jqr_printer DIRS jqr/printer
  USES engine_render jqr_eqn jqr_cgm jqr_toolkit engine_print engine_image image engine_styles engine_book UI)
