# libyuv (Debian's libyuv-dev ships no pkg-config file): the imported target
# libyuv converts between RGB and YUV pictures.
if(NOT TARGET libyuv)
  find_path(LIBYUV_INCLUDE_DIR libyuv.h REQUIRED)
  find_library(LIBYUV_LIBRARY yuv REQUIRED)
  add_library(libyuv UNKNOWN IMPORTED)
  set_target_properties(libyuv PROPERTIES
    IMPORTED_LOCATION ${LIBYUV_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${LIBYUV_INCLUDE_DIR})
endif()
