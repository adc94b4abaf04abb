# Compiled books and the SGML loader. Their compiler, bookc, is declared with the modules it
# links (59-tool-bookc.cmake).
vordix_module(engine_book DIRS engine/book USES engine_base engine_sgml)

# The SGML Open catalogue reader finds the DTDs of real documents for bookc and for the
# tokenizer's and loader's tests and benchmark, which read the same documents; bookc and
# markvet read the engine's reports alike (ReportStream).
add_library(sgml_catalog STATIC ${CMAKE_SOURCE_DIR}/tools/bookc/SgmlCatalog.cpp
                                ${CMAKE_SOURCE_DIR}/tools/bookc/ReportStream.cpp)
vordix_stage_headers(sgml_catalog sgml_catalog PUBLIC tools/bookc/SgmlCatalog.h
                     tools/bookc/ReportStream.h)
# The reports' numbers by name (generated with the runtime base); the engine itself is linked
# by the programs.
target_include_directories(sgml_catalog
                           PRIVATE $<TARGET_PROPERTY:vordix_engine_base,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(sgml_catalog vordix_engine_base)
