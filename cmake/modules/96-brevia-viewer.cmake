# brevia, the online-book viewer: installed beside the navigator, whose online-book source
# starts it and sends it requests through the X server.
add_executable(brevia_viewer ${CMAKE_SOURCE_DIR}/tools/brevia/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/brevia/BreviaViewer.cpp ${CMAKE_SOURCE_DIR}/tools/brevia/BreviaNotices.cpp
  ${CMAKE_SOURCE_DIR}/tools/brevia/ViewerOptions.cpp)
set_target_properties(brevia_viewer PROPERTIES OUTPUT_NAME brevia)
target_link_libraries(brevia_viewer PRIVATE vordix vordix_build_paths)
target_include_directories(brevia_viewer PRIVATE ${CMAKE_SOURCE_DIR})
install(TARGETS brevia_viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Run from the build tree, it takes the build tree's data directory, which holds the font
# metrics that printing needs.
add_dependencies(brevia_viewer engine_data_dir)
