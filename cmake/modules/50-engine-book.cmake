# Compiled books and the SGML loader. Their compiler, bookc, is declared with the modules it
# links (59-tool-bookc.cmake).
vordix_module(engine_book DIRS engine/book USES engine_base engine_sgml)

# The SGML Open catalogue reader finds the DTDs of real documents for bookc and for the
# tokenizer's and loader's tests and benchmark, which read the same documents.
add_library(sgml_catalog STATIC ${CMAKE_SOURCE_DIR}/tools/bookc/SgmlCatalog.cpp)
vordix_stage_headers(sgml_catalog sgml_catalog PUBLIC tools/bookc/SgmlCatalog.h)
