# TEMPORARY until the module layout lands.
vordix_library_dirs(vordix cgmlib)
target_include_directories(vordix PUBLIC ${CMAKE_SOURCE_DIR})
set(CGM_HERSHEY_FONT /usr/share/hershey-fonts/rowmans.jhf CACHE FILEPATH "Hershey Roman Simplex font")
add_executable(cgmstrokegen tools/cgmstrokegen/main.cpp)
set(CGM_STROKE_TABLES ${CMAKE_BINARY_DIR}/generated/cgm_stroke_tables.cpp)
add_custom_command(OUTPUT ${CGM_STROKE_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND cgmstrokegen ${CGM_HERSHEY_FONT} ${CGM_STROKE_TABLES}
  DEPENDS cgmstrokegen ${CGM_HERSHEY_FONT} VERBATIM)
target_sources(vordix PRIVATE ${CGM_STROKE_TABLES})
add_executable(cgmdump tools/cgmdump/main.cpp)
target_link_libraries(cgmdump PRIVATE vordix)
