# The sample library's test compares the committed library with a fresh run of the tool.
add_dependencies(test_vordix_navlib navlib-make)
