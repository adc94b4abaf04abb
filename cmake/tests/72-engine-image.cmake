# The tests read the stroke fonts made at build time and run olfmake on the Hershey files
# themselves.
add_dependencies(test_engine_image stroke_fonts)
target_compile_definitions(test_engine_image PRIVATE
  VORDIX_BUILD_DATA_DIR="${CMAKE_BINARY_DIR}/data/jqr" VORDIX_HERSHEY_DIR="${VORDIX_HERSHEY_DIR}"
  VORDIX_OLFMAKE="$<TARGET_FILE:olfmake>")
# bench_images times one cold decode a process with image_open_once, beside the peer's process.
if(TARGET bench_images)
  add_executable(image_open_once bench/support/image_open_once.cpp)
  vordix_link_modules(image_open_once engine_image)
  add_dependencies(bench_images image_open_once)
  target_compile_definitions(bench_images PRIVATE
    VORDIX_IMAGE_OPEN_ONCE="$<TARGET_FILE:image_open_once>")
endif()
