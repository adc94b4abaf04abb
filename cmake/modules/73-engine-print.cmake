# The PostScript job writer with its configuration and font layer. It places the pictures that
# the image library decodes, so it comes after that module.
vordix_module(engine_print DIRS engine/print USES engine_base engine_image)

# The PostScript folder of the build tree's data directory: our config.dat beside the metric
# files of Debian's URW base-35 fonts, which config.dat names.
set(VORDIX_URW_AFM_DIR /usr/share/fonts/type1/urw-base35 CACHE PATH "URW base-35 metric files (.afm)")
set(VORDIX_PS_DIR ${CMAKE_BINARY_DIR}/data/jqr/ps)
add_custom_command(OUTPUT ${VORDIX_PS_DIR}/config.dat
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/print/stage-ps-dir ${CMAKE_SOURCE_DIR}/data/jqr/ps
          ${VORDIX_URW_AFM_DIR} ${VORDIX_PS_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/jqr/ps/config.dat ${CMAKE_SOURCE_DIR}/scripts/print/stage-ps-dir
  COMMENT "Staging the PostScript font metrics")
add_custom_target(ps_dir ALL DEPENDS ${VORDIX_PS_DIR}/config.dat)
install(DIRECTORY ${VORDIX_PS_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/vordix/jqr OPTIONAL)
