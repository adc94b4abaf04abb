# The checks refuse a catalogue that gives a number twice, and sources that raise a number
# without a text, or raise a number or look its text up by a bare number or by a constant of
# their own.
set(fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures/messages)
set(catalogues ${fixtures}/errors.txt ${fixtures}/errors.names ${fixtures}/msgs.txt
  ${fixtures}/msgs.names)
add_test(NAME msgnumgen_refuses_duplicate_number
  COMMAND msgnumgen header ${fixtures}/duplicate.txt ${fixtures}/errors.names
    ${fixtures}/msgs.txt ${fixtures}/msgs.names ${CMAKE_BINARY_DIR}/msgnumgen_test.h
    ${CMAKE_BINARY_DIR}/msgnumgen_test.cpp)
set_tests_properties(msgnumgen_refuses_duplicate_number PROPERTIES
  PASS_REGULAR_EXPRESSION "duplicate.txt:5: number 2000 has a text already")
# Each case: a folder of sources, and what the check says of them ("" when it accepts them).
set(cases
  "missing|raise.cpp:5: ERRerrNum raises 2002, which has no text"
  "bare|raise.cpp:5: ERRerrNum raises 2001 by number: raise it by its name BOOK_UNREADABLE"
  "constant|raise.cpp:6: showError raises ERR_UNREADABLE, a constant of its own"
  "lookup|raise.cpp:5: lookupString raises 1 by number: raise it by its name TK_MSG_OK"
  "label|raise.cpp:6: setLabel raises MSG_OK, a constant of its own"
  "complete|")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 folder)
  list(GET parts 1 expected)
  add_test(NAME msgnumgen_checks_${folder}
    COMMAND msgnumgen check ${catalogues} ${fixtures}/${folder})
  if(expected)
    set_tests_properties(msgnumgen_checks_${folder} PROPERTIES
      PASS_REGULAR_EXPRESSION "${expected}")
  endif()
endforeach()
# The compiler refuses a raise whose arguments its text does not convert.
set(incs "-I$<JOIN:$<TARGET_PROPERTY:vordix_engine_base,INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
foreach(kind IN ITEMS FIT MISFIT)
  add_test(NAME msgnumgen_compiles_raises_${kind}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only -Werror=format -D${kind} ${incs}
      ${fixtures}/raise.cpp
    COMMAND_EXPAND_LISTS)
endforeach()
# As GCC and clang say it.
set_tests_properties(msgnumgen_compiles_raises_MISFIT PROPERTIES
  PASS_REGULAR_EXPRESSION
  "%s.* expects argument of type .*, but argument 4 has type .*int|format specifies type '[^']*' but the argument has type 'int'")
