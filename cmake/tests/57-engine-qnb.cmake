# The collection tests build their library with the book compiler, through the book tests'
# fixture (which reads the SGML catalogue).
if(TARGET test_engine_qnb)
  add_dependencies(test_engine_qnb bookc)
  target_link_libraries(test_engine_qnb PRIVATE sgml_catalog)
endif()
