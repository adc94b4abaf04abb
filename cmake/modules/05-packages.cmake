# Debian libraries that several modules use, found once.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORDIX_XT REQUIRED IMPORTED_TARGET xt)
pkg_check_modules(VORDIX_X11 REQUIRED IMPORTED_TARGET x11 xt xpm xmu xres)
pkg_check_modules(VORDIX_UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(TIRPC REQUIRED IMPORTED_TARGET libtirpc)

# Motif ships no pkg-config file on Debian, so it is found by hand.
find_library(MOTIF_LIBRARY NAMES Xm REQUIRED)
find_path(MOTIF_INCLUDE_DIR Xm/Xm.h REQUIRED)
add_library(vordix_motif INTERFACE)
target_include_directories(vordix_motif INTERFACE ${MOTIF_INCLUDE_DIR})
target_link_libraries(vordix_motif INTERFACE ${MOTIF_LIBRARY} PkgConfig::VORDIX_X11)

# Motif and Xt both define the vendor shell class, and the first one loaded wins: every program
# that links the library loads Motif right after it, before any Xt of its own, or its first
# Motif widget finds Xt's shell and dies. The linker drops libraries a program names no symbol
# of, so Motif is kept explicitly; in one linker option, because CMake moves a library named
# twice to its last place, out from between the two switches.
target_link_libraries(vordix INTERFACE "-Wl,--push-state,--no-as-needed,${MOTIF_LIBRARY},--pop-state")
