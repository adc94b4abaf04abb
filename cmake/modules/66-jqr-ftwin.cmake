# The book frame: the window around a view of a book, with its menus from the "ftwin" menu
# file, the lookup panel and the print, export and annotation dialogs.
vordix_module(jqr_ftwin DIRS jqr/ftwin USES jqr_lwin LIBS vordix_motif UI)

# The tests show a sample book in the frame and run queries on its index.
if(TARGET test_jqr_ftwin)
  add_dependencies(test_jqr_ftwin bookc sample_styles)
endif()
