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
