# The installation folder as the setup program lays it out: programs,
# libraries, the English texts and the icon side by side in one folder.
# `cmake --install` fills it; `cmake --build <dir> --target package` makes a
# Debian package that installs it in /opt and a setup package (.tar.gz) that
# the setup program installs from.
# Its name, PACKAGE_FOLDER_NAME, and the default installation folder are set
# at the top of the project.
set(DEVOD_PACKAGE_CHANNEL "" CACHE STRING "Distribution channel code the Debian package writes to channel.ini")

set(_programs Marlot Ziroza Crandel Sorvick)
if(TARGET Quobb)
  list(APPEND _programs Quobb)
endif()
set(_libraries DevodBase Devod rtc Brennal CrandelSetup)
install(TARGETS ${_programs} RUNTIME DESTINATION .)
install(TARGETS ${_libraries} LIBRARY DESTINATION .)
set(_theme ${PROJECT_BINARY_DIR}/resources/theme)
install(FILES ${_theme}/lang/devod_en.qm DESTINATION lang RENAME Cloud.qm)
install(FILES ${_theme}/Default_3x/win_logo.png DESTINATION . RENAME ${PACKAGE_FOLDER_NAME}.png)

# The package's files outside the folder (menu entry, icons, documents), its
# channel file and the installation's record are laid out when it is packed
# (setup/debian/DebianFiles.cmake.in), so that its scripts write nothing the
# package manager does not know: before a removal or an upgrade, and once an
# upgrade's files are in place, the setup program stops every user's programs;
# a purge removes what the administrator added.
set(PACKAGE_INSTALL_DIR /opt/${PACKAGE_FOLDER_NAME})
if(DEVOD_PACKAGE_CHANNEL AND NOT DEVOD_PACKAGE_CHANNEL MATCHES "^[A-Za-z0-9._-]+$"
   OR DEVOD_PACKAGE_CHANNEL MATCHES "^.{65}")
  message(FATAL_ERROR "DEVOD_PACKAGE_CHANNEL must be a plain word: ${DEVOD_PACKAGE_CHANNEL}")
endif()
set(_scripts ${PROJECT_BINARY_DIR}/package-scripts)
configure_file(${PROJECT_SOURCE_DIR}/setup/debian/prerm.in ${_scripts}/prerm @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${PROJECT_SOURCE_DIR}/setup/debian/postrm.in ${_scripts}/postrm @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${PROJECT_SOURCE_DIR}/setup/debian/postinst.in ${_scripts}/postinst @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME ravadur)
set(CPACK_PACKAGE_VENDOR "RaVadur")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cloud phones on the desktop: console and phone windows")
# The summary is the synopsis; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The console lists the account's cloud phones with live previews and runs
operations on many of them at once; the phone window shows one phone's
screen and passes keyboard, mouse, gamepad, microphone, camera and
clipboard to it. A command-line client drives the console from scripts.")
set(CPACK_PACKAGE_VERSION ${DEVOD_PACKAGE_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME ${PACKAGE_FOLDER_NAME}-${DEVOD_PACKAGE_VERSION}-Linux)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "RaVadur desktop team <desktop@ravadur.example.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs start: the phones' debug bridge, the package reader and
# the archive tool that reads a package's icons. What the camera monitor loads
# at run time, which no library link shows: Qt Multimedia's camera plug-in and
# the GStreamer elements it builds on (camerabin, v4l2src); the microphone's
# fallback through ALSA's "pulse" device, which reaches a sound server that
# starts after the window. Pictures the service sends (advertisements, shop
# images, QR codes) are read by their content, which Qt hands to every image
# plug-in: an SVG one shows only with Qt's SVG plug-in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "adb, aapt, p7zip-full, libqt5multimedia5-plugins, libqt5svg5, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, libasound2-plugins")
# The console opens web links with xdg-open, which none of the dependencies brings.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
# Our own libraries lie beside the programs, found through their run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_scripts}/prerm ${_scripts}/postinst ${_scripts}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Debian package installs into /opt; the setup package holds the folder's content.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackGenerators.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
  "if(CPACK_GENERATOR STREQUAL \"DEB\")\n  set(CPACK_PACKAGING_INSTALL_PREFIX ${PACKAGE_INSTALL_DIR})\nendif()\n")
# The copyright file names the versions of the third-party code the package carries.
file(STRINGS ${PROJECT_SOURCE_DIR}/third_party/sqlite3mc/sqlite3.h _sqlite_versions
  REGEX "^#define (SQLITE3MC_VERSION_STRING|SQLITE_VERSION) ")
string(REGEX MATCH "SQLite3 Multiple Ciphers [0-9.]+" SQLITE3MC_VERSION_TEXT "${_sqlite_versions}")
string(REGEX MATCH "SQLITE_VERSION +\"([0-9.]+)\"" _sqlite_version "${_sqlite_versions}")
set(SQLITE_VERSION_TEXT "${CMAKE_MATCH_1}")
if(NOT SQLITE3MC_VERSION_TEXT OR NOT SQLITE_VERSION_TEXT OR NOT simdjson_VERSION)
  message(FATAL_ERROR "The versions of SQLite3 Multiple Ciphers, SQLite or simdjson cannot be read")
endif()
configure_file(${PROJECT_SOURCE_DIR}/setup/debian/copyright.in ${_scripts}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/setup/debian/changelog.in ${_scripts}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/setup/debian/desktop.in ${_scripts}/${CPACK_PACKAGE_NAME}.desktop @ONLY)
set(_icon_png ${_theme}/Default_3x/win_logo.png)
set(_icon_svg ${PROJECT_SOURCE_DIR}/resources/theme/svg/win_logo.svg)
configure_file(${PROJECT_SOURCE_DIR}/setup/debian/DebianFiles.cmake.in ${_scripts}/DebianFiles.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${_scripts}/DebianFiles.cmake)
include(CPack)
