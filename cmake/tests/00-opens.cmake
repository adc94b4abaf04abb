# The library, the programs and the tools open files only through the reading and save doors
# (or an entry of scripts/check-opens.allow); a small tree whose reader opens its file by
# itself shows the check failing, with status 1.
add_test(NAME opens_through_doors COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-opens ${CMAKE_SOURCE_DIR})
add_test(NAME opens_outside_doors_fail
  COMMAND sh -c "\"$0\" \"$1\"; echo status $?" ${CMAKE_SOURCE_DIR}/scripts/check-opens
  ${CMAKE_SOURCE_DIR}/tests/fixtures/opens)
set_tests_properties(opens_outside_doors_fail PROPERTIES PASS_REGULAR_EXPRESSION
  "^check-opens: lib/reads.cpp:7 calls fopen outside the reading and save doors\nstatus 1\n$")
