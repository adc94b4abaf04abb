# The script language: the interpreter, its built-in functions and the table models behind
# TABLEINFO, with the evaluation tool scripteval (book, element and script text to result).
vordix_module(engine_script DIRS engine/script USES engine_base engine_book engine_index)

add_executable(scripteval ${CMAKE_SOURCE_DIR}/tools/scripteval/main.cpp)
vordix_link_modules(scripteval engine_script)
target_link_libraries(scripteval PRIVATE vordix_build_paths)
target_include_directories(scripteval PRIVATE ${CMAKE_SOURCE_DIR})
install(TARGETS scripteval RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
