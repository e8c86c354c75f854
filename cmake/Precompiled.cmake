# Precompiled headers: the Qt and standard headers that nearly every source
# includes are compiled once per build tree by a donor target and reused by
# every library, program and test, instead of being parsed again for each of
# the project's sources.
option(DEVOD_PCH "Precompile the Qt and standard headers shared by every target" ON)

# A donor target compiles one precompiled set. Never through the compiler
# cache: it can hand back an earlier version of a precompiled header after a
# header that it includes has changed.
function(project_pch_donor name header)
  add_library(${name} OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pch/PchDonor.cpp)
  target_link_libraries(${name} PRIVATE Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network ${ARGN})
  target_precompile_headers(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pch/${header})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON
    C_COMPILER_LAUNCHER "" CXX_COMPILER_LAUNCHER "")
endfunction()

if(DEVOD_PCH)
  project_pch_donor(ProductPch ProductPch.h)

  # Shared core libraries export everything; headers compiled under hidden
  # visibility would make their members' types hidden.
  if(DEVOD_SHARED_CORES)
    project_pch_donor(CorePch ProductPch.h)
    set_target_properties(CorePch PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
  endif()

  if(DEVOD_BUILD_TESTS)
    project_pch_donor(TestPch TestPch.h Qt5::Test)
  endif()
endif()

# A target of the product (library, program, tool) takes the product's set.
function(project_use_pch target)
  if(DEVOD_PCH)
    target_precompile_headers(${target} REUSE_FROM ProductPch)
  endif()
endfunction()

# A core library (see project_add_core) takes the set that matches its
# visibility.
function(project_use_core_pch target)
  if(DEVOD_PCH AND DEVOD_SHARED_CORES)
    target_precompile_headers(${target} REUSE_FROM CorePch)
  elseif(DEVOD_PCH)
    target_precompile_headers(${target} REUSE_FROM ProductPch)
  endif()
endfunction()

# Tests and their fixtures take the set with the test library.
function(project_use_test_pch target)
  if(DEVOD_PCH)
    target_precompile_headers(${target} REUSE_FROM TestPch)
  endif()
endfunction()

# A target whose sources include their own moc output (test files do) has an
# empty moc collection; compiled with the precompiled header it would still
# pay the header's load, about 2 s a target.
function(project_plain_moc_collection target)
  get_target_property(_dir ${target} BINARY_DIR)
  set_source_files_properties(${_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
