# The book engine's runtime base: OS layer, errors, paths, strings, containers, buffered I/O,
# configuration, sorting, Huffman codes and the UTIL functions.
vordix_module(engine_base DIRS engine/base USES ostrel LIBS ${CMAKE_DL_LIBS} m)
# The message numbers' named constants and the engine's built-in texts are made from the C
# catalogues and their names tables ("generated/err_numbers.h", through engine/base/err.h).
add_executable(msgnumgen tools/msgnumgen/main.cpp tools/msgnumgen/Catalogue.cpp
  tools/msgnumgen/SourceScan.cpp)
vordix_unity(msgnumgen)
# It reads formats as the engine's run-time check does.
target_link_libraries(msgnumgen PRIVATE vordix_ostrel)
set(VORDIX_MESSAGE_FILES ${CMAKE_SOURCE_DIR}/data/jqr/config/C/errors.txt
  ${CMAKE_SOURCE_DIR}/data/jqr/config/errors.names ${CMAKE_SOURCE_DIR}/data/jqr/config/C/msgs.txt
  ${CMAKE_SOURCE_DIR}/data/jqr/config/msgs.names)
set(VORDIX_MESSAGE_DIR ${CMAKE_BINARY_DIR}/generated/messages)
add_custom_command(OUTPUT ${VORDIX_MESSAGE_DIR}/generated/err_numbers.h
    ${VORDIX_MESSAGE_DIR}/err_builtin.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORDIX_MESSAGE_DIR}/generated
  COMMAND msgnumgen header ${VORDIX_MESSAGE_FILES} ${VORDIX_MESSAGE_DIR}/generated/err_numbers.h
    ${VORDIX_MESSAGE_DIR}/err_builtin.cpp
  DEPENDS msgnumgen ${VORDIX_MESSAGE_FILES} VERBATIM)
target_sources(vordix_engine_base PRIVATE ${VORDIX_MESSAGE_DIR}/err_builtin.cpp
  PUBLIC ${VORDIX_MESSAGE_DIR}/generated/err_numbers.h)
target_include_directories(vordix_engine_base PUBLIC ${VORDIX_MESSAGE_DIR})
# A call's arguments that its message's text does not convert stop the build (the g++ build
# checks; clang, which builds the fuzz targets, would also refuse every other non-literal format).
target_compile_options(vordix_engine_base PUBLIC $<$<CXX_COMPILER_ID:GNU>:-Werror=format>)

# The sources raise messages and look their texts up by the generated names, never by a bare
# number or a constant of their own: checked on each build.
add_custom_target(message_numbers ALL
  COMMAND msgnumgen check ${VORDIX_MESSAGE_FILES} ${CMAKE_SOURCE_DIR}
  COMMENT "Checking the message numbers the sources raise" VERBATIM)
