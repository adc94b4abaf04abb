# The X toolkit: the container library's argument lists are toolkit argument lists.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORDIX_XT REQUIRED IMPORTED_TARGET xt)
target_link_libraries(vordix PUBLIC PkgConfig::VORDIX_XT)
