# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
add_compile_definitions(QT_NO_CAST_FROM_BYTEARRAY QT_DEPRECATED_WARNINGS)

if(DEVOD_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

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

# The console's and phone window's code outside main() lives in core libraries
# that the tests link. Shared in trees with tests, so that each of the many
# test programs links them in a moment instead of copying them; static in a
# product tree, so the installed programs stay single files.
option(DEVOD_SHARED_CORES "Build the programs' core libraries as shared libraries" ${DEVOD_BUILD_TESTS})
if(DEVOD_SHARED_CORES)
  set(PROJECT_CORE_LIBRARY_TYPE SHARED)
else()
  set(PROJECT_CORE_LIBRARY_TYPE STATIC)
endif()

# A core library shared with the tests exports everything: its users are the
# program and the tests, never outside code.
function(project_core_library target)
  if(DEVOD_SHARED_CORES)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
  endif()
  project_use_core_pch(${target})
endfunction()
