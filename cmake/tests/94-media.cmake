# The media tests compile a book of their own and print it with the build's engine data folder.
if(TARGET test_locations_media)
  add_dependencies(test_locations_media bookc engine_data_dir)
endif()
# The scene plug-in's checked reads are tested on its own code, with the scene toolkit.
if(TARGET test_locations_media_scene)
  target_sources(test_locations_media_scene PRIVATE
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneIncludes.cpp
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneRead.cpp
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneCheck.cpp
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneText.cpp
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneGuard.cpp)
  target_include_directories(test_locations_media_scene PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(test_locations_media_scene PRIVATE ${VORDIX_INVENTOR_LIBRARY})
endif()
