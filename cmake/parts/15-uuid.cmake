# UUIDs for location cookies.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORDIX_UUID REQUIRED IMPORTED_TARGET uuid)
target_link_libraries(vordix PUBLIC PkgConfig::VORDIX_UUID)
