# The media tests compile a book of their own and print it with the build's engine data folder.
if(TARGET test_locations_media)
  add_dependencies(test_locations_media bookc engine_data_dir)
endif()
# The scene plug-in's checked reads are tested on its own code, with the scene toolkit.
if(TARGET test_locations_media_scene)
  target_sources(test_locations_media_scene PRIVATE ${VORDIX_SCENE_READ_SOURCES})
  target_include_directories(test_locations_media_scene PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(test_locations_media_scene PRIVATE ${VORDIX_INVENTOR_LIBRARY})
endif()
