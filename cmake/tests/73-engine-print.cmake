# The print tests read the staged metric files and print the sample books.
if(TARGET test_engine_print)
  add_dependencies(test_engine_print ps_dir sample_books)
endif()
