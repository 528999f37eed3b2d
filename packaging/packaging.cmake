# Install rules and the Debian package: the player in bin/, its application folder in
# share/shici/app (where the player looks, relative to itself), a desktop entry and an icon.
include(GNUInstallDirs)

install(TARGETS shici RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The trailing slash copies the folder's contents, whatever the packed folder is called.
install(DIRECTORY ${SHICI_APP}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/shici/app)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/shici.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/shici.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME shici)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "shici")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Courseware player for sixteen lessons on classical Chinese poems")
set(CPACK_PACKAGE_DESCRIPTION
    "Full-screen player for sixteen lessons on classical Chinese poems: pinyin reading, recitation, narrated introductions, appreciation and a fill-in activity, with the lessons included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "shici developers")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the player links, at the versions Debian 12 ships; the lessons need nothing else.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libsdl2-2.0-0 (>= 2.26), libcairo2 (>= 1.16), libfreetype6 (>= 2.12), libharfbuzz0b (>= 6.0), libsndfile1 (>= 1.2), libvorbisfile3 (>= 1.3), libzip4 (>= 1.7)")
# A desktop machine without a sound server still plays: SDL falls back to ALSA, then to
# silence.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
include(CPack)

# The installed layout works from any working directory: installed into a scratch prefix,
# the player started from / finds its application folder (it says so by getting as far as
# looking for a display, which this check withholds).
add_test(NAME packaging.installed_player_finds_its_folder
         COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
                 -DPREFIX=${CMAKE_BINARY_DIR}/install-check
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
set_tests_properties(packaging.installed_player_finds_its_folder PROPERTIES LABELS packaging
                                                                            TIMEOUT 300)
