# The media viewer of online books: pictures the engine draws or GL draws from raster image
# files, hotspots, sound clips played through the audio ports, movies, 3D scenes, and the print
# run that formats what a window shows into a temporary file for the print dialog. The 3D
# viewer is a plug-in linked with the scene toolkit, loaded only when a scene is shown.
vordix_module(media DIRS locations/media EXCLUDE locations/media/scene
  USES books locations jqr_qvm player print_ui image audio fy wf jmds ostrel
  LIBS vordix_motif PkgConfig::VORDIX_AUDIOFILE OpenGL::GL OpenGL::GLX UI)

find_library(VORDIX_INVENTOR_LIBRARY NAMES Inventor)
find_library(VORDIX_INVENTOR_XT_LIBRARY NAMES InventorXt)
if(VORDIX_INVENTOR_LIBRARY AND VORDIX_INVENTOR_XT_LIBRARY)
  # The checked read, which the plug-in, its tests and its fuzz target share.
  set(VORDIX_SCENE_READ_SOURCES
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneIncludes.cpp
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneRead.cpp
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneCheck.cpp
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneText.cpp
    ${CMAKE_SOURCE_DIR}/locations/media/scene/JmSceneGuard.cpp)
  add_library(vordix_scene MODULE locations/media/scene/JmScenePlugin.cpp
    ${VORDIX_SCENE_READ_SOURCES})
  target_include_directories(vordix_scene PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(vordix_scene PRIVATE ${VORDIX_INVENTOR_XT_LIBRARY}
    ${VORDIX_INVENTOR_LIBRARY} vordix_motif)
  set_target_properties(vordix_scene PROPERTIES PREFIX "lib" OUTPUT_NAME vordix_scene
    LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:vordix> CXX_VISIBILITY_PRESET hidden)
  add_dependencies(vordix vordix_scene)
  install(TARGETS vordix_scene LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
