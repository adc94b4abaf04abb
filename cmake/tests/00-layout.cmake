# README's layout table keeps up with the tree, and the code with the table's layer order; a
# small tree whose bottom layer includes a header of the layer above shows the order checked.
add_test(NAME readme_layout COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layout ${CMAKE_SOURCE_DIR})
add_test(NAME readme_layout_order
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layout ${CMAKE_SOURCE_DIR}/tests/fixtures/layout)
set_tests_properties(readme_layout_order PROPERTIES PASS_REGULAR_EXPRESSION
  "^README layout: low/low.cpp:2 includes high/high.h, from a layer above its own\n$")
