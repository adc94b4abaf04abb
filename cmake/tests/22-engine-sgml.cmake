# The engine tests run the SGML checker.
add_dependencies(test_engine markvet)
