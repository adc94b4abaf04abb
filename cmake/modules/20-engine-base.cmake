# The book engine's runtime base: OS layer, errors, paths, strings, containers, buffered I/O,
# configuration, sorting, Huffman codes and the UTIL functions.
vordix_module(engine_base DIRS engine/base USES ostrel LIBS ${CMAKE_DL_LIBS} m)
# The fence at work: an engine source reaches neither X nor the class layer.
vordix_fence_tests(engine_base engine/base/os.h)

# The message numbers' named constants and the engine's built-in texts are made from the C
# catalogues and their names tables ("generated/err_numbers.h", through engine/base/err.h).
add_executable(msgnumgen tools/msgnumgen/main.cpp tools/msgnumgen/Catalogue.cpp
  tools/msgnumgen/SourceScan.cpp)
# It reads formats as the engine's run-time check does.
target_link_libraries(msgnumgen PRIVATE vordix_ostrel)
set(VORDIX_MESSAGE_FILES ${CMAKE_SOURCE_DIR}/data/jqr/config/C/errors.txt
  ${CMAKE_SOURCE_DIR}/data/jqr/config/errors.names ${CMAKE_SOURCE_DIR}/data/jqr/config/C/msgs.txt
  ${CMAKE_SOURCE_DIR}/data/jqr/config/msgs.names)
set(VORDIX_MESSAGE_DIR ${CMAKE_BINARY_DIR}/generated/messages)
add_custom_command(OUTPUT ${VORDIX_MESSAGE_DIR}/generated/err_numbers.h
    ${VORDIX_MESSAGE_DIR}/err_builtin.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORDIX_MESSAGE_DIR}/generated
  COMMAND msgnumgen header ${VORDIX_MESSAGE_FILES} ${VORDIX_MESSAGE_DIR}/generated/err_numbers.h
    ${VORDIX_MESSAGE_DIR}/err_builtin.cpp
  DEPENDS msgnumgen ${VORDIX_MESSAGE_FILES} VERBATIM)
target_sources(vordix_engine_base PRIVATE ${VORDIX_MESSAGE_DIR}/err_builtin.cpp
  PUBLIC ${VORDIX_MESSAGE_DIR}/generated/err_numbers.h)
target_include_directories(vordix_engine_base PUBLIC ${VORDIX_MESSAGE_DIR})
# A call's arguments that its message's text does not convert stop the build (the g++ build
# checks; clang, which builds the fuzz targets, would also refuse every other non-literal format).
target_compile_options(vordix_engine_base PUBLIC $<$<CXX_COMPILER_ID:GNU>:-Werror=format>)

# Every bare number the sources raise must have a text: checked on each build.
add_custom_target(message_numbers ALL
  COMMAND msgnumgen check ${CMAKE_SOURCE_DIR}/data/jqr/config/C/errors.txt
    ${CMAKE_SOURCE_DIR}/data/jqr/config/C/msgs.txt ${CMAKE_SOURCE_DIR}
  COMMENT "Checking the message numbers the sources raise" VERBATIM)
# The checks refuse a catalogue that gives a number twice and sources that raise a number
# without a text.
set(fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures/messages)
add_test(NAME msgnumgen_refuses_duplicate_number
  COMMAND msgnumgen header ${fixtures}/duplicate.txt ${fixtures}/duplicate.names
    ${fixtures}/msgs.txt ${fixtures}/msgs.names ${CMAKE_BINARY_DIR}/msgnumgen_test.h
    ${CMAKE_BINARY_DIR}/msgnumgen_test.cpp)
add_test(NAME msgnumgen_refuses_raised_number_without_text
  COMMAND msgnumgen check ${fixtures}/errors.txt ${fixtures}/msgs.txt ${fixtures}/missing)
add_test(NAME msgnumgen_accepts_raised_numbers_with_texts
  COMMAND msgnumgen check ${fixtures}/errors.txt ${fixtures}/msgs.txt ${fixtures}/complete)
set_tests_properties(msgnumgen_refuses_duplicate_number PROPERTIES
  PASS_REGULAR_EXPRESSION "duplicate.txt:5: number 2000 has a text already")
set_tests_properties(msgnumgen_refuses_raised_number_without_text PROPERTIES
  PASS_REGULAR_EXPRESSION "raise.cpp:5: ERRerrNum raises 2002, which has no text")
# The compiler refuses a raise whose arguments its text does not convert.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(incs "-I$<JOIN:$<TARGET_PROPERTY:vordix_engine_base,INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  foreach(kind IN ITEMS FIT MISFIT)
    add_test(NAME msgnumgen_compiles_raises_${kind}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only -Werror=format -D${kind} ${incs}
        ${fixtures}/raise.cpp
      COMMAND_EXPAND_LISTS)
  endforeach()
  set_tests_properties(msgnumgen_compiles_raises_MISFIT PROPERTIES
    PASS_REGULAR_EXPRESSION "%s.* expects argument of type .*, but argument 4 has type .*int")
endif()
