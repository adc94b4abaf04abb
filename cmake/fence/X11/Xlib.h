// Put first on the include path of every module that is not user-interface code: such a
// module must not reach the X libraries, so including them stops the build here.
#error "this module is not user-interface code: it cannot use X or Motif"
