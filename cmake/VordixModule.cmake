# The library is built from modules. A module is one folder or a few folders of sources that
# make one OBJECT library; libvordix links every module, so the library stays one shared object
# while each module states what it may use:
#
#   vordix_module(<name> DIRS <folder>... [EXCLUDE <folder>...] [USES <module>...]
#                 [LIBS <library>...] [UI])
#
# EXCLUDE names sub-folders of DIRS that hold a module of their own: their sources stay out.
#
# A module's headers are reached by their path from the top of the tree ("engine/base/os.h"):
# each module gets a folder of links in the build tree that shows its own folders under those
# paths and nothing else, and a module sees the folders of the modules it USES (transitively).
# A module without UI has a fence first on its include path that stops any X or Motif header.
# Modules are declared in cmake/modules/, one short file each, read in the order of their
# numbers; a module uses only modules declared before it.
#
# With VORDIX_UNITY each module compiles as one unit, all its sources included one after the
# other: names private to a source (anonymous namespace, static) must then be unique in its
# module, and a helper two sources share belongs in a header of the module.

set(VORDIX_FENCE_DIR ${CMAKE_SOURCE_DIR}/cmake/fence)

# Gives <target> the folders (paths from the top of the tree) as headers it may include, through
# a link folder of its own named <scope>.
function(vordix_stage_headers target scope visibility)
  set(root ${CMAKE_BINARY_DIR}/modules/${scope})
  foreach(dir IN LISTS ARGN)
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${visibility} ${root})
endfunction()

# Makes <target> compile as one unit when VORDIX_UNITY is on (sources with compile definitions
# of their own stay apart).
function(vordix_unity target)
  if(VORDIX_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
endfunction()

# The library exports what its public headers declare and nothing else: a module compiles with
# hidden visibility, and a public header marks its declarations for export with
# "#pragma GCC visibility push(default)" after its includes and the pop at its end
# (scripts/export-mark adds the two lines). A module none of whose headers carries the mark
# yet keeps everything exported, with a warning, rather than leave its users unlinkable.
function(vordix_hide_private target name)
  set(headers "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND headers ${found})
  endforeach()
  foreach(header IN LISTS headers)
    file(STRINGS ${header} marks REGEX "^#pragma GCC visibility push\\(default\\)")
    if(marks)
      set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
      return()
    endif()
  endforeach()
  message(WARNING "module ${name}: no header marks what the library exports "
    "(scripts/export-mark), so all it defines stays exported")
endfunction()

function(vordix_module name)
  cmake_parse_arguments(M "UI" "" "DIRS;EXCLUDE;USES;LIBS" ${ARGN})
  set(srcs "")
  foreach(dir IN LISTS M_DIRS)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "module ${name}: no folder ${dir}")
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/main\\.(c|cpp)$")
  foreach(dir IN LISTS M_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/")
  endforeach()
  set(target vordix_${name})
  add_library(${target} OBJECT ${srcs})
  vordix_unity(${target})
  vordix_hide_private(${target} ${name} ${M_DIRS})
  vordix_stage_headers(${target} ${name} PUBLIC ${M_DIRS})
  if(NOT M_UI)
    target_include_directories(${target} BEFORE PRIVATE ${VORDIX_FENCE_DIR})
  endif()
  foreach(used IN LISTS M_USES)
    if(NOT TARGET vordix_${used})
      message(FATAL_ERROR "module ${name} uses ${used}, which is not declared before it")
    endif()
    target_link_libraries(${target} PUBLIC vordix_${used})
  endforeach()
  target_link_libraries(${target} PUBLIC ${M_LIBS})
  target_link_libraries(vordix PUBLIC ${target})
  set_property(GLOBAL PROPERTY VORDIX_MODULE_USES_${name} ${M_USES})
endfunction()

# Links the object code of the modules named, and of every module they use, into <target>
# itself, for a program that must not load the whole library (and with it X and Motif). A
# target linking this way must not link libvordix too, or it holds two copies of the modules.
function(vordix_link_modules target)
  set(pending ${ARGN})
  set(done "")
  while(pending)
    list(POP_FRONT pending name)
    if(name IN_LIST done)
      continue()
    endif()
    if(NOT TARGET vordix_${name})
      message(FATAL_ERROR "${target} links module ${name}, which is not declared before it")
    endif()
    list(APPEND done ${name})
    get_property(uses GLOBAL PROPERTY VORDIX_MODULE_USES_${name})
    list(APPEND pending ${uses})
  endwhile()
  list(TRANSFORM done PREPEND vordix_)
  target_link_libraries(${target} PRIVATE ${done})
endfunction()
