# The plug-in pool's tests load small shared objects of their own, built here into one folder
# of the build tree (tests copy them where each case needs them).
file(GLOB VORDIX_TEST_PLUGINS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/jqr/plugins/*.c)
foreach(src IN LISTS VORDIX_TEST_PLUGINS)
  get_filename_component(name ${src} NAME_WE)
  add_library(test_plugin_${name} MODULE ${src})
  set_target_properties(test_plugin_${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins)
  if(TARGET test_engine_plugin)
    add_dependencies(test_engine_plugin test_plugin_${name})
  endif()
endforeach()
