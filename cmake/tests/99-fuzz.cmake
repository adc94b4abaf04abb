# Fuzz targets: every fuzz/<name>.cpp defines LLVMFuzzerTestOneInput over one reader of outside
# input. Found by globbing, so a new reader adds its target file and seed corpus and nothing
# else.
#  - Normal builds (g++, the sanitizer build in CI) make replay_<name>: the target with a small
#    main that feeds it every file of fuzz/corpus/<name> and fuzz/regressions/<name>, run as
#    the CTest test fuzz_replay_<name>, so a fixed crash stays fixed.
#  - With VORDIX_FUZZ=ON (scripts/fuzz, clang) they make fuzz_<name>, linked with libFuzzer.
option(VORDIX_FUZZ "Build the libFuzzer targets (clang; see scripts/fuzz)" OFF)

file(GLOB VORDIX_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
# The scene reader's target needs the scene toolkit, which a build may lack.
if(NOT VORDIX_SCENE_READ_SOURCES)
  list(REMOVE_ITEM VORDIX_FUZZ_TARGETS ${CMAKE_SOURCE_DIR}/fuzz/scene_read.cpp)
endif()

# A target may reach the library, the program's classes and the daemon's protocol code; it
# takes from each only what it uses. A target that reads through what the library keeps to
# itself (private headers) links its modules instead, named here by the target's name.
set(VORDIX_FUZZ_MODULES_book_loader engine_book)
set(VORDIX_FUZZ_MODULES_dvi_reader engine_dvi)
set(VORDIX_FUZZ_MODULES_filter_groups jqr_awin jqr_ftwin)
set(VORDIX_FUZZ_MODULES_index_files engine_index)
set(VORDIX_FUZZ_MODULES_print_panel_input print_ui engine_base)
set(VORDIX_FUZZ_MODULES_qtrle_decode movie)
set(VORDIX_FUZZ_MODULES_qtrpza_decode movie)
set(VORDIX_FUZZ_MODULES_qvm_booklist jqr_qvm)
set(VORDIX_FUZZ_MODULES_spool_output print)
set(VORDIX_FUZZ_MODULES_styles_sheet engine_styles)
function(vordix_fuzz_link target name)
  if(VORDIX_FUZZ_MODULES_${name})
    vordix_link_modules(${target} ${VORDIX_FUZZ_MODULES_${name}})
    return()
  endif()
  target_link_libraries(${target} PRIVATE vordix)
  foreach(lib IN ITEMS vordix_app vordix_famd_core)
    if(TARGET ${lib})
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()

if(VORDIX_FUZZ_TARGETS AND NOT VORDIX_FUZZ)
  add_library(vordix_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/fuzz/replay/replay_main.cpp)
  vordix_test_code(vordix_fuzz_replay)
endif()

# The stand-in programs of spool_output, which it starts about a dozen times an input: static
# and free of the sanitizers, each start costs a third of a shell's with a cat under it.
if(VORDIX_FUZZ_TARGETS)
  add_executable(spool_standin ${CMAKE_SOURCE_DIR}/fuzz/standins/spool_standin.cpp)
  target_compile_options(spool_standin PRIVATE -fno-sanitize=all)
  target_link_options(spool_standin PRIVATE -static -fno-sanitize=all)
endif()

foreach(src IN LISTS VORDIX_FUZZ_TARGETS)
  get_filename_component(name ${src} NAME_WE)
  if(VORDIX_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    vordix_fuzz_link(fuzz_${name} ${name})
    set(target fuzz_${name})
  else()
    add_executable(replay_${name} ${src} $<TARGET_OBJECTS:vordix_fuzz_replay>)
    vordix_test_code(replay_${name})
    vordix_fuzz_link(replay_${name} ${name})
    set(target replay_${name})
    add_test(NAME fuzz_replay_${name}
      COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
              ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endif()
  # The scene reader is the plug-in's, with the scene toolkit: its sources join the target.
  if(name STREQUAL "scene_read")
    target_sources(${target} PRIVATE ${VORDIX_SCENE_READ_SOURCES})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${VORDIX_INVENTOR_LIBRARY})
  endif()
  if(name STREQUAL "spool_output")
    target_compile_definitions(${target} PRIVATE
      VORDIX_SPOOL_STANDIN="$<TARGET_FILE:spool_standin>")
    add_dependencies(${target} spool_standin)
  endif()
endforeach()
