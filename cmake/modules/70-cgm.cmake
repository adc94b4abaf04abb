# The CGM library: its basics, geometry and stroke fonts (general) and the binary CGM
# interpreter (cgmi). It needs only the OS layer (its files are read and saved through the
# doors there) and no X.
vordix_module(cgm DIRS cgmlib/general cgmlib/cgmi USES ostrel LIBS m)

# The stroke font tables are generated at build time from Debian's Hershey font data.
set(CGM_HERSHEY_FONT /usr/share/hershey-fonts/rowmans.jhf CACHE FILEPATH
  "Hershey Roman Simplex font (package hershey-fonts-data)")
add_executable(cgmstrokegen tools/cgmstrokegen/main.cpp)
set(CGM_STROKE_TABLES ${CMAKE_BINARY_DIR}/generated/cgm_stroke_tables.cpp)
add_custom_command(OUTPUT ${CGM_STROKE_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND cgmstrokegen ${CGM_HERSHEY_FONT} ${CGM_STROKE_TABLES}
  DEPENDS cgmstrokegen ${CGM_HERSHEY_FONT} VERBATIM)
target_sources(vordix_cgm PRIVATE ${CGM_STROKE_TABLES})

# Lists the elements of a binary CGM metafile.
add_executable(cgmdump tools/cgmdump/main.cpp)
vordix_link_modules(cgmdump cgm ostrel)
