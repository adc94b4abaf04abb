# The SGML tokenizer and the document checker, with the checker's program markvet. The engine
# tests run the built program.
vordix_module(engine_sgml DIRS engine/sgml USES engine_base)

add_executable(markvet ${CMAKE_SOURCE_DIR}/tools/markvet/main.cpp)
target_link_libraries(markvet PRIVATE vordix vordix_build_paths sgml_catalog)
install(TARGETS markvet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
add_dependencies(test_engine markvet)
vordix_fence_tests(engine_sgml engine/sgml/tok.h)
