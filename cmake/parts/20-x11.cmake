# X11, Xt and Motif for the application framework (platform/wf) and the graph and scroll-bar
# widgets (platform/fy). Motif ships no pkg-config file on Debian, so it is found by hand.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORDIX_X11 REQUIRED IMPORTED_TARGET x11 xt xpm xmu)
find_library(MOTIF_LIBRARY NAMES Xm REQUIRED)
find_path(MOTIF_INCLUDE_DIR Xm/Xm.h REQUIRED)
target_include_directories(vordix PUBLIC ${MOTIF_INCLUDE_DIR})
target_link_libraries(vordix PUBLIC ${MOTIF_LIBRARY} PkgConfig::VORDIX_X11)
