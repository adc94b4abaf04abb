# Test and benchmark programs, made from their folders without edits to the top-level list.

# Where the tree and the build tree are, for tests, tools and benchmarks: in a generated header
# rather than on the command line, so that the compiler cache can serve other checkouts' objects
# to every file that does not include it.
function(vordix_build_paths)
  set(VORDIX_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/vordix)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/vordix_build_paths.h.in
    ${CMAKE_BINARY_DIR}/generated/vordix_build_paths.h @ONLY)
  add_library(vordix_build_paths INTERFACE)
  target_include_directories(vordix_build_paths INTERFACE ${CMAKE_BINARY_DIR}/generated)
endfunction()

# In the sanitizer tree test code (the test programs, their helpers, the fuzz targets' replays)
# is not optimised: it compiles in half the time at -O0, and the time a test runs is spent in the
# library it tests. It keeps the undefined-behaviour checks, dear as they are to compile: the
# library's templates and inline functions that a test instantiates are compiled here, and only
# here.
function(vordix_test_code target)
  if(VORDIX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# Under the sanitizers allocations record their callers with the fast unwinder, which walks
# frame pointers: the X libraries keep none, so a stack made inside them ends there, at a fraction
# of the full unwinder's cost. The suites below (test folder, a colon, suite) make Xt, Motif or
# Mesa drop records they keep (Xt's shared graphics contexts and Motif's font lists of an
# application deleted after each test, displays of their own closed again, GL contexts): they
# keep the full unwinder, so that the suppressions, which name the library calls that make such
# records, tell them from leaks of ours. The fast unwinder never hides a leak: a shorter stack
# matches fewer suppressions.
set(VORDIX_FULL_UNWIND_SUITES
  jqr/awin:AwinDialogTest
  jqr/pg:PgDisplay
  jqr/qvm:QvmContext
  locations/brevia:ViewerRequestTest
  locations/media:MediaWindowTest
  locations/media:MediaPanelsTest
  locations/media:MediaPrintTest
  locations/media:Kinds/MediaCloseOrderTest
  movie/playback:Playback
  movie/playback:PlaybackAnyPace
  movie/playback:PlaybackStopRace
  platform/wf:WfGraph
  platform/wf:WfOptionMenu
  platform/wf:WfRunOnce2
  platform/wf:Kinds/RefuseControls
  print/ui:PuiPrintBox
  print/ui:PuiCups
  print/ui:PuiPrinterList
  vordix/navigator:ApplySettings
  vordix/navigator:Controller
  vordix/navigator:Feedback
  vordix/navigator:FeedbackMenu
  vordix/navigator:FirstStart
  vordix/navigator:LibraryUpdate
  vordix/navigator:LibraryWatch
  vordix/navigator:NoMonitorDaemon
  vordix/navigator:PrefDialogs
  vordix/navigator:Results
  vordix/navigator:SampleLibrary
  vordix/navigator:SettingsFile
  vordix/navigator:WidgetTree
  vordix/navigator:Dialogs/ErrorAboveTheDialog
  vordix/navigator:Cases/BrowserKind
  vordix/navigator:Cases/NarrowReplay
  vordix/navigator:Cases/Hints
  vordix/navigator:Cases/HintsAnswer
  vordix/navigator:Cases/FeedbackInput
  vordix/navigator:Cases/FeedbackFailure
  vordix/navigator:Cases/PathChecks
  vordix/navigator:Cases/ReleaseChoice
  vordix/navigator:Items/MenuCommand
  vordix/navigator:Cases/HistoryKinds
  vordix/navigator:Cases/SettingsFileKind
  vordix/navigator:Cases/SettingsState
  vordix/navigator:Cases/RunningRelease
  vordix/navigator:Cases/HelpStrip
  vordix/navigator:Cases/StructsFileKind
  vordix/navlib:SampleLibrary
  vordix/tree:TreeViewTest
  vordix/views:ActiveFinderTest
  vordix/views:HowToViewTest
  vordix/views:IndexViewTest
  vordix/views:ResourceColoursTest
  vordix/views:WebSiteSearch
  vordix/views:RealSources
  vordix/views:StateText
  vordix/views:SearchTabTest
  vordix/views:InfoListViewTest
  vordix/views:Searching
  vordix/views:SourceRows
  vordix/views:NoRows
  vordix/views:VordDialogTest
  vordix/views:TCMLTextTest
  vordix/views:Cases/HowToChoice
  vordix/views:Cases/IndexSteps
  vordix/views:Navigator/QueryFields)

# One GoogleTest executable per folder under tests/ (test_<folder>, nested folders joined
# with '_'), built from every test source in it and registered with CTest. The helpers in
# tests/support are no test program: they are built once into a static library that every
# test program links (a program takes from it only what it uses). A test program links the
# library, unless cmake/tests/ names the modules it links instead (vordix_test_modules).
function(vordix_test_dirs)
  file(GLOB supsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(vordix_test_support STATIC ${supsrcs})
  vordix_test_code(vordix_test_support)
  target_link_libraries(vordix_test_support PUBLIC vordix_build_paths GTest::gtest)
  # The helpers' own code takes headers only: the library, or the modules, comes with the test.
  target_include_directories(vordix_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests
    PRIVATE $<TARGET_PROPERTY:vordix_wf,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:vordix_print,INTERFACE_INCLUDE_DIRECTORIES>)
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  set(dirs "")
  foreach(f IN LISTS tsrcs)
    get_filename_component(d ${f} DIRECTORY)
    if(NOT d MATCHES "/fixtures" AND NOT d STREQUAL "${CMAKE_SOURCE_DIR}/tests/support")
      list(APPEND dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  add_custom_target(window_tests)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${name} ${srcs})
    # Each test source includes GoogleTest and the headers of what it tests again: one unit per
    # folder compiles the sanitizer tree's test programs in a fraction of the time. Names private
    # to a test source must then be unique in its folder; helpers two sources share belong in a
    # header of the folder (or of tests/support).
    vordix_unity(${name})
    vordix_test_code(${name})
    target_link_libraries(${name} PRIVATE vordix_test_support GTest::gtest_main GTest::gmock)
    set_property(GLOBAL APPEND PROPERTY VORDIX_TEST_PROGRAMS ${name})
    # Tests of the program's own classes link the program's class library too.
    if(rel MATCHES "^vordix")
      target_link_libraries(${name} PRIVATE vordix_app)
    endif()
    # Programs whose tests map windows and read back their drawing get an X server of their
    # own, so that other tests' windows never cover theirs, and so do the online-book tests,
    # whose viewer stand-ins own the one "KWB_BREVIA" selection of their display; the rest
    # share the one that scripts/test starts.
    set(launcher "")
    if(rel MATCHES "^(platform/wf|platform/fy|vordix|locations/brevia|locations/media|tools/brevia)")
      set(launcher ${CMAKE_SOURCE_DIR}/scripts/with-x)
    endif()
    # Playback keeps a movie's frame rate, which it can only do with the processors to itself:
    # the suite that checks it runs alone rather than beside the rest of the run. The folder's
    # other suites check no timing (the stop race mostly sleeps its random gaps) and run beside it.
    set(alone "")
    if(rel STREQUAL "movie/playback")
      set(alone "^Playback$")
    endif()
    # Programs whose tests open a window, draw with GL or play media carry the label
    # window_media and build with target window_tests: scripts/test runs them in the quick
    # start's tree too, as users build it, where no sanitizer's timing or allocator hides a crash.
    set(label "")
    if(rel MATCHES "^(audio|movie(/.*)?|jqr/.*|locations(/books|/brevia|/media)?|platform/(wf|dmedia)|print/ui|tools/(brevia|commandline)|vordix(/navigator|/navlib|/tree|/views)?)$"
       AND NOT rel STREQUAL "jqr/fontmap")
      set(label LABELS window_media)
      add_dependencies(window_tests ${name})
    endif()
    # The folder's suites that keep the sanitizer's full unwinder, as a regular expression.
    set(full_unwind "")
    if(VORDIX_SANITIZE)
      foreach(entry IN LISTS VORDIX_FULL_UNWIND_SUITES)
        if(entry MATCHES "^${rel}:(.+)$")
          list(APPEND full_unwind "${CMAKE_MATCH_1}")
        endif()
      endforeach()
      list(JOIN full_unwind "|" full_unwind)
      if(full_unwind)
        set(full_unwind "^(${full_unwind})$")
      endif()
    endif()
    vordix_suite_tests(${name} "${launcher}" "${alone}" "${full_unwind}" TIMEOUT 600 ${label})
  endforeach()
endfunction()

# Registers each GoogleTest suite of test program <name> as one CTest test, run by <launcher>
# (if not empty), with the CTest properties that follow; the suites whose names match <alone>
# (a regular expression, or empty) run with no other test beside them, and those that match
# <full_unwind> with the sanitizer's full unwinder. A suite's tests share a process: under
# the sanitizers the start of a test program alone takes about half a second of processor time
# (and a private X server as much again), which a process per test paid nearly three thousand
# times. A test that needs a process to itself is a suite of its own. The list is asked of the
# program each time it is linked, as gtest_discover_tests does.
function(vordix_suite_tests name launcher alone full_unwind)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  string(JOIN " " properties ${ARGN})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUT=${ctest_file}
      -D LAUNCHER=${launcher} "-DALONE=${alone}" "-DFULL_UNWIND=${full_unwind}"
      "-DPROPERTIES=${properties}"
      -P ${CMAKE_SOURCE_DIR}/cmake/vordix_suite_tests.cmake
    BYPRODUCTS ${ctest_file} VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(WRITE ${include_file} "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\n"
    "else()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Test program <test> reaches functions that the library keeps to itself (declared in private
# headers): it links the object code of the modules named, and of the modules they use, in
# place of the library.
function(vordix_test_modules test)
  set_property(TARGET ${test} PROPERTY VORDIX_TEST_MODULES ${ARGN})
endfunction()

# Links every test and benchmark program with the library or with the modules named for it;
# called once every module is declared.
function(vordix_link_tests)
  get_property(tests GLOBAL PROPERTY VORDIX_TEST_PROGRAMS)
  foreach(test IN LISTS tests)
    get_property(modules TARGET ${test} PROPERTY VORDIX_TEST_MODULES)
    if(modules)
      # Motif ahead of the modules' Xt, as the library's users get it (the vendor shell class).
      target_link_libraries(${test} PRIVATE
        "-Wl,--push-state,--no-as-needed,${MOTIF_LIBRARY},--pop-state")
      vordix_link_modules(${test} ${modules})
    else()
      target_link_libraries(${test} PRIVATE vordix)
    endif()
  endforeach()
endfunction()

# In the sanitizer tree, the programs that load no sanitized library of ours (the tools linked
# from the modules, the monitor daemon, the build's own tools) carry the sanitizer runtimes
# themselves (see the top-level list); test and benchmark programs keep the shared ones, which
# the sanitized plug-ins they load need. Called once every program is declared.
function(vordix_mark_own_runtimes)
  get_property(tests GLOBAL PROPERTY VORDIX_TEST_PROGRAMS)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST tests)
      vordix_links_library(${target} links)
      if(NOT links)
        set_property(TARGET ${target} PROPERTY VORDIX_OWN_RUNTIMES ON)
      endif()
    endif()
  endforeach()
endfunction()

# Sets <out> true when <target> links the library, itself or through the libraries it links.
function(vordix_links_library target out)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending name)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" name "${name}")
    if(name IN_LIST seen OR NOT TARGET ${name})
      continue()
    endif()
    if(name STREQUAL "vordix")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    list(APPEND seen ${name})
    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${name} ${property})
      if(linked)
        list(APPEND pending ${linked})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Every bench/bench_*.cpp becomes a Google Benchmark program of the same name.
function(vordix_benchmarks)
  file(GLOB bsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_*.cpp)
  foreach(f IN LISTS bsrcs)
    get_filename_component(name ${f} NAME_WE)
    add_executable(${name} ${f})
    # The library, or the modules cmake/tests/ names for it, as for a test program.
    target_link_libraries(${name} PRIVATE vordix_build_paths benchmark::benchmark)
    # The figures come from a Release tree (bench/figures.sh); in the sanitizer tree a benchmark
    # only answers the command-line test, and compiles as test code.
    vordix_test_code(${name})
    set_property(GLOBAL APPEND PROPERTY VORDIX_TEST_PROGRAMS ${name})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    list(APPEND names ${name})
  endforeach()
  # The command-line test runs each of them as it runs every program of the tree.
  if(TARGET test_tools_commandline)
    add_dependencies(test_tools_commandline ${names})
    list(JOIN names "," joined)
    target_compile_definitions(test_tools_commandline PRIVATE VORDIX_BENCH_PROGRAMS="${joined}")
  endif()
endfunction()

# Tests that the fence holds for <module>: the probes in tests/fixtures/fence compiled with the
# module's own include path must reach <own header> (a header of the module) and neither X nor
# the location framework.
function(vordix_fence_tests module own)
  set(probes ${CMAKE_SOURCE_DIR}/tests/fixtures/fence)
  set(incs "-I$<JOIN:$<TARGET_PROPERTY:vordix_${module},INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  foreach(probe IN ITEMS reaches_own reaches_x reaches_locations)
    add_test(NAME fence_${module}_${probe}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only ${incs}
        -DVORDIX_OWN_HEADER="${own}" ${probes}/${probe}.cpp
      COMMAND_EXPAND_LISTS)
  endforeach()
  set_tests_properties(fence_${module}_reaches_x PROPERTIES
    PASS_REGULAR_EXPRESSION "cannot use X or Motif")
  set_tests_properties(fence_${module}_reaches_locations PROPERTIES
    PASS_REGULAR_EXPRESSION "locations/framework/InfoLoc.h(: No such file|' file not found)")
endfunction()
