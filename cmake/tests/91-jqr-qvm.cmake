# The tests open the sample books and load a plug-in of their own.
if(TARGET test_jqr_qvm)
  add_dependencies(test_jqr_qvm bookc sample_styles idxquery)
  foreach(src IN LISTS VORDIX_TEST_PLUGINS)
    get_filename_component(name ${src} NAME_WE)
    add_dependencies(test_jqr_qvm test_plugin_${name})
  endforeach()
endif()

# The benchmark queries the sample books.
if(TARGET bench_qvm)
  add_dependencies(bench_qvm bookc sample_styles)
endif()

# The view tests show the sample books and print them with the staged font metrics; README's
# own-manual steps run on a copy of the online-book library with the book tools.
if(TARGET test_jqr_qvmview)
  add_dependencies(test_jqr_qvmview bookc idxquery markvet brevia_library sample_styles ps_dir)
endif()

# A host program of the engine interface that the tests run on a bare display of their own.
if(TARGET test_jqr_qvm)
  add_executable(qvm_unshown_view ${CMAKE_SOURCE_DIR}/tests/fixtures/jqr/hosts/unshown_view.cpp)
  target_link_libraries(qvm_unshown_view PRIVATE vordix)
  add_dependencies(test_jqr_qvm qvm_unshown_view)
endif()
