# The outline-list benchmark drives the program's own widgets, which live in the program's
# class library; the benchmark programs exist only at the end of the configuration.
function(vordix_views_link_bench)
  if(TARGET bench_xlist AND TARGET vordix_app)
    target_link_libraries(bench_xlist PRIVATE vordix_app)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vordix_views_link_bench)
