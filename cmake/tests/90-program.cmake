# The outline-list and index-model benchmarks drive the program's own classes.
foreach(bench IN ITEMS bench_xlist bench_index_model)
  if(TARGET ${bench})
    target_link_libraries(${bench} PRIVATE vordix_app)
  endif()
endforeach()
