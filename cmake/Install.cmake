# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it.
# The game looks for its data in ../share/tumblewick/assets next to its binary, so the
# installed tree can be moved or unpacked anywhere as a whole.
# Installing and packaging need only the game itself, not the tests and benchmarks that "all"
# also builds: build the tumblewick target first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS tumblewick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sprites
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tumblewick/assets
  FILES_MATCHING PATTERN "*.svg")
install(FILES ${CMAKE_SOURCE_DIR}/assets/Missions.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tumblewick/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tumblewick.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/sprites/large_icon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME tumblewick.svg)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumblewick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual one-finger bouncing game for a portrait screen")
set(CPACK_PACKAGE_DESCRIPTION "A round little bird bounces on a row of sky bricks in nine \
lanes; tap the left or right half of the screen to move it one lane. Collect berries, take \
power-ups, dodge the owls, and play a hundred missions or the endless mode.")
set(CPACK_PACKAGE_CONTACT "Tumblewick developers <tumblewick@localhost>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps names the SDL, Box2D, SQLite and libnotify packages from the libraries the
# binary links; the font is opened by path at run time, so it is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
