# README's layout table keeps up with the tree.
add_test(NAME readme_layout COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layout ${CMAKE_SOURCE_DIR})
