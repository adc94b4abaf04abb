# The hashed record store and the full-text index of compiled books: index files, reading,
# the build with its flush log and merge, and the query side.
vordix_module(engine_index DIRS engine/index USES engine_base engine_book)

# The query language's scanner and grammar, generated into the build tree by Flex and Bison.
find_package(BISON 3.0 REQUIRED)
find_package(FLEX 2.6 REQUIRED)
set(INDEX_QUERY_GEN ${CMAKE_BINARY_DIR}/generated/engine/index)
file(MAKE_DIRECTORY ${INDEX_QUERY_GEN})
bison_target(IndexQueryGrammar ${CMAKE_SOURCE_DIR}/engine/index/ind_qgram.y
  ${INDEX_QUERY_GEN}/ind_qgram.tab.cpp
  DEFINES_FILE ${INDEX_QUERY_GEN}/ind_qgram.tab.h
  COMPILE_FLAGS "-Wno-conflicts-sr -Wno-conflicts-rr")
flex_target(IndexQueryScanner ${CMAKE_SOURCE_DIR}/engine/index/ind_qscan.l
  ${INDEX_QUERY_GEN}/ind_qscan.cpp
  DEFINES_FILE ${INDEX_QUERY_GEN}/ind_qscan.h)
add_flex_bison_dependency(IndexQueryScanner IndexQueryGrammar)
target_sources(vordix_engine_index PRIVATE
  ${BISON_IndexQueryGrammar_OUTPUTS} ${FLEX_IndexQueryScanner_OUTPUTS})
target_include_directories(vordix_engine_index PRIVATE ${INDEX_QUERY_GEN})
# Generated code is not held to the project's warnings.
set_source_files_properties(${BISON_IndexQueryGrammar_OUTPUTS} ${FLEX_IndexQueryScanner_OUTPUTS}
  PROPERTIES COMPILE_OPTIONS "-w")
