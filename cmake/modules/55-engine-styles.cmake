# Stylesheets: named styles read from sheet files, resolved per element of a compiled book, with
# script-valued fields evaluated by the script interpreter.
vordix_module(engine_styles DIRS jqr/styles jqr/include USES engine_base engine_sgml engine_book)
vordix_fence_tests(engine_styles jqr/include/styles.h)
