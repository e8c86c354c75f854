# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
add_compile_definitions(QT_NO_CAST_FROM_BYTEARRAY QT_DEPRECATED_WARNINGS)

# Linking takes a large share of a sanitizer build; lld links the same
# objects several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld DEVOD_HAVE_LLD)
if(DEVOD_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

include(Hardening)

if(DEVOD_FUZZ)
  # Coverage for libFuzzer everywhere; the fuzz programs link the fuzzer itself.
  set(_san -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_san})
  add_link_options(-fsanitize=address,undefined)
elseif(DEVOD_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

# The project word is exported by Devod and by the camera frame library alike,
# with the same value; a process that loads both binds one definition, and an
# instrumented one would poison the memory beside the other or stop the
# process in the sanitizers' one-definition check. Sources that define it go
# uninstrumented as far as their globals go, each compiled on its own.
function(project_uninstrumented_globals)
  if(NOT (DEVOD_SANITIZE OR DEVOD_FUZZ))
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(_option -mllvm -asan-globals=0)
  else()
    set(_option "--param=asan-globals=0")
  endif()
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${_option}" SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Globs a folder tree's sources so that new files need no list edit.
function(project_glob_sources out)
  set(_all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.c ${dir}/*.h ${dir}/*.qrc ${dir}/*.ui)
    list(APPEND _all ${_found})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

# With Ninja, AUTOMOC re-runs only when a file it already knows changes, so a
# header that a glob newly finds would go without moc until a clean build.
# When a target's source list changes, its autogen stamp is dropped to force
# the re-run.
function(project_follow_sources target)
  get_target_property(_sources ${target} SOURCES)
  list(SORT _sources)
  string(REPLACE ";" "\n" _content "${_sources}")
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(_old "")
  if(EXISTS ${_list})
    file(READ ${_list} _old)
  endif()
  if(NOT _old STREQUAL "${_content}\n")
    file(WRITE ${_list} "${_content}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# The console's, phone window's and setup program's code outside main() lives
# in core libraries that the tests link. In trees with tests the core is
# compiled once into objects that go two ways: a shared library that each of
# the many test programs links in a moment instead of copying it, and the
# program itself, which stays free of a core library it would have to find
# when installed. In a product tree the core is a plain static library.
option(DEVOD_SHARED_CORES "Link the tests against shared core libraries" ${DEVOD_BUILD_TESTS})

# project_add_core(<name> <sources>...) makes the core <name> and sets, in the
# caller's scope, <name>_SOURCES_TARGET (the target to give include folders,
# links and definitions) and <name>_PROGRAM_LINK (what the program links).
function(project_add_core target)
  if(DEVOD_SHARED_CORES)
    set(_objects ${target}Objects)
    add_library(${_objects} OBJECT ${ARGN})
    # Everything is exported: the core's only users are its program and the tests.
    set_target_properties(${_objects} PROPERTIES POSITION_INDEPENDENT_CODE ON
      CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
    project_use_core_pch(${_objects})
    add_library(${target} SHARED)
    target_link_libraries(${target} PUBLIC ${_objects})
    # Tests that join two programs' cores link them from archives, as the
    # programs' own builds do: the cores share class names, and loaded
    # together as shared libraries each would take the other's definitions.
    add_library(${target}Static STATIC $<TARGET_OBJECTS:${_objects}>)
    target_include_directories(${target}Static INTERFACE
      $<TARGET_PROPERTY:${_objects},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}Static INTERFACE
      $<TARGET_PROPERTY:${_objects},INTERFACE_COMPILE_DEFINITIONS>)
    set(${target}_SOURCES_TARGET ${_objects} PARENT_SCOPE)
    set(${target}_PROGRAM_LINK ${_objects} PARENT_SCOPE)
  else()
    set(_objects ${target})
    add_library(${target} STATIC ${ARGN})
    project_use_pch(${target})
    add_library(${target}Static ALIAS ${target})
    set(${target}_SOURCES_TARGET ${target} PARENT_SCOPE)
    set(${target}_PROGRAM_LINK ${target} PARENT_SCOPE)
  endif()
  project_follow_sources(${_objects})
endfunction()
