# The collection index over a library's compiled books and their full-text indexes.
vordix_module(engine_qnb DIRS engine/qnb USES engine_index)
vordix_fence_tests(engine_qnb engine/qnb/qnb.h)

# The collection tests build their library with the book compiler, through the book tests'
# fixture (which reads the SGML catalogue).
if(TARGET test_engine_qnb)
  add_dependencies(test_engine_qnb bookc)
  target_link_libraries(test_engine_qnb PRIVATE sgml_catalog)
endif()
