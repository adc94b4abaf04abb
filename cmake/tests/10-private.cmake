# Test programs that call what the library keeps to itself (functions declared in private
# headers) link the modules they test in place of the library.
vordix_test_modules(test_engine engine_sgml)
vordix_test_modules(test_engine_index engine_index)
vordix_test_modules(test_engine_index_query engine_index)
vordix_test_modules(test_engine_styles engine_styles)
vordix_test_modules(test_print print)
vordix_test_modules(test_jqr_browser jqr_browser)
vordix_test_modules(test_jqr_cgm jqr_cgm)
vordix_test_modules(test_print_ui print_ui)
