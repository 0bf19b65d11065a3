# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it.
# The game looks for its data in ../share/tumblewick/assets next to its binary, so the
# installed tree can be moved or unpacked anywhere as a whole.
# Installing and packaging need only the game itself, not the tests and benchmarks that "all"
# also builds: build the tumblewick target first (it brings the icons, manual page and the
# other generated files with it).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(TW_PACKAGE_MAINTAINER "Tumblewick developers <tumblewick@users.noreply.github.com>"
  CACHE STRING "The Debian package's Maintainer, as 'Name <address>'")
set(TW_PACKAGE_RELEASE 1 CACHE STRING "The Debian revision of the package")
set(TW_APPSTREAM_ID io.github.tumblewick.Tumblewick
  CACHE STRING "The AppStream component id (reverse DNS of the publisher's domain)")
set(TW_PACKAGE_VERSION ${PROJECT_VERSION}-${TW_PACKAGE_RELEASE})
set(TW_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(TW_GENERATED_FILES)

# Debian keeps games in /usr/games; anywhere else the binary goes to bin/ as usual.
if(TW_DEBIAN_PACKAGE)
  set(TW_GAME_BINDIR games)
else()
  set(TW_GAME_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS tumblewick RUNTIME DESTINATION ${TW_GAME_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sprites
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tumblewick/assets
  FILES_MATCHING PATTERN "*.svg")
install(FILES ${CMAKE_SOURCE_DIR}/assets/Missions.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tumblewick/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tumblewick.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Compressed as Debian wants documentation: the most, and without a time stamp.
function(tw_gzip in out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TW_GENERATED}
    COMMAND sh -c "gzip -9n -c \"$0\" >\"$1\"" ${in} ${out}
    DEPENDS ${in} VERBATIM)
  set(TW_GENERATED_FILES ${TW_GENERATED_FILES} ${out} PARENT_SCOPE)
endfunction()

# The menu icon is the bird: the SVG, and a PNG of each size desktops ask for, rendered from
# it at build time.
set(TW_ICON_SVG ${CMAKE_SOURCE_DIR}/assets/sprites/character.svg)
install(FILES ${TW_ICON_SVG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME tumblewick.svg)
# A tool of the build that runs on the build machine: not where the build is for another.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(tw_render_icon ${CMAKE_SOURCE_DIR}/packaging/RenderIcon.cpp)
  target_link_libraries(tw_render_icon PRIVATE tw_warnings SDL2::SDL2 SDL2_image::SDL2_image)
  set(TW_ICON_SIZES 16 22 24 32 48 64 128 256 512)
endif()
foreach(size ${TW_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tumblewick.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND tw_render_icon ${TW_ICON_SVG} ${size} ${png}
    DEPENDS tw_render_icon ${TW_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
  list(APPEND TW_GENERATED_FILES ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page, the changes and the AppStream metainfo.
tw_gzip(${CMAKE_SOURCE_DIR}/packaging/tumblewick.6 ${TW_GENERATED}/tumblewick.6.gz)
install(FILES ${TW_GENERATED}/tumblewick.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
tw_gzip(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${TW_GENERATED}/changelog.gz)
install(FILES ${TW_GENERATED}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/metainfo.xml.in
  ${TW_GENERATED}/${TW_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${TW_GENERATED}/${TW_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/privacy.html
  ${CMAKE_SOURCE_DIR}/docs/terms.html DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The licence: as the LICENSE file, or in the package as Debian's machine-readable copyright
# file, whose licence text is the same file's, each line indented and blank ones as " .".
if(TW_DEBIAN_PACKAGE)
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE TW_LICENSE)
  string(REGEX REPLACE "^.*(Permission is hereby granted)" "\\1" TW_LICENSE "${TW_LICENSE}")
  string(STRIP "${TW_LICENSE}" TW_LICENSE)
  string(REPLACE "\n\n" "\n.\n" TW_LICENSE "${TW_LICENSE}")
  string(REPLACE "\n" "\n " TW_LICENSE_TEXT " ${TW_LICENSE}")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${TW_GENERATED}/copyright @ONLY)
  install(FILES ${TW_GENERATED}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in
    ${TW_GENERATED}/changelog.Debian @ONLY)
  tw_gzip(${TW_GENERATED}/changelog.Debian ${TW_GENERATED}/changelog.Debian.gz)
  install(FILES ${TW_GENERATED}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tumblewick)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

add_custom_target(tw_install_files ALL DEPENDS ${TW_GENERATED_FILES})
add_dependencies(tumblewick tw_install_files)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumblewick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TW_PACKAGE_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual one-finger bouncing game for a portrait screen")
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "A round little bird bounces on a row of sky bricks in nine lanes: tap or
click the left or right half of the window, or press an arrow key, to move it
one lane. Collect berries, take power-ups, dodge the owls, and play a hundred
missions or the endless mode.
.
Everything stays on the machine: the ads are the game's own, and its analytics
events and reminders are kept in the player's data folder.")
set(CPACK_PACKAGE_CONTACT "${TW_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TW_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps names the SDL, Box2D, SQLite and libnotify packages from the libraries the
# binary links; the font is opened by path at run time, so it is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
