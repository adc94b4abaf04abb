# The script tests run scripteval on books the book compiler makes.
if(TARGET test_engine_script)
  add_dependencies(test_engine_script scripteval bookc)
endif()
