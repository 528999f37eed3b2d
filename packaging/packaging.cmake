# Install rules and two Debian packages from one CPack run:
# - shici: the player in bin/, its application folder in share/shici/app (where the player
#   looks, relative to itself), a desktop entry and an icon;
# - shici-authoring: shici-pack and the sixteen lessons' sources in share/shici/content, for
#   a school that makes its own edition with its own recordings.
include(GNUInstallDirs)

install(TARGETS shici RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT player)
# The trailing slash copies the folder's contents, whatever the packed folder is called.
# The pack's manifest (what it packed from which inputs) is for the next pack, not the player.
install(DIRECTORY ${SHICI_APP}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/shici/app COMPONENT player
        PATTERN ".pack-manifest*" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/shici.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT player)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/shici.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT player)
install(TARGETS shici-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT authoring)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/shici/content
        COMPONENT authoring)

# A manual page and a copyright file for each package. The copyright file carries the fonts'
# licence text, taken from the font package the build set the pages in.
set(SHICI_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_CURRENT_LIST_DIR}/shici.1 ${CMAKE_BINARY_DIR}/packaging/shici.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/shici-pack.1 ${CMAKE_BINARY_DIR}/packaging/shici-pack.1
               @ONLY)
set(SHICI_OFL_TEXT " See /usr/share/doc/fonts-lxgw-wenkai/copyright.")
if(EXISTS /usr/share/doc/fonts-lxgw-wenkai/copyright)
  file(READ /usr/share/doc/fonts-lxgw-wenkai/copyright fonts_copyright)
  if(fonts_copyright MATCHES "\nLicense: OFL-1.1\n(( [^\n]*\n)+)")
    string(STRIP "${CMAKE_MATCH_1}" SHICI_OFL_TEXT)
    set(SHICI_OFL_TEXT " ${SHICI_OFL_TEXT}")
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/shici.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT player)
install(FILES ${CMAKE_BINARY_DIR}/packaging/shici-pack.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT authoring)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/shici
        COMPONENT player)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/shici-authoring COMPONENT authoring)

set(CPACK_PACKAGE_NAME shici)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "shici")
# Not CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put that one summary over both packages.
set(shici_player_summary "Courseware player for sixteen lessons on classical Chinese poems")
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
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libsdl2-2.0-0 (>= 2.26), libcairo2 (>= 1.16), libfreetype6 (>= 2.12), libharfbuzz0b (>= 6.0), libsndfile1 (>= 1.2), libvorbisfile3 (>= 1.3), libzip4 (>= 1.7), libwebp7 (>= 1.2), libaubio5 (>= 0.4.9)")
set(shici_player_depends "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
# A desktop machine without a sound server still plays: SDL falls back to ALSA, then to
# silence.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL player authoring)
set(CPACK_DEBIAN_PLAYER_PACKAGE_NAME shici)
set(CPACK_DEBIAN_AUTHORING_PACKAGE_NAME shici-authoring)
# Each package its own summary, the first line of its description.
set(CPACK_DEBIAN_PLAYER_DESCRIPTION
    "${shici_player_summary}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_AUTHORING_DESCRIPTION
    "Make a school's own edition of the shici lessons with its teachers' recordings\nshici-pack and the lesson sources of the shici courseware: a school copies the sources, puts its teachers' recordings in place of the synthesized speech, and packs its own edition, a folder whose player plays it.")
set(CPACK_DEBIAN_PLAYER_PACKAGE_DEPENDS "${shici_player_depends}")
# Packing speaks with espeak-ng, finds words with ICU and sets the page in the two font
# packages' fonts; the edition copies the installed player.
set(CPACK_DEBIAN_AUTHORING_PACKAGE_DEPENDS
    "shici (= ${PROJECT_VERSION}), ${shici_player_depends}, libespeak-ng1 (>= 1.51), espeak-ng-data (>= 1.51), libharfbuzz-subset0 (>= 6.0), libebur128-1 (>= 1.2), libicu72 (>= 72.1), fonts-lxgw-wenkai, fonts-sil-andika")
set(CPACK_DEBIAN_AUTHORING_PACKAGE_RECOMMENDS "")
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

# A school's edition from a copy of the sources, with a recording, its player under a
# virtual display, and the first error of a broken lesson (only where this build packs).
if(SHICI_BUILD_APP_FOLDER AND NOT SHICI_APP_DIR)
  add_test(NAME packaging.edition_from_copied_sources
           COMMAND ${CMAKE_SOURCE_DIR}/tests/edition/edition_test.sh $<TARGET_FILE:shici-pack>
                   ${CMAKE_SOURCE_DIR}/content)
  set_tests_properties(packaging.edition_from_copied_sources PROPERTIES LABELS packaging
                                                                        TIMEOUT 1500)
endif()
