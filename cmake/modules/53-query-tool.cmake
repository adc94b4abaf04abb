# idxquery: runs a full-text query on a compiled book's index and prints the hits.
add_executable(idxquery ${CMAKE_SOURCE_DIR}/tools/idxquery/main.cpp)
vordix_link_modules(idxquery engine_index)
target_link_libraries(idxquery PRIVATE vordix_build_paths)
target_include_directories(idxquery PRIVATE ${CMAKE_SOURCE_DIR})
install(TARGETS idxquery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
