# The outline-list, index-model and topic-tree benchmarks drive the program's own classes.
foreach(bench IN ITEMS bench_xlist bench_index_model bench_tree_depth)
  if(TARGET ${bench})
    target_link_libraries(${bench} PRIVATE vordix_app)
  endif()
endforeach()
