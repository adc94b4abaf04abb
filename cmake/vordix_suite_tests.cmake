# Run by the build once a test program is linked (cmake -P): asks the program for its tests and
# writes the CTest file that registers each GoogleTest suite of it as one test, run as
# "[<launcher>] <program> --gtest_filter=<suite>.*" in the build tree.
# In: PROGRAM, OUT, LAUNCHER (may be empty), PROPERTIES (the CTest properties of each suite's
# test, as set_tests_properties takes them, separated by blanks), ALONE (may be empty: a
# regular expression of the suites that run with no other test beside them) and FULL_UNWIND
# (likewise, of the suites whose allocations the sanitizer records with its full unwinder).
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()
get_filename_component(dir "${PROGRAM}" DIRECTORY)
set(launcher "")
if(LAUNCHER)
  set(launcher "[==[${LAUNCHER}]==]")
endif()
set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot (a typed suite's is followed by its type parameter);
  # its tests' lines are indented below it.
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(test "[==[${suite}.*]==]")
    set(extra "")
    if(ALONE AND suite MATCHES "${ALONE}")
      set(extra " RUN_SERIAL TRUE")
    endif()
    if(FULL_UNWIND AND suite MATCHES "${FULL_UNWIND}")
      string(APPEND extra
        " ENVIRONMENT_MODIFICATION [==[ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0]==]")
    endif()
    string(APPEND script "add_test(${test} ${launcher} [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties(${test} PROPERTIES WORKING_DIRECTORY [==[${dir}]==] ${PROPERTIES}${extra})\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
