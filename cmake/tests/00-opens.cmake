# The library, the programs and the tools open files only through the reading and save doors
# (or at a place scripts/check-opens.allow gives a reason for), as the compiler made them: the
# guard reads this tree's objects, so it runs once every target is built. Its own test compiles
# small sources that each open a file in a way the guard must see, and expects each named.
add_test(NAME opens_through_doors
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-opens ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
add_test(NAME opens_guard_sees_each_call
  COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/check_opens_test.py
  ${CMAKE_SOURCE_DIR}/scripts/check-opens ${CMAKE_SOURCE_DIR}/tests/fixtures/opens
  ${CMAKE_CXX_COMPILER})
