# The media tests compile a book of their own and print it with the build's engine data folder.
if(TARGET test_locations_media)
  add_dependencies(test_locations_media bookc engine_data_dir)
endif()
