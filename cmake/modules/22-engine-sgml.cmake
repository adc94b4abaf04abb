# The SGML tokenizer and the document checker, with the checker's program markvet.
# Entity files may come gzip-compressed, as Debian ships its documentation.
find_package(ZLIB REQUIRED)
vordix_module(engine_sgml DIRS engine/sgml USES engine_base LIBS ZLIB::ZLIB)

add_executable(markvet ${CMAKE_SOURCE_DIR}/tools/markvet/main.cpp)
# It shows nothing, so it links the modules it uses rather than the library (and with it X).
vordix_link_modules(markvet engine_sgml)
target_link_libraries(markvet PRIVATE vordix_build_paths sgml_catalog)
install(TARGETS markvet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
