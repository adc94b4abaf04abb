# The TeX side of equations: the DVI reader (plain engine code, no UI) and jqrtex, the program
# that the SGML loader runs to typeset an equation into a DVI file with Debian's TeX.
vordix_module(engine_dvi DIRS engine/dvi USES engine_base)

# jqrtex stands alone: it needs nothing of the library.
add_executable(jqrtex tools/jqrtex/main.cpp tools/jqrtex/TexFence.cpp tools/jqrtex/TexNamespace.cpp
                      tools/jqrtex/TexRun.cpp)
target_include_directories(jqrtex PRIVATE ${CMAKE_SOURCE_DIR})
install(TARGETS jqrtex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
