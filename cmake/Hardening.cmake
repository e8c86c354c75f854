# Every program and library resolves its relocations at start and keeps them
# read-only (-z relro -z now). Optimised builds without sanitizers, which are
# what the release tree and the packages are made of, also get fortified C
# library calls and stack protection; the sanitizers instrument the same
# places in their own way, and an unoptimised build has nothing to fortify.
add_link_options(LINKER:-z,relro LINKER:-z,now)
if(NOT (DEVOD_SANITIZE OR DEVOD_FUZZ))
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
endif()
