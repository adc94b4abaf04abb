# The TeX side of equations: the DVI reader (plain engine code, no UI) and jqrtex, the program
# that the SGML loader runs to typeset an equation into a DVI file with Debian's TeX.
vordix_module(engine_dvi DIRS engine/dvi USES engine_base)
vordix_fence_tests(engine_dvi engine/dvi/dvi.h)

# jqrtex stands alone: it needs nothing of the library.
add_executable(jqrtex tools/jqrtex/main.cpp)
install(TARGETS jqrtex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The loader's equation tests run jqrtex.
if(TARGET test_engine_book)
  add_dependencies(test_engine_book jqrtex)
endif()
