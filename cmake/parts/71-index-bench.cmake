# The index-model benchmark loads the program's own model classes, which live in the
# program's class library; the benchmark programs exist only at the end of the configuration.
function(vordix_index_link_bench)
  if(TARGET bench_index_model AND TARGET vordix_app)
    target_link_libraries(bench_index_model PRIVATE vordix_app)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vordix_index_link_bench)
