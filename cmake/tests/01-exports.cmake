# The library exports only what its public headers declare; a probe library whose public header
# opens its export region before its include, and so captures a private header, shows that the
# check sees both the misplaced region and the leak, and so do a private header with an export
# region and a function exported under a name that a public header holds only as a parameter's.
add_test(NAME library_exports
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-exports $<TARGET_FILE:vordix> ${CMAKE_SOURCE_DIR})
add_library(export_probe SHARED EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/fixtures/exports/probe.cpp)
set_target_properties(export_probe PROPERTIES CXX_VISIBILITY_PRESET hidden)
add_dependencies(vordix_test_support export_probe)
add_test(NAME library_exports_leak
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-exports $<TARGET_FILE:export_probe>
          ${CMAKE_SOURCE_DIR}/tests/fixtures/exports)
set_tests_properties(library_exports_leak PROPERTIES
  PASS_REGULAR_EXPRESSION
    "probe\\.h: the export region opens before the header's includes.*probe_kept_private\\.h: a private header marks declarations for export.*declared in no public header: probeInternal\\(int\\).*declared in no public header: probeStep\\(int\\)"
  FAIL_REGULAR_EXPRESSION "probePublic|probeTotal")
