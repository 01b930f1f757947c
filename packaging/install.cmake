# What `cmake --install` puts where, and the Debian package made of it.
#
#   bin/duskline                          the game (headless runner, play, support commands)
#   lib/duskline/duskline-window.so       the window, opened by `play` and by drawing script lines
#   share/duskline/scenes, assets         the game's data, found from bin/ as ../share/duskline
#   share/duskline/scripts/main_job.dls   the main job
#   share/applications, share/icons       the menu entry and its icon
#
# Nothing of the tests or the benchmarks is installed.

include(GNUInstallDirs)
set(DUSKLINE_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/duskline)
set(DUSKLINE_MODULE_INSTALL_DIR lib/duskline)
set(DUSKLINE_WINDOW_MODULE duskline-window.so)

# The game finds its data and its window module relative to its own executable,
# so an installed tree can be moved as a whole.
file(RELATIVE_PATH DUSKLINE_SHARE_FROM_BIN /p/${CMAKE_INSTALL_BINDIR} /p/${DUSKLINE_DATA_INSTALL_DIR})
file(RELATIVE_PATH DUSKLINE_MODULE_FROM_BIN /p/${CMAKE_INSTALL_BINDIR} /p/${DUSKLINE_MODULE_INSTALL_DIR})
set_property(SOURCE app/cli.cpp APPEND PROPERTY COMPILE_DEFINITIONS DUSKLINE_VERSION="${PROJECT_VERSION}")
set_property(SOURCE app/data_folder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  DUSKLINE_BUILD_DIR="${CMAKE_BINARY_DIR}" DUSKLINE_SHARE_FROM_BIN="${DUSKLINE_SHARE_FROM_BIN}")
set_property(SOURCE app/window_module.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  DUSKLINE_WINDOW_MODULE="${DUSKLINE_WINDOW_MODULE}" DUSKLINE_MODULE_FROM_BIN="${DUSKLINE_MODULE_FROM_BIN}")

# `cpack` and `cmake --install` take what is built; they build nothing themselves.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS duskline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS duskline_window_module LIBRARY DESTINATION ${DUSKLINE_MODULE_INSTALL_DIR})
install(DIRECTORY scenes/ DESTINATION ${DUSKLINE_DATA_INSTALL_DIR}/scenes FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${DUSKLINE_COOKED_DIR}/ DESTINATION ${DUSKLINE_DATA_INSTALL_DIR}/scenes FILES_MATCHING PATTERN "*.cooked")
install(DIRECTORY assets/ DESTINATION ${DUSKLINE_DATA_INSTALL_DIR}/assets
  FILES_MATCHING PATTERN "*.json" PATTERN "*.png" PATTERN "*.wav" PATTERN "*.ttf")
install(FILES app/scripts/main_job.dls DESTINATION ${DUSKLINE_DATA_INSTALL_DIR}/scripts)
install(FILES packaging/duskline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/icons/duskline.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
  install(FILES packaging/icons/duskline-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME duskline.png)
endforeach()

# The .deb: `cpack --config build/default/CPackConfig.cmake` (scripts/package does it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duskline)
set(CPACK_PACKAGE_VENDOR "The Duskline developers")
set(CPACK_PACKAGE_CONTACT "The Duskline developers <duskline@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player action game: day and night fights, a store, missions")
set(CPACK_PACKAGE_DESCRIPTION "Duskline is a single-player action game: fight through day and night levels,\n\
buy weapons, medikits, armor and vehicles with what you win, and open missions.\n\
It plays in a window; `duskline --headless` plays automation scripts for QA.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries the game and its window link (SDL2 and its
# add-ons, the C and C++ runtimes; SQLite is linked in), with their versions; the fonts the
# window draws its text in no scan can find.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# A player's package carries no debug information.
set(CPACK_STRIP_FILES ON)
include(CPack)
