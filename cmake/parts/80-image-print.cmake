# Image-file and spooler libraries (until the module layout lands).
vordix_library_dirs(vordix image print)
target_include_directories(vordix PUBLIC ${CMAKE_SOURCE_DIR})
