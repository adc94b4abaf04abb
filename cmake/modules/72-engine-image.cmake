# The image library (raster decoders and writers) and the stroke fonts: plain engine code on the
# runtime base, no UI.
vordix_module(engine_image DIRS engine/image USES engine_base LIBS m)

# olfmake writes our stroke fonts from Debian's Hershey glyphs (hershey-fonts-data) into the
# build tree's data folder, misc/<family>[b][i].fnt, at build time; nothing made is committed.
add_executable(olfmake tools/olfmake/main.cpp)
vordix_link_modules(olfmake engine_image)
set(VORDIX_HERSHEY_DIR /usr/share/hershey-fonts CACHE PATH "Hershey glyph files (.jhf)")
set(VORDIX_STROKE_FONT_DIR ${CMAKE_BINARY_DIR}/data/jqr/misc)
set(stroke_fonts "")
foreach(pair IN ITEMS helv:futural helvb:futuram helvi:futural helvbi:futuram
                      time:timesr timeb:timesrb timei:timesi timebi:timesib
                      cour:rowmans courb:rowmand couri:rowmans courbi:rowmand symb:greek)
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 family)
  list(GET parts 1 source)
  set(out ${VORDIX_STROKE_FONT_DIR}/${family}.fnt)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORDIX_STROKE_FONT_DIR}
    COMMAND olfmake ${VORDIX_HERSHEY_DIR}/${source}.jhf ${out}
    DEPENDS olfmake ${VORDIX_HERSHEY_DIR}/${source}.jhf VERBATIM)
  list(APPEND stroke_fonts ${out})
endforeach()
add_custom_target(stroke_fonts ALL DEPENDS ${stroke_fonts})
install(DIRECTORY ${VORDIX_STROKE_FONT_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/vordix/jqr OPTIONAL)

# The build tree's data folder is a whole engine data directory: what the build makes there
# (these fonts, the PostScript folder) beside links to the tree's own entries. Run at every
# build, so that a new entry of the tree's data directory is linked too.
add_custom_target(engine_data_dir ALL
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/data/stage-data-dir ${CMAKE_SOURCE_DIR}/data/jqr
          ${CMAKE_BINARY_DIR}/data/jqr
  COMMENT "Linking the engine data directory of the build tree" VERBATIM)
add_dependencies(engine_data_dir stroke_fonts ps_dir)
