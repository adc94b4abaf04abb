# The command-line test runs every program of the tree (and every script).
add_dependencies(test_tools_commandline vordix_program brevia_viewer bookc markvet idxquery scripteval
  cgmdump cgm2eps olfmake cgmstrokegen jqrtex msgnumgen navlib-make vordix-famd)
