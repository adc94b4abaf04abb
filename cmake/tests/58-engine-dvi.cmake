# The loader's equation tests run jqrtex.
if(TARGET test_engine_book)
  add_dependencies(test_engine_book jqrtex)
endif()
