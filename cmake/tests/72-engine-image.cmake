# The tests read the stroke fonts made at build time and run olfmake on the Hershey files
# themselves.
add_dependencies(test_engine_image stroke_fonts)
target_compile_definitions(test_engine_image PRIVATE
  VORDIX_BUILD_DATA_DIR="${CMAKE_BINARY_DIR}/data/jqr" VORDIX_HERSHEY_DIR="${VORDIX_HERSHEY_DIR}"
  VORDIX_OLFMAKE="$<TARGET_FILE:olfmake>")
